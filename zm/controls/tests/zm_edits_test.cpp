// The stand-alone editors through real input: typing, Esc restoring the entry text, Enter moving
// on, overwrite typing after the typing-mode switch, the character range, an exit handler that
// keeps the focus, the edit button with F4, and the editor's side of in-grid editing.

#include "platform/controls/forms.h"
#include "platform/controls/menus.h"
#include "platform/testkit/ui_test.h"
#include "platform/win32/message_box.h"
#include "zm/controls/zm_edits.h"
#include "zm/controls/zm_multi_edit.h"

namespace
{

// Form with three edits in tab order: edit, a plain TEdit taken out of the tab order, then next.
// Edit starts focused, so typed keys reach it.
class ZmEdits : public testkit::UiTest
{
protected:
    void SetUp() override
    {
        UiTest::SetUp();
        form = NewForm(300, 200);
        edit = Add<ZM_line_edit>(form, 10, 10, 150, 21);
        skipped = Add<TEdit>(form, 10, 40, 150, 21);
        // Because this edit has no tab stop, the Enter test expects it to be passed over.
        skipped->SetTabStop(false);
        next = Add<ZM_line_edit>(form, 10, 70, 150, 21);
        form->Show();
        edit->SetFocus();
        // Pumping after SetFocus lets the focus change be handled before each test starts typing.
        input.Pump();
    }
    // The entries of the menu a right click on the control opens (the menu then dismissed).
    std::vector<std::pair<std::u16string, bool>> RightClickMenu(TControl* control);
    TForm* form = nullptr;
    ZM_line_edit* edit = nullptr;
    TEdit* skipped = nullptr;
    ZM_line_edit* next = nullptr;
};

// Leaving and re-entering the edit after SetText makes "stary" the text saved at the start of the
// entry; everything typed afterwards is what Esc throws away, leaving the five letters of "stary"
// selected.
TEST_F(ZmEdits, EscRestoresTheTextOfTheEntryAndSetsAborted)
{
    edit->SetText(u"stary");
    next->SetFocus();
    edit->SetFocus();
    input.Pump();
    input.Press(VK_END);
    input.Type(u" źdźbło ĄĘŁŃÓŚŹŻ");
    EXPECT_EQ(edit->Text(), u"stary źdźbło ĄĘŁŃÓŚŹŻ");
    EXPECT_FALSE(edit->Aborted());
    input.Press(VK_ESCAPE);
    EXPECT_EQ(edit->Text(), u"stary");
    EXPECT_EQ(edit->SelLength(), 5) << "the restored text is selected";
    EXPECT_TRUE(edit->Aborted());
    EXPECT_TRUE(edit->Focused()) << "on a form Esc does not leave the edit";
    // Aborted survives the loss of focus and is cleared only when the edit is entered again, as
    // the last check after refocusing shows.
    next->SetFocus();
    input.Pump();
    EXPECT_TRUE(edit->Aborted()) << "until the next entry";
    // Modified is false because the restored text equals the text saved on entry.
    EXPECT_FALSE(edit->Modified()) << "the text equals the saved one";
    edit->SetFocus();
    input.Pump();
    EXPECT_FALSE(edit->Aborted());
}

TEST_F(ZmEdits, EnterMovesToTheNextTabStopWithoutBeepOrInsertion)
{
    // Clearing the recorded beeps first means the emptiness check covers only the Enter presses
    // below.
    pal::ClearRecordedBeeps();
    input.Type(u"ab");
    input.Press(VK_RETURN);
    EXPECT_TRUE(next->Focused()) << "the edit without tab stop is passed over";
    EXPECT_EQ(edit->Text(), u"ab");
    EXPECT_TRUE(pal::RecordedBeeps().empty());
    // From next, no later control qualifies, so Enter wraps back to edit. Once next is disabled,
    // edit is the only stop left and keeps the focus.
    input.Press(VK_RETURN);
    EXPECT_TRUE(edit->Focused()) << "wraps to the start";
    next->SetEnabled(false);
    input.Press(VK_RETURN);
    EXPECT_TRUE(edit->Focused()) << "no other control qualifies: the focus stays";
}

TEST_F(ZmEdits, OverwriteTypingAfterTheTypingModeSwitch)
{
    // The switch is applied to the form, and both line edits follow it, as the two assertions
    // check.
    set_insert_mode(form, false);
    ASSERT_FALSE(edit->InsertMode());
    ASSERT_FALSE(next->InsertMode());
    struct Case
    {
        int selStart, selLength;
        const char16_t* typed;
        const char16_t* text;
        int caret;
    } cases[] = {
        {1, 0, u"ż", u"ażc", 2},  // replaces the letter after the caret
        {1, 2, u"ż", u"aż", 2},   // replaces the whole selection
        {3, 0, u"ż", u"abcż", 4}, // appended at the end
        {0, 0, u"xyzw", u"xyzw", 4},
        {1, 0, u"\U0001F600", u"a\U0001F600c", 3}, // an emoji replaces one letter, both halves kept
    };
    // Each case starts again from "abc". For example, selStart 1 with length 0 and typed "ż"
    // replaces "b", giving "ażc" with the caret at 2. The emoji is a surrogate pair of two UTF-16
    // units, so the caret lands at 1 + 2 = 3.
    for (const Case& c : cases)
    {
        edit->SetText(u"abc");
        edit->SetSelStart(c.selStart);
        edit->SetSelLength(c.selLength);
        input.Type(c.typed);
        EXPECT_EQ(edit->Text(), c.text) << c.selStart << "," << c.selLength;
        EXPECT_EQ(edit->SelStart(), c.caret) << c.selStart << "," << c.selLength;
    }
    // A letter typed over an emoji replaces the whole of it.
    edit->SetText(u"a\U0001F600c");
    // The caret sits before the surrogate pair. Typing "x" replaces both units, so "a😀c" becomes
    // "axc" and the caret moves to 2.
    edit->SetSelStart(1);
    input.Type(u"x");
    EXPECT_EQ(edit->Text(), u"axc");
    EXPECT_EQ(edit->SelStart(), 2);
    // Back in insert mode, the same typing inserts before "b" instead of replacing it.
    set_insert_mode(form, true);
    edit->SetText(u"abc");
    edit->SetSelStart(1);
    input.Type(u"ę");
    EXPECT_EQ(edit->Text(), u"aębc");
}

TEST_F(ZmEdits, CharRangeRefusesOtherCharactersButNotControlKeys)
{
    edit->SetCharRange(u"0123456789");
    // Only digits pass the range: "1a2.ą3" leaves "123". Backspace is a control key, so it still
    // deletes.
    input.Type(u"1a2.ą3");
    EXPECT_EQ(edit->Text(), u"123");
    input.Press(VK_BACK);
    EXPECT_EQ(edit->Text(), u"12");
}

TEST_F(ZmEdits, AnExitHandlerCanKeepTheFocus)
{
    // Refocusing after SetText makes "first" the entry text that the later Esc is expected to
    // restore.
    edit->SetText(u"first");
    next->SetFocus();
    edit->SetFocus();
    input.Pump();
    bool allow = false;
    int asked = 0;
    // The handler is asked when the edit is left, and writing false into value refuses the exit.
    // The counter shows it runs once per attempt.
    edit->OnExit = [&](TObject*, bool& value)
    {
        ++asked;
        value = allow;
    };
    input.Type(u"x");
    input.Press(VK_RETURN);
    input.Pump();
    EXPECT_EQ(asked, 1);
    EXPECT_TRUE(edit->Focused()) << "the refused exit brings the focus back";
    // After the refused exit, Esc still goes back to "first", so the refusal did not start a new
    // entry.
    input.Press(VK_ESCAPE);
    EXPECT_EQ(edit->Text(), u"first") << "Esc still restores the text of the first entry";
    allow = true;
    input.Press(VK_RETURN);
    input.Pump();
    EXPECT_TRUE(next->Focused());
}

TEST_F(ZmEdits, CtrlASelectsAll)
{
    edit->SetText(u"zażółć");
    edit->SetSelStart(2);
    input.Press('A', TShiftState() << ssCtrl);
    EXPECT_EQ(edit->SelStart(), 0);
    // Six is the length of "zażółć" in UTF-16 units, since all its letters are single units.
    EXPECT_EQ(edit->SelLength(), 6);
}

TEST_F(ZmEdits, TheEditButtonOpensItsDropDownByF4AndByClick)
{
    TPopupMenu menu(form);
    auto* item = new TMenuItem(&menu);
    item->SetCaption(u"Wstaw datę");
    int chosen = 0;
    item->OnClick = [&](TObject*) { ++chosen; };
    menu.Items()->Add(item);
    int clicks = 0;
    edit->Button()->OnClick = [&](TObject* sender)
    {
        ++clicks;
        EXPECT_EQ(sender, edit->Button());
        TPoint at = edit->ClientToScreen(TPoint(0, edit->Height()));
        menu.Popup(at.x, at.y);
    };
    // While the button is hidden, F4 does not reach its OnClick handler, so clicks stays at zero.
    input.Press(VK_F4);
    EXPECT_EQ(clicks, 0) << "the button is hidden";
    edit->set_show_button(true);
    edit->SetBounds(10, 10, 150, 22);
    input.Pump();
    EXPECT_TRUE(edit->get_show_button());
    EXPECT_EQ(edit->Button()->Left(), edit->ClientRect().right - 18) << "with 3-D borders at the right edge";
    // ChooseMenu arms the script to pick the item when the next popup opens, so it must come
    // before the key or click that opens the menu in the button's handler.
    script.ChooseMenu(u"Wstaw datę");
    input.Press(VK_F4);
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(chosen, 1);
    Snapshot(form, u"edit_button");
    script.ChooseMenu(u"Wstaw datę");
    // A mouse click on the button runs the same handler as F4 did, so both counters reach two.
    input.Click(edit->Button());
    EXPECT_EQ(clicks, 2);
    EXPECT_EQ(chosen, 2);
}

TEST_F(ZmEdits, ColoursFollowTheFocusAndTheBorderWithout3D)
{
    edit->set_color(3, clYellow);
    edit->set_color(1, clAqua);
    edit->set_color(5, clRed);
    edit->set_color(4, clBlue);
    // With 3-D borders off, the border pixel at (0,5) shows the colour set for the current focus
    // state. The sample 20 pixels in from the right edge shows the face colour.
    edit->SetCtl3D(false);
    edit->Repaint();
    input.Pump();
    EXPECT_EQ(edit->Color(), clYellow);
    EXPECT_EQ(testkit::PixelAt(edit, 0, 5), clRed);
    EXPECT_EQ(testkit::PixelAt(edit, edit->Width() - 20, edit->Height() / 2), clYellow);
    // Moving the focus away switches both the face colour and the border colour to their unfocused
    // values.
    next->SetFocus();
    input.Pump();
    EXPECT_EQ(edit->Color(), clAqua);
    EXPECT_EQ(testkit::PixelAt(edit, 0, 5), clBlue);
    Snapshot(form, u"edit_colours");
}

// Captions of a menu without the hotkey markers, with their enabled states.
std::vector<std::pair<std::u16string, bool>> MenuEntries(TMenuItem* root)
{
    std::vector<std::pair<std::u16string, bool>> entries;
    for (int i = 0; i < root->Count(); ++i)
    {
        std::u16string caption;
        const std::u16string shown = root->Items(i)->Caption().u16();
        // Dropping every '&' turns a caption such as "&Copy" into "Copy". An item whose caption is
        // then "-" is treated as a separator and skipped.
        for (char16_t c : shown)
            if (c != u'&') caption += c;
        if (caption != u"-") entries.emplace_back(caption, root->Items(i)->Enabled());
    }
    return entries;
}

std::vector<std::pair<std::u16string, bool>> ZmEdits::RightClickMenu(TControl* control)
{
    std::vector<std::pair<std::u16string, bool>> entries;
    // The callback is registered before the right click that opens the menu. It copies the entries
    // and then dismisses the menu without choosing anything.
    script.OnMenu(
        [&](HWND window, TMenuItem* root)
        {
            entries = MenuEntries(root);
            pal::ChoosePopupMenuItem(window, nullptr);
        });
    input.Click(control, -1, -1, pal::MouseButton::Right);
    return entries;
}

TEST_F(ZmEdits, DefaultPopupShowsTheSystemEditMenuInsteadOfTheControlsOwn)
{
    TPopupMenu own(form);
    auto* item = new TMenuItem(&own);
    item->SetCaption(u"Własne");
    int ownChosen = 0;
    item->OnClick = [&](TObject*) { ++ownChosen; };
    own.Items()->Add(item);
    edit->SetPopupMenu(&own);
    edit->SetText(u"abc");
    script.ChooseMenu(u"Własne");
    input.Click(edit, -1, -1, pal::MouseButton::Right);
    // Without DefaultPopup, the right click opens the control's own menu, so the item's handler
    // runs once.
    EXPECT_EQ(ownChosen, 1) << "without DefaultPopup the control's own menu";

    edit->SetDefaultPopup(true);
    // Emptying the clipboard is why Paste is expected to be disabled. Selecting the single "b"
    // enables Cut, Copy and Delete.
    OpenClipboard(nullptr);
    EmptyClipboard();
    CloseClipboard();
    edit->SetSelStart(1);
    edit->SetSelLength(1);
    const auto entries = RightClickMenu(edit);
    const std::vector<std::pair<std::u16string, bool>> expected = {
        {u"Undo", false},  {u"Cut", true},    {u"Copy", true},
        {u"Paste", false}, {u"Delete", true}, {u"Select All", true},
    };
    EXPECT_EQ(entries, expected);
    // The keyboard opens the same menu: Shift+F10 and the menu key.
    script.ChooseMenu(u"Cut");
    input.Press(VK_F10, TShiftState() << ssShift);
    EXPECT_EQ(edit->Text(), u"ac");
    edit->SetSelStart(2);
    script.ChooseMenu(u"Paste");
    input.Press(VK_APPS);
    EXPECT_EQ(edit->Text(), u"acb");
    script.ChooseMenu(u"Undo");
    input.Click(edit, -1, -1, pal::MouseButton::Right);
    EXPECT_EQ(edit->Text(), u"ac");
    // The own menu's handler ran only in the first step, and the edit keeps the focus through
    // every menu.
    EXPECT_EQ(ownChosen, 1);
    EXPECT_TRUE(edit->Focused());
}

TEST_F(ZmEdits, WithoutAPopupMenuTheRightButtonShowsTheEditMenu)
{
    edit->SetText(u"zażółć");
    edit->SetSelStart(0);
    script.ChooseMenu(u"Select All");
    input.Click(edit, -1, -1, pal::MouseButton::Right);
    EXPECT_EQ(edit->SelLength(), 6);
    // In a read-only edit, Copy is the only entry left enabled; Select All is off as well.
    edit->SetReadOnly(true);
    const auto entries = RightClickMenu(edit);
    const std::vector<std::pair<std::u16string, bool>> readOnly = {
        {u"Undo", false},  {u"Cut", false},    {u"Copy", true},
        {u"Paste", false}, {u"Delete", false}, {u"Select All", false},
    };
    EXPECT_EQ(entries, readOnly) << "a read-only edit only copies";
}

// Visual styles on for a test; the buttons made before keep what they opened.
struct VisualStyles
{
    // Turns visual styles on for the enclosing scope and off again when the object is destroyed.
    VisualStyles() { pal::SetVisualStylesActive(true); }
    ~VisualStyles() { pal::SetVisualStylesActive(false); }
};

TEST_F(ZmEdits, TheButtonsShareTheThemeHandlesWhileOneLives)
{
    // Freeing the fixture's two line edits leaves no button alive, so the count starts at zero.
    FreeAndNil(edit);
    FreeAndNil(next);
    ASSERT_EQ(ZM_edit_button::ref_count(), 0);
    // Baseline of open theme handles. The first button opens two more, and further buttons reuse
    // them.
    const int themes = pal::OpenThemeCount();
    {
        VisualStyles on;
        auto* first = Add<ZM_line_edit>(form, 10, 10, 150, 22);
        EXPECT_EQ(ZM_edit_button::ref_count(), 1);
        EXPECT_TRUE(first->Button()->get_visual_styles_enabled());
        EXPECT_EQ(pal::OpenThemeCount(), themes + 2) << "combobox and button";
        auto* second = Add<ZM_line_edit>(form, 10, 40, 150, 22);
        EXPECT_EQ(pal::OpenThemeCount(), themes + 2) << "shared by all buttons";
        EXPECT_TRUE(second->Button()->IsVisualStylesEnabled());
        // Freeing the first button does not close the shared handles while the second one still
        // exists.
        first->Free();
        EXPECT_TRUE(second->Button()->get_visual_styles_enabled());
        second->Free();
        EXPECT_EQ(ZM_edit_button::ref_count(), 0);
        EXPECT_EQ(pal::OpenThemeCount(), themes) << "the last button releases them";
    }
    // Outside the scope styles are off again, so a new button loads the theme afresh and gets
    // none.
    auto* classic = Add<ZM_line_edit>(form, 10, 10, 150, 22);
    EXPECT_FALSE(classic->Button()->get_visual_styles_enabled()) << "a new one loads them again: none now";
    classic->Free();
    VisualStyles on;
    auto* again = Add<ZM_line_edit>(form, 10, 10, 150, 22);
    EXPECT_TRUE(again->Button()->get_visual_styles_enabled());
    again->Free();
}

TEST_F(ZmEdits, TheImageButtonDrawsItsImageAndForgetsADestroyedList)
{
    // Two 8×8 squares are added: index 0 is red and index 1 is blue.
    auto images = std::make_unique<TImageList>(8, 8);
    for (TColor color : {clRed, clBlue})
    {
        TBitmap square;
        square.SetSize(8, 8);
        square.Canvas()->Brush()->SetColor(color);
        square.Canvas()->FillRect(TRect(0, 0, 8, 8));
        images->Add(&square, nullptr);
    }
    ZM_edit_button* button = edit->Button();
    button->set_type(EBT_IMAGE);
    button->set_images(images.get());
    button->set_image_index(1);
    edit->set_show_button(true);
    edit->SetBounds(10, 10, 150, 22);
    input.Pump();
    // These are the top-left coordinates of an 8×8 image centred in the button. For a button 18
    // pixels wide, x = (18 − 8) / 2 = 5.
    const int x = (button->Width() - 8) / 2, y = (button->Height() - 8) / 2;
    EXPECT_EQ(testkit::PixelAt(button, x, y), clBlue);
    EXPECT_EQ(testkit::PixelAt(button, x + 7, y + 7), clBlue);
    EXPECT_NE(testkit::PixelAt(button, x - 1, y), clBlue);
    // While pressed, the image shifts one pixel right and down, so it covers x+1 through x+8.
    input.Down(button);
    EXPECT_NE(testkit::PixelAt(button, x, y), clBlue) << "pressed: one pixel right and down";
    EXPECT_EQ(testkit::PixelAt(button, x + 8, y + 8), clBlue);
    Snapshot(form, u"edit_image_button_pressed");
    input.Up(button);
    button->set_image_index(0);
    EXPECT_EQ(testkit::PixelAt(button, x, y), clRed);
    // Destroying the list clears the button's Images(), and the repaint draws no red square.
    images.reset();
    EXPECT_EQ(button->Images(), nullptr) << "told when the list was destroyed";
    button->Repaint();
    EXPECT_NE(testkit::PixelAt(button, x, y), clRed);
    // Switching to the combo type leaves the button with a non-empty hint.
    button->set_type(EBT_COMBO);
    EXPECT_FALSE(button->Hint().IsEmpty());
}

TEST_F(ZmEdits, ThemedButtonsSitOnePixelFurtherLeftAndShowTheHotState)
{
    // Both fixture edits are freed so that the only button alive is the one created with styles
    // on.
    FreeAndNil(edit);
    FreeAndNil(next);
    VisualStyles on;
    auto* themed = Add<ZM_line_edit>(form, 10, 10, 150, 22);
    themed->set_show_button(true);
    themed->SetEditRect();
    input.Pump();
    ZM_edit_button* button = themed->Button();
    EXPECT_EQ(button->Left(), themed->ClientRect().right - 18 - 1);
    EXPECT_EQ(button->Top(), 0);
    const int mid = button->Width() / 2;
    EXPECT_EQ(testkit::PixelAt(button, mid, 0), static_cast<TColor>(RGB(150, 150, 150)));
    input.MoveTo(button);
    EXPECT_EQ(testkit::PixelAt(button, mid, 0), static_cast<TColor>(RGB(60, 127, 177)))
        << "the hot state while the mouse is over it";
    Snapshot(form, u"edit_button_themed_hot");
    input.Down(button);
    EXPECT_EQ(testkit::PixelAt(button, mid, 0), static_cast<TColor>(RGB(44, 98, 139))) << "pressed";
    input.Up(button);
    // The button is switched to an image button and disabled, so that its disabled face can be
    // sampled.
    button->set_type(EBT_IMAGE);
    button->SetEnabled(false);
    input.Pump();
    // The push button's rectangle is grown by a pixel up: its frame lies above the top row.
    EXPECT_EQ(testkit::PixelAt(button, mid, 1), static_cast<TColor>(RGB(244, 244, 244))) << "disabled face";
    // Without 3-D the extra pixel to the left goes away.
    themed->SetCtl3D(false);
    themed->SetEditRect();
    EXPECT_EQ(button->Left(), themed->ClientRect().right - 18) << "x + 1 without 3-D";
    EXPECT_EQ(button->Top(), 0);
    EXPECT_EQ(button->Height(), themed->Height()) << "t = 0 with visual styles";
    themed->Free();
}

// A grid stand-in: records what the editor asks of it.
class FakeHost : public TCustomControl, public ZM_editor_host
{
public:
    // Records what the editor asks of its host: the removed editors, the last key, and the calls
    // in order.
    explicit FakeHost(TComponent* owner) : TCustomControl(owner) {}
    TWinControl* host_control() override { return this; }
    void RemoveEditor(TWinControl* editor) override { removed.push_back(editor); }
    void set_last_key(WORD key) override { lastKey = key; }
    void editor_exit() override { calls += u"exit;"; }
    int UpdateRowHeight(int, bool) override
    {
        calls += u"height;";
        return 0;
    }
    int current_row() override { return 1; }
    void host_key_down(WORD& key, TShiftState) override { calls += key == VK_UP ? u"up;" : u"down;"; }
    // Counts each WM_ZM_EDITOR_KEY and takes the focus instead of handing the message on. Every
    // other message goes to the base class.
    void WndProc(TMessage& message) override
    {
        if (message.Msg == WM_ZM_EDITOR_KEY)
        {
            ++posted;
            SetFocus();
            return;
        }
        TCustomControl::WndProc(message);
    }
    std::vector<TWinControl*> removed;
    WORD lastKey = 0;
    std::u16string calls;
    int posted = 0;
};

TEST_F(ZmEdits, AttachedToAGridKeysEndTheEditAndTheGridMovesOn)
{
    auto* host = Add<FakeHost>(form, 170, 10, 120, 100);
    host->SetTabStop(true);
    // Attaching the editor to a grid moves it into the host and turns off its tab stop and 3-D
    // borders.
    edit->capability().set_grid(host);
    EXPECT_EQ(edit->Parent(), host);
    EXPECT_FALSE(edit->TabStop());
    EXPECT_FALSE(edit->Ctl3D());
    edit->SetFocus();
    input.Pump();
    input.Type(u"abc");
    EXPECT_EQ(host->posted, 0) << "other keys stay in the editor";
    // Up ends the edit. The pump delivers the posted message, after which the host has seen the
    // exit, the row-height request and the key, in that order.
    input.Press(VK_UP);
    input.Pump();
    EXPECT_EQ(host->posted, 1);
    EXPECT_FALSE(edit->Visible()) << "the allowed exit hides the editor";
    EXPECT_EQ(host->lastKey, VK_UP);
    EXPECT_EQ(host->calls, u"exit;height;up;");
    // The key the editor kept is cleared once it has been passed to the grid.
    EXPECT_EQ(edit->capability().get_key(), 0);
    // Deleting the editor makes it call RemoveEditor on the host exactly once.
    delete edit;
    ASSERT_EQ(host->removed.size(), 1u) << "a destroyed editor leaves the grid's columns";
}

// Code points below 32 are refused except backspace (8), and 127 is refused too. A high surrogate
// such as 0xD83D opens the editor while a low one such as 0xDE00 does not, and 0x2028 and 0xFFFF
// are refused.
TEST(ZmEditorKey, EveryPrintableCharacterOpensTheEditor)
{
    struct Case
    {
        char16_t key;
        bool opens;
    } cases[] = {{8, true},       {13, false},    {27, false},    {31, false},    {u' ', true},
                 {u'a', true},    {127, false},   {0xA0, true},   {u'ó', true},   {u'ą', true},
                 {u'Ł', true},    {u'ż', true},   {0x20AC, true}, {0xD83D, true}, {0xDE00, false},
                 {0x2028, false}, {0xFFFF, false}};
    for (const Case& c : cases)
        EXPECT_EQ(zm_is_editor_key(c.key), c.opens) << int(c.key);
}

} // namespace
