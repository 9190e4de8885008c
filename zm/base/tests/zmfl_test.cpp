/*
 * Tests the zmfl file layer, which hands out small integer handles indexing the global zmfl_dsc
 * table and turns its own open flags into Win32 access, disposition, share and attribute values.
 * The flag-mapping functions are checked as pure functions. The other tests open files in a
 * TempFolder fixture and check reading, writing, seeking, locking, sharing, creation time, copying
 * and whole-file replacement through those handles. Handle -1 and handles past the table take
 * separate error paths. Each test closes what it opens, because zmfl_dsc is global and freed slots
 * are reused lowest first.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cerrno>
#include <cmath>
#include <filesystem>
#include <iterator>

#include "platform/testkit/temp_folder.h"
#include "platform/win32/windows.h"
#include "zm/base/zmfl.h"

namespace
{

using ZmflTest = TempFolder;

TEST(ZmflFlags, Mappings)
{
    struct Access
    {
        // Bits 0-1 select the access, 3 giving the bare FILE_READ_DATA right; the 0x8000 bit does
        // not change it.
        int flags;
        DWORD access;
    } access[] = {{0, GENERIC_READ},
                  {1, GENERIC_WRITE},
                  {2, GENERIC_READ | GENERIC_WRITE},
                  {3, FILE_READ_DATA},
                  {0x8002, GENERIC_READ | GENERIC_WRITE}};
    for (const Access& a : access)
        EXPECT_EQ(get_desired_access(a.flags), a.access) << a.flags;
    struct Disposition
    {
        int flags;
        DWORD disposition;
    } dispositions[] = {{0x000, OPEN_EXISTING},     {0x400, OPEN_EXISTING},     {0x100, OPEN_ALWAYS},
                        {0x200, TRUNCATE_EXISTING}, {0x600, TRUNCATE_EXISTING}, {0x300, CREATE_ALWAYS},
                        {0x500, CREATE_NEW},        {0x700, CREATE_NEW},        {0x4301, CREATE_ALWAYS}};
    for (const Disposition& d : dispositions)
        EXPECT_EQ(get_creation_disposition(d.flags), d.disposition) << std::hex << d.flags;
    // 0x10000000 gives a temporary file deleted on close; flags without it give
    // FILE_ATTRIBUTE_NORMAL.
    EXPECT_EQ(get_flags_and_attributes(0x10000000), FILE_FLAG_DELETE_ON_CLOSE | FILE_ATTRIBUTE_TEMPORARY);
    EXPECT_EQ(get_flags_and_attributes(0x8302), FILE_ATTRIBUTE_NORMAL);
    struct Share
    {
        int flags;
        DWORD share;
    } shares[] = {{0x10, 0u},
                  {0x20, FILE_SHARE_READ},
                  {0x30, FILE_SHARE_WRITE},
                  {0x40, FILE_SHARE_READ | FILE_SHARE_WRITE},
                  {0, FILE_SHARE_READ | FILE_SHARE_WRITE}};
    for (const Share& s : shares)
        EXPECT_EQ(get_share_mode(s.flags), s.share) << s.flags;
}

TEST(ZmflNegativeHandle, NeutralAnswers)
{
    char buf[4];
    // Handle -1 gives neutral answers: 0 bytes, length 0, and 0xFFFFFFFF for positions; the commit
    // and creation-time calls return without effect.
    EXPECT_EQ(zmfl_read(-1, buf, 4), 0);
    EXPECT_EQ(zmfl_write(-1, buf, 4), 0);
    EXPECT_EQ(zmfl_lread(-1, 0, buf, 4), 0);
    EXPECT_EQ(zmfl_lwrite(-1, 0, buf, 4), 0);
    EXPECT_EQ(zmfl_filelength(-1), 0u);
    EXPECT_EQ(zmfl_lseek(-1, 0, 0), 0xFFFFFFFFu);
    EXPECT_EQ(zmfl_tell(-1), 0xFFFFFFFFu);
    EXPECT_EQ(zmfl_chsize(-1, 0), -1);
    EXPECT_FALSE(zmfl_close(-1));
    zmfl_commit_file(-1);
    // A handle far past the table is also ignored by commit.
    zmfl_commit_file(1 << 20);
    EXPECT_EQ(zmfl_get_creation_time(-1).Val, 0.0);
    zmfl_set_creation_time(-1, TDateTime(1.0));
}

TEST_F(ZmflTest, HandlesAreReusedLowestFirst)
{
    int base = zmfl_dsc.count;
    int a = zmfl_open(W("a").c_str(), 0x8302, 0x180);
    int b = zmfl_open(W("b").c_str(), 0x8302, 0x180);
    int c = zmfl_open(W("c").c_str(), 0x8302, 0x180);
    ASSERT_GE(a, 0);
    ASSERT_GE(c, 0);
    EXPECT_TRUE(zmfl_close(b));
    EXPECT_EQ(zmfl_get_file_name(b), nullptr);
    int d = zmfl_open(W("d").c_str(), 0x8302, 0x180);
    // Closing b frees its slot and the next open takes it, so the table grows by at most three
    // slots.
    EXPECT_EQ(d, b);
    EXPECT_LE(zmfl_dsc.count, base + 3);
    EXPECT_GE(zmfl_dsc.capacity, zmfl_dsc.count);
    for (int h : {a, c, d})
        EXPECT_TRUE(zmfl_close(h));
}

TEST_F(ZmflTest, ReadWriteSeekAndSize)
{
    int h = zmfl_open(W("f").c_str(), 0x4302, 0x180); // read/write, create, truncate, text
    ASSERT_GE(h, 0);
    EXPECT_EQ(zmfl_write(h, "hello world", 11), 11);
    EXPECT_EQ(zmfl_filelength(h), 11u);
    EXPECT_EQ(zmfl_tell(h), 11u);
    char buf[16] = {};
    // lread reads at an absolute offset; from 6 only five bytes exist, so it returns 5.
    EXPECT_EQ(zmfl_lread(h, 6, buf, 10), 5);
    EXPECT_STREQ(buf, "world");
    EXPECT_EQ(zmfl_lseek(h, static_cast<unsigned long long>(-5), 2), 6u); // a negative distance from the end
    // lwrite overwrites at offset 0 without growing the file, so the first letter becomes 'J'.
    EXPECT_EQ(zmfl_lwrite(h, 0, "J", 1), 1);
    EXPECT_EQ(zmfl_chsize(h, 5), 0);
    EXPECT_EQ(zmfl_tell(h), 5u);
    EXPECT_EQ(zmfl_filelength(h), 5u);
    zmfl_commit_file(h);
    EXPECT_TRUE(zmfl_close(h));
    EXPECT_EQ(Get("f"), "Jello");
}

TEST_F(ZmflTest, OpenFailuresAndErrorNumbers)
{
    Put("exists", "x");
    // errno is cleared before each call so that the exact value stored by each failing path is
    // checked; zmfl_open and zmfl_sopen store different values for the same existing-file case.
    errno = 0;
    EXPECT_EQ(zmfl_open(W("exists").c_str(), 0x500, 0x180), -1);
    EXPECT_EQ(errno, 4);
    errno = 0;
    EXPECT_EQ(zmfl_sopen(W("exists").c_str(), 0x500, 0x40, 0x180), -1);
    EXPECT_EQ(errno, 2);
    errno = 0;
    EXPECT_EQ(zmfl_sopen(W("missing").c_str(), 0, 0x40, 0x180), -1);
    EXPECT_EQ(errno, 2);
    chmod(L("exists").c_str(), 0444);
    errno = 0;
    EXPECT_EQ(zmfl_sopen(W("exists").c_str(), 2, 0x40, 0x180), -1);
    EXPECT_EQ(errno, 5);
    errno = 0;
    EXPECT_EQ(zmfl_open(W("missing").c_str(), 0, 0x180), -1);
    EXPECT_EQ(errno, 4);
}

TEST_F(ZmflTest, OpenIsUnsharedAndSopenShares)
{
    int h = zmfl_open(W("f").c_str(), 0x4301, 0x180);
    ASSERT_GE(h, 0);
    EXPECT_EQ(zmfl_sopen(W("f").c_str(), 0, 0x40, 0x180), -1); // zmfl_open shares nothing
    EXPECT_EQ(errno, 2);
    zmfl_close(h);
    // Two readers that deny write can be open together, but a read-write open is then refused.
    int r1 = zmfl_sopen(W("f").c_str(), 0, 0x20, 0x180); // deny write
    int r2 = zmfl_sopen(W("f").c_str(), 0, 0x20, 0x180);
    EXPECT_GE(r1, 0);
    EXPECT_GE(r2, 0);
    EXPECT_EQ(zmfl_sopen(W("f").c_str(), 2, 0x40, 0x180), -1);
    zmfl_close(r1);
    zmfl_close(r2);
    // The bare FILE_READ_DATA right of access bits 3 reads.
    Put("g", "abc");
    int d = zmfl_sopen(W("g").c_str(), 3, 0x40, 0x180);
    ASSERT_GE(d, 0);
    char c = 0;
    EXPECT_EQ(zmfl_read(d, &c, 1), 1);
    EXPECT_EQ(c, 'a');
    // Writing through the read-only handle gives -1, unlike the 0 returned for handle -1.
    EXPECT_EQ(zmfl_write(d, "x", 1), -1);
    zmfl_close(d);
}

TEST_F(ZmflTest, TemporaryFileGoesAtClose)
{
    // 0x10000000 on top of a normal create gives a file that exists while it is open and is gone
    // after close.
    int h = zmfl_open(W("t").c_str(), 0x10008302, 0x180);
    ASSERT_GE(h, 0);
    EXPECT_TRUE(Exists("t"));
    zmfl_close(h);
    EXPECT_FALSE(Exists("t"));
}

TEST_F(ZmflTest, NamesAreFoundCaseInsensitivelyButNotUnderOtherSpellings)
{
    int h = zmfl_open(W("Name.txt").c_str(), 0x8302, 0x180);
    ASSERT_GE(h, 0);
    std::u16string upper = W("NAME.TXT");
    // Lookup compares the stored name case-insensitively but does not normalise the path, so
    // another spelling of the same file, or a bare relative name, is not found.
    EXPECT_EQ(zmfl_get_handle(upper.c_str()), h);
    EXPECT_TRUE(zmfl_is_opened(upper.c_str()));
    std::u16string other = W("x/../Name.txt");
    EXPECT_EQ(zmfl_get_handle(other.c_str()), -1);
    EXPECT_FALSE(zmfl_is_opened(u"Name.txt"));
    EXPECT_EQ(std::u16string(zmfl_get_file_name(h)), W("Name.txt"));
    zmfl_close(h);
    EXPECT_FALSE(zmfl_is_opened(upper.c_str()));
}

TEST_F(ZmflTest, Locks)
{
    Put("l", std::string(64, 'x'));
    int a = zmfl_sopen(W("l").c_str(), 2, 0x40, 0x180);
    int b = zmfl_sopen(W("l").c_str(), 2, 0x40, 0x180);
    // Ranges are offset and length: b cannot lock 5..14, which overlaps a's 0..9, but can lock
    // 10..19; b cannot unlock a range it never locked, and once a unlocks, b can take 0..4.
    EXPECT_EQ(zmfl_lock(a, 0, 10), 0);
    EXPECT_EQ(zmfl_lock(b, 5, 10), -1);
    EXPECT_EQ(zmfl_lock(b, 10, 10), 0);
    EXPECT_EQ(zmfl_unlock(b, 0, 10), -1);
    EXPECT_EQ(zmfl_unlock(a, 0, 10), 0);
    EXPECT_EQ(zmfl_lock(b, 0, 5), 0);
    zmfl_close(a);
    zmfl_close(b);
}

TEST_F(ZmflTest, CreationTime)
{
    int h = zmfl_open(W("c").c_str(), 0x8302, 0x180);
    TDateTime when(45000.25); // 2023-03-15 06:00 UTC
    zmfl_set_creation_time(h, when);
    // The comparison allows 1e-7 of a day; the value is read again after reopening to show it was
    // stored on the file itself.
    EXPECT_NEAR(zmfl_get_creation_time(h).Val, when.Val, 1e-7);
    zmfl_close(h);
    h = zmfl_sopen(W("c").c_str(), 0, 0x40, 0x180);
    EXPECT_NEAR(zmfl_get_creation_time(h).Val, when.Val, 1e-7);
    zmfl_close(h);
}

TEST_F(ZmflTest, WriteAccess)
{
    EXPECT_TRUE(has_write_access(W("new").c_str()));
    EXPECT_FALSE(Exists("new")); // nothing left behind
    Put("ro", "x");
    chmod(L("ro").c_str(), 0444);
    EXPECT_FALSE(has_write_access(W("ro").c_str()));
    EXPECT_FALSE(has_write_access(W("nofolder/x").c_str()));
    Put("rw", "x");
    EXPECT_TRUE(has_write_access(W("rw").c_str()));
    // Checking a writable existing file leaves its contents as they were.
    EXPECT_EQ(Get("rw"), "x");
    int h = zmfl_sopen(W("rw").c_str(), 0, 0x40, 0x180);
    zmfl_set_slot_words(h, 2, 0); // opened read-only by the container layer
    // The open-handle table is consulted too: once the slot is marked read-only, the check gives
    // false even though the file itself is writable.
    EXPECT_FALSE(has_write_access(W("rw").c_str()));
    zmfl_close(h);
}

TEST_F(ZmflTest, Copies)
{
    std::string big(200000, 0);
    for (size_t i = 0; i < big.size(); ++i)
        big[i] = static_cast<char>(i * 7);
    Put("src", big);
    int src = zmfl_sopen(W("src").c_str(), 0, 0x40, 0x180);
    // 0 means success and 3 means the destination could not be created; an empty source still
    // produces an empty destination file.
    EXPECT_EQ(zmfl_copy_file_n_h(W("dst").c_str(), src), 0);
    EXPECT_EQ(Get("dst"), big);
    EXPECT_EQ(zmfl_copy_file_n_h(W("nofolder/dst").c_str(), src), 3);
    zmfl_close(src);
    Put("empty", "");
    src = zmfl_sopen(W("empty").c_str(), 0, 0x40, 0x180);
    EXPECT_EQ(zmfl_copy_file_n_h(W("dst2").c_str(), src), 0);
    EXPECT_TRUE(Exists("dst2"));
    EXPECT_EQ(Get("dst2"), "");
    // A destination that cannot be written: a short write.
    int ro = zmfl_sopen(W("empty").c_str(), 0, 0x40, 0x180);
    int from = zmfl_sopen(W("src").c_str(), 0, 0x40, 0x180);
    // 1 reports the read-only destination and 2 the write-only source; in the second case out
    // receives nothing.
    EXPECT_EQ(zmfl_copy_file_h_h(ro, from), 1);
    // A source that cannot be read: nothing is written.
    int wo = zmfl_sopen(W("wo").c_str(), 0x8301, 0x40, 0x180);
    int out = zmfl_sopen(W("out").c_str(), 0x8301, 0x40, 0x180);
    EXPECT_EQ(zmfl_copy_file_h_h(out, wo), 2);
    for (int h : {src, ro, from, wo, out})
        zmfl_close(h);
    EXPECT_EQ(Get("out"), "");
}

TEST_F(ZmflTest, ReplaceContentsKeepsTheOldFileUntilTheNewOneIsWhole)
{
    Put("r", "old content");
    int h = zmfl_open(W("r").c_str(), 0x8002, 0x180);
    ASSERT_GE(h, 0);
    // The new data goes into a separate file that only then takes the old name, so on failure the
    // old file stays, and on success the handle refers to the new file.
    EXPECT_TRUE(zmfl_replace_contents(h, "new", 3));
    EXPECT_EQ(Get("r"), "new");
    EXPECT_EQ(
        std::distance(std::filesystem::directory_iterator(m_dir), std::filesystem::directory_iterator()), 1)
        << "no temporary file stays beside the file";
    // The handle stands on the new file.
    char buf[4] = {};
    EXPECT_EQ(zmfl_lread(h, 0, buf, 3), 3);
    EXPECT_STREQ(buf, "new");
    // When the new file cannot be made (folders hold every name it may take) the old one stays.
    BlockSavesOf("r");
    EXPECT_FALSE(zmfl_replace_contents(h, "lost", 4));
    EXPECT_EQ(Get("r"), "new");
    zmfl_close(h);
}

} // namespace

namespace
{

TEST(ZmflBadHandle, HandlesOutsideTheTableFailCleanly)
{
    // Handles past the count return -1 from read and write, unlike the 0 that handle -1 gets.
    const int beyond = zmfl_dsc.count + 100;
    char c;
    EXPECT_EQ(zmfl_read(beyond, &c, 1), -1);
    EXPECT_EQ(zmfl_write(beyond, &c, 1), -1);
    EXPECT_EQ(zmfl_lock(beyond, 0, 1), -1);
    EXPECT_EQ(zmfl_lock(-1, 0, 1), -1);
    EXPECT_EQ(zmfl_unlock(-1, 0, 1), -1);
    EXPECT_EQ(zmfl_get_file_name(beyond), nullptr);
    EXPECT_EQ(zmfl_get_file_name(-1), nullptr);
    EXPECT_FALSE(zmfl_close(beyond));
}

} // namespace
