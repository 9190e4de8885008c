#pragma once
// A scratch folder for the host tests, one per test process, so that test programs of several
// build folders and CTest's parallel runs do not meet.

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

inline std::filesystem::path TestFolder()
{
    std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("ambrelon-host-tests-" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    return dir;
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
