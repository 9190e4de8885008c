/*
 * Tests small runtime helpers: positioned reads and writes plus a commit on a raw descriptor, an
 * int comparator suitable for qsort, a one-time beep sequence recorded by the pal layer, and a
 * millisecond sleep.
 */
#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cstdlib>

#include "platform/testkit/temp_folder.h"
#include "platform/win32/windows.h"
#include "zm/base/zm_runtime.h"

namespace
{

TEST(StdFileTest, ReadAndWriteAtOffsets)
{
    TempDirectory temp("ambrelon-runtime");
    const std::string path = temp.Path() + "/file";
    const int fd = open(path.c_str(), O_RDWR | O_CREAT | O_EXCL, 0600);
    ASSERT_GE(fd, 0);
    // Each write seeks to its offset first, so the second write overwrites bytes 4 and 5 of the
    // first.
    EXPECT_EQ(std_lwrite(fd, 0, "0123456789", 10), 10);
    EXPECT_EQ(std_lwrite(fd, 4, "ab", 2), 2);
    EXPECT_EQ(std_commit_file(fd), 0);
    char buffer[16] = {};
    EXPECT_EQ(std_lread(fd, 2, buffer, 6), 6);
    EXPECT_STREQ(buffer, "23ab67");
    EXPECT_EQ(std_lread(fd, 8, buffer, 10), 2); // only what is there
    // A read past the end returns 0.
    EXPECT_EQ(std_lread(fd, 100, buffer, 10), 0);
    EXPECT_EQ(std_lread(fd, -1, buffer, 10), -1); // the seek fails: nothing is read
    close(fd);

    // A bad descriptor makes all three calls return -1.
    EXPECT_EQ(std_lread(-1, 0, buffer, 1), -1);
    EXPECT_EQ(std_lwrite(-1, 0, "x", 1), -1);
    EXPECT_EQ(std_commit_file(-1), -1);
}

TEST(CmpIntIntTest, DifferenceAndSign)
{
    struct Case
    {
        int a, b, expected;
    };
    // The result is a - b clamped to the int range. INT_MAX - INT_MIN would overflow and gives
    // INT_MAX, and INT_MIN - 1 gives INT_MIN, so the sign stays right for qsort.
    const Case cases[] = {
        {5, 3, 2}, {3, 5, -2}, {7, 7, 0}, {-4, 6, -10}, {INT_MAX, INT_MIN, INT_MAX}, {INT_MIN, 1, INT_MIN},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(cmp_int_int(&c.a, &c.b), c.expected);
        // The void-pointer overload gives the same answers.
        EXPECT_EQ(cmp_int_int(static_cast<const void*>(&c.a), static_cast<const void*>(&c.b)), c.expected);
    }
    int values[] = {5, INT_MIN, 3, INT_MAX, -1};
    std::qsort(values, 5, sizeof(int), [](const void* a, const void* b) { return cmp_int_int(a, b); });
    EXPECT_TRUE(std::is_sorted(std::begin(values), std::end(values)));
}

TEST(WinBeepTest, BeepsOnlyOnce)
{
    pal::ClearRecordedBeeps();
    win_beep();
    const auto beeps = pal::RecordedBeeps();
    // The first call records 100 message beeps followed by three tones, and a second call records
    // nothing more.
    ASSERT_EQ(beeps.size(), 103u);
    EXPECT_EQ(
        std::count_if(beeps.begin(), beeps.end(), [](const pal::RecordedBeep& b) { return b.isMessageBeep; }),
        100);
    EXPECT_EQ(beeps[100].frequency, 1000u);
    EXPECT_EQ(beeps[101].frequency, 500u);
    EXPECT_EQ(beeps[102].frequency, 1500u);
    EXPECT_EQ(beeps[102].duration, 500u);
    win_beep();
    EXPECT_EQ(pal::RecordedBeeps().size(), 103u);
}

TEST(ZmSleepTest, Sleeps)
{
    const ULONGLONG start = GetTickCount64();
    zm_sleep(30);
    // The bound is 29 rather than 30 to allow for rounding of the tick counter.
    EXPECT_GE(GetTickCount64() - start, 29u);
}

} // namespace
