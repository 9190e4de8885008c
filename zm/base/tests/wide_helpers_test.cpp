/*
 * Exercises the wide-string helpers: narrowing conversion, column-letter numbering, number parsing
 * that follows the global FormatSettings, printf-style formatting, Windows error texts, message
 * boxes, shell calls, process queries, shared text constants and temporary file names. Tests that
 * change FormatSettings use the WideHelpers fixture, which saves the settings on construction and
 * restores them in TearDown, so a comma separator set here does not leak into other tests. The
 * message box and shell tests read the calls recorded in pal's lists and clear those lists before
 * and after, so each test sees only its own calls.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <unistd.h>
#include <vector>

#include "platform/rtl/format_settings.h"
#include "platform/win32/format_message.h"
#include "platform/win32/kernel.h"
#include "platform/win32/message_box.h"
#include "platform/win32/shell.h"
#include "zm/base/zm_consts.h"
#include "zm/base/zm_str.h"
#include "zm/base/zm_wide_helpers.h"

namespace
{

class WideHelpers : public testing::Test
{
protected:
    // Copied when the fixture is built, before the test body changes the global, so TearDown
    // restores it even after a failed assertion.
    TFormatSettings m_saved = FormatSettings;
    void TearDown() override { FormatSettings = m_saved; }
};

TEST(WideHelpersConversion, CharFromString)
{
    // An empty UnicodeString must still yield a non-null pointer; ASSERT stops the test before the
    // string comparison if it does not.
    const char* empty = char_from_string(UnicodeString());
    ASSERT_NE(empty, nullptr);
    EXPECT_STREQ(empty, "");
    EXPECT_STREQ(char_from_string(u"Łódź"), "\xA3\xF3\x64\x9F");
    const char* first = char_from_wchar(u"abc");
    EXPECT_STREQ(first, "abc");
    EXPECT_STREQ(char_from_wchar(nullptr), "");
    EXPECT_STREQ(char_from_wchar(u"\u20AC"), "\x80"); // the euro sign of Windows-1250
}

TEST(WideHelpersLetters, NumberToLetters)
{
    struct Case
    {
        int n;
        const char16_t* letters;
    };
    // The numbering has no zero digit: 26 is "Z" and 27 wraps to "AA", and 702 = 26*26 + 26 is
    // "ZZ", the last two-letter value. Zero and negative numbers give empty text.
    for (const Case& c :
         {Case{0, u""}, Case{-5, u""}, Case{1, u"A"}, Case{26, u"Z"}, Case{27, u"AA"}, Case{28, u"AB"},
          Case{52, u"AZ"}, Case{53, u"BA"}, Case{702, u"ZZ"}, Case{703, u"AAA"}})
        EXPECT_EQ(number_to_letters(c.n), c.letters) << c.n;
}

TEST_F(WideHelpers, StrToDouble)
{
    // With a comma as the separator, "3,5" must parse and "3.5" must fail, which shows that
    // parsing follows the global settings.
    FormatSettings.DecimalSeparator = u',';
    struct Case
    {
        const char* text;
        bool ok;
        double value;
    };
    // "1e999" overflows a double and counts as a failure, as does empty text.
    for (const Case& c : {Case{"3,5", true, 3.5}, Case{"-2", true, -2}, Case{"3.5", false, 0},
                          Case{"abc", false, 0}, Case{"1e999", false, 0}, Case{"", false, 0}})
    {
        double v = 0;
        EXPECT_EQ(str_to_double(c.text, &v), c.ok) << c.text;
        // The output is checked only on success; the failing cases do not check what was written.
        if (c.ok)
        {
            EXPECT_DOUBLE_EQ(v, c.value) << c.text;
        }
    }
    double v = 0;
    EXPECT_TRUE(str_to_double(u"0,25", &v));
    EXPECT_DOUBLE_EQ(v, 0.25);
    // str_to_double_def returns the given default for empty or unparsable text.
    EXPECT_DOUBLE_EQ(str_to_double_def(ZmStr("7,5"), 1), 7.5);
    EXPECT_DOUBLE_EQ(str_to_double_def(ZmStr(), 1), 1);
    EXPECT_DOUBLE_EQ(str_to_double_def(ZmStr("x"), 2), 2);
}

TEST_F(WideHelpers, StrToDoubleEx)
{
    FormatSettings.DecimalSeparator = u',';
    // Unlike str_to_double, the _ex form accepts a dot even with a comma separator. Starting from
    // 9 shows that a failure resets the output to 0.
    double v = 9;
    EXPECT_TRUE(str_to_double_ex("3.5", &v));
    EXPECT_DOUBLE_EQ(v, 3.5);
    v = 9;
    EXPECT_FALSE(str_to_double_ex("1e999", &v));
    EXPECT_EQ(v, 0);
    EXPECT_TRUE(str_to_double_ex(u"2.25", &v));
    EXPECT_DOUBLE_EQ(v, 2.25);
    v = 9;
    EXPECT_FALSE(str_to_double_ex(u"x", &v));
    EXPECT_EQ(v, 0);
}

TEST(WideHelpersFormat, StringPrintf)
{
    // %s takes a wide string and %hs a narrow one.
    EXPECT_EQ(string_printf(u"%d-%s-%hs", 5, u"wide", "narrow"), u"5-wide-narrow");
}

TEST(WideHelpersSystem, ErrorMessages)
{
    // With the flag, the text is prefixed by the code and ": ". An unknown code gives empty text
    // even with the flag.
    UnicodeString withCode = get_windows_error_message(2, true);
    UnicodeString text = get_windows_error_message(2, false);
    EXPECT_FALSE(text.IsEmpty());
    EXPECT_EQ(withCode, u"2: " + text);
    EXPECT_EQ(get_windows_error_message(0x7654321, true), u"");
    // get_last_error_message reads the thread's last error, so that error is set right before the
    // call.
    SetLastError(ERROR_ACCESS_DENIED);
    EXPECT_EQ(get_last_error_message(false), get_windows_error_message(5, false));
}

TEST(WideHelpersSystem, ShowWinLastError)
{
    pal::ClearShownMessageBoxes();
    SetLastError(ERROR_FILE_NOT_FOUND);
    // Exactly one box is expected, with the "WinError" caption, no owner, an OK button and the
    // plain error text.
    show_win_last_error();
    ASSERT_EQ(pal::ShownMessageBoxes().size(), 1u);
    const auto& box = pal::ShownMessageBoxes()[0];
    EXPECT_EQ(box.caption, u"WinError");
    EXPECT_EQ(box.owner, nullptr);
    EXPECT_EQ(box.type, static_cast<UINT>(MB_OK));
    EXPECT_EQ(UnicodeString(box.text), get_windows_error_message(2, false));
    pal::ClearShownMessageBoxes();
}

TEST(WideHelpersSystem, ShellExecuteOpen)
{
    pal::ClearShellExecuteCalls();
    // Null parameters are recorded as empty text. The file is opened with the "open" verb and a
    // normal window.
    shell_execute_open(u"/tmp/report.pdf", nullptr);
    ASSERT_EQ(pal::ShellExecuteCalls().size(), 1u);
    const auto& call = pal::ShellExecuteCalls()[0];
    EXPECT_EQ(call.operation, u"open");
    EXPECT_EQ(call.file, u"/tmp/report.pdf");
    EXPECT_EQ(call.parameters, u"");
    EXPECT_EQ(call.showCommand, SW_SHOWNORMAL);
    pal::ClearShellExecuteCalls();
}

TEST(WideHelpersSystem, ProcessQueries)
{
    // On this host the process is never under WOW64. The repeated call covers the cached path.
    EXPECT_FALSE(is_wow_64());
    EXPECT_FALSE(is_wow_64()); // the cached answer
    EXPECT_EQ(is_admin(), geteuid() == 0);
    int before = get_total_memory_usage();
    EXPECT_GT(before, 0);
    // Filling a 1 MiB block writes its pages, so usage must grow by at least half of it, which
    // leaves room for allocator slack.
    std::vector<char> block(1 << 20, 1);
    EXPECT_GE(get_total_memory_usage(), before + (1 << 19));
}

TEST(WideHelpersConsts, Texts)
{
    EXPECT_EQ(consts::Space, u" ");
    EXPECT_EQ(consts::Colon, u":");
    EXPECT_EQ(consts::ColonSpace, u": ");
    EXPECT_EQ(consts::SemiColonSpace, u"; ");
    EXPECT_EQ(consts::LeftParen, u"(");
    EXPECT_EQ(consts::RightParen, u")");
    EXPECT_EQ(consts::NewLine, u"\r\n");
    EXPECT_EQ(consts::Percent, u"%");
    EXPECT_EQ(consts::Tab, u"\t");
    EXPECT_EQ(consts::Pipe, u"|");
    EXPECT_EQ(consts::SpaceDashSpace, u" - ");
    EXPECT_EQ(consts::Quote, u"\"");
    EXPECT_EQ(consts::Equal, u"=");
    EXPECT_EQ(consts::Comma, u",");
    EXPECT_EQ(UnicodeString(TMP_PREFIX), u"tmp");
}

TEST(WideHelpersSystem, TemporaryFileName)
{
    UnicodeString name = get_temporary_filename();
    ASSERT_FALSE(name.IsEmpty());
    // The UTF-8 form is what the POSIX calls below need. The file is unlinked afterward so runs
    // leave nothing behind.
    std::string path = name.utf8();
    // The three characters after the last slash must be the "tmp" prefix checked in the previous
    // test.
    EXPECT_EQ(path.substr(path.rfind('/') + 1, 3), "tmp");
    EXPECT_EQ(::access(path.c_str(), F_OK), 0); // created empty by the system
    ::unlink(path.c_str());
}

} // namespace
