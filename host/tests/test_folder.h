#pragma once
// A scratch folder for the host tests, one per test process (the test kit's), removed when the
// program ends.

#include <filesystem>

#include "platform/testkit/temp_folder.h"

inline std::filesystem::path TestFolder()
{
    static TempDirectory folder("ambrelon-host-tests");
    return folder.Path();
}
