// The topics window's comments and commands through real input: comments added, edited in place
// and removed, topics added and removed, a topic's view shown and replaced in the viewer, the
// label menu, the value-list menu, and the question boxes answered from the script.

#include "host/tests/topics_window_fixture.h"

#include "model/comment.h"
#include "platform/dx/dx_bar_edit.h"
#include "platform/win32/message_box.h"
#include "zm/controls/zm_custom_button.h"

namespace
{

// Drives the topics window through clicks, keys and pumped messages from the TopicsWindowTest
// fixture. Its helpers open the window on a new topic, press named controls, read and move the
// camera by script, and edit a comment's card; message boxes are answered in advance through the
// script.
class TopicsCommentsTest : public TopicsWindowTest
{
protected:
    // Opens the window with one topic selected.
    Topic* OpenOn(const UnicodeString& title)
    {
        // The topic is made before the window opens, then its card in column 1, row 0 is clicked
        // to make it current.
        Topic* topic = NewTopic(title);
        EXPECT_NE(OpenWindow(), nullptr);
        ClickCell(Grid(u"gridTopics"), 1, 0);
        EXPECT_EQ(Current(), topic);
        return topic;
    }
    void ClickButton(const char16_t* name)
    {
        input.Click(Control<TControl>(name));
        // Pumping lets the click's handlers, and any dialog they open, finish before the caller
        // checks the result.
        input.Pump();
    }
    bool Enabled(const char16_t* name) { return Control<TControl>(name)->Enabled(); }
    // The view point of the viewer's camera.
    double CameraX() { return m_host->View().camera.view_point.x; }
    // Only the first number of the script's camera line varies, so tests can tell views apart by
    // CameraX alone.
    void MoveCamera(double x) { Run("camera " + std::to_string(x) + " -10 5 0 1 0 0 0 1 1 45\n"); }
    // The last question box: its text and caption.
    std::u16string LastQuestion()
    {
        const auto& boxes = pal::ShownMessageBoxes();
        if (boxes.empty()) return std::u16string();
        EXPECT_EQ(boxes.back().caption, u"Question");
        // The box's type must hold both the question icon and the Yes/No buttons; a box missing
        // either fails.
        EXPECT_EQ(boxes.back().type & (MB_ICONQUESTION | MB_YESNO), UINT(MB_ICONQUESTION | MB_YESNO));
        return boxes.back().text;
    }
    // Double-clicks the comment's card, types the text in the editor and leaves it with Enter.
    void EditComment(int row, const char16_t* text)
    {
        ClickCell(Grid(u"gridComments"), 1, row, true);
        auto* editor = Control<TWinControl>(u"editComment");
        ASSERT_TRUE(editor->Visible()) << "no editor opened";
        // End, then forty backspaces, clears at most forty characters, enough for the texts these
        // tests use; a longer text would keep its head.
        input.Press(VK_END);
        for (int i = 0; i < 40; ++i)
            input.Press(VK_BACK);
        input.Type(text);
        input.Press(VK_RETURN);
        input.Pump();
    }
};

TEST_F(TopicsCommentsTest, CommentsAreAddedEditedAndRemoved)
{
    Topic* topic = OpenOn(u"Wall too thin");
    TStringGrid* comments = Grid(u"gridComments");
    // A topic without comments still shows one message row, and double-clicking it opens no
    // editor.
    EXPECT_EQ(comments->RowCount(), 1) << "the no-comments row";
    EXPECT_FALSE(Enabled(u"buttonRemoveComment"));
    ClickCell(comments, 1, 0, true);
    EXPECT_FALSE(Control<TWinControl>(u"editComment")->Visible()) << "the message row has no editor";

    // Added: selected, active, with the viewer's view captured and its snapshot shown.
    ClickButton(u"buttonAddComment");
    ASSERT_EQ(topic->Comments.size(), 1u);
    Comment* first = topic->Comments[0].get();
    EXPECT_EQ(first->CommentText, u"New comment");
    EXPECT_EQ(topic->ActiveComment, first);
    // A new comment captures the viewer: a picture and a state, registered in the topic's
    // viewpoint map under the viewpoint's GUID.
    ASSERT_NE(first->Viewpoint, nullptr);
    EXPECT_NE(first->Viewpoint->Image, nullptr);
    EXPECT_NE(first->Viewpoint->State, nullptr);
    EXPECT_EQ(topic->ViewpointsByGuid[first->Viewpoint->Guid], first->Viewpoint.get());
    EXPECT_EQ(Caption(u"panelCommentsText"), u"Comments (1)");
    EXPECT_TRUE(Enabled(u"buttonRemoveComment"));
    ClickButton(u"buttonAddComment");
    ASSERT_EQ(topic->Comments.size(), 2u);
    // The second comment is added below, and its row, 1, becomes selected.
    EXPECT_EQ(comments->Row(), 1);
    EXPECT_EQ(comments->RowCount(), 2);

    // Edited in place: the trimmed text with the editor's stamp; the same text changes nothing.
    EditComment(0, u"  The wall needs 300 mm  ");
    EXPECT_EQ(first->CommentText, u"The wall needs 300 mm");
    EXPECT_FALSE(first->ModifiedAuthor.IsEmpty());
    const TDateTime stamped = first->ModifiedDate;
    // Clearing the author lets the next edit show whether it stamped again; its text trims to the
    // same string, so neither the author nor the date may change.
    first->ModifiedAuthor = u"";
    EditComment(0, u"The wall needs 300 mm ");
    EXPECT_EQ(first->ModifiedAuthor, u"") << "an unchanged text is no edit";
    EXPECT_EQ(first->ModifiedDate, stamped);
    EXPECT_TRUE(Probe<bool (*)()>("probe_data_changed")());

    // Removed after Yes; No keeps it.
    ClickCell(comments, 1, 0);
    // Clearing the shown boxes lets LastQuestion see only the box this click raises; the answer is
    // queued first because the box is modal.
    pal::ClearShownMessageBoxes();
    script.AnswerMessageBox(IDNO);
    ClickButton(u"buttonRemoveComment");
    EXPECT_EQ(topic->Comments.size(), 2u);
    EXPECT_EQ(LastQuestion(), u"Remove the comment?");
    script.AnswerMessageBox(IDYES);
    ClickButton(u"buttonRemoveComment");
    ASSERT_EQ(topic->Comments.size(), 1u);
    // Removing row 0 makes the comment that moves up into row 0 the active one.
    EXPECT_EQ(topic->ActiveComment, topic->Comments[0].get()) << "the comment that takes the row";
    script.AnswerMessageBox(IDYES);
    ClickButton(u"buttonRemoveComment");
    EXPECT_TRUE(topic->Comments.empty());
    // With no comments left, the grid falls back to its single message row.
    EXPECT_EQ(comments->RowCount(), 1);
    EXPECT_EQ(Caption(u"panelCommentsText"), u"Comments (0)");
    EXPECT_FALSE(Enabled(u"buttonRemoveComment"));
}

TEST_F(TopicsCommentsTest, ACommittedCommentIsNeitherEditedNorRemoved)
{
    // The comment is made through a probe and marked committed before the window opens, so the
    // window first meets it already committed.
    Topic* topic = NewTopic(u"Door swing");
    Probe<void (*)(int32_t)>("probe_new_comment")(0);
    topic->Comments[0]->Committed = true;
    topic->Comments[0]->CommentText = u"Signed off";
    ASSERT_NE(OpenWindow(), nullptr);
    ClickCell(Grid(u"gridTopics"), 1, 0);
    ClickCell(Grid(u"gridComments"), 1, 0, true);
    EXPECT_FALSE(Control<TWinControl>(u"editComment")->Visible());
    EXPECT_FALSE(Enabled(u"buttonRemoveComment"));
    EXPECT_EQ(topic->Comments[0]->CommentText, u"Signed off");
}

TEST_F(TopicsCommentsTest, TopicsAreAddedAndRemoved)
{
    NewTopic(u"Wall too thin");
    ASSERT_NE(OpenWindow(), nullptr);
    // A new topic is shown and selected even when the search would hide it.
    auto* search = Control<TEdit>(u"editSearch");
    // The search 'wall' matches the existing topic but not 'New topic', which must still appear
    // and become current.
    input.Click(search);
    input.Type(u"wall");
    input.Pump();
    ASSERT_TRUE(Enabled(u"buttonAddTopic"));
    ClickButton(u"buttonAddTopic");
    ASSERT_EQ(TopicCount(), 2u);
    Topic* added = TopicAt(1);
    EXPECT_EQ(added->Title, u"New topic");
    EXPECT_EQ(Current(), added);
    EXPECT_EQ(Grid(u"gridTopics")->RowCount(), 2);

    pal::ClearShownMessageBoxes();
    script.AnswerMessageBox(IDNO);
    ClickButton(u"buttonRemoveTopic");
    EXPECT_EQ(TopicCount(), 2u);
    EXPECT_EQ(LastQuestion(), u"Remove the topic?");
    script.AnswerMessageBox(IDYES);
    ClickButton(u"buttonRemoveTopic");
    EXPECT_EQ(TopicCount(), 1u);
    EXPECT_EQ(TopicAt(0)->Title, u"Wall too thin");

    // Removing the only visible topic empties the list and leaves no current topic.
    ClickCell(Grid(u"gridTopics"), 1, 0);
    // Row 0 is now the remaining topic; removing it must leave no current topic and disable
    // removal.
    script.AnswerMessageBox(IDYES);
    ClickButton(u"buttonRemoveTopic");
    EXPECT_EQ(TopicCount(), 0u);
    EXPECT_EQ(Current(), nullptr);
    EXPECT_FALSE(Enabled(u"buttonRemoveTopic"));
}

TEST_F(TopicsCommentsTest, AViewIsShownAndReplacedInTheViewer)
{
    // The camera's x traces which view the Go-to button restores: 11 is captured with the topic,
    // No at 33 keeps it, Yes at 55 replaces it, and a comment added at 77 wins while it is active.
    MoveCamera(11);
    Topic* topic = OpenOn(u"Wall too thin"); // captured with the camera at x = 11
    MoveCamera(22);
    ClickButton(u"buttonGotoView");
    EXPECT_DOUBLE_EQ(CameraX(), 11);

    MoveCamera(33);
    script.AnswerMessageBox(IDNO);
    ClickButton(u"buttonReplaceView");
    MoveCamera(44);
    ClickButton(u"buttonGotoView");
    EXPECT_DOUBLE_EQ(CameraX(), 11) << "No keeps the view";

    MoveCamera(55);
    pal::ClearShownMessageBoxes();
    script.AnswerMessageBox(IDYES);
    ClickButton(u"buttonReplaceView");
    EXPECT_EQ(LastQuestion(), u"Replace the view of the topic with the current view?");
    MoveCamera(66);
    ClickButton(u"buttonGotoView");
    EXPECT_DOUBLE_EQ(CameraX(), 55);

    // With an active comment the comment's viewpoint is shown.
    MoveCamera(77);
    ClickButton(u"buttonAddComment");
    ASSERT_EQ(topic->ActiveComment, topic->Comments[0].get());
    MoveCamera(88);
    ClickButton(u"buttonGotoView");
    EXPECT_DOUBLE_EQ(CameraX(), 77);
}

TEST_F(TopicsCommentsTest, TheLabelMenuFollowsTheTopicsLabel)
{
    Topic* topic = OpenOn(u"Wall too thin");
    auto* remove = Item<TdxBarItem>(u"buttonRemoveTooltip");
    auto* bottom = Item<TdxBarButton>(u"buttonBottom");
    auto* position = Item<TdxBarItem>(u"buttonSetPosition");
    // Before any label exists, only the position item is enabled; choosing it waits for the next
    // click in the viewer.
    ChooseFromMenu(u"buttonTooltip", u"popupTooltip", u"buttonSetPosition");
    EXPECT_FALSE(remove->Enabled());
    EXPECT_FALSE(bottom->Enabled());
    EXPECT_TRUE(position->Enabled());

    // The next click in the viewer places the label.
    Run("click_view none 1 2 3\n");
    // The click at 1 2 3 in the viewer creates the topic's label.
    ASSERT_NE(topic->Tooltip, nullptr);
    ChooseFromMenu(u"buttonTooltip", u"popupTooltip", u"buttonBottom");
    EXPECT_TRUE(remove->Enabled());
    EXPECT_TRUE(topic->Tooltip->Bottom);
    auto* text = Item<TdxBarEdit>(u"editCustomTitle");
    text->SetCurText(u"North wall");
    // No confirmation is needed: setting the edit's text is enough to change the label.
    EXPECT_EQ(topic->Tooltip->Text, u"North wall") << "each keystroke updates the label";
    ChooseFromMenu(u"buttonTooltip", u"popupTooltip", u"buttonRemoveTooltip");
    EXPECT_EQ(topic->Tooltip, nullptr);
}

TEST_F(TopicsCommentsTest, TheValueListMenuOpensTheEditor)
{
    OpenOn(u"Wall too thin");
    UnicodeString opened;
    // The handler cancels the list editor; a non-empty caption proves the form was shown.
    script.OnNextForm(u"Tfrm_edit_lists",
                      [&](TCustomForm* form)
                      {
                          opened = form->Caption();
                          form->SetModalResult(mrCancel);
                      });
    ChooseFromMenu(u"buttonSettings", u"popupSettings", u"buttonEditStatusList");
    EXPECT_FALSE(opened.IsEmpty());
}

// The same on the fonts of the system, for pictures a person looks at.
class TopicsCommentsPictures : public TopicsCommentsTest
{
protected:
    // Real system fonts make the snapshots look as they do on screen; the other tests keep the
    // base class's choice.
    bool RealFonts() const override { return true; }
};

TEST_F(TopicsCommentsPictures, ACommentBeingEditedInTheThreeThemes)
{
    Topic* topic =
        NewTopic(u"External wall on the north side is thinner than the insulation detail requires");
    topic->Description = u"The wall type W-02 is modelled 240 mm thick; the detail asks for 300 mm.";
    topic->TopicType = u"Issue";
    topic->TopicStatus = u"Open";
    // Three comments come from the probe and the third is committed; the double click below opens
    // the editor on the second, in row 1.
    for (int i = 0; i < 3; ++i)
        Probe<void (*)(int32_t)>("probe_new_comment")(0);
    topic->Comments[0]->CommentText = u"The structural engineer agrees to 300 mm; the drawings D-17 and D-18 "
                                      u"need the new thickness before the next issue.";
    topic->Comments[1]->CommentText = u"Updated the wall type in the model.";
    topic->Comments[2]->Committed = true;
    topic->Comments[2]->CommentText = u"Checked on site.";
    ASSERT_NE(OpenWindow(), nullptr);
    ClickCell(Grid(u"gridTopics"), 1, 0);
    ClickCell(Grid(u"gridComments"), 1, 1, true);
    input.Press(VK_END);
    input.Type(u" Please check the window sills too.");
    input.Pump();
    // One snapshot per theme, 0 to 2, is taken while the editor is still open and holds the
    // unsaved text; Enter then saves it.
    for (int theme : {0, 1, 2})
    {
        m_host->SetTheme(theme);
        input.Pump();
        Snapshot(window,
                 UnicodeString(u"comment_edited_theme_") + UnicodeString(std::to_string(theme).c_str()));
    }
    EXPECT_TRUE(Control<TWinControl>(u"editComment")->Visible());
    input.Press(VK_RETURN);
    input.Pump();
    EXPECT_EQ(topic->Comments[1]->CommentText,
              u"Updated the wall type in the model. Please check the window sills too.");
    Snapshot(window, u"comment_edited_done");
}

TEST_F(TopicsCommentsTest, ThePictureFollowsTheCommentList)
{
    OpenOn(u"Wall too thin");
    auto* picture = Control<TControl>(u"pictureView");
    auto shown = [&]
    {
        input.Pump();
        // A non-white pixel at the picture's centre counts as a snapshot shown; pumping first lets
        // the picture repaint.
        return testkit::PixelAt(picture, picture->Width() / 2, picture->Height() / 2) != clWhite;
    };
    EXPECT_TRUE(shown()) << "the topic's snapshot";
    ClickCell(Grid(u"gridComments"), 1, 0);
    EXPECT_FALSE(shown()) << "a click on the no-comments row clears it";
    ClickButton(u"buttonAddComment");
    EXPECT_TRUE(shown()) << "the new comment's snapshot";
    script.AnswerMessageBox(IDYES);
    ClickButton(u"buttonRemoveComment");
    EXPECT_FALSE(shown()) << "no comment left at the row";
}

} // namespace
