/*
 * Checks the error-reporting helpers. error_message and zmtxlib_vprint_error_exit format
 * printf-style char16_t text, cut it to a fixed length and show it in an error box, returning the
 * box's answer. error_exit, the assertion helpers and the out-of-memory path write a message to
 * stderr and end the process. Boxes go through the pal hooks, which record each box or return a
 * scripted answer. The fixture empties that record before each test and clears the localization
 * hook afterwards, so a hook set in one test never reaches the next.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/win32/windows.h"
#include "zm/base/zm_error.h"
#include "zm/base/zm_localization.h"

namespace
{

class ErrorTest : public ::testing::Test
{
protected:
    void SetUp() override { pal::ClearShownMessageBoxes(); }
    void TearDown() override { SetLocalizationEvent(nullptr); }
};

// The style every error box is expected to use: an OK button, the error icon, kept on top and
// modal to the task.
constexpr UINT kStyle = MB_OK | MB_ICONERROR | MB_TOPMOST | MB_TASKMODAL;

TEST_F(ErrorTest, ErrorMessageShowsABoxAndGoesOn)
{
    // %hs takes a narrow string and %s a char16_t one; the box is shown without an owner window.
    EXPECT_EQ(error_message(u"Plik %hs: %d bajtów, %s", "dane.bin", 12, u"za mało"), IDOK);
    ASSERT_EQ(pal::ShownMessageBoxes().size(), 1u);
    const pal::ShownMessageBox& box = pal::ShownMessageBoxes().back();
    EXPECT_EQ(box.text, u"Plik dane.bin: 12 bajtów, za mało");
    EXPECT_EQ(box.caption, u"Error Exit");
    EXPECT_EQ(box.owner, nullptr);
    EXPECT_EQ(box.type, kStyle);
}

TEST_F(ErrorTest, MessagesAreCutToTheirBuffers)
{
    const std::string longText(3000, 'x');
    error_message(u"%hs", longText.c_str());
    // error_message keeps at most 511 of the 3000 characters.
    EXPECT_EQ(pal::ShownMessageBoxes().back().text.size(), 511u);

    struct Call
    {
        // Turns ordinary arguments into a va_list for the va_list entry point; va_end must run
        // before returning.
        static int Run(const char16_t* fmt, ...)
        {
            va_list args;
            va_start(args, fmt);
            const int answer = zmtxlib_vprint_error_exit(fmt, args);
            va_end(args);
            return answer;
        }
    };
    EXPECT_EQ(Call::Run(u"%hs", longText.c_str()), IDOK);
    // The va_list path keeps 1023 characters, twice the error_message limit, and uses the same
    // caption.
    EXPECT_EQ(pal::ShownMessageBoxes().back().text.size(), 1023u);
    EXPECT_EQ(pal::ShownMessageBoxes().back().caption, u"Error Exit");
}

TEST_F(ErrorTest, ScriptedAnswerIsReturned)
{
    // The provider replaces the recording box, so its IDCANCEL reaches the caller; the old
    // provider is put back so later tests record boxes again.
    auto previous = pal::SetMessageBoxProvider([](HWND, const std::u16string&, const std::u16string&, UINT)
                                               { return IDCANCEL; });
    EXPECT_EQ(error_message(u"x"), IDCANCEL);
    pal::SetMessageBoxProvider(previous);
}

using ErrorDeathTest = ErrorTest;

TEST_F(ErrorDeathTest, ErrorExitEndsWithCode22)
{
    // EXPECT_EXIT runs the call in a child process and matches its stderr against the pattern, so
    // both code 22 and the caption-prefixed text are checked.
    EXPECT_EXIT(error_exit(u"Uszkodzony plik %hs", "dane.zm"), ::testing::ExitedWithCode(22),
                "Error Exit: Uszkodzony plik dane.zm");
}

TEST_F(ErrorDeathTest, LongErrorExitIsCutNotOverrun)
{
    const std::string longText(5000, 'y');
    // Even 5000 characters end in the " [OK]" marker, so the text is cut before that suffix is
    // added.
    EXPECT_EXIT(error_exit(u"%hs", longText.c_str()), ::testing::ExitedWithCode(22),
                "Error Exit: y+ \\[OK\\]");
}

TEST_F(ErrorDeathTest, AssertionsEndWithCode22)
{
    EXPECT_EXIT(zm_assertfail("count > 0", "zm_tree.cpp", 123), ::testing::ExitedWithCode(22),
                "Assertion failed: count > 0\nfile zm_tree.cpp, line 123\n");
    EXPECT_EXIT(zm_assertfail_comments("p != 0", "zm_str.cpp", 7, "pusty wskaznik"),
                ::testing::ExitedWithCode(22),
                "Assertion failed: p != 0\nfile zm_str.cpp, line 7\npusty wskaznik\n");
    const int zero = 0;
    EXPECT_EXIT(ZM_ASSERT(zero == 1), ::testing::ExitedWithCode(22),
                "Assertion failed: zero == 1\nfile .*zm_error_test.cpp");
    // A true condition must let the test carry on.
    ZM_ASSERT(zero == 0); // a true assertion goes on
}

TEST_F(ErrorDeathTest, OutOfMemoryEndsWithCode1)
{
    // Out of memory ends with code 1, not 22, and prints the built-in text when no localization
    // hook is set.
    EXPECT_EXIT(dispaly_out_of_memory_and_exit(), ::testing::ExitedWithCode(1),
                "B\xC5\x82\xC4\x85\x64: Brak dost\xC4\x99pnej pami\xC4\x99\x63i\\.");
}

// Localization hook with English text for the two keys this test uses; any other key gives
// nullptr.
const char16_t* EnglishTexts(const char* key)
{
    const std::string k(key);
    if (k == "error.out_of_memory") return u"Out of memory.";
    if (k == "warning.error") return u"Error";
    return nullptr;
}

TEST_F(ErrorDeathTest, OutOfMemoryTextsComeThroughTheHook)
{
    // The hook is set inside the death-test body, so the child process that exits runs with it.
    // The warning.error text becomes the prefix and error.out_of_memory the message.
    EXPECT_EXIT(
        {
            SetLocalizationEvent(EnglishTexts);
            dispaly_out_of_memory_and_exit();
        },
        ::testing::ExitedWithCode(1), "Error: Out of memory\\.");
}

} // namespace
