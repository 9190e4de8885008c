/*
 * Tests Zm_Short_Date, which holds a date in the 16-bit field date. set packs a year, month and
 * day, get unpacks them, and other set overloads take a day number, a TDateTime or today's date.
 * Any date the word cannot hold sets it to 0: a year before 2000 or after 2127, a month outside 1
 * to 12, or a day outside 1 to 31.
 */
#include <gtest/gtest.h>

#include <ctime>

#include "platform/rtl/date_time.h"
#include "zm/base/zm_short_date.h"

namespace
{

TEST(ZmShortDateTest, PacksAndUnpacks)
{
    struct Case
    {
        int year, month, day;
        uint16_t word;
    };
    const Case cases[] = {
        {2024, 3, 15, 0x30F3},
        {2000, 1, 1, 0x0011},
        {2127, 12, 31, 0xFFFC},
        {2026, 12, 14, 0x34EC},
    };
    // Each case checks the packed word and then the round trip back to year, month and day.
    for (const Case& c : cases)
    {
        Zm_Short_Date date;
        date.set(c.year, c.month, c.day);
        EXPECT_EQ(date.date, c.word) << c.year << "-" << c.month << "-" << c.day;
        int year = 0, month = 0, day = 0;
        date.get(&year, &month, &day);
        EXPECT_EQ(year, c.year);
        EXPECT_EQ(month, c.month);
        EXPECT_EQ(day, c.day);
    }
}

TEST(ZmShortDateTest, DatesTheWordCannotHoldAreEmpty)
{
    const int cases[][3] = {{1999, 12, 31}, {2128, 1, 1}, {2024, 0, 1},
                            {2024, 13, 1},  {2024, 1, 0}, {2024, 1, 32}};
    for (const auto& c : cases)
    {
        Zm_Short_Date date;
        // The word starts nonzero so the test can tell whether set cleared it or left it alone.
        date.date = 0x1234;
        date.set(c[0], c[1], c[2]);
        EXPECT_EQ(date.date, 0) << c[0] << "-" << c[1] << "-" << c[2];
    }
}

TEST(ZmShortDateTest, FromDayNumbers)
{
    struct Case
    {
        double days;
        uint16_t word;
    };
    const Case cases[] = {
        {45366.0, 0x30F3},                // 2024-03-15
        {45366.75, 0x30F3},               // the time of day does not matter
        {36526.0, 0x0011},                // 2000-01-01
        {0.0, 0},           {36525.0, 0}, // 1999-12-31
        {1.0e300, 0},
    };
    for (const Case& c : cases)
    {
        Zm_Short_Date date;
        date.date = 0x1234;
        // Only whole days count; 0, a day before 2000 and an absurdly large number all clear the
        // word.
        date.set(c.days);
        EXPECT_EQ(date.date, c.word) << c.days;
    }
}

TEST(ZmShortDateTest, FromTDateTime)
{
    Zm_Short_Date date;
    date.set(TDateTime(2024, 3, 15) + 0.5);
    EXPECT_EQ(date.date, 0x30F3);
    // A default TDateTime also clears the word.
    date.set(TDateTime());
    EXPECT_EQ(date.date, 0);
}

TEST(ZmShortDateTest, Today)
{
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    Zm_Short_Date date;
    // set_today uses the local date, the same one that localtime_r gives.
    date.set_today();
    int year = 0, month = 0, day = 0;
    date.get(&year, &month, &day);
    EXPECT_EQ(year, local.tm_year + 1900);
    EXPECT_EQ(month, local.tm_mon + 1);
    EXPECT_EQ(day, local.tm_mday);
}

} // namespace
