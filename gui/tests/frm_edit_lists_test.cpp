// The value-list editor driven by real input in its modal loop: names edited in the grid, entries
// added, removed and moved with the keyboard shortcuts and the buttons, the default ticked, the
// list kept as the user's default ("default.cfg") and the built-in list brought back, OK and Cancel
// with the store checked afterwards.

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "gui/form_checkboxes.h"
#include "gui/frm_edit_lists.h"
#include "model/default_config.h"
#include "model/topic.h"
#include "platform/controls/clipbrd.h"
#include "platform/rtl/codepage.h"
#include "platform/testkit/temp_folder.h"
#include "platform/testkit/ui_test.h"
#include "platform/win32/message_box.h"
#include "plugin/plugin.h"
#include "plugin/tests/fake_viewer.h"
#include "plugin/tests/plugin_fixture.h"
#include "zm/controls/zm_common_grid.h"
#include "zm/controls/zm_custom_button.h"
#include "zm/controls/zm_edits.h"
#include "zm/controls/zm_panel.h"
#include "zm/controls/zm_standard_grid.h"

// Google Test calls this PrintTo to show a UnicodeString in failure messages. It prints the text
// as quoted UTF-8 instead of raw bytes.
void PrintTo(const UnicodeString& text, std::ostream* os)
{
    *os << '"' << pal::ToUtf8(text.u16()) << '"';
}

namespace
{

using Entries = std::vector<UnicodeString>;

// Enabled: remove, move up, move down.
struct Buttons
{
    // Holds the Enabled state of the three actions, so one EXPECT_EQ can compare them all and
    // print them through the PrintTo below.
    bool remove, up, down;
    bool operator==(const Buttons& o) const { return remove == o.remove && up == o.up && down == o.down; }
};

void PrintTo(const Buttons& b, std::ostream* os)
{
    *os << "remove " << b.remove << ", up " << b.up << ", down " << b.down;
}

// Each test runs the plugin against a fake viewer, with settings kept in a temporary folder. Run
// opens the editor with no owner window; the other helpers click, rename and read the grid by
// column id and row. Row 0 of the grid is the header, so grid row r shows list[r - 1].
class EditListsTest : public testkit::UiTest
{
protected:
    void SetUp() override
    {
        UiTest::SetUp();
        // Settings are pointed at the temp folder, so the default.cfg written on unload stays
        // inside the test and is read back by the next plugin.
        UseSettingsFolders(m_folder.Path());
        m_viewer.Plant();
        // The 3D view rectangle the dialog centres on: x from 100 to 900 and y from 100 to 700.
        m_viewer.viewRect = {100, 100, 900, 700};
        // The headers as the viewer's English table has them; other texts answer their keys.
        m_viewer.texts["column_no"] = u"No.";
        m_viewer.texts["column_name"] = u"Name";
        m_viewer.texts["column_def_value"] = u"Default";
        NewPlugin();
        // Message boxes from earlier tests are forgotten, so counts start at zero.
        pal::ClearShownMessageBoxes();
    }
    void TearDown() override
    {
        // Unloading the plugin before the base TearDown writes default.cfg while the temp folder
        // still exists.
        ClosePlugin();
        UiTest::TearDown();
    }
    void NewPlugin() { m_plugin = NewPluginObject(); }
    // The plugin goes as at the viewer's end: "default.cfg" is written.
    void ClosePlugin()
    {
        // Tests that close the plugin themselves may leave none.
        if (!m_plugin) return;
        m_plugin->on_plugin_unload();
        m_plugin.reset();
    }
    CommentFile& Store() { return *m_plugin->Store(); }
    std::string DefaultCfgText()
    {
        // The whole file is read into a string, so tests can search it for entry names.
        std::ifstream in(pal::ToUtf8(m_plugin->DefaultCfgPath().u16()));
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }

    // Opens the editor of a kind without any window of the plugin's, answers it, and tells which
    // way it closed.
    void Run(TopicList::Enum kind, const std::function<void(Tfrm_edit_lists*)>& answer)
    {
        script.OnNextForm(u"frm_edit_lists",
                          [&](TCustomForm* form) { answer(static_cast<Tfrm_edit_lists*>(form)); });
        // Execute gets no owner window. It blocks until the scripted answer closes the dialog.
        Tfrm_edit_lists::execute(nullptr, m_plugin.get(), kind);
        EXPECT_EQ(script.PendingAnswers(), 0u) << "the dialog was shown";
    }
    TPoint Cell(Tfrm_edit_lists* d, int colId, int row)
    {
        // get_col_nr turns a column id into its current column number before CellRect, and the
        // centre of that cell is returned.
        return d->grid->CellRect(d->grid->get_col_nr(colId), row).CenterPoint();
    }
    void ClickRow(Tfrm_edit_lists* d, int row)
    {
        // Column id 0 is the number column, so the click selects the row without opening the name
        // editor.
        const TPoint p = Cell(d, 0, row);
        input.Click(d->grid, p.x, p.y);
        // Waiting past the double-click time keeps a later click from joining this one into a
        // double click.
        input.Wait(GetDoubleClickTime() + 10);
    }
    // Opens the name editor of a row with a double click and types the name over its text (pastes
    // it, when long).
    void Rename(Tfrm_edit_lists* d, int row, std::u16string_view name)
    {
        const TPoint p = Cell(d, 1, row);
        // A double click on the name cell, column id 1, is what opens the editor.
        input.DoubleClick(d->grid, p.x, p.y);
        input.Wait(GetDoubleClickTime() + 10);
        // If the editor did not open, ASSERT returns from Rename before any key press.
        ASSERT_TRUE(d->editor->Visible());
        // Ctrl+A selects the old text, so the typed or pasted name replaces it.
        input.Press('A', TShiftState() << ssCtrl);
        // Names over 100 characters are pasted instead of typed, so the 156,251-character names
        // below are not sent key by key.
        if (name.size() <= 100)
        {
            input.Type(name);
            return;
        }
        Clipboard()->SetAsText(UnicodeString(std::u16string(name)));
        input.Press('V', TShiftState() << ssCtrl);
    }
    static Buttons State(Tfrm_edit_lists* d)
    {
        // The states are read from the actions, which the buttons and the shortcuts both use.
        return {d->actionRemove->Enabled(), d->actionMoveUp->Enabled(), d->actionMoveDown->Enabled()};
    }
    static UnicodeString Shown(Tfrm_edit_lists* d, int colId, int row)
    {
        // Reads what the grid shows in a cell, header row 0 included.
        return d->grid->GetCellText(d->grid->get_col_nr(colId), row);
    }

    // The temp folder is created and removed with the fixture.
    TempDirectory m_folder{"ambrelon-edit-lists"};
    FakeViewer m_viewer;
    std::unique_ptr<Plugin> m_plugin;
};

TEST_F(EditListsTest, ShowsTheListAndTakesANameTypedInTheGridOnOk)
{
    Run(TopicList::TopicStatus,
        [&](Tfrm_edit_lists* d)
        {
            EXPECT_EQ(d->Caption(), u"caption.edit_topic_statuses");
            EXPECT_EQ(d->ClientWidth(), 366);
            EXPECT_EQ(d->ClientHeight(), 270);
            EXPECT_EQ(d->Left(), (100 + 900 - d->Width()) / 2) << "centred on the 3D view";
            // The grid has five rows: one header row and four statuses.
            EXPECT_EQ(d->grid->RowCount(), 5);
            EXPECT_EQ(Shown(d, 0, 0), u"No.");
            EXPECT_EQ(Shown(d, 2, 0), u"Default");
            // Every glyph of the test font is 7 pixels wide: both headers are wider than designed.
            EXPECT_EQ(d->grid->getColWidths(0), 3 * 7 + 2 * 7) << "widened to its header text";
            EXPECT_EQ(d->grid->getColWidths(2), 7 * 7 + 2 * 7);
            EXPECT_EQ(Shown(d, 0, 3), u"3");
            EXPECT_EQ(Shown(d, 1, 2), u"In Progress");
            EXPECT_EQ(d->defaultIndex, 0) << "the store's default, Open";
            EXPECT_TRUE(d->grid->Focused());
            EXPECT_EQ(d->panelBottom->Color(), TColor(0x010203 * 3)) << "host colour 2";
            EXPECT_EQ(d->grid->Color(), TColor(0x010203 * 7)) << "host colour 6";

            // Grid row 2 is list[1], In Progress. The typed name has blanks on both sides.
            Rename(d, 2, u"  Under review ");
            // The first Enter only closes the editor. The second one, at the end, is taken by the
            // dialog as OK.
            input.Press(VK_RETURN);
            EXPECT_FALSE(d->editor->Visible());
            EXPECT_EQ(d->list[1], u"Under review") << "surrounding blanks are cut";
            EXPECT_EQ(Store().Lists[TopicList::TopicStatus][1], u"In Progress") << "the store waits for OK";
            input.Press(VK_RETURN);
        });
    EXPECT_EQ(Store().Lists[TopicList::TopicStatus],
              (Entries{u"Open", u"Under review", u"Closed", u"ReOpened"}));
    EXPECT_EQ(Store().DefaultValues[TopicList::TopicStatus], u"Open");
    // OK marks the session changed and tells the viewer it needs saving.
    EXPECT_TRUE(m_plugin->Session().Changed());
    EXPECT_TRUE(m_viewer.needSave);
}

TEST_F(EditListsTest, PolishHeadersAreLookedUpByTheirKeys)
{
    // The header texts are looked up by key each time the dialog opens, so changing them before
    // Run is enough.
    m_viewer.texts["column_no"] = u"Lp.";
    m_viewer.texts["column_name"] = u"Nazwa";
    m_viewer.texts["column_def_value"] = u"Domyślny";
    Run(TopicList::TopicStatus,
        [&](Tfrm_edit_lists* d)
        {
            EXPECT_EQ(Shown(d, 0, 0), u"Lp.");
            EXPECT_EQ(Shown(d, 1, 0), u"Nazwa");
            EXPECT_EQ(Shown(d, 2, 0), u"Domyślny");
            input.Press(VK_ESCAPE);
        });
}

TEST_F(EditListsTest, TheDialogKeepsItsMinimumSizeAndItsControlsApart)
{
    Run(TopicList::TopicStatus,
        [&](Tfrm_edit_lists* d)
        {
            // The requested 150 × 120 is smaller than the minimum, so the dialog keeps 340 × 230.
            // Pump lets the resize and the layout take effect before the sizes are read.
            d->SetBounds(d->Left(), d->Top(), 150, 120);
            input.Pump();
            EXPECT_EQ(d->Width(), 340);
            EXPECT_EQ(d->Height(), 230);
            // Screen rectangles let controls with different parents be compared, to check the grid
            // neither overlaps the side panel nor the bottom panel.
            auto screen = [](TControl* c)
            {
                const TPoint p = c->ClientToScreen(TPoint(0, 0));
                return TRect(p.x, p.y, p.x + c->Width(), p.y + c->Height());
            };
            const TRect grid = screen(d->grid), side = screen(d->panelLeft), bottom = screen(d->panelBottom);
            EXPECT_LE(grid.right, side.left);
            EXPECT_LE(grid.bottom, bottom.top);
            EXPECT_GT(grid.Width(), 0);
            EXPECT_GT(grid.Height(), 0);
            input.Press(VK_ESCAPE);
        });
}

TEST_F(EditListsTest, TheShortcutsMoveAddAndRemoveAndTheDefaultFollowsItsEntry)
{
    Topic* active = Store().CreateTopic();
    // A topic is made active so the test can show afterwards that editing the list touched no
    // topic.
    m_plugin->SetViewFromTopic(active);
    // New entries take their base name from this text.
    m_viewer.texts["text.status"] = u"Status";
    Run(TopicList::TopicStatus,
        [&](Tfrm_edit_lists* d)
        {
            const TShiftState ctrl = TShiftState() << ssCtrl;
            // The cursor starts on row 1, the first entry, Open. That is why Move up is disabled
            // there.
            EXPECT_EQ(State(d), (Buttons{true, false, true})) << "on the first row";
            // Each Ctrl+Down moves the current entry one place down. Open goes from index 0 to 2,
            // row 3, and the cursor follows it.
            input.Press(VK_DOWN, ctrl);
            input.Press(VK_DOWN, ctrl);
            EXPECT_EQ(d->list, (Entries{u"In Progress", u"Closed", u"Open", u"ReOpened"}));
            EXPECT_EQ(d->grid->getRow(), 3) << "the cursor went with the entry";
            EXPECT_EQ(d->defaultIndex, 2) << "Open is still the default";
            // Ctrl+Up brings Open back to index 1, and the default index follows it again.
            input.Press(VK_UP, ctrl);
            EXPECT_EQ(d->list, (Entries{u"In Progress", u"Open", u"Closed", u"ReOpened"}));
            EXPECT_EQ(d->defaultIndex, 1);

            // Row 4 is the last entry, ReOpened, so Move down is disabled and Ctrl+Down leaves it
            // in place.
            ClickRow(d, 4);
            EXPECT_EQ(State(d), (Buttons{true, true, false})) << "on the last row";
            input.Press(VK_DOWN, ctrl);
            EXPECT_EQ(d->list[3], u"ReOpened") << "the last entry stays where it is";
            // Insert adds a new entry after the current one. The first is named Status; the second
            // is Status 1, because Status is taken.
            input.Press(VK_INSERT);
            input.Press(VK_INSERT);
            EXPECT_EQ(d->list,
                      (Entries{u"In Progress", u"Open", u"Closed", u"ReOpened", u"Status", u"Status 1"}));
            EXPECT_EQ(d->grid->getRow(), 6) << "each new entry comes after the current one and is selected";
            EXPECT_EQ(Shown(d, 1, 6), u"Status 1");

            // Row 2 is list[1], Open, which is the default. Delete removes it, and no other entry
            // becomes the default.
            ClickRow(d, 2);
            input.Press(VK_DELETE);
            EXPECT_EQ(d->list, (Entries{u"In Progress", u"Closed", u"ReOpened", u"Status", u"Status 1"}));
            EXPECT_EQ(d->defaultIndex, -1) << "the removed default leaves none";
            // Five entries plus the header row make six rows.
            EXPECT_EQ(d->grid->RowCount(), 6);
            input.Press(VK_RETURN);
        });
    EXPECT_EQ(Store().Lists[TopicList::TopicStatus],
              (Entries{u"In Progress", u"Closed", u"ReOpened", u"Status", u"Status 1"}));
    EXPECT_EQ(Store().DefaultValues[TopicList::TopicStatus], u"") << "no default";
    EXPECT_TRUE(active->ModifiedAuthor.IsEmpty()) << "editing a list edits no topic";
    // A new topic gets the list's default, which is now empty.
    Topic* next = Store().CreateTopic();
    EXPECT_EQ(next->TopicStatus, u"");
}

TEST_F(EditListsTest, TheButtonsAndTheDefaultBoxWorkWithTheMouse)
{
    Run(TopicList::Priority,
        [&](Tfrm_edit_lists* d)
        {
            // Priorities start with no default, so index -1.
            EXPECT_EQ(d->defaultIndex, -1) << "priorities have no built-in default";
            // Column id 2 holds the default check boxes. Row 3 is list[2], so clicking its box
            // makes index 2 the default.
            TPoint box = Cell(d, 2, 3);
            input.Click(d->grid, box.x, box.y);
            input.Wait(GetDoubleClickTime() + 10);
            EXPECT_EQ(d->defaultIndex, 2);
            // Ticking row 1's box moves the default to index 0, so at most one entry is the
            // default.
            box = Cell(d, 2, 1);
            input.Click(d->grid, box.x, box.y);
            input.Wait(GetDoubleClickTime() + 10);
            EXPECT_EQ(d->defaultIndex, 0) << "one default at most";
            input.Click(d->grid, box.x, box.y);
            input.Wait(GetDoubleClickTime() + 10);
            EXPECT_EQ(d->defaultIndex, -1) << "the default's box clears it";
            // A fourth click on row 1's box makes index 0, Low, the default again for the rest of
            // the test.
            input.Click(d->grid, box.x, box.y);
            input.Wait(GetDoubleClickTime() + 10);

            // Row 2 is Normal. Up swaps it with Low, and the default follows Low to index 1.
            ClickRow(d, 2);
            input.Click(d->buttonUp);
            EXPECT_EQ(d->list, (Entries{u"Normal", u"Low", u"High", u"Critical"}));
            // Two Down clicks move Normal to index 2, so Low is back at index 0 and still the
            // default.
            input.Click(d->buttonDown);
            input.Click(d->buttonDown);
            EXPECT_EQ(d->list, (Entries{u"Low", u"High", u"Normal", u"Critical"}));
            EXPECT_EQ(d->defaultIndex, 0) << "Low";
            // Remove drops Normal. Add then puts the new entry after Critical, named by its text
            // key because the viewer has no text for it.
            input.Click(d->buttonRemove);
            input.Click(d->buttonAdd);
            EXPECT_EQ(d->list, (Entries{u"Low", u"High", u"Critical", u"text.priority"}));
            input.Click(d->buttonOk);
        });
    EXPECT_EQ(Store().Lists[TopicList::Priority], (Entries{u"Low", u"High", u"Critical", u"text.priority"}));
    EXPECT_EQ(Store().DefaultValues[TopicList::Priority], u"Low");
    // After OK, a new topic starts with Low as its priority.
    EXPECT_EQ(Store().CreateTopic()->Priority, u"Low");
}

TEST_F(EditListsTest, SetAsDefaultStaysAfterCancelAndIsWrittenToDefaultCfg)
{
    Run(TopicList::TopicType,
        [&](Tfrm_edit_lists* d)
        {
            // Comment, row 1, is renamed Remark. Then Solution, row 4, is deleted, and Remark's
            // box makes it the default.
            Rename(d, 1, u"Remark");
            input.Press(VK_RETURN);
            ClickRow(d, 4);
            input.Press(VK_DELETE);
            const TPoint box = Cell(d, 2, 1);
            input.Click(d->grid, box.x, box.y);
            input.Wait(GetDoubleClickTime() + 10);
            // The menu choice is queued before the click, because the default button opens its
            // menu inside the click.
            script.ChooseMenu(u"text.set_as_default");
            input.Click(d->buttonDefault);
            EXPECT_EQ(script.PendingAnswers(), 0u) << "the whole button opened the menu";
            // Set as default writes to the plugin's defaults at once, before the dialog closes.
            EXPECT_EQ(m_plugin->Defaults()->DefaultValues[TopicList::TopicType], u"Remark");
            input.Press(VK_ESCAPE);
        });
    // Escape still cancels the edit of the store: the list and its default (Issue) are as before.
    EXPECT_EQ(Store().Lists[TopicList::TopicType], (Entries{u"Comment", u"Issue", u"Request", u"Solution"}))
        << "Cancel leaves the store";
    EXPECT_EQ(Store().DefaultValues[TopicList::TopicType], u"Issue");
    EXPECT_FALSE(m_plugin->Session().Changed());
    EXPECT_FALSE(m_viewer.needSave);

    // Closing the plugin writes default.cfg, and the new plugin reads it back when it starts.
    ClosePlugin();
    NewPlugin();
    const std::string saved = DefaultCfgText();
    EXPECT_NE(saved.find("Remark"), std::string::npos) << saved;
    EXPECT_EQ(saved.find("Solution"), std::string::npos) << saved;
    EXPECT_EQ(Store().Lists[TopicList::TopicType], (Entries{u"Remark", u"Issue", u"Request"}))
        << "a new store starts with the saved list";
    EXPECT_EQ(Store().DefaultValues[TopicList::TopicType], u"Remark");
    EXPECT_EQ(Store().Lists[TopicList::TopicStatus][0], u"Open") << "other lists stay built in";
}

TEST_F(EditListsTest, ResetDefaultBringsTheBuiltInListBackIntoTheDialogAndTheFile)
{
    // The user's own Stage list is replaced with the one entry Design. RecreateCommentFile then
    // builds a store from those defaults.
    TStringList* own = m_plugin->Defaults()->Lists[TopicList::Stage].get();
    own->Clear();
    own->Add(u"Design");
    m_plugin->Defaults()->DefaultValues[TopicList::Stage] = u"Design";
    m_plugin->RecreateCommentFile();
    ASSERT_EQ(Store().Lists[TopicList::Stage], (Entries{u"Design"}));
    Run(TopicList::Stage,
        [&](Tfrm_edit_lists* d)
        {
            EXPECT_EQ(d->list, (Entries{u"Design"}));
            // With a single entry, Remove is disabled and Delete does nothing.
            EXPECT_EQ(State(d), (Buttons{false, false, false})) << "the only entry cannot go";
            input.Press(VK_DELETE);
            EXPECT_EQ(d->list.size(), 1u);
            // Reset default replaces the dialog's list with the three built-in stages and clears
            // the default.
            script.ChooseMenu(u"text.reset_default");
            input.Click(d->buttonDefault);
            EXPECT_EQ(d->list,
                      (Entries{u"Preliminary Planning End", u"Construction Start", u"Construction End"}));
            EXPECT_EQ(d->defaultIndex, -1) << "stages have no built-in default";
            // Three entries plus the header row make four rows.
            EXPECT_EQ(d->grid->RowCount(), 4);
            EXPECT_EQ(Shown(d, 1, 3), u"Construction End");
            input.Click(d->buttonOk);
        });
    EXPECT_EQ(Store().Lists[TopicList::Stage],
              (Entries{u"Preliminary Planning End", u"Construction Start", u"Construction End"}));
    EXPECT_EQ(Store().DefaultValues[TopicList::Stage], u"");
    ClosePlugin();
    NewPlugin();
    // After the reset and OK, the file no longer holds Design, and the next store starts with the
    // three built-in stages.
    EXPECT_EQ(DefaultCfgText().find("Design"), std::string::npos);
    EXPECT_EQ(Store().Lists[TopicList::Stage].size(), 3u);
}

// Names that could not be saved (longer than a saved value may hold) are refused too.
TEST_F(EditListsTest, EmptyDuplicateAndLongNamesAreRefusedAndTheEditorKeepsTheFocus)
{
    // 312,500 bytes of UTF-8, what a saved value holds.
    const std::u16string longest = std::u16string(156249, u'\u0142') + u"xx";
    // Each case types a name into row 2 (Issue, list[1]). If it is refused, the message is the one
    // expected and list[1] keeps the value in kept; a null message means the name is taken.
    struct Case
    {
        std::u16string typed;
        const char16_t* message; // null: taken
        std::u16string kept;
    } cases[] = {
        {u"   ", u"messagebox.empty_name_message", u"Issue"},
        {u"request", u"messagebox.unique_name_message", u"Issue"},
        {u"COMMENT", u"messagebox.unique_name_message", u"Issue"},
        {longest + u"x", u"messagebox.long_name_message", u"Issue"},
        {u"ISSUE", nullptr, u"ISSUE"},
        {u"Błąd ", nullptr, u"Błąd"},
    };
    Run(TopicList::TopicType,
        [&](Tfrm_edit_lists* d)
        {
            for (const Case& c : cases)
            {
                pal::ClearShownMessageBoxes();
                Rename(d, 2, c.typed);
                input.Press(VK_RETURN);
                // For a refused name, the dialog shows one information box. The editor stays open
                // and keeps the focus, so Escape is needed to give the old text back.
                if (c.message)
                {
                    ASSERT_EQ(pal::ShownMessageBoxes().size(), 1u) << c.typed.size();
                    const pal::ShownMessageBox& box = pal::ShownMessageBoxes()[0];
                    EXPECT_EQ(box.text, c.message);
                    EXPECT_EQ(box.caption, u"messagebox.information");
                    // Masking with MB_ICONMASK leaves only the icon bits of the box type for
                    // comparison.
                    EXPECT_EQ(box.type & MB_ICONMASK, UINT(MB_ICONINFORMATION));
                    EXPECT_TRUE(d->editor->Visible());
                    EXPECT_TRUE(d->editor->Focused());
                    EXPECT_FALSE(d->buttonOk->Default()) << "Enter belongs to the editor";
                    input.Press(VK_ESCAPE);
                    EXPECT_FALSE(d->editor->Visible()) << "Esc gives the old text back";
                }
                else
                    EXPECT_TRUE(pal::ShownMessageBoxes().empty());
                // Once the editor is closed, OK and Cancel are again the dialog's Default and
                // Cancel buttons.
                EXPECT_EQ(d->list[1], c.kept);
                EXPECT_TRUE(d->buttonOk->Default());
                EXPECT_TRUE(d->buttonCancel->Cancel());
            }
            input.Press(VK_RETURN);
        });
    EXPECT_EQ(Store().Lists[TopicList::TopicType][1], u"Błąd");
    // Issue was the default. Renaming it keeps it the default under its new name.
    EXPECT_EQ(Store().DefaultValues[TopicList::TopicType], u"Błąd") << "the default entry, renamed";
}

// A list that holds a value "default.cfg" would refuse (a file's list may) is not set as the
// user's default: the user hears why, and the user's lists stay.
TEST_F(EditListsTest, AListWithATooLongValueIsNotSetAsDefault)
{
    // 312,501 ASCII bytes, one more than a saved value holds. It is pushed straight into the
    // store, so the editor's check never sees it.
    const UnicodeString tooLong(std::u16string(312501, u'x'));
    Store().Lists[TopicList::TopicType].push_back(tooLong);
    Run(TopicList::TopicType,
        [&](Tfrm_edit_lists* d)
        {
            script.ChooseMenu(u"text.set_as_default");
            input.Click(d->buttonDefault);
            ASSERT_EQ(pal::ShownMessageBoxes().size(), 1u);
            EXPECT_EQ(pal::ShownMessageBoxes()[0].text, u"messagebox.long_name_message");
            input.Press(VK_ESCAPE);
        });
    std::vector<UnicodeString> defaults;
    // The user's Type list is still the built-in four after the refused Set as default and Escape.
    m_plugin->Defaults()->GetList(TopicList::TopicType, defaults);
    EXPECT_EQ(defaults, (Entries{u"Comment", u"Issue", u"Request", u"Solution"}));
}

TEST_F(EditListsTest, DeleteInTheEditorDeletesTextNotTheEntry)
{
    Run(TopicList::TopicType,
        [&](Tfrm_edit_lists* d)
        {
            Rename(d, 1, u"Note");
            // While the name editor is open, the Remove action has no shortcut, so Delete reaches
            // the editor.
            EXPECT_EQ(d->actionRemove->ShortCut(), 0);
            input.Press(VK_HOME);
            // Home puts the caret before the N, so Delete removes the N.
            input.Press(VK_DELETE);
            EXPECT_EQ(d->editor->Text(), u"ote");
            input.Press(VK_RETURN);
            EXPECT_EQ(d->list, (Entries{u"ote", u"Issue", u"Request", u"Solution"}));
            // With the editor closed, the Remove shortcut is back.
            EXPECT_NE(d->actionRemove->ShortCut(), 0);
            input.Press(VK_ESCAPE);
        });
}

TEST_F(EditListsTest, AnOpenEditorsNameLandsOnItsOwnEntryBeforeAButtonMovesTheRows)
{
    Run(TopicList::TopicStatus,
        [&](Tfrm_edit_lists* d)
        {
            // Row 3 is Closed, list[2]. The name Done is typed but not confirmed; clicking Up
            // first commits it to that entry and then moves it to index 1, row 2.
            Rename(d, 3, u"Done");
            input.Click(d->buttonUp);
            EXPECT_EQ(d->list, (Entries{u"Open", u"Done", u"In Progress", u"ReOpened"}));
            EXPECT_EQ(d->grid->getRow(), 2);

            // A refused name keeps the rows as they are.
            Rename(d, 2, u"open");
            pal::ClearShownMessageBoxes();
            input.Click(d->buttonUp);
            EXPECT_EQ(pal::ShownMessageBoxes().size(), 1u);
            EXPECT_EQ(d->list, (Entries{u"Open", u"Done", u"In Progress", u"ReOpened"}));
            // The first Escape closes the editor and the second cancels the dialog.
            input.Press(VK_ESCAPE);
            input.Press(VK_ESCAPE);
        });
}

TEST_F(EditListsTest, OkOverARefusedNameKeepsTheDialogOpen)
{
    // The dialog waits for the user, whom the test kit does not have.
    EXPECT_THROW(Run(TopicList::TopicStatus,
                     [&](Tfrm_edit_lists* d)
                     {
                         // A name of one blank is empty once trimmed. OK shows the message and
                         // leaves the dialog open, so the answer returns without closing it and
                         // the kit throws.
                         Rename(d, 2, u" ");
                         pal::ClearShownMessageBoxes();
                         input.Click(d->buttonOk);
                         EXPECT_EQ(pal::ShownMessageBoxes().size(), 1u) << "told once";
                         EXPECT_TRUE(d->editor->Focused());
                     }),
                 EModalNotAnswered);
    // Nothing reached the store or the session.
    EXPECT_EQ(Store().Lists[TopicList::TopicStatus][1], u"In Progress");
    EXPECT_FALSE(m_plugin->Session().Changed());

    // A name it takes goes with OK.
    Run(TopicList::TopicStatus,
        [&](Tfrm_edit_lists* d)
        {
            Rename(d, 2, u"Started");
            input.Click(d->buttonOk);
        });
    EXPECT_EQ(Store().Lists[TopicList::TopicStatus][1], u"Started");
}

TEST_F(EditListsTest, AnEmptyListShowsTheNoDataRowAndAddStartsIt)
{
    // The store's Stage list is emptied before the dialog opens on it.
    Store().Lists[TopicList::Stage].clear();
    Run(TopicList::Stage,
        [&](Tfrm_edit_lists* d)
        {
            // Two rows: the header and a single row that shows grid.noData.
            EXPECT_EQ(d->grid->RowCount(), 2);
            GridCellData& cell = d->grid->CellData();
            // getCellData fills the grid's CellData for cell (1, 1), which the reference above
            // reads.
            d->grid->getCellData(1, 1, d->grid->CellRect(1, 1), nullptr, false);
            EXPECT_EQ(cell.text, u"grid.noData");
            EXPECT_EQ(cell.cellType, 8);
            EXPECT_EQ(State(d), (Buttons{false, false, false}));
            Snapshot(d, u"edit_lists_empty");
            // Delete with no entries does nothing. The first Insert starts the list with the stage
            // text key.
            input.Press(VK_DELETE);
            input.Press(VK_INSERT);
            EXPECT_EQ(d->list, (Entries{u"text.stage"}));
            EXPECT_EQ(State(d), (Buttons{false, false, false}));
            // The second name gets " 1" because the first is taken.
            input.Press(VK_INSERT);
            EXPECT_EQ(d->list, (Entries{u"text.stage", u"text.stage 1"}));
            input.Press(VK_RETURN);
        });
    EXPECT_EQ(Store().Lists[TopicList::Stage], (Entries{u"text.stage", u"text.stage 1"}));
}

TEST_F(EditListsTest, LabelsHideTheDefaultColumnButKeepTheirDefault)
{
    Store().DefaultValues[TopicList::Label] = u"Mechanical";
    Run(TopicList::Label,
        [&](Tfrm_edit_lists* d)
        {
            EXPECT_EQ(d->Caption(), u"caption.edit_labels");
            // For labels, the default column, column number 2, is hidden, yet defaultIndex still
            // tracks Mechanical at index 2.
            EXPECT_TRUE(d->grid->getColHidden(2));
            EXPECT_EQ(d->defaultIndex, 2);
            // Row 3 is Mechanical. Ctrl+Up moves it to index 1, and the default index moves with
            // it.
            ClickRow(d, 3);
            input.Press(VK_UP, TShiftState() << ssCtrl);
            EXPECT_EQ(d->defaultIndex, 1);
            Snapshot(d, u"edit_lists_labels");
            input.Click(d->buttonOk);
        });
    EXPECT_EQ(Store().Lists[TopicList::Label][1], u"Mechanical");
    EXPECT_EQ(Store().DefaultValues[TopicList::Label], u"Mechanical");
}

TEST_F(EditListsTest, TheKindsWithoutTextsOfTheirOwnGetNamesThatTheEditorAccepts)
{
    Run(TopicList::SnippetType,
        [&](Tfrm_edit_lists* d)
        {
            EXPECT_EQ(d->Caption(), u"caption.edit_snippet_types");
            // The snippet type's new name is its text key, added after the current first entry.
            input.Press(VK_INSERT);
            EXPECT_EQ(d->list[1], u"text.snippet_type");
            input.Press(VK_ESCAPE);
        });
    Run(TopicList::UserIdType,
        [&](Tfrm_edit_lists* d)
        {
            EXPECT_EQ(d->Caption(), u"caption.edit") << "the form's own caption";
            // The user id type list starts empty. Its new entries are numbered from 1, so neither
            // new name is empty.
            input.Press(VK_INSERT);
            input.Press(VK_INSERT);
            EXPECT_EQ(d->list, (Entries{u"1", u"2"})) << "numbered, never empty";
            input.Press(VK_RETURN);
        });
    EXPECT_EQ(Store().Lists[TopicList::UserIdType], (Entries{u"1", u"2"}));
}

TEST_F(EditListsTest, ItsGridDrawsTheCheckBoxesOfTheViewersThemeFromItsOwnSet)
{
    // Every call for the viewer's GUI theme now returns 2.
    viewer::p_get_gui_theme = [](void*) { return 2; };
    // A window's set for its own grids stays out of the dialog, and the dialog's out of it.
    std::unique_ptr<TFormCheckboxes, TObjectDeleter> window(make<TFormCheckboxes>());
    TForm* windowForm = NewForm(200, 100);
    auto* windowGrid = Add<ZM_standard_grid>(windowForm, 0, 0, 100, 50);
    window->addGrid(windowGrid);
    window->setSkinType(SkinType::blue);
    Run(TopicList::TopicStatus,
        [&](Tfrm_edit_lists* d)
        {
            TImageList* images = d->grid->CheckboxImages().images;
            ASSERT_NE(images, nullptr);
            EXPECT_NE(images, window->imagesBlue);
            // An unchecked box of the black set is dark inside; the other sets' are light.
            const TRect cell = d->grid->CellRect(d->grid->get_col_nr(2), 2);
            input.Pump();
            int dark = 0;
            for (int y = cell.top; y < cell.bottom; ++y)
                for (int x = cell.left; x < cell.right; ++x)
                {
                    const TColor c = testkit::PixelAt(d->grid, x, y);
                    // A pixel counts as dark when each of its three colour bytes is below 0x60.
                    dark += (c & 0xFF) < 0x60 && ((c >> 8) & 0xFF) < 0x60 && ((c >> 16) & 0xFF) < 0x60;
                }
            EXPECT_GT(dark, 50);
            input.Press(VK_ESCAPE);
        });
    // After the dialog, the window's grid still draws with the blue images.
    EXPECT_EQ(windowGrid->CheckboxImages().images, window->imagesBlue);
}

TEST_F(EditListsTest, OwnedByAWindowItIsCentredOnIt)
{
    TForm* owner = NewForm(600, 400);
    owner->Show();
    script.OnNextForm(u"frm_edit_lists",
                      [&](TCustomForm* form)
                      {
                          EXPECT_EQ(form->Owner(), owner);
                          const TRect o = owner->BoundsRect();
                          EXPECT_EQ(form->Left(), o.left + (o.Width() - form->Width()) / 2);
                          EXPECT_EQ(form->Top(), o.top + (o.Height() - form->Height()) / 2);
                          // Setting the modal result to Cancel closes the dialog without any
                          // click.
                          form->SetModalResult(mrCancel);
                      });
    Tfrm_edit_lists::execute(owner, m_plugin.get(), TopicList::TopicStatus);
    EXPECT_EQ(script.PendingAnswers(), 0u);
    // With no components left on the owner, the dialog was freed after it closed.
    EXPECT_EQ(owner->ComponentCount(), 0) << "the dialog is gone";
}

TEST_F(EditListsTest, AModelLoadedWhileTheDialogIsOpenReplacesTheStoreOnlyAfterwards)
{
    Run(TopicList::TopicStatus,
        [&](Tfrm_edit_lists* d)
        {
            // Loading a model replaces the store while the dialog is open. The new store still has
            // the four built-in statuses.
            m_plugin->on_model_load();
            EXPECT_EQ(Store().Lists[TopicList::TopicStatus].size(), 4u);
            // The rename and OK go to the store the dialog was opened for, so the new store and
            // the session stay as they were.
            Rename(d, 1, u"New");
            input.Press(VK_RETURN);
            input.Press(VK_RETURN);
        });
    EXPECT_EQ(Store().Lists[TopicList::TopicStatus],
              (Entries{u"Open", u"In Progress", u"Closed", u"ReOpened"}))
        << "the list went to the store it was edited for, which the model's store then replaced";
    EXPECT_FALSE(m_plugin->Session().Changed());
}

// Right after opening, the grid's columns take its whole width: the scroll bar it had while it
// was being laid out gave its width back.
TEST_F(EditListsTest, TheGridFillsItsWidthRightAfterOpening)
{
    for (TopicList::Enum kind : {TopicList::TopicType, TopicList::Label})
        Run(kind,
            [&](Tfrm_edit_lists* d)
            {
                // Each visible column's width plus one grid line width should add up to the client
                // width exactly. Columns of negative width are left out of the sum.
                int width = 0;
                for (int c = 0; c < d->grid->ColCount(); ++c)
                    if (d->grid->ColWidths(c) >= 0) width += d->grid->ColWidths(c) + d->grid->GridLineWidth();
                EXPECT_EQ(width, d->grid->ClientWidth()) << kind;
                // The vertical scroll bar is gone once the dialog is open.
                EXPECT_FALSE(GetWindowLongW(d->grid->Handle(), GWL_STYLE) & WS_VSCROLL);
                input.Press(VK_ESCAPE);
            });
}

// A name the editor would refuse is never added: no entry may equal another ignoring letter case.
TEST_F(EditListsTest, AddPicksANameThatNoEntryHasInAnyLetterCase)
{
    m_viewer.texts["text.status"] = u"Status";
    Run(TopicList::TopicStatus,
        [&](Tfrm_edit_lists* d)
        {
            // Row 2 becomes STATUS. The next Insert, at index 2, cannot use Status, so it takes
            // Status 1.
            Rename(d, 2, u"STATUS");
            input.Press(VK_RETURN);
            input.Press(VK_INSERT);
            EXPECT_EQ(d->list, (Entries{u"Open", u"STATUS", u"Status 1", u"Closed", u"ReOpened"}));
            // Row 3, Status 1, becomes "status 2". Insert then finds Status 1 free again, and it
            // is the lowest number free.
            Rename(d, 3, u"status 2");
            input.Press(VK_RETURN);
            input.Press(VK_INSERT);
            EXPECT_EQ(d->list[3], u"Status 1") << "the lowest number free in any letter case";
            input.Press(VK_RETURN);
        });
    EXPECT_EQ(Store().Lists[TopicList::TopicStatus],
              (Entries{u"Open", u"STATUS", u"status 2", u"Status 1", u"Closed", u"ReOpened"}));
}

// A language file without the column texts: the headers show their keys, wider than designed. The
// name column gives way, so the three columns fit without a scroll bar and stay where they are
// while names are edited.
TEST_F(EditListsTest, HeadersWiderThanDesignedLeaveTheColumnsInView)
{
    // Without these texts, the headers show their keys.
    for (const char* key : {"column_no", "column_name", "column_def_value"})
        m_viewer.texts.erase(key);
    Run(TopicList::TopicStatus,
        [&](Tfrm_edit_lists* d)
        {
            ZM_common_grid* grid = d->grid;
            EXPECT_EQ(Shown(d, 2, 0), u"column_def_value");
            auto fits = [&]
            {
                int width = 0;
                for (int c = 0; c < grid->ColCount(); ++c)
                    width += grid->ColWidths(c) + grid->GridLineWidth();
                EXPECT_EQ(width, grid->ClientWidth());
                EXPECT_FALSE(GetWindowLongW(grid->Handle(), GWL_STYLE) & WS_HSCROLL);
                // LeftCol equal to FixedCols means the grid is not scrolled sideways.
                EXPECT_EQ(grid->LeftCol(), grid->FixedCols());
            };
            fits();
            Snapshot(d, u"edit_lists_header_keys");
            for (int row : {2, 3})
            {
                SCOPED_TRACE(row);
                // u'0' + row gives the digit, so rows 2 and 3 become Step 2 and Step 3.
                Rename(d, row, u"Step " + std::u16string(1, u'0' + row));
                input.Press(VK_RETURN);
                fits();
            }
            EXPECT_EQ(d->list[1], u"Step 2");
            EXPECT_EQ(d->list[2], u"Step 3");
            Snapshot(d, u"edit_lists_header_keys_edited");
            // The layout is checked again at the smallest size, 340 × 230.
            d->SetBounds(d->Left(), d->Top(), 150, 120);
            input.Pump();
            SCOPED_TRACE("the dialog at its smallest");
            fits();
            Snapshot(d, u"edit_lists_header_keys_smallest");
            input.Press(VK_ESCAPE);
        });
}

// Header texts of 13 and 35 characters (a language file's own wording): the other columns give way
// or clip their headers, the name column keeps at least the width of its 15-digit sample at every
// size of the dialog, no scroll bar comes, and a double click on a name opens its editor.
TEST_F(EditListsTest, LongHeadersLeaveTheNameColumnItsDesignedWidth)
{
    // The sample's 15 glyphs of 7 pixels, the room the grid keeps beside a text and the margin.
    constexpr int kNameDesigned = 15 * 7 + 10 + 7;
    struct Headers
    {
        const char16_t *no, *name, *def;
    };
    // Each case has at least one long header: the first and third have long number and default
    // headers, and the last two have a long name header.
    const Headers cases[] = {
        {u"Numer pozycji", u"Nazwa", u"Wartość domyślna dla nowych tematów"},
        {u"Lp.", u"Nazwa wpisu widoczna przy tematach", u"Numer pozycji"},
        {u"Numer pozycji", u"Nazwa wpisu widoczna przy tematach", u"Wartość domyślna dla nowych tematów"},
    };
    for (const Headers& h : cases)
    {
        SCOPED_TRACE(pal::ToUtf8(std::u16string(h.no) + u" | " + h.name + u" | " + h.def));
        m_viewer.texts["column_no"] = h.no;
        m_viewer.texts["column_name"] = h.name;
        m_viewer.texts["column_def_value"] = h.def;
        Run(TopicList::TopicStatus,
            [&](Tfrm_edit_lists* d)
            {
                ZM_common_grid* grid = d->grid;
                EXPECT_EQ(Shown(d, 2, 0), h.def);
                auto fits = [&](const char* size)
                {
                    SCOPED_TRACE(size);
                    int width = 0;
                    for (int c = 0; c < grid->ColCount(); ++c)
                        width += grid->ColWidths(c) + grid->GridLineWidth();
                    EXPECT_EQ(width, grid->ClientWidth());
                    // The name column keeps its designed width, while the number and default
                    // columns keep at least 30 and 40 pixels.
                    EXPECT_GE(grid->getColWidths(grid->get_col_nr(1)), kNameDesigned);
                    EXPECT_GE(grid->getColWidths(grid->get_col_nr(0)), 30);
                    EXPECT_GE(grid->getColWidths(grid->get_col_nr(2)), 40);
                    EXPECT_FALSE(GetWindowLongW(grid->Handle(), GWL_STYLE) & (WS_HSCROLL | WS_VSCROLL));
                    EXPECT_EQ(grid->LeftCol(), grid->FixedCols());
                };
                fits("designed");
                d->SetBounds(d->Left(), d->Top(), 150, 120);
                input.Pump();
                fits("smallest");
                // The pointers are compared, not the texts. The first case is the only one whose
                // number and name pointers both match, so the snapshot is taken once.
                if (h.no == cases[0].no && h.name == cases[0].name) Snapshot(d, u"edit_lists_long_headers");
                Rename(d, 2, u"W trakcie");
                input.Press(VK_RETURN);
                EXPECT_EQ(d->list[1], u"W trakcie");
                fits("a name edited");
                // A dialog much wider than designed must also fill the grid without scroll bars.
                d->SetBounds(d->Left(), d->Top(), 900, 400);
                input.Pump();
                fits("wide");
                input.Press(VK_ESCAPE);
            });
    }
}

} // namespace
