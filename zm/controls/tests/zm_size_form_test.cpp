// The typing-mode request and switch, and the sizeable form base: minimum size while the frame is
// dragged, size changes, the typing mode asked at creation, the design callback and activation.

#include <string>
#include <vector>

#include "platform/controls/stdctrls.h"
#include "platform/testkit/ui_test.h"
#include "zm/controls/tests/erase_probe.h"
#include "zm/controls/zm_insert_mode.h"
#include "zm/controls/zm_panel.h"
#include "zm/controls/zm_size_form.h"
#include "zm/controls/zm_window_sizing.h"

namespace
{

// An edit that takes part in the typing mode.
class ModeEdit : public TEdit, public ZM_insert_mode_control
{
public:
    explicit ModeEdit(TComponent* owner) : TEdit(owner) {}
    // Counts each call, so a test can tell how many times a mode change reached this edit.
    void set_insert_mode(bool insert) override
    {
        m_insert = insert;
        ++switched;
    }
    bool InsertMode() const override { return m_insert; }
    int switched = 0;

private:
    // Every ModeEdit starts in insert mode.
    bool m_insert = true;
};

// Fixture that clears Application->OnMessage afterwards, because the handlers set by these tests
// capture locals of the test body.
class InsertMode : public testkit::UiTest
{
protected:
    void TearDown() override
    {
        Application->OnMessage = nullptr;
        UiTest::TearDown();
    }
};

// check_replace_insert_mode acts only on Insert with no Ctrl, Shift or Alt held. For any other
// key, or a modified Insert, it returns false, leaves the key unchanged and sends the application
// nothing.
TEST_F(InsertMode, OnlyAPlainInsertKeyGoesToTheApplication)
{
    std::vector<MSG> seen;
    bool take = true;
    Application->OnMessage = [&](MSG& msg, bool& handled)
    {
        seen.push_back(msg);
        // take lets the test decide whether the application claims the request.
        handled = take;
    };
    const struct
    {
        WORD key;
        TShiftState shift;
    } refused[] = {{VK_INSERT, TShiftState{ssCtrl}},
                   {VK_INSERT, TShiftState{ssShift}},
                   {VK_INSERT, TShiftState{ssAlt}},
                   {VK_DELETE, TShiftState()},
                   {'I', TShiftState()}};
    for (const auto& r : refused)
    {
        WORD key = r.key;
        EXPECT_FALSE(check_replace_insert_mode(true, key, r.shift));
        EXPECT_EQ(key, r.key);
    }
    EXPECT_TRUE(seen.empty());

    // Taken: the key is consumed and the request asks for the opposite mode.
    WORD key = VK_INSERT;
    EXPECT_TRUE(check_replace_insert_mode(true, key, TShiftState()));
    // A request that is taken sets the key to 0, so the edit does not process Insert a second
    // time.
    EXPECT_EQ(key, 0);
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].message, 5032u);
    EXPECT_EQ(seen[0].wParam, 0u);
    // lParam carries the wanted mode, the opposite of the current one: insert (true) asks for 0
    // and overwrite (false) asks for 1.
    EXPECT_EQ(seen[0].lParam, 0);
    EXPECT_EQ(seen[0].hwnd, nullptr);
    key = VK_INSERT;
    EXPECT_TRUE(check_replace_insert_mode(false, key, TShiftState()));
    EXPECT_EQ(seen[1].lParam, 1);

    // Not handled: the edit keeps the key.
    take = false;
    key = VK_INSERT;
    EXPECT_FALSE(check_replace_insert_mode(true, key, TShiftState()));
    EXPECT_EQ(key, VK_INSERT);

    // No handler at all.
    Application->OnMessage = nullptr;
    EXPECT_FALSE(check_replace_insert_mode(true, key, TShiftState()));
    EXPECT_EQ(key, VK_INSERT);
}

// set_insert_mode walks the whole control tree below the given parent, through group boxes and
// panels. It calls only controls that implement the typing-mode interface, so the plain TEdit is
// left untouched.
TEST_F(InsertMode, SetInsertModeReachesEveryLevel)
{
    TForm* form = NewForm();
    auto* group = Add<TGroupBox>(form, 10, 10, 200, 150);
    auto* panel = Add<TPanel>(group, 10, 20, 150, 100);
    auto* deep = Add<ModeEdit>(panel, 5, 5, 100, 21);
    auto* top = Add<ModeEdit>(form, 220, 10, 100, 21);
    auto* plain = Add<TEdit>(form, 220, 40, 100, 21);
    set_insert_mode(form, false);
    EXPECT_FALSE(deep->InsertMode());
    EXPECT_FALSE(top->InsertMode());
    // The nested edit received exactly one switch.
    EXPECT_EQ(deep->switched, 1);
    EXPECT_EQ(plain->Text(), u"");
    // Starting from the group reaches only the group's descendants, so the edit placed directly on
    // the form keeps overwrite.
    set_insert_mode(group, true);
    EXPECT_TRUE(deep->InsertMode());
    EXPECT_FALSE(top->InsertMode());
    // A null parent must be accepted; the test only requires that the call returns.
    set_insert_mode(nullptr, true);
}

// A dialog with two edits and a record of its mode and design calls.
class TTestDialog : public TSizeForm
{
public:
    // Two ModeEdits at fixed places give the mode and focus tests two candidates. OnShow is logged
    // so that its order against the design callback can be checked.
    TTestDialog() : TSizeForm(true)
    {
        SetBounds(100, 100, 400, 300);
        first = make<ModeEdit>(this);
        first->SetParent(this);
        first->SetBounds(10, 10, 100, 21);
        second = make<ModeEdit>(this);
        second->SetParent(this);
        second->SetBounds(10, 40, 100, 21);
        OnShow = [this](TObject*) { events.push_back("OnShow"); };
    }
    // Logs each mode the form is given, then lets TSizeForm pass it on to the edits.
    void set_insert_mode(bool insert) override
    {
        modes.push_back(insert);
        TSizeForm::set_insert_mode(insert);
    }
    // Exposes the screen font table the form took over when it was created.
    ZM_FONT* ScreenFonts() const { return screenFonts; }
    ModeEdit* first;
    ModeEdit* second;
    std::vector<bool> modes;
    std::vector<std::string> events;
};

// Fixture that builds on InsertMode for its OnMessage cleanup. It also resets the static design
// callback, the debug flag and the global is_window_sizing, all of which outlive a single form.
class SizeForm : public InsertMode
{
protected:
    void TearDown() override
    {
        TSizeForm::set_default_elem_font(nullptr, nullptr, nullptr, nullptr, nullptr);
        TSizeForm::isDebugMode = false;
        is_window_sizing = false;
        InsertMode::TearDown();
    }
    // Presses the frame at a screen point and drags it by (dx, dy).
    void DragFrame(POINT at, int dx, int dy)
    {
        pal::InjectMouseMove(at);
        pal::InjectMouseButton(pal::MouseButton::Left, true, at);
        input.Pump();
        // Four moves, each a quarter of the distance, give the form a series of sizing steps
        // instead of a single jump.
        for (int i = 1; i <= 4; ++i)
        {
            pal::InjectMouseMove(POINT{at.x + dx * i / 4, at.y + dy * i / 4});
            input.Pump();
        }
        pal::InjectMouseButton(pal::MouseButton::Left, false, POINT{at.x + dx, at.y + dy});
        input.Pump();
    }
};

TEST_F(SizeForm, DraggingTheFrameKeepsTheMinimumClientSize)
{
    auto dialog = MakeOwned<TTestDialog>();
    dialog->Show();
    input.Pump();
    // construct_form(240, 212) fixes the minimum client size for the rest of the test.
    dialog->construct_form(240, 212);
    std::vector<bool> sizing;
    // OnResize records is_window_sizing, so the test can see that it is true during the drag and
    // false after it.
    dialog->OnResize = [&](TObject*) { sizing.push_back(is_window_sizing); };

    const TRect before = dialog->BoundsRect();
    // Dragging the left edge 300 px to the right would leave a client about 100 wide. The minimum
    // holds the client width at 240, and the right edge does not move.
    DragFrame(POINT{before.left + 1, before.top + 150}, 300, 0); // the left edge to a client of ~100
    EXPECT_EQ(dialog->ClientWidth(), 240);
    EXPECT_EQ(dialog->BoundsRect().right, before.right);
    ASSERT_FALSE(sizing.empty());
    EXPECT_TRUE(sizing.front());
    EXPECT_FALSE(is_window_sizing);

    const TRect mid = dialog->BoundsRect();
    // Dragging the bottom-right corner 400 px up and to the left is clamped at 240 by 212, and the
    // top-left corner stays in place.
    DragFrame(POINT{mid.right - 1, mid.bottom - 1}, -400, -400);
    EXPECT_EQ(dialog->ClientWidth(), 240);
    EXPECT_EQ(dialog->ClientHeight(), 212);
    EXPECT_EQ(dialog->Left(), mid.left);
    EXPECT_EQ(dialog->Top(), mid.top);

    // The top edge moves the top side.
    const TRect last = dialog->BoundsRect();
    RECT r{last.left, last.top + 200, last.right, last.bottom};
    // WM_SIZING is sent directly: for a top-edge drag, the handler moves the top back to keep the
    // minimum height, and the bottom keeps its place.
    dialog->Perform(WM_SIZING, WMSZ_TOP, reinterpret_cast<LPARAM>(&r));
    EXPECT_EQ(r.bottom, last.bottom);
    EXPECT_EQ(r.top, last.top);
}

TEST_F(SizeForm, SizeChangesAndMinimums)
{
    auto dialog = MakeOwned<TTestDialog>();
    dialog->construct_form(240, 212);
    int dx = -1, dy = -1;
    // size_dxdy reports the change in width and height since its last call and then takes the
    // current size as the new baseline, so a second call returns 0.
    dialog->size_dxdy(dx, dy);
    EXPECT_EQ(dx, 0);
    EXPECT_EQ(dy, 0);
    dialog->SetWidth(dialog->Width() + 30);
    dialog->size_dxdy(dx, dy);
    EXPECT_EQ(dx, 30);
    EXPECT_EQ(dy, 0);
    dialog->size_dxdy(dx, dy);
    EXPECT_EQ(dx, 0);
    // Below the minimum the form grows back first.
    dialog->SetBounds(100, 100, 100, 100);
    // Below the minimum, the form first grows back to 240 by 212, and the change is measured from
    // the last baseline: width 400 + 30 = 430 to 240 gives -190, and height 300 to 212 gives -88.
    dialog->size_dxdy(dx, dy);
    EXPECT_EQ(dialog->Width(), 240);
    EXPECT_EQ(dialog->Height(), 212);
    EXPECT_EQ(dx, 240 - 430);
    EXPECT_EQ(dy, 212 - 300);

    // Setting kind 2 leaves the width minimum at 240, and kind 2 reads 0. MIN_HEIGHT accepts 50,
    // which is below the constructed 212.
    dialog->set_min_dimentions(100, static_cast<MIN_VALUE_type>(2));
    EXPECT_EQ(dialog->get_min_dimentions(static_cast<MIN_VALUE_type>(2)), 0);
    EXPECT_EQ(dialog->get_min_dimentions(MIN_WIDTH), 240);
    dialog->set_min_dimentions(50, MIN_HEIGHT);
    EXPECT_EQ(dialog->get_min_dimentions(MIN_HEIGHT), 50);
}

// Without an OnMessage handler the form starts in insert mode. With a handler, the form asks the
// application once at creation and uses the lParam the handler writes back, where 0 leads to
// overwrite on both edits.
TEST_F(SizeForm, TheApplicationChoosesTheTypingModeAtCreation)
{
    auto plain = MakeOwned<TTestDialog>();
    EXPECT_EQ(plain->modes, (std::vector<bool>{true}));
    EXPECT_TRUE(plain->first->InsertMode());

    std::vector<MSG> seen;
    Application->OnMessage = [&](MSG& msg, bool&)
    {
        seen.push_back(msg);
        if (msg.message == WM_ZM_ASK_INSERT_MODE) msg.lParam = 0;
    };
    auto overwrite = MakeOwned<TTestDialog>();
    EXPECT_EQ(overwrite->modes, (std::vector<bool>{false}));
    EXPECT_FALSE(overwrite->first->InsertMode());
    EXPECT_FALSE(overwrite->second->InsertMode());
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].message, 5028u);
    // The request is addressed to the application's window, with wParam 0.
    EXPECT_EQ(seen[0].hwnd, Application->Handle());
    EXPECT_EQ(seen[0].wParam, 0u);
}

// One-entry tables that the design callback receives; only their addresses are compared.
ZM_FONT g_screenFonts[1];
TEXT_ELEM g_screenElems[1];
ZM_FONT g_printFonts[1];
TEXT_ELEM g_printElems[1];
// When set, it points at the shown dialog's event log, so the callback's entry appears in the same
// order as OnShow.
std::vector<std::string>* g_events = nullptr;
std::vector<ZM_FONT*> g_designFonts;

// Design callback: it expects to be called with update set, and records which screen font table it
// was handed.
void RecordDesign(TControl*, bool update, ZM_FONT* screenFonts, TEXT_ELEM*, ZM_FONT*, TEXT_ELEM*)
{
    EXPECT_TRUE(update);
    g_designFonts.push_back(screenFonts);
    if (g_events) g_events->push_back("design");
}

TEST_F(SizeForm, ShowingCallsTheDesignCallbackWithTheFormsTables)
{
    auto before = MakeOwned<TTestDialog>();
    // The default tables reach only forms created after this call, so before keeps a null table.
    TSizeForm::set_default_elem_font(&RecordDesign, g_screenFonts, g_screenElems, g_printFonts, g_printElems);
    auto after = MakeOwned<TTestDialog>();
    EXPECT_EQ(after->ScreenFonts(), g_screenFonts);
    EXPECT_EQ(before->ScreenFonts(), nullptr);

    g_designFonts.clear();
    g_events = &after->events;
    after->Show();
    input.Pump();
    g_events = nullptr;
    // The design callback runs before OnShow, and it runs once with the form's own screen table.
    EXPECT_EQ(after->events, (std::vector<std::string>{"design", "OnShow"}));
    EXPECT_EQ(g_designFonts, (std::vector<ZM_FONT*>{g_screenFonts}));

    // set_elem_font gives the older form a table, and update_design_control then passes that table
    // to the callback.
    before->set_elem_font(g_screenFonts, nullptr, nullptr, nullptr);
    before->update_design_control(before->first);
    EXPECT_EQ(g_designFonts.back(), g_screenFonts);
}

TEST_F(SizeForm, EraseNeverReachesTheFormAndDebugModeAddsTheNamePanel)
{
    auto dialog = MakeOwned<TTestDialog>();
    EXPECT_EQ(dialog->DebugNamePanel(), nullptr);
    dialog->Show();
    input.Pump();
    // The probe rectangle lies clear of both edits, so only the form's own background is tested.
    EXPECT_TRUE(EraseLeavesPixels(dialog.get(), RECT{200, 100, 250, 150})); // away from the edits

    // isDebugMode is read when a form is created, so only forms made after this line get the name
    // panel.
    TSizeForm::isDebugMode = true;
    auto debug = MakeOwned<TTestDialog>();
    ZM_Panel* panel = debug->DebugNamePanel();
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->Parent(), debug.get());
    EXPECT_EQ(panel->Caption(), u"T");
    // The panel is 8 by 20 pixels in the bottom-left corner and is anchored there.
    EXPECT_EQ(panel->BoundsRect(), TRect(0, debug->ClientHeight() - 20, 8, debug->ClientHeight()));
    EXPECT_TRUE(panel->Anchors() == (TAnchors{akLeft, akBottom}));
}

// set_active_control refuses a control inside a hidden panel, and refuses a disabled control,
// keeping the one that was active before.
TEST_F(SizeForm, ActivationSkipsHiddenAndDisabledControls)
{
    auto dialog = MakeOwned<TTestDialog>();
    auto* hiddenPanel = make<TPanel>(dialog.get());
    hiddenPanel->SetParent(dialog.get());
    hiddenPanel->SetVisible(false);
    auto* inside = make<TEdit>(dialog.get());
    inside->SetParent(hiddenPanel);
    dialog->Show();
    input.Pump();
    dialog->set_active_control(dialog->second);
    EXPECT_EQ(dialog->get_active_control(), dialog->second);
    EXPECT_TRUE(dialog->second->Focused());
    dialog->set_active_control(inside);
    EXPECT_EQ(dialog->get_active_control(), dialog->second);
    dialog->first->SetEnabled(false);
    dialog->set_active_control(dialog->first);
    EXPECT_EQ(dialog->get_active_control(), dialog->second);
    dialog->first->SetEnabled(true);
    // Tabbing from the second edit lands on the first, because the edit inside the hidden panel is
    // skipped.
    dialog->SelectTabStopped(dialog->second, true);
    EXPECT_TRUE(dialog->first->Focused());
}

} // namespace
