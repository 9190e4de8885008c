// The topics window's dialogs and questions while the topics under them change: another plugin
// taking its topics back (and making a new one), the viewer opening another model, or opening a
// project that holds the same topic again, each while the dialog or the question waits. The
// dialog's result, or the Yes, goes to the topic asked about when it is still there; a topic that
// went meanwhile gets nothing, and no other topic is touched. The BCF export's question about the
// model, and a model loaded or closed while it waits.

#include "host/tests/topics_window_fixture.h"

#include <functional>
#include <iterator>
#include <map>
#include <string>
#include <utility>

#include "model/comment.h"
#include "model/tl_comment_file.h"
#include "platform/rtl/codepage.h"
#include "platform/win32/message_box.h"

namespace
{

// What a dialog's result or a Yes could change in a topic, as text. (Not its modification stamp:
// the window stamps a topic edited before as it shows it.)
std::string Fingerprint(const TLCommentFile& store, const Topic& topic)
{
    std::string text = topic.Title.utf8() + "|labels";
    for (const UnicodeString& label : topic.Labels)
        text += " " + label.utf8();
    text += "|related";
    for (const UnicodeString& related : topic.RelatedTopics)
        text += " " + related.utf8();
    text += "|references " + std::to_string(topic.DocumentReferences.size());
    text += "|comments " + std::to_string(topic.Comments.size());
    const auto image = store.Images.find(topic.Guid);
    if (image != store.Images.end())
    {
        const auto* bytes = static_cast<const uint8_t*>(image->second->Memory());
        text += "|picture " +
                std::to_string(std::hash<std::string>()(std::string(bytes, bytes + image->second->Size())));
    }
    const auto state = store.ViewerStates.find(topic.Guid);
    if (state != store.ViewerStates.end())
        text += "|view " + std::to_string(std::hash<std::string>()(
                               std::string(state->second->begin(), state->second->end())));
    return text;
}

class TopicsModalTest : public TopicsWindowTest
{
protected:
    TLCommentFile& Store() { return *Probe<TLCommentFile* (*)()>("probe_store")(); }
    // Every topic of the store by GUID.
    std::map<UnicodeString, std::string> Fingerprints()
    {
        std::map<UnicodeString, std::string> all;
        for (Topic* topic : Store().Topics)
            all[topic->Guid] = Fingerprint(Store(), *topic);
        return all;
    }
    // The field grid's last row, below its first screenful.
    void DoubleClickLastRow(int col)
    {
        TStringGrid* info = Grid(u"gridInfo");
        ClickCell(info, 3, 4);
        for (int i = 0; i < 10 && info->Row() < 9; ++i)
            input.Press(VK_DOWN);
        ClickCell(info, col, 9, true);
    }
    // The check-list picker answered with its first item ticked, then OK.
    void TickFirstAndConfirm()
    {
        script.OnNextForm(u"frm_edit_checklist",
                          [&](TCustomForm* form)
                          {
                              auto* list = testkit::Find<TcxCheckListBox>(form, u"checkList");
                              ASSERT_TRUE(list && list->Items()->Count() > 0);
                              list->Items()->Items(0)->SetChecked(true);
                              input.Click(testkit::Find<TButton>(form, u"buttonOk"));
                          });
    }
};

} // namespace

TEST_F(TopicsModalTest, NothingAnsweredAboutATopicReachesATopicThatWentOrCameBackMeanwhile)
{
    // Each queues the answer that confirms, then opens its dialog or question on the topic.
    const std::pair<const char*, std::function<void()>> asked[] = {
        {"labels",
         [this]
         {
             TickFirstAndConfirm();
             ClickCell(Grid(u"gridInfo"), 1, 5, true);
         }},
        {"related topics",
         [this]
         {
             TickFirstAndConfirm();
             DoubleClickLastRow(3);
         }},
        {"document references",
         [this]
         {
             script.OnNextForm(u"TEditDocumentReference",
                               [this](TCustomForm* form)
                               {
                                   input.Click(testkit::Find<TControl>(form, u"buttonAdd"));
                                   input.Click(testkit::Find<TButton>(form, u"buttonOk"));
                               });
             DoubleClickLastRow(1);
         }},
        {"remove the topic",
         [this]
         {
             script.AnswerMessageBox(IDYES);
             input.Click(Control<TControl>(u"buttonRemoveTopic"));
         }},
        {"replace the view",
         [this]
         {
             script.AnswerMessageBox(IDYES);
             input.Click(Control<TControl>(u"buttonReplaceView"));
         }},
        {"remove the comment",
         [this]
         {
             script.AnswerMessageBox(IDYES);
             input.Click(Control<TControl>(u"buttonRemoveComment"));
         }},
    };
    const std::string project = (TestFolder() / "asked.tlf").string();
    const struct
    {
        const char* name;
        // What the viewer's script does while the dialog or question waits.
        std::string line;
        // Topics left at the end, and whether the topic asked about is among them (found in the
        // project again under its GUID, but a topic of another store).
        uint32_t topicsLeft;
        bool askedIsBack;
    } meanwhile[] = {
        // The new topic may take the freed topic's place in memory; the view changes after it.
        {"taken back",
         "message planner.dll ambrelon_probe.dll 0\nmessage planner.dll ambrelon_probe.dll 1 Fresh\nhide "
         "all\n",
         2, false},
        {"another model", "open " + kShared + "/data/ifc/Estructura.ifc\n", 0, false},
        {"the project again", "open " + project + "\nhide all\n", 2, true},
    };
    for (const auto& [what, open] : asked)
        for (const auto& m : meanwhile)
        {
            SCOPED_TRACE(std::string(what) + ", " + m.name);
            Run("open " + kShared + "/data/ifc/Architectural.ifc\nshow all\n");
            Run("message planner.dll ambrelon_probe.dll 1 Planned\n");
            Probe<void (*)(int32_t)>("probe_new_comment")(0);
            NewTopic(u"Mine");
            Run("save_project " + project + "\n");
            ASSERT_NE(OpenWindow(), nullptr);
            Topic* planned = TopicAt(0);
            const UnicodeString plannedGuid = planned->Guid;
            Select(planned);

            std::map<UnicodeString, std::string> during;
            bool ran = false;
            script.WhenModalStarts(
                [&]
                {
                    Run(m.line);
                    during = Fingerprints();
                    ran = true;
                });
            open();
            input.Pump();
            ASSERT_TRUE(ran) << "the dialog or question was shown";
            EXPECT_EQ(script.PendingAnswers(), 0u);

            EXPECT_EQ(TopicCount(), m.topicsLeft);
            const std::map<UnicodeString, std::string> after = Fingerprints();
            EXPECT_EQ(after.count(plannedGuid), m.askedIsBack ? 1u : 0u);
            for (const auto& [guid, now] : after)
            {
                ASSERT_EQ(during.count(guid), 1u) << guid.utf8();
                EXPECT_EQ(now, during.at(guid)) << guid.utf8();
            }
        }
}

TEST_F(TopicsModalTest, TheAnswerStillReachesTheTopicAskedAboutWhenOnlyOthersWent)
{
    // Another plugin takes its topic back while the user's own topic is asked about.
    Run("message planner.dll ambrelon_probe.dll 1 Planned\n");
    Topic* mine = NewTopic(u"Mine");
    Probe<void (*)(int32_t)>("probe_new_comment")(1);
    ASSERT_NE(OpenWindow(), nullptr);
    Select(mine);
    auto takeBack = [&]
    { script.WhenModalStarts([&] { Run("message planner.dll ambrelon_probe.dll 0\n"); }); };

    takeBack();
    TickFirstAndConfirm();
    ClickCell(Grid(u"gridInfo"), 1, 5, true);
    input.Pump();
    ASSERT_EQ(TopicCount(), 1u);
    EXPECT_EQ(mine->Labels.size(), 1u);

    Run("message planner.dll ambrelon_probe.dll 1 Planned\n");
    Select(mine);
    takeBack();
    script.AnswerMessageBox(IDYES);
    input.Click(Control<TControl>(u"buttonRemoveComment"));
    input.Pump();
    EXPECT_TRUE(mine->Comments.empty());

    Run("message planner.dll ambrelon_probe.dll 1 Planned\n");
    Select(mine);
    takeBack();
    script.AnswerMessageBox(IDYES);
    input.Click(Control<TControl>(u"buttonRemoveTopic"));
    input.Pump();
    EXPECT_EQ(TopicCount(), 0u);
    EXPECT_EQ(script.PendingAnswers(), 0u);
}

TEST_F(TopicsModalTest, TheExportStopsWhenTheModelChangedWhileItsQuestionWaited)
{
    auto exportBcf = Probe<bool (*)(const char16_t*, int32_t)>("probe_export_bcf");
    const std::filesystem::path path = TestFolder() / "asked.bcf";
    const std::u16string file = pal::FromUtf8(path.string());
    auto bytes = [&]
    {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    };
    const struct
    {
        const char* name;
        std::string line;
    } meanwhile[] = {
        {"another model", "open " + kShared + "/data/ifc/Estructura.ifc\n"},
        {"the model closed", "close\n"},
    };
    for (const auto& m : meanwhile)
    {
        SCOPED_TRACE(m.name);
        Run("open " + kShared + "/data/ifc/Architectural.ifc\n");
        NewTopic(u"Mine");
        // With nothing meanwhile, Yes packs the model.
        script.AnswerMessageBox(IDYES);
        ASSERT_TRUE(exportBcf(file.c_str(), 2));
        const std::string previous = bytes();
        ASSERT_NE(previous.find("Architectural.ifc"), std::string::npos);

        bool ran = false;
        script.WhenModalStarts(
            [&]
            {
                Run(m.line);
                ran = true;
            });
        script.AnswerMessageBox(IDYES);
        pal::ClearShownMessageBoxes();
        EXPECT_FALSE(exportBcf(file.c_str(), 2));
        EXPECT_TRUE(ran);
        EXPECT_EQ(script.PendingAnswers(), 0u);
        EXPECT_EQ(bytes(), previous) << "the previous file is kept";
        ASSERT_EQ(pal::ShownMessageBoxes().size(), 2u);
        EXPECT_EQ(pal::ShownMessageBoxes()[1].text,
                  u"The model or the topics changed while the question was open. Nothing was saved; the file "
                  u"is as it was.");
    }
}
