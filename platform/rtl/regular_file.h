#pragma once
// Opening files without waiting. Unlike a path of the original platform, a path here may name a
// pipe, whose opening waits for its other end, or a device that reads without end: such a file is
// looked at before it is opened, opened without waiting, and looked at again once open (it may
// have been put in the file's place meanwhile).

#include <sys/types.h>

#include <string>

namespace pal
{

enum class RegularFileStatus
{
    Opened,
    Missing,    // nothing of that name, or a folder on the way is none
    NotAFile,   // a folder, a pipe, a device or a socket
    Unreadable, // the system refused it (errno says why)
};

// open(2) with the flags and mode given, where a pipe or a socket is refused (errno ENXIO) rather
// than waited on. The descriptor reads and writes as a blocking one; -1 with errno on failure.
int OpenWithoutWaiting(const std::string& path, int flags, mode_t mode = 0);

// A regular file (or a link to one) opened to read: the file descriptor (blocking reads, closed on
// exec), owned by the caller; -1 with the status (and errno) when the file is none or cannot be
// opened.
int OpenRegularFile(const std::string& path, RegularFileStatus* status = nullptr);

} // namespace pal
