// Alignment, anchors, constraints, splitter dragging, timers, double clicks, painting of the
// standard controls, buttons and actions.

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/controls/actnlist.h"
#include "platform/controls/buttons.h"
#include "platform/controls/extctrls.h"
#include "platform/controls/forms.h"
#include "platform/controls/stdctrls.h"
#include "platform/testkit/ui_test.h"

namespace
{

// The panel and splitter are both alLeft, and the splitter starts at x=120, just right of the
// panel. Callers show the form themselves.
class LayoutTest : public testkit::UiTest
{
protected:
    // A 400 x 200 form with a panel 120 wide on the left and a splitter beside it.
    TSplitter* LeftPanelAndSplitter(TPanel*& left)
    {
        TForm* form = NewForm(400, 200);
        left = Add<TPanel>(form, 0, 0, 120, 200);
        left->SetAlign(alLeft);
        TSplitter* splitter = Add<TSplitter>(form, 120, 0, 5, 200);
        splitter->SetAlign(alLeft);
        return splitter;
    }
};

TEST_F(LayoutTest, AlignmentFillsTheClientAreaInOrderWithMargins)
{
    TForm* form = NewForm(400, 300);
    TPanel* top = Add<TPanel>(form, 0, 0, 100, 40);
    top->SetAlign(alTop);
    TPanel* bottom = Add<TPanel>(form, 0, 0, 100, 30);
    bottom->SetAlign(alBottom);
    TPanel* left = Add<TPanel>(form, 0, 0, 80, 30);
    left->SetAlign(alLeft);
    TPanel* client = Add<TPanel>(form, 0, 0, 10, 10);
    client->SetAlign(alClient);
    client->SetAlignWithMargins(true);
    client->Margins()->SetBounds(5, 6, 7, 8);
    form->Show();
    input.Pump();
    // Top and bottom take the full 400 width. Left fills the band between them, 40..270. The
    // client panel fills the rest less its margins of 5, 6, 7, 8: 80+5=85, 40+6=46, 400-7=393,
    // 270-8=262.
    EXPECT_EQ(top->BoundsRect(), TRect(0, 0, 400, 40));
    EXPECT_EQ(bottom->BoundsRect(), TRect(0, 270, 400, 300));
    EXPECT_EQ(left->BoundsRect(), TRect(0, 40, 80, 270));
    EXPECT_EQ(client->BoundsRect(), TRect(85, 46, 393, 262));

    // Resizing the form realigns; an anchored control keeps its distance to the right edge.
    TButton* anchored = Add<TButton>(client, 200, 10, 75, 25);
    anchored->SetAnchors(TAnchors{akRight, akTop});
    TEdit* stretched = Add<TEdit>(client, 10, 50, 200, 21);
    stretched->SetAnchors(TAnchors{akLeft, akTop, akRight});
    // Taken before the resize, so the right-anchored button's gap can be compared after it.
    int rightGap = client->ClientWidth() - anchored->Left();
    form->SetClientSize(TPoint(500, 300));
    input.Pump();
    // The form is 100 wider, so the client panel is 500-80-5-7 = 408 wide. The edit, anchored on
    // both sides, grows by the same 100, from 200 to 300.
    EXPECT_EQ(client->Width(), 408);
    EXPECT_EQ(client->ClientWidth() - anchored->Left(), rightGap);
    EXPECT_EQ(stretched->Width(), 300);
    Snapshot(form, u"aligned_panels");
}

// Resize follows the client area, not only the window: a scroll bar showing or going away is a
// new client size too.
TEST_F(LayoutTest, ResizeFollowsEveryClientSizeChange)
{
    // Records the client size each time Resize runs, before passing the call on.
    struct Sized : TCustomControl
    {
        using TCustomControl::TCustomControl;
        void Resize() override
        {
            sizes.push_back(TPoint(ClientWidth(), ClientHeight()));
            TCustomControl::Resize();
        }
        std::vector<TPoint> sizes;
    };
    TForm* form = NewForm(300, 200);
    auto* c = Add<Sized>(form, 10, 10, 200, 100);
    TPanel* child = Add<TPanel>(c, 0, 0, 10, 10);
    child->SetAlign(alRight);
    form->Show();
    input.Pump();
    c->sizes.clear();
    // The client area shrinks by the system's scroll bar width, read from the system so the test
    // works with any bar width.
    const int bar = GetSystemMetrics(SM_CXVSCROLL);
    // Showing the bar changes only the client area, not the window. It still gives exactly one
    // Resize, and the right-aligned child moves left by the bar's width.
    ShowScrollBar(c->Handle(), SB_VERT, TRUE);
    ASSERT_EQ(c->sizes.size(), 1u);
    EXPECT_EQ(c->sizes.back(), TPoint(200 - bar, 100));
    EXPECT_EQ(child->Left(), 200 - bar - 10) << "realigned against the new client area";
    ShowScrollBar(c->Handle(), SB_VERT, FALSE);
    ASSERT_EQ(c->sizes.size(), 2u);
    EXPECT_EQ(c->sizes.back(), TPoint(200, 100));
    // A change to the window itself gives one more Resize, three in all.
    c->SetWidth(150); // the window itself: one Resize
    EXPECT_EQ(c->sizes.size(), 3u);
    EXPECT_EQ(c->sizes.back(), TPoint(150, 100));
}

TEST_F(LayoutTest, ConstraintsBoundTheSize)
{
    TForm* form = NewForm(400, 300);
    TPanel* p = Add<TPanel>(form, 0, 0, 100, 100);
    // MinWidth 50 does not change the width of 100, but MaxHeight 60 shrinks the height of 100 to
    // 60 at once.
    p->Constraints()->SetMinWidth(50);
    p->Constraints()->SetMaxHeight(60);
    EXPECT_EQ(p->Height(), 60) << "an existing size is brought within new constraints";
    // The request of 10 by 200 comes out as 50 by 60.
    p->SetBounds(0, 0, 10, 200);
    EXPECT_EQ(p->Width(), 50);
    EXPECT_EQ(p->Height(), 60);
    p->Constraints()->SetMinWidth(80);
    EXPECT_EQ(p->Width(), 80);
}

TEST_F(LayoutTest, AFormsConstraintsAreItsWindowsTrackingLimits)
{
    TForm* form = NewForm(700, 500);
    MINMAXINFO info{};
    info.ptMinTrackSize = {10, 10};
    info.ptMaxTrackSize = {5000, 5000};
    // The first message records the window's own minimum with no constraints set, for the
    // comparison at the end.
    SendMessageW(form->Handle(), WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&info));
    const POINT unconstrained = info.ptMinTrackSize;
    form->Constraints()->SetMinWidth(605);
    form->Constraints()->SetMinHeight(400);
    form->Constraints()->SetMaxWidth(1200);
    // The fields are reset before the second message, so what comes back is what the form wrote.
    info.ptMinTrackSize = {10, 10};
    info.ptMaxTrackSize = {5000, 5000};
    SendMessageW(form->Handle(), WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&info));
    EXPECT_EQ(info.ptMinTrackSize.x, 605);
    EXPECT_EQ(info.ptMinTrackSize.y, 400);
    EXPECT_EQ(info.ptMaxTrackSize.x, 1200);
    EXPECT_EQ(info.ptMaxTrackSize.y, 5000) << "no limit set keeps the window system's";
    EXPECT_LT(unconstrained.x, 605);
}

TEST_F(LayoutTest, SplitterDragResizesItsNeighbourWithinMinSize)
{
    TPanel* left = nullptr;
    TSplitter* splitter = LeftPanelAndSplitter(left);
    auto* form = static_cast<TForm*>(splitter->Parent());
    splitter->SetMinSize(40);
    TPanel* rest = Add<TPanel>(form, 200, 0, 10, 10);
    rest->SetAlign(alClient);
    int moved = 0;
    splitter->OnMoved = [&](TObject*) { ++moved; };
    form->Show();
    input.Pump();
    ASSERT_EQ(splitter->Left(), 120);
    // Each drag starts at splitter-local x=2, which works wherever the splitter now is. Moving 60
    // right takes the panel from 120 to 180; the 5-pixel splitter then ends at 185, where the rest
    // begins.
    input.Drag(splitter, TPoint(2, 100), TPoint(2 + 60, 100));
    EXPECT_EQ(left->Width(), 180);
    EXPECT_EQ(splitter->Left(), 180);
    EXPECT_EQ(rest->Left(), 185);
    EXPECT_EQ(moved, 1);
    // Dragging far left stops at MinSize... and with AutoSnap below it the panel snaps to 0.
    splitter->SetAutoSnap(false);
    // With AutoSnap off, a drag far past the limit stops at MinSize, 40.
    input.Drag(splitter, TPoint(2, 100), TPoint(2 - 500, 100));
    EXPECT_EQ(left->Width(), 40);
    // The rest keeps MinSize too.
    input.Drag(splitter, TPoint(2, 100), TPoint(2 + 1000, 100));
    EXPECT_EQ(rest->Width(), 40);
    splitter->SetAutoSnap(true);
    input.Drag(splitter, TPoint(2, 100), TPoint(2 - 1000, 100));
    // With AutoSnap on, going below MinSize snaps the panel to width 0.
    EXPECT_EQ(left->Width(), 0);
    Snapshot(form, u"splitter_snapped");
}

// Esc during a drag ends it without resizing: the splitter listens to the focused control's keys
// for the time of the drag and gives its handler back afterwards.
TEST_F(LayoutTest, EscapeCancelsASplitterDrag)
{
    TPanel* left = nullptr;
    TSplitter* splitter = LeftPanelAndSplitter(left);
    auto* form = static_cast<TForm*>(splitter->Parent());
    TEdit* edit = Add<TEdit>(form, 200, 10, 100, 21);
    std::vector<WORD> keys;
    edit->OnKeyDown = [&](TObject*, WORD& key, TShiftState) { keys.push_back(key); };
    int moved = 0;
    splitter->OnMoved = [&](TObject*) { ++moved; };
    form->Show();
    input.Pump();
    ASSERT_TRUE(edit->Focused());
    input.Down(splitter, 2, 100);
    input.MoveTo(splitter, 42, 100);
    // During the drag, keys other than Escape still reach the edit's own OnKeyDown.
    input.Press(VK_SHIFT); // other keys still reach the control's own handler
    input.Press(VK_ESCAPE);
    input.MoveTo(splitter, 62, 100);
    input.Up(splitter, 62, 100);
    // Escape cancelled the drag, so the later move and release change nothing and OnMoved never
    // runs.
    EXPECT_EQ(left->Width(), 120);
    EXPECT_EQ(moved, 0);
    EXPECT_EQ(keys, (std::vector<WORD>{VK_SHIFT}));
    input.Press(VK_ESCAPE); // after the drag the handler has it again
    EXPECT_EQ(keys, (std::vector<WORD>{VK_SHIFT, VK_ESCAPE}));
    Snapshot(form, u"splitter_cancelled");
    // A drag without Esc still resizes.
    input.Drag(splitter, TPoint(2, 100), TPoint(32, 100));
    // 120 plus the 30-pixel drag.
    EXPECT_EQ(left->Width(), 150);
}

TEST_F(LayoutTest, ASplitterOnTheRightResizesTheRightNeighbour)
{
    TForm* form = NewForm(400, 200);
    TPanel* right = Add<TPanel>(form, 300, 0, 100, 200);
    right->SetAlign(alRight);
    TSplitter* splitter = Add<TSplitter>(form, 290, 0, 4, 200);
    splitter->SetAlign(alRight);
    // rsUpdate resizes the neighbour during the drag; the result is checked after the release.
    splitter->SetResizeStyle(rsUpdate);
    form->Show();
    input.Pump();
    // 400 minus the 100-wide right panel minus the 4-wide splitter.
    ASSERT_EQ(splitter->Left(), 296);
    input.Drag(splitter, TPoint(1, 50), TPoint(1 - 30, 50));
    // Dragging 30 left widens the right panel from 100 to 130, and its left edge moves from 300 to
    // 270.
    EXPECT_EQ(right->Width(), 130);
    EXPECT_EQ(right->Left(), 270);
}

class ClockTest : public testkit::UiTest
{
};

TEST_F(ClockTest, TimersFireOnTheClockAndDoubleClicksNeedTheTimeWindow)
{
    TForm* form = NewForm(200, 100);
    TTimer* timer = make<TTimer>(form);
    int ticks = 0;
    timer->SetInterval(100);
    timer->SetOnTimer([&](TObject*) { ++ticks; });
    // A 100 ms interval: no tick at 99 ms, the first tick at 100 ms, then 10 more over the next
    // 1000 ms.
    input.Wait(99);
    EXPECT_EQ(ticks, 0);
    input.Wait(1);
    EXPECT_EQ(ticks, 1);
    input.Wait(1000);
    EXPECT_EQ(ticks, 11);
    timer->SetEnabled(false);
    input.Wait(1000);
    EXPECT_EQ(ticks, 11);

    TPanel* panel = Add<TPanel>(form, 10, 10, 100, 50);
    int clicks = 0, doubles = 0;
    panel->OnClick = [&](TObject*) { ++clicks; };
    panel->OnDblClick = [&](TObject*) { ++doubles; };
    form->Show();
    input.Pump();
    // The first click of the double click also raises OnClick.
    input.DoubleClick(panel);
    EXPECT_EQ(doubles, 1);
    EXPECT_EQ(clicks, 1) << "the first click of a double click is a click";
    // The two clicks are more than the double-click time apart, so each is a plain click, bringing
    // clicks to 3.
    input.Click(panel);
    input.Wait(GetDoubleClickTime() + 1);
    input.Click(panel);
    EXPECT_EQ(doubles, 1) << "two clicks further apart than the double-click time";
    EXPECT_EQ(clicks, 3);
}

TEST_F(ClockTest, HintsShowAfterThePauseAndHideAgain)
{
    TForm* form = NewForm(200, 100);
    TButton* b = Add<TButton>(form, 10, 10, 75, 25);
    // The text after "|" goes to Application->Hint. The text before it is the caption of the hint
    // window.
    b->SetHint(u"Save the topic|Saves it");
    b->SetShowHint(true);
    form->Show();
    input.Pump();
    input.MoveTo(b);
    EXPECT_EQ(Application->Hint(), u"Saves it");
    // Right after the pointer arrives, no hint window is shown yet.
    EXPECT_TRUE(Application->HintWindow() == nullptr || !Application->HintWindow()->HandleAllocated());
    input.Wait(Application->HintPause() + 10);
    ASSERT_NE(Application->HintWindow(), nullptr);
    EXPECT_TRUE(IsWindowVisible(Application->HintWindow()->Handle()));
    EXPECT_EQ(Application->HintWindow()->Caption(), u"Save the topic");
    input.Wait(Application->HintHidePause() + 10);
    // After HintHidePause the hint window's handle is gone.
    EXPECT_FALSE(Application->HintWindow()->HandleAllocated());
}

TEST_F(ClockTest, AClickLeavesNoHintOverWhatItOpensUntilTheMouseLeavesTheControl)
{
    TForm* form = NewForm(200, 100);
    TButton* b = Add<TButton>(form, 10, 10, 75, 25);
    b->SetHint(u"Open the topics");
    b->SetShowHint(true);
    form->Show();
    input.Pump();
    auto shown = [] { return Application->HintWindow() && Application->HintWindow()->HandleAllocated(); };
    // Clicked before the hint's time (no hint window made yet), then clicked while the hint shows.
    for (bool hintFirst : {false, true})
    {
        SCOPED_TRACE(hintFirst);
        // Starts off the button, so the next move counts as entering it.
        input.MoveTo(form, 150, 80);
        input.MoveTo(b);
        if (hintFirst)
        {
            input.Wait(Application->HintPause() + 10);
            ASSERT_TRUE(shown());
        }
        input.Click(b);
        input.Wait(Application->HintPause() + 10);
        // A click hides any hint, and none shows after the pause, even when the pointer moves on
        // the same button.
        EXPECT_FALSE(shown());
        input.MoveTo(b, 5, 5);
        input.Wait(Application->HintPause() + 10);
        EXPECT_FALSE(shown()) << "the pointer moved on the button it clicked";
    }
    // Left and come back: the hint is there again.
    input.MoveTo(form, 150, 80);
    input.MoveTo(b);
    input.Wait(Application->HintPause() + 10);
    EXPECT_TRUE(shown());
}

class StandardControlsTest : public testkit::UiTest
{
};

// With AllowGrayed, a click takes the box from unchecked to grayed and Space takes it on to
// checked. SetChecked(false) raises OnClick as well, making three. Radio buttons are grouped by
// parent: r3 on the other panel leaves r1 checked, while r2 on the form unchecks it.
TEST_F(StandardControlsTest, CheckBoxesRadioButtonsAndSpeedButtons)
{
    TForm* form = NewForm(300, 200);
    TCheckBox* check = Add<TCheckBox>(form, 10, 10, 120, 17);
    check->SetCaption(u"Check");
    check->SetAllowGrayed(true);
    TRadioButton* r1 = Add<TRadioButton>(form, 10, 40, 120, 17);
    TRadioButton* r2 = Add<TRadioButton>(form, 10, 60, 120, 17);
    TPanel* other = Add<TPanel>(form, 150, 40, 100, 60);
    TRadioButton* r3 = Add<TRadioButton>(other, 5, 5, 90, 17);
    int checkClicks = 0;
    check->OnClick = [&](TObject*) { ++checkClicks; };
    form->Show();
    input.Pump();
    input.Click(check);
    EXPECT_EQ(check->State(), cbGrayed);
    input.Press(VK_SPACE);
    EXPECT_EQ(check->State(), cbChecked);
    check->SetChecked(false);
    EXPECT_EQ(checkClicks, 3) << "a change by the program raises OnClick too";
    input.Click(r1);
    input.Click(r3);
    EXPECT_TRUE(r1->Checked());
    EXPECT_TRUE(r3->Checked()) << "grouped by parent";
    input.Click(r2);
    EXPECT_FALSE(r1->Checked());
    EXPECT_TRUE(r2->Checked());

    TSpeedButton* a = Add<TSpeedButton>(form, 10, 120, 23, 22);
    TSpeedButton* b = Add<TSpeedButton>(form, 40, 120, 23, 22);
    a->SetGroupIndex(1);
    b->SetGroupIndex(1);
    int clicks = 0;
    a->OnClick = [&](TObject*) { ++clicks; };
    // In group 1 only one button is down. Clicking the down button again keeps it down and still
    // raises OnClick, so a's two clicks make clicks 2.
    input.Click(a);
    EXPECT_TRUE(a->Down());
    input.Click(a);
    EXPECT_TRUE(a->Down()) << "without AllowAllUp the down button stays down";
    input.Click(b);
    EXPECT_FALSE(a->Down());
    EXPECT_TRUE(b->Down());
    EXPECT_EQ(clicks, 2);
    // AllowAllUp lets a click bring the group's only down button up.
    b->SetAllowAllUp(true);
    input.Click(b);
    EXPECT_FALSE(b->Down());
    input.MoveTo(a);
    EXPECT_TRUE(a->MouseInControl());
    input.MoveTo(check);
    EXPECT_FALSE(a->MouseInControl());
    // A drag out of a plain speed button is no click.
    TSpeedButton* plain = Add<TSpeedButton>(form, 70, 120, 23, 22);
    int plainClicks = 0;
    plain->OnClick = [&](TObject*) { ++plainClicks; };
    // The release is outside the button, so OnClick is not raised.
    input.Drag(plain, TPoint(5, 5), TPoint(60, 5));
    EXPECT_EQ(plainClicks, 0);
    Snapshot(form, u"buttons");
}

// The hover follows the pointer while a button holds the mouse and again once it lets go: only the
// capturing control is entered during a drag, the one under the pointer afterwards.
TEST_F(StandardControlsTest, HoverFollowsThePointerThroughAndAfterACapture)
{
    TForm* form = NewForm(200, 100);
    TSpeedButton* button = Add<TSpeedButton>(form, 10, 10, 23, 22);
    TSpeedButton* other = Add<TSpeedButton>(form, 100, 10, 23, 22);
    button->SetFlat(true);
    std::vector<std::string> events;
    button->OnMouseEnter = [&](TObject*) { events.push_back("enter"); };
    button->OnMouseLeave = [&](TObject*) { events.push_back("leave"); };
    form->Show();
    input.MoveTo(button, 5, 5);
    input.Down(button, 5, 5);
    input.MoveTo(form, 150, 80); // dragged off, still captured
    EXPECT_FALSE(button->MouseInControl());
    input.MoveTo(button, 6, 6); // and back
    EXPECT_TRUE(button->MouseInControl());
    input.MoveTo(other, 5, 5);
    EXPECT_FALSE(other->MouseInControl()) << "not entered while the first button holds the mouse";
    // Releasing over the other button ends the capture. The other button is then entered and the
    // first one is no longer hovered.
    input.Up(other, 5, 5);
    EXPECT_TRUE(other->MouseInControl()) << "entered once the capture ends";
    EXPECT_FALSE(button->MouseInControl());
    input.MoveTo(button, 5, 5);
    EXPECT_TRUE(button->MouseInControl());
    // Five events in all: the button was entered three times and left twice.
    EXPECT_EQ(events, (std::vector<std::string>{"enter", "leave", "enter", "leave", "enter"}));
    // Released off every control: moving back onto the button enters it again.
    input.Down(button, 5, 5);
    input.MoveTo(form, 150, 80);
    input.Up(form, 150, 80);
    EXPECT_FALSE(button->MouseInControl());
    input.MoveTo(button, 5, 5);
    EXPECT_TRUE(button->MouseInControl());
    // The handlers capture the local vector, so they are cleared before it goes out of scope.
    button->OnMouseEnter = nullptr;
    button->OnMouseLeave = nullptr;
}

TEST_F(StandardControlsTest, PanelsLabelsAndBevelsPaintTheClassicLook)
{
    TForm* form = NewForm(300, 200);
    TPanel* raised = Add<TPanel>(form, 10, 10, 100, 50);
    raised->SetCaption(u"Raised");
    TPanel* lowered = Add<TPanel>(form, 120, 10, 100, 50);
    lowered->SetBevelOuter(bvLowered);
    lowered->SetBorderWidth(3);
    lowered->SetColor(clWhite);
    TLabel* label = Add<TLabel>(form, 10, 80, 10, 10);
    label->SetCaption(u"Hello");
    TLabel* wrapped = Add<TLabel>(form, 10, 110, 70, 10);
    wrapped->SetWordWrap(true);
    wrapped->SetCaption(u"one two three four");
    form->Show();
    input.Pump();
    // A raised panel has its highlight at the top left and its shadow at the bottom right; a
    // lowered one has the shadow at the top left.
    EXPECT_EQ(testkit::PixelAt(raised, 0, 0), static_cast<TColor>(ColorToRGB(clBtnHighlight)));
    EXPECT_EQ(testkit::PixelAt(raised, 99, 49), static_cast<TColor>(ColorToRGB(clBtnShadow)));
    EXPECT_EQ(testkit::PixelAt(lowered, 0, 0), static_cast<TColor>(ColorToRGB(clBtnShadow)));
    EXPECT_EQ(testkit::PixelAt(lowered, 2, 2), clWhite) << "the border is drawn in the panel's colour";
    TRect inner = lowered->ClientRect();
    lowered->AdjustClientRect(inner);
    // A 1-pixel bevel plus a 3-pixel border on each side: 100 by 50 becomes (4,4)..(96,46).
    EXPECT_EQ(inner, TRect(4, 4, 96, 46));
    EXPECT_EQ(label->Width(), 5 * 7) << "AutoSize: the caption's width in the fixed-metrics font";
    EXPECT_EQ(label->Height(), 13);
    EXPECT_EQ(wrapped->Width(), 70);
    // At 70 pixels wide the caption breaks into two lines of 13.
    EXPECT_EQ(wrapped->Height(), 2 * 13) << "\"one two\" and \"three four\" on two lines";
    Snapshot(form, u"panels_labels");
}

TEST_F(StandardControlsTest, ActionsDriveControlsMenusAndShortcuts)
{
    TForm* form = NewForm(300, 200);
    TActionList* list = make<TActionList>(form);
    TAction* save = make<TAction>(form);
    save->SetActionList(list);
    save->SetCaption(u"&Save");
    save->SetShortCut(ShortCut(u'S', TShiftState{ssCtrl}));
    int executed = 0;
    bool canSave = true;
    save->OnExecute = [&](TObject*) { ++executed; };
    save->OnUpdate = [&](TObject*) { save->SetEnabled(canSave); };
    TButton* button = Add<TButton>(form, 10, 10, 75, 25);
    button->SetAction(save);
    // The button takes its caption from the action as soon as the action is set.
    EXPECT_EQ(button->Caption(), u"&Save");
    form->Show();
    input.Pump();
    input.Click(button);
    EXPECT_EQ(executed, 1);
    input.Press(u'S', TShiftState{ssCtrl});
    EXPECT_EQ(executed, 2);
    canSave = false;
    // OnUpdate runs while idle and disables the action, and through it the button.
    Application->DoIdle();
    EXPECT_FALSE(button->Enabled());
    input.Press(u'S', TShiftState{ssCtrl});
    EXPECT_EQ(executed, 2) << "a disabled action does not run";
}

TEST_F(StandardControlsTest, AnExceptionOfAnyKindInAHandlerIsReportedAndTheProgramGoesOn)
{
    // Whatever a handler raises, the window layer takes it at the message: OnException, else a
    // message box, and the next message is handled as usual.
    const struct
    {
        const char* kind;
        std::function<void()> raise;
        const char16_t* reported;
    } cases[] = {
        {"the class library's", [] { throw EConvertError(u"bad number"); }, u"bad number"},
        {"a library's own", [] { throw std::runtime_error("Misplaced UTF-16 surrogate"); },
         u"Misplaced UTF-16 surrogate"},
        {"none of the standard's", [] { throw 1; }, u"An unknown exception was raised"},
    };
    TForm* form = NewForm(300, 200);
    TButton* button = Add<TButton>(form, 10, 10, 75, 25);
    TTimer* timer = make<TTimer>(form);
    timer->SetEnabled(false);
    timer->SetInterval(100);
    form->Show();
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.kind);
        // c is captured by reference into the handlers; it stays alive for the whole loop pass in
        // which they run.
        button->OnClick = [&](TObject*) { c.raise(); };
        timer->SetOnTimer(
            [&](TObject*)
            {
                // The timer stops itself first, so each case raises only once from the timer.
                timer->SetEnabled(false);
                c.raise();
            });
        UnicodeString caught;
        Application->OnException = [&](TObject*, Exception* e) { caught = e->Message(); };
        input.Click(button);
        EXPECT_EQ(caught, c.reported);
        caught = u"";
        timer->SetEnabled(true);
        input.Wait(150);
        EXPECT_EQ(caught, c.reported) << "from a timer";
        Application->OnException = nullptr;
        // With OnException cleared, the error goes to a message box whose text is the message with
        // a full stop added.
        pal::ClearShownMessageBoxes();
        input.Click(button);
        ASSERT_EQ(pal::ShownMessageBoxes().size(), 1u);
        EXPECT_EQ(pal::ShownMessageBoxes().back().text, UnicodeString(c.reported).u16() + u".");
    }
}

} // namespace

namespace
{
class MoreLayoutTest : public testkit::UiTest
{
};

TEST_F(MoreLayoutTest, AnAutoSizedPanelFitsItsChildren)
{
    TForm* form = NewForm(400, 300);
    TPanel* panel = Add<TPanel>(form, 10, 10, 300, 200);
    panel->SetBevelOuter(bvNone);
    Add<TButton>(panel, 10, 10, 75, 25);
    TButton* second = Add<TButton>(panel, 100, 50, 75, 25);
    panel->SetAutoSize(true);
    // bevelNone adds no frame, and the children's left and top offsets of 10 are kept. Width 175 =
    // 100 + 75 and height 75 = 50 + 25, set by the second button's far edge.
    EXPECT_EQ(panel->Width(), 175);
    EXPECT_EQ(panel->Height(), 75);
    second->SetLeft(200);
    // Moving the second button to 200 gives 200 + 75 = 275.
    EXPECT_EQ(panel->Width(), 275) << "follows its children";
}

TEST_F(MoreLayoutTest, KeyPreviewLetsTheFormSeeKeysFirst)
{
    TForm* form = NewForm(200, 100);
    TEdit* edit = Add<TEdit>(form, 10, 10, 100, 21);
    std::vector<UnicodeString> log;
    form->SetKeyPreview(true);
    form->OnKeyPress = [&](TObject*, WideChar& key)
    {
        log.push_back(u"form");
        // A key set to 0 is swallowed, so the edit never sees the 'x'.
        if (key == u'x') key = 0;
    };
    edit->OnKeyPress = [&](TObject*, WideChar&) { log.push_back(u"edit"); };
    form->Show();
    input.Pump();
    input.Type(u"ax");
    // The form sees each key first; the edit gets 'a' but not 'x'.
    EXPECT_EQ(log, (std::vector<UnicodeString>{u"form", u"edit", u"form"}));
    EXPECT_EQ(edit->Text(), u"a");
}

TEST_F(MoreLayoutTest, StayOnTopAndWindowStates)
{
    TForm* normal = NewForm(200, 100);
    TForm* top = NewForm(200, 100);
    top->SetFormStyle(fsStayOnTop);
    top->Show();
    normal->Show();
    input.Pump();
    // fsStayOnTop sets WS_EX_TOPMOST on the form's window.
    EXPECT_NE(GetWindowLongW(top->Handle(), GWL_EXSTYLE) & WS_EX_TOPMOST, 0);
    normal->SetWindowState(wsMaximized);
    input.Pump();
    EXPECT_TRUE(IsZoomed(normal->Handle()));
    EXPECT_GE(normal->Width(), 1920) << "maximized over the work area";
    EXPECT_GE(normal->ClientHeight(), 900);
}
} // namespace

namespace
{
class GraphicControlsTest : public testkit::UiTest
{
};

TEST_F(GraphicControlsTest, ImagesShapesBevelsAndGlyphsPaintWhereExpected)
{
    TForm* form = NewForm(300, 200);
    TImage* image = Add<TImage>(form, 10, 10, 40, 40);
    TBitmap bmp;
    bmp.SetSize(10, 10);
    bmp.Canvas()->Brush()->SetColor(clRed);
    bmp.Canvas()->FillRect(TRect(0, 0, 10, 10));
    image->Picture()->SetGraphic(&bmp);
    image->SetStretch(true);
    TShape* shape = Add<TShape>(form, 60, 10, 40, 40);
    shape->Brush()->SetColor(clLime);
    shape->Pen()->SetColor(clBlue);
    TBevel* bevel = Add<TBevel>(form, 110, 10, 40, 40);
    bevel->SetShape(bsTopLine);
    TLabel* transparent = Add<TLabel>(form, 160, 10, 40, 13);
    transparent->SetTransparent(true);
    transparent->SetCaption(u"");
    TSpeedButton* glyph = Add<TSpeedButton>(form, 10, 60, 30, 30);
    TBitmap g;
    g.SetSize(8, 8);
    g.Canvas()->Brush()->SetColor(clNavy);
    g.Canvas()->FillRect(TRect(0, 0, 8, 8));
    // The bottom-left pixel sets the glyph's transparent colour; the rest of the glyph is navy.
    g.Canvas()->SetPixels(0, 7, clFuchsia); // the bottom-left pixel is the glyph's transparent colour
    glyph->SetGlyph(&g);
    form->Show();
    input.Pump();
    EXPECT_EQ(testkit::PixelAt(image, 39, 39), clRed) << "stretched to the whole control";
    // The pen draws the outline at (0,0); the brush fills the inside.
    EXPECT_EQ(testkit::PixelAt(shape, 0, 0), clBlue);
    EXPECT_EQ(testkit::PixelAt(shape, 20, 20), clLime);
    // A top-line bevel is a shadow line at y=0 with a highlight line at y=1 below it.
    EXPECT_EQ(testkit::PixelAt(bevel, 5, 0), static_cast<TColor>(ColorToRGB(clBtnShadow)));
    EXPECT_EQ(testkit::PixelAt(bevel, 5, 1), static_cast<TColor>(ColorToRGB(clBtnHighlight)));
    EXPECT_EQ(testkit::PixelAt(transparent, 5, 5), static_cast<TColor>(ColorToRGB(clBtnFace)))
        << "a transparent label shows its parent";
    EXPECT_EQ(testkit::PixelAt(glyph, 15, 15), clNavy) << "the glyph in the middle";
    Snapshot(form, u"graphic_controls");
    image->SetAutoSize(true);
    // With AutoSize, the image takes the bitmap's own width of 10, not the stretched 40.
    EXPECT_EQ(image->Width(), 10);
}

TEST_F(GraphicControlsTest, AnImageShowsAStandardIconAtItsSize)
{
    TForm* form = NewForm(100, 100);
    TImage* image = Add<TImage>(form, 10, 10, 60, 60);
    image->SetAutoSize(true);
    // With AutoSize on, the image takes the icon's 32 by 32 size as soon as the icon is set.
    image->Picture()->Icon()->SetHandle(LoadIcon(nullptr, IDI_ERROR));
    EXPECT_EQ(image->Width(), 32);
    EXPECT_EQ(image->Height(), 32);
    form->Show();
    input.Pump();
    EXPECT_EQ(testkit::PixelAt(image, 6, 15), clRed);
    EXPECT_EQ(testkit::PixelAt(image, 15, 15), clWhite);
    // Taking the picture over copies the icon; the standard icon stays shared.
    TPicture copy;
    copy.Assign(image->Picture());
    ASSERT_NE(dynamic_cast<TIcon*>(copy.Graphic()), nullptr);
    // The copy holds the very same handle as the system icon.
    EXPECT_EQ(copy.Icon()->Handle(), LoadIcon(nullptr, IDI_ERROR));
    // Asking for a bitmap replaces the icon.
    image->Picture()->Bitmap();
    EXPECT_EQ(dynamic_cast<TIcon*>(image->Picture()->Graphic()), nullptr);
}

TEST_F(StandardControlsTest, TheShieldSitsBesideTheCaption)
{
    TForm* form = NewForm(220, 60);
    TButton* plain = Add<TButton>(form, 10, 10, 100, 25);
    plain->SetCaption(u"Zmień");
    TButton* shielded = Add<TButton>(form, 115, 10, 100, 25);
    shielded->SetCaption(u"Zmień");
    // The button answers 1 to BCM_SETSHIELD, and ElevationRequired then reads true.
    EXPECT_EQ(SendMessageW(shielded->Handle(), BCM_SETSHIELD, 0, TRUE), 1);
    EXPECT_TRUE(shielded->ElevationRequired());
    form->Show();
    input.Pump();
    // The caption (5 glyphs of 7 px) and the shield (16 + 3) are centred together: the shield
    // starts at (100 - 54) / 2 = 23 and the text at 42.
    const auto blue = static_cast<TColor>(RGB(0, 64, 192)), yellow = static_cast<TColor>(RGB(255, 200, 0));
    // In these checks, 12 is the vertical middle of the 25-high button. The shield's pixels are
    // tested at offsets from its left edge at x=23.
    EXPECT_EQ(testkit::PixelAt(shielded, 23 + 4, 12 - 3), blue);
    EXPECT_EQ(testkit::PixelAt(shielded, 23 + 11, 12 - 3), yellow);
    EXPECT_EQ(testkit::PixelAt(shielded, 23 + 4, 12 + 3), yellow);
    bool textOnTheRight = false, textOnTheLeft = false;
    // Black text must show at x=45, inside the text that starts at 42, and nowhere in 8..22, left
    // of the shield.
    for (int y = 5; y < 20; ++y)
    {
        textOnTheRight = textOnTheRight || testkit::PixelAt(shielded, 45, y) == clBlack;
        for (int x = 8; x < 23; ++x)
            textOnTheLeft = textOnTheLeft || testkit::PixelAt(shielded, x, y) == clBlack;
    }
    EXPECT_TRUE(textOnTheRight);
    EXPECT_FALSE(textOnTheLeft);
    // The plain button has no shield blue along y=9.
    for (int x = 20; x < 40; ++x)
        EXPECT_NE(testkit::PixelAt(plain, x, 9), blue) << x;
    Snapshot(form, u"shield_button");
    shielded->SetElevationRequired(false);
    input.Pump();
    EXPECT_FALSE(shielded->ElevationRequired());
    // With the shield turned off, the spot where it was is button face again.
    EXPECT_EQ(testkit::PixelAt(shielded, 23 + 4, 12 - 3), static_cast<TColor>(ColorToRGB(clBtnFace)));
}

} // namespace
