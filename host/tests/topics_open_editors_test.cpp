// The topics window's in-place editors while the topics under them change: the viewer opening
// another model or project, another plugin taking its topics back, the window's own commands. An
// open editor's value goes into its own topic or is dropped, never into another one, and nothing
// reads a freed topic or comment; keys typed on after that edit nothing until the user chooses a
// topic. An editor opened by a key brings its cell into view first.

#include "host/tests/topics_window_fixture.h"

#include "model/comment.h"
#include "platform/controls/date_picker.h"
#include "platform/win32/message_box.h"

namespace
{

class TopicsOpenEditorsTest : public TopicsWindowTest
{
protected:
    // A topic made by another plugin, which may take it back (message type 0).
    Topic* PlannersTopic(const std::string& title)
    {
        Run("message planner.dll ambrelon_probe.dll 1 \"" + title + "\"\n");
        return TopicAt(static_cast<int>(TopicCount()) - 1);
    }
    void TakeBack() { Run("message planner.dll ambrelon_probe.dll 0\n"); }
    // Opens the editor of a field cell with a double click and types over its text, leaving it open.
    void TypeInto(int col, int row, const char16_t* editorName, std::u16string_view text)
    {
        ClickCell(Grid(u"gridInfo"), col, row, true);
        ASSERT_TRUE(Control<TControl>(editorName)->Visible());
        input.Press('A', TShiftState() << ssCtrl);
        input.Type(text);
    }
    UnicodeString InfoText(int colId, int row)
    {
        return Probe<const char16_t* (*)(int32_t, int32_t)>("probe_info_text")(colId, row);
    }
    std::vector<UnicodeString> Titles()
    {
        std::vector<UnicodeString> titles;
        for (uint32_t i = 0; i < TopicCount(); ++i)
            titles.push_back(TopicAt(static_cast<int>(i))->Title);
        return titles;
    }
};

TEST_F(TopicsOpenEditorsTest, AnEditorWhoseTopicGoesDropsItsEdit)
{
    // The topic (and its comment) freed under an open comment or title editor.
    const std::string other = "open " + kShared + "/data/ifc/Estructura.ifc\n";
    for (const std::string& line : {std::string("taken back"), other})
        for (bool comment : {true, false})
        {
            SCOPED_TRACE(line + (comment ? ", comment editor" : ", title editor"));
            if (line == other) Run("open " + kShared + "/data/ifc/Architectural.ifc\n");
            Topic* topic = PlannersTopic("Planned");
            Probe<void (*)(int32_t)>("probe_new_comment")(static_cast<int32_t>(TopicCount()) - 1);
            ASSERT_NE(OpenWindow(), nullptr);
            Select(topic);
            if (comment)
            {
                ClickCell(Grid(u"gridComments"), 1, 0, true);
                ASSERT_TRUE(Control<TControl>(u"editComment")->Visible());
                input.Type(u" typed");
            }
            else
                TypeInto(1, 0, u"editTitle", u"Typed");
            if (line == other)
                Run(other);
            else
                TakeBack();
            input.Pump();
            EXPECT_EQ(TopicCount(), 0u);
            EXPECT_FALSE(Control<TControl>(u"editComment")->Visible());
            EXPECT_FALSE(Control<TControl>(u"editTitle")->Visible());
            // Whatever takes the focus now leaves no editor behind to commit.
            input.Click(Control<TEdit>(u"editSearch"));
            input.Press(VK_RETURN);
            input.Pump();
            EXPECT_EQ(Current(), nullptr);
        }
}

TEST_F(TopicsOpenEditorsTest, TypingOnAFieldScrolledOutOfViewBringsItIntoViewFirst)
{
    Topic* topic = NewTopic(u"Kept");
    ASSERT_NE(OpenWindow(), nullptr);
    Select(topic);
    TStringGrid* info = Grid(u"gridInfo");
    ClickCell(info, 1, 0);
    // The scroll bar takes the title's row out of view; the title stays the current cell.
    SendMessageW(info->Handle(), WM_VSCROLL, SB_PAGEDOWN, 0);
    input.Pump();
    ASSERT_TRUE(info->CellRect(1, 0).IsEmpty());
    ASSERT_EQ(info->Row(), 0);
    input.Type(u"Oops");
    auto* editor = Control<TControl>(u"editTitle");
    ASSERT_TRUE(editor->Visible());
    const TRect cell = info->CellRect(1, 0);
    EXPECT_FALSE(cell.IsEmpty()) << "the title's row is in view";
    EXPECT_GT(editor->Width(), cell.Width() / 2);
    EXPECT_GT(editor->Height(), 0);
    input.Press(VK_RETURN);
    EXPECT_EQ(topic->Title.utf8(), "Oops");
}

TEST_F(TopicsOpenEditorsTest, KeysTypedOnAfterTheEditedTopicWentEditNoOtherTopicUntilOneIsChosen)
{
    // Another plugin takes its topic back while the user types into it; the user's own topic,
    // shown next, has a comment of its own.
    const struct
    {
        const char* name;
        const char16_t* editor;
    } ways[] = {{"a due date", u"editDueDate"}, {"a new comment", u"editComment"}};
    for (const auto& way : ways)
    {
        SCOPED_TRACE(way.name);
        Run("open " + kShared + "/data/ifc/Architectural.ifc\n");
        Topic* planned = PlannersTopic("Planned");
        Topic* mine = NewTopic(u"Mine");
        Probe<void (*)(int32_t)>("probe_new_comment")(1);
        mine->Comments[0]->CommentText = u"Existing";
        mine->ModifiedDate = TDateTime(0);
        ASSERT_NE(OpenWindow(), nullptr);
        Select(planned);
        if (way.editor == std::u16string_view(u"editDueDate"))
        {
            ClickCell(Grid(u"gridInfo"), 3, 6, true);
            ASSERT_TRUE(Control<TControl>(way.editor)->Visible());
            input.Type(u"1");
        }
        else
        {
            input.Click(Control<TControl>(u"buttonAddComment"));
            input.Type(u"New");
            ASSERT_TRUE(Control<TControl>(way.editor)->Visible());
        }
        TakeBack();
        input.Pump();
        ASSERT_EQ(TopicCount(), 1u);
        ASSERT_EQ(Current(), mine);
        EXPECT_FALSE(Control<TControl>(way.editor)->Visible()) << "editing ended";
        input.Type(u"2026");
        input.Press(VK_RETURN);
        input.Press(VK_F2);
        input.Type(u"7");
        input.Press(VK_RETURN);
        input.Pump();
        EXPECT_EQ(mine->Title.utf8(), "Mine");
        EXPECT_EQ(mine->DueDate.Val, 0);
        ASSERT_EQ(mine->Comments.size(), 1u);
        EXPECT_EQ(mine->Comments[0]->CommentText.utf8(), "Existing");
        EXPECT_EQ(mine->ModifiedDate.Val, 0) << "no edit";
        // The user chooses the topic: typing edits it again (its title brought into view first:
        // the field grid kept the cell of the due date).
        Select(mine);
        SendMessageW(Grid(u"gridInfo")->Handle(), WM_VSCROLL, SB_TOP, 0);
        ClickCell(Grid(u"gridInfo"), 1, 0);
        input.Type(u"Chosen");
        input.Press(VK_RETURN);
        EXPECT_EQ(mine->Title.utf8(), "Chosen");
    }
}

TEST_F(TopicsOpenEditorsTest, EditorsOpenAtUnloadGoWithTheWindow)
{
    for (const char16_t* editor : {u"editComment", u"editTitle", u"comboStatus"})
    {
        SCOPED_TRACE(UnicodeString(editor).utf8());
        Topic* topic = NewTopic(u"Open");
        Probe<void (*)(int32_t)>("probe_new_comment")(0);
        ASSERT_NE(OpenWindow(), nullptr);
        Select(topic);
        if (editor == std::u16string_view(u"editComment"))
            ClickCell(Grid(u"gridComments"), 1, 0, true);
        else if (editor == std::u16string_view(u"editTitle"))
            TypeInto(1, 0, u"editTitle", u"Typed");
        else
            ClickCell(Grid(u"gridInfo"), 1, 3, true);
        ASSERT_TRUE(Control<TControl>(editor)->Visible());
        m_host->UnloadPlugins();
        window = nullptr;
        input.Pump();
        m_host->LoadPlugin(AMBRELON_PROBE_PATH);
        Run("open " + kShared + "/data/ifc/Architectural.ifc\n");
    }
}

TEST_F(TopicsOpenEditorsTest, TheWindowsOwnCommandsLeaveAHalfTypedTitleWithItsTopic)
{
    // Removing the edited topic drops the text; hiding closed topics above it keeps the text on it.
    Topic* a = NewTopic(u"First");
    Topic* b = NewTopic(u"Second");
    Topic* c = NewTopic(u"Third");
    a->TopicStatus = u"Closed";
    ASSERT_NE(OpenWindow(), nullptr);
    Select(b);
    TypeInto(1, 0, u"editTitle", u"Typed");
    script.AnswerMessageBox(IDYES);
    input.Click(Control<TControl>(u"buttonRemoveTopic"));
    input.Pump();
    EXPECT_EQ(Titles(), (std::vector<UnicodeString>{u"First", u"Third"}));
    EXPECT_FALSE(Control<TControl>(u"editTitle")->Visible());
    input.Click(Control<TEdit>(u"editSearch"));
    EXPECT_EQ(Titles(), (std::vector<UnicodeString>{u"First", u"Third"}));

    Select(c);
    TypeInto(1, 0, u"editTitle", u"Typed");
    ChooseFromMenu(u"buttonViewSettings", u"popupViewSettings", u"buttonHideClosed");
    EXPECT_EQ(Caption(u"panelTopicsText"), u"Topics (1 of 2)");
    input.Click(Control<TEdit>(u"editSearch"));
    EXPECT_EQ(a->Title, u"First");
    EXPECT_EQ(c->Title, u"Typed");
    EXPECT_EQ(Current(), c);
}

TEST_F(TopicsOpenEditorsTest, AnotherPluginTakingATopicAboveKeepsTheEditOnItsTopic)
{
    // An open title editor stays open on its topic (also while the viewer's window is the active
    // one) and commits into it when left; an open status list stays open, and closes without a
    // choice at a click elsewhere.
    for (int variant : {0, 1, 2})
    {
        const bool list = variant == 1;
        SCOPED_TRACE(variant);
        PlannersTopic("Above");
        Topic* edited = NewTopic(u"Edited");
        edited->TopicStatus = u"Open";
        ASSERT_NE(OpenWindow(), nullptr);
        Select(edited);
        if (list)
        {
            ClickCell(Grid(u"gridInfo"), 1, 3, true);
            auto* combo = Control<TCustomComboBox>(u"comboStatus");
            ASSERT_TRUE(combo->DroppedDown());
            input.Press(VK_DOWN);
            TakeBack();
            input.Pump();
            EXPECT_TRUE(combo->Visible());
            EXPECT_TRUE(combo->DroppedDown()) << "the list stays open";
        }
        else
        {
            TypeInto(1, 0, u"editTitle", u"Typed");
            if (variant == 2)
            {
                SetActiveWindow(m_host->MainWindow());
                input.Pump();
                ASSERT_NE(GetActiveWindow(), window->Handle());
            }
            TakeBack();
            EXPECT_TRUE(Control<TControl>(u"editTitle")->Visible()) << "the editor stays open";
            EXPECT_EQ(edited->Title, u"Edited") << "nothing committed by the refresh";
            input.Press(VK_RETURN);
            input.Pump();
        }
        input.Click(Control<TEdit>(u"editSearch"));
        ASSERT_EQ(TopicCount(), 1u);
        EXPECT_EQ(TopicAt(0), edited);
        EXPECT_EQ(edited->Title, list ? u"Edited" : u"Typed");
        EXPECT_EQ(edited->TopicStatus, u"Open");
        EXPECT_EQ(Current(), edited);
        Run("open " + kShared + "/data/ifc/Architectural.ifc\n");
    }
}

TEST_F(TopicsOpenEditorsTest, AProjectOpenedUnderAnOpenEditorKeepsItsTopics)
{
    NewTopic(u"Saved");
    const std::string project = (TestFolder() / "editors.tlf").string();
    std::filesystem::create_directories(TestFolder());
    Run("save_project " + project + "\n");
    ASSERT_NE(OpenWindow(), nullptr);
    Select(TopicAt(0));
    TypeInto(1, 0, u"editTitle", u"Half");
    Run("open " + project + "\n");
    input.Pump();
    input.Click(Control<TEdit>(u"editSearch"));
    input.Press(VK_RETURN);
    ASSERT_EQ(TopicCount(), 1u);
    EXPECT_EQ(TopicAt(0)->Title, u"Saved");
    EXPECT_EQ(TopicAt(0)->ModifiedDate.Val, 0);
}

TEST_F(TopicsOpenEditorsTest, TheDueDateChangesWhenAnotherDateIsPickedAndEnterAloneKeepsIt)
{
    // Unset, a whole day, a day with its time of day.
    for (double due : {0.0, 46000.0, 46000.25})
    {
        SCOPED_TRACE(due);
        Topic* topic = NewTopic(u"Due");
        topic->DueDate = TDateTime(due);
        ASSERT_NE(OpenWindow(), nullptr);
        Select(topic);
        auto* picker = Control<TDateTimePicker>(u"editDueDate");
        const double today = std::floor(Date().Val);
        // Left for another cell without a confirmation: no edit, also on an empty due date.
        ClickCell(Grid(u"gridInfo"), 3, 6, true);
        ASSERT_TRUE(picker->Visible());
        EXPECT_EQ(picker->DateTime().Val, due != 0 ? due : today);
        ClickCell(Grid(u"gridInfo"), 1, 6);
        EXPECT_FALSE(picker->Visible());
        EXPECT_EQ(topic->DueDate.Val, due);
        // Escape drops the edit.
        ClickCell(Grid(u"gridInfo"), 3, 6, true);
        ASSERT_TRUE(picker->Visible());
        input.Press(VK_ESCAPE);
        EXPECT_EQ(topic->DueDate.Val, due);
        EXPECT_EQ(topic->ModifiedDate.Val, 0) << "no edit";
        // Enter without typing keeps the due date, an empty one too (today is only shown).
        ClickCell(Grid(u"gridInfo"), 1, 6);
        ClickCell(Grid(u"gridInfo"), 3, 6, true);
        ASSERT_TRUE(picker->Visible());
        input.Press(VK_RETURN);
        EXPECT_EQ(topic->DueDate.Val, due);
        EXPECT_EQ(topic->ModifiedDate.Val, 0) << "no edit";
        // Another date keeps the time of day.
        ClickCell(Grid(u"gridInfo"), 1, 6);
        ClickCell(Grid(u"gridInfo"), 3, 6, true);
        ASSERT_TRUE(picker->Visible());
        picker->SetDate(TDateTime(46010.0));
        if (picker->OnChange) picker->OnChange(picker);
        input.Press(VK_RETURN);
        EXPECT_EQ(topic->DueDate.Val, 46010.0 + (due - std::floor(due)));
        EXPECT_NE(topic->ModifiedDate.Val, 0);
        Run("open " + kShared + "/data/ifc/Architectural.ifc\n");
    }
}

TEST_F(TopicsOpenEditorsTest, AValueListOpensAgainAfterEnterAndEscape)
{
    Topic* topic = NewTopic(u"Lists");
    topic->TopicType = u"Issue";
    ASSERT_NE(OpenWindow(), nullptr);
    auto* combo = Control<TCustomComboBox>(u"comboType");
    for (WORD key : {VK_RETURN, VK_ESCAPE, VK_RETURN})
    {
        SCOPED_TRACE(key);
        ClickCell(Grid(u"gridInfo"), 1, 2, true);
        ASSERT_TRUE(combo->Visible());
        EXPECT_TRUE(combo->DroppedDown());
        input.Press(key);
        input.Pump();
        EXPECT_FALSE(combo->Visible());
    }
    EXPECT_EQ(topic->TopicType, u"Issue");
}

TEST_F(TopicsOpenEditorsTest, PastedLineEndsOfEveryKindBecomeBlanks)
{
    Topic* topic = NewTopic(u"Pasted");
    ASSERT_NE(OpenWindow(), nullptr);
    const std::pair<int, const char16_t*> editors[] = {{0, u"editTitle"}, {6, u"editAssignedTo"}};
    // The title first: the assignee's row scrolls the title out of the grid.
    for (auto [row, name] : editors)
        for (const char16_t* end : {u"\r\n", u"\n", u"\r"})
        {
            SCOPED_TRACE(UnicodeString(name).utf8() + " " + std::to_string(UnicodeString(end).Length()));
            ClickCell(Grid(u"gridInfo"), 1, row, true);
            auto* editor = Control<TCustomMemo>(name);
            ASSERT_TRUE(editor->Visible());
            editor->SetText(UnicodeString(u"Anna") + end + u"Kowalska" + end);
            input.Press(VK_RETURN);
            EXPECT_EQ(row == 0 ? topic->Title : topic->AssignedTo, u"Anna Kowalska");
            (row == 0 ? topic->Title : topic->AssignedTo) = u"";
        }
}

// A time of day alone shows as the time, except in the due date's cell, whose text types back into
// its picker: there its day shows too.
TEST_F(TopicsOpenEditorsTest, ATimeOfDayAloneShowsAsTheTimeWhereItIsNotTypedBack)
{
    Topic* topic = NewTopic(u"Times");
    topic->DueDate = TDateTime(0.25);
    topic->ModifiedDate = TDateTime(0.5);
    ASSERT_NE(OpenWindow(), nullptr);
    Select(topic);
    EXPECT_EQ(InfoText(3, 6), DateToStr(TDateTime(0.0)) + u" " + TimeToStr(TDateTime(0.25)));
    EXPECT_EQ(InfoText(3, 7), TimeToStr(TDateTime(0.5)));
    topic->DueDate = TDateTime(46000.0);
    topic->ModifiedDate = TDateTime(46000.5);
    EXPECT_EQ(InfoText(3, 6), DateToStr(TDateTime(46000.0)));
    EXPECT_EQ(InfoText(3, 7), DateTimeToStr(TDateTime(46000.5)));
}

// The user dialog changes the user while an editor of the window is open.
class TopicsEditorsUnderAnotherUserTest : public TopicsOpenEditorsTest
{
protected:
    // The user dialog, answered with a name of the user's own, with or without the right to edit
    // every topic.
    void SwitchUser(const char16_t* name, bool editAll = false)
    {
        script.OnNextForm(u"frm_user",
                          [this, name, editAll](TCustomForm* form)
                          {
                              testkit::Find<TRadioButton>(form, u"rbtn_custom")->SetChecked(true);
                              testkit::Find<TEdit>(form, u"edt_custom_user")->SetText(name);
                              testkit::Find<TCheckBox>(form, u"cbx_adnim")->SetChecked(editAll);
                              input.Click(testkit::Find<TButton>(form, u"btn_ok"));
                          });
        Run("click btn_user\n");
        input.Pump();
    }
    // Brings the BimSnippet row into the field grid.
    void ShowSnippetRow()
    {
        TStringGrid* info = Grid(u"gridInfo");
        ClickCell(info, 3, 4);
        for (int i = 0; i < 10 && info->Row() < 8; ++i)
            input.Press(VK_DOWN);
        input.Press(VK_LEFT);
    }
};

TEST_F(TopicsEditorsUnderAnotherUserTest, TextTypedBeforeTheUserChangesStaysWithItsAuthor)
{
    // Anna types into an editor of her topic and leaves it open; the user dialog makes Zofia the
    // user, under whom Anna's topic and comment are committed.
    struct Case
    {
        const char* name;
        // The editor's grid and cell (a comment's card in the comment list).
        const char16_t* grid;
        int col, row;
        const char16_t* editor;
        // Typed over the editor's text (empty: nothing); a value list gets a Down key instead.
        const char16_t* typed;
        // The field afterwards ("-": no BimSnippet), and whether Anna's edit is stamped.
        UnicodeString (*field)(const Topic&);
        const char16_t* expected;
        bool edited;
    };
    const auto reference = [](const Topic& t)
    { return t.BimSnippet ? t.BimSnippet->Reference : UnicodeString(u"-"); };
    const Case cases[] = {
        {"title", u"gridInfo", 1, 0, u"editTitle", u"Typed title", [](const Topic& t) { return t.Title; },
         u"Typed title", true},
        {"description", u"gridInfo", 1, 1, u"editDescription", u"Typed description",
         [](const Topic& t) { return t.Description; }, u"Typed description", true},
        {"comment", u"gridComments", 1, 0, u"editComment", u"Typed comment",
         [](const Topic& t) { return t.Comments[0]->CommentText; }, u"Typed comment", true},
        {"snippet reference", u"gridInfo", 1, 8, u"editBimsnippetReference", u"Typed reference", reference,
         u"Typed reference", true},
        {"snippet reference, nothing typed", u"gridInfo", 1, 8, u"editBimsnippetReference", u"", reference,
         u"-", false},
        {"snippet type, an item highlighted", u"gridInfo", 3, 8, u"comboSnippetType", nullptr,
         [](const Topic& t) { return t.BimSnippet ? t.BimSnippet->SnippetType : UnicodeString(u"-"); }, u"-",
         false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        SwitchUser(u"Anna");
        Topic* topic = NewTopic(u"Anna's topic");
        Probe<void (*)(int32_t)>("probe_new_comment")(0);
        ASSERT_EQ(topic->Comments.size(), 1u);
        Comment* comment = topic->Comments[0].get();
        topic->ModifiedAuthor = comment->ModifiedAuthor = u"";
        topic->ModifiedDate = TDateTime(0);
        ASSERT_NE(OpenWindow(), nullptr);
        Select(topic);
        if (c.row == 8) ShowSnippetRow();
        ClickCell(Grid(c.grid), c.col, c.row, true);
        ASSERT_TRUE(Control<TControl>(c.editor)->Visible());
        if (!c.typed)
            input.Press(VK_DOWN);
        else if (*c.typed)
        {
            input.Press('A', TShiftState() << ssCtrl);
            input.Type(c.typed);
        }
        SwitchUser(u"Zofia");
        ASSERT_TRUE(topic->Committed);
        ASSERT_TRUE(comment->Committed);
        EXPECT_FALSE(Control<TControl>(c.editor)->Visible());
        // Whatever takes the focus now finds no editor left to commit.
        input.Click(Control<TEdit>(u"editSearch"));
        input.Pump();
        EXPECT_EQ(c.field(*topic).utf8(), UnicodeString(c.expected).utf8());
        const bool onComment = c.editor == std::u16string_view(u"editComment");
        EXPECT_EQ(topic->ModifiedAuthor.utf8(), c.edited ? "Anna" : "");
        EXPECT_EQ(comment->ModifiedAuthor.utf8(), c.edited && onComment ? "Anna" : "");
        EXPECT_EQ(topic->ModifiedDate.Val != 0, c.edited);
        if (c.row == 8 && !c.edited)
        {
            EXPECT_EQ(topic->BimSnippet, nullptr);
        }
        Run("open " + kShared + "/data/ifc/Architectural.ifc\n");
    }
}

TEST_F(TopicsEditorsUnderAnotherUserTest, TheSnippetTypeListAttachesASnippetOnlyWithAChoice)
{
    Topic* topic = NewTopic(u"Snippet");
    ASSERT_NE(OpenWindow(), nullptr);
    Select(topic);
    ShowSnippetRow();
    auto* combo = Control<TCustomComboBox>(u"comboSnippetType");
    // Escape, the empty item chosen, a click on another cell: no snippet.
    for (int way : {0, 1, 2})
    {
        SCOPED_TRACE(way);
        ClickCell(Grid(u"gridInfo"), 3, 8, true);
        ASSERT_TRUE(combo->Visible());
        EXPECT_EQ(topic->BimSnippet, nullptr) << "none for opening the list";
        if (way == 2)
            ClickCell(Grid(u"gridInfo"), 1, 7);
        else
        {
            if (way == 1) input.Press(VK_DOWN);
            input.Press(way == 0 ? VK_ESCAPE : VK_RETURN);
        }
        input.Pump();
        EXPECT_FALSE(combo->Visible());
        EXPECT_EQ(topic->BimSnippet, nullptr);
        EXPECT_EQ(topic->ModifiedDate.Val, 0);
    }
    ClickCell(Grid(u"gridInfo"), 3, 8, true);
    ASSERT_TRUE(combo->Visible());
    const int ifc = combo->Items()->IndexOf(u".ifc");
    ASSERT_GT(ifc, 0);
    for (int i = combo->ItemIndex(); i < ifc; ++i)
        input.Press(VK_DOWN);
    input.Press(VK_RETURN);
    input.Pump();
    ASSERT_NE(topic->BimSnippet, nullptr);
    EXPECT_EQ(topic->BimSnippet->SnippetType, u".ifc");
    EXPECT_EQ(topic->BimSnippet->Reference, u"");
    EXPECT_NE(topic->ModifiedDate.Val, 0);
}

TEST_F(TopicsEditorsUnderAnotherUserTest, TextTypedBeforeTheRightToEditAllGoesStaysWithItsAuthor)
{
    // Anna may edit Zofia's topic until she gives up the right to edit every topic.
    SwitchUser(u"Zofia");
    Topic* topic = NewTopic(u"Zofia's topic");
    SwitchUser(u"Anna", true);
    ASSERT_FALSE(topic->Committed);
    ASSERT_NE(OpenWindow(), nullptr);
    Select(topic);
    TypeInto(1, 0, u"editTitle", u"Typed by Anna");
    SwitchUser(u"Anna");
    ASSERT_TRUE(topic->Committed);
    EXPECT_FALSE(Control<TControl>(u"editTitle")->Visible());
    EXPECT_EQ(topic->Title.utf8(), "Typed by Anna");
    EXPECT_EQ(topic->ModifiedAuthor.utf8(), "Anna");
}

} // namespace
