#pragma once
// A fixture for tests of settings files: a fresh folder per test (removed afterwards) and the
// settings file in it.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "platform/rtl/ustring.h"

class SettingsFileTest : public testing::Test
{
protected:
    void SetUp() override
    {
        m_folder =
            std::filesystem::path(testing::TempDir()) /
            ("zm_settings_" + std::string(testing::UnitTest::GetInstance()->current_test_info()->name()));
        std::filesystem::remove_all(m_folder);
        std::filesystem::create_directories(m_folder);
        m_file = m_folder / "settings.cfg";
    }
    void TearDown() override { std::filesystem::remove_all(m_folder); }

    UnicodeString FileName() const { return UnicodeString(m_file.u16string()); }
    void WriteFile(const std::string& content) const { std::ofstream(m_file, std::ios::binary) << content; }
    static std::string ReadFile(const std::filesystem::path& path)
    {
        std::ifstream in(path, std::ios::binary);
        return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    }
    std::string ReadFile() const { return ReadFile(m_file); }

    std::filesystem::path m_folder;
    std::filesystem::path m_file;
};
