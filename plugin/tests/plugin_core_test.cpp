// The plugin object against a fake viewer: capture, views and the label, messages, the committed
// status, dialogs holding back events, and the legacy comments file.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>

#include "model/comment.h"
#include "model/model_text.h"
#include "model/topic.h"
#include "platform/gfx/png_image.h"
#include "platform/testkit/temp_folder.h"
#include "platform/win32/message_box.h"
#include "platform/win32/module.h"
#include "plugin/command_scope.h"
#include "plugin/legacy_comments.h"
#include "plugin/plugin.h"
#include "plugin/tests/legacy_file_writer.h"
#include "plugin/tests/plugin_fixture.h"
#include "zm/controls/zm_panel.h"

namespace
{

// A pixel of the picture as 0xRRGGBB.
uint32_t Pixel(TPngImage& image, int x, int y)
{
    // Each pixel of the loaded bitmap takes four bytes, so x = 2 starts at byte 8 of row y; blue
    // is read from p[0], green from p[1] and red from p[2], then packed as 0xRRGGBB.
    const uint8_t* p = static_cast<const uint8_t*>(image.Bitmap()->ScanLine(y)) + 4 * x;
    return uint32_t(p[2]) << 16 | uint32_t(p[1]) << 8 | p[0];
}

// ---- The 3D label ----

TEST_F(PluginTest, LabelTextsAreShortenedAndCutAtTheFirstLineBreak)
{
    // Each row gives the topic title, its description, the label's own text, then the expected
    // first and second label lines. A 25-character title stays whole, a 26th character cuts it to
    // 25 plus "...", a description is cut before its first \n or \r, and an own text replaces both
    // lines.
    struct Case
    {
        const char16_t* title;
        const char16_t* description;
        const char16_t* own;
        const char16_t* first;
        const char16_t* second;
    } cases[] = {
        {u"abcdefghijklmnopqrstuvwxy", u"", u"", u"abcdefghijklmnopqrstuvwxy", u""},
        {u"abcdefghijklmnopqrstuvwxyz", u"", u"", u"abcdefghijklmnopqrstuvwxy...", u""},
        {u"t", u"abc\ndef", u"", u"t", u"abc..."},
        {u"t", u"abc\rdef", u"", u"t", u"abc..."},
        {u"t", u"whole", u"", u"t", u"whole"},
        {u"t", u"d", u"own text", u"", u"own text"},
    };
    // The fake viewer maps object ids to GUIDs, so the tooltip's GUID can be turned back into the
    // id 0x100000007 that label_info.id is checked against.
    m_viewer.guids[0x100000007] = u"2O2Fr$t4X7Zf8NOew3FLOH";
    for (const Case& c : cases)
    {
        Topic* topic = NewTopic(c.title);
        topic->Description = c.description;
        topic->Tooltip = std::make_unique<Tooltip>();
        topic->Tooltip->Text = c.own;
        topic->Tooltip->IfcGuid = u"2O2Fr$t4X7Zf8NOew3FLOH";
        topic->Tooltip->X = 1.5;
        topic->Tooltip->Bottom = true;
        // Whatever the texts, every case must keep the same colour, style, bottom flag, object id
        // and x from the tooltip.
        m_plugin->SetViewFromTopic(topic);
        EXPECT_EQ(std::u16string(m_plugin->View().label_info.title), c.first);
        EXPECT_EQ(std::u16string(m_plugin->View().label_info.text), c.second);
        EXPECT_EQ(m_plugin->View().label_info.color, 0xAFFFFFu);
        EXPECT_EQ(m_plugin->View().label_info.style, 1);
        EXPECT_EQ(m_plugin->View().label_info.bottom, 1);
        EXPECT_EQ(m_plugin->View().label_info.id, 0x100000007u);
        EXPECT_EQ(m_plugin->View().label_info.x, 1.5);
    }
    // Setting the view once per case does not add up: a single draw places exactly one label.
    m_plugin->on_draw();
    EXPECT_EQ(m_viewer.labels.size(), 1u);
}

TEST_F(PluginTest, AClickPlacesTheRequestedLabelOnly)
{
    Topic* topic = NewTopic(u"wall");
    m_viewer.guids[0x100000009] = u"3woirKUVTF1wlWXy6aBfQJ";
    m_viewer.clicked = true;
    // The clicked position is an object id followed by the point 1, 2, 3; the Z checked below
    // comes from its third coordinate.
    m_viewer.clickedPos = {0x100000009, 1, 2, 3};
    // Nothing was asked for: the click changes nothing.
    m_plugin->SetViewFromTopic(topic);
    // No position request is pending yet, so this click must leave the topic without a tooltip.
    m_plugin->on_selection_change();
    EXPECT_FALSE(topic->Tooltip);

    m_plugin->BeginUpdateTooltipPos(topic);
    EXPECT_TRUE(m_plugin->View().label_pos_requested);
    // A selection change without a click is refused, and the pending request must survive it.
    m_viewer.clicked = false;
    m_plugin->on_selection_change();
    EXPECT_TRUE(m_plugin->View().label_pos_requested) << "a refused position keeps the request";
    m_viewer.clicked = true;
    m_plugin->on_selection_change();
    // The accepted click builds the tooltip from the clicked object's GUID and point, clears the
    // request and marks the session, the project and the topic's modified author.
    ASSERT_TRUE(topic->Tooltip);
    EXPECT_EQ(topic->Tooltip->IfcGuid, u"3woirKUVTF1wlWXy6aBfQJ");
    EXPECT_EQ(topic->Tooltip->Z, 3);
    EXPECT_FALSE(m_plugin->View().label_pos_requested);
    EXPECT_TRUE(m_plugin->Session().Changed());
    EXPECT_TRUE(m_viewer.needSave);
    EXPECT_EQ(topic->ModifiedAuthor, u"anna");
    m_plugin->on_draw();
    ASSERT_EQ(m_viewer.labels.size(), 1u);
    EXPECT_EQ(std::u16string(m_viewer.labels[0].title), u"wall");

    // A request for no topic clears the active topic and leaves no request.
    m_plugin->BeginUpdateTooltipPos(nullptr);
    EXPECT_EQ(m_plugin->View().active_topic, nullptr);
    EXPECT_FALSE(m_plugin->View().label_pos_requested);
    // Over the whole test the fake viewer has recorded this message call exactly twice.
    EXPECT_EQ(m_viewer.Count("message korvane.dll"), 2u);
}

TEST_F(PluginTest, RemovingALabelMarksTheTopicChanged)
{
    Topic* topic = NewTopic(u"t");
    topic->Tooltip = std::make_unique<Tooltip>();
    // Removing the label makes the topic active and stamps it as modified; the following draw then
    // places no label.
    m_plugin->RemoveTooltip(topic);
    EXPECT_FALSE(topic->Tooltip);
    EXPECT_EQ(m_plugin->View().active_topic, topic);
    EXPECT_EQ(topic->ModifiedAuthor, u"anna");
    m_plugin->on_draw();
    EXPECT_TRUE(m_viewer.labels.empty());
}

// ---- Capture ----

TEST_F(PluginTest, ScreenshotIsAPngWithTheBufferBottomRowFirst)
{
    // The view rectangle is 13-10 = 3 pixels wide and 22-20 = 2 high, so the picture holds 3 × 2
    // pixels at three bytes each, 18 bytes, one RGB triple per pixel.
    m_viewer.viewRect = {10, 20, 13, 22};
    // Row 0 (the bottom line): red pixels; row 1 (the top line): blue, green, white.
    m_viewer.picture = {255, 0, 0, 255, 0, 0, 255, 0, 0, 0, 0, 255, 0, 255, 0, 255, 255, 255};
    std::unique_ptr<TMemoryStream> png = m_plugin->GetScreenShot();
    ASSERT_TRUE(png);
    // The returned stream is left at its end, so it has to be rewound before the PNG can be loaded
    // from it.
    EXPECT_EQ(png->Position(), png->Size());
    png->SetPosition(0);
    TPngImage image;
    image.LoadFromStream(png.get());
    ASSERT_EQ(image.Width(), 3);
    ASSERT_EQ(image.Height(), 2);
    // The top-left PNG pixel comes from the buffer's second row, whose first triple 0, 0, 255
    // reads as pure blue.
    EXPECT_EQ(Pixel(image, 0, 0), 0x0000FFu);
    EXPECT_EQ(Pixel(image, 1, 0), 0x00FF00u);
    EXPECT_EQ(Pixel(image, 2, 0), 0xFFFFFFu);
    EXPECT_EQ(Pixel(image, 0, 1), 0xFF0000u);

    // An empty picture from the viewer stands for a failed render and must yield no stream.
    m_viewer.picture.clear();
    EXPECT_EQ(m_plugin->GetScreenShot(), nullptr) << "a failed render";
    // A width of 0 makes an empty view, which is refused before any rendering.
    m_viewer.viewRect = {0, 0, 0, 5};
    EXPECT_EQ(m_plugin->GetScreenShot(), nullptr) << "an empty view";
    // 40000 × 40000 is 1.6e9 pixels; at three bytes each that is 4.8e9 bytes, more than 2^32, so
    // the capture is refused.
    m_viewer.viewRect = {0, 0, 40000, 40000};
    EXPECT_EQ(m_plugin->GetScreenShot(), nullptr) << "a buffer beyond 32 bits";
}

TEST_F(PluginTest, NewTopicTakesTheViewAndOnlyAnEditStampsATopic)
{
    m_viewer.viewRect = {0, 0, 1, 1};
    m_viewer.picture = {1, 2, 3};
    m_viewer.viewState = {9, 8, 7};
    // A new topic is created by the current user with the default title, becomes active, receives
    // the captured image and view state, and marks both the session and the project.
    Topic* first = m_plugin->CreateAndUpdateTopic();
    EXPECT_EQ(first->CreationAuthor, u"anna");
    EXPECT_EQ(first->Title, u"new_topic_title");
    EXPECT_EQ(m_plugin->View().active_topic, first);
    ASSERT_TRUE(Store().GetImageForTopic(first));
    EXPECT_EQ(*Store().GetViewerStateForTopic(first), (std::vector<uint8_t>{9, 8, 7}));
    EXPECT_TRUE(m_plugin->Session().Changed());
    EXPECT_TRUE(m_viewer.needSave);

    // Creating a second topic is not an edit, so neither topic gets a modified date.
    Topic* second = m_plugin->CreateAndUpdateTopic();
    EXPECT_EQ(first->ModifiedDate.Val, 0) << "capturing another topic is no edit of the active one";
    EXPECT_EQ(second->ModifiedDate.Val, 0);
    m_viewer.viewState = {1};
    // Capturing into the topic itself is an edit: it stamps the modified author and date and
    // replaces the stored view state with the new one.
    m_plugin->UpdateTopic(first, false);
    EXPECT_EQ(first->ModifiedAuthor, u"anna");
    EXPECT_GT(first->ModifiedDate.Val, 0);
    EXPECT_EQ(second->ModifiedDate.Val, 0);
    EXPECT_EQ(*Store().GetViewerStateForTopic(first), (std::vector<uint8_t>{1}));

    // An empty view state from the viewer removes the topic's stored state instead of storing an
    // empty one.
    m_viewer.viewState.clear();
    m_plugin->UpdateTopic(first, false);
    EXPECT_EQ(Store().GetViewerStateForTopic(first), nullptr);
    // Passing false clears both flags at once: the viewer's save mark and the session's changed
    // state.
    m_plugin->DataWasChanged(false);
    EXPECT_FALSE(m_viewer.needSave);
    EXPECT_FALSE(m_plugin->Session().Changed());
}

TEST_F(PluginTest, CaptureIntoTheActiveCommentFillsItsViewpointOnly)
{
    m_viewer.viewRect = {0, 0, 2, 1};
    m_viewer.picture = {1, 2, 3, 4, 5, 6};
    m_viewer.viewState = {5, 5};
    // Two selected object ids and one cutting plane, so the comment's viewpoint can be checked for
    // its selection and planes.
    m_viewer.selected = {0x100000003, 0x100000002};
    m_viewer.planes = {viewer::CuttingPlane{{0, 0, 1}, {1, 2, 3}}};
    Topic* topic = NewTopic(u"t");
    // A new comment carries the current user as author, the default text and the owning topic's
    // Guid.
    Comment* comment = m_plugin->CreateCommentForTopic(topic);
    EXPECT_EQ(comment->Author, u"anna");
    EXPECT_EQ(comment->CommentText, u"new_comment");
    EXPECT_EQ(comment->TopicGuid, topic->Guid);
    // With an active comment set and true passed, the capture goes into the comment's viewpoint,
    // and the topic's own image and view state stay empty.
    topic->ActiveComment = comment;
    // The user is changed before the capture so the test can show the modified author is the one
    // current at the edit, not the comment's author.
    m_plugin->SetUserName(u"ben");
    m_plugin->UpdateTopic(topic, true);
    EXPECT_EQ(Store().GetImageForTopic(topic), nullptr);
    EXPECT_EQ(Store().GetViewerStateForTopic(topic), nullptr);
    ASSERT_TRUE(comment->Viewpoint);
    EXPECT_TRUE(comment->GetViewpointImage());
    EXPECT_EQ(*comment->Viewpoint->State, (std::vector<uint8_t>{5, 5}));
    EXPECT_EQ(comment->Viewpoint->Selection, m_viewer.selected);
    EXPECT_EQ(comment->Viewpoint->ClippingPlanes.size(), 1u);
    EXPECT_EQ(comment->ModifiedAuthor, u"ben");

    // Shown again: view state, selection, planes; the notice before the redraw.
    m_viewer.viewState.clear();
    m_viewer.selected.clear();
    m_viewer.calls.clear();
    m_plugin->SetViewerFromActiveComment(topic);
    EXPECT_EQ(m_viewer.viewState, (std::vector<uint8_t>{5, 5}));
    EXPECT_EQ(m_viewer.selected, (std::vector<uint64_t>{0x100000003, 0x100000002}));
    ASSERT_GE(m_viewer.calls.size(), 2u);
    EXPECT_EQ(m_viewer.calls[m_viewer.calls.size() - 2], "message korvane.dll");
    EXPECT_EQ(m_viewer.calls.back(), "invalidate");
}

TEST_F(PluginTest, LabelColoursOfTheUnusedFacility)
{
    // Ids 1 and 6 give their own colours, while 0 and 7 both fall back to the same colour the
    // label test expects.
    EXPECT_EQ(Plugin::get_color(1), 0xAFFFAFu);
    EXPECT_EQ(Plugin::get_color(6), 0xAFAFFFu);
    EXPECT_EQ(Plugin::get_color(0), 0xAFFFFFu);
    EXPECT_EQ(Plugin::get_color(7), 0xAFFFFFu);
}

// ---- Committed status ----

TEST_F(PluginTest, CommittedStatusFollowsAuthorsAndLaterComments)
{
    Topic* own = NewTopic(u"own");
    Topic* foreign = NewTopic(u"foreign", u"carl");
    Topic* discussed = NewTopic(u"discussed");
    // The helper adds a comment straight to the store with the given author, without going through
    // the plugin.
    auto comment = [&](Topic* topic, const char16_t* author)
    {
        Comment* c = Store().CreateComment(topic);
        c->Author = author;
        return c;
    };
    Comment* a1 = comment(discussed, u"anna");
    Comment* c2 = comment(discussed, u"carl");
    Comment* a3 = comment(discussed, u"anna");
    Comment* a4 = comment(own, u"anna");
    // A topic is committed when it has another author, or when someone else commented after it; a
    // comment is committed when it has another author or another author's comment follows it. So
    // only the last own comment a3 and the own topic with only own comments stay open.
    m_plugin->UpdateCommitedStatus();
    EXPECT_FALSE(own->Committed);
    EXPECT_FALSE(a4->Committed);
    EXPECT_TRUE(foreign->Committed);
    EXPECT_TRUE(discussed->Committed);
    EXPECT_TRUE(a1->Committed) << "a comment before another's is closed";
    EXPECT_TRUE(c2->Committed);
    EXPECT_FALSE(a3->Committed);

    // With edit-all set, nothing is committed, not even another author's topic or comment.
    m_plugin->SetEditAll(true);
    m_plugin->UpdateCommitedStatus();
    for (Topic* topic : {own, foreign, discussed})
        EXPECT_FALSE(topic->Committed);
    EXPECT_FALSE(c2->Committed);
    m_plugin->SetEditAll(false);
    // The user name differs from the topic's author only in case, and this is enough to make the
    // own topic count as another author's.
    m_plugin->SetUserName(u"Anna");
    m_plugin->UpdateCommitedStatus();
    EXPECT_TRUE(own->Committed) << "names are compared exactly";
}

TEST_F(PluginTest, EmptyUserNameIsUnknownAndRecreatingKeepsTheProjectMark)
{
    m_plugin->SetUserName(u"");
    EXPECT_EQ(m_plugin->CurrentUser().Name, u"unknown");
    Topic* topic = NewTopic(u"t");
    // A pending label request and a marked project are set up first, so the recreate can be seen
    // to clear the request but keep the project mark.
    m_plugin->BeginUpdateTooltipPos(topic);
    m_plugin->DataWasChanged(true);
    // Recreating gives an empty store with no active topic and an unchanged session, yet it still
    // holds the default lists.
    m_plugin->RecreateCommentFile();
    EXPECT_EQ(m_plugin->View().active_topic, nullptr);
    EXPECT_FALSE(m_plugin->View().label_pos_requested);
    EXPECT_FALSE(m_plugin->Session().Changed());
    EXPECT_TRUE(m_viewer.needSave);
    EXPECT_EQ(Store().GetTopicCount(), 0u);
    EXPECT_FALSE(Store().Lists[TopicList::TopicStatus].empty()) << "the default lists";
}

// ---- Plugin messages ----

viewer::PluginMessage Message(int32_t type, uint64_t p1 = 0, uint64_t p2 = 0, uint64_t p3 = 0)
{
    // The message is zero-filled first, so any field not set here reads as 0.
    viewer::PluginMessage m{};
    m.type = type;
    m.payload1 = p1;
    m.payload2 = p2;
    m.payload3 = p3;
    return m;
}

TEST_F(PluginTest, MessagesCreateTopicsAttachObjectsAndDeleteTheSendersTopics)
{
    // Type 1 with null payloads creates a topic with the default title and an empty description.
    // The reply comes back in place: type 1, with the new topic's pointer in payload1.
    viewer::PluginMessage create = Message(1);
    m_plugin->on_plugin_message(u"a.dll", &create);
    EXPECT_EQ(create.type, 1);
    Topic* fromA = reinterpret_cast<Topic*>(create.payload1);
    ASSERT_TRUE(Store().HasTopic(fromA));
    EXPECT_EQ(fromA->Title, u"new_topic_title");
    EXPECT_EQ(fromA->Description, u"");

    const char16_t* title = u"From B";
    const char16_t* description = u"made by b";
    // Payloads 1 and 2 point at the title and description strings; once the message is handled,
    // payload2 is reset to 0.
    viewer::PluginMessage createB =
        Message(1, reinterpret_cast<uint64_t>(title), reinterpret_cast<uint64_t>(description));
    m_plugin->on_plugin_message(u"b.dll", &createB);
    Topic* fromB = reinterpret_cast<Topic*>(createB.payload1);
    EXPECT_EQ(fromB->Title, u"From B");
    EXPECT_EQ(fromB->Description, u"made by b");
    EXPECT_EQ(createB.payload2, 0u);
    Topic* mine = NewTopic(u"mine");

    const uint64_t ids[] = {5, 5, 7};
    // Type 2 attaches objects: payload1 is the topic handle, payload2 the count and payload3
    // points at the ids. Duplicates such as the two 5s are kept as given, and success is answered
    // with type 1.
    viewer::PluginMessage attach = Message(2, createB.payload1, 3, reinterpret_cast<uint64_t>(ids));
    m_plugin->on_plugin_message(u"b.dll", &attach);
    EXPECT_EQ(attach.type, 1);
    EXPECT_EQ(fromB->Components, (std::vector<uint64_t>{5, 5, 7}));
    // A zero topic handle, a zero count or a null id pointer each make the plugin reply with type
    // 0.
    for (viewer::PluginMessage missing : {Message(2, 0, 3, reinterpret_cast<uint64_t>(ids)),
                                          Message(2, createB.payload1, 0, reinterpret_cast<uint64_t>(ids)),
                                          Message(2, createB.payload1, 3, 0)})
    {
        m_plugin->on_plugin_message(u"b.dll", &missing);
        EXPECT_EQ(missing.type, 0);
    }

    // An unknown type passes through unchanged, payloads and all.
    viewer::PluginMessage odd = Message(4, 1, 2, 3);
    m_plugin->on_plugin_message(u"b.dll", &odd);
    EXPECT_EQ(odd.type, 4);
    EXPECT_EQ(odd.payload3, 3u);

    // The change flags are reset so that only the deletion's effect is seen.
    m_plugin->DataWasChanged(false);
    // Type 0 deletes only the topics created by the sending module; the other module's topic and
    // the fixture's own topic remain.
    viewer::PluginMessage remove = Message(0);
    m_plugin->on_plugin_message(u"a.dll", &remove);
    EXPECT_EQ(remove.type, 1);
    EXPECT_FALSE(Store().HasTopic(fromA));
    EXPECT_TRUE(Store().HasTopic(fromB));
    EXPECT_TRUE(Store().HasTopic(mine));
    EXPECT_TRUE(m_plugin->Session().Changed());
    EXPECT_FALSE(m_viewer.needSave) << "deleting a sender's topics does not mark the project";

    // The handle of a deleted topic is answered, never followed.
    viewer::PluginMessage stale = Message(2, create.payload1, 3, reinterpret_cast<uint64_t>(ids));
    m_plugin->on_plugin_message(u"a.dll", &stale);
    // A handle that is no longer in the store gets the reply type 2, which differs from the 0
    // given for missing payloads.
    EXPECT_EQ(stale.type, 2);
}

// ---- Dialogs hold back what deletes topics ----

TEST_F(PluginTest, WhileADialogIsOpenTopicsAreNotDeletedOrReplaced)
{
    viewer::PluginMessage create = Message(1);
    m_plugin->on_plugin_message(u"a.dll", &create);
    Topic* fromA = reinterpret_cast<Topic*>(create.payload1);
    // These are the object ids the model load will later report through AllObjectIds.
    m_viewer.objects = {0x100000001, 0x100000002};
    // The lambda runs inside a command scope, as an open dialog would. While it is open, the
    // delete message is still answered with 1, but the deletion and the model load are held back.
    CommandScope(*m_plugin).Loop(
        [&]
        {
            viewer::PluginMessage remove = Message(0);
            m_plugin->on_plugin_message(u"a.dll", &remove);
            EXPECT_EQ(remove.type, 1);
            m_plugin->on_model_load();
            EXPECT_TRUE(Store().HasTopic(fromA)) << "the topic the dialog may show is still there";
            EXPECT_EQ(m_plugin->View().active_topic, fromA);
            // A nested scope opening and closing must not release the held events while the outer
            // one is still open.
            CommandScope(*m_plugin).Loop([] { return 0; });
            EXPECT_TRUE(Store().HasTopic(fromA)) << "only the last dialog to close lets them run";
            return 0;
        });
    // Once the outer scope returns, the held deletion and model load have run: the store is empty,
    // no topic is active and the object ids come from the viewer.
    EXPECT_EQ(Store().GetTopicCount(), 0u);
    EXPECT_EQ(m_plugin->View().active_topic, nullptr);
    EXPECT_EQ(m_plugin->AllObjectIds(), m_viewer.objects);
}

TEST_F(PluginTest, AHeldCommentIsFoundAgainByItsGuidAlone)
{
    Topic* topic = NewTopic(u"t");
    // Three comments are made: two whose GUIDs differ only in case, and one with an empty GUID.
    for (const char16_t* guid : {u"c-1", u"C-1", u""})
        Store().CreateComment(topic)->Guid = guid;
    Comment* first = topic->Comments[0].get();
    Comment* shared = topic->Comments[1].get();
    Comment* unnamed = topic->Comments[2].get();
    // Holding a comment makes its GUID distinct. Afterwards the shared one no longer matches c-1
    // under SameGuid, and the unnamed one gets a non-empty GUID.
    const CommandScope heldShared(*m_plugin, *topic, *shared);
    const CommandScope heldUnnamed(*m_plugin, *topic, *unnamed);
    EXPECT_EQ(first->Guid, u"c-1") << "the first holder keeps its GUID";
    EXPECT_FALSE(SameGuid(shared->Guid, u"c-1"));
    EXPECT_FALSE(unnamed->Guid.IsEmpty());

    // The comments before them go: each is still found, by its GUID.
    Store().RemoveComment(topic, first);
    EXPECT_EQ(heldShared.FindComment(), shared);
    EXPECT_EQ(heldUnnamed.FindComment(), unnamed);
    // Once the held comment itself is removed, its scope finds nothing, while the other holder is
    // unaffected.
    Store().RemoveComment(topic, shared);
    EXPECT_EQ(heldShared.FindComment(), nullptr);
    EXPECT_EQ(heldUnnamed.FindComment(), unnamed);
    m_plugin->RecreateCommentFile();
    EXPECT_EQ(heldUnnamed.FindComment(), nullptr) << "another store";
}

// ---- The legacy comments file ----

legacy::Annotation Annotation(const std::u16string& title, const std::u16string& author)
{
    // The point is stored in file units (1000, 2000, -3000); the tests below check how each file
    // version scales it.
    legacy::Annotation a;
    a.title = title;
    a.author = author;
    a.object = 0x100000005;
    a.x = 1000;
    a.y = 2000;
    a.z = -3000;
    a.camera[0] = 42;
    a.ids = {0x100000005, 0x100000006};
    a.bottom = 1;
    return a;
}

TEST_F(PluginTest, LegacyFileBecomesTopicsWithLabelsAndDiscussions)
{
    m_viewer.guids[0x100000005] = u"1xS3BCk291UvhgP2dvNsgp";
    // For a version 1 file, points are multiplied by the unit factor, so 1000 × 0.001 becomes 1.0
    // and -3000 becomes -3.0.
    m_viewer.unitFactor = 0.001;
    m_viewer.viewState = {1, 2, 3};
    legacy::Annotation own = Annotation(u"Door", u"ewa");
    // The first text becomes the topic description and the others become comments. A text with an
    // empty author is credited to the current user.
    own.texts = {{u"the door is too narrow", u"ewa"}, {u"agreed", u"tom"}, {u"by whom?", u""}};
    legacy::Annotation other = Annotation(u"Wall", u"");
    other.texts = {{u"first by tom", u"tom"}};
    // The fake viewer has no GUID for 0x1234, so this label ends up with an empty IfcGuid.
    other.object = 0x1234;
    const std::string file = File("v1.comments", legacy::Writer::File(1, {own, other}));
    load_old_comments(UnicodeString(file.c_str()), m_plugin.get(), &Store());

    ASSERT_EQ(Store().GetTopicCount(), 2u);
    Topic* door = Store().GetTopic(0);
    EXPECT_EQ(door->Title, u"Door");
    EXPECT_EQ(door->CreationAuthor, u"ewa");
    EXPECT_EQ(door->Description, u"the door is too narrow");
    ASSERT_EQ(door->Comments.size(), 2u);
    EXPECT_EQ(door->Comments[0]->Author, u"tom");
    EXPECT_EQ(door->Comments[1]->Author, u"anna") << "an empty author is the current user";
    ASSERT_TRUE(door->Tooltip);
    EXPECT_DOUBLE_EQ(door->Tooltip->X, 1.0);
    EXPECT_DOUBLE_EQ(door->Tooltip->Z, -3.0);
    EXPECT_EQ(door->Tooltip->IfcGuid, u"1xS3BCk291UvhgP2dvNsgp");
    EXPECT_TRUE(door->Tooltip->Bottom);
    // The stored camera is replayed to capture a view state for the topic, but no image is stored.
    EXPECT_TRUE(Store().GetViewerStateForTopic(door)) << "the replayed camera's view state";
    EXPECT_EQ(Store().GetImageForTopic(door), nullptr);

    Topic* wall = Store().GetTopic(1);
    EXPECT_EQ(wall->CreationAuthor, u"anna");
    EXPECT_EQ(wall->Description, u"");
    ASSERT_EQ(wall->Comments.size(), 1u);
    EXPECT_EQ(wall->Comments[0]->CommentText, u"first by tom");
    EXPECT_EQ(wall->Tooltip->IfcGuid, u"");
    // After the import, the user's own view state is restored and the session is marked as
    // changed.
    EXPECT_EQ(m_viewer.viewState, (std::vector<uint8_t>{1, 2, 3})) << "the user's view is back";
    EXPECT_TRUE(m_plugin->Session().Changed());
}

TEST_F(PluginTest, LegacyVersionTwoKeepsThePointsAsStored)
{
    m_viewer.unitFactor = 0.001;
    const std::string file = File("v2.comments", legacy::Writer::File(2, {Annotation(u"a", u"b")}));
    load_old_comments(UnicodeString(file.c_str()), m_plugin.get(), &Store());
    ASSERT_EQ(Store().GetTopicCount(), 1u);
    // In version 2 the point is not scaled: X stays 1000 despite the 0.001 factor.
    EXPECT_EQ(Store().GetTopic(0)->Tooltip->X, 1000);
}

TEST_F(PluginTest, BadLegacyFilesImportNothingAndChangeNothing)
{
    legacy::Annotation a = Annotation(u"a", u"b");
    a.texts = {{u"x", u"y"}};
    const std::string good = legacy::Writer::File(2, {a, a, a});
    // The header of a version 2 file that claims one record.
    const std::string header = legacy::Writer().Header(2, 1).bytes;
    // Builds a record up to a chosen count field, then appends 64 or 256 filler bytes, so the
    // count claims more data than the file holds. "title" puts the count in place of the title,
    // "texts" after the title and author, and anything else after the texts, object, 13 doubles
    // and a byte, where the ids count goes.
    auto withCount = [&](int32_t count, const char* what)
    {
        legacy::Writer w;
        w.Header(2, 1).Int(7);
        if (std::string(what) == "title") return w.Int(count).bytes + std::string(64, 'x');
        w.String(u"t").String(u"a");
        if (std::string(what) == "texts") return w.Int(count).bytes + std::string(256, 'x');
        w.Int(0).U64(1);
        for (int i = 0; i < 13; ++i)
            w.Double(0);
        w.Byte(0);
        return w.Int(count).bytes + std::string(64, 'x');
    };
    struct Case
    {
        std::string name;
        std::string bytes;
    } cases[] = {
        {"version 3", legacy::Writer::File(3, {a})},
        {"version 0", legacy::Writer::File(0, {a})},
        {"garbage", std::string("not a comments file at all, really")},
        {"empty", std::string()},
        {"cut in the third record", good.substr(0, good.size() - 40)},
        {"cut in the header", good.substr(0, 6)},
        {"record count beyond the file", legacy::Writer().Header(2, 0x7FFFFFFF).bytes},
        {"negative record count", legacy::Writer().Header(2, -1).bytes},
        {"title beyond the file", withCount(0x7FFFFFFF, "title")},
        {"negative title length", withCount(-2, "title")},
        {"text count beyond the file", withCount(0x40000000, "texts")},
        {"negative text count", withCount(-1, "texts")},
        {"id count beyond the file", withCount(0x10000000, "ids")},
    };
    // A view state set beforehand shows whether a failed import leaves the user's view as it was.
    m_viewer.viewState = {4, 4};
    for (const Case& c : cases)
    {
        m_viewer.calls.clear();
        const std::string file = File("bad.comments", c.bytes);
        load_old_comments(UnicodeString(file.c_str()), m_plugin.get(), &Store());
        EXPECT_EQ(Store().GetTopicCount(), 0u) << c.name;
        EXPECT_FALSE(m_plugin->Session().Changed()) << c.name;
        EXPECT_EQ(m_viewer.viewState, (std::vector<uint8_t>{4, 4})) << c.name;
        // Each failed import, whatever the cause, redraws the viewer exactly once.
        EXPECT_EQ(m_viewer.Count("invalidate"), 1u) << c.name;
        // The reader on its own: each refuses with its format error.
        try
        {
            // Reading the file directly must throw LegacyFormatError; any other exception, or no
            // exception at all, fails the case.
            old::InFile in(UnicodeString(file.c_str()));
            int32_t version = 0;
            in.ReadFile(version);
            ADD_FAILURE() << c.name << " was read";
        }
        catch (const old::LegacyFormatError&)
        {
        }
    }
    // Every shorter piece of a good file is refused.
    for (size_t size = 0; size < good.size(); size += 7)
    {
        // Each prefix of the good file, in steps of 7 bytes, must import no topics.
        const std::string file = File("cut.comments", good.substr(0, size));
        load_old_comments(UnicodeString(file.c_str()), m_plugin.get(), &Store());
        ASSERT_EQ(Store().GetTopicCount(), 0u) << size;
    }
    // A file that does not exist imports nothing.
    load_old_comments(UnicodeString((m_folder.Path() + "/missing.comments").c_str()), m_plugin.get(),
                      &Store());
    EXPECT_EQ(Store().GetTopicCount(), 0u);
    // Keeps the first eight header bytes and appends four zero bytes; this must import nothing and
    // leave the view untouched.
    const std::string empty = File("none.comments", header.substr(0, 8) + std::string(4, '\0'));
    load_old_comments(UnicodeString(empty.c_str()), m_plugin.get(), &Store());
    EXPECT_EQ(Store().GetTopicCount(), 0u);
    EXPECT_EQ(m_viewer.viewState, (std::vector<uint8_t>{4, 4}));
}

// ---- Buttons and colours ----

TEST_F(PluginTest, ModelDependentButtonsFollowTheObjectsOnly)
{
    // The button ids are set by hand so that each one's enabled state can be looked up in the fake
    // viewer's map.
    m_plugin->buttons.btn_topics = 5;
    m_plugin->buttons.btn_set_color = 7;
    m_plugin->buttons.btn_default_state = 12;
    m_plugin->buttons.btn_save = 4;
    m_plugin->buttons.btn_load = 3;
    NewTopic(u"a topic does not count");
    // With no model objects, all five buttons are disabled; the topic made above does not count as
    // an object.
    m_plugin->SetButtonsState(false);
    EXPECT_EQ(m_viewer.enabled,
              (std::map<int32_t, bool>{{3, false}, {4, false}, {5, false}, {7, false}, {12, false}}));
    // A single object is enough to enable the model-dependent buttons.
    m_viewer.objects = {0x100000001};
    m_plugin->SetButtonsState(false);
    EXPECT_EQ(m_viewer.enabled[5], true);
    EXPECT_EQ(m_viewer.enabled[3], true);
    // Passing true disables button 12 even though objects are present.
    m_plugin->SetButtonsState(true);
    EXPECT_EQ(m_viewer.enabled[12], false);
}

TEST_F(PluginTest, PanelColoursFollowTheTag)
{
    // Tag 1 gives the base colour × 2, tag 3 × 4 and tag 0 the base itself, while tag -2 leaves
    // the panel's colour alone. The borders are × 6 and × 5 for every tag.
    struct Case
    {
        int tag;
        bool colourChanged;
        TColor colour;
    } cases[] = {{1, true, TColor(0x010203 * 2)},
                 {3, true, TColor(0x010203 * 4)},
                 {0, true, TColor(0x010203)},
                 {-2, false, TColor(0)}};
    for (const Case& c : cases)
    {
        TObjectPtr<ZM_Panel> panel(make<ZM_Panel>(nullptr));
        panel->SetColor(TColor(0x123456));
        panel->SetTag(c.tag);
        m_plugin->SetupPanelColors(panel.get());
        EXPECT_EQ(panel->Color(), c.colourChanged ? c.colour : TColor(0x123456)) << c.tag;
        EXPECT_EQ(panel->ColorBorderLo(), TColor(0x010203 * 6)) << c.tag;
        EXPECT_EQ(panel->ColorBorderHi(), TColor(0x010203 * 5)) << c.tag;
    }
    TObjectPtr<ZM_Panel> inner(make<ZM_Panel>(nullptr));
    // A panel tagged -1 is set to use its parent's colour instead.
    inner->SetTag(-1);
    m_plugin->SetupPanelColors(inner.get());
    EXPECT_TRUE(inner->ParentColor());
    // The fixture's theme is not dark.
    EXPECT_FALSE(m_plugin->IsDarkTheme());
}

} // namespace
