#pragma once
// A fixture for tests of settings files: a fresh folder per test and the settings file in it.

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "platform/rtl/ustring.h"
#include "platform/testkit/temp_folder.h"

class SettingsFileTest : public TempFolder
{
protected:
    void SetUp() override
    {
        TempFolder::SetUp();
        m_folder = m_dir;
        m_file = m_folder / "settings.cfg";
    }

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
