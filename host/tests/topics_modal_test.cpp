// The topics window's dialogs, questions and menus while the topics under them change: another
// plugin taking its topics back (and making a new one), the viewer opening another model, or
// opening a project that holds the same topic again, each while the dialog, the question or the
// menu waits. The dialog's result, the Yes or the item goes to the topic asked about when it is
// still there; a topic that went meanwhile gets nothing, and no other topic is touched. The BCF
// export's question about the model, and a model loaded or closed while it waits.

#include "host/tests/topics_window_fixture.h"

#include <functional>
#include <iterator>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "model/comment.h"
#include "model/tl_comment_file.h"
#include "model/tooltip.h"
#include "platform/dx/dx_bar_edit.h"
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
    if (topic.Tooltip)
        text += "|label " + std::to_string(topic.Tooltip->X) + " " + std::to_string(topic.Tooltip->Y) + " " +
                std::to_string(topic.Tooltip->Z) + (topic.Tooltip->Bottom ? " bottom " : " top ") +
                topic.Tooltip->Text.utf8();
    const auto state = store.ViewerStates.find(topic.Guid);
    if (state != store.ViewerStates.end())
        text += "|view " + std::to_string(std::hash<std::string>()(
                               std::string(state->second->begin(), state->second->end())));
    return text;
}

// Another plugin takes its topics back and makes a new one (which may take the freed topic's place
// in memory); the view changes after it.
const char* const kTakenBack =
    "message planner.dll ambrelon_probe.dll 0\nmessage planner.dll ambrelon_probe.dll 1 Fresh\nhide all\n";
const std::string kAnotherModel = "open " + kShared + "/data/ifc/Estructura.ifc\n";

class TopicsModalTest : public TopicsWindowTest
{
protected:
    // The session of a case: "Planned" from another plugin, with a comment, and the user's "Mine"
    // (both labelled when asked), saved as the project; the window open on "Planned".
    Topic* OpenOnPlanned(const std::string& project, bool labelled = false)
    {
        Run("open " + kShared + "/data/ifc/Architectural.ifc\nshow all\n");
        Run("message planner.dll ambrelon_probe.dll 1 Planned\n");
        Probe<void (*)(int32_t)>("probe_new_comment")(0);
        NewTopic(u"Mine");
        for (int32_t i = 0; labelled && i < 2; ++i)
        {
            Probe<void (*)(int32_t)>("probe_begin_label")(i);
            Run("click_view none " + std::to_string(i) + " 2 3\n");
        }
        Run("save_project " + project + "\n");
        if (!OpenWindow()) return nullptr;
        Topic* planned = TopicAt(0);
        Select(planned);
        return planned;
    }
    // The line runs when the next loop starts, and the topics are taken as they are then.
    void WhenTheNextLoopStarts(const std::string& line)
    {
        m_ran = false;
        script.WhenModalStarts(
            [this, line]
            {
                Run(line);
                m_during = Fingerprints();
                m_ran = true;
            });
    }
    // Every topic left was there while the loop waited, and is as it was then; but the one that
    // may change.
    void ExpectUnchangedSinceTheLoop(const UnicodeString& mayChange = UnicodeString())
    {
        ASSERT_TRUE(m_ran) << "the loop was run";
        EXPECT_EQ(script.PendingAnswers(), 0u);
        for (const auto& [guid, now] : Fingerprints())
        {
            ASSERT_EQ(m_during.count(guid), 1u) << guid.utf8();
            if (guid != mayChange)
            {
                EXPECT_EQ(now, m_during.at(guid)) << guid.utf8();
            }
        }
    }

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
    // A right click on the topic's card.
    void RightClickCard(Topic* topic)
    {
        TStringGrid* grid = Grid(u"gridTopics");
        for (int row = 0; row < grid->RowCount(); ++row)
            if (Probe<Topic* (*)(int32_t)>("probe_visible_topic")(row) == topic)
            {
                const TRect r = grid->CellRect(1, row);
                input.Wait(1000);
                input.Click(grid, (r.left + r.right) / 2, (r.top + r.bottom) / 2, pal::MouseButton::Right);
                input.Pump();
                return;
            }
        ADD_FAILURE() << "no card of " << topic->Title.utf8();
    }
    // Nothing answered about a topic reaches it when the line, run while each dialog or question
    // on it waits, leaves topicsLeft topics, the topic asked about among them (askedIsBack: found
    // in the project again under its GUID, but a topic of another store) or not.
    void ExpectNothingAnsweredReachesTheTopicAsked(const std::string& project, const std::string& line,
                                                   uint32_t topicsLeft, bool askedIsBack)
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
        for (const auto& [what, open] : asked)
        {
            SCOPED_TRACE(what);
            Topic* planned = OpenOnPlanned(project);
            ASSERT_NE(planned, nullptr);
            const UnicodeString plannedGuid = planned->Guid;
            WhenTheNextLoopStarts(line);
            open();
            input.Pump();
            EXPECT_EQ(TopicCount(), topicsLeft);
            EXPECT_EQ(Fingerprints().count(plannedGuid), askedIsBack ? 1u : 0u);
            ExpectUnchangedSinceTheLoop();
        }
    }
    std::map<UnicodeString, std::string> m_during;
    bool m_ran = false;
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

// Each dialog and question on a topic, while the topic goes because its plugin takes it back.
TEST_F(TopicsModalTest, NothingAnsweredAboutATopicReachesItWhenItWasTakenBackMeanwhile)
{
    ExpectNothingAnsweredReachesTheTopicAsked((TestFolder() / "asked.tlf").string(), kTakenBack, 2, false);
}

// Each dialog and question on a topic, while another model is opened.
TEST_F(TopicsModalTest, NothingAnsweredAboutATopicReachesItWhenAnotherModelWasOpenedMeanwhile)
{
    ExpectNothingAnsweredReachesTheTopicAsked((TestFolder() / "asked.tlf").string(), kAnotherModel, 0, false);
}

// Each dialog and question on a topic, while the project is opened again: the topic is back under
// its GUID, a topic of another store.
TEST_F(TopicsModalTest, NothingAnsweredAboutATopicReachesItWhenItCameBackWithTheProjectMeanwhile)
{
    const std::string project = (TestFolder() / "asked.tlf").string();
    ExpectNothingAnsweredReachesTheTopicAsked(project, "open " + project + "\nhide all\n", 2, true);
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

// The related-topic picker offers the other topics: one taken back while it is open is no choice
// of the user's any more, whatever was ticked.
TEST_F(TopicsModalTest, TheRelatedTopicPickerStoresNoTopicTakenBackWhileItWasOpen)
{
    Run("message planner.dll ambrelon_probe.dll 1 Planned\n");
    Topic* mine = NewTopic(u"Mine");
    Topic* other = NewTopic(u"Other");
    ASSERT_NE(OpenWindow(), nullptr);
    Select(mine);
    script.WhenModalStarts([&] { Run("message planner.dll ambrelon_probe.dll 0\n"); });
    script.OnNextForm(u"frm_edit_checklist",
                      [&](TCustomForm* form)
                      {
                          auto* list = testkit::Find<TcxCheckListBox>(form, u"checkList");
                          ASSERT_TRUE(list && list->Items()->Count() == 2);
                          for (int i = 0; i < 2; ++i)
                              list->Items()->Items(i)->SetChecked(true);
                          input.Click(testkit::Find<TButton>(form, u"buttonOk"));
                      });
    DoubleClickLastRow(3);
    input.Pump();
    EXPECT_EQ(script.PendingAnswers(), 0u);
    ASSERT_EQ(TopicCount(), 2u);
    ASSERT_EQ(mine->RelatedTopics.size(), 1u);
    EXPECT_EQ(mine->RelatedTopics[0].utf8(), "Other (" + other->Guid.utf8() + ")");
}

// An item of a menu of the window, picked while the topics under the menu change.
struct MenuItem
{
    enum class Then
    {
        Nothing,
        Yes,
        ListEditor,
        Typed
    };
    // The button that opens the menu; null: a right click on the card of the topic asked about.
    const char16_t* opener;
    // The names of the items down to the one picked.
    std::vector<const char16_t*> path;
    Then then = Then::Nothing;
    // It removes the topic the menu was opened on.
    bool removes = false;
};

// Every item of every menu of the window: the topic card's, the label's (the card's label sub-menu
// shares its items), the value lists', the view settings', the sort's and the search fields'.
const MenuItem kMenuItems[] = {
    {nullptr, {u"buttonMenuGotoView"}},
    {nullptr, {u"buttonMenuReplaceView"}, MenuItem::Then::Yes},
    {nullptr, {u"buttonMenuTooltip", u"buttonSetPosition"}},
    {nullptr, {u"buttonMenuTooltip", u"buttonBottom"}},
    {nullptr, {u"buttonMenuTooltip", u"buttonRemoveTooltip"}},
    {nullptr, {u"buttonMenuRemoveTopic"}, MenuItem::Then::Yes, true},
    {u"buttonTooltip", {u"buttonSetPosition"}},
    {u"buttonTooltip", {u"buttonBottom"}},
    {u"buttonTooltip", {u"buttonRemoveTooltip"}},
    {u"buttonTooltip", {u"editCustomTitle"}, MenuItem::Then::Typed},
    {u"buttonSettings", {u"buttonEditTypeList"}, MenuItem::Then::ListEditor},
    {u"buttonSettings", {u"buttonEditStatusList"}, MenuItem::Then::ListEditor},
    {u"buttonSettings", {u"buttonEditPriorityList"}, MenuItem::Then::ListEditor},
    {u"buttonSettings", {u"buttonEditStageList"}, MenuItem::Then::ListEditor},
    {u"buttonSettings", {u"buttonEditLabelList"}, MenuItem::Then::ListEditor},
    {u"buttonSettings", {u"buttonEditBymSnippetTypeList"}, MenuItem::Then::ListEditor},
    {u"buttonViewSettings", {u"buttonShowOnlyImages"}},
    {u"buttonViewSettings", {u"buttonShowDescription"}},
    {u"buttonViewSettings", {u"buttonShowAuthor"}},
    {u"buttonViewSettings", {u"buttonShowDate"}},
    {u"buttonViewSettings", {u"buttonShowType"}},
    {u"buttonViewSettings", {u"buttonShowStage"}},
    {u"buttonViewSettings", {u"buttonShowLabels"}},
    {u"buttonViewSettings", {u"buttonHideClosed"}},
    {u"buttonSort", {u"buttonSortTitle"}},
    {u"buttonSort", {u"buttonSortDescription"}},
    {u"buttonSort", {u"buttonSortAuthor"}},
    {u"buttonSort", {u"buttonSortDate"}},
    {u"buttonSort", {u"buttonSortType"}},
    {u"buttonSort", {u"buttonSortStatus"}},
    {u"buttonSort", {u"buttonSortPriority"}},
    {u"buttonSort", {u"buttonSortStage"}},
    {u"buttonFilter", {u"buttonFilterTitle"}},
    {u"buttonFilter", {u"buttonFilterDescription"}},
    {u"buttonFilter", {u"buttonFilterAuthor"}},
    {u"buttonFilter", {u"buttonFilterType"}},
    {u"buttonFilter", {u"buttonFilterStatus"}},
    {u"buttonFilter", {u"buttonFilterPriority"}},
    {u"buttonFilter", {u"buttonFilterStage"}},
    {u"buttonFilter", {u"buttonFilterLabels"}},
};

// The item by its names, as the menus are opened.
std::string ItemName(const MenuItem& item)
{
    std::string name = item.opener ? UnicodeString(item.opener).utf8() : std::string("topicCard");
    for (const char16_t* part : item.path)
        name += "_" + UnicodeString(part).utf8();
    return name;
}

void PrintTo(const MenuItem& item, std::ostream* out)
{
    *out << ItemName(item);
}

class TopicsMenuTest : public TopicsModalTest, public ::testing::WithParamInterface<MenuItem>
{
};

TEST_P(TopicsMenuTest, TheItemActsOnTheTopicTheMenuWasOpenedOnOrOnNothing)
{
    using Then = MenuItem::Then;
    const std::string project = (TestFolder() / "menus.tlf").string();
    const struct
    {
        const char* name;
        // What the viewer's script does while the menu is open.
        std::string line;
        // Topics left at the end; -1: all three but the one the item removes.
        int topicsLeft;
        // The topic the menu was opened on stays, in its store: the item may change it.
        bool askedStays;
    } meanwhile[] = {
        {"taken back", kTakenBack, 2, false},
        {"another model", kAnotherModel, 0, false},
        {"the project again", "open " + project + "\nhide all\n", 2, false},
        // The viewer's "New topic" makes another topic the window's current one.
        {"another topic shown", "select 2ABTOtP4HAZgIuV7LUYbfs\ncontext btn_new_topic\nhide all\n", -1, true},
    };
    const MenuItem& item = GetParam();
    for (const auto& m : meanwhile)
    {
        SCOPED_TRACE(m.name);
        // Both labelled, so that a label item meant for one shows on the other.
        Topic* planned = OpenOnPlanned(project, true);
        ASSERT_TRUE(planned && planned->Tooltip);
        const UnicodeString plannedGuid = planned->Guid;
        WhenTheNextLoopStarts(m.line);
        if (item.then == Then::Yes) script.AnswerMessageBox(IDYES);
        if (item.then == Then::ListEditor)
            script.OnNextForm(u"frm_edit_lists", [](TCustomForm* form) { form->SetModalResult(mrOk); });
        if (item.then == Then::Typed)
            script.OnWindow(
                [&](HWND)
                {
                    // Each keystroke in the menu's edit reaches the label.
                    Item<TdxBarEdit>(u"editCustomTitle")->SetCurText(u"Typed");
                    pal::InjectKey(VK_ESCAPE, true);
                    pal::InjectKey(VK_ESCAPE, false);
                });
        else
        {
            UnicodeString captions;
            for (const char16_t* name : item.path)
                captions += (captions.IsEmpty() ? u"" : u"/") + Item<TdxBarItem>(name)->Caption();
            script.ChooseMenu(captions);
        }
        if (item.opener)
            input.Click(Control<TControl>(item.opener));
        else
            RightClickCard(planned);
        input.Pump();
        // A label position asked for is given with the next click in the view.
        Run("click_view none 7 8 9\n");

        const bool askedLeft = m.askedStays && !item.removes;
        EXPECT_EQ(TopicCount(), m.topicsLeft >= 0 ? uint32_t(m.topicsLeft) : askedLeft ? 3u : 2u);
        if (m.askedStays)
        {
            EXPECT_EQ(Fingerprints().count(plannedGuid), askedLeft ? 1u : 0u);
        }
        ExpectUnchangedSinceTheLoop(m.askedStays ? plannedGuid : UnicodeString());
    }
}

INSTANTIATE_TEST_SUITE_P(EveryMenu, TopicsMenuTest, ::testing::ValuesIn(kMenuItems),
                         [](const ::testing::TestParamInfo<MenuItem>& info) { return ItemName(info.param); });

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
        {"another model", kAnotherModel},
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

        WhenTheNextLoopStarts(m.line);
        script.AnswerMessageBox(IDYES);
        pal::ClearShownMessageBoxes();
        EXPECT_FALSE(exportBcf(file.c_str(), 2));
        EXPECT_TRUE(m_ran);
        EXPECT_EQ(script.PendingAnswers(), 0u);
        EXPECT_EQ(bytes(), previous) << "the previous file is kept";
        ASSERT_EQ(pal::ShownMessageBoxes().size(), 2u);
        EXPECT_EQ(pal::ShownMessageBoxes()[1].text,
                  u"The model or the topics changed while Ambrelon waited for your answer. Nothing was "
                  u"saved; the file is as it was.");
    }
}

} // namespace
