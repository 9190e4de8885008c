// Lifetimes and bad input: forms released from their own handlers, controls freed while focused
// or holding the mouse, absurd geometry and messages with bad arguments.

#include <climits>

#include "platform/controls/extctrls.h"
#include "platform/controls/forms.h"
#include "platform/controls/stdctrls.h"
#include "platform/testkit/ui_test.h"

namespace
{

// Checks that forms and controls can go away at awkward moments and that bad geometry and bad
// message arguments leave them working. Each test builds a form with the NewForm and Add helpers
// inherited from testkit::UiTest, shows it and drives it through the fixture's input object. It
// then checks what remains: the screen's form count, the form's active control and child count,
// and the capture control. The fixture adds nothing of its own, so every test keeps its state in
// local variables.
class LifetimeTest : public testkit::UiTest
{
};

TEST_F(LifetimeTest, ReleaseFreesTheFormAfterTheHandler)
{
    TForm* form = NewForm(200, 100);
    TButton* close = Add<TButton>(form, 10, 10, 75, 25);
    bool destroyed = false;
    form->OnDestroy = [&](TObject*) { destroyed = true; };
    // The handler calls Release and afterwards still reads destroyed and sets the button's
    // caption. That only works if Release puts off destroying the form until the handler has
    // returned.
    close->OnClick = [&](TObject*)
    {
        form->Release();
        EXPECT_FALSE(destroyed) << "still whole while its handler runs";
        close->SetCaption(u"closing");
    };
    form->Show();
    input.Click(close);
    // By the time Click returns the deferred release has run, so OnDestroy has fired and the
    // screen lists no forms.
    EXPECT_TRUE(destroyed);
    EXPECT_EQ(Screen->FormCount(), 0);
}

TEST_F(LifetimeTest, FreeingFocusedAndCapturingControlsLeavesNothingBehind)
{
    TForm* form = NewForm(200, 100);
    TEdit* edit = Add<TEdit>(form, 10, 10, 100, 21);
    TPanel* panel = Add<TPanel>(form, 10, 40, 100, 40);
    TLabel* label = Add<TLabel>(panel, 5, 5, 50, 13);
    form->Show();
    input.Pump();
    ASSERT_TRUE(edit->Focused());
    edit->Free();
    EXPECT_EQ(form->ActiveControl(), nullptr);
    input.Press(VK_TAB); // the tab order no longer holds the edit
    // Pressing on the label makes it the capture control. Freeing its panel must clear that
    // capture, so the later Up and typing reach no freed control.
    input.Down(label, 2, 2);
    EXPECT_EQ(GetCaptureControl(), label);
    panel->Free(); // frees the label it parents
    EXPECT_EQ(GetCaptureControl(), nullptr);
    input.Up(form, 50, 50);
    input.Type(u"still fine");
    EXPECT_EQ(form->ControlCount(), 0);
}

// A plain delete does what Free does: the form lets go of the focused control (or of the panel
// holding it) before the control is gone.
TEST_F(LifetimeTest, DeletingAFocusedControlIsAsSafeAsFreeingIt)
{
    // The four cases cross what goes (the focused edit or the panel holding it) with how it goes
    // (Free or delete).
    struct Case
    {
        const char* name;
        bool nested; // the focused edit sits in the panel that goes
        bool useDelete;
    };
    for (const Case& c : {Case{"free edit", false, false}, Case{"delete edit", false, true},
                          Case{"free panel", true, false}, Case{"delete panel", true, true}})
    {
        SCOPED_TRACE(c.name);
        TForm* form = NewForm(200, 100);
        TPanel* panel = Add<TPanel>(form, 10, 40, 100, 40);
        // The cast gives the conditional one pointer type, since neither TPanel* nor TForm*
        // converts to the other.
        TEdit* edit = Add<TEdit>(c.nested ? static_cast<TWinControl*>(panel) : form, 5, 5, 80, 21);
        TEdit* other = Add<TEdit>(form, 120, 10, 60, 21);
        form->Show();
        edit->SetFocus();
        input.Pump();
        ASSERT_TRUE(edit->Focused());
        TWinControl* going = c.nested ? static_cast<TWinControl*>(panel) : edit;
        if (c.useDelete)
            delete going;
        else
            going->Free();
        // Either way the form must have dropped its active control; otherwise the Tab and typing
        // that follow would go to the freed control.
        EXPECT_EQ(form->ActiveControl(), nullptr);
        input.Press(VK_TAB);
        input.Type(u"x");
        other->SetFocus();
        EXPECT_TRUE(other->Focused());
        form->Free();
        input.Pump();
    }
}

TEST_F(LifetimeTest, AbsurdGeometryIsClampedNotOverflowed)
{
    TForm* form = NewForm(200, 100);
    TPanel* panel = Add<TPanel>(form, 10, 10, 100, 40);
    TButton* anchored = Add<TButton>(panel, 10, 10, 50, 20);
    // Anchored on all four sides, the button is resized with the panel, so the extreme bounds also
    // go through the child's layout.
    anchored->SetAnchors(TAnchors{akLeft, akTop, akRight, akBottom});
    form->Show();
    input.Pump();
    // Left plus width here goes past INT_MAX in int arithmetic; the test only needs the pump
    // afterwards to get through it.
    panel->SetBounds(INT_MAX - 10, INT_MIN + 10, INT_MAX, INT_MAX);
    input.Pump();
    panel->SetBounds(0, 0, -50, -50);
    EXPECT_GE(panel->Width(), 0);
    EXPECT_GE(panel->Height(), 0);
    form->SetBounds(-100000, -100000, 1000000, 1000000);
    input.Pump();
    SUCCEED();
}

TEST_F(LifetimeTest, EditMessagesWithBadArgumentsAreHarmless)
{
    TForm* form = NewForm(200, 100);
    TEdit* edit = Add<TEdit>(form, 10, 10, 100, 21);
    form->Show();
    input.Pump();
    HWND h = edit->Handle();
    edit->SetText(u"abc");
    // Start 100 and end -5 both lie outside the three characters, yet the selection must still end
    // inside the text.
    SendMessageW(h, EM_SETSEL, 100, -5);
    EXPECT_LE(edit->SelStart() + edit->SelLength(), 3);
    EXPECT_EQ(SendMessageW(h, WM_GETTEXT, 0, 0), 0);
    char16_t two[2];
    // A buffer of two has room for one character and the terminator, so one character is copied
    // and two[1] is zero.
    EXPECT_EQ(SendMessageW(h, WM_GETTEXT, 2, reinterpret_cast<LPARAM>(two)), 1);
    EXPECT_EQ(two[1], 0);
    EXPECT_EQ(SendMessageW(h, EM_LINEINDEX, 99, 0), -1);
    EXPECT_EQ(SendMessageW(h, EM_POSFROMCHAR, 99, 0), -1);
    EXPECT_EQ(SendMessageW(h, EM_GETLINE, 5, 0), 0);
    // Null pointers and an unlimited limit follow. The expected length of 4 (three letters plus
    // the typed x) shows none of these messages changed the text or stopped input.
    SendMessageW(h, EM_REPLACESEL, 0, 0);
    SendMessageW(h, EM_SETRECTNP, 0, 0);
    SendMessageW(h, EM_LIMITTEXT, static_cast<WPARAM>(-1), 0);
    input.Type(u"x");
    EXPECT_EQ(edit->Text().Length(), 4);
}

} // namespace
