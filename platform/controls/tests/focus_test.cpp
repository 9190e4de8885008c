// Focus order, the exit rule, active control, default and cancel keys, Tab for the controls that
// ask for it.

#include <vector>

#include "platform/controls/forms.h"
#include "platform/controls/grids.h"
#include "platform/controls/stdctrls.h"
#include "platform/testkit/ui_test.h"

namespace
{

// The fixture creates three edits named Edit1 to Edit3, stacked 30 px apart, each logging "enter
// <name>" and "exit <name>" into log; the form is shown before each test.
class FocusTest : public testkit::UiTest
{
protected:
    void SetUp() override
    {
        UiTest::SetUp();
        form = NewForm(300, 200);
        for (int i = 0; i < 3; ++i)
        {
            edits[i] = Add<TEdit>(form, 10, 10 + i * 30, 100, 21);
            // char16_t(u'1' + i) gives the digits 1 to 3 for i from 0 to 2.
            edits[i]->SetName(UnicodeString(u"Edit") + UnicodeString(std::u16string(1, char16_t(u'1' + i))));
            TEdit* e = edits[i];
            e->OnEnter = [this, e](TObject*) { log.push_back(u"enter " + e->Name()); };
            e->OnExit = [this, e](TObject*) { log.push_back(u"exit " + e->Name()); };
        }
        form->Show();
        input.Pump();
    }

    TForm* form = nullptr;
    TEdit* edits[3] = {};
    std::vector<UnicodeString> log;
};

TEST_F(FocusTest, ShowingFocusesTheFirstTabStop)
{
    // edits[0] was created first, so it heads the tab order.
    EXPECT_EQ(form->ActiveControl(), edits[0]);
    EXPECT_TRUE(edits[0]->Focused());
}

TEST_F(FocusTest, TabWalksTheTabOrderAndShiftTabGoesBack)
{
    // Giving Edit3 tab order 0 moves it to the front and shifts the other two back.
    edits[2]->SetTabOrder(0); // order: Edit3, Edit1, Edit2
    edits[2]->SetFocus();
    input.Pump();
    // The log is cleared so it holds only the entries from the Tab presses.
    log.clear();
    input.Press(VK_TAB);
    EXPECT_TRUE(edits[0]->Focused());
    input.Press(VK_TAB);
    EXPECT_TRUE(edits[1]->Focused());
    input.Press(VK_TAB);
    EXPECT_TRUE(edits[2]->Focused()) << "wraps to the start";
    // Shift+Tab from Edit3, first in the order, wraps backward to the last one, Edit2.
    input.Press(VK_TAB, TShiftState{ssShift});
    EXPECT_TRUE(edits[1]->Focused());
    // Every move logs the old control's exit before the new control's enter.
    std::vector<UnicodeString> want = {u"exit Edit3", u"enter Edit1", u"exit Edit1", u"enter Edit2",
                                       u"exit Edit2", u"enter Edit3", u"exit Edit3", u"enter Edit2"};
    EXPECT_EQ(log, want);
}

TEST_F(FocusTest, ExitRunsBetweenKillFocusAndEnter)
{
    std::vector<UnicodeString> order;
    // Each replaced WindowProc records the message, then forwards to WndProc so the edit still
    // behaves normally.
    edits[0]->WindowProc = [&](TMessage& m)
    {
        if (m.Msg == WM_KILLFOCUS) order.push_back(u"killfocus 1");
        edits[0]->WndProc(m);
    };
    edits[1]->WindowProc = [&](TMessage& m)
    {
        if (m.Msg == WM_SETFOCUS) order.push_back(u"setfocus 2");
        edits[1]->WndProc(m);
    };
    edits[0]->OnExit = [&](TObject*) { order.push_back(u"exit 1"); };
    edits[1]->OnEnter = [&](TObject*) { order.push_back(u"enter 2"); };
    input.Click(edits[1]);
    // Both window focus messages are expected before OnExit and OnEnter run, so the exit rule runs
    // after the window focus has already moved.
    std::vector<UnicodeString> want = {u"killfocus 1", u"setfocus 2", u"exit 1", u"enter 2"};
    EXPECT_EQ(order, want);
    EXPECT_TRUE(edits[1]->Focused());
}

TEST_F(FocusTest, AnExitHandlerThatRefocusesKeepsTheFocus)
{
    int exits = 0;
    // OnExit pulls the focus back, and the test expects the clicked edit never to be entered and
    // the exit to fire only once.
    edits[0]->OnExit = [&](TObject*)
    {
        ++exits;
        edits[0]->SetFocus();
    };
    bool entered2 = false;
    edits[1]->OnEnter = [&](TObject*) { entered2 = true; };
    input.Click(edits[1]);
    EXPECT_TRUE(edits[0]->Focused());
    EXPECT_EQ(form->ActiveControl(), edits[0]);
    EXPECT_FALSE(entered2);
    EXPECT_EQ(exits, 1);
}

TEST_F(FocusTest, SettingActiveControlRunsTheOldExitFirst)
{
    log.clear();
    // Changing the active control from Edit1 to Edit3 must run Edit1's exit before Edit3's enter.
    form->SetActiveControl(edits[2]);
    input.Pump();
    std::vector<UnicodeString> want = {u"exit Edit1", u"enter Edit3"};
    EXPECT_EQ(log, want);
    EXPECT_TRUE(edits[2]->Focused());
}

TEST_F(FocusTest, HiddenAndDisabledControlsAreSkipped)
{
    edits[1]->SetEnabled(false);
    // Disabled Edit2 is skipped, so Tab goes from Edit1 straight to Edit3.
    input.Press(VK_TAB);
    EXPECT_TRUE(edits[2]->Focused());
    edits[1]->SetEnabled(true);
    edits[1]->SetVisible(false);
    // Hidden Edit2 is skipped going backward as well, and focusing it directly must throw.
    input.Press(VK_TAB, TShiftState{ssShift});
    EXPECT_TRUE(edits[0]->Focused());
    EXPECT_THROW(edits[1]->SetFocus(), EInvalidOperation);
}

class DialogKeyTest : public testkit::UiTest
{
};

TEST_F(DialogKeyTest, EnterPressesDefaultAndEscCancelUnlessTheControlWantsAllKeys)
{
    TForm* form = NewForm(300, 200);
    TEdit* edit = Add<TEdit>(form, 10, 10, 100, 21);
    TMemo* memo = Add<TMemo>(form, 10, 40, 150, 60);
    TButton* ok = Add<TButton>(form, 10, 120, 75, 25);
    TButton* cancel = Add<TButton>(form, 100, 120, 75, 25);
    // The default button answers Enter and the cancel button answers Esc while the focused control
    // does not claim those keys.
    ok->SetDefault(true);
    cancel->SetCancel(true);
    int okClicks = 0, cancelClicks = 0;
    ok->OnClick = [&](TObject*) { ++okClicks; };
    cancel->OnClick = [&](TObject*) { ++cancelClicks; };
    form->Show();
    input.Pump();
    // The edit was created first, so showing the form focuses it.
    ASSERT_TRUE(edit->Focused());
    input.Press(VK_RETURN);
    EXPECT_EQ(okClicks, 1);
    input.Press(VK_ESCAPE);
    EXPECT_EQ(cancelClicks, 1);

    // A memo that wants returns takes Enter itself (DLGC_WANTALLKEYS).
    memo->SetFocus();
    input.Pump();
    // The memo claims Enter and inserts CR LF, so ok is not clicked.
    input.Press(VK_RETURN);
    EXPECT_EQ(okClicks, 1);
    EXPECT_EQ(memo->Text(), u"\r\n");
    // Without WantReturns the default button gets it.
    memo->SetWantReturns(false);
    input.Press(VK_RETURN);
    EXPECT_EQ(okClicks, 2);

    // A focused button is the one Enter presses.
    cancel->SetFocus();
    input.Pump();
    // A focused cancel button takes Enter ahead of the default one.
    input.Press(VK_RETURN);
    EXPECT_EQ(cancelClicks, 2);
    EXPECT_EQ(okClicks, 2);
}

// Asks for Tab in one of the two ways a control may, and records the keys its KeyDown gets.
class TabProbe : public TCustomControl
{
public:
    using TCustomControl::TCustomControl;
    // wantSpecialKey makes the probe claim Tab through CM_WANTSPECIALKEY, dialogCodeTab adds
    // DLGC_WANTTAB to its dialog code, and keys records every key KeyDown receives.
    bool wantSpecialKey = false;
    bool dialogCodeTab = false;
    std::vector<WORD> keys;

protected:
    void WndProc(TMessage& message) override
    {
        if (message.Msg == CM_WANTSPECIALKEY && message.WParam == VK_TAB && wantSpecialKey)
        {
            // A Result of 1 claims the key, and returning skips the base handling.
            message.Result = 1;
            return;
        }
        if (message.Msg == WM_GETDLGCODE)
        {
            // The probe answers WM_GETDLGCODE itself every time, wanting arrows and wanting Tab
            // only when dialogCodeTab is set.
            message.Result = DLGC_WANTARROWS | (dialogCodeTab ? DLGC_WANTTAB : 0);
            return;
        }
        TCustomControl::WndProc(message);
    }
    void KeyDown(WORD& key, TShiftState shift) override
    {
        keys.push_back(key);
        TCustomControl::KeyDown(key, shift);
    }
};

TEST_F(FocusTest, TabGoesToTheControlThatAsksForItElseToTheTabOrder)
{
    auto* probe = Add<TabProbe>(form, 150, 10, 100, 40);
    // A tab stop lets the probe receive focus and lets Tab move the focus away from it.
    probe->SetTabStop(true);
    auto* grid = Add<TStringGrid>(form, 150, 60, 120, 80);
    struct Case
    {
        bool wantSpecialKey, dialogCodeTab;
        bool keeps;
    } cases[] = {{false, false, false}, {true, false, true}, {false, true, true}};
    for (const Case& c : cases)
    {
        probe->wantSpecialKey = c.wantSpecialKey;
        probe->dialogCodeTab = c.dialogCodeTab;
        probe->keys.clear();
        probe->SetFocus();
        input.Pump();
        input.Press(VK_TAB);
        EXPECT_EQ(probe->Focused(), c.keeps) << c.wantSpecialKey << c.dialogCodeTab;
        // Keeping the focus must also deliver exactly one key, VK_TAB, to KeyDown.
        EXPECT_EQ(probe->keys == std::vector<WORD>{VK_TAB}, c.keeps) << c.wantSpecialKey << c.dialogCodeTab;
    }
    // The grid's goTabs: Tab moves its current cell instead of the focus.
    grid->SetFocus();
    input.Pump();
    input.Press(VK_TAB);
    // Without goTabs, the grid passes Tab on and loses the focus.
    EXPECT_FALSE(grid->Focused());
    grid->SetOptions(grid->Options() << goTabs);
    grid->SetFocus();
    input.Pump();
    int col = grid->Col();
    // With goTabs, Tab moves the current cell one column right and the grid keeps the focus.
    input.Press(VK_TAB);
    EXPECT_TRUE(grid->Focused());
    EXPECT_EQ(grid->Col(), col + 1);
}

} // namespace
