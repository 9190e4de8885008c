#pragma once
// The galleries' arguments: the folder to write into, then words of the gallery's own. They are
// read before anything is written, so that an option never becomes a folder of pictures.

#include <cstdio>
#include <cstring>

// -1 to go on and write the pictures; otherwise the exit code to end with at once: 0 after --help
// or -h (the usage on stdout), 2 after any other argument that begins with "-", an empty one or
// more than `most` of them (the usage on stderr). A folder whose name begins with "-" is given as
// "./-name".
inline int GalleryExitBeforeWriting(int argc, char** argv, int most, const char* usage)
{
    for (int i = 1; i < argc; ++i)
        if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0)
        {
            std::fputs(usage, stdout);
            return 0;
        }
    bool refused = argc - 1 > most;
    for (int i = 1; i < argc; ++i)
        refused = refused || argv[i][0] == '\0' || argv[i][0] == '-';
    if (!refused) return -1;
    std::fputs(usage, stderr);
    return 2;
}
