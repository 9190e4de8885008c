// The stand-alone editors through real input: typing, Esc restoring the entry text, Enter moving
// on, overwrite typing after the typing-mode switch, the character range, an exit handler that
// keeps the focus, the edit button with F4, and the editor's side of in-grid editing.

#include "platform/controls/forms.h"
#include "platform/controls/menus.h"
#include "platform/testkit/ui_test.h"
#include "platform/win32/message_box.h"
#include "zm/controls/zm_edits.h"

namespace
{

class ZmEdits : public testkit::UiTest
{
protected:
    void SetUp() override
    {
        UiTest::SetUp();
        form = NewForm(300, 200);
        edit = Add<ZM_line_edit>(form, 10, 10, 150, 21);
        skipped = Add<TEdit>(form, 10, 40, 150, 21);
        skipped->SetTabStop(false);
        next = Add<ZM_line_edit>(form, 10, 70, 150, 21);
        form->Show();
        edit->SetFocus();
        input.Pump();
    }
    TForm* form = nullptr;
    ZM_line_edit* edit = nullptr;
    TEdit* skipped = nullptr;
    ZM_line_edit* next = nullptr;
};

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
    next->SetFocus();
    input.Pump();
    EXPECT_TRUE(edit->Aborted()) << "until the next entry";
    EXPECT_FALSE(edit->Modified()) << "the text equals the saved one";
    edit->SetFocus();
    input.Pump();
    EXPECT_FALSE(edit->Aborted());
}

TEST_F(ZmEdits, EnterMovesToTheNextTabStopWithoutBeepOrInsertion)
{
    pal::ClearRecordedBeeps();
    input.Type(u"ab");
    input.Press(VK_RETURN);
    EXPECT_TRUE(next->Focused()) << "the edit without tab stop is passed over";
    EXPECT_EQ(edit->Text(), u"ab");
    EXPECT_TRUE(pal::RecordedBeeps().empty());
    input.Press(VK_RETURN);
    EXPECT_TRUE(edit->Focused()) << "wraps to the start";
    next->SetEnabled(false);
    input.Press(VK_RETURN);
    EXPECT_TRUE(edit->Focused()) << "no other control qualifies: the focus stays";
}

TEST_F(ZmEdits, OverwriteTypingAfterTheTypingModeSwitch)
{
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
    };
    for (const Case& c : cases)
    {
        edit->SetText(u"abc");
        edit->SetSelStart(c.selStart);
        edit->SetSelLength(c.selLength);
        input.Type(c.typed);
        EXPECT_EQ(edit->Text(), c.text) << c.selStart << "," << c.selLength;
        EXPECT_EQ(edit->SelStart(), c.caret) << c.selStart << "," << c.selLength;
    }
    set_insert_mode(form, true);
    edit->SetText(u"abc");
    edit->SetSelStart(1);
    input.Type(u"ę");
    EXPECT_EQ(edit->Text(), u"aębc");
}

TEST_F(ZmEdits, CharRangeRefusesOtherCharactersButNotControlKeys)
{
    edit->SetCharRange(u"0123456789");
    input.Type(u"1a2.ą3");
    EXPECT_EQ(edit->Text(), u"123");
    input.Press(VK_BACK);
    EXPECT_EQ(edit->Text(), u"12");
}

TEST_F(ZmEdits, AnExitHandlerCanKeepTheFocus)
{
    edit->SetText(u"first");
    next->SetFocus();
    edit->SetFocus();
    input.Pump();
    bool allow = false;
    int asked = 0;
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
    input.Press(VK_F4);
    EXPECT_EQ(clicks, 0) << "the button is hidden";
    edit->set_show_button(true);
    edit->SetBounds(10, 10, 150, 22);
    input.Pump();
    EXPECT_TRUE(edit->get_show_button());
    EXPECT_EQ(edit->Button()->Left(), edit->ClientRect().right - 18) << "with 3-D borders at the right edge";
    script.ChooseMenu(u"Wstaw datę");
    input.Press(VK_F4);
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(chosen, 1);
    Snapshot(form, u"edit_button");
    script.ChooseMenu(u"Wstaw datę");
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
    edit->SetCtl3D(false);
    edit->Repaint();
    input.Pump();
    EXPECT_EQ(edit->Color(), clYellow);
    EXPECT_EQ(testkit::PixelAt(edit, 0, 5), clRed);
    EXPECT_EQ(testkit::PixelAt(edit, edit->Width() - 20, edit->Height() / 2), clYellow);
    next->SetFocus();
    input.Pump();
    EXPECT_EQ(edit->Color(), clAqua);
    EXPECT_EQ(testkit::PixelAt(edit, 0, 5), clBlue);
    Snapshot(form, u"edit_colours");
}

// A grid stand-in: records what the editor asks of it.
class FakeHost : public TCustomControl, public ZM_editor_host
{
public:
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
    edit->capability().set_grid(host);
    EXPECT_EQ(edit->Parent(), host);
    EXPECT_FALSE(edit->TabStop());
    EXPECT_FALSE(edit->Ctl3D());
    edit->SetFocus();
    input.Pump();
    input.Type(u"abc");
    EXPECT_EQ(host->posted, 0) << "other keys stay in the editor";
    input.Press(VK_UP);
    input.Pump();
    EXPECT_EQ(host->posted, 1);
    EXPECT_FALSE(edit->Visible()) << "the allowed exit hides the editor";
    EXPECT_EQ(host->lastKey, VK_UP);
    EXPECT_EQ(host->calls, u"exit;height;up;");
    EXPECT_EQ(edit->capability().get_key(), 0);
    delete edit;
    ASSERT_EQ(host->removed.size(), 1u) << "a destroyed editor leaves the grid's columns";
}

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
