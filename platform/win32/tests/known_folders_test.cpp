/*
 * Checks how the known-folder and temp-path calls pick their directories from environment
 * variables, and whether they create those directories. The fixture clears the three AMBRELON_*
 * overrides so that each test starts from XDG_DATA_HOME or HOME, and then sets only what it needs
 * through m_env. The Folder helper wraps SHGetFolderPathW and converts the UTF-16 result to UTF-8,
 * so tests can compare it with the std::string root.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/rtl/codepage.h"
#include "platform/win32/tests/test_environment.h"
#include "platform/win32/windows.h"

namespace
{

namespace fs = std::filesystem;

// Points the folder variables at a fresh temporary tree and restores them afterwards.
class KnownFoldersTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // An empty root would send the expected paths outside the temporary tree, so the test
        // stops here instead.
        ASSERT_FALSE(m_root.empty());
        m_env.Set("AMBRELON_LOCAL_APPDATA", nullptr);
        m_env.Set("AMBRELON_APPDATA", nullptr);
        m_env.Set("AMBRELON_COMMON_APPDATA", nullptr);
    }
    static std::string Folder(int csidl)
    {
        // The helper calls EXPECT_EQ rather than ASSERT_EQ because ASSERT cannot return a value;
        // on failure the test compares against whatever the buffer holds.
        char16_t path[MAX_PATH];
        EXPECT_EQ(SHGetFolderPathW(nullptr, csidl, nullptr, SHGFP_TYPE_CURRENT, path), S_OK);
        return pal::ToUtf8(path);
    }

    TestEnvironment m_env{"ambrelon-folders"};
    const std::string m_root = m_env.Root();
};

TEST_F(KnownFoldersTest, LocalFollowsXdgThenOverride)
{
    // The trailing slash is dropped from the result, and both the local and the roaming folder
    // resolve to the XDG folder itself.
    m_env.Set("XDG_DATA_HOME", m_root + "/xdg/");
    EXPECT_EQ(Folder(CSIDL_LOCAL_APPDATA), m_root + "/xdg");
    EXPECT_EQ(Folder(CSIDL_APPDATA), m_root + "/xdg");
    // The common folder is the "all-users" subfolder of the XDG folder.
    EXPECT_EQ(Folder(CSIDL_COMMON_APPDATA), m_root + "/xdg/all-users");

    // Each override beats XDG_DATA_HOME for its own folder only, so the three paths now differ.
    m_env.Set("AMBRELON_LOCAL_APPDATA", m_root + "/local");
    m_env.Set("AMBRELON_COMMON_APPDATA", m_root + "/common");
    m_env.Set("AMBRELON_APPDATA", m_root + "/roaming");
    EXPECT_EQ(Folder(CSIDL_LOCAL_APPDATA), m_root + "/local");
    EXPECT_EQ(Folder(CSIDL_COMMON_APPDATA), m_root + "/common");
    EXPECT_EQ(Folder(CSIDL_APPDATA), m_root + "/roaming");
}

TEST_F(KnownFoldersTest, HomeIsTheFallback)
{
    m_env.Set("XDG_DATA_HOME", nullptr);
    const char* home = std::getenv("HOME");
    ASSERT_NE(home, nullptr);
    // With XDG_DATA_HOME unset, the local folder falls back to HOME + "/.local/share".
    EXPECT_EQ(Folder(CSIDL_LOCAL_APPDATA), std::string(home) + "/.local/share");
}

TEST_F(KnownFoldersTest, CreateFlagMakesTheFolder)
{
    m_env.Set("AMBRELON_COMMON_APPDATA", m_root + "/a/b/c");
    char16_t path[MAX_PATH];
    // Without CSIDL_FLAG_CREATE the path is only reported, so no directory appears.
    ASSERT_EQ(SHGetFolderPathW(nullptr, CSIDL_COMMON_APPDATA, nullptr, 0, path), S_OK);
    EXPECT_FALSE(fs::exists(m_root + "/a"));
    // With the flag, every missing level, a, b and c, is created.
    ASSERT_EQ(SHGetFolderPathW(nullptr, CSIDL_COMMON_APPDATA | CSIDL_FLAG_CREATE, nullptr, 0, path), S_OK);
    EXPECT_TRUE(fs::is_directory(m_root + "/a/b/c"));

    // An id the call does not know is refused with E_INVALIDARG, and the output buffer is left as
    // an empty string.
    EXPECT_EQ(SHGetFolderPathW(nullptr, 0x7e, nullptr, 0, path), E_INVALIDARG);
    EXPECT_EQ(path[0], 0);
}

TEST_F(KnownFoldersTest, KnownFolderPathIsAllocated)
{
    m_env.Set("AMBRELON_LOCAL_APPDATA", m_root + "/local");
    PWSTR path = nullptr;
    ASSERT_EQ(SHGetKnownFolderPath(FOLDERID_LocalAppData, KF_FLAG_CREATE, nullptr, &path), S_OK);
    ASSERT_NE(path, nullptr);
    EXPECT_EQ(pal::ToUtf8(path), m_root + "/local");
    EXPECT_TRUE(fs::is_directory(m_root + "/local"));
    // The returned string is allocated by the call, so the caller frees it with CoTaskMemFree.
    CoTaskMemFree(path);

    GUID unknown = {};
    // A GUID that names no known folder fails, and the out pointer is set back to null.
    EXPECT_EQ(SHGetKnownFolderPath(unknown, 0, nullptr, &path), E_INVALIDARG);
    EXPECT_EQ(path, nullptr);
}

TEST_F(KnownFoldersTest, TempPathAndFileName)
{
    m_env.Set("TMPDIR", m_root);
    char16_t path[MAX_PATH];
    const DWORD length = GetTempPathW(MAX_PATH, path);
    EXPECT_EQ(pal::ToUtf8(path), m_root + "/");
    // The returned length excludes the terminator: the root plus its added slash.
    EXPECT_EQ(length, m_root.size() + 1);
    EXPECT_EQ(GetTempPathW(2, path), m_root.size() + 2); // too small: the size needed

    char16_t name[MAX_PATH];
    // Passing 0 for the number makes the call pick one and create the file. The name is the
    // directory, the first three characters of the prefix, the number and ".TMP".
    const UINT number = GetTempFileNameW(path, u"zmtemp", 0, name);
    ASSERT_NE(number, 0u);
    const std::string created = pal::ToUtf8(name);
    EXPECT_EQ(created.rfind(m_root + "/zmt", 0), 0u);
    EXPECT_EQ(created.substr(created.size() - 4), ".TMP");
    EXPECT_TRUE(fs::exists(created));
    const UINT second = GetTempFileNameW(path, u"zmtemp", 0, name);
    EXPECT_NE(second, number);

    // A given number is written in upper-case hex, so 0x1F becomes "ab1F.TMP", and the same number
    // is returned.
    EXPECT_EQ(GetTempFileNameW(path, u"ab", 0x1F, name), 0x1Fu);
    EXPECT_EQ(pal::ToUtf8(name), m_root + "/ab1F.TMP");
    EXPECT_FALSE(fs::exists(m_root + "/ab1F.TMP")); // a given number only forms the name

    EXPECT_EQ(GetTempFileNameW(u"/nonexistent-folder-of-ambrelon", u"x", 0, name), 0u);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_PATH_NOT_FOUND));
}

} // namespace
