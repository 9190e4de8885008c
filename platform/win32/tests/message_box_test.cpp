/*
 * Drives the message-box and beep functions headlessly. A question box takes its answer from a
 * FIFO queue filled with PushMessageBoxAnswer, or from a provider callback when one is set. A box
 * with only an OK button answers IDOK by itself, and every box is recorded with its owner, texts,
 * type and answer. SetUp and TearDown clear the queue, the recorded boxes and beeps, and the
 * provider, because this state is process-wide and would otherwise carry over between tests.
 * Opening a box or a file dialog raises pal::ModalDepth for as long as it is open, and nesting
 * adds to the count.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/win32/modal_depth.h"
#include "platform/win32/windows.h"

namespace
{

class MessageBoxTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The queue is cleared before each test so that answers left by an earlier test cannot
        // answer this test's questions.
        pal::ClearMessageBoxAnswers();
        pal::ClearShownMessageBoxes();
        pal::ClearRecordedBeeps();
    }
    void TearDown() override
    {
        // A provider left installed would answer every later box and skip the queue.
        pal::SetMessageBoxProvider(nullptr);
        pal::ClearMessageBoxAnswers();
    }
};

TEST_F(MessageBoxTest, OkBoxAnswersByItselfAndIsRecorded)
{
    pal::PushMessageBoxAnswer(IDNO);
    // The queued IDNO goes unused here; it stays in the queue for a question.
    EXPECT_EQ(MessageBoxW(nullptr, u"Gotowe", u"Plan", MB_OK | MB_ICONINFORMATION), IDOK);
    EXPECT_EQ(pal::PendingMessageBoxAnswers(), 1u); // an OK box takes nothing from the queue
    ASSERT_EQ(pal::ShownMessageBoxes().size(), 1u);
    const pal::ShownMessageBox& box = pal::ShownMessageBoxes().front();
    EXPECT_EQ(box.owner, nullptr);
    EXPECT_EQ(box.text, u"Gotowe");
    EXPECT_EQ(box.caption, u"Plan");
    EXPECT_EQ(box.type, static_cast<UINT>(MB_OK | MB_ICONINFORMATION));
    EXPECT_EQ(box.answer, IDOK);
}

TEST_F(MessageBoxTest, QuestionsTakeQueuedAnswersInOrder)
{
    pal::PushMessageBoxAnswer(IDYES);
    pal::PushMessageBoxAnswer(IDCANCEL);
    pal::PushMessageBoxAnswer(IDRETRY);
    // Answers are consumed in push order: IDYES, then IDCANCEL, then IDRETRY.
    EXPECT_EQ(MessageBoxW(nullptr, u"Zapisać?", u"Pytanie", MB_YESNO), IDYES);
    EXPECT_EQ(MessageBoxW(nullptr, u"Na pewno?", u"Pytanie", MB_YESNOCANCEL), IDCANCEL);
    // The narrow MessageBoxA text is converted to UTF-16 before it is recorded, as the check on
    // the third box shows.
    EXPECT_EQ(MessageBoxA(nullptr,
                          "\xA3\xF3"
                          "d\x9F",
                          nullptr, MB_RETRYCANCEL),
              IDRETRY);
    ASSERT_EQ(pal::ShownMessageBoxes().size(), 3u);
    EXPECT_EQ(pal::ShownMessageBoxes()[2].text, u"Łódź");
    EXPECT_EQ(pal::ShownMessageBoxes()[2].caption, u"Error"); // the default caption
    EXPECT_EQ(pal::PendingMessageBoxAnswers(), 0u);
}

TEST_F(MessageBoxTest, NullTextsAreEmpty)
{
    EXPECT_EQ(MessageBoxW(nullptr, nullptr, nullptr, MB_OK), IDOK);
    EXPECT_EQ(pal::ShownMessageBoxes().back().text, u"");
    EXPECT_EQ(pal::ShownMessageBoxes().back().caption, u"Error");
}

TEST_F(MessageBoxTest, ButtonsOfEachType)
{
    // MessageBoxButtons returns the buttons of the type's button group in display order; icon bits
    // such as MB_ICONERROR do not change the list.
    EXPECT_EQ(pal::MessageBoxButtons(MB_OK), (std::vector<int>{IDOK}));
    EXPECT_EQ(pal::MessageBoxButtons(MB_OKCANCEL | MB_ICONERROR), (std::vector<int>{IDOK, IDCANCEL}));
    EXPECT_EQ(pal::MessageBoxButtons(MB_ABORTRETRYIGNORE), (std::vector<int>{IDABORT, IDRETRY, IDIGNORE}));
    EXPECT_EQ(pal::MessageBoxButtons(MB_CANCELTRYCONTINUE),
              (std::vector<int>{IDCANCEL, IDTRYAGAIN, IDCONTINUE}));
    // MB_HELP adds IDHELP after the group's own buttons.
    EXPECT_EQ(pal::MessageBoxButtons(MB_OK | MB_HELP), (std::vector<int>{IDOK, IDHELP}));
}

TEST_F(MessageBoxTest, ProviderReplacesTheDefault)
{
    int calls = 0;
    auto previous = pal::SetMessageBoxProvider(
        [&](HWND, const std::u16string& text, const std::u16string&, UINT)
        {
            ++calls;
            return text == u"tak" ? IDYES : IDNO;
        });
    // SetMessageBoxProvider returns the previous provider, which is empty because TearDown reset
    // it.
    EXPECT_FALSE(previous);
    EXPECT_EQ(MessageBoxW(nullptr, u"tak", u"", MB_YESNO), IDYES);
    EXPECT_EQ(MessageBoxW(nullptr, u"nie", u"", MB_YESNO), IDNO);
    EXPECT_EQ(calls, 2);
    EXPECT_EQ(pal::ShownMessageBoxes().size(), 2u); // recorded whoever answers
}

TEST_F(MessageBoxTest, ABoxAndAFileDialogCountAsModalLoopsWhileTheyAreOpen)
{
    // Whatever runs while they wait (a script's action, a provider) sees the program blocked, as
    // the original's loops block it, though no loop of their own runs here.
    std::vector<int> depths;
    // The opening handler runs as a box opens, already inside the modal count, so it records depth
    // 1.
    pal::SetMessageBoxOpeningHandler([&](HWND) { depths.push_back(pal::ModalDepth()); });
    pal::SetMessageBoxProvider(
        [&](HWND, const std::u16string&, const std::u16string&, UINT)
        {
            depths.push_back(pal::ModalDepth());
            // The file dialog opened from inside the box nests one level deeper, giving depth 2.
            pal::SetFileDialogProvider(
                [&](const pal::ShownFileDialog&)
                {
                    depths.push_back(pal::ModalDepth());
                    return pal::FileDialogAnswer{true, {}, 0};
                });
            char16_t file[16] = {};
            OPENFILENAMEW ofn{};
            ofn.lStructSize = sizeof ofn;
            ofn.lpstrFile = file;
            ofn.nMaxFile = 16;
            EXPECT_FALSE(GetOpenFileNameW(&ofn));
            // The file-dialog provider is reset here so it does not leak into later tests, since
            // the fixture clears only the message-box state.
            pal::SetFileDialogProvider({});
            return IDYES;
        });
    EXPECT_EQ(pal::ModalDepth(), 0);
    EXPECT_EQ(MessageBoxW(nullptr, u"Remove?", u"", MB_YESNO), IDYES);
    pal::SetMessageBoxOpeningHandler({});
    EXPECT_EQ(depths, (std::vector<int>{1, 1, 2})) << "the opening, the box, the dialog opened from it";
    // The depth drops back to 0 once both the dialog and the box have closed.
    EXPECT_EQ(pal::ModalDepth(), 0);
}

using MessageBoxDeathTest = MessageBoxTest;

TEST_F(MessageBoxDeathTest, UnansweredQuestionFailsLoudly)
{
    // With no queued answer and no provider, a question ends the process with
    // kUnansweredMessageBoxExitCode instead of choosing a button.
    EXPECT_EXIT(MessageBoxW(nullptr, u"Usunąć temat?", u"Pytanie", MB_YESNO),
                ::testing::ExitedWithCode(pal::kUnansweredMessageBoxExitCode), "needs an answer");
}

TEST_F(MessageBoxDeathTest, AnswerThatIsNoButtonFailsLoudly)
{
    // IDYES is not a button of MB_RETRYCANCEL, so the queued answer is rejected with the same exit
    // code.
    EXPECT_EXIT(
        {
            pal::PushMessageBoxAnswer(IDYES);
            MessageBoxW(nullptr, u"Ponowić?", u"Błąd", MB_RETRYCANCEL);
        },
        ::testing::ExitedWithCode(pal::kUnansweredMessageBoxExitCode), "not one of its buttons");
}

TEST_F(MessageBoxTest, BeepsAreRecordedWithoutWaiting)
{
    const ULONGLONG start = GetTickCount64();
    // A 5000 ms beep returns at once; it is only recorded, as the under-1000 ms elapsed check
    // confirms.
    EXPECT_TRUE(Beep(1000, 5000));
    EXPECT_TRUE(MessageBeep(MB_ICONERROR));
    EXPECT_LT(GetTickCount64() - start, 1000u);
    ASSERT_EQ(pal::RecordedBeeps().size(), 2u);
    EXPECT_FALSE(pal::RecordedBeeps()[0].isMessageBeep);
    EXPECT_EQ(pal::RecordedBeeps()[0].frequency, 1000u);
    EXPECT_EQ(pal::RecordedBeeps()[0].duration, 5000u);
    EXPECT_TRUE(pal::RecordedBeeps()[1].isMessageBeep);
    EXPECT_EQ(pal::RecordedBeeps()[1].type, static_cast<UINT>(MB_ICONERROR));
}

} // namespace
