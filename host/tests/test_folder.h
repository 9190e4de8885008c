#pragma once
// A scratch folder for the host tests, one per test process, so that test programs of several
// build folders and CTest's parallel runs do not meet.

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/testkit/temp_folder.h"

// The test kit's folder, made once and removed when the program ends.
inline std::filesystem::path TestFolder()
{
    static TempDirectory folder("ambrelon-host-tests");
    return folder.Path();
}

// A folder of the running test's own inside the scratch folder.
inline std::filesystem::path CaseFolder()
{
    std::filesystem::path dir =
        TestFolder() / ::testing::UnitTest::GetInstance()->current_test_info()->name();
    std::filesystem::create_directories(dir);
    return dir;
}

// The plugin keeps its settings in the scratch folder, not in the user's.
inline void KeepSettingsInTestFolder()
{
    setenv("AMBRELON_LOCAL_APPDATA", (TestFolder() / "local").c_str(), 1);
    setenv("AMBRELON_COMMON_APPDATA", (TestFolder() / "common").c_str(), 1);
}
