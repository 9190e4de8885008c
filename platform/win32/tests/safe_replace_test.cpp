#include <gtest/gtest.h>

#include <dlfcn.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <filesystem>
#include <initializer_list>
#include <string>

#include "platform/testkit/temp_folder.h"
#include "platform/win32/safe_replace.h"
#include "platform/win32/windows.h"

namespace
{

// While set, flock answers as on a file system without a lock service (an NFS mount without one).
std::atomic<bool> g_noLocks{false};

} // namespace

// Every flock of the process comes here, the platform's included.
extern "C" int flock(int fd, int operation)
{
    if (g_noLocks)
    {
        errno = ENOLCK;
        return -1;
    }
    using Flock = int (*)(int, int);
    static const Flock real = reinterpret_cast<Flock>(dlsym(RTLD_NEXT, "flock"));
    return real(fd, operation);
}

namespace
{

class SafeReplaceTest : public TempFolder
{
protected:
    static mode_t Mode(const std::string& path)
    {
        struct stat st
        {
        };
        EXPECT_EQ(stat(path.c_str(), &st), 0) << path;
        return st.st_mode & 07777;
    }
    // Nothing but the named entries is left in the folder (no temporary files).
    void ExpectOnly(std::initializer_list<const char*> names) const
    {
        size_t count = 0;
        for (const auto& entry : std::filesystem::directory_iterator(m_dir))
        {
            ++count;
            const std::string name = entry.path().filename().string();
            EXPECT_NE(std::find_if(names.begin(), names.end(), [&](const char* n) { return name == n; }),
                      names.end())
                << name;
        }
        EXPECT_EQ(count, names.size());
    }
};

TEST_F(SafeReplaceTest, NewAndExistingFilesGetExactlyTheBytes)
{
    ASSERT_TRUE(pal::ReplaceFileContents(W("new.cfg"), "abc", 3));
    EXPECT_EQ(Get("new.cfg"), "abc");
    Put("old.cfg", "a much longer old content");
    ASSERT_TRUE(pal::ReplaceFileContents(W("old.cfg"), "x", 1));
    EXPECT_EQ(Get("old.cfg"), "x");
    ASSERT_TRUE(pal::ReplaceFileContents(W("old.cfg"), "", 0));
    EXPECT_EQ(Get("old.cfg"), "");
    ExpectOnly({"new.cfg", "old.cfg"});
}

TEST_F(SafeReplaceTest, PermissionBitsCarryOver)
{
    for (mode_t mode : {mode_t(0600), mode_t(0640), mode_t(0755)})
    {
        Put("f", "old");
        ASSERT_EQ(chmod(L("f").c_str(), mode), 0);
        ASSERT_TRUE(pal::ReplaceFileContents(W("f"), "new", 3));
        EXPECT_EQ(Get("f"), "new");
        EXPECT_EQ(Mode(L("f")), mode) << std::oct << mode;
    }
}

TEST_F(SafeReplaceTest, WritesThroughALinkToItsTarget)
{
    ASSERT_EQ(mkdir(L("real").c_str(), 0777), 0);
    Put("real/settings.cfg", "old");
    ASSERT_EQ(chmod(L("real/settings.cfg").c_str(), 0640), 0);
    ASSERT_EQ(symlink("real/settings.cfg", L("link.cfg").c_str()), 0); // relative link text
    ASSERT_EQ(symlink(L("link.cfg").c_str(), L("chain.cfg").c_str()), 0);
    ASSERT_TRUE(pal::ReplaceFileContents(W("chain.cfg"), "new", 3));
    EXPECT_TRUE(std::filesystem::is_symlink(L("link.cfg")));
    EXPECT_TRUE(std::filesystem::is_symlink(L("chain.cfg")));
    EXPECT_EQ(Get("real/settings.cfg"), "new");
    EXPECT_EQ(Mode(L("real/settings.cfg")), 0640u);
    ExpectOnly({"real", "link.cfg", "chain.cfg"});

    // A dangling link: the file it names is created.
    ASSERT_EQ(symlink("real/later.cfg", L("later.cfg").c_str()), 0);
    ASSERT_TRUE(pal::ReplaceFileContents(W("later.cfg"), "made", 4));
    EXPECT_TRUE(std::filesystem::is_symlink(L("later.cfg")));
    EXPECT_EQ(Get("real/later.cfg"), "made");
}

TEST_F(SafeReplaceTest, FailureLeavesTheOldFileWholeAndNoTemporaryFile)
{
    Put("ro.cfg", "old");
    ASSERT_TRUE(SetFileAttributesW(W("ro.cfg").c_str(), FILE_ATTRIBUTE_READONLY));
    EXPECT_FALSE(pal::ReplaceFileContents(W("ro.cfg"), "new", 3));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
    EXPECT_EQ(Get("ro.cfg"), "old");
    ExpectOnly({"ro.cfg"});

    // An open handle that does not share deletion keeps its file.
    Put("busy.cfg", "old");
    HANDLE h =
        CreateFileW(W("busy.cfg").c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    EXPECT_FALSE(pal::ReplaceFileContents(W("busy.cfg"), "new", 3));
    CloseHandle(h);
    EXPECT_EQ(Get("busy.cfg"), "old");

    // No folder to put the file in.
    EXPECT_FALSE(pal::ReplaceFileContents(W("missing/x.cfg"), "new", 3));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_PATH_NOT_FOUND));

    // A discarded replacement leaves nothing behind either.
    {
        pal::SafeReplace replace(W("busy.cfg"));
        ASSERT_TRUE(replace.Ok());
        EXPECT_TRUE(replace.Write("half", 4));
    }
    EXPECT_EQ(Get("busy.cfg"), "old");
    ExpectOnly({"ro.cfg", "busy.cfg"});
}

TEST_F(SafeReplaceTest, ATemporaryNameInTheWayIsSteppedAround)
{
    Put("f.cfg", "old");
    ASSERT_EQ(mkdir(L("f.cfg.ambrelon.tmp").c_str(), 0777), 0);
    Put("f.cfg.ambrelon1.tmp", "being written by another save");
    // That save holds the file's lock, as every save does from the file's making to its rename.
    const int otherSave = open(L("f.cfg.ambrelon1.tmp").c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_EQ(flock(otherSave, LOCK_EX | LOCK_NB), 0);
    ASSERT_TRUE(pal::ReplaceFileContents(W("f.cfg"), "new", 3));
    close(otherSave);
    EXPECT_EQ(Get("f.cfg"), "new");
    EXPECT_EQ(Get("f.cfg.ambrelon1.tmp"), "being written by another save");
    ExpectOnly({"f.cfg", "f.cfg.ambrelon.tmp", "f.cfg.ambrelon1.tmp"});
}

TEST_F(SafeReplaceTest, TemporariesLeftByInterruptedSavesGoWithTheNextSave)
{
    namespace fs = std::filesystem;
    auto putOld = [this](const std::string& name, const std::string& bytes)
    {
        Put(name, bytes);
        fs::last_write_time(L(name), fs::file_time_type::clock::now() - std::chrono::hours(1));
    };
    Put("f.cfg", "old");
    putOld("f.cfg.ambrelon.tmp", "half");
    putOld("f.cfg.ambrelon7.tmp", "half");
    // Left a moment ago by a save that was killed: nobody holds it, so it goes too.
    Put("f.cfg.ambrelon8.tmp", "half");
    // Not ours: other names, another target's temporary, a link.
    putOld("f.cfg.tmp", "the user's");
    putOld("f.cfg.ambrelon.tmp.bak", "the user's");
    putOld("other.cfg.ambrelon.tmp", "half of another file");
    putOld("linked", "the user's");
    ASSERT_EQ(symlink(L("linked").c_str(), L("f.cfg.ambrelon3.tmp").c_str()), 0);

    ASSERT_TRUE(pal::ReplaceFileContents(W("f.cfg"), "new", 3));
    EXPECT_EQ(Get("f.cfg"), "new");
    ExpectOnly({"f.cfg", "f.cfg.tmp", "f.cfg.ambrelon.tmp.bak", "other.cfg.ambrelon.tmp", "linked",
                "f.cfg.ambrelon3.tmp"});

    // The temporary of a save still at work stays, however old it looks.
    {
        pal::SafeReplace running(W("f.cfg"));
        ASSERT_TRUE(running.Ok());
        fs::last_write_time(L("f.cfg.ambrelon.tmp"),
                            fs::file_time_type::clock::now() - std::chrono::hours(1));
        ASSERT_TRUE(pal::ReplaceFileContents(W("f.cfg"), "other", 5));
        EXPECT_TRUE(fs::exists(L("f.cfg.ambrelon.tmp")));
        ASSERT_TRUE(running.Write("first", 5));
        ASSERT_TRUE(running.Commit());
    }
    EXPECT_EQ(Get("f.cfg"), "first");
    EXPECT_FALSE(fs::exists(L("f.cfg.ambrelon.tmp")));
    EXPECT_FALSE(fs::exists(L("f.cfg.ambrelon1.tmp")));
}

TEST_F(SafeReplaceTest, SavesWorkWhereFilesCannotBeLocked)
{
    struct NoLocks
    {
        NoLocks() { g_noLocks = true; }
        ~NoLocks() { g_noLocks = false; }
    } noLocks;
    ASSERT_TRUE(pal::ReplaceFileContents(W("new.cfg"), "abc", 3));
    for (int i = 0; i < 3; ++i)
        ASSERT_TRUE(pal::ReplaceFileContents(W("new.cfg"), "again", 5)) << i;
    EXPECT_EQ(Get("new.cfg"), "again");
    // A failed save removes the temporary file it made.
    Put("ro.cfg", "old");
    ASSERT_TRUE(SetFileAttributesW(W("ro.cfg").c_str(), FILE_ATTRIBUTE_READONLY));
    EXPECT_FALSE(pal::ReplaceFileContents(W("ro.cfg"), "new", 3));
    {
        pal::SafeReplace dropped(W("new.cfg"));
        ASSERT_TRUE(dropped.Ok());
        EXPECT_TRUE(dropped.Write("half", 4));
    }
    ExpectOnly({"new.cfg", "ro.cfg"});
    // Without locks nobody can tell a left-over from a save at work: it stays, and is stepped
    // around.
    Put("new.cfg.ambrelon.tmp", "half");
    ASSERT_TRUE(pal::ReplaceFileContents(W("new.cfg"), "third", 5));
    EXPECT_EQ(Get("new.cfg"), "third");
    ExpectOnly({"new.cfg", "ro.cfg", "new.cfg.ambrelon.tmp"});
}

// A file name may take up to the file system's limit (255 bytes here); its temporary file then
// takes the start of that name and a checksum of the whole, so that it fits too.
TEST_F(SafeReplaceTest, TargetsWithTheLongestNamesAreSaved)
{
    auto listing = [this]
    {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(m_dir))
            names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    };
    const std::string pole = "\xC5\x82"; // ł, two bytes of UTF-8
    std::string letters;
    for (int i = 0; i < 125; ++i)
        letters += pole;
    const struct
    {
        const char* what;
        std::string name;
        size_t bytes;
    } cases[] = {
        {"the usual temporary name fits", std::string(236, 'a') + ".cfg", 240},
        {"the usual one would be too long", std::string(239, 'b') + ".cfg", 243},
        {"the longest", std::string(251, 'c') + ".cfg", 255},
        {"the longest of two-byte letters", letters + "d.cfg", 255},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        ASSERT_EQ(c.name.size(), c.bytes);
        ASSERT_TRUE(pal::ReplaceFileContents(W(c.name), "first", 5));
        ASSERT_TRUE(pal::ReplaceFileContents(W(c.name), "second", 6));
        EXPECT_EQ(Get(c.name), "second");
        EXPECT_EQ(listing(), std::vector<std::string>{c.name}) << "no temporary file stays behind";
        // The temporary name fits, is the target's own and valid UTF-8, and one left behind goes
        // with the next save.
        std::string temporary;
        {
            pal::SafeReplace running(W(c.name));
            ASSERT_TRUE(running.Ok());
            temporary = std::filesystem::path(pal::ToUtf8(running.TemporaryPath())).filename().string();
            EXPECT_LE(temporary.size(), 255u);
            EXPECT_EQ(pal::ToUtf8(pal::FromUtf8(temporary)), temporary);
            pal::SafeReplace second(W(c.name));
            ASSERT_TRUE(second.Ok());
            EXPECT_NE(second.TemporaryPath(), running.TemporaryPath());
        }
        Put(temporary, "left by a save that was killed");
        ASSERT_TRUE(pal::ReplaceFileContents(W(c.name), "third", 5));
        EXPECT_EQ(listing(), std::vector<std::string>{c.name});
        std::filesystem::remove(L(c.name));
    }
}

} // namespace
