#include <gtest/gtest.h>

#include <dlfcn.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <filesystem>
#include <initializer_list>
#include <optional>
#include <string>
#include <vector>

#include "platform/testkit/temp_folder.h"
#include "platform/win32/safe_replace.h"
#include "platform/win32/windows.h"

namespace
{

// While set, flock answers as on a file system without a lock service (an NFS mount without one).
std::atomic<bool> g_noLocks{false};

struct NoLocks
{
    NoLocks() { g_noLocks = true; }
    ~NoLocks() { g_noLocks = false; }
};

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
    // The names in the folder, sorted.
    std::vector<std::string> Listing() const
    {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(m_dir))
            names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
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
    const std::vector<std::string> names = TemporaryNamesOf("f.cfg", 2);
    // The names this process takes, and those of saves before temporary files named their maker.
    for (const std::string& name : {names[0], std::string("f.cfg.ambrelon.tmp")})
        ASSERT_EQ(mkdir(L(name).c_str(), 0777), 0);
    std::vector<int> otherSaves;
    for (const std::string& name : {names[1], std::string("f.cfg.ambrelon1.tmp")})
    {
        Put(name, "being written by another save");
        // That save holds the file's lock, as every save does from the file's making to its rename.
        otherSaves.push_back(open(L(name).c_str(), O_RDONLY | O_CLOEXEC));
        ASSERT_EQ(flock(otherSaves.back(), LOCK_EX | LOCK_NB), 0);
    }
    ASSERT_TRUE(pal::ReplaceFileContents(W("f.cfg"), "new", 3));
    for (const int otherSave : otherSaves)
        close(otherSave);
    EXPECT_EQ(Get("f.cfg"), "new");
    EXPECT_EQ(Get(names[1]), "being written by another save");
    EXPECT_EQ(Get("f.cfg.ambrelon1.tmp"), "being written by another save");
    ExpectOnly({"f.cfg", names[0].c_str(), names[1].c_str(), "f.cfg.ambrelon.tmp", "f.cfg.ambrelon1.tmp"});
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
        const std::string temporary = pal::ToUtf8(running.TemporaryPath());
        fs::last_write_time(temporary, fs::file_time_type::clock::now() - std::chrono::hours(1));
        ASSERT_TRUE(pal::ReplaceFileContents(W("f.cfg"), "other", 5));
        EXPECT_TRUE(fs::exists(temporary));
        ASSERT_TRUE(running.Write("first", 5));
        ASSERT_TRUE(running.Commit());
        EXPECT_FALSE(fs::exists(temporary));
    }
    EXPECT_EQ(Get("f.cfg"), "first");
    ExpectOnly({"f.cfg", "f.cfg.tmp", "f.cfg.ambrelon.tmp.bak", "other.cfg.ambrelon.tmp", "linked",
                "f.cfg.ambrelon3.tmp"});
}

TEST_F(SafeReplaceTest, SavesWorkWhereFilesCannotBeLocked)
{
    NoLocks noLocks;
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

// Saves killed while they wrote, many more than a target has numbered temporary names, and a
// save at work in another process. Where files cannot be locked, the next save tells them apart by
// the process each temporary file names; where they can, by the lock its writer holds.
TEST_F(SafeReplaceTest, LeftOversOfKilledSavesGoAndThoseOfSavesAtWorkStay)
{
    constexpr int kKilled = 150;
    constexpr int kForked = 10;
    char host[256] = {};
    ASSERT_EQ(gethostname(host, sizeof host - 1), 0);
    // This test's host name is a plain one, so temporary names carry it as it is.
    ASSERT_EQ(std::string(host).find_first_not_of(
                  "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789-_."),
              std::string::npos)
        << host;
    const std::string ours = "f.cfg.ambrelon." + std::string(host) + ".";
    for (const bool locks : {false, true})
    {
        SCOPED_TRACE(locks ? "locks work" : "no locks");
        std::filesystem::remove_all(m_dir);
        std::filesystem::create_directory(m_dir);
        std::optional<NoLocks> noLocks;
        if (!locks) noLocks.emplace();
        Put("f.cfg", "old");

        // Each child begins a save of the target, writes half of it, tells so and waits; all but
        // the last are then killed.
        int ready[2];
        ASSERT_EQ(pipe(ready), 0);
        std::vector<pid_t> children;
        struct Reaper
        {
            std::vector<pid_t>& children;
            ~Reaper()
            {
                for (const pid_t child : children)
                    kill(child, SIGKILL);
                for (const pid_t child : children)
                    waitpid(child, nullptr, 0);
            }
        } reaper{children};
        for (int i = 0; i <= kForked; ++i)
        {
            const pid_t child = fork();
            ASSERT_GE(child, 0);
            if (child == 0)
            {
                pal::SafeReplace save(W("f.cfg"));
                const char made = save.Ok() && save.Write("half", 4) ? 'y' : 'n';
                if (write(ready[1], &made, 1) != 1) _exit(1);
                for (;;)
                    pause();
            }
            children.push_back(child);
        }
        close(ready[1]);
        for (int i = 0; i <= kForked; ++i)
        {
            char made = 0;
            ASSERT_EQ(read(ready[0], &made, 1), 1);
            EXPECT_EQ(made, 'y');
        }
        close(ready[0]);
        const pid_t atWork = children.back();
        std::vector<pid_t> killed(children.begin(), children.end() - 1);
        children.assign(1, atWork);
        for (const pid_t child : killed)
            ASSERT_EQ(kill(child, SIGKILL), 0);
        for (const pid_t child : killed)
            ASSERT_EQ(waitpid(child, nullptr, 0), child);
        // The rest, named as the saves of processes that have ended name them (a fork of this
        // process ends slowly under the sanitizers, a spawned program quickly).
        for (int i = kForked; i < kKilled; ++i)
        {
            pid_t ended = 0;
            char program[] = "true";
            char* arguments[] = {program, nullptr};
            ASSERT_EQ(posix_spawnp(&ended, program, nullptr, nullptr, arguments, environ), 0);
            ASSERT_EQ(waitpid(ended, nullptr, 0), ended);
            killed.push_back(ended);
            Put(ours + std::to_string(ended) + ".1.tmp", "half");
        }
        ASSERT_EQ(Listing().size(), kKilled + 2u);

        // A save at work in this process; a process that had this one's id before it; another
        // host's save, whose process id means nothing here (one that has ended here).
        pal::SafeReplace running(W("f.cfg"));
        ASSERT_TRUE(running.Ok());
        const std::string runningName =
            std::filesystem::path(pal::ToUtf8(running.TemporaryPath())).filename();
        const std::string self = ours + std::to_string(getpid()) + ".";
        ASSERT_EQ(runningName.compare(0, self.size(), self), 0) << runningName;
        ASSERT_NE(runningName, self + "1.tmp");
        Put(self + "1.tmp", "half of an earlier process's save");
        const std::string elsewhere =
            "f.cfg.ambrelon.elsewhere.example." + std::to_string(killed.front()) + ".1.tmp";
        ASSERT_NE(std::string(host), "elsewhere.example");
        Put(elsewhere, "half of another host's save");

        ASSERT_TRUE(pal::ReplaceFileContents(W("f.cfg"), "new", 3));
        EXPECT_EQ(Get("f.cfg"), "new");
        const std::vector<std::string> left = Listing();
        // Another host's file whose lock nobody holds is a left-over too where locks work.
        EXPECT_EQ(left.size(), locks ? 3u : 4u);
        EXPECT_EQ(std::count(left.begin(), left.end(), "f.cfg"), 1);
        EXPECT_EQ(std::count(left.begin(), left.end(), runningName), 1);
        EXPECT_EQ(std::count(left.begin(), left.end(), elsewhere), locks ? 0 : 1);
        const std::string atWorkName = ours + std::to_string(atWork) + ".";
        EXPECT_EQ(std::count_if(left.begin(), left.end(),
                                [&](const std::string& name)
                                { return name.compare(0, atWorkName.size(), atWorkName) == 0; }),
                  1)
            << "the save at work in the other process keeps its file";
        ASSERT_TRUE(running.Write("mine", 4));
        ASSERT_TRUE(running.Commit());
        EXPECT_EQ(Get("f.cfg"), "mine");
    }
}

// A save in another process id namespace of this host (a container, a sandbox) names its
// temporary file with the id it has there, which here names another process or none. Where the
// file system has locks, the lock that save holds is asked first: its file stays while the lock
// is held, whatever the name says, and goes with the next save once the lock is let go.
TEST_F(SafeReplaceTest, ALeftOverWhoseLockIsHeldStaysWhateverItsNameSays)
{
    char host[256] = {};
    ASSERT_EQ(gethostname(host, sizeof host - 1), 0);
    const std::string ours = "f.cfg.ambrelon." + std::string(host) + ".";
    Put("f.cfg", "old");
    // An id no process has here, and one a process of another start time has here.
    pid_t ended = 0;
    char program[] = "true";
    char* arguments[] = {program, nullptr};
    ASSERT_EQ(posix_spawnp(&ended, program, nullptr, nullptr, arguments, environ), 0);
    ASSERT_EQ(waitpid(ended, nullptr, 0), ended);
    char sleeper[] = "sleep";
    char seconds[] = "60";
    char* sleepArguments[] = {sleeper, seconds, nullptr};
    pid_t other = 0;
    ASSERT_EQ(posix_spawnp(&other, sleeper, nullptr, nullptr, sleepArguments, environ), 0);
    struct Reaper
    {
        pid_t child;
        ~Reaper()
        {
            kill(child, SIGKILL);
            waitpid(child, nullptr, 0);
        }
    } reaper{other};
    const std::vector<std::string> names = {ours + std::to_string(ended) + ".1.tmp",
                                            ours + std::to_string(other) + ".1.tmp"};
    std::vector<int> held;
    for (const std::string& name : names)
    {
        Put(name, "half of a save in another namespace");
        // That save holds the file's lock, as every save does from the file's making to its rename.
        held.push_back(open(L(name).c_str(), O_RDONLY | O_CLOEXEC));
        ASSERT_EQ(flock(held.back(), LOCK_EX | LOCK_NB), 0);
    }
    ASSERT_TRUE(pal::ReplaceFileContents(W("f.cfg"), "new", 3));
    EXPECT_EQ(Get("f.cfg"), "new");
    for (const std::string& name : names)
        EXPECT_EQ(Get(name), "half of a save in another namespace") << name;

    // Those saves end without their rename: the next save removes what they left.
    for (const int fd : held)
        close(fd);
    ASSERT_TRUE(pal::ReplaceFileContents(W("f.cfg"), "newer", 5));
    ExpectOnly({"f.cfg"});
}

// A file name may take up to the file system's limit (255 bytes here); its temporary file then
// takes the start of that name and a checksum of the whole, so that it fits too.
TEST_F(SafeReplaceTest, TargetsWithTheLongestNamesAreSaved)
{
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
        EXPECT_EQ(Listing(), std::vector<std::string>{c.name}) << "no temporary file stays behind";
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
        EXPECT_EQ(Listing(), std::vector<std::string>{c.name});
        std::filesystem::remove(L(c.name));
    }
}

} // namespace
