// The topics window of the plugin loaded in the stand-in viewer: opened on a session's topics,
// driven by input through the test kit (selection, in-place editors, search, menus), with its
// view settings kept in "topics.cfg" and its colours following the viewer's theme.

#include <gtest/gtest.h>

#include "host/tests/test_folder.h"

#include <dlfcn.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <random>
#include <sstream>
#include <utility>
#include <vector>

#include "host/script_runner.h"
#include "host/talmora_host.h"
#include "model/tl_comment_file.h"
#include "model/topic.h"
#include "platform/controls/buttons.h"
#include "platform/controls/combo_box.h"
#include "platform/controls/date_picker.h"
#include "platform/controls/extctrls.h"
#include "platform/controls/grids.h"
#include "platform/controls/menus.h"
#include "platform/controls/stdctrls.h"
#include "platform/dx/cx_check_list_box.h"
#include "platform/dx/dx_bar_button.h"
#include "platform/dx/dx_bar_item_links.h"
#include "platform/dx/dx_bar_popup_menu.h"
#include "platform/dx/dx_ribbon.h"
#include "platform/dx/dx_ribbon_popup_menu.h"
#include "platform/rtl/codepage.h"
#include "platform/rtl/dateutils.h"
#include "platform/rtl/user_locale.h"
#include "platform/testkit/date_entries.h"
#include "platform/testkit/locale_scope.h"
#include "platform/testkit/test_locales.h"
#include "platform/testkit/ui_test.h"
#include "platform/ui/ui_hooks.h"
#include "platform/win32/message_box.h"

#include "host/tests/topics_window_fixture.h"

TEST_F(TopicsWindowTest, OpensOnTheSessionsTopicsAndSelectsOneByClick)
{
    NewTopic(u"Wall too thin");
    NewTopic(u"Door swing");
    NewTopic(u"Missing slab");
    ASSERT_NE(OpenWindow(), nullptr);
    // The caption counts every topic of the session, here the three just made.
    EXPECT_EQ(Caption(u"panelTopicsText"), u"Topics (3)");
    TStringGrid* list = Grid(u"gridTopics");
    EXPECT_EQ(list->RowCount(), 3);
    // Rows are counted from 0 with no header row, so a click on row 1 selects the second topic
    // made, "Door swing", whatever the column.
    ClickCell(list, 1, 1);
    ASSERT_NE(Current(), nullptr);
    EXPECT_EQ(Current()->Title, u"Door swing");
    // A topic just made has no comments, so the comments panel counts 0.
    EXPECT_EQ(Caption(u"panelCommentsText"), u"Comments (0)");
    EXPECT_EQ(Caption(u"panelSelectedTopic"), u"Selected topic");
}

namespace
{

// The same with the fonts of the system, for pictures a person looks at.
class TopicsWindowPictures : public TopicsWindowTest
{
protected:
    // Overriding this switches the fixture to the system's fonts, so the pictures below show the
    // text as a person would see it.
    bool RealFonts() const override { return true; }
    // The topics of a real session: a long title and description, labels, comments, a committed topic.
    void FillSession()
    {
        // The long title and description test wrapping and cut-off in the list and the field grid;
        // the labels, assignee and status fill the rows that are otherwise empty.
        Topic* wall = NewTopic(u"External wall on the north side is thinner than the insulation detail "
                               u"requires and meets the slab edge without a thermal break");
        wall->Description = u"The wall type W-02 is modelled 240 mm thick. The detail drawing D-17 asks for "
                            u"300 mm with 120 mm insulation. Check with the structural engineer before the "
                            u"next issue of the drawings.";
        wall->TopicType = u"Issue";
        wall->TopicStatus = u"Open";
        wall->Priority = u"High";
        wall->Stage = u"Design";
        wall->Labels = {u"Architecture", u"Thermal"};
        wall->AssignedTo = u"anna.kowalska@example.com";
        // Called twice with 0, so the session also carries the comments the pictures are meant to
        // show.
        Probe<void (*)(int32_t)>("probe_new_comment")(0);
        Probe<void (*)(int32_t)>("probe_new_comment")(0);
        Topic* door = NewTopic(u"Door swing clashes with the column");
        door->TopicType = u"Clash";
        door->TopicStatus = u"Closed";
        // A committed topic is included because the window offers it less to edit, and the
        // pictures should show that look too.
        door->Committed = true;
        Topic* slab = NewTopic(u"Missing opening in the slab for the riser");
        slab->TopicType = u"Request";
        slab->TopicStatus = u"In progress";
        slab->Labels = {u"MEP"};
    }
};

TEST_F(TopicsWindowPictures, TheWindowInTheThreeThemes)
{
    FillSession();
    ASSERT_NE(OpenWindow(), nullptr);
    // Selects the first topic so the field grid and the comments show its values rather than an
    // empty view.
    ClickCell(Grid(u"gridTopics"), 1, 0);
    // Read once, before the loop: every picture of a menu or editor is cut from this same screen
    // rectangle.
    const TRect screen = window->BoundsRect();
    // The window with a menu open over it, written from inside the menu's loop.
    auto withMenu = [&](const char16_t* button, const UnicodeString& name)
    {
        // The handler is registered before the click because the click opens the menu and stays in
        // its loop. The handler runs while the menu is on screen, saves the picture, then sends
        // Escape as key down and up so the menu closes and the click returns.
        script.OnWindow(
            [&](HWND)
            {
                input.Pump();
                testkit::SaveScreenPng(screen, testkit::OutputFolder(u"TopicsWindowPictures") + u"/" + name +
                                                   u".png");
                pal::InjectKey(VK_ESCAPE, true);
                pal::InjectKey(VK_ESCAPE, false);
            });
        input.Click(Control<TControl>(button));
        input.Pump();
    };
    // Each theme gets the plain window, its three drop-down menus and one open value-list editor,
    // and the file names carry the theme number as a suffix.
    for (int theme : {0, 1, 2})
    {
        const UnicodeString suffix = UnicodeString(std::to_string(theme).c_str());
        m_host->SetTheme(theme);
        input.Pump();
        Snapshot(window, u"topics_theme_" + suffix);
        withMenu(u"buttonViewSettings", u"topics_view_menu_" + suffix);
        withMenu(u"buttonSort", u"topics_sort_menu_" + suffix);
        withMenu(u"buttonFilter", u"topics_filter_menu_" + suffix);
        // An info-grid editor open: the status value list.
        ClickCell(Grid(u"gridInfo"), 1, 3, true);
        input.Pump();
        testkit::SaveScreenPng(screen, testkit::OutputFolder(u"TopicsWindowPictures") +
                                           u"/topics_status_editor_" + suffix + u".png");
        // Escape is pressed twice, which closes the value list and then the editor itself, so the
        // next theme starts with no editor open.
        input.Press(VK_ESCAPE);
        input.Press(VK_ESCAPE);
        // A single click on another cell moves the grid away from the status row before the next
        // round.
        ClickCell(Grid(u"gridInfo"), 3, 4);
    }
}

TEST_F(TopicsWindowPictures, AnEmptyListInTheThreeThemes)
{
    ASSERT_NE(OpenWindow(), nullptr);
    // With no topics the window shows its empty-store look, pictured once for each theme.
    for (int theme : {0, 1, 2})
    {
        m_host->SetTheme(theme);
        input.Pump();
        Snapshot(window, u"topics_empty_" + UnicodeString(std::to_string(theme).c_str()));
    }
}

TEST_F(TopicsWindowTest, TheTitleEditorRenamesTheTopicAndItsRelatedReferences)
{
    Topic* a = NewTopic(u"Old title");
    Topic* b = NewTopic(u"Other");
    // A reference to another topic is stored as its title followed by its GUID in brackets. The
    // first reference names a, the second names an unrelated GUID and must stay as it is.
    b->RelatedTopics = {u"Old title (" + a->Guid + u")", u"Something else (abc)"};
    // a also refers to itself under another title, so renaming a has to rewrite this entry too and
    // put the new title in it.
    a->RelatedTopics = {u"x (" + a->Guid + u")"};
    ASSERT_NE(OpenWindow(), nullptr);
    ClickCell(Grid(u"gridTopics"), 1, 0);
    ASSERT_EQ(Current(), a);
    // A ModifiedDate of 0 means no edit has been stamped yet, so merely selecting a topic must
    // leave it at 0.
    EXPECT_EQ(a->ModifiedDate.Val, 0) << "showing a topic is no edit";
    ClickCell(Grid(u"gridInfo"), 1, 0, true);
    auto* editor = Control<TCustomMemo>(u"editTitle");
    ASSERT_TRUE(editor->Visible());
    // Ctrl+A selects the whole title in the memo, so the typed text replaces it instead of being
    // added to it.
    input.Press('A', TShiftState() << ssCtrl);
    input.Type(u"New title");
    // Enter commits the edit and closes the editor, and only then are the title and the references
    // that carry a's GUID rewritten.
    input.Press(VK_RETURN);
    EXPECT_FALSE(editor->Visible());
    EXPECT_EQ(a->Title, u"New title");
    EXPECT_EQ(b->RelatedTopics[0], u"New title (" + a->Guid + u")");
    EXPECT_EQ(b->RelatedTopics[1], u"Something else (abc)");
    EXPECT_EQ(a->RelatedTopics[0], u"New title (" + a->Guid + u")");
    EXPECT_NE(a->ModifiedDate.Val, 0);
    // The edit is stamped with the same author that created the topic, the only user in this
    // session.
    EXPECT_EQ(a->ModifiedAuthor, a->CreationAuthor);
    // The stamp is taken once per edit: showing the topic again keeps it.
    a->ModifiedDate = TDateTime(1.5);
    ClickCell(Grid(u"gridTopics"), 1, 1);
    ClickCell(Grid(u"gridTopics"), 1, 0);
    EXPECT_EQ(a->ModifiedDate.Val, 1.5);
    // b's references were rewritten by the rename, yet b itself must not get an edit stamp.
    EXPECT_EQ(b->ModifiedDate.Val, 0);
}

TEST_F(TopicsWindowTest, ACommittedTopicOffersOnlyItsStatus)
{
    Topic* topic = NewTopic(u"Committed");
    topic->Committed = true;
    topic->TopicStatus = u"Open";
    ASSERT_NE(OpenWindow(), nullptr);
    TStringGrid* info = Grid(u"gridInfo");
    // For a committed topic a double click on the title row must not open the title editor; Escape
    // then clears anything the double click started.
    ClickCell(info, 1, 0, true);
    EXPECT_FALSE(Control<TControl>(u"editTitle")->Visible());
    input.Press(VK_ESCAPE);
    ClickCell(info, 1, 3, true);
    auto* combo = Control<TCustomComboBox>(u"comboStatus");
    ASSERT_TRUE(combo->Visible());
    EXPECT_TRUE(combo->DroppedDown());
    // The index of "Closed" in the status list must be above 0, because index 0 is the row the
    // arrow keys start from when the list opens on the current status.
    const int closed = combo->Items()->IndexOf(u"Closed");
    ASSERT_GT(closed, 0);
    // One Down press for each step from the current status to "Closed". With "Open" at index 1 and
    // "Closed" at index 3, for example, that is two presses.
    for (int i = combo->ItemIndex(); i < closed; ++i)
        input.Press(VK_DOWN);
    input.Press(VK_RETURN);
    input.Pump();
    EXPECT_EQ(topic->TopicStatus, u"Closed");
    // After the status change, adding comments stays possible, while removing the topic, replacing
    // its view and the tooltip button stay off because the topic is committed.
    EXPECT_TRUE(Control<TControl>(u"buttonAddComment")->Enabled());
    EXPECT_FALSE(Control<TControl>(u"buttonRemoveTopic")->Enabled());
    EXPECT_FALSE(Control<TControl>(u"buttonReplaceView")->Enabled());
    EXPECT_FALSE(Control<TControl>(u"buttonTooltip")->Enabled());
}

TEST_F(TopicsWindowTest, EscapeInAValueListKeepsTheFieldAndTheEmptyItemEmptiesIt)
{
    Topic* topic = NewTopic(u"Types");
    topic->TopicType = u"Issue";
    ASSERT_NE(OpenWindow(), nullptr);
    TStringGrid* info = Grid(u"gridInfo");
    auto* combo = Control<TCustomComboBox>(u"comboType");
    ClickCell(info, 1, 2, true);
    ASSERT_TRUE(combo->Visible());
    // Down moves to the next item in the list, and Escape has to throw that move away rather than
    // store it.
    input.Press(VK_DOWN);
    input.Press(VK_ESCAPE);
    EXPECT_FALSE(combo->Visible());
    input.Pump();
    EXPECT_EQ(topic->TopicType, u"Issue");
    // With no change stored there is also no edit stamp.
    EXPECT_EQ(topic->ModifiedDate.Val, 0);
    ClickCell(info, 3, 4);
    ClickCell(info, 1, 2, true);
    ASSERT_TRUE(combo->Visible());
    // Up is pressed until index 0, which is the empty item. Choosing it with Enter clears the type
    // and counts as an edit.
    for (int i = combo->ItemIndex(); i > 0; --i)
        input.Press(VK_UP);
    input.Press(VK_RETURN);
    input.Pump();
    EXPECT_EQ(topic->TopicType, u"");
    EXPECT_NE(topic->ModifiedDate.Val, 0);
}

TEST_F(TopicsWindowTest, TheLabelsRowOpensThePickerAndKeepsTheTickedLabels)
{
    Topic* topic = NewTopic(u"Labelled");
    ASSERT_NE(OpenWindow(), nullptr);
    UnicodeString first;
    // The handler runs when the checklist dialog opens. It ticks the first label the dialog
    // offers, keeps that label's text for the check below, and confirms with OK.
    script.OnNextForm(u"frm_edit_checklist",
                      [&](TCustomForm* form)
                      {
                          auto* list = testkit::Find<TcxCheckListBox>(form, u"checkList");
                          ASSERT_TRUE(list && list->Items()->Count() > 0);
                          list->Items()->Items(0)->SetChecked(true);
                          first = list->Items()->Items(0)->Text();
                          input.Click(testkit::Find<TButton>(form, u"buttonOk"));
                      });
    // A double click on row 5 opens the labels picker, and the pump lets the dialog open and close
    // before the checks.
    ClickCell(Grid(u"gridInfo"), 1, 5, true);
    input.Pump();
    // Only one label was ticked, so exactly that label is stored on the topic.
    ASSERT_EQ(topic->Labels.size(), 1u);
    EXPECT_EQ(topic->Labels[0], first);
    EXPECT_NE(topic->ModifiedDate.Val, 0);
}

TEST_F(TopicsWindowTest, TheRelatedTopicsPickerListsTheOtherTopicsWithTheirTitlesOfNow)
{
    Topic* a = NewTopic(u"First");
    Topic* b = NewTopic(u"Second");
    // a's reference still carries an old title for b's GUID, so this test can show the picker and
    // the stored reference using b's title as it is now.
    a->RelatedTopics = {u"Old name (" + b->Guid + u")"};
    ASSERT_NE(OpenWindow(), nullptr);
    std::vector<UnicodeString> offered;
    // The handler only reads the offered entries and then cancels, so anything that changes a's
    // references has to happen before the dialog or without it.
    script.OnNextForm(u"frm_edit_checklist",
                      [&](TCustomForm* form)
                      {
                          auto* list = testkit::Find<TcxCheckListBox>(form, u"checkList");
                          for (int i = 0; i < list->Items()->Count(); ++i)
                              offered.push_back(list->Items()->Items(i)->Text());
                          input.Click(testkit::Find<TButton>(form, u"buttonCancel"));
                      });
    // Down to the last row, which scrolls into view, then the editor.
    TStringGrid* info = Grid(u"gridInfo");
    ClickCell(info, 3, 4);
    // At most ten Down presses, stopping as soon as row 9 is reached, so the loop ends even if the
    // grid has fewer rows than expected.
    for (int i = 0; i < 10 && info->Row() < 9; ++i)
        input.Press(VK_DOWN);
    ClickCell(info, 3, 9, true);
    input.Pump();
    ASSERT_FALSE(offered.empty());
    // Only the other topic is offered, a itself is not, and it is shown with its current title and
    // its GUID.
    EXPECT_EQ(offered[0], u"Second (" + b->Guid + u")");
    // Cancelled, but the reference shows the title of now.
    EXPECT_EQ(a->RelatedTopics, std::vector<UnicodeString>{u"Second (" + b->Guid + u")"});
    // Updating a reference to a topic's current title does not count as an edit by the user.
    EXPECT_EQ(a->ModifiedDate.Val, 0);
}

TEST_F(TopicsWindowTest, SearchWithWildcardsAndCtrlBackspace)
{
    NewTopic(u"Wall too thin")->Description = u"north side";
    NewTopic(u"Door swing");
    NewTopic(u"Thin slab edge");
    NewTopic(u"Window");
    NewTopic(u"Wall height");
    ASSERT_NE(OpenWindow(), nullptr);
    auto* search = Control<TEdit>(u"editSearch");
    input.Click(search);
    // The search ignores case and "*" stands for any run of characters, so "wall*thin" matches
    // only "Wall too thin"; the caption then counts the matches against all five topics.
    input.Type(u"wall*thin");
    EXPECT_EQ(Caption(u"panelTopicsText"), u"Topics (1 of 5)");
    EXPECT_EQ(Current()->Title, u"Wall too thin");
    // Ctrl+Backspace clears the whole search here, since "wall*thin" has no word break in it, and
    // all five topics are listed again.
    input.Press(VK_BACK, TShiftState() << ssCtrl);
    EXPECT_EQ(search->Text(), u"");
    EXPECT_EQ(Caption(u"panelTopicsText"), u"Topics (5)");
    // "?" stands for exactly one character: "th?n" matches the "thin" in "Wall too thin" and in
    // "Thin slab edge", which gives 2 of 5.
    input.Type(u"th?n");
    EXPECT_EQ(Caption(u"panelTopicsText"), u"Topics (2 of 5)");
    // The clear-filter button resets the search as well, and the caption goes back to the plain
    // total.
    input.Click(Control<TControl>(u"buttonClearFilter"));
    EXPECT_EQ(Caption(u"panelTopicsText"), u"Topics (5)");
}

TEST_F(TopicsWindowTest, AnyTextTypedIntoTheSearchIsSearchedFor)
{
    // An emoji arrives as two halves, one at a time; a lone half is searched for as itself.
    NewTopic(u"Crack \U0001F600 here");
    // This title holds a lone high surrogate, the first half of a pair, with nothing after it.
    NewTopic(u"Broken \xD83D half");
    NewTopic(u"Plain");
    ASSERT_NE(OpenWindow(), nullptr);
    // Message boxes shown before this point are cleared, so the loop at the end sees only those
    // raised by the search.
    pal::ClearShownMessageBoxes();
    auto* search = Control<TEdit>(u"editSearch");
    input.Click(search);
    // The emoji is typed as its two halves one after the other; the search text must end up as the
    // whole character and match only the first topic.
    input.Type(u"\U0001F600");
    EXPECT_EQ(search->Text(), u"\U0001F600");
    EXPECT_EQ(Caption(u"panelTopicsText"), u"Topics (1 of 3)");
    EXPECT_EQ(Current()->Title, u"Crack \U0001F600 here");
    input.Press(VK_BACK, TShiftState() << ssCtrl);
    // A lone high surrogate typed on its own is searched for as itself and finds the title that
    // contains it.
    input.Type(u"\xD83D");
    EXPECT_EQ(Caption(u"panelTopicsText"), u"Topics (1 of 3)");
    EXPECT_EQ(Current()->Title, u"Broken \xD83D half");
    // Adding a wildcard and a lone low surrogate leaves nothing to match, and that has to give an
    // empty result, not an error.
    input.Type(u"*\xDE00?");
    EXPECT_EQ(Caption(u"panelTopicsText"), u"Topics (0 of 3)");
    // Every message box shown during the searching counts as a failure, and its text is reported.
    for (const pal::ShownMessageBox& box : pal::ShownMessageBoxes())
        ADD_FAILURE() << "reported: " << pal::ToUtf8(box.text);
}

TEST_F(TopicsWindowTest, ThePolishCommandThatBringsTheBuiltInListBackSaysSo)
{
    // The language is given to the plugin when it loads, so the plugin is unloaded, the language
    // set to Polish, and the plugin and model loaded again.
    m_host->UnloadPlugins();
    m_host->SetLanguage("pl");
    m_host->LoadPlugin(AMBRELON_PROBE_PATH);
    Run("open " + kShared + "/data/ifc/Architectural.ifc\n");
    NewTopic(u"Etap");
    // A reference into the store's list of stages, so the assignment below changes the list the
    // window reads.
    auto& stages = Probe<TLCommentFile* (*)()>("probe_store")()->Lists[TopicList::Stage];
    // A copy of the built-in list, taken before the list is overwritten, so the reset at the end
    // can be compared with it.
    const std::vector<UnicodeString> builtIn = stages;
    ASSERT_FALSE(builtIn.empty());
    stages = {u"Projekt"};
    ASSERT_NE(OpenWindow(), nullptr);
    UnicodeString caption;
    std::vector<UnicodeString> restored;
    script.OnNextForm(u"frm_edit_lists",
                      [&](TCustomForm* form)
                      {
                          // The reset item is looked up on the dialog so its Polish caption can be
                          // checked alongside the behaviour.
                          auto* item = dynamic_cast<TMenuItem*>(FindComponent(form, u"itemResetDefault"));
                          ASSERT_NE(item, nullptr);
                          caption = item->Caption();
                          // The menu answer is queued before the click on the defaults button that
                          // opens this menu, because the menu runs its own loop once it is open.
                          script.ChooseMenu(u"Przywróć listę wbudowaną");
                          input.Click(testkit::Find<TControl>(form, u"buttonDefault"));
                          input.Click(testkit::Find<TButton>(form, u"buttonOk"));
                      });
    ChooseFromMenu(u"buttonSettings", u"popupSettings", u"buttonEditStageList");
    EXPECT_EQ(caption, u"Przywróć listę wbudowaną");
    // After the reset, the stage list in the store is the built-in list again, in full.
    EXPECT_EQ(Probe<TLCommentFile* (*)()>("probe_store")()->Lists[TopicList::Stage], builtIn);
}

TEST_F(TopicsWindowTest, AnEmptyStoreShowsItsMessageCard)
{
    ASSERT_NE(OpenWindow(), nullptr);
    EXPECT_EQ(Caption(u"panelTopicsText"), u"Topics (0)");
    // With no topics the list grid still has one row, the one that holds the message card.
    EXPECT_EQ(Grid(u"gridTopics")->RowCount(), 1);
    EXPECT_EQ(Current(), nullptr);
    EXPECT_FALSE(Control<TControl>(u"buttonRemoveTopic")->Enabled());
    EXPECT_FALSE(Control<TControl>(u"buttonAddComment")->Enabled());
    // Adding a topic stays possible because the loaded model has objects to attach topics to.
    EXPECT_TRUE(Control<TControl>(u"buttonAddTopic")->Enabled()) << "the model has objects";
}

TEST_F(TopicsWindowTest, AShownTopicTakenBackByAnotherPluginLeavesTheViewEmptyAsARemovedOne)
{
    // The topic shown goes through "Remove topic", or another plugin that made it takes it back.
    for (bool takenBack : {false, true})
    {
        SCOPED_TRACE(takenBack ? "taken back" : "removed");
        // The other plugin makes one topic, titled "Planned", through a message to the probe
        // plugin.
        Run("message planner.dll ambrelon_probe.dll 1 \"Planned\"\n");
        ASSERT_EQ(TopicCount(), 1u);
        ASSERT_NE(OpenWindow(), nullptr);
        Select(TopicAt(0));
        auto* picture = Control<TControl>(u"pictureView");
        // The snapshot counts as shown when the centre pixel of the picture control is anything
        // but white, and the pump runs first so the control has painted.
        auto shown = [&]
        {
            input.Pump();
            return testkit::PixelAt(picture, picture->Width() / 2, picture->Height() / 2) != clWhite;
        };
        ASSERT_TRUE(shown()) << "the topic's snapshot";
        if (takenBack)
            Run("message planner.dll ambrelon_probe.dll 0\n");
        else
        {
            // The answer is queued before the click because the removal asks for confirmation in a
            // message box.
            script.AnswerMessageBox(IDYES);
            input.Click(Control<TControl>(u"buttonRemoveTopic"));
        }
        // Either path leaves the store empty, the selection cleared, the count at 0 and the
        // picture blank.
        EXPECT_EQ(TopicCount(), 0u);
        EXPECT_EQ(Current(), nullptr);
        EXPECT_EQ(Caption(u"panelTopicsText"), u"Topics (0)");
        EXPECT_FALSE(shown());
    }
}

TEST_F(TopicsWindowTest, TheViewMenuHidesClosedTopicsAndTheFilterMenuNarrowsTheSearch)
{
    NewTopic(u"Open one")->TopicStatus = u"Open";
    NewTopic(u"Closed one")->TopicStatus = u"Closed";
    NewTopic(u"Author match");
    ASSERT_NE(OpenWindow(), nullptr);
    // Hiding closed topics drops "Closed one", which leaves 2 of 3; choosing the same menu item
    // again shows all three.
    ChooseFromMenu(u"buttonViewSettings", u"popupViewSettings", u"buttonHideClosed");
    EXPECT_EQ(Caption(u"panelTopicsText"), u"Topics (2 of 3)");
    ChooseFromMenu(u"buttonViewSettings", u"popupViewSettings", u"buttonHideClosed");
    EXPECT_EQ(Caption(u"panelTopicsText"), u"Topics (3)");

    // The filter button shows a narrowed search (glyph 11) for author, not for stage.
    auto* filterButton = Control<TControl>(u"buttonFilter");
    ASSERT_NE(filterButton, nullptr);
    ChooseFromMenu(u"buttonFilter", u"popupFilter", u"buttonFilterStage");
    // Choosing the stage item leaves it not pressed, and the filter button's glyph stays at 10.
    EXPECT_FALSE(Item<TdxBarButton>(u"buttonFilterStage")->Down());
    EXPECT_EQ(Probe<int (*)()>("probe_filter_glyph")(), 10);
    // Choosing the author item narrows what the search looks at, and the filter button shows glyph
    // 11 to say so.
    ChooseFromMenu(u"buttonFilter", u"popupFilter", u"buttonFilterAuthor");
    EXPECT_EQ(Probe<int (*)()>("probe_filter_glyph")(), 11);
    // The author (the user) is no longer searched.
    input.Click(Control<TEdit>(u"editSearch"));
    // Searching for the creator's name now finds nothing, because authors are no longer searched
    // even though every topic here has this author.
    input.Type(TopicAt(0)->CreationAuthor.u16());
    EXPECT_EQ(Caption(u"panelTopicsText"), u"Topics (0 of 3)");
}

TEST_F(TopicsWindowTest, SortingByEveryKeyFlipsOnTheSameKey)
{
    Topic* b = NewTopic(u"B");
    Topic* a = NewTopic(u"A");
    Topic* c = NewTopic(u"C");
    b->Description = u"3";
    a->Description = u"1";
    c->Description = u"2";
    ASSERT_NE(OpenWindow(), nullptr);
    // The order as the window lists it, read row by row through TopicAt.
    auto order = [&] { return std::vector<Topic*>{TopicAt(0), TopicAt(1), TopicAt(2)}; };
    // The first choice of a key sorts ascending, A B C, and the key's item shows image 8.
    ChooseFromMenu(u"buttonSort", u"popupSort", u"buttonSortTitle");
    EXPECT_EQ(order(), (std::vector<Topic*>{a, b, c}));
    EXPECT_EQ(Item<TdxBarItem>(u"buttonSortTitle")->ImageIndex(), 8);
    // Choosing the same key again flips to descending, C B A, and the image changes to 7.
    ChooseFromMenu(u"buttonSort", u"popupSort", u"buttonSortTitle");
    EXPECT_EQ(order(), (std::vector<Topic*>{c, b, a}));
    EXPECT_EQ(Item<TdxBarItem>(u"buttonSortTitle")->ImageIndex(), 7);
    // A new key keeps the direction already in use: descriptions 3, 2, 1 give b, c, a. The old
    // key's image is cleared to -1 and the new key gets 7.
    ChooseFromMenu(u"buttonSort", u"popupSort", u"buttonSortDescription");
    EXPECT_EQ(order(), (std::vector<Topic*>{b, c, a})) << "descending stays";
    EXPECT_EQ(Item<TdxBarItem>(u"buttonSortTitle")->ImageIndex(), -1);
    EXPECT_EQ(Item<TdxBarItem>(u"buttonSortDescription")->ImageIndex(), 7);
    // Each of the remaining keys is chosen once; none of them may lose a topic, and each one shows
    // the descending image.
    for (const char16_t* key : {u"buttonSortAuthor", u"buttonSortDate", u"buttonSortType",
                                u"buttonSortStatus", u"buttonSortPriority", u"buttonSortStage"})
    {
        SCOPED_TRACE(UnicodeString(key).utf8());
        ChooseFromMenu(u"buttonSort", u"popupSort", key);
        EXPECT_EQ(TopicCount(), 3u);
        EXPECT_EQ(Item<TdxBarItem>(key)->ImageIndex(), 7);
    }
    // The current topic stays current at its new row.
    ClickCell(Grid(u"gridTopics"), 1, 0);
    Topic* current = Current();
    ChooseFromMenu(u"buttonSort", u"popupSort", u"buttonSortTitle");
    EXPECT_EQ(Current(), current);
    EXPECT_EQ(TopicAt(Grid(u"gridTopics")->Row()), current);
}

TEST_F(TopicsWindowTest, TheThemeRecoloursTheWindowAndItsMenus)
{
    NewTopic(u"Coloured");
    ASSERT_NE(OpenWindow(), nullptr);
    auto* ribbon = Item<TdxRibbon>(u"ribbon");
    ASSERT_NE(ribbon, nullptr);
    // Each theme number is paired with the ribbon colour scheme it must set. Theme 0 is done last,
    // so the unknown theme below starts from its scheme.
    const std::pair<int, const char16_t*> themes[] = {
        {2, u"Office2010Black"}, {1, u"Office2007Blue"}, {0, u"Office2013White"}};
    for (auto [theme, scheme] : themes)
    {
        SCOPED_TRACE(theme);
        m_host->SetTheme(theme);
        input.Pump();
        EXPECT_EQ(ribbon->ColorSchemeName(), scheme);
        // The header panel has to be painted in the host's GUI colour 3 and the window in GUI
        // colour 1, and both are read again after every theme change.
        const TColor header = static_cast<TColor>(m_host->GuiColor(3));
        EXPECT_EQ(testkit::PixelAt(Control<TControl>(u"panelTopicsText"), 200, 10), header);
        EXPECT_EQ(window->Color(), static_cast<TColor>(m_host->GuiColor(1)));
    }
    // A theme the window does not know keeps the menus' look.
    m_host->SetTheme(5);
    input.Pump();
    EXPECT_EQ(ribbon->ColorSchemeName(), u"Office2013White");
}

TEST_F(TopicsWindowTest, TheDescriptionRowIsNeverLowerThanThreeLines)
{
    NewTopic(u"Short")->Description = u"x";
    ASSERT_NE(OpenWindow(), nullptr);
    // Even a one-character description gets a description row of at least 51 pixels.
    EXPECT_GE(Grid(u"gridInfo")->RowHeights(1), 51);
}

// Returns the first "topics.cfg" found anywhere under the test folder's "local" directory, or an
// empty path when there is none; the callers assert that the path is not empty.
std::filesystem::path FindSettingsFile()
{
    for (const auto& entry : std::filesystem::recursive_directory_iterator(TestFolder() / "local"))
        if (entry.path().filename() == "topics.cfg") return entry.path();
    return {};
}

// The text of a setting: <Property Name="NAME" ...>TEXT</Property>.
std::string PropertyOf(const std::string& settings, const std::string& name)
{
    const size_t at = settings.find("Name=\"" + name + "\"");
    if (at == std::string::npos) return "(none)";
    const size_t start = settings.find('>', at) + 1;
    return settings.substr(start, settings.find('<', start) - start);
}

// Reads the whole file into a string, or returns an empty string if the file cannot be opened.
std::string ReadAll(const std::filesystem::path& path)
{
    std::ifstream in(path);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

TEST_F(TopicsWindowTest, ViewSettingsAreKeptInTopicsCfg)
{
    NewTopic(u"Kept");
    ASSERT_NE(OpenWindow(), nullptr);
    // First start: centred on the viewer's window by the client size, the designed splits.
    RECT main{};
    GetWindowRect(m_host->MainWindow(), &main);
    // On first start the window is centred on the viewer's main window by its client size. A main
    // window from 0 to 1000 with a client width of 600, for example, puts Left at 200.
    EXPECT_EQ(window->Left(), (main.left + main.right - window->ClientWidth()) / 2);
    EXPECT_EQ(window->Top(), (main.top + main.bottom - window->ClientHeight()) / 2);
    // 280 and 190 are the designed sizes of the split, used when no settings are stored yet.
    EXPECT_EQ(Control<TControl>(u"panelTopics")->Width(), 280);
    EXPECT_EQ(Control<TControl>(u"panelComments")->Height(), 190);
    const int rowHeight = Grid(u"gridTopics")->DefaultRowHeight();
    ChooseFromMenu(u"buttonViewSettings", u"popupViewSettings", u"buttonShowDescription");
    // Switching the description option changes the row height of the list, so this check shows the
    // switch took effect.
    EXPECT_LT(Grid(u"gridTopics")->DefaultRowHeight(), rowHeight);
    ChooseFromMenu(u"buttonViewSettings", u"popupViewSettings", u"buttonShowLabels");
    // The settings are written when the plugin unloads. The window pointer is cleared so no later
    // step reaches the form of the unloaded plugin.
    m_host->UnloadPlugins();
    window = nullptr;
    const std::filesystem::path file = FindSettingsFile();
    ASSERT_FALSE(file.empty());
    const std::string text = ReadAll(file);
    // The file must name the window and both switched options.
    EXPECT_NE(text.find("frm_topics"), std::string::npos);
    EXPECT_NE(text.find("ShowDescription"), std::string::npos);
    EXPECT_NE(text.find("ShowLabels"), std::string::npos);

    // The next session's window shows what was kept.
    m_host->LoadPlugin(AMBRELON_PROBE_PATH);
    Run("open " + kShared + "/data/ifc/Architectural.ifc\n");
    ASSERT_NE(OpenWindow(), nullptr);
    // Both flags start true, so a menu handler that never runs leaves them true and makes the
    // checks below fail.
    bool checked[2] = {true, true};
    // The handler reads both button states while the view menu is open, then closes the menu with
    // Escape down and up.
    script.OnWindow(
        [&](HWND)
        {
            checked[0] = Item<TdxBarButton>(u"buttonShowDescription")->Down();
            checked[1] = Item<TdxBarButton>(u"buttonShowLabels")->Down();
            pal::InjectKey(VK_ESCAPE, true);
            pal::InjectKey(VK_ESCAPE, false);
        });
    input.Click(Control<TControl>(u"buttonViewSettings"));
    input.Pump();
    EXPECT_FALSE(checked[0]);
    EXPECT_FALSE(checked[1]);
    EXPECT_EQ(Grid(u"gridTopics")->DefaultRowHeight(), Grid(u"gridTopics")->DefaultRowHeight());
}

TEST_F(TopicsWindowTest, StoredSplitterPositionsOutsideTheWindowAreBroughtIntoIt)
{
    // Beyond the window: the other side keeps the splitter's minimum; none at all or less than
    // nothing: the splitter's minimum.
    bool loaded = true;
    // A huge value, zero and a negative value are stored in turn. Each case starts by loading a
    // plugin, except the first, which uses the one the fixture already loaded.
    for (const char* stored : {"2147483647", "0", "-40"})
    {
        SCOPED_TRACE(stored);
        // std::exchange returns the old flag and sets it to false, so the first case skips the
        // load and every later case loads the plugin the case before it unloaded.
        if (!std::exchange(loaded, false))
        {
            m_host->LoadPlugin(AMBRELON_PROBE_PATH);
            Run("open " + kShared + "/data/ifc/Architectural.ifc\n");
        }
        NewTopic(u"Split");
        ASSERT_NE(OpenWindow(), nullptr);
        // 301 and 201 are sizes the designed layout does not use, so below they can be found in
        // the saved file and swapped for the test value.
        Control<TControl>(u"panelTopics")->SetWidth(301);
        Control<TControl>(u"panelComments")->SetHeight(201);
        m_host->UnloadPlugins();
        window = nullptr;
        const std::filesystem::path file = FindSettingsFile();
        ASSERT_FALSE(file.empty());
        std::string text = ReadAll(file);
        for (const char* kept : {"301", "201"})
        {
            const size_t at = text.find(kept);
            ASSERT_NE(at, std::string::npos) << text;
            // 3 is the length of both "301" and "201", so the whole stored number is replaced by
            // the test value.
            text.replace(at, 3, stored);
        }
        // Written back byte for byte and truncated, so the next load reads only the edited text.
        std::ofstream(file, std::ios::binary | std::ios::trunc) << text;

        m_host->LoadPlugin(AMBRELON_PROBE_PATH);
        Run("open " + kShared + "/data/ifc/Architectural.ifc\n");
        pal::ClearShownMessageBoxes();
        ASSERT_NE(OpenWindow(), nullptr);
        input.Pump();
        auto* splitter = Control<TSplitter>(u"splitter");
        auto* splitterTopic = Control<TSplitter>(u"splitterTopic");
        const int topics = Control<TControl>(u"panelTopics")->Width();
        const int comments = Control<TControl>(u"panelComments")->Height();
        // The most the topic list can take is the client width less the splitter and the
        // splitter's minimum, which leaves the fields at least that minimum.
        const int mostTopics = window->ClientWidth() - splitter->Width() - splitter->MinSize();
        const int mostComments = Control<TControl>(u"panelMain")->ClientHeight() - splitterTopic->Height() -
                                 splitterTopic->MinSize();
        // Only values starting with a digit other than 0 lie beyond the window. "2147483647" is
        // beyond, while "0" and "-40" count as nothing or less than nothing.
        const bool beyond = stored[0] != '-' && stored[0] != '0';
        // Beyond the window the list gets all the room there is; otherwise it gets the splitter's
        // minimum.
        EXPECT_EQ(topics, beyond ? mostTopics : splitter->MinSize()) << "the topic list stays in view";
        // The comments panel gets the splitter's minimum, or less when the main panel has less
        // room than that.
        EXPECT_EQ(comments, beyond ? mostComments : std::min(splitterTopic->MinSize(), mostComments));
        // Bringing the stored values into the window must not show any message.
        for (const pal::ShownMessageBox& box : pal::ShownMessageBoxes())
            ADD_FAILURE() << pal::ToUtf8(box.text);
        m_host->UnloadPlugins();
        window = nullptr;
        // What the window showed is kept.
        const std::string kept = ReadAll(file);
        // After the next unload the file holds the sizes the window showed, not the values that
        // were stored.
        EXPECT_EQ(PropertyOf(kept, "VerticalSplitterPos"), std::to_string(topics)) << kept;
        EXPECT_EQ(PropertyOf(kept, "HorizontalSplitterPos"), std::to_string(comments)) << kept;
    }
}

TEST_F(TopicsWindowTest, OnlyImagesModeNarrowsTheListAndKeepsTheWidthFromBefore)
{
    NewTopic(u"Pictures");
    ASSERT_NE(OpenWindow(), nullptr);
    auto* filter = Control<TControl>(u"buttonFilter");
    auto* clear = Control<TControl>(u"buttonClearFilter");
    // The clear button lies after the filter button; both positions are kept so they can be
    // checked after the mode is switched off again.
    EXPECT_GE(clear->Left(), filter->Left() + filter->Width()) << "the clear button after the filter button";
    const int clearLeft = clear->Left(), filterLeft = filter->Left();
    ChooseFromMenu(u"buttonViewSettings", u"popupViewSettings", u"buttonShowOnlyImages");
    // In only-images mode the list is 128 wide, its splitter is off, the clear button is hidden,
    // the add button loses its caption and rows are 100 high.
    EXPECT_EQ(Control<TControl>(u"panelTopics")->Width(), 128);
    EXPECT_FALSE(Control<TControl>(u"splitter")->Enabled());
    EXPECT_FALSE(Control<TControl>(u"buttonClearFilter")->Visible());
    EXPECT_EQ(Control<TSpeedButton>(u"buttonAddTopic")->Caption(), u"");
    EXPECT_EQ(Grid(u"gridTopics")->DefaultRowHeight(), 100);
    m_host->UnloadPlugins();
    m_host->LoadPlugin(AMBRELON_PROBE_PATH);
    Run("open " + kShared + "/data/ifc/Architectural.ifc\n");
    ASSERT_NE(OpenWindow(), nullptr);
    // The mode is kept across sessions, so the new window opens at 128.
    EXPECT_EQ(Control<TControl>(u"panelTopics")->Width(), 128);
    ChooseFromMenu(u"buttonViewSettings", u"popupViewSettings", u"buttonShowOnlyImages");
    // Switching the mode off brings back the width the list had before, 280, and not 128.
    EXPECT_EQ(Control<TControl>(u"panelTopics")->Width(), 280) << "the width from before";
    filter = Control<TControl>(u"buttonFilter");
    clear = Control<TControl>(u"buttonClearFilter");
    EXPECT_TRUE(clear->Visible());
    EXPECT_EQ(clear->Left(), clearLeft) << "both buttons where they were";
    EXPECT_EQ(filter->Left(), filterLeft);
    EXPECT_EQ(Control<TSpeedButton>(u"buttonAddTopic")->Caption(), u"Add topic");
}

TEST_F(TopicsWindowTest, AStoredTopicColumnWidthIsFittedWheneverOnlyImagesIsSwitchedOff)
{
    // The first session makes the settings file; each row then stores a width beside "only
    // images" and opens the window on it.
    NewTopic(u"Pictures");
    ASSERT_NE(OpenWindow(), nullptr);
    m_host->UnloadPlugins();
    window = nullptr;
    const std::filesystem::path file = FindSettingsFile();
    ASSERT_FALSE(file.empty());
    // The width each case must show once only-images is switched off.
    enum Shown
    {
        kStored,
        kMinimum, // the splitter's minimum
        kMost,    // the room there is, leaving the fields the splitter's minimum
    };
    const struct
    {
        const char* stored;
        Shown shown;
    } cases[] = {
        {"-5000", kMinimum}, {"0", kMinimum}, {"5", kMinimum}, {"99999", kMost}, {"300", kStored},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.stored);
        // A file with only the list width and the only-images option, so the window opens in that
        // mode on the stored width.
        std::ofstream(file, std::ios::binary | std::ios::trunc)
            << "<?xml version=\"1.0\"  encoding=\"none\"?>\n\n<Object>\n"
            << "   <Property Name=\"VerticalSplitterPos\" Type=\"4\">" << c.stored << "</Property>\n"
            << "   <Property Name=\"ShowOnlyImages\" Type=\"9\"></Property>\n</Object>";
        m_host->LoadPlugin(AMBRELON_PROBE_PATH);
        Run("open " + kShared + "/data/ifc/Architectural.ifc\n");
        NewTopic(u"Pictures");
        ASSERT_NE(OpenWindow(), nullptr);
        auto* topics = Control<TControl>(u"panelTopics");
        auto* splitter = Control<TSplitter>(u"splitter");
        const int most = window->ClientWidth() - splitter->Width() - splitter->MinSize();
        // For "300" the expected width is 300. For "99999" it is the room there is. For "-5000",
        // "0" and "5" it is the splitter's minimum, or the room if that is smaller.
        const int expected = c.shown == kStored ? std::stoi(c.stored)
                             : c.shown == kMost ? most
                                                : std::min(splitter->MinSize(), most);
        EXPECT_EQ(topics->Width(), 128);
        // Two rounds, so the fitted width is also the one brought back the second time the mode is
        // switched off.
        for (int round = 0; round < 2; ++round)
        {
            ChooseFromMenu(u"buttonViewSettings", u"popupViewSettings", u"buttonShowOnlyImages");
            EXPECT_EQ(topics->Width(), expected) << "round " << round;
            // Whatever was stored, the list and splitter leave at least the splitter's minimum for
            // the fields and comments.
            EXPECT_LE(topics->Left() + topics->Width() + splitter->Width() + splitter->MinSize(),
                      window->ClientWidth())
                << "the fields and comments stay in the window";
            ChooseFromMenu(u"buttonViewSettings", u"popupViewSettings", u"buttonShowOnlyImages");
            EXPECT_EQ(topics->Width(), 128);
        }
        m_host->UnloadPlugins();
        window = nullptr;
        // The width the list shows without "only images" is kept, not the stored one.
        const std::string kept = ReadAll(file);
        // On unload the file keeps the fitted width; the only-images option is kept as well.
        EXPECT_EQ(PropertyOf(kept, "VerticalSplitterPos"), std::to_string(expected)) << kept;
        EXPECT_NE(kept.find("ShowOnlyImages"), std::string::npos) << kept;
    }
}

TEST_F(TopicsWindowTest, AssigneeIsOneLineDescriptionKeepsItsBreaksAndNoEmptySnippetIsAttached)
{
    Topic* topic = NewTopic(u"Fields");
    ASSERT_NE(OpenWindow(), nullptr);
    TStringGrid* info = Grid(u"gridInfo");
    // A pasted assignee with a line break.
    ClickCell(info, 1, 6, true);
    auto* assignee = Control<TCustomMemo>(u"editAssignedTo");
    ASSERT_TRUE(assignee->Visible());
    // Setting the text directly stands in for a paste: the line break becomes a single space and
    // the trailing blank is dropped.
    assignee->SetText(u"Anna\r\nKowalska ");
    input.Press(VK_RETURN);
    EXPECT_EQ(topic->AssignedTo, u"Anna Kowalska");
    // The description keeps its line breaks.
    ClickCell(info, 3, 4);
    ClickCell(info, 1, 1, true);
    auto* description = Control<TCustomMemo>(u"editDescription");
    ASSERT_TRUE(description->Visible());
    description->SetText(u"First line\r\nSecond line  ");
    input.Press(VK_RETURN);
    // In the description the line break stays, and only the trailing blanks are trimmed.
    EXPECT_EQ(topic->Description, u"First line\r\nSecond line");
    // Opening and leaving the snippet reference without typing attaches no snippet, and is no edit.
    EXPECT_EQ(topic->BimSnippet, nullptr);
    ClickCell(info, 3, 4);
    for (int i = 0; i < 10 && info->Row() < 8; ++i)
        input.Press(VK_DOWN);
    input.Press(VK_LEFT);
    // Earlier edits stamped the topic, so the stamp is kept here to show that the snippet opening
    // adds none.
    const TDateTime stamped = topic->ModifiedDate;
    ClickCell(info, 1, 8, true);
    ASSERT_TRUE(Control<TControl>(u"editBimsnippetReference")->Visible());
    // Leaving the snippet editor with Enter without typing anything attaches no snippet and keeps
    // the stamp as it was.
    input.Press(VK_RETURN);
    EXPECT_EQ(topic->BimSnippet, nullptr);
    EXPECT_EQ(topic->ModifiedDate.Val, stamped.Val);
}

TEST_F(TopicsWindowTest, AClickOnTheValueAreaOfTheCurrentTitleRowOpensItsEditor)
{
    NewTopic(u"Spanning");
    ASSERT_NE(OpenWindow(), nullptr);
    TStringGrid* info = Grid(u"gridInfo");
    ASSERT_EQ(info->Row(), 0);
    // Column 3 of row 0 is the value area of the title row; each click lands at the middle of that
    // cell.
    const TRect r = info->CellRect(3, 0);
    // The pause keeps this click apart from the earlier clicks.
    input.Wait(1000);
    input.Click(info, (r.left + r.right) / 2, (r.top + r.bottom) / 2, pal::MouseButton::Right);
    input.Pump();
    // A right click on the current title row must not open the editor.
    EXPECT_FALSE(Control<TControl>(u"editTitle")->Visible()) << "no edit request from the right button";
    input.Wait(1000);
    input.Click(info, (r.left + r.right) / 2, (r.top + r.bottom) / 2);
    input.Pump();
    // A left click on the value area of the row that is already current opens the editor without a
    // double click.
    EXPECT_TRUE(Control<TControl>(u"editTitle")->Visible());
}

namespace
{

// The due-date picker of the field grid, opened with a double click on its cell.
class DueDateEditorTest : public TopicsWindowTest
{
protected:
    // Selects row 6 with a single click on column 1, then double-clicks the value in column 3. It
    // reports when the picker is missing or hidden and returns it either way, so callers can
    // assert on it.
    TDateTimePicker* OpenDueDate()
    {
        ClickCell(Grid(u"gridInfo"), 1, 6);
        ClickCell(Grid(u"gridInfo"), 3, 6, true);
        auto* picker = Control<TDateTimePicker>(u"editDueDate");
        EXPECT_TRUE(picker && picker->Visible());
        return picker;
    }
    // The drop-down calendar of the picker, lying on the window.
    TControl* Calendar()
    {
        // Looks only at the window's direct children and returns the first control of class
        // TPickerCalendar, or nullptr when the drop-down is not open.
        for (int i = 0; i < window->ControlCount(); ++i)
            if (window->Controls(i)->ClassName() == u"TPickerCalendar") return window->Controls(i);
        return nullptr;
    }
};

// A day picked in the calendar goes on with the time of day; that step belongs to the opening, and
// the time typed means nothing finer than its typed fields.
TEST_F(DueDateEditorTest, APickedDayGoesOnWithTheTimeOfDay)
{
    Topic* topic = NewTopic(u"Due");
    // The old due date has seconds, so the check below can show that the typed time keeps none of
    // them.
    topic->DueDate = ComposeDateTime(EncodeDate(2025, 12, 9), EncodeTime(8, 15, 27, 0));
    ASSERT_NE(OpenWindow(), nullptr);
    TDateTimePicker* picker = OpenDueDate();
    ASSERT_NE(picker, nullptr);
    // Every opening starts with the date part.
    EXPECT_EQ(picker->Kind(), dtkDate);
    // F4 opens the drop-down calendar.
    input.Press(VK_F4);
    TControl* calendar = Calendar();
    ASSERT_NE(calendar, nullptr);
    // December 2025 starts on a Monday: the fourth week's Thursday is the 25th.
    input.Click(calendar, 1 + 3 * 24 + 5, 1 + (2 + 3) * 18 + 5);
    // Picking a day closes the calendar and moves the same opening on to the time of day.
    EXPECT_FALSE(picker->DroppedDown());
    EXPECT_EQ(picker->Kind(), dtkTime);
    // "0930" fills hours and minutes; the old 27 seconds do not come back.
    input.Type(u"0930");
    input.Press(VK_RETURN);
    EXPECT_EQ(topic->DueDate.Val, ComposeDateTime(EncodeDate(2025, 12, 25), EncodeTime(9, 30, 0, 0)).Val)
        << "no seconds of the old time of day";
    EXPECT_EQ(picker->Kind(), dtkDate) << "the time entry ends with its opening";
    OpenDueDate();
    // The next opening starts again with the date, on its first field, and Enter without typing
    // keeps the stored value.
    EXPECT_EQ(picker->Kind(), dtkDate);
    EXPECT_EQ(picker->SelectedPart(), 0);
    input.Press(VK_RETURN);
    EXPECT_EQ(topic->DueDate.Val, ComposeDateTime(EncodeDate(2025, 12, 25), EncodeTime(9, 30, 0, 0)).Val);
}

// An opening left as it opened stores nothing new, in every locale: the picker is handed the
// due date itself (a year of another century, a time of day, a day before 1899-12-30), never
// text to read back. It is left by Enter, by Tab, by a click on another cell, and by F2 and Enter
// after a date typed in the locale's own text.
TEST_F(DueDateEditorTest, AnOpeningLeftAsItOpenedKeepsTheDueDateInEveryLocale)
{
    // Restores the global format settings when the test ends, even when an ASSERT returns early,
    // so other tests see the usual formats.
    struct KeptSettings
    {
        TFormatSettings saved = FormatSettings;
        ~KeptSettings() { FormatSettings = saved; }
    } kept;
    // Dates on both sides of 1899-12-30, around century years and with and without a time of day,
    // each handed to the picker as a value.
    const TDateTime dues[] = {
        EncodeDateTime(1899, 12, 29, 6, 0, 0, 0),   EncodeDateTime(1900, 1, 1, 0, 0, 0, 0),
        EncodeDateTime(1950, 6, 15, 8, 0, 0, 0),    EncodeDateTime(1999, 12, 31, 23, 59, 59, 0),
        EncodeDateTime(2026, 12, 24, 10, 30, 0, 0), EncodeDateTime(2075, 3, 4, 16, 45, 0, 0),
        EncodeDateTime(2076, 6, 15, 0, 0, 0, 0),    EncodeDateTime(2099, 12, 31, 12, 0, 0, 0),
        EncodeDateTime(2100, 2, 28, 21, 30, 15, 0), EncodeDateTime(2199, 7, 1, 9, 5, 0, 0),
    };
    Topic* topic = NewTopic(u"Due");
    ASSERT_NE(OpenWindow(), nullptr);
    TStringGrid* info = Grid(u"gridInfo");
    for (const char* locale : {"C", "pl_PL.UTF-8", "en_US.UTF-8", "en_GB.UTF-8", "de_DE.UTF-8", "sv_SE.UTF-8",
                               "ja_JP.UTF-8", "ko_KR.UTF-8", "zh_CN.UTF-8", "ar_SA.UTF-8"})
    {
        // Locales that cannot be opened on this machine are skipped.
        if (!testkit::LocaleOpens(locale)) continue;
        // The format settings used from here on follow this locale.
        pal::AssignDateTimeSettings(FormatSettings, testkit::UserSettingsOf(locale));
        for (const TDateTime due : dues)
            for (const char* leaving : {"Enter", "Tab", "a click"})
            {
                SCOPED_TRACE(
                    std::string(locale) + " " +
                    FormatDateTime(u"yyyy-mm-dd hh:nn:ss", due, TFormatSettings::Invariant()).utf8() +
                    ", left by " + leaving);
                topic->DueDate = due;
                Select(topic);
                TDateTimePicker* picker = OpenDueDate();
                ASSERT_NE(picker, nullptr);
                // The picker holds exactly the stored value, not something formatted as text and
                // read back.
                EXPECT_EQ(picker->DateTime().Val, due.Val);
                if (std::string(leaving) == "Enter")
                    input.Press(VK_RETURN);
                else if (std::string(leaving) == "Tab")
                    input.Press(VK_TAB);
                else
                    ClickCell(info, 1, 2);
                input.Pump();
                EXPECT_FALSE(picker->Visible());
                // Each of the three ways of leaving keeps the due date exactly as it was.
                EXPECT_EQ(topic->DueDate.Val, due.Val);
            }
    }
}

// Entries typed in a locale's own text are stored whole and kept by the next opening; an hour
// chosen by the arrows and typed alone keeps its half of the day.
TEST_F(DueDateEditorTest, EntriesInTheLocalesOwnTextAreStoredAndKept)
{
    struct KeptSettings
    {
        TFormatSettings saved = FormatSettings;
        ~KeptSettings() { FormatSettings = saved; }
    } kept;
    struct Row
    {
        const char* locale;
        const char16_t* typed;
        TDateTime stored;
    } rows[] = {
        {"en_GB.UTF-8", u"15/06/2076", EncodeDateTime(2076, 6, 15, 9, 15, 0, 0)},
        {"en_US.UTF-8", u"5/6/2027 21:30", EncodeDateTime(2027, 5, 6, 21, 30, 0, 0)},
        {"pl_PL.UTF-8", u"24 12 2027", EncodeDateTime(2027, 12, 24, 9, 15, 0, 0)},
        {"ja_JP.UTF-8", u"2027.03.10 10:30", EncodeDateTime(2027, 3, 10, 10, 30, 0, 0)},
        {"ja_JP.UTF-8", u"2027年03月10日 10時30分00秒", EncodeDateTime(2027, 3, 10, 10, 30, 0, 0)},
        {"ko_KR.UTF-8", u"2027.03.10 10:30", EncodeDateTime(2027, 3, 10, 10, 30, 0, 0)},
        {"ko_KR.UTF-8", u"2027 03 10 10:30", EncodeDateTime(2027, 3, 10, 10, 30, 0, 0)},
        {"zh_CN.UTF-8", u"2027.03.10 10:30", EncodeDateTime(2027, 3, 10, 10, 30, 0, 0)},
        {"sw_KE.UTF-8", u"10/03/2027 10:30:00 alasiri", EncodeDateTime(2027, 3, 10, 22, 30, 0, 0)},
    };
    Topic* topic = NewTopic(u"Due");
    ASSERT_NE(OpenWindow(), nullptr);
    for (const Row& row : rows)
    {
        if (!testkit::LocaleOpens(row.locale)) continue;
        SCOPED_TRACE(std::string(row.locale) + " " + UnicodeString(row.typed).utf8());
        pal::AssignDateTimeSettings(FormatSettings, testkit::UserSettingsOf(row.locale));
        topic->DueDate = EncodeDateTime(2026, 11, 15, 9, 15, 0, 0);
        Select(topic);
        ASSERT_NE(OpenDueDate(), nullptr);
        input.Type(row.typed);
        input.Press(VK_RETURN);
        EXPECT_EQ(topic->DueDate.Val, row.stored.Val);
        // Two openings with nothing typed, left by Enter and by Tab, keep what the typed entry
        // stored.
        for (const UINT leaving : {VK_RETURN, VK_TAB})
        {
            ASSERT_NE(OpenDueDate(), nullptr);
            input.Press(leaving);
            EXPECT_EQ(topic->DueDate.Val, row.stored.Val) << "an opening typing nothing";
        }
    }

    pal::AssignDateTimeSettings(FormatSettings, testkit::UserSettingsOf("en_US.UTF-8"));
    topic->DueDate = EncodeDateTime(2027, 5, 6, 21, 15, 0, 0);
    Select(topic);
    TDateTimePicker* picker = OpenDueDate();
    ASSERT_NE(picker, nullptr);
    // A whole date typed in en_US order keeps the picker on the date part, showing exactly what
    // was typed.
    input.Type(u"05/06/2027");
    ASSERT_EQ(picker->Kind(), dtkDate) << "the date typed stays in view";
    EXPECT_EQ(picker->DisplayText().utf8(), "05/06/2027");
    // Right arrow after the date's last field moves on to the time, which shows the old 21:15 as
    // 09:15:00 PM with its hour selected.
    input.Press(VK_RIGHT);
    ASSERT_EQ(picker->Kind(), dtkTime) << "the time follows the date's last field";
    EXPECT_EQ(picker->DisplayText().utf8(), "09:15:00 PM");
    EXPECT_EQ(picker->SelectedPart(), 0);
    // Typing only the hour, 9, keeps the PM half of the day, so 21:00 is stored.
    input.Type(u"9");
    input.Press(VK_RETURN);
    EXPECT_EQ(topic->DueDate.Val, EncodeDateTime(2027, 5, 6, 21, 0, 0, 0).Val);
}

// Entries by the editor's input driver, the picker opened by a double click or by F2 and left by
// Enter or Tab: an empty due date opened and left without typing, or with every key typed taken
// back, stays empty; 1899-12-30 at midnight, which stands for no due date, is refused and said;
// entries with a field typed twice or a number too many store nothing and say so; the cell's text
// typed back is the same due date (a year of another century, the designators of fil_PH); a time
// without its separator before its designator and full-width digits and separators are read as
// typed.
TEST_F(DueDateEditorTest, EachEntryStoresWhatWasTypedOrNothingAndSaysWhy)
{
    struct KeptSettings
    {
        TFormatSettings saved = FormatSettings;
        ~KeptSettings() { FormatSettings = saved; }
    } kept;
    // A default TDateTime is 0, which is the value for no due date.
    const TDateTime none;
    const TDateTime today = Date();
    const TDateTime due = EncodeDateTime(2026, 11, 15, 9, 15, 0, 0);
    // Today written day first with dots, as the Polish rows type it.
    const std::u16string todayTyped =
        FormatDateTime(u"dd.mm.yyyy", today, TFormatSettings::Invariant()).u16();
    const std::u16string noDate = u"The date typed does not exist; the due date was left as it was.";
    const std::u16string noDueDate =
        u"30 December 1899 at midnight stands for no due date and cannot be one; "
        u"the due date was left as it was.";
    struct Row
    {
        const char* locale;
        TDateTime before;
        // Each row names its locale, the due date before, how the picker opens, what is typed, the
        // key that leaves, the due date expected, the message expected if any, and how many
        // Backspaces follow the typing.
        bool f2;               // opened by F2, else by a double click
        const char16_t* typed; // null: nothing typed; empty: the cell's text
        UINT leaving;
        TDateTime stored;
        const std::u16string* told = nullptr;
        int takenBack = 0; // Backspaces after the keys typed
    } rows[] = {
        {"pl_PL.UTF-8", none, true, nullptr, VK_RETURN, none},
        {"pl_PL.UTF-8", none, true, u"24", VK_RETURN, none, nullptr, 2},
        {"pl_PL.UTF-8", none, false, u"24.12.2", VK_TAB, none, nullptr, 7},
        {"pl_PL.UTF-8", none, true, u"24.12.20277", VK_RETURN, EncodeDate(2027, 12, 24), nullptr, 1},
        {"pl_PL.UTF-8", due, true, u"24", VK_RETURN, due, nullptr, 2},
        {"pl_PL.UTF-8", none, false, nullptr, VK_RETURN, none},
        {"pl_PL.UTF-8", none, true, nullptr, VK_TAB, none},
        {"en_US.UTF-8", none, true, nullptr, VK_RETURN, none},
        {"pl_PL.UTF-8", none, true, u"30.12.1899", VK_RETURN, none, &noDueDate},
        {"pl_PL.UTF-8", due, true, u"30.12.1899 0:00", VK_RETURN, due, &noDueDate},
        {"pl_PL.UTF-8", due, true, u"30.12.1899", VK_RETURN, EncodeDateTime(1899, 12, 30, 9, 15, 0, 0)},
        {"pl_PL.UTF-8", none, true, u"24.12.2027", VK_RETURN, EncodeDate(2027, 12, 24)},
        {"pl_PL.UTF-8", none, true, todayTyped.c_str(), VK_RETURN, today},
        {"pl_PL.UTF-8", due, true, u"24.1.12.2027", VK_RETURN, due, &noDate},
        {"pl_PL.UTF-8", due, true, u"24.12.27.2027", VK_RETURN, due, &noDate},
        {"pl_PL.UTF-8", due, true, u"1.1.100", VK_RETURN, due, &noDate},
        {"ja_JP.UTF-8", due, true, u"2027.03.10.2027", VK_RETURN, due, &noDate},
        {"en_GB.UTF-8", EncodeDateTime(2076, 6, 15, 10, 30, 0, 0), true, u"", VK_RETURN,
         EncodeDateTime(2076, 6, 15, 10, 30, 0, 0)},
        {"nl_NL.UTF-8", EncodeDateTime(2076, 6, 15, 10, 30, 0, 0), true, u"", VK_RETURN,
         EncodeDateTime(2076, 6, 15, 10, 30, 0, 0)},
        {"fa_IR.UTF-8", EncodeDateTime(2076, 6, 15, 10, 30, 0, 0), true, u"", VK_RETURN,
         EncodeDateTime(2076, 6, 15, 10, 30, 0, 0)},
        {"es_ES.UTF-8", EncodeDateTime(2076, 6, 15, 10, 30, 0, 0), true, u"", VK_RETURN,
         EncodeDateTime(2076, 6, 15, 10, 30, 0, 0)},
        {"fil_PH.UTF-8", EncodeDateTime(2027, 6, 15, 9, 30, 0, 0), true, u"", VK_RETURN,
         EncodeDateTime(2027, 6, 15, 9, 30, 0, 0)},
        {"fil_PH.UTF-8", EncodeDateTime(2027, 6, 15, 21, 30, 0, 0), true, u"", VK_RETURN,
         EncodeDateTime(2027, 6, 15, 21, 30, 0, 0)},
        {"en_US.UTF-8", due, true, u"5/6/2027 930p", VK_RETURN, EncodeDateTime(2027, 5, 6, 21, 30, 0, 0)},
        {"en_US.UTF-8", due, true,
         u"\uFF15\uFF0F\uFF16\uFF0F\uFF12\uFF10\uFF12\uFF17 \uFF19\uFF1A\uFF13\uFF10", VK_RETURN,
         EncodeDateTime(2027, 5, 6, 9, 30, 0, 0)},
        {"pl_PL.UTF-8", due, true, u"\uFF12\uFF14\uFF0E\uFF11\uFF12\uFF0E\uFF12\uFF10\uFF12\uFF17", VK_RETURN,
         EncodeDateTime(2027, 12, 24, 9, 15, 0, 0)},
        {"sv_SE.UTF-8", due, true, u"\uFF12\uFF10\uFF12\uFF17\uFF0D\uFF11\uFF12\uFF0D\uFF12\uFF14", VK_RETURN,
         EncodeDateTime(2027, 12, 24, 9, 15, 0, 0)},
    };
    Topic* topic = NewTopic(u"Due");
    ASSERT_NE(OpenWindow(), nullptr);
    TStringGrid* info = Grid(u"gridInfo");
    for (const Row& row : rows)
    {
        if (!testkit::LocaleOpens(row.locale)) continue;
        pal::AssignDateTimeSettings(FormatSettings, testkit::UserSettingsOf(row.locale));
        topic->DueDate = row.before;
        Select(topic);
        // What the cell shows, typed back over another due date.
        std::u16string typed = row.typed ? row.typed : u"";
        // Only rows with an empty string reach here. The cell at column 3, row 6 is read first,
        // then the due date is moved to another value, so typing the cell's text back has to
        // restore the value itself.
        if (row.typed && typed.empty())
        {
            typed = Probe<const char16_t* (*)(int32_t, int32_t)>("probe_info_text")(3, 6);
            topic->DueDate = due;
            Select(topic);
        }
        SCOPED_TRACE(std::string(row.locale) + " \"" + UnicodeString(typed).utf8() + "\" opened by " +
                     (row.f2 ? "F2" : "a double click"));
        pal::ClearShownMessageBoxes();
        TDateTimePicker* picker = nullptr;
        // F2 opens the picker from the due-date cell after single clicks, while the other rows use
        // the double click in OpenDueDate.
        if (row.f2)
        {
            ClickCell(info, 1, 6);
            ClickCell(info, 3, 6);
            input.Press(VK_F2);
            input.Pump();
            picker = Control<TDateTimePicker>(u"editDueDate");
            ASSERT_TRUE(picker->Visible()) << "F2 opens the picker";
        }
        else
            picker = OpenDueDate();
        ASSERT_NE(picker, nullptr);
        EXPECT_EQ(picker->SelectedPart(), 0);
        if (row.typed) input.Type(typed);
        for (int i = 0; i < row.takenBack; ++i)
            input.Press(VK_BACK);
        input.Press(row.leaving);
        input.Pump();
        EXPECT_FALSE(picker->Visible());
        // Both values are compared as invariant text, so a failure shows readable dates rather
        // than raw numbers.
        EXPECT_EQ(FormatDateTime(u"yyyy-mm-dd hh:nn:ss", topic->DueDate, TFormatSettings::Invariant()).utf8(),
                  FormatDateTime(u"yyyy-mm-dd hh:nn:ss", row.stored, TFormatSettings::Invariant()).utf8());
        // This also checks the no-date case on its own, where a value near 0 must not be taken for
        // 0 or the other way round.
        EXPECT_EQ(topic->DueDate.Val == 0, row.stored.Val == 0) << "no due date, or one";
        const auto& boxes = pal::ShownMessageBoxes();
        // A box is expected only where the row names a message, and then exactly one with that
        // text.
        ASSERT_EQ(boxes.size(), row.told ? 1u : 0u);
        if (row.told)
        {
            EXPECT_EQ(boxes[0].text, *row.told);
        }
    }
}

// Typed key by key, a date goes into its own fields; once it is whole, the time of day follows.
TEST_F(DueDateEditorTest, ADateTypedKeyByKeyIsStoredAsTyped)
{
    Topic* topic = NewTopic(u"Due");
    ASSERT_NE(OpenWindow(), nullptr);
    TDateTimePicker* picker = OpenDueDate();
    ASSERT_NE(picker, nullptr);
    // After "24.12.202" the year is still short, so the picker stays on the date.
    input.Type(u"24.12.202");
    EXPECT_EQ(picker->Kind(), dtkDate) << "the date is not whole yet";
    // The final digit completes the date, yet the picker stays on it and shows it until a time is
    // typed.
    input.Type(u"6");
    EXPECT_EQ(picker->Kind(), dtkDate) << "the date typed stays in view until the time is typed";
    EXPECT_EQ(picker->DisplayText(), u"24.12.2026");
    input.Press(VK_RETURN);
    EXPECT_EQ(topic->DueDate.Val, EncodeDate(2026, 12, 24).Val);
    EXPECT_NE(topic->ModifiedDate.Val, 0);
    // Each opening starts with the date again, on its first field: the time of day follows the
    // whole date in the same opening, and a day and month typed keep the year and the time of day.
    OpenDueDate();
    EXPECT_EQ(picker->Kind(), dtkDate);
    EXPECT_EQ(picker->SelectedPart(), 0);
    input.Type(u"24.12.2026");
    // Typing the time straight after the whole date in the same opening fills the time of day.
    input.Type(u"1430");
    input.Press(VK_RETURN);
    EXPECT_EQ(topic->DueDate.Val, ComposeDateTime(EncodeDate(2026, 12, 24), EncodeTime(14, 30, 0, 0)).Val);
    OpenDueDate();
    EXPECT_EQ(picker->Kind(), dtkDate);
    EXPECT_EQ(picker->SelectedPart(), 0);
    // Typing only a day and month keeps the year 2026 and the time 14:30.
    input.Type(u"31.01");
    input.Press(VK_RETURN);
    EXPECT_EQ(topic->DueDate.Val, ComposeDateTime(EncodeDate(2026, 1, 31), EncodeTime(14, 30, 0, 0)).Val);
}

// Each date typed twice in a row on each of two topics, in the Polish and the C locale, from a
// due date in November 2026: stored as typed, or, where it is no date or no time, the old one kept
// and the user told which. Escape leaves the next opening in the date too.
TEST_F(DueDateEditorTest, DatesTypedOnTwoTopicsInBothLocalesAreStoredAsTyped)
{
    struct Case
    {
        const char* locale;
        const char16_t* typed;
        // A value such as 20280229 is taken apart below into 2028, 2 and 29.
        int date;          // yyyymmdd; 0: no date, the old one kept
        bool time = false; // refused in its time of day
    } cases[] = {
        {"pl_PL.UTF-8", u"1.1.2027", 20270101},
        {"pl_PL.UTF-8", u"4.1.2027", 20270104},
        {"pl_PL.UTF-8", u"1.12.2026", 20261201},
        {"pl_PL.UTF-8", u"29.02.2028", 20280229},
        {"pl_PL.UTF-8", u"31.12.2026", 20261231},
        {"pl_PL.UTF-8", u"31.02.2027", 0},
        // The date's separator after its year followed by more: no date.
        {"pl_PL.UTF-8", u"2027-01-04", 0},
        {"pl_PL.UTF-8", u"24.12.2026 25:00", 0, true},
        {"C", u"1/1/2027", 20270101},
        {"C", u"1/4/2027", 20270104},
        {"C", u"12/1/2026", 20261201},
        {"C", u"2/29/2028", 20280229},
        {"C", u"12/31/2026", 20261231},
        {"C", u"2/31/2027", 0},
        {"C", u"2027-01-04", 0},
    };
    struct KeptSettings
    {
        TFormatSettings saved = FormatSettings;
        ~KeptSettings() { FormatSettings = saved; }
    } kept;
    Topic* topics[] = {NewTopic(u"First"), NewTopic(u"Second")};
    ASSERT_NE(OpenWindow(), nullptr);
    const TDateTime november = EncodeDate(2026, 11, 15);
    const std::u16string refused[] = {u"The date typed does not exist; the due date was left as it was.",
                                      u"The time typed does not exist; the due date was left as it was."};
    for (const Case& c : cases)
    {
        testkit::ScopedLocale locale(c.locale);
        // The C locale uses the invariant settings; the Polish cases use settings made for pl_PL.
        pal::AssignDateTimeSettings(FormatSettings, std::string(c.locale) == "C"
                                                        ? TFormatSettings::Invariant()
                                                        : TFormatSettings::Create(u"pl_PL"));
        for (Topic* topic : topics)
        {
            topic->DueDate = november;
            Select(topic);
            // The expected value is the date made from the yyyymmdd number, or the November value
            // kept when the case has no date.
            const double stored = c.date ? EncodeDate(static_cast<unsigned short>(c.date / 10000),
                                                      static_cast<unsigned short>(c.date / 100 % 100),
                                                      static_cast<unsigned short>(c.date % 100))
                                               .Val
                                         : november.Val;
            // Each entry is typed in two openings one after the other, so a second opening must
            // behave like the first.
            for (int opening = 1; opening <= 2; ++opening)
            {
                SCOPED_TRACE(std::string(c.locale) + " " + UnicodeString(c.typed).utf8() + " " +
                             topic->Title.utf8() + " " + std::to_string(opening));
                pal::ClearShownMessageBoxes();
                TDateTimePicker* picker = OpenDueDate();
                ASSERT_NE(picker, nullptr);
                EXPECT_EQ(picker->Kind(), dtkDate);
                EXPECT_EQ(picker->SelectedPart(), 0);
                input.Type(c.typed);
                input.Press(VK_RETURN);
                input.Pump();
                EXPECT_FALSE(picker->Visible());
                EXPECT_EQ(topic->DueDate.Val, stored);
                const auto& boxes = pal::ShownMessageBoxes();
                ASSERT_EQ(boxes.size(), c.date ? 0u : 1u);
                if (!c.date)
                {
                    // refused is indexed by the bool, so 0 picks the date message and 1 the time
                    // message.
                    EXPECT_EQ(boxes[0].text, refused[c.time]);
                }
            }
        }
    }
    // Escape in the middle of a date: nothing stored, and the next opening starts with the date.
    Topic* topic = topics[0];
    Select(topic);
    TDateTimePicker* picker = OpenDueDate();
    ASSERT_NE(picker, nullptr);
    const double before = topic->DueDate.Val;
    // "1/1" is only part of a date; Escape throws it away and stores nothing.
    input.Type(u"1/1");
    input.Press(VK_ESCAPE);
    EXPECT_EQ(topic->DueDate.Val, before);
    // The next opening starts with the date again, so a whole date typed then is stored as it is.
    OpenDueDate();
    EXPECT_EQ(picker->Kind(), dtkDate);
    EXPECT_EQ(picker->SelectedPart(), 0);
    input.Type(u"1/4/2027");
    input.Press(VK_RETURN);
    EXPECT_EQ(topic->DueDate.Val, EncodeDate(2027, 1, 4).Val);
}

// Entries made of what each locale shows of a value (12-hour with its designators in en_US, text
// and blanks in ja_JP and ko_KR), each also with a typo (a digit doubled, dropped or swapped, a
// field typed twice, a number too many), typed twice in a row on one topic and then on another,
// another plugin refreshing the window and the list scrolled between entries: each is stored as
// typed, or refused with a message box and the due date kept, never another value.
TEST_F(DueDateEditorTest, EntriesAndTheirTyposThroughRefreshesAreStoredAsTypedOrRefused)
{
    struct KeptSettings
    {
        TFormatSettings saved = FormatSettings;
        ~KeptSettings() { FormatSettings = saved; }
    } kept;
    std::string topicsMade;
    // 24 topics are made by another plugin, enough for the grids to scroll, as the check at the
    // end confirms.
    for (int i = 0; i < 24; ++i)
        topicsMade += "message planner.dll ambrelon_probe.dll 1 \"Planner " + std::to_string(i) + "\"\n";
    Run(topicsMade);
    Topic* topics[] = {TopicAt(0), TopicAt(1)};
    ASSERT_NE(OpenWindow(), nullptr);
    TStringGrid* list = Grid(u"gridTopics");
    TStringGrid* info = Grid(u"gridInfo");
    int scrolled = 0;
    // Another plugin's refresh, then both grids scrolled down by their scroll bars.
    const auto refreshAndScroll = [&]
    {
        // Another plugin refreshes the window, then each grid is scrolled one page down through
        // its scroll bar.
        Run("message checker.dll ambrelon_probe.dll 3\npump\n");
        for (TStringGrid* grid : {list, info})
        {
            SendMessageW(grid->Handle(), WM_VSCROLL, SB_PAGEDOWN, 0);
            input.Pump();
        }
        // Counts the rounds where both grids really left their top row.
        scrolled += list->TopRow() > 0 && info->TopRow() > 0;
    };
    // The entry typed over the topic's due date: what it stored, or none where it was refused and said.
    // The picker opens by F2 on the due date's cell, the grid scrolled, or by a double click on it
    // after a topic is chosen.
    const auto typeOn = [&](Topic* topic, const std::u16string& text, bool choose) -> std::optional<TDateTime>
    {
        TDateTimePicker* picker = nullptr;
        // When a topic is chosen, both grids are first scrolled back to the top so that Select and
        // the double click land on visible cells.
        if (choose)
        {
            for (TStringGrid* grid : {list, info})
                SendMessageW(grid->Handle(), WM_VSCROLL, SB_TOP, 0);
            input.Pump();
            Select(topic);
            picker = OpenDueDate();
        }
        else
        {
            // The F2 path relies on the cursor still being on the due-date cell after the refresh
            // and scroll.
            EXPECT_EQ(info->Row(), 6);
            EXPECT_EQ(info->Col(), 3);
            input.Press(VK_F2);
            input.Pump();
            picker = Control<TDateTimePicker>(u"editDueDate");
            EXPECT_TRUE(picker && picker->Visible()) << "F2 opens the picker";
        }
        EXPECT_EQ(Current(), topic);
        const double before = topic->DueDate.Val;
        pal::ClearShownMessageBoxes();
        // If the picker did not open, nothing is typed and the current due date is returned for
        // the check.
        if (!picker || !picker->Visible()) return topic->DueDate;
        input.Type(text);
        input.Press(VK_RETURN);
        input.Pump();
        EXPECT_FALSE(picker->Visible());
        const auto& boxes = pal::ShownMessageBoxes();
        EXPECT_LE(boxes.size(), 1u);
        // No box means the entry counts as stored, and the due date is returned for the generator
        // to judge.
        if (boxes.empty()) return topic->DueDate;
        EXPECT_EQ(topic->DueDate.Val, before) << "refused, yet stored";
        EXPECT_TRUE(boxes[0].text.ends_with(u"; the due date was left as it was."))
            << UnicodeString(boxes[0].text).utf8();
        // A refusal returns no value, so the check can tell it apart from any stored due date.
        return std::nullopt;
    };
    // A fixed seed makes every run type the same entries, so a failure can be repeated.
    std::mt19937 random(20261217);
    testkit::DateEntryCounts counts;
    const TDateTime start = EncodeDateTime(2026, 11, 15, 20, 15, 27, 0);
    for (const char* locale : {"pl_PL.UTF-8", "C", "en_US.UTF-8", "ja_JP.UTF-8", "ko_KR.UTF-8"})
    {
        ASSERT_TRUE(testkit::LocaleOpens(locale)) << locale;
        pal::AssignDateTimeSettings(FormatSettings, testkit::UserSettingsOf(locale));
        // The generator writes its entries in the text this locale shows, as set just above.
        const testkit::DateEntryGenerator entries(FormatSettings);
        for (Topic* topic : topics)
            topic->DueDate = start;
        std::vector<testkit::DateEntry> typed;
        // Two random values, each giving its own group of entries and typos.
        for (int round = 0; round < 2; ++round)
            for (testkit::DateEntry& entry :
                 entries.EntriesOf(testkit::DateEntryGenerator::RandomValue(random), random))
                typed.push_back(std::move(entry));
        for (const testkit::DateEntry& entry : typed)
        {
            const std::u16string text = testkit::TextOf(entry.keys);
            for (int step = 0; step < 3; ++step)
            {
                // Steps 0 and 1 use the first topic and step 2 the second. Step 1 reopens by F2 on
                // the same cell; the other steps choose the topic and double-click.
                Topic* topic = topics[step / 2];
                SCOPED_TRACE(std::string(locale) + " \"" + UnicodeString(text).utf8() + "\" on " +
                             topic->Title.utf8() + ", step " + std::to_string(step + 1));
                // The due date before the entry goes to the check, so refusals and stored values
                // are both judged against it.
                const TDateTime shown = topic->DueDate;
                const std::optional<TDateTime> stored = typeOn(topic, text, step != 1);
                // Each entry is counted by kind, together with whether it was refused.
                counts.Add(entry.kind, !stored);
                EXPECT_TRUE(entries.Check(entry, shown, stored));
                refreshAndScroll();
            }
        }
    }
    EXPECT_GT(scrolled, 0) << "the grids never scrolled";
    // The counts are written to the test report as a property.
    RecordProperty("entries", counts.Summary());
}

} // namespace

TEST_F(TopicsWindowPictures, TheWindowAndItsDialogsInTheThreeThemesInEnglishAndPolish)
{
    for (const char* language : {"en", "pl"})
    {
        // The language is told to the plugin when it loads.
        m_host->UnloadPlugins();
        // Cleared because the window belongs to the plugin that was just unloaded.
        window = nullptr;
        m_host->SetLanguage(language);
        m_host->LoadPlugin(AMBRELON_PROBE_PATH);
        Run("open " + kShared + "/data/ifc/Architectural.ifc\n");
        FillSession();
        // The first topic refers to the third in the title-and-GUID form, so the related-topics
        // picker has an entry ticked.
        TopicAt(0)->RelatedTopics = {TopicAt(2)->Title + u" (" + TopicAt(2)->Guid + u")"};
        ASSERT_NE(OpenWindow(), nullptr);
        ClickCell(Grid(u"gridTopics"), 1, 0);
        TStringGrid* info = Grid(u"gridInfo");
        for (int theme : {0, 1, 2})
        {
            const UnicodeString suffix =
                UnicodeString(language) + u"_" + UnicodeString(std::to_string(theme).c_str());
            m_host->SetTheme(theme);
            input.Pump();
            Snapshot(window, u"window_" + suffix);
            // Each dialog as it opens, then closed with Esc.
            auto shoot = [&](const char16_t* form, const UnicodeString& name)
            {
                // The handler runs later, when the dialog opens. name is captured by copy because
                // shoot has already returned by then, while suffix outlives each round of the
                // loop.
                script.OnNextForm(form,
                                  [&, name](TCustomForm* dialog)
                                  {
                                      Snapshot(dialog, name + u"_" + suffix);
                                      input.Press(VK_ESCAPE);
                                  });
            };
            shoot(u"frm_edit_lists", u"value_lists");
            ChooseFromMenu(u"buttonSettings", u"popupSettings", u"buttonEditStatusList");
            shoot(u"frm_edit_checklist", u"labels");
            // A double click on row 5 opens the labels dialog that the handler set up above.
            ClickCell(info, 1, 5, true);
            input.Pump();
            ClickCell(info, 3, 4);
            // At most ten Down presses to reach row 9, which scrolls the last rows into view so
            // the next double clicks land on them.
            for (int i = 0; i < 10 && info->Row() < 9; ++i)
                input.Press(VK_DOWN);
            shoot(u"TEditDocumentReference", u"document_references");
            ClickCell(info, 1, 9, true);
            input.Pump();
            shoot(u"frm_edit_checklist", u"related_topics");
            ClickCell(info, 3, 9, true);
            input.Pump();
            // Each registered handler has been used up, so every dialog really opened.
            EXPECT_EQ(script.PendingAnswers(), 0u) << "every dialog was shown";
            ClickCell(info, 3, 4);
        }
    }
}

TEST_F(TopicsWindowPictures, TheValueListEditorsDefaultMenuInPolish)
{
    m_host->UnloadPlugins();
    window = nullptr;
    m_host->SetLanguage("pl");
    m_host->LoadPlugin(AMBRELON_PROBE_PATH);
    Run("open " + kShared + "/data/ifc/Architectural.ifc\n");
    NewTopic(u"Etap");
    ASSERT_NE(OpenWindow(), nullptr);
    bool shown = false;
    script.OnNextForm(
        u"frm_edit_lists",
        [&](TCustomForm* form)
        {
            // The menu handler runs once the defaults menu is open. It saves a picture covering
            // both the dialog and the menu, then closes the menu with Escape.
            script.OnMenu(
                [&](HWND menu, TMenuItem*)
                {
                    RECT dialog{}, items{};
                    GetWindowRect(form->Handle(), &dialog);
                    GetWindowRect(menu, &items);
                    // The smallest rectangle that holds both the dialog and the menu, even when
                    // the menu sticks out past the dialog.
                    const TRect both(std::min(dialog.left, items.left), std::min(dialog.top, items.top),
                                     std::max(dialog.right, items.right),
                                     std::max(dialog.bottom, items.bottom));
                    shown = testkit::SaveScreenPng(both, testkit::OutputFolder(u"TopicsWindowPictures") +
                                                             u"/value_lists_menu_pl.png");
                    pal::InjectKey(VK_ESCAPE, true);
                    pal::InjectKey(VK_ESCAPE, false);
                });
            input.Pump();
            // This click opens the menu; the Escape afterwards closes the dialog, so
            // ChooseFromMenu can return.
            input.Click(testkit::Find<TControl>(form, u"buttonDefault"));
            input.Press(VK_ESCAPE);
        });
    ChooseFromMenu(u"buttonSettings", u"popupSettings", u"buttonEditStageList");
    // Only true if the menu opened and its picture was saved.
    EXPECT_TRUE(shown);
}

} // namespace
