// The library's combo box and date field used alone on a form: Esc restoring the value of the
// entry, Enter moving on, colours by focus, overwrite typing, the field height, and
// Up and Down staying in an in-grid editor.

#include "platform/controls/forms.h"
#include "platform/controls/stdctrls.h"
#include "platform/testkit/ui_test.h"
#include "zm/controls/zm_choice_editors.h"
#include "zm/controls/zm_insert_mode.h"

namespace
{

class ZmChoiceEditors : public testkit::UiTest
{
protected:
    void SetUp() override
    {
        UiTest::SetUp();
        // The date format is replaced for the fixture, giving dates like 15.03.2024, and TearDown
        // puts it back after the base teardown.
        saved = FormatSettings;
        FormatSettings.ShortDateFormat = u"dd/MM/yyyy";
        FormatSettings.DateSeparator = u'.';
        form = NewForm(300, 200);
        combo = Add<ZM_combo>(form, 10, 10, 120, 21);
        combo->SetStyle(csDropDownList);
        combo->Items()->SetText(u"Otwarty\nW trakcie\nZamknięty, bardzo długi opis stanu tematu");
        picker = Add<ZM_date_picker>(form, 10, 40, 120, 21);
        picker->SetDate(EncodeDate(2024, 3, 15));
        last = Add<TEdit>(form, 10, 70, 120, 21);
        form->Show();
        input.Pump();
    }
    void TearDown() override
    {
        UiTest::TearDown();
        FormatSettings = saved;
    }
    TFormatSettings saved;
    TForm* form = nullptr;
    ZM_combo* combo = nullptr;
    ZM_date_picker* picker = nullptr;
    TEdit* last = nullptr;
};

TEST_F(ZmChoiceEditors, ComboEscRestoresTheEntryItemAndEnterMovesOn)
{
    combo->SetItemIndex(0);
    // Focusing last first makes the combo's focus a real entry, and item 0 is the value Esc brings
    // back.
    last->SetFocus();
    combo->SetFocus();
    input.Pump();
    // Down and typing move the selection to item 2. Esc brings back "Otwarty" without leaving the
    // combo, and Enter then moves focus to the picker.
    input.Press(VK_DOWN);
    input.Type(u"z");
    EXPECT_EQ(combo->ItemIndex(), 2) << "Polish-named item found by typing";
    input.Press(VK_ESCAPE);
    EXPECT_EQ(combo->Text(), u"Otwarty");
    EXPECT_TRUE(combo->Focused());
    input.Press(VK_RETURN);
    EXPECT_TRUE(picker->Focused());
}

TEST_F(ZmChoiceEditors, ComboColoursChangeAtEntryAndExitAndTheFieldHeightFollows)
{
    // Slot 3 is the focused colour and slot 1 the unfocused one, as the entries and exits below
    // show.
    combo->set_color(3, clYellow);
    combo->set_color(1, clAqua);
    EXPECT_EQ(combo->Color(), clWindow) << "a colour takes effect at the next entry or exit";
    last->SetFocus();
    input.Pump();
    EXPECT_EQ(combo->Color(), clAqua);
    combo->SetFocus();
    input.Pump();
    EXPECT_EQ(combo->Color(), clYellow);
    last->SetFocus();
    input.Pump();
    EXPECT_EQ(combo->Color(), clAqua);
    combo->SetItemIndex(2);
    // The control ends 6 px taller than the height passed: 18 gives 24, and the picker below turns
    // 20 into 26 the same way.
    combo->set_combo_height(18);
    EXPECT_EQ(combo->Height(), 24);
    Snapshot(form, u"zm_combo_colours");
}

TEST_F(ZmChoiceEditors, ComboOverwriteTypingInTheEditPart)
{
    combo->SetStyle(csDropDown);
    combo->SetFocus();
    input.Pump();
    // In overwrite mode the typed letter replaces the character after the caret, 'b' at position
    // 1, and the caret moves to 2.
    combo->set_insert_mode(false);
    combo->SetText(u"abc");
    combo->SetSelStart(1);
    input.Type(u"ż");
    EXPECT_EQ(combo->Text(), u"ażc");
    EXPECT_EQ(combo->SelStart(), 2);
}

// The form-wide switch reaches the combo box but leaves the date field as it is.
TEST_F(ZmChoiceEditors, TheTypingModeSwitchLeavesThePickerAlone)
{
    set_insert_mode(form, false);
    EXPECT_FALSE(combo->InsertMode());
    EXPECT_TRUE(picker->InsertMode());
    picker->set_insert_mode(false); // its own setter still stores the mode
    // Switching the form back to insert mode reaches the combo again but leaves the picker's own
    // overwrite setting in place.
    set_insert_mode(form, true);
    EXPECT_TRUE(combo->InsertMode());
    EXPECT_FALSE(picker->InsertMode());
}

TEST_F(ZmChoiceEditors, PickerEscRestoresTheDateAndSetsAbortedEnterMovesOn)
{
    picker->SetFocus();
    input.Pump();
    // Each Up adds a day, so the date goes from 15 to 17. Esc restores the entry date and sets
    // Aborted. Aborted stays set after Enter moves on and clears only when the picker is entered
    // again.
    input.Press(VK_UP);
    input.Press(VK_UP);
    EXPECT_EQ(picker->Text(), u"17.03.2024");
    input.Press(VK_ESCAPE);
    EXPECT_EQ(picker->Text(), u"15.03.2024");
    EXPECT_TRUE(picker->Aborted());
    input.Press(VK_RETURN);
    EXPECT_TRUE(last->Focused());
    EXPECT_TRUE(picker->Aborted()) << "until the next entry";
    picker->SetFocus();
    input.Pump();
    EXPECT_FALSE(picker->Aborted());
    picker->set_combo_height(20);
    EXPECT_EQ(picker->Height(), 26);
}

// A minimal editor host: it counts WM_ZM_EDITOR_KEY messages instead of passing them on and keeps
// the last key it is given. The other host calls do nothing.
class RecordingHost : public TCustomControl, public ZM_editor_host
{
public:
    explicit RecordingHost(TComponent* owner) : TCustomControl(owner) {}
    // As the grid does: its editors are detached first.
    ~RecordingHost() override
    {
        for (ZM_grid_capability* c : editors)
            c->set_grid(nullptr);
    }
    std::vector<ZM_grid_capability*> editors;
    TWinControl* host_control() override { return this; }
    void RemoveEditor(TWinControl*) override {}
    void set_last_key(WORD key) override { lastKey = key; }
    void editor_exit() override {}
    int UpdateRowHeight(int, bool) override { return 0; }
    int current_row() override { return 0; }
    void host_key_down(WORD&, TShiftState) override {}
    void WndProc(TMessage& message) override
    {
        if (message.Msg == WM_ZM_EDITOR_KEY)
        {
            ++posted;
            return;
        }
        TCustomControl::WndProc(message);
    }
    WORD lastKey = 0;
    int posted = 0;
};

TEST_F(ZmChoiceEditors, InAGridUpAndDownStayInTheEditorEnterLeavesIt)
{
    auto* host = Add<RecordingHost>(form, 150, 10, 140, 100);
    // The editors are listed so the destructor can detach them. set_grid moves the combo to the
    // host's parent and the picker into the host itself.
    host->editors = {&combo->capability(), &picker->capability()};
    combo->capability().set_grid(host);
    picker->capability().set_grid(host);
    EXPECT_EQ(combo->Parent(), form) << "a combo box goes to the grid's parent";
    EXPECT_EQ(picker->Parent(), host);
    combo->Show();
    combo->SetFocus();
    input.Pump();
    // Two Downs step the list to item 1 and post nothing. Enter then posts one message, stores
    // VK_RETURN in the capability and keeps focus on the combo.
    input.Press(VK_DOWN);
    input.Press(VK_DOWN);
    EXPECT_EQ(combo->ItemIndex(), 1);
    EXPECT_EQ(host->posted, 0);
    input.Press(VK_RETURN);
    EXPECT_EQ(host->posted, 1);
    EXPECT_EQ(combo->capability().get_key(), VK_RETURN);
    EXPECT_TRUE(combo->Focused()) << "in a grid Enter is the grid's, not the next control's";
    picker->Show();
    picker->SetFocus();
    input.Pump();
    // Up steps the picker's date by one day, from 15 to 16, with no message; its Enter posts the
    // second one.
    input.Press(VK_UP);
    EXPECT_EQ(picker->Text(), u"16.03.2024");
    EXPECT_EQ(host->posted, 1);
    input.Press(VK_RETURN);
    EXPECT_EQ(host->posted, 2);
}

} // namespace
