// The multi-line edit: line breaks folded when asked, Enter and Ctrl+Enter, Esc, and the arrows
// that leave an in-grid editor while the row grows with the text.

#include "platform/controls/forms.h"
#include "platform/testkit/ui_test.h"
#include "zm/controls/zm_multi_edit.h"

namespace
{

// Tests ZM_multi_edit. The static flush_return folds the line breaks in a string. Fixture tests on
// a form with two editors check that switching flush_ret on folds the current text, Enter and
// Ctrl+Enter with want-returns off, and Esc after overwrite typing. RowHost implements
// ZM_editor_host with counters: it tallies requests to grow the row and swallows WM_ZM_EDITOR_KEY
// messages while counting them, which shows which arrows the editor hands to the grid.
TEST(ZmMultiEditFold, RunsOfLineBreaksBecomeOneBlank)
{
    struct Case
    {
        const char16_t* in;
        const char16_t* out;
    } cases[] = {
        {u"a\r\n\r\nb", u"a b"},
        {u"x\r\ny\r\nz", u"x y z"},
        {u"one\r\ntwo\r\n", u"one two"},
        {u"\r\nq\r\n", u" q"},
        {u"a\nb\rc", u"a b c"},
        {u"ząb  \t", u"ząb"},
        {u"", u""},
    };
    // Each case folds a copy in place. Runs of CR and LF become one blank, lone CR or LF counts
    // too, a leading break stays as a blank, and trailing breaks, blanks and tabs are dropped.
    for (const Case& c : cases)
    {
        UnicodeString text = c.in;
        ZM_multi_edit::flush_return(text);
        EXPECT_EQ(text, c.out);
    }
}

class ZmMultiEdit : public testkit::UiTest
{
protected:
    void SetUp() override
    {
        UiTest::SetUp();
        form = NewForm(300, 200);
        memo = Add<ZM_multi_edit>(form, 10, 10, 200, 80);
        next = Add<ZM_multi_edit>(form, 10, 100, 200, 40);
        form->Show();
        // Focusing next before memo means memo is entered through a real focus change.
        next->SetFocus();
        memo->SetFocus();
        input.Pump();
    }
    TForm* form = nullptr;
    ZM_multi_edit* memo = nullptr;
    ZM_multi_edit* next = nullptr;
};

TEST_F(ZmMultiEdit, FlushReturnsFoldsAtOnceAndOnTheWayInAndOut)
{
    memo->SetText(u"pierwsza\r\ndruga");
    memo->set_flush_ret(true);
    EXPECT_EQ(memo->Text(), u"pierwsza druga") << "switching it on folds the text at once";
    // setText also folds while flush_ret is on, so two breaks give one blank.
    memo->setText(u"a\r\n\r\nb");
    EXPECT_EQ(memo->Text(), u"a b");
}

TEST_F(ZmMultiEdit, WithoutWantReturnsEnterMovesOnAndCtrlEnterBreaksTheLine)
{
    memo->SetWantReturns(false);
    input.Type(u"źdźbło");
    // Ctrl+Enter inserts CRLF even with want-returns off. Plain Enter then moves the focus to next
    // without adding a break, and Modified stays set.
    input.Press(VK_RETURN, TShiftState() << ssCtrl);
    input.Type(u"łąka");
    EXPECT_EQ(memo->Text(), u"źdźbło\r\nłąka");
    EXPECT_TRUE(memo->Focused());
    input.Press(VK_RETURN);
    EXPECT_TRUE(next->Focused());
    EXPECT_EQ(memo->Text(), u"źdźbło\r\nłąka");
    EXPECT_TRUE(memo->Modified());
}

TEST_F(ZmMultiEdit, EscRestoresTheEntryTextAndOverwriteTypingWorks)
{
    memo->SetText(u"abc");
    // Leaving and entering again makes abc the entry text that Esc restores.
    next->SetFocus();
    memo->SetFocus();
    input.Pump();
    // In overwrite mode the typed ż replaces b at position 1 instead of being inserted.
    memo->set_insert_mode(false);
    memo->SetSelStart(1);
    input.Type(u"ż");
    EXPECT_EQ(memo->Text(), u"ażc");
    input.Press(VK_ESCAPE);
    EXPECT_EQ(memo->Text(), u"abc");
    EXPECT_TRUE(memo->Aborted());
    Snapshot(form, u"multi_edit");
}

class RowHost : public TCustomControl, public ZM_editor_host
{
public:
    explicit RowHost(TComponent* owner) : TCustomControl(owner) {}
    // The destructor detaches the editor it was given, so that editor is not left holding this
    // host.
    ~RowHost() override
    {
        if (editor) editor->set_grid(nullptr);
    }
    TWinControl* host_control() override { return this; }
    void RemoveEditor(TWinControl*) override {}
    void set_last_key(WORD key) override { lastKey = key; }
    void editor_exit() override {}
    // Only calls with grow set are counted, and 0 is always returned.
    int UpdateRowHeight(int, bool grow) override
    {
        grows += grow ? 1 : 0;
        return 0;
    }
    int current_row() override { return 0; }
    void host_key_down(WORD&, TShiftState) override {}
    void WndProc(TMessage& message) override
    {
        // WM_ZM_EDITOR_KEY is counted and not passed on; every other message goes to the normal
        // window procedure.
        if (message.Msg == WM_ZM_EDITOR_KEY)
        {
            ++posted;
            return;
        }
        TCustomControl::WndProc(message);
    }
    ZM_grid_capability* editor = nullptr;
    WORD lastKey = 0;
    int posted = 0;
    int grows = 0;
};

TEST_F(ZmMultiEdit, InAGridCtrlArrowsLeavePlainArrowsStayAndTypingGrowsTheRow)
{
    auto* host = Add<RowHost>(form, 10, 150, 200, 40);
    host->editor = &memo->capability();
    memo->SetScrollBars(ssVertical);
    // Attaching the editor to a grid removes the vertical scroll bar that was set just before.
    memo->capability().set_grid(host);
    EXPECT_EQ(memo->ScrollBars(), ssNone);
    memo->SetFocus();
    input.Pump();
    int before = host->grows;
    input.Type(u"ab");
    EXPECT_EQ(host->grows - before, 2) << "every change re-measures the row";
    // A plain Up stays inside the editor. Ctrl+Up posts one editor-key message, and the capability
    // records VK_UP. After SetArrowGoToNextCtrl(true), a plain Down is posted too.
    input.Press(VK_UP);
    EXPECT_EQ(host->posted, 0);
    input.Press(VK_UP, TShiftState() << ssCtrl);
    EXPECT_EQ(host->posted, 1);
    EXPECT_EQ(memo->capability().get_key(), VK_UP);
    memo->SetArrowGoToNextCtrl(true);
    input.Press(VK_DOWN);
    EXPECT_EQ(host->posted, 2);
}

} // namespace
