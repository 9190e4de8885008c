#pragma once
// A scratch folder for the host tests, one per test process, so that test programs of several
// build folders and CTest's parallel runs do not meet.

#include <unistd.h>

#include <filesystem>
#include <string>

#include "platform/testkit/temp_folder.h"

// The test kit's folder, made once and removed when the program ends.
inline std::filesystem::path TestFolder()
{
    static TempDirectory folder("ambrelon-host-tests");
    return folder.Path();
}
