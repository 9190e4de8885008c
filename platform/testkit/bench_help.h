#pragma once
// Every benchmark answers --help with what it measures, its arguments and its limits.

#include <cstdio>
#include <cstring>

namespace testkit
{

// Prints the text when the first argument is --help: the benchmark then ends with exit code 0.
inline bool PrintedHelp(int argc, char** argv, const char* text)
{
    if (argc < 2 || std::strcmp(argv[1], "--help") != 0) return false;
    std::fputs(text, stdout);
    return true;
}

} // namespace testkit
