// The topics window while other plugins refresh it (message type 3) or take back a topic of theirs
// listed above the one the user works on (type 0), each step a line of a session script: the topic
// the user chose stays the one shown, each grid keeps its cell, an open editor stays open with its
// text, and what is typed on lands on that topic and field. When the chosen topic itself goes,
// nothing typed or clicked acts on another topic until the user chooses one.

#include "host/tests/topics_window_fixture.h"

#include "host/tests/refresh_rows.h"

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "model/comment.h"
#include "platform/rtl/date_time.h"
#include "platform/rtl/format_settings.h"

namespace
{

using refresh_rows::CommentTexts;
using refresh_rows::Edit;

const std::string kRefresh = "message checker.dll ambrelon_probe.dll 3\n";
const std::string kAboveGoes = "message checker.dll ambrelon_probe.dll 0\n";
const std::string kChosenGoes = "message planner.dll ambrelon_probe.dll 0\n";

// A date typed in the order of the user's locale, split after its first field: what is typed
// before an event and what after it.
std::pair<std::string, std::string> DateTypedInTwo(int year, int month, int day)
{
    const std::string format = FormatSettings.ShortDateFormat.utf8();
    const std::string separator = UnicodeString(std::u16string(1, FormatSettings.DateSeparator)).utf8();
    std::vector<std::string> fields;
    char last = 0;
    for (char c : format)
    {
        const char kind = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        if ((kind == 'd' || kind == 'm' || kind == 'y') && kind != last)
            fields.push_back(std::to_string(kind == 'd' ? day : kind == 'm' ? month : year));
        if (kind == 'd' || kind == 'm' || kind == 'y') last = kind;
    }
    if (fields.size() != 3) ADD_FAILURE() << "no day, month and year in " << format;
    std::string rest;
    for (size_t i = 1; i < fields.size(); ++i)
        rest += (i > 1 ? separator : "") + fields[i];
    return {fields.empty() ? "" : fields[0] + separator, rest};
}

class TopicsRefreshTest : public TopicsWindowTest
{
protected:
    // The three topics of a case, in the list's order.
    struct Three
    {
        Topic* checker;
        Topic* one;
        Topic* two;
    };
    // "Checker one" from one plugin, "Planner one" and "Planner two" from another, with comments of
    // their own ("<title> 1", ...); the window open on Planner one, its field grid on the title (the
    // window keeps the cell of the case before).
    Three Open(int commentsOne, int commentsTwo, int commentsChecker = 0)
    {
        Run("open " + kShared + "/data/ifc/Architectural.ifc\n" +
            "message checker.dll ambrelon_probe.dll 1 \"Checker one\"\n"
            "message planner.dll ambrelon_probe.dll 1 \"Planner one\"\n"
            "message planner.dll ambrelon_probe.dll 1 \"Planner two\"\n");
        const Three t{TopicAt(0), TopicAt(1), TopicAt(2)};
        const std::pair<Topic*, int> comments[] = {
            {t.checker, commentsChecker}, {t.one, commentsOne}, {t.two, commentsTwo}};
        for (int index = 0; index < 3; ++index)
            for (int i = 1; i <= comments[index].second; ++i)
            {
                Probe<void (*)(int32_t)>("probe_new_comment")(index);
                Topic* topic = comments[index].first;
                topic->Comments.back()->CommentText = topic->Title + u" " + IntToStr(i);
            }
        for (Topic* topic : {t.checker, t.one, t.two})
        {
            topic->ActiveComment = nullptr;
            topic->ModifiedDate = TDateTime(0);
        }
        if (!OpenWindow()) return t;
        Run(On("click_control", u"gridTopics", 1, 1) + "focus frm_topics/gridInfo\nkey ctrl+home\npump\n");
        EXPECT_EQ(Current(), t.one);
        return t;
    }
    // A script line that clicks (or double clicks) the middle of a cell, apart from any click before.
    std::string On(const char* click, const char16_t* grid, int col, int row)
    {
        const TRect r = Grid(grid)->CellRect(col, row);
        EXPECT_FALSE(r.IsEmpty()) << "cell " << col << "," << row << " is out of view";
        return "pump 1000\n" + std::string(click) + " frm_topics/" + UnicodeString(grid).utf8() + " " +
               std::to_string((r.left + r.right) / 2) + " " + std::to_string((r.top + r.bottom) / 2) +
               "\npump\n";
    }
    static std::string Type(const std::string& text) { return "type \"" + text + "\"\n"; }
    // The script of what the user does on Planner one: the first part ends with the event, which
    // comes as the user types (or as the first question waits), the second part goes on after it.
    std::pair<std::string, std::string> Steps(Edit edit, const std::string& event)
    {
        const std::string enter = "key enter\n";
        switch (edit)
        {
        case Edit::DueDate:
        {
            const auto [first, rest] = DateTypedInTwo(2027, 12, 24);
            return {On("double_click", u"gridInfo", 3, 6) + Type(first) + event, Type(rest) + enter};
        }
        case Edit::Description:
            return {On("double_click", u"gridInfo", 1, 1) + Type("AA") + event, Type("ZZ") + enter};
        case Edit::Title:
            return {On("double_click", u"gridInfo", 1, 0) + "key ctrl+a\n" + Type("AA") + event,
                    Type("ZZ") + enter};
        case Edit::NewComment:
            return {"pump 1000\nclick_control frm_topics/buttonAddComment\npump\n" + Type("AA") + event,
                    Type("ZZ") + enter};
        case Edit::ChosenComment:
            return {On("click_control", u"gridComments", 1, 0) + event, Type("xyz") + enter};
        case Edit::RemoveComments:
        {
            // The event comes while the first question waits.
            script.WhenModalStarts([this, event] { Run(event); });
            const std::string remove = "answer_box yes\nclick_control frm_topics/buttonRemoveComment\npump\n";
            return {On("click_control", u"gridComments", 1, 0) + remove, remove};
        }
        }
        return {};
    }
};

TEST_F(TopicsRefreshTest, TypingGoesOnIntoTheTopicAndFieldChosenThroughRefreshes)
{
    const double due = EncodeDate(2027, 12, 24).Val;
    for (const refresh_rows::Row& row : refresh_rows::kRows)
    {
        SCOPED_TRACE(row.name);
        const Three t = Open(2, 1);
        ASSERT_FALSE(HasFatalFailure());
        const auto [before, after] = Steps(row.edit, row.event == 3 ? kRefresh : kAboveGoes);
        Run(before + after + "pump\n");
        EXPECT_EQ(Current(), t.one) << "the topic chosen is still shown";
        EXPECT_EQ(t.one->Title.utf8(), row.title);
        EXPECT_EQ(t.one->Description.utf8(), row.description);
        EXPECT_EQ(t.one->DueDate.Val, row.due ? due : 0);
        EXPECT_EQ(CommentTexts(*t.one), row.comments);
        EXPECT_EQ(t.two->Title.utf8(), "Planner two");
        EXPECT_EQ(t.two->DueDate.Val, 0);
        EXPECT_EQ(CommentTexts(*t.two), "Planner two 1");
        EXPECT_EQ(t.two->ModifiedDate.Val, 0) << "Planner two untouched";
    }
}

TEST_F(TopicsRefreshTest, NothingActsOnAnotherTopicUntilTheUserChoosesOne)
{
    // Planner one's plugin takes its topics back while the user works on it: Checker one is shown
    // in its place, and nothing typed or clicked touches it until the user chooses it.
    const char16_t* const commands[] = {u"buttonAddComment",  u"buttonRemoveComment", u"buttonGotoView",
                                        u"buttonReplaceView", u"buttonTooltip",       u"buttonRemoveTopic"};
    for (Edit edit : {Edit::DueDate, Edit::Description, Edit::Title, Edit::NewComment, Edit::ChosenComment})
    {
        SCOPED_TRACE(static_cast<int>(edit));
        const Three t = Open(2, 1, 1);
        ASSERT_FALSE(HasFatalFailure());
        const auto [before, after] = Steps(edit, kChosenGoes);
        Run(before + after + "pump\n");
        ASSERT_EQ(TopicCount(), 1u);
        EXPECT_EQ(Current(), t.checker);
        for (const char16_t* command : commands)
            EXPECT_FALSE(Control<TControl>(command)->Enabled()) << UnicodeString(command).utf8();
        // Clicked anyway: no question opens, nothing changes.
        Run("click_control frm_topics/buttonRemoveComment\nclick_control "
            "frm_topics/buttonRemoveTopic\npump\n");
        ASSERT_EQ(TopicCount(), 1u);
        EXPECT_EQ(t.checker->Title.utf8(), "Checker one");
        EXPECT_EQ(t.checker->Description.utf8(), "");
        EXPECT_EQ(t.checker->DueDate.Val, 0);
        EXPECT_EQ(CommentTexts(*t.checker), "Checker one 1");
        EXPECT_EQ(t.checker->ModifiedDate.Val, 0) << "no edit";
        // Chosen, it takes keys and commands again.
        Run(On("click_control", u"gridTopics", 1, 0) + "focus frm_topics/gridInfo\nkey ctrl+home\n" +
            Type("Chosen") + "key enter\npump\n");
        EXPECT_EQ(t.checker->Title.utf8(), "Chosen");
        for (const char16_t* command : commands)
            EXPECT_TRUE(Control<TControl>(command)->Enabled()) << UnicodeString(command).utf8();
    }
}

// The user types into the title of "Planner one" as its plugin takes it back, and types on: the
// keys are held. "Checker b", "Checker a" and "Checker c" stay, in that order; Planner one was
// second in the list (Checker a is shown in its place) or last (Checker c is). Each case starts with
// the plugin loaded afresh: the window keeps its sort order while it lives.
class TopicsHeldKeysTest : public TopicsRefreshTest
{
protected:
    struct Held
    {
        Topic* b;
        Topic* a;
        Topic* c;
    };
    Held TitleTypedAsItsTopicGoes(bool plannerLast)
    {
        if (window)
        {
            m_host->UnloadPlugins();
            window = nullptr;
            m_host->LoadPlugin(AMBRELON_PROBE_PATH);
        }
        const auto checker = [](const char* title)
        { return "message checker.dll ambrelon_probe.dll 1 \"" + std::string(title) + "\"\n"; };
        const std::string planner = "message planner.dll ambrelon_probe.dll 1 \"Planner one\"\n";
        Run("open " + kShared + "/data/ifc/Architectural.ifc\n" + checker("Checker b") +
            (plannerLast ? "" : planner) + checker("Checker a") + checker("Checker c") +
            (plannerLast ? planner : ""));
        const int plannerRow = plannerLast ? 3 : 1;
        const Held held{TopicAt(0), TopicAt(plannerLast ? 1 : 2), TopicAt(plannerLast ? 2 : 3)};
        for (Topic* topic : {held.b, held.a, held.c})
            topic->ModifiedDate = TDateTime(0);
        if (!OpenWindow()) return held;
        Run(On("click_control", u"gridTopics", 1, plannerRow) + On("double_click", u"gridInfo", 1, 0) +
            "key ctrl+a\n" + Type("AA") + kChosenGoes + "pump\n" + Type("BB") + "key enter\npump\n");
        EXPECT_EQ(TopicCount(), 3u);
        EXPECT_EQ(Current(), plannerLast ? held.c : held.a);
        return held;
    }
    // Typed into the title of the topic shown, without choosing it: the field grid focused.
    void TypeIntoTheTitle(const std::string& text)
    {
        Run("focus frm_topics/gridInfo\nkey ctrl+home\n" + Type(text) + "key enter\npump\n");
    }
    // The titles of the three, joined by "|".
    static std::string Titles(const Held& held)
    {
        return held.b->Title.utf8() + "|" + held.a->Title.utf8() + "|" + held.c->Title.utf8();
    }
    // The titles of the list's cards, in its order, joined by "|".
    std::string ListOrder()
    {
        std::string order;
        for (int row = 0; row < Grid(u"gridTopics")->RowCount(); ++row)
            if (Topic* topic = Probe<Topic* (*)(int32_t)>("probe_visible_topic")(row))
                order += (order.empty() ? "" : "|") + topic->Title.utf8();
        return order;
    }
    // Whether the commands on the topic shown are offered (all of them alike).
    bool CommandsOffered()
    {
        const char16_t* const commands[] = {u"buttonAddComment", u"buttonGotoView", u"buttonReplaceView",
                                            u"buttonTooltip", u"buttonRemoveTopic"};
        int offered = 0;
        for (const char16_t* command : commands)
            offered += Control<TControl>(command)->Enabled() ? 1 : 0;
        EXPECT_TRUE(offered == 0 || offered == 5) << offered << " of the commands offered";
        return offered == 5;
    }
};

TEST_F(TopicsHeldKeysTest, ASortKeepsTheTopicShownAndHeldKeysHeld)
{
    const struct
    {
        const char* name;
        std::vector<const char16_t*> sorts;
        // The list's order after the sorts (null: not looked at, equal keys).
        const char* order;
        // Checker a chosen with a click before the sorts: the keys were released already.
        bool chosenFirst;
    } rows[] = {
        {"by title", {u"buttonSortTitle"}, "Checker a|Checker b|Checker c", false},
        {"by title twice: descending",
         {u"buttonSortTitle", u"buttonSortTitle"},
         "Checker c|Checker b|Checker a",
         false},
        {"by status, then by author", {u"buttonSortStatus", u"buttonSortAuthor"}, nullptr, false},
        {"by title, Checker a chosen before", {u"buttonSortTitle"}, "Checker a|Checker b|Checker c", true},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.name);
        const Held held = TitleTypedAsItsTopicGoes(false);
        ASSERT_FALSE(HasFatalFailure());
        if (row.chosenFirst) Run(On("click_control", u"gridTopics", 1, 1));
        for (const char16_t* sort : row.sorts)
            ChooseFromMenu(u"buttonSort", u"popupSort", sort);
        if (row.order)
        {
            EXPECT_EQ(ListOrder(), row.order);
        }
        EXPECT_EQ(Current(), held.a) << "the topic shown stays shown";
        EXPECT_EQ(Probe<Topic* (*)(int32_t)>("probe_visible_topic")(Grid(u"gridTopics")->Row()), held.a)
            << "at the list's cursor";
        TypeIntoTheTitle("XX");
        if (row.chosenFirst)
        {
            EXPECT_EQ(Titles(held), "Checker b|XX|Checker c");
            EXPECT_TRUE(CommandsOffered());
            continue;
        }
        EXPECT_EQ(Titles(held), "Checker b|Checker a|Checker c") << "the keys stay held";
        EXPECT_EQ(held.a->ModifiedDate.Val, 0) << "no edit";
        EXPECT_FALSE(CommandsOffered());
        // Chosen at its new row, it takes keys and commands.
        Run(On("click_control", u"gridTopics", 1, Grid(u"gridTopics")->Row()));
        TypeIntoTheTitle("Chosen");
        EXPECT_EQ(Titles(held), "Checker b|Chosen|Checker c");
        EXPECT_TRUE(CommandsOffered());
    }
}

TEST_F(TopicsHeldKeysTest, AKeyThatPutsTheListsCursorOnACardChoosesItsTopic)
{
    const struct
    {
        const char* keys;
        bool plannerLast;
        // The topic the keys choose, which then takes what is typed: 'a', 'b', 'c', or none (0).
        char chosen;
    } rows[] = {
        {"up", false, 'b'},
        {"down", false, 'c'},
        {"left", false, 'b'},
        {"right", false, 'c'},
        {"home", false, 'b'},
        // The cursor goes to the row's last cell, which is the card's: it stays on its card.
        {"end", false, 'a'},
        {"pageup", false, 'b'},
        {"pagedown", false, 'c'},
        {"ctrl+home", false, 'b'},
        {"ctrl+end", false, 'c'},
        {"up down", false, 'a'},
        {"up", true, 'a'},
        // At the last card the cursor stays on it.
        {"down", true, 'c'},
        {"right", true, 'c'},
        {"pagedown", true, 'c'},
        {"ctrl+end", true, 'c'},
        // Only scrolling: no choice.
        {"ctrl+down", false, 0},
        {"ctrl+up", true, 0},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(std::string(row.keys) + (row.plannerLast ? ", Checker c shown" : ", Checker a shown"));
        const Held held = TitleTypedAsItsTopicGoes(row.plannerLast);
        ASSERT_FALSE(HasFatalFailure());
        Topic* const shown = Current();
        Run("focus frm_topics/gridTopics\nkey " + std::string(row.keys) + "\npump\n");
        Topic* const chosen = row.chosen == 'a' ? held.a : row.chosen == 'b' ? held.b : held.c;
        EXPECT_EQ(Current(), row.chosen ? chosen : shown);
        EXPECT_EQ(CommandsOffered(), row.chosen != 0);
        TypeIntoTheTitle("Chosen");
        std::string titles = "Checker b|Checker a|Checker c";
        if (row.chosen) titles.replace(titles.find(std::string("Checker ") + row.chosen), 9, "Chosen");
        EXPECT_EQ(Titles(held), titles);
    }
}

TEST_F(TopicsRefreshTest, AnEditorHiddenWithItsCellGoesOnThroughARefreshAndIsKeptWhenLeft)
{
    const Three t = Open(0, 0);
    auto* title = Control<TControl>(u"editTitle");
    // Typed, its row paged out of view: the editor hides with it, the refresh leaves it, and the
    // keys typed then bring it back.
    Run(On("double_click", u"gridInfo", 1, 0) + "key ctrl+a\n" + Type("AA") + "key pagedown\npump\n");
    ASSERT_TRUE(Grid(u"gridInfo")->CellRect(1, 0).IsEmpty());
    EXPECT_FALSE(title->Visible());
    Run(kRefresh + "pump\n");
    EXPECT_FALSE(title->Visible());
    EXPECT_EQ(t.one->Title.utf8(), "Planner one") << "nothing stored yet";
    Run(Type("ZZ"));
    EXPECT_TRUE(title->Visible());
    Run("key enter\npump\n");
    EXPECT_EQ(t.one->Title.utf8(), "AAZZ");
    // Hidden again, then another topic chosen: the edit goes into its own topic.
    Run(On("double_click", u"gridInfo", 1, 0) + "key end\n" + Type("!") + "key pagedown\npump\n");
    ASSERT_FALSE(title->Visible());
    Run(On("click_control", u"gridTopics", 1, 2));
    EXPECT_EQ(Current(), t.two);
    EXPECT_EQ(t.one->Title.utf8(), "AAZZ!");
    EXPECT_EQ(t.two->Title.utf8(), "Planner two");
}

// A refresh keeps the field grid's cell and its scroll; a new topic opens on its title, in view.
TEST_F(TopicsRefreshTest, ARefreshKeepsTheFieldGridsCellAndANewTopicOpensOnItsTitle)
{
    Open(0, 0);
    TStringGrid* grid = Grid(u"gridInfo");
    Run(On("click_control", u"gridInfo", 3, 6) + "key pagedown\npump\n");
    const int col = grid->Col(), row = grid->Row(), top = grid->TopRow();
    ASSERT_GT(top, 0) << "the grid scrolled";
    Run(kRefresh + "pump\n");
    EXPECT_EQ(grid->Col(), col);
    EXPECT_EQ(grid->Row(), row);
    EXPECT_EQ(grid->TopRow(), top);
    Run("click_control frm_topics/buttonAddTopic\npump\n");
    EXPECT_EQ(Current(), TopicAt(3));
    EXPECT_EQ(grid->Col(), 1);
    EXPECT_EQ(grid->Row(), 0);
    EXPECT_FALSE(grid->CellRect(1, 0).IsEmpty()) << "the title in view";
}

} // namespace
