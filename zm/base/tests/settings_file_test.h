#pragma once
// A fixture for tests of settings files: a fresh folder per test and the settings file in it.

#include <filesystem>
#include <fstream>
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
    // In one read: a file of many MiB too.
    static std::string ReadFile(const std::filesystem::path& path)
    {
        std::ifstream in(path, std::ios::binary | std::ios::ate);
        std::string bytes(in ? static_cast<size_t>(in.tellg()) : 0, '\0');
        in.seekg(0);
        in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        return bytes;
    }
    std::string ReadFile() const { return ReadFile(m_file); }

    std::filesystem::path m_folder;
    std::filesystem::path m_file;
};
