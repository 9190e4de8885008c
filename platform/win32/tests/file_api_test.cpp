#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/rtl/codepage.h"
#include "platform/testkit/handle_cycle.h"
#include "platform/testkit/temp_folder.h"
#include "platform/win32/windows.h"

namespace
{

class FileApiTest : public TempFolder
{
protected:
    // No security attributes and no template file; access, share, disposition and flags are passed
    // through unchanged.
    HANDLE Open(const std::string& name, DWORD access, DWORD share, DWORD disposition, DWORD flags = 0) const
    {
        return CreateFileW(W(name).c_str(), access, share, nullptr, disposition, flags, nullptr);
    }
};

TEST(FileApiPath, DriveLetterDroppedAndBothSeparatorsAccepted)
{
    struct Case
    {
        const char16_t* in;
        const char* out;
    } cases[] = {
        {u"C:\\data\\a.txt", "/data/a.txt"},
        {u"c:/data/a.txt", "/data/a.txt"},
        {u"C:a.txt", "a.txt"},
        {u"dir\\sub/f", "dir/sub/f"},
        {u"\\\\server\\share", "//server/share"},
        {u"1:\\x", "1:/x"},
        {u"", ""},
    };
    // The drive letter and colon are dropped in either case. "C:a.txt" becomes the relative
    // "a.txt", a UNC prefix becomes "//", and "1:" is not a drive so it stays. Empty and null
    // inputs give an empty path.
    for (const Case& c : cases)
        EXPECT_EQ(pal::ToLinuxPath(c.in), c.out) << c.out;
    EXPECT_EQ(pal::ToLinuxPath(static_cast<const char16_t*>(nullptr)), "");
}

TEST_F(FileApiTest, CreationDispositions)
{
    // On an existing file, CREATE_ALWAYS and OPEN_ALWAYS succeed but set ERROR_ALREADY_EXISTS.
    // CREATE_ALWAYS empties the file while OPEN_ALWAYS keeps "old". OPEN_EXISTING and
    // TRUNCATE_EXISTING fail on a missing file with ERROR_FILE_NOT_FOUND and create nothing.
    struct Case
    {
        DWORD disposition;
        bool exists;
        bool ok;
        DWORD error;
        const char* contentAfter; // null: no file
    } cases[] = {
        {CREATE_NEW, false, true, ERROR_SUCCESS, ""},
        {CREATE_NEW, true, false, ERROR_FILE_EXISTS, "old"},
        {CREATE_ALWAYS, false, true, ERROR_SUCCESS, ""},
        {CREATE_ALWAYS, true, true, ERROR_ALREADY_EXISTS, ""},
        {OPEN_EXISTING, false, false, ERROR_FILE_NOT_FOUND, nullptr},
        {OPEN_EXISTING, true, true, ERROR_SUCCESS, "old"},
        {OPEN_ALWAYS, false, true, ERROR_SUCCESS, ""},
        {OPEN_ALWAYS, true, true, ERROR_ALREADY_EXISTS, "old"},
        {TRUNCATE_EXISTING, false, false, ERROR_FILE_NOT_FOUND, nullptr},
        {TRUNCATE_EXISTING, true, true, ERROR_SUCCESS, ""},
    };
    int n = 0;
    for (const Case& c : cases)
    {
        std::string name = "f" + std::to_string(n++);
        if (c.exists) Put(name, "old");
        HANDLE h = Open(name, GENERIC_READ | GENERIC_WRITE, 0, c.disposition);
        EXPECT_EQ(h != INVALID_HANDLE_VALUE, c.ok) << name;
        // Successful opens are checked too: they must set ERROR_SUCCESS or ERROR_ALREADY_EXISTS
        // themselves rather than leave the previous case's error.
        EXPECT_EQ(GetLastError(), c.error) << name;
        if (h != INVALID_HANDLE_VALUE)
        {
            EXPECT_TRUE(CloseHandle(h));
        }
        EXPECT_EQ(Exists(name), c.contentAfter != nullptr) << name;
        if (c.contentAfter)
        {
            EXPECT_EQ(Get(name), c.contentAfter) << name;
        }
    }
}

// A pipe would hold an open until its other end came: whatever the access and disposition, it is
// refused at once, as a folder is, and left as it was. A device opens.
TEST_F(FileApiTest, APipeIsRefusedAtOnceAndADeviceOpens)
{
    ASSERT_EQ(mkfifo(L("pipe").c_str(), 0600), 0);
    // Both ends held by the test: an open that should not happen cannot wait either.
    const int ends = open(L("pipe").c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
    ASSERT_GE(ends, 0);
    const struct
    {
        DWORD access;
        DWORD disposition;
    } cases[] = {
        {GENERIC_READ, OPEN_EXISTING},
        {GENERIC_READ, OPEN_ALWAYS},
        {GENERIC_WRITE, OPEN_EXISTING},
        {GENERIC_WRITE, CREATE_ALWAYS},
        {GENERIC_WRITE, TRUNCATE_EXISTING},
        {GENERIC_READ | GENERIC_WRITE, OPEN_ALWAYS},
        {GENERIC_READ | GENERIC_WRITE, CREATE_NEW},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.access) + " " + std::to_string(c.disposition));
        // Both share flags are set, so any refusal comes from the file being a pipe and not from
        // share modes.
        HANDLE h = Open("pipe", c.access, FILE_SHARE_READ | FILE_SHARE_WRITE, c.disposition);
        EXPECT_EQ(h, INVALID_HANDLE_VALUE);
        if (h != INVALID_HANDLE_VALUE) CloseHandle(h);
        // CREATE_NEW sees that the name exists and gives ERROR_FILE_EXISTS; every other
        // disposition gives ERROR_ACCESS_DENIED.
        const DWORD expected = c.disposition == CREATE_NEW ? ERROR_FILE_EXISTS : ERROR_ACCESS_DENIED;
        EXPECT_EQ(GetLastError(), expected);
        struct stat st
        {
        };
        // lstat confirms that no disposition, CREATE_ALWAYS and TRUNCATE_EXISTING included,
        // replaced the pipe with a regular file.
        EXPECT_TRUE(lstat(L("pipe").c_str(), &st) == 0 && S_ISFIFO(st.st_mode))
            << "the pipe is left as it was";
    }
    close(ends);

    HANDLE device = CreateFileW(u"/dev/null", GENERIC_READ | GENERIC_WRITE,
                                FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(device, INVALID_HANDLE_VALUE);
    char bytes[4];
    // moved starts at 1, so reading 0 afterwards shows that ReadFile wrote it. At the end of a
    // device, a read succeeds with nothing read.
    DWORD moved = 1;
    EXPECT_TRUE(ReadFile(device, bytes, sizeof bytes, &moved, nullptr));
    EXPECT_EQ(moved, 0u);
    EXPECT_TRUE(WriteFile(device, "abc", 3, &moved, nullptr));
    EXPECT_EQ(moved, 3u);
    EXPECT_TRUE(CloseHandle(device));
}

TEST_F(FileApiTest, MissingFolderIsPathNotFound)
{
    // A missing parent folder gives ERROR_PATH_NOT_FOUND for both opening and creating. A missing
    // file in an existing folder gives ERROR_FILE_NOT_FOUND.
    EXPECT_EQ(Open("nofolder/f", GENERIC_READ, 0, OPEN_EXISTING), INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_PATH_NOT_FOUND));
    EXPECT_EQ(Open("nofolder/f", GENERIC_WRITE, 0, CREATE_ALWAYS), INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_PATH_NOT_FOUND));
}

TEST_F(FileApiTest, ReadWriteSeekSizeTruncate)
{
    HANDLE h = Open("rw", GENERIC_READ | GENERIC_WRITE, 0, CREATE_ALWAYS);
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    DWORD n = 0;
    EXPECT_TRUE(WriteFile(h, "hello world", 11, &n, nullptr));
    EXPECT_EQ(n, 11u);
    // high is preset to 7 to show that GetFileSize writes 0 into the high part for an 11-byte
    // file.
    DWORD high = 7;
    EXPECT_EQ(GetFileSize(h, &high), 11u);
    EXPECT_EQ(high, 0u);
    EXPECT_EQ(SetFilePointer(h, 6, nullptr, FILE_BEGIN), 6u);
    char buf[16] = {};
    EXPECT_TRUE(ReadFile(h, buf, sizeof buf, &n, nullptr));
    EXPECT_EQ(n, 5u);
    EXPECT_STREQ(buf, "world");
    // Reading at the end of the file reports success with zero bytes, not an error.
    EXPECT_TRUE(ReadFile(h, buf, sizeof buf, &n, nullptr)); // at the end: success, 0 bytes
    EXPECT_EQ(n, 0u);
    // From size 11, -4 relative to the end gives 7, and -1 from the current position gives 6. Then
    // -20 from 6 would reach -14, so the call returns INVALID_SET_FILE_POINTER with
    // ERROR_NEGATIVE_SEEK.
    EXPECT_EQ(SetFilePointer(h, -4, nullptr, FILE_END), 7u);
    EXPECT_EQ(SetFilePointer(h, -1, nullptr, FILE_CURRENT), 6u);
    EXPECT_EQ(SetFilePointer(h, -20, nullptr, FILE_CURRENT), INVALID_SET_FILE_POINTER);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NEGATIVE_SEEK));
    LARGE_INTEGER to{};
    to.QuadPart = 5;
    LARGE_INTEGER now{};
    EXPECT_TRUE(SetFilePointerEx(h, to, &now, FILE_BEGIN));
    EXPECT_EQ(now.QuadPart, 5);
    // With the pointer at 5, SetEndOfFile cuts "hello world" down to "hello".
    EXPECT_TRUE(SetEndOfFile(h));
    LARGE_INTEGER size{};
    EXPECT_TRUE(GetFileSizeEx(h, &size));
    EXPECT_EQ(size.QuadPart, 5);
    EXPECT_TRUE(FlushFileBuffers(h));
    EXPECT_TRUE(CloseHandle(h));
    EXPECT_EQ(Get("rw"), "hello");
}

TEST_F(FileApiTest, AccessRightsAreEnforced)
{
    Put("a", "abc");
    HANDLE r = Open("a", GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, OPEN_EXISTING);
    DWORD n;
    // A handle opened only for reading can neither write nor set the end of the file.
    EXPECT_FALSE(WriteFile(r, "x", 1, &n, nullptr));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
    EXPECT_FALSE(SetEndOfFile(r));
    HANDLE w = Open("a", GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, OPEN_EXISTING);
    char c;
    EXPECT_FALSE(ReadFile(w, &c, 1, &n, nullptr));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
    // The bare FILE_READ_DATA right reads.
    HANDLE d = Open("a", FILE_READ_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE, OPEN_EXISTING);
    ASSERT_NE(d, INVALID_HANDLE_VALUE);
    EXPECT_TRUE(ReadFile(d, &c, 1, &n, nullptr));
    EXPECT_EQ(c, 'a');
    for (HANDLE h : {r, w, d})
        EXPECT_TRUE(CloseHandle(h));
    // Closing r a second time fails, because the handle is no longer valid.
    EXPECT_FALSE(CloseHandle(r));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
    EXPECT_FALSE(ReadFile(INVALID_HANDLE_VALUE, &c, 1, &n, nullptr));
}

TEST_F(FileApiTest, ShareModeTable)
{
    // The second open succeeds only if the first handle's share mode allows the second's access
    // and the second's share mode allows the first's access. FILE_READ_ATTRIBUTES takes part in
    // neither check, and DELETE needs FILE_SHARE_DELETE from the first handle.
    struct Case
    {
        DWORD access1, share1, access2, share2;
        bool secondOpens;
    } cases[] = {
        {GENERIC_READ, 0, GENERIC_READ, FILE_SHARE_READ, false},
        {GENERIC_READ, FILE_SHARE_READ, GENERIC_READ, FILE_SHARE_READ, true},
        {GENERIC_READ, FILE_SHARE_READ, GENERIC_WRITE, FILE_SHARE_READ, false},
        {GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, GENERIC_WRITE, FILE_SHARE_READ, true},
        {GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, GENERIC_READ, FILE_SHARE_READ, false},
        {GENERIC_WRITE, FILE_SHARE_WRITE, GENERIC_WRITE, FILE_SHARE_WRITE, true},
        {GENERIC_READ | GENERIC_WRITE, 0, FILE_READ_ATTRIBUTES, 0, true},
        {FILE_READ_ATTRIBUTES, 0, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, true},
        {GENERIC_READ, FILE_SHARE_READ, DELETE, FILE_SHARE_READ, false},
        {GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_DELETE, DELETE, FILE_SHARE_READ, true},
    };
    int n = 0;
    for (const Case& c : cases)
    {
        std::string name = "s" + std::to_string(n++);
        Put(name, "x");
        HANDLE a = Open(name, c.access1, c.share1, OPEN_EXISTING);
        ASSERT_NE(a, INVALID_HANDLE_VALUE) << name;
        HANDLE b = Open(name, c.access2, c.share2, OPEN_EXISTING);
        // For example, in case s4 the first handle writes, but the second shares only reading, so
        // the second open fails.
        EXPECT_EQ(b != INVALID_HANDLE_VALUE, c.secondOpens) << name;
        if (b == INVALID_HANDLE_VALUE)
        {
            EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_SHARING_VIOLATION)) << name;
        }
        else
            CloseHandle(b);
        CloseHandle(a);
        // Once the first handle is closed the file opens again.
        HANDLE again = Open(name, c.access2, c.share2, OPEN_EXISTING);
        EXPECT_NE(again, INVALID_HANDLE_VALUE) << name;
        CloseHandle(again);
    }
}

TEST_F(FileApiTest, ShareModeKnowsTheFileUnderAnotherSpelling)
{
    Put("f", "x");
    HANDLE a = Open("f", GENERIC_READ, 0, OPEN_EXISTING);
    // The drive letter and the "." component spell the same file differently, yet its share mode
    // still applies.
    std::u16string other = pal::DecodeCodePage(65001, "C:" + m_dir + "/./f");
    EXPECT_EQ(CreateFileW(other.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr),
              INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_SHARING_VIOLATION));
    // A refused CREATE_ALWAYS leaves the content alone.
    EXPECT_EQ(Open("f", GENERIC_WRITE, FILE_SHARE_READ, CREATE_ALWAYS), INVALID_HANDLE_VALUE);
    EXPECT_EQ(Get("f"), "x");
    CloseHandle(a);
}

TEST_F(FileApiTest, DeleteOnClose)
{
    // FILE_ATTRIBUTE_TEMPORARY is passed along with delete-on-close and does not stop the file
    // from being deleted.
    HANDLE h = Open("tmp", GENERIC_READ | GENERIC_WRITE, 0, CREATE_ALWAYS,
                    FILE_FLAG_DELETE_ON_CLOSE | FILE_ATTRIBUTE_TEMPORARY);
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    EXPECT_TRUE(Exists("tmp"));
    // Other openers must share deletion.
    EXPECT_EQ(Open("tmp", GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, OPEN_EXISTING),
              INVALID_HANDLE_VALUE);
    CloseHandle(h);
    EXPECT_FALSE(Exists("tmp"));
}

TEST_F(FileApiTest, DeleteOnCloseWaitsForTheLastHandle)
{
    const DWORD all = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;
    // Both handles share everything, including deletion. The file outlives a and goes away only
    // when b, the last handle, is closed.
    HANDLE a = Open("t", GENERIC_READ | GENERIC_WRITE, all, CREATE_ALWAYS, FILE_FLAG_DELETE_ON_CLOSE);
    HANDLE b = Open("t", GENERIC_READ, all, OPEN_EXISTING);
    ASSERT_NE(b, INVALID_HANDLE_VALUE);
    CloseHandle(a);
    EXPECT_TRUE(Exists("t"));
    CloseHandle(b);
    EXPECT_FALSE(Exists("t"));
}

TEST_F(FileApiTest, LockConflicts)
{
    Put("l", std::string(100, 'x'));
    const DWORD all = FILE_SHARE_READ | FILE_SHARE_WRITE;
    HANDLE a = Open("l", GENERIC_READ | GENERIC_WRITE, all, OPEN_EXISTING);
    HANDLE b = Open("l", GENERIC_READ | GENERIC_WRITE, all, OPEN_EXISTING);
    // a holds bytes 10 to 19.
    EXPECT_TRUE(LockFile(a, 10, 0, 10, 0));
    struct Case
    {
        DWORD offset, length;
        bool ok;
    } cases[] = {{0, 10, true}, {19, 1, false}, {5, 6, false}, {20, 5, true}, {10, 10, false}, {0, 0, true}};
    for (const Case& c : cases)
    {
        BOOL ok = LockFile(b, c.offset, 0, c.length, 0);
        EXPECT_EQ(ok != FALSE, c.ok) << c.offset << "+" << c.length;
        if (!ok)
        {
            EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_LOCK_VIOLATION));
        }
        if (ok)
        {
            // Each successful lock is undone so that it cannot affect the next case.
            EXPECT_TRUE(UnlockFile(b, c.offset, 0, c.length, 0));
        }
    }
    // The same handle may not lock an overlapping range twice either.
    EXPECT_FALSE(LockFile(a, 15, 0, 2, 0));
    // Reading and writing the locked range through the other handle fail.
    char buf[4];
    DWORD n;
    // Bytes 12 to 15 lie inside a's lock. b can neither read nor write them, while a, which holds
    // the lock, can.
    SetFilePointer(b, 12, nullptr, FILE_BEGIN);
    EXPECT_FALSE(ReadFile(b, buf, 4, &n, nullptr));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_LOCK_VIOLATION));
    EXPECT_FALSE(WriteFile(b, "abcd", 4, &n, nullptr));
    SetFilePointer(a, 12, nullptr, FILE_BEGIN);
    EXPECT_TRUE(WriteFile(a, "abcd", 4, &n, nullptr)); // the owner writes
    // Unlocking wants the exact range of the same handle.
    EXPECT_FALSE(UnlockFile(b, 10, 0, 10, 0));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NOT_LOCKED));
    // A part of a's own range cannot be unlocked; only the exact 10+10 range can.
    EXPECT_FALSE(UnlockFile(a, 10, 0, 5, 0));
    EXPECT_TRUE(UnlockFile(a, 10, 0, 10, 0));
    // Once a releases the range, the other handle can take it.
    EXPECT_TRUE(LockFile(b, 10, 0, 10, 0));
    // Closing a handle releases its locks.
    CloseHandle(b);
    EXPECT_TRUE(LockFile(a, 10, 0, 10, 0));
    CloseHandle(a);
}

TEST_F(FileApiTest, TruncatingALockedFileIsALockViolation)
{
    Put("l", "0123456789");
    const DWORD all = FILE_SHARE_READ | FILE_SHARE_WRITE;
    HANDLE owner = Open("l", GENERIC_READ | GENERIC_WRITE, all, OPEN_EXISTING);
    ASSERT_NE(owner, INVALID_HANDLE_VALUE);
    ASSERT_TRUE(LockFile(owner, 2, 0, 3, 0));
    for (DWORD disposition : {DWORD(CREATE_ALWAYS), DWORD(TRUNCATE_EXISTING)})
    {
        // errno is preset and the last error cleared, so ERROR_LOCK_VIOLATION must come from the
        // lock check itself.
        errno = ENOSPC; // whatever an earlier call left behind must not leak into the answer
        SetLastError(0);
        EXPECT_EQ(Open("l", GENERIC_WRITE, all, disposition), INVALID_HANDLE_VALUE) << disposition;
        EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_LOCK_VIOLATION)) << disposition;
    }
    // Neither refused open truncated the file.
    EXPECT_EQ(Get("l"), "0123456789");
    CloseHandle(owner);
    // Once the lock owner closes, TRUNCATE_EXISTING empties the file.
    HANDLE h = Open("l", GENERIC_WRITE, all, TRUNCATE_EXISTING);
    EXPECT_NE(h, INVALID_HANDLE_VALUE);
    CloseHandle(h);
    EXPECT_EQ(Get("l"), "");
}

TEST(ErrnoMapping, OneTableWithContextOverrides)
{
    struct Case
    {
        int error;
        DWORD common;
    } cases[] = {{0, ERROR_SUCCESS},
                 {ENOENT, ERROR_FILE_NOT_FOUND},
                 {ENOTDIR, ERROR_PATH_NOT_FOUND},
                 {EACCES, ERROR_ACCESS_DENIED},
                 {EEXIST, ERROR_FILE_EXISTS},
                 {ENOSPC, ERROR_DISK_FULL},
                 {EBADF, ERROR_INVALID_HANDLE},
                 {ELOOP, ERROR_GEN_FAILURE}};
    for (const Case& c : cases)
    {
        EXPECT_EQ(pal::ErrorFromErrno(c.error), c.common) << c.error;
        // The override list replaces the table only for the errno it names; every other errno
        // keeps its common mapping.
        EXPECT_EQ(pal::ErrorFromErrno(c.error, {{ENOENT, ERROR_PATH_NOT_FOUND}}),
                  c.error == ENOENT ? DWORD(ERROR_PATH_NOT_FOUND) : c.common)
            << c.error;
    }
    // The EEXIST override does not touch ENOENT, so the common ERROR_FILE_NOT_FOUND is set.
    pal::SetLastErrorFromErrno(ENOENT, {{EEXIST, ERROR_ALREADY_EXISTS}});
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
}

// A closed handle fails like an invalid one, even once its slot serves another file.
TEST_F(FileApiTest, StaleHandleNeverReachesAnotherFile)
{
    Put("victim", "secret");
    HANDLE stale = Open("first", GENERIC_READ | GENERIC_WRITE, 0, CREATE_ALWAYS);
    ASSERT_NE(stale, INVALID_HANDLE_VALUE);
    ASSERT_TRUE(CloseHandle(stale));
    // Cycle enough opens that the closed slot (and any freed address) is handed out again.
    const std::vector<HANDLE> live = CycleHandles(
        stale,
        [&] {
            return Open("victim", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                        OPEN_EXISTING);
        },
        CloseHandle);
    char buf[8];
    DWORD n = 0;
    // Every use of the closed handle fails with ERROR_INVALID_HANDLE, although the live handles
    // may now use its slot for "victim".
    EXPECT_FALSE(ReadFile(stale, buf, sizeof buf, &n, nullptr));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
    EXPECT_FALSE(WriteFile(stale, "x", 1, &n, nullptr));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
    EXPECT_FALSE(CloseHandle(stale));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
    for (HANDLE h : live)
        EXPECT_TRUE(CloseHandle(h));
    // "victim" still reads "secret", so the write through the stale handle never reached it.
    EXPECT_EQ(Get("victim"), "secret");
}

TEST_F(FileApiTest, SharedLocks)
{
    Put("l", std::string(100, 'x'));
    const DWORD all = FILE_SHARE_READ | FILE_SHARE_WRITE;
    HANDLE a = Open("l", GENERIC_READ | GENERIC_WRITE, all, OPEN_EXISTING);
    HANDLE b = Open("l", GENERIC_READ | GENERIC_WRITE, all, OPEN_EXISTING);
    OVERLAPPED o{};
    o.Offset = 0;
    // Without LOCKFILE_EXCLUSIVE_LOCK the lock is shared. b's shared lock on bytes 0 to 9 overlaps
    // a's bytes 0 to 49 and is still granted.
    EXPECT_TRUE(LockFileEx(a, LOCKFILE_FAIL_IMMEDIATELY, 0, 50, 0, &o));
    EXPECT_TRUE(LockFileEx(b, LOCKFILE_FAIL_IMMEDIATELY, 0, 10, 0, &o));
    // An exclusive lock over bytes 0 to 59 conflicts with both shared locks and fails at once with
    // ERROR_LOCK_VIOLATION.
    EXPECT_FALSE(LockFileEx(b, LOCKFILE_FAIL_IMMEDIATELY | LOCKFILE_EXCLUSIVE_LOCK, 0, 60, 0, &o));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_LOCK_VIOLATION));
    char c;
    DWORD n;
    EXPECT_TRUE(ReadFile(b, &c, 1, &n, nullptr));    // shared locks let everybody read
    EXPECT_FALSE(WriteFile(a, "y", 1, &n, nullptr)); // and nobody write
    EXPECT_TRUE(UnlockFileEx(a, 0, 50, 0, &o));
    EXPECT_TRUE(UnlockFileEx(b, 0, 10, 0, &o));
    // LockFileEx without an OVERLAPPED fails.
    EXPECT_FALSE(LockFileEx(a, 0, 0, 1, 0, nullptr));
    CloseHandle(a);
    CloseHandle(b);
}

TEST_F(FileApiTest, LockFileExWaitsForTheRelease)
{
    Put("w", std::string(10, 'x'));
    const DWORD all = FILE_SHARE_READ | FILE_SHARE_WRITE;
    HANDLE a = Open("w", GENERIC_READ | GENERIC_WRITE, all, OPEN_EXISTING);
    HANDLE b = Open("w", GENERIC_READ | GENERIC_WRITE, all, OPEN_EXISTING);
    ASSERT_TRUE(LockFile(a, 0, 0, 5, 0));
    std::thread releaser(
        [a]
        {
            Sleep(50);
            UnlockFile(a, 0, 0, 5, 0);
        });
    OVERLAPPED o{};
    DWORD before = GetTickCount();
    // LOCKFILE_FAIL_IMMEDIATELY is left out, so a conflicting lock waits instead of failing.
    EXPECT_TRUE(LockFileEx(b, LOCKFILE_EXCLUSIVE_LOCK, 0, 5, 0, &o)); // blocks until a lets go
    // At least 40 ms must pass; this leaves some slack against the 50 ms sleep in the other
    // thread.
    EXPECT_GE(GetTickCount() - before, 40u);
    releaser.join();
    EXPECT_TRUE(UnlockFileEx(b, 0, 5, 0, &o));
    CloseHandle(a);
    CloseHandle(b);
}

TEST_F(FileApiTest, FileTimes)
{
    HANDLE h = Open("t", GENERIC_READ | GENERIC_WRITE, 0, CREATE_ALWAYS);
    // The fields are year, month, day of week, day, hour, minute, second and milliseconds:
    // 2020-02-29 13:14:15.160. The day of week given as 0 is not checked on input.
    SYSTEMTIME st{2020, 2, 0, 29, 13, 14, 15, 160};
    FILETIME creation{};
    ASSERT_TRUE(SystemTimeToFileTime(&st, &creation));
    SYSTEMTIME st2{2021, 7, 0, 1, 0, 0, 1, 0};
    FILETIME write{};
    ASSERT_TRUE(SystemTimeToFileTime(&st2, &write));
    // The access time is null and left alone; only creation and write times are checked.
    EXPECT_TRUE(SetFileTime(h, &creation, nullptr, &write));
    FILETIME c{}, a{}, w{};
    EXPECT_TRUE(GetFileTime(h, &c, &a, &w));
    EXPECT_EQ(CompareFileTime(&c, &creation), 0);
    EXPECT_EQ(CompareFileTime(&w, &write), 0);
    CloseHandle(h);
    WIN32_FILE_ATTRIBUTE_DATA d{};
    // Reading the times again by path after closing shows they were stored on the file.
    ASSERT_TRUE(GetFileAttributesExW(W("t").c_str(), GetFileExInfoStandard, &d));
    EXPECT_EQ(CompareFileTime(&d.ftCreationTime, &creation), 0);
    EXPECT_EQ(CompareFileTime(&d.ftLastWriteTime, &write), 0);
}

TEST(FileApiTime, ConversionsTable)
{
    struct Case
    {
        // FILETIME counts 100 ns ticks from 1601-01-01. Zero is that day, a Monday (1). The last
        // case adds 12 h 34 min 56.789 s = 45296789 ms at 10000 ticks each.
        uint64_t fileTime;
        SYSTEMTIME st;
    } cases[] = {
        {0, {1601, 1, 1, 1, 0, 0, 0, 0}},
        {116444736000000000ULL, {1970, 1, 4, 1, 0, 0, 0, 0}},
        {132223104000000000ULL, {2020, 1, 3, 1, 0, 0, 0, 0}},
        {132274080000000000ULL, {2020, 2, 6, 29, 0, 0, 0, 0}},
        {132274080000000000ULL + 45296789ULL * 10000, {2020, 2, 6, 29, 12, 34, 56, 789}},
    };
    for (const Case& c : cases)
    {
        FILETIME ft = pal::UInt64ToFileTime(c.fileTime);
        SYSTEMTIME st{};
        ASSERT_TRUE(FileTimeToSystemTime(&ft, &st));
        EXPECT_EQ(st.wYear, c.st.wYear);
        EXPECT_EQ(st.wMonth, c.st.wMonth);
        EXPECT_EQ(st.wDay, c.st.wDay);
        // The day of week is computed: 1970-01-01 is a Thursday (4), 2020-01-01 a Wednesday (3),
        // and 2020-02-29 a Saturday (6).
        EXPECT_EQ(st.wDayOfWeek, c.st.wDayOfWeek) << c.st.wYear;
        EXPECT_EQ(st.wHour, c.st.wHour);
        EXPECT_EQ(st.wMinute, c.st.wMinute);
        EXPECT_EQ(st.wSecond, c.st.wSecond);
        EXPECT_EQ(st.wMilliseconds, c.st.wMilliseconds);
        FILETIME back{};
        ASSERT_TRUE(SystemTimeToFileTime(&c.st, &back));
        // Each case converts back to the same tick count, milliseconds included.
        EXPECT_EQ(pal::FileTimeToUInt64(back), c.fileTime);
    }
    // Rejected in order: February 29 in a non-leap year, month 13, hour 24, a date before 1601,
    // and day 0.
    SYSTEMTIME bad[] = {{2021, 2, 0, 29, 0, 0, 0, 0},
                        {2021, 13, 0, 1, 0, 0, 0, 0},
                        {2021, 1, 0, 1, 24, 0, 0, 0},
                        {1600, 12, 0, 31, 0, 0, 0, 0},
                        {2021, 1, 0, 0, 0, 0, 0, 0}};
    for (const SYSTEMTIME& s : bad)
    {
        FILETIME ft{};
        EXPECT_FALSE(SystemTimeToFileTime(&s, &ft)) << s.wYear << "-" << s.wMonth << "-" << s.wDay;
    }
    // The all-ones FILETIME is refused.
    FILETIME huge{0xFFFFFFFF, 0xFFFFFFFF};
    SYSTEMTIME st{};
    EXPECT_FALSE(FileTimeToSystemTime(&huge, &st));
}

TEST(FileApiTime, ClockAndLocalOffsetAgree)
{
    SYSTEMTIME sys{}, local{};
    GetSystemTime(&sys);
    GetLocalTime(&local);
    FILETIME fs{}, fl{}, converted{};
    ASSERT_TRUE(SystemTimeToFileTime(&sys, &fs));
    ASSERT_TRUE(SystemTimeToFileTime(&local, &fl));
    ASSERT_TRUE(FileTimeToLocalFileTime(&fs, &converted));
    int64_t diff = static_cast<int64_t>(pal::FileTimeToUInt64(fl)) -
                   static_cast<int64_t>(pal::FileTimeToUInt64(converted));
    // Local time read from the clock and system time converted to local agree to within 5 s
    // (50,000,000 ticks), which allows for the two separate clock reads.
    EXPECT_LT(std::llabs(diff), 50000000LL); // within 5 s
    FILETIME round{};
    ASSERT_TRUE(LocalFileTimeToFileTime(&converted, &round));
    // Converting local time back to system time gives exactly the starting value.
    EXPECT_EQ(CompareFileTime(&round, &fs), 0);
    EXPECT_GT(sys.wYear, 2000);
}

TEST_F(FileApiTest, Attributes)
{
    Put("plain", "x");
    Put(".hidden", "x");
    ASSERT_TRUE(CreateDirectoryW(W("dir").c_str(), nullptr));
    // A plain file reports FILE_ATTRIBUTE_ARCHIVE, a name starting with '.' adds
    // FILE_ATTRIBUTE_HIDDEN, and a folder reports FILE_ATTRIBUTE_DIRECTORY alone.
    EXPECT_EQ(GetFileAttributesW(W("plain").c_str()), FILE_ATTRIBUTE_ARCHIVE);
    EXPECT_EQ(GetFileAttributesW(W(".hidden").c_str()), FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_HIDDEN);
    EXPECT_EQ(GetFileAttributesW(W("dir").c_str()), FILE_ATTRIBUTE_DIRECTORY);
    EXPECT_EQ(GetFileAttributesW(W("none").c_str()), INVALID_FILE_ATTRIBUTES);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
    // Under a missing parent the error is ERROR_PATH_NOT_FOUND rather than ERROR_FILE_NOT_FOUND.
    EXPECT_EQ(GetFileAttributesW(W("none/x").c_str()), INVALID_FILE_ATTRIBUTES);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_PATH_NOT_FOUND));
    EXPECT_TRUE(SetFileAttributesW(W("plain").c_str(), FILE_ATTRIBUTE_READONLY));
    EXPECT_EQ(GetFileAttributesW(W("plain").c_str()), FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_READONLY);
    // Read-only holds for everybody: no writing, no deleting.
    EXPECT_EQ(Open("plain", GENERIC_WRITE, 0, OPEN_EXISTING), INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
    HANDLE r = Open("plain", GENERIC_READ, 0, OPEN_EXISTING);
    EXPECT_NE(r, INVALID_HANDLE_VALUE);
    CloseHandle(r);
    EXPECT_FALSE(DeleteFileW(W("plain").c_str()));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
    // FILE_ATTRIBUTE_NORMAL clears read-only, after which deleting works.
    EXPECT_TRUE(SetFileAttributesW(W("plain").c_str(), FILE_ATTRIBUTE_NORMAL));
    EXPECT_TRUE(DeleteFileW(W("plain").c_str()));
    // A folder opens only with backup semantics.
    EXPECT_EQ(Open("dir", GENERIC_READ, FILE_SHARE_READ, OPEN_EXISTING), INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
    HANDLE d = Open("dir", GENERIC_READ, FILE_SHARE_READ, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS);
    EXPECT_NE(d, INVALID_HANDLE_VALUE);
    CloseHandle(d);
}

TEST_F(FileApiTest, DeleteMoveCopy)
{
    Put("a", "alpha");
    Put("b", "beta");
    EXPECT_FALSE(DeleteFileW(W("none").c_str()));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
    // Without MOVEFILE_REPLACE_EXISTING an existing target gives ERROR_ALREADY_EXISTS. CopyFileW
    // with failIfExists gives ERROR_FILE_EXISTS.
    EXPECT_FALSE(MoveFileExW(W("a").c_str(), W("b").c_str(), 0));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ALREADY_EXISTS));
    EXPECT_TRUE(MoveFileExW(W("a").c_str(), W("b").c_str(), MOVEFILE_REPLACE_EXISTING));
    EXPECT_FALSE(Exists("a"));
    EXPECT_EQ(Get("b"), "alpha");
    EXPECT_FALSE(MoveFileW(W("none").c_str(), W("c").c_str()));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));

    EXPECT_TRUE(CopyFileW(W("b").c_str(), W("c").c_str(), TRUE));
    EXPECT_EQ(Get("c"), "alpha");
    EXPECT_FALSE(CopyFileW(W("b").c_str(), W("c").c_str(), TRUE));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_EXISTS));
    Put("d", "delta");
    EXPECT_TRUE(CopyFileW(W("d").c_str(), W("c").c_str(), FALSE));
    EXPECT_EQ(Get("c"), "delta");

    // An open file without FILE_SHARE_DELETE can be neither renamed nor deleted.
    HANDLE h = Open("c", GENERIC_READ, FILE_SHARE_READ, OPEN_EXISTING);
    EXPECT_FALSE(MoveFileExW(W("c").c_str(), W("e").c_str(), 0));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_SHARING_VIOLATION));
    EXPECT_FALSE(DeleteFileW(W("c").c_str()));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_SHARING_VIOLATION));
    // Replacing the open file as the target of a move gives ERROR_ACCESS_DENIED, not a sharing
    // violation.
    EXPECT_FALSE(MoveFileExW(W("d").c_str(), W("c").c_str(), MOVEFILE_REPLACE_EXISTING));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
    // Copying from a file open for reading is fine, into it is not.
    EXPECT_TRUE(CopyFileW(W("c").c_str(), W("f").c_str(), FALSE));
    EXPECT_FALSE(CopyFileW(W("d").c_str(), W("c").c_str(), FALSE));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_SHARING_VIOLATION));
    CloseHandle(h);
    // Once the handle is closed, renaming and deleting work again.
    EXPECT_TRUE(MoveFileExW(W("c").c_str(), W("e").c_str(), 0));
    EXPECT_TRUE(DeleteFileW(W("e").c_str()));
}

TEST_F(FileApiTest, Directories)
{
    EXPECT_TRUE(CreateDirectoryW(W("d").c_str(), nullptr));
    EXPECT_FALSE(CreateDirectoryW(W("d").c_str(), nullptr));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ALREADY_EXISTS));
    EXPECT_FALSE(CreateDirectoryW(W("x/y").c_str(), nullptr));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_PATH_NOT_FOUND));
    Put("d/f", "x");
    EXPECT_FALSE(RemoveDirectoryW(W("d").c_str()));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_DIR_NOT_EMPTY));
    // DeleteFileW refuses a folder with ERROR_ACCESS_DENIED.
    EXPECT_FALSE(DeleteFileW(W("d").c_str()));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
    // A backslash separator works in a relative name too.
    EXPECT_TRUE(DeleteFileW(W("d\\f").c_str()));
    EXPECT_TRUE(RemoveDirectoryW(W("d").c_str()));
    // Removing a folder that is already gone gives ERROR_FILE_NOT_FOUND.
    EXPECT_FALSE(RemoveDirectoryW(W("d").c_str()));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
}

TEST_F(FileApiTest, CurrentDirectoryAndFullPath)
{
    // The current directory is saved and put back at the end, so later tests run where they
    // started.
    char16_t saved[MAX_PATH];
    ASSERT_GT(GetCurrentDirectoryW(MAX_PATH, saved), 0u);
    ASSERT_TRUE(CreateDirectoryW(W("sub").c_str(), nullptr));
    ASSERT_TRUE(SetCurrentDirectoryW(W("sub").c_str()));
    char16_t cwd[MAX_PATH];
    DWORD len = GetCurrentDirectoryW(MAX_PATH, cwd);
    std::u16string expected = pal::DecodeCodePage(65001, m_dir + "/sub");
    EXPECT_EQ(std::u16string(cwd), expected);
    EXPECT_EQ(len, expected.size());
    // A buffer of 3 is too small: the call returns the length plus one for the zero.
    EXPECT_EQ(GetCurrentDirectoryW(3, cwd), expected.size() + 1); // too small: the size needed

    struct Case
    {
        const char16_t* in;
        std::string out;
        const char* filePart;
    } cases[] = {
        {u"a.txt", m_dir + "/sub/a.txt", "a.txt"},
        {u"..\\b\\.\\c.txt", m_dir + "/b/c.txt", "c.txt"},
        {u"C:\\x\\..\\y\\", "/y/", nullptr},
        {u"/../../z", "/z", "z"},
    };
    for (const Case& c : cases)
    {
        char16_t buf[MAX_PATH];
        LPWSTR part = nullptr;
        DWORD n = GetFullPathNameW(c.in, MAX_PATH, buf, &part);
        std::u16string want = pal::DecodeCodePage(65001, c.out);
        EXPECT_EQ(std::u16string(buf), want);
        EXPECT_EQ(n, want.size());
        if (c.filePart)
        {
            EXPECT_EQ(std::u16string(part ? part : u"(null)"), pal::DecodeCodePage(65001, c.filePart));
        }
        else
        {
            EXPECT_EQ(part, nullptr);
        }
    }
    char16_t tiny[2];
    // "/abc" needs 5 characters with its zero, more than the 2 given, so 5 is returned.
    EXPECT_EQ(GetFullPathNameW(u"/abc", 2, tiny, nullptr), 5u);
    // An empty name gives 0.
    EXPECT_EQ(GetFullPathNameW(u"", MAX_PATH, cwd, nullptr), 0u);
    ASSERT_TRUE(SetCurrentDirectoryW(saved));
    // A missing folder cannot become the current directory and gives ERROR_PATH_NOT_FOUND.
    EXPECT_FALSE(SetCurrentDirectoryW(W("none").c_str()));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_PATH_NOT_FOUND));
}

} // namespace
