// The foundation helpers that stand on the window system: form geometry on real forms, texts of
// edits and memos, key states, the mouse wheel forwarded to the control under the cursor, clearing
// an edit quietly and the file-open dialog.

#include <climits>
#include <initializer_list>
#include <vector>

#include "platform/controls/dialogs.h"
#include "platform/controls/extctrls.h"
#include "platform/controls/stdctrls.h"
#include "platform/testkit/ui_test.h"
#include "zm/base/zm_str.h"
#include "zm/base/zm_wide_helpers.h"
#include "zm/base/zm_windows_config.h"

namespace
{

class HelpersOnControls : public testkit::UiTest
{
};

TEST_F(HelpersOnControls, GeometryIsRestoredOntoAndStoredFromAForm)
{
    // The clamping checks below assume a desktop 1920 wide and 1080 high.
    ZM_windows_config windows;
    TForm* form = NewForm(300, 200);
    form->SetBounds(50, 60, 400, 300);
    form->Show();
    input.Pump();
    // With nothing stored yet, construct_form leaves the bounds as they are and returns an empty
    // data string.
    EXPECT_EQ(windows.construct_form("frm", form), "");
    EXPECT_EQ(form->BoundsRect(), TRect(50, 60, 450, 360));

    // destruct_form stores the form's position, size and state together with the given data string
    // under the name, which makes the single item checked below.
    windows.destruct_form("frm", form, "layout");
    ASSERT_EQ(windows.Count(), 1);
    EXPECT_EQ(windows.Item(0)->Left(), 50);
    EXPECT_EQ(windows.Item(0)->Width(), 400);
    EXPECT_EQ(windows.Item(0)->WindowState(), wsNormal);

    // Maximised: the size it has when restored, and the state.
    form->SetWindowState(wsMaximized);
    input.Pump();
    // For a maximised form the stored size is the normal one: left 50 and height 300 from before.
    windows.destruct_form("frm", form, "max");
    EXPECT_EQ(windows.Item(0)->Left(), 50);
    EXPECT_EQ(windows.Item(0)->Height(), 300);
    EXPECT_EQ(windows.Item(0)->WindowState(), wsMaximized);
    form->SetWindowState(wsNormal);
    input.Pump();

    // Far off the desktop (1920 wide): 100 pixels stay on it.
    windows.Item(0)->SetWindowState(wsNormal);
    windows.Item(0)->SetLeft(-5000);
    windows.Item(0)->SetTop(INT_MAX);
    windows.Item(0)->SetWidth(800);
    windows.Item(0)->SetHeight(600);
    // construct_form returns the data string saved by the last destruct_form, which here is max.
    EXPECT_EQ(windows.construct_form("frm", form), "max");
    // At left -5000 a width of 800 would lie wholly off the desktop, so the left is raised until
    // 100 pixels remain: 100 - 800 = -700. The top of INT_MAX is lowered to 1080 - 100.
    EXPECT_EQ(form->Left(), -700);
    EXPECT_EQ(form->Top(), 1080 - 100);
    EXPECT_EQ(form->Width(), 800);
    EXPECT_EQ(form->WindowState(), wsNormal);
    // The state comes back as stored.
    windows.Item(0)->SetWindowState(wsMaximized);
    windows.construct_form("frm", form);
    EXPECT_EQ(form->WindowState(), wsMaximized);

    // Absurd stored sizes from a damaged file give a usable form, not an overflow.
    form->SetWindowState(wsNormal);
    input.Pump();
    windows.Item(0)->SetWindowState(wsNormal);
    windows.Item(0)->SetLeft(INT_MAX);
    windows.Item(0)->SetWidth(INT_MAX);
    windows.Item(0)->SetHeight(-INT_MAX);
    windows.construct_form("frm", form);
    input.Pump();
    EXPECT_GE(form->Width(), 0);
    EXPECT_LE(form->Width(), 1920 * 2);
    EXPECT_GE(form->Height(), 0);
    // A left of INT_MAX is clamped to 1920 - 100, so 100 pixels stay on the desktop.
    EXPECT_EQ(form->Left(), 1920 - 100);

    // The main window: item 0 under its fixed name.
    EXPECT_EQ(windows.construct_main(form), "max");
    // construct_main uses item 0 under MainWindowId, so no second item appears.
    EXPECT_EQ(windows.Item(0)->Id(), ZM_windows_config::MainWindowId);
    form->SetWindowState(wsNormal);
    form->SetBounds(10, 20, 300, 200);
    input.Pump();
    windows.destruct_main(form, "main");
    EXPECT_EQ(windows.Item(0)->Data(), "main");
    EXPECT_EQ(windows.Item(0)->Top(), 20);
    EXPECT_EQ(windows.Count(), 1);
}

TEST_F(HelpersOnControls, EditAndMemoTextsInTheAnsiCodePage)
{
    TForm* form = NewForm();
    auto* edit = Add<TEdit>(form, 10, 10, 200, 21);
    auto* memo = Add<TMemo>(form, 10, 40, 200, 100);
    form->Show();
    edit->SetFocus();
    input.Type(u"Żółw");
    ZmStr s;
    // set reads the control's text and stores it in the ANSI code page, which the expected bytes
    // spell out.
    s.set(edit);
    EXPECT_STREQ(s.c_str(), "\xAF\xF3\xB3w");
    memo->Lines()->Add(u"ą");
    memo->Lines()->Add(u"b");
    s.set(memo);
    // Memo lines are joined with CR LF, and no line end follows the last line.
    EXPECT_STREQ(s.c_str(), "\xB9\r\nb");
    s.set(static_cast<TCustomEdit*>(nullptr));
    // A null control leaves the string empty.
    EXPECT_TRUE(s.is_empty());
}

TEST_F(HelpersOnControls, KeyStatesFollowTheKeyboard)
{
    EXPECT_FALSE(is_ctrl_pressed());
    EXPECT_FALSE(is_shift_pressed());
    EXPECT_FALSE(is_alt_pressed());
    const struct
    {
        UINT vk;
        bool (*query)();
    } keys[] = {{VK_CONTROL, &is_ctrl_pressed}, {VK_SHIFT, &is_shift_pressed}, {VK_MENU, &is_alt_pressed}};
    for (const auto& k : keys)
    {
        input.KeyDown(k.vk);
        EXPECT_TRUE(k.query()) << k.vk;
        input.KeyUp(k.vk);
        EXPECT_FALSE(k.query()) << k.vk;
    }
}

TEST_F(HelpersOnControls, TheWheelGoesToTheControlUnderTheCursor)
{
    TForm* form = NewForm();
    auto* focused = Add<TEdit>(form, 10, 10, 100, 21);
    auto* panel = Add<TPanel>(form, 10, 50, 100, 100);
    // A disabled windowless control counts too.
    auto* label = Add<TLabel>(form, 150, 50, 100, 30);
    label->SetAutoSize(false);
    label->SetCaption(u"label");
    label->SetEnabled(false);
    form->Show();
    focused->SetFocus();
    std::vector<TControl*> got;
    // count wraps the control's window procedure so that it records each wheel message before
    // handling it as usual.
    auto count = [&](TControl* c)
    {
        c->WindowProc = [&got, c](TMessage& m)
        {
            if (m.Msg == WM_MOUSEWHEEL) got.push_back(c);
            c->WndProc(m);
        };
    };
    count(focused);
    count(panel);
    count(label);
    MSG msg{};
    msg.message = WM_MOUSEWHEEL;
    // The high word of wParam carries the wheel delta; 120 is one notch.
    msg.wParam = MAKEWPARAM(0, 120);
    for (TControl* target : std::initializer_list<TControl*>{panel, label})
    {
        input.MoveTo(target);
        bool handled = false;
        pass_mouse_wheel_message_to_control(msg, handled);
        EXPECT_TRUE(handled);
        ASSERT_FALSE(got.empty());
        EXPECT_EQ(got.back(), target);
    }
    // Only the control under the cursor got the message, once for each move; the focused edit got
    // none.
    EXPECT_EQ(got.size(), 2u);

    // Nothing of the application under the cursor: nothing handled.
    input.MoveToScreen(TPoint(1900, 1000));
    bool handled = false;
    pass_mouse_wheel_message_to_control(msg, handled);
    EXPECT_FALSE(handled);
    // The wrappers capture got by reference, so they are removed before got goes out of scope.
    for (TControl* c : std::initializer_list<TControl*>{focused, panel, label})
        c->WindowProc = nullptr;
}

TEST_F(HelpersOnControls, ClearingAnEditQuietly)
{
    TForm* form = NewForm();
    auto* edit = Add<TEdit>(form, 10, 10, 100, 21);
    form->Show();
    edit->SetText(u"abc");
    int changes = 0;
    edit->OnChange = [&](TObject*) { ++changes; };
    // The text is emptied without a call to the OnChange handler.
    clear_edit_without_on_change(edit);
    input.Pump();
    EXPECT_EQ(edit->Text(), u"");
    EXPECT_EQ(changes, 0);
    // The handler is back.
    edit->SetText(u"x");
    input.Pump();
    EXPECT_EQ(changes, 1);
    // Passing nullptr must not fail.
    clear_edit_without_on_change(nullptr);
}

TEST_F(HelpersOnControls, OpenFileNameAsksWithOneFilter)
{
    pal::ClearShownFileDialogs();
    script.AnswerFileDialog(u"model.xml");
    // The extension given picks a single filter, and the dialog shown is an open dialog, not a
    // save dialog.
    EXPECT_EQ(get_open_file_name(u"xml"), u"model.xml");
    ASSERT_EQ(pal::ShownFileDialogs().size(), 1u);
    EXPECT_EQ(pal::ShownFileDialogs().back().filter, u"Plik XML|*.xml");
    EXPECT_FALSE(pal::ShownFileDialogs().back().save);
    script.AnswerFileDialog(u"");
    // An empty answer gives an empty name.
    EXPECT_EQ(get_open_file_name(u"csv"), u"");
}

} // namespace
