// Forms on the screen: placement, finding controls, the screen object, scroll boxes, the wheel and
// mouse tracking.

#include "platform/controls/extctrls.h"
#include "platform/controls/forms.h"
#include "platform/controls/stdctrls.h"
#include "platform/testkit/ui_test.h"
#include "platform/ui/ui_hooks.h"

#include <vector>

namespace
{

class ScreenTest : public testkit::UiTest
{
};

TEST_F(ScreenTest, ScreenMetricsAndFormPositions)
{
    // The fixture's screen is one 1920x1080 monitor whose work area stops 40 pixels short of the
    // bottom (1080 - 1040), and the position checks below rely on those numbers.
    EXPECT_EQ(Screen->Width(), 1920);
    EXPECT_EQ(Screen->Height(), 1080);
    EXPECT_EQ(Screen->DesktopRect(), TRect(0, 0, 1920, 1080));
    EXPECT_EQ(Screen->WorkAreaRect(), TRect(0, 0, 1920, 1040));
    EXPECT_EQ(Screen->MonitorCount(), 1);
    EXPECT_TRUE(Screen->Monitors(0)->Primary());

    TForm* form = NewForm(300, 200);
    form->SetPosition(poScreenCenter);
    form->Show();
    input.Pump();
    TRect r = form->BoundsRect();
    // Centring uses the work area rather than the whole screen, so the expected top uses 1040. For
    // a 300x200 form that gives left 810 and top 420. The bounds are read back, so the check holds
    // even if the form's frame changes its size.
    EXPECT_EQ(r.left, (1920 - r.Width()) / 2);
    EXPECT_EQ(r.top, (1040 - r.Height()) / 2);
    EXPECT_EQ(Screen->ActiveForm(), form);
    EXPECT_EQ(Screen->FormCount(), 1);

    // The form passed to CreateNew becomes the owner, and poOwnerFormCenter centres on that owner.
    // Only the horizontal centres are compared.
    TForm* owned = TForm::CreateNew(form);
    owned->SetBounds(0, 0, 100, 80);
    owned->SetPosition(poOwnerFormCenter);
    owned->Show();
    input.Pump();
    EXPECT_EQ(owned->BoundsRect().CenterPoint().x, form->BoundsRect().CenterPoint().x);
    // Showing the owned form makes it the active form in place of its owner.
    EXPECT_EQ(Screen->ActiveForm(), owned);

    // A form too big for the work area stays on it.
    TForm* big = NewForm(2500, 100);
    big->SetPosition(poScreenCenter);
    big->Show();
    input.Pump();
    // Centring this form would give a left of (1920 - 2500) / 2 = -290. The form is kept on the
    // work area, so its left edge is 0.
    EXPECT_EQ(big->Left(), 0);
}

// The monitor of a rectangle: the one it overlaps most; on none, the nearest to it, none or the
// primary one as asked. Rectangles of any coordinates, the largest included.
TEST_F(ScreenTest, TheMonitorOfARectangle)
{
    // The current layout is saved so it can be restored at the end for later tests. Each pair
    // given to SetMonitors is a monitor's rectangle followed by its work area. The second monitor
    // lies to the right of the primary, and the third lies left of it and partly above it.
    const std::vector<pal::MonitorLayout> before = pal::Monitors();
    pal::SetMonitors({{RECT{0, 0, 1920, 1080}, RECT{0, 0, 1920, 1040}},
                      {RECT{1920, 0, 3200, 1024}, RECT{1920, 0, 3200, 1024}},
                      {RECT{-1280, -600, 0, 424}, RECT{-1280, -600, 0, 424}}});
    constexpr int kNone = -1;
    const struct
    {
        const char* name;
        TRect rect;
        // These columns hold the MonitorNum expected from the default call, from mdNull and from
        // mdPrimary. kNone means no monitor was returned.
        int nearest, null, primary;
    } rows[] = {
        {"on the primary", {100, 100, 900, 700}, 0, 0, 0},
        {"on both, mostly the second", {1500, 100, 2500, 700}, 1, 1, 1},
        {"on the primary and the third, mostly the third", {-1280, -100, 200, 300}, 2, 2, 2},
        {"below the second, nearer it than the primary", {2000, 1050, 2100, 1060}, 1, kNone, 0},
        {"far right", {100000, 10, 100500, 500}, 1, kNone, 0},
        {"far up and left", {-100000, -100000, -99000, -99000}, 2, kNone, 0},
        {"far below the primary", {1000, 100000, 1400, 100400}, 0, kNone, 0},
        {"the largest rectangle away to the right", {2147483000, 0, 2147483647, 2147483647}, 1, kNone, 0},
        {"the lowest corner", {-2147483647 - 1, -2147483647 - 1, -2147483000, -2147483000}, 2, kNone, 0},
    };
    // A null monitor maps to kNone, so one comparison covers both the found and the not-found
    // results.
    const auto index = [](TMonitor* monitor) { return monitor ? monitor->MonitorNum() : kNone; };
    for (const auto& row : rows)
    {
        // Each failure is labelled with its row's name.
        SCOPED_TRACE(row.name);
        EXPECT_EQ(index(Screen->MonitorFromRect(row.rect)), row.nearest);
        EXPECT_EQ(index(Screen->MonitorFromRect(row.rect, mdNull)), row.null);
        EXPECT_EQ(index(Screen->MonitorFromRect(row.rect, mdPrimary)), row.primary);
    }
    // The point (5000, 10) is right of the second monitor, which ends at 3200, so no monitor
    // contains it. mdNull therefore yields nothing, while the default call returns the nearest
    // monitor.
    EXPECT_EQ(index(Screen->MonitorFromPoint(TPoint(5000, 10), mdNull)), kNone);
    EXPECT_EQ(index(Screen->MonitorFromPoint(TPoint(5000, 10))), 1);
    EXPECT_EQ(Screen->Monitors(2)->WorkareaRect(), TRect(-1280, -600, 0, 424));
    // The saved layout is put back even after failed EXPECTs, because those checks do not end the
    // test.
    pal::SetMonitors(before);
}

TEST_F(ScreenTest, FindingControlsUnderThePointAndTheirForms)
{
    TForm* form = NewForm(300, 200);
    TPanel* panel = Add<TPanel>(form, 10, 10, 200, 150);
    panel->SetName(u"Panel");
    TLabel* label = Add<TLabel>(panel, 5, 5, 50, 13);
    label->SetName(u"Caption");
    TEdit* edit = Add<TEdit>(panel, 5, 40, 100, 21);
    form->Show();
    input.Pump();
    EXPECT_EQ(FindVCLWindow(edit->ClientToScreen(TPoint(3, 3))), edit);
    // The label has no window, so FindVCLWindow stops at the panel that holds it.
    EXPECT_EQ(FindVCLWindow(label->ClientToScreen(TPoint(1, 1))), panel)
        << "windowless controls have no window";
    // FindDragTarget does reach windowless controls, so the same point gives the label.
    EXPECT_EQ(FindDragTarget(label->ClientToScreen(TPoint(1, 1)), false), label);
    EXPECT_EQ(GetParentForm(label), form);
    // The lookup ignores case, because "caption" finds the label named "Caption".
    EXPECT_EQ(testkit::FindControlByName(form, u"caption"), label);
    // The orphan has neither owner nor parent, so it is freed explicitly. ValidParentForm throws
    // for it where GetParentForm returns null.
    TControl* orphan = make<TLabel>(nullptr);
    EXPECT_EQ(GetParentForm(orphan), nullptr);
    EXPECT_THROW(ValidParentForm(orphan), EInvalidOperation);
    orphan->Free();
    // The points are in the panel's client coordinates. (6, 6) falls inside the label at (5, 5,
    // 50x13), and (6, 45) falls inside the edit at (5, 40, 100x21).
    EXPECT_EQ(panel->ControlAtPos(TPoint(6, 6), false), label);
    EXPECT_EQ(panel->ControlAtPos(TPoint(6, 45), false), nullptr) << "windowed children only when asked";
    EXPECT_EQ(panel->ControlAtPos(TPoint(6, 45), false, true), edit);
    EXPECT_EQ(Mouse->CursorPos(), TPoint(pal::CursorPosition()));
}

TEST_F(ScreenTest, MouseEnterLeaveAndTheWheel)
{
    TForm* form = NewForm(300, 200);
    TPanel* a = Add<TPanel>(form, 10, 10, 100, 100);
    TLabel* b = Add<TLabel>(form, 150, 10, 50, 13);
    std::vector<UnicodeString> log;
    a->OnMouseEnter = [&](TObject*) { log.push_back(u"enter a"); };
    a->OnMouseLeave = [&](TObject*) { log.push_back(u"leave a"); };
    b->OnMouseEnter = [&](TObject*) { log.push_back(u"enter b"); };
    b->OnMouseLeave = [&](TObject*) { log.push_back(u"leave b"); };
    TEdit* edit = Add<TEdit>(a, 5, 5, 80, 21);
    int wheel = 0;
    bool formGotIt = false;
    a->OnMouseWheel = [&](TObject*, TShiftState, int delta, TPoint, bool& handled)
    {
        wheel += delta;
        handled = true;
    };
    form->OnMouseWheel = [&](TObject*, TShiftState, int, TPoint, bool&) { formGotIt = true; };
    form->Show();
    input.Pump();
    // (90, 90) is inside panel a (100x100) but right of the edit, which ends at x = 85, so the
    // mouse enters a itself.
    input.MoveTo(a, 90, 90);
    input.MoveTo(b);
    // (250, 150) is on the form, clear of b (150..200, 10..23), so this move makes the mouse leave
    // b.
    input.MoveTo(form, 250, 150);
    std::vector<UnicodeString> want = {u"enter a", u"leave a", u"enter b", u"leave b"};
    EXPECT_EQ(log, want);
    // The wheel goes to the focused control and up its parents until one takes it.
    ASSERT_TRUE(edit->Focused());
    // Two notches down arrive as -240, which is 120 per notch. The edit leaves the wheel
    // unhandled, panel a takes it and sets handled, so the form's handler never runs.
    input.Wheel(edit, -2);
    EXPECT_EQ(wheel, -240);
    EXPECT_FALSE(formGotIt);
}

TEST_F(ScreenTest, ScrollBoxScrollsItsChildrenByItsBars)
{
    TForm* form = NewForm(300, 200);
    TScrollBox* box = Add<TScrollBox>(form, 10, 10, 200, 150);
    TPanel* far = Add<TPanel>(box, 10, 400, 50, 50);
    form->Show();
    input.Pump();
    SCROLLINFO si{sizeof(SCROLLINFO), SIF_ALL, 0, 0, 0, 0, 0};
    ASSERT_TRUE(GetScrollInfo(box->Handle(), SB_VERT, &si));
    // The child's bottom is 400 + 50 = 450, so the bar's Range is 450. The window system's
    // inclusive maximum is 449.
    EXPECT_EQ(si.nMax, 449);
    EXPECT_EQ(box->VertScrollBar()->Range(), 450);
    SendMessageW(box->Handle(), WM_VSCROLL, SB_LINEDOWN, 0);
    // One line down moves the bar by 8, and the child moves up by the same amount, from 400 to
    // 392.
    EXPECT_EQ(box->VertScrollBar()->Position(), 8);
    EXPECT_EQ(far->Top(), 392);
    // A click on the bar's lower arrow scrolls a line down too (SB_LINEDOWN from the bar).
    RECT wr;
    GetWindowRect(box->Handle(), &wr);
    // The click lands 4 pixels in from the right and 6 up from the bottom of the box's window
    // rectangle, which is inside the vertical bar's lower arrow.
    input.ClickScreen(TPoint(wr.right - 4, wr.bottom - 6));
    EXPECT_EQ(box->VertScrollBar()->Position(), 16);
    // ScrollInView must leave the whole panel inside the client area, and the two checks that
    // follow test both of its edges.
    box->ScrollInView(far);
    EXPECT_LE(far->BoundsRect().bottom, box->ClientHeight());
    EXPECT_GE(far->Top(), 0);
    Snapshot(form, u"scroll_box");
}

} // namespace

namespace
{
class ApplicationTest : public testkit::UiTest
{
};

TEST_F(ApplicationTest, RunShowsTheMainFormAndEndsWhenItCloses)
{
    TForm* main = NewForm(200, 100);
    Application->SetMainForm(main);
    bool shown = false;
    main->OnShow = [&](TObject*) { shown = true; };
    // The close is posted before Run, so Run's own message loop delivers it. By then Run has shown
    // the main form, and closing that form ends Run with Terminated set.
    PostMessageW(main->Handle(), WM_CLOSE, 0, 0);
    Application->Run();
    EXPECT_TRUE(shown);
    EXPECT_TRUE(Application->Terminated());
}
} // namespace
