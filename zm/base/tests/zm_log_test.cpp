/*
 * Tests the level-filtered logger by capturing standard output around each print. log_level_set
 * takes a threshold and two flags; output appears only when the third flag is set and the message
 * level is at most the threshold. Each printed line starts with an eight-character time stamp and
 * two blanks. The fixture restores the quiet default after every test.
 */
#include <gtest/gtest.h>

#include <regex>
#include <string>

#include "zm/base/zm_log.h"

namespace
{

class LogTest : public ::testing::Test
{
protected:
    void TearDown() override { log_level_set(1, true, false); }
    // The text goes through "%s", so percent signs in it are never read as format directives.
    static std::string Captured(int level, const char* text)
    {
        ::testing::internal::CaptureStdout();
        log_level_print(level, "%s", text);
        return ::testing::internal::GetCapturedStdout();
    }
};

TEST_F(LogTest, NothingPrintedByDefault)
{
    EXPECT_EQ(Captured(1, "cisza"), "");
}

TEST_F(LogTest, ThresholdTable)
{
    log_level_set(2, true, true);
    struct Case
    {
        int level;
        bool printed;
    };
    // With a threshold of 2, levels 0 to 2 are printed and anything above is dropped.
    for (const Case& c : {Case{0, true}, Case{1, true}, Case{2, true}, Case{3, false}, Case{100, false}})
        EXPECT_EQ(!Captured(c.level, "x").empty(), c.printed) << c.level;
    log_level_set(2, true, false);
    EXPECT_EQ(Captured(1, "x"), "");
}

TEST_F(LogTest, LinesStandUnderEachOther)
{
    log_level_set(1, false, true);
    const std::string out = Captured(1, "pierwsza\ndruga\n");
    // Continuation lines are indented by ten blanks (the stamp width plus two) so they line up
    // under the first line, and the trailing feed leaves one indented empty line.
    const std::regex expected("[ 12][0-9]:[0-5][0-9]:[0-5][0-9]  pierwsza\n          druga\n          \n");
    EXPECT_TRUE(std::regex_match(out, expected)) << out;
}

TEST_F(LogTest, FormatsAndConvertsFromWindows1250)
{
    log_level_set(1, true, true);
    ::testing::internal::CaptureStdout();
    log_level_print(1, "%d plik\xF3w, %s", 3, "\xB3\xF3\x64\x9F"); // "plików", "łódź" in 1250
    const std::string out = ::testing::internal::GetCapturedStdout();
    // substr(8) skips the stamp, and the code-page bytes come out converted to UTF-8.
    EXPECT_EQ(out.substr(8), "  3 plików, łódź\n");
}

TEST_F(LogTest, LongMessagesAreCut)
{
    log_level_set(1, true, true);
    const std::string longText(2000, 'x');
    const std::string out = Captured(1, longText.c_str());
    EXPECT_EQ(out.size(), 8u + 2u + 499u + 1u); // stamp, two blanks, 499 characters, feed
}

TEST_F(LogTest, WideLogCallsDoNothing)
{
    // Even at a high threshold, the wide-string calls and the buffer calls write nothing.
    log_level_set(5, true, true);
    ::testing::internal::CaptureStdout();
    log_print(u"%d", 1);
    log_shift_print(u"%d", 2);
    log_keep_buffer();
    log_flush_buffer();
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), "");
}

} // namespace
