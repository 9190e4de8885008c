#pragma once
// A scratch folder for the host tests, one per test process, so that test programs of several
// build folders and CTest's parallel runs do not meet.

#include <unistd.h>

#include <filesystem>
#include <string>

inline std::filesystem::path TestFolder()
{
    std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("ambrelon-host-tests-" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    return dir;
}
