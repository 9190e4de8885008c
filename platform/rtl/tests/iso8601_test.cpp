/*
 * Checks ISO 8601 parsing and formatting and the local and UTC conversions under a fixed
 * Europe/Warsaw zone, using its daylight saving changes on 2024-03-31 and 2024-10-27 as edge
 * cases. Each test runs in ZoneTest, whose ScopedZone member sets the zone before the body and
 * restores it after, so tests that call setenv and tzset themselves do not leak their zone. At
 * builds a TDateTime from its parts, and Iso prints one to the millisecond, so expectations read
 * as plain text.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <string>

#include "platform/rtl/dateutils.h"
#include "platform/rtl/sysutils.h"
#include "platform/testkit/zone_scope.h"

namespace
{

// Runs a test under a zone and puts the previous one back.
class ZoneTest : public ::testing::Test
{
private:
    testkit::ScopedZone m_zone{"Europe/Warsaw"};
};

TDateTime At(unsigned short y, unsigned short m, unsigned short d, unsigned short h, unsigned short n,
             unsigned short s = 0, unsigned short z = 0)
{
    return EncodeDateTime(y, m, d, h, n, s, z);
}

std::string Iso(TDateTime v)
{
    return FormatDateTime(u"yyyy-mm-dd hh:nn:ss.zzz", v).utf8();
}

TEST_F(ZoneTest, ParsesOffsetsZuluAndDateOnly)
{
    // By default the parsed result is UTC. Text with no zone is taken as UTC, and an offset is
    // subtracted, so 01:20:30+02:00 moves back to the previous day. Fractions round to the
    // millisecond, and .9996 carries into the next second. Minutes-only and compact forms are
    // accepted, 24:00:00 means midnight of the next day, and surrounding whitespace is ignored.
    struct Case
    {
        const char16_t* text;
        const char* utc;
    } cases[] = {
        {u"2024-03-15T10:20:30", "2024-03-15 10:20:30.000"},
        {u"2024-03-15T10:20:30Z", "2024-03-15 10:20:30.000"},
        {u"2024-03-15T10:20:30.5Z", "2024-03-15 10:20:30.500"},
        {u"2024-03-15T10:20:30.123456Z", "2024-03-15 10:20:30.123"},
        {u"2024-03-15T10:20:30.9996Z", "2024-03-15 10:20:31.000"},
        {u"2024-03-15T10:20:30+02:00", "2024-03-15 08:20:30.000"},
        {u"2024-03-15T01:20:30+02:00", "2024-03-14 23:20:30.000"},
        {u"2024-03-15T10:20:30-0530", "2024-03-15 15:50:30.000"},
        {u"2024-03-15T10:20:30-05", "2024-03-15 15:20:30.000"},
        {u"2024-03-15T10:20Z", "2024-03-15 10:20:00.000"},
        {u"20240315T102030Z", "2024-03-15 10:20:30.000"},
        {u"2024-03-15", "2024-03-15 00:00:00.000"},
        {u"2024-03-15T24:00:00Z", "2024-03-16 00:00:00.000"},
        {u"1899-12-29T18:00:00Z", "1899-12-29 18:00:00.000"},
        {u" \t2024-03-15T10:20:30.5Z\r\n", "2024-03-15 10:20:30.500"},
        {u"2024-03-15T10:20:30Z ", "2024-03-15 10:20:30.000"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(UnicodeString(c.text).utf8());
        TDateTime v;
        ASSERT_TRUE(TryISO8601ToDate(c.text, v));
        EXPECT_EQ(Iso(v), c.utc);
    }
}

TEST_F(ZoneTest, RejectsMalformedText)
{
    // Rejected inputs: an impossible month or day, an hour past 24 or a minute past 59, a
    // one-digit offset, an unknown zone letter, 24:00 with seconds, leading junk, and a point with
    // no digits.
    for (const char16_t* bad :
         {u"", u"2024", u"2024-13-01", u"2024-02-30", u"2024-03-15T", u"2024-03-15T25:00",
          u"2024-03-15T10:60", u"2024-03-15T10:20:30+2", u"2024-03-15T10:20:30Q", u"2024-03-15T24:00:01Z",
          u"x2024-03-15", u"2024-03-15T10:20:30.Z"})
    {
        SCOPED_TRACE(UnicodeString(bad).utf8());
        TDateTime v;
        EXPECT_FALSE(TryISO8601ToDate(bad, v));
    }
    try
    {
        ISO8601ToDate(u"nonsense");
        FAIL() << "no exception";
    }
    catch (const EConvertError& e)
    {
        EXPECT_EQ(e.Message().utf8(), "'nonsense' is not a valid date and time");
    }
}

TEST_F(ZoneTest, ReturnsLocalTimeWithDaylightSaving)
{
    // Winter: CET, UTC+1. Summer: CEST, UTC+2.
    EXPECT_EQ(Iso(ISO8601ToDate(u"2024-01-15T10:00:00Z", false)), "2024-01-15 11:00:00.000");
    EXPECT_EQ(Iso(ISO8601ToDate(u"2024-07-15T10:00:00Z", false)), "2024-07-15 12:00:00.000");
    EXPECT_EQ(Iso(ISO8601ToDate(u"2024-07-15T10:00:00+02:00", false)), "2024-07-15 10:00:00.000");
    // Clocks go forward at 01:00 UTC on 2024-03-31 and back at 01:00 UTC on 2024-10-27.
    EXPECT_EQ(Iso(ISO8601ToDate(u"2024-03-31T00:59:59Z", false)), "2024-03-31 01:59:59.000");
    // The first second of summer time jumps from 01:59:59 to 03:00:00 local.
    EXPECT_EQ(Iso(ISO8601ToDate(u"2024-03-31T01:00:00Z", false)), "2024-03-31 03:00:00.000");
    EXPECT_EQ(Iso(ISO8601ToDate(u"2024-10-27T00:30:00Z", false)), "2024-10-27 02:30:00.000");
    // 00:30Z and 01:30Z both give local 02:30, once in summer time and once in winter time, so
    // local time alone cannot tell them apart.
    EXPECT_EQ(Iso(ISO8601ToDate(u"2024-10-27T01:30:00Z", false)), "2024-10-27 02:30:00.000");
}

TEST_F(ZoneTest, LocalToUniversalAroundTheChanges)
{
    EXPECT_EQ(Iso(ToUniversalTime(At(2024, 1, 15, 11, 0))), "2024-01-15 10:00:00.000");
    EXPECT_EQ(Iso(ToUniversalTime(At(2024, 7, 15, 12, 0, 0, 250))), "2024-07-15 10:00:00.250");
    // 02:30 on 2024-03-31 does not exist locally: read with the winter offset.
    EXPECT_EQ(Iso(ToUniversalTime(At(2024, 3, 31, 2, 30))), "2024-03-31 01:30:00.000");
    // Going back to local gives 03:30, not 02:30, because that hour is skipped.
    EXPECT_EQ(Iso(ToLocalTime(ToUniversalTime(At(2024, 3, 31, 2, 30)))), "2024-03-31 03:30:00.000");
    // 02:30 on 2024-10-27 happens twice: standard time unless daylight time is asked for.
    EXPECT_EQ(Iso(ToUniversalTime(At(2024, 10, 27, 2, 30))), "2024-10-27 01:30:00.000");
    // Passing true picks the daylight reading of the repeated hour, which is an hour earlier in
    // UTC.
    EXPECT_EQ(Iso(ToUniversalTime(At(2024, 10, 27, 2, 30), true)), "2024-10-27 00:30:00.000");
    // Round trips away from the changes.
    for (TDateTime local : {At(2024, 2, 1, 8, 15), At(2024, 8, 1, 23, 59, 59, 999), At(1980, 6, 1, 12, 0)})
        EXPECT_EQ(Iso(ToLocalTime(ToUniversalTime(local))), Iso(local));
    EXPECT_EQ(LocalUtcOffsetMinutes(At(2024, 1, 1, 0, 0)), 60);
    EXPECT_EQ(LocalUtcOffsetMinutes(At(2024, 7, 1, 0, 0)), 120);
}

TEST_F(ZoneTest, FormatsUtcAndLocal)
{
    EXPECT_EQ(DateToISO8601(At(2024, 3, 15, 10, 20, 30, 5)).utf8(), "2024-03-15T10:20:30.005Z");
    // With false the value is read as local time and the zone's offset at that moment is appended.
    EXPECT_EQ(DateToISO8601(At(2024, 1, 15, 11, 0), false).utf8(), "2024-01-15T11:00:00.000+01:00");
    EXPECT_EQ(DateToISO8601(At(2024, 7, 15, 12, 0), false).utf8(), "2024-07-15T12:00:00.000+02:00");
    // A local time in the skipped hour names the moment ToUniversalTime gives it.
    EXPECT_EQ(DateToISO8601(At(2024, 3, 31, 2, 30), false).utf8(), "2024-03-31T02:30:00.000+01:00");
    // Reading the text back as UTC gives the same moment that ToUniversalTime chose for the
    // skipped hour.
    EXPECT_EQ(Iso(ISO8601ToDate(u"2024-03-31T02:30:00.000+01:00")),
              Iso(ToUniversalTime(At(2024, 3, 31, 2, 30))));
    // Local text read back gives the same moment.
    TDateTime local = At(2024, 7, 15, 12, 0);
    EXPECT_EQ(Iso(ISO8601ToDate(DateToISO8601(local, false), false)), Iso(local));
    EXPECT_EQ(Iso(ISO8601ToDate(DateToISO8601(local, false))), "2024-07-15 10:00:00.000");
}

TEST_F(ZoneTest, OtherZonesAndUnixTime)
{
    setenv("TZ", "Asia/Kolkata", 1);
    tzset();
    // A half-hour offset prints as +05:30, a western zone gets a minus sign, and below, a zero
    // offset is written as Z rather than +00:00.
    EXPECT_EQ(DateToISO8601(At(2024, 3, 15, 10, 0), false).utf8(), "2024-03-15T10:00:00.000+05:30");
    setenv("TZ", "America/New_York", 1);
    tzset();
    EXPECT_EQ(DateToISO8601(At(2024, 1, 15, 10, 0), false).utf8(), "2024-01-15T10:00:00.000-05:00");
    setenv("TZ", "UTC", 1);
    tzset();
    EXPECT_EQ(DateToISO8601(At(2024, 1, 15, 10, 0), false).utf8(), "2024-01-15T10:00:00.000Z");
    // Unix time counts seconds from 1970-01-01 00:00, so one day after is 86400 and one day before
    // is -86400.
    EXPECT_EQ(DateTimeToUnix(At(1970, 1, 2, 0, 0)), 86400);
    EXPECT_EQ(DateTimeToUnix(At(1969, 12, 31, 0, 0)), -86400);
    EXPECT_EQ(Iso(UnixToDateTime(1710498030)), "2024-03-15 10:20:30.000");
}

TEST_F(ZoneTest, NowFollowsAZoneChangedWithinTheSameSecond)
{
    // Now() works out each second's local time once; a zone set in between is still seen.
    for (int attempt = 0; attempt < 3; ++attempt)
    {
        const time_t second = std::time(nullptr);
        setenv("TZ", "UTC", 1);
        tzset();
        const double utc = Now().Val;
        setenv("TZ", "Asia/Kolkata", 1);
        tzset();
        const double kolkata = Now().Val;
        if (std::time(nullptr) != second) continue; // a second boundary in between: again
        // Kolkata is 5 h 30 min ahead of UTC, so the difference in days times 1440 should be 330
        // minutes, within one minute for the time between the calls.
        EXPECT_NEAR((kolkata - utc) * 24 * 60, 5 * 60 + 30, 1);
        return;
    }
}

} // namespace
