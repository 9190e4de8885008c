#pragma once
// Test support: fresh temporary folders, the one way tests get them. Each is made below the
// system's temporary folder (TMPDIR) with a unique name and removed with everything in it, so
// test programs of several build folders and CTest's parallel runs never meet.

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <system_error>
#include <vector>

#include "platform/rtl/codepage.h"
#include "platform/win32/safe_replace.h"

// A folder that lives as long as the object.
class TempDirectory
{
public:
    explicit TempDirectory(const std::string& prefix = "ambrelon")
    {
        std::error_code ec;
        std::string pattern = (std::filesystem::temp_directory_path(ec) / (prefix + "-XXXXXX")).string();
        if (!ec && mkdtemp(pattern.data())) m_path = pattern;
    }
    ~TempDirectory()
    {
        if (m_path.empty()) return;
        std::error_code ec;
        // Files a test made read-only go too.
        for (auto it = std::filesystem::recursive_directory_iterator(m_path, ec);
             !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec))
            if (!it->is_symlink())
                std::filesystem::permissions(it->path(), std::filesystem::perms::owner_all,
                                             std::filesystem::perm_options::add, ec);
        std::filesystem::remove_all(m_path, ec);
    }
    TempDirectory(const TempDirectory&) = delete;
    TempDirectory& operator=(const TempDirectory&) = delete;

    // Empty when the folder could not be made.
    const std::string& Path() const { return m_path; }

private:
    std::string m_path;
};

// A fixture with a fresh folder per test, with small helpers to make and read files behind the
// code's back.
class TempFolder : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_temp = std::make_unique<TempDirectory>("ambrelon_files");
        ASSERT_FALSE(m_temp->Path().empty());
        m_dir = m_temp->Path();
    }
    void TearDown() override { m_temp.reset(); }
    // The path of a file in the folder, written the Windows way with backslashes.
    std::u16string W(const std::string& name) const
    {
        std::string p = m_dir + "/" + name;
        for (char& c : p)
            if (c == '/') c = '\\';
        return pal::DecodeCodePage(65001, p);
    }
    std::string L(const std::string& name) const { return m_dir + "/" + name; }
    void Put(const std::string& name, const std::string& bytes) const
    {
        std::ofstream(L(name), std::ios::binary) << bytes;
    }
    std::string Get(const std::string& name) const
    {
        std::ifstream in(L(name), std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    bool Exists(const std::string& name) const { return access(L(name).c_str(), F_OK) == 0; }
    // The names of the temporary files that saves of the named file make in this process, in the
    // order they take them while names are in the way (the file's name is a short one).
    std::vector<std::string> TemporaryNamesOf(const std::string& name, int count = 100) const
    {
        std::string first;
        {
            pal::SafeReplace probe(W(name));
            EXPECT_TRUE(probe.Ok());
            first = std::filesystem::path(pal::ToUtf8(probe.TemporaryPath())).filename().string();
        }
        const std::string lead = name + ".ambrelon.";
        EXPECT_EQ(first.compare(0, lead.size(), lead), 0) << first;
        std::vector<std::string> names;
        for (int i = 0; i < count; ++i)
            names.push_back(i ? first.substr(0, lead.size() - 1) + std::to_string(i) +
                                    first.substr(lead.size() - 1)
                              : first);
        return names;
    }
    // Folders in the place of every temporary file that a save of the named file may make in this
    // process, so that no save can make its new file. Gives the first one's name.
    std::string BlockSavesOf(const std::string& name) const
    {
        const std::vector<std::string> names = TemporaryNamesOf(name);
        for (const std::string& blocker : names)
            EXPECT_EQ(mkdir(L(blocker).c_str(), 0700), 0) << blocker;
        return names.front();
    }

    std::string m_dir;

private:
    std::unique_ptr<TempDirectory> m_temp;
};
