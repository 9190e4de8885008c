// Typing into the topics window by real key presses on an X server, under a window manager, in the
// C and the Polish locale, each input twice, on two topics: a title typed on a field grid scrolled
// so that the title's row is out of view opens its editor in view; keys typed on after another
// plugin took back the topic being edited (its due date half typed, a new comment being written)
// edit no other topic until the user chooses one. Other plugins refresh the window or take back a
// topic listed above while the user types: what is typed on lands on the topic and field chosen.
// An open editor moves with its cell as the field grid or the comment list scrolls (scroll bar,
// wheel, page keys), hides with it, and comes back with it. Screenshots of each step go to the test
// output folder. Skipped without DISPLAY or twm.

#include <X11/keysym.h>

#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include "host/session_tests/desktop_session.h"
#include "host/talmora_host.h"
#include "host/tests/refresh_rows.h"
#include "host/window_app.h"
#include "model/comment.h"
#include "model/topic.h"
#include "platform/controls/forms.h"
#include "platform/controls/grids.h"
#include "platform/rtl/codepage.h"
#include "platform/rtl/date_time.h"
#include "platform/testkit/test_locales.h"
#include "platform/testkit/ui_driver.h"
#include "platform/ui/x11_tests/x11_test_support.h"

namespace
{

namespace fs = std::filesystem;
using desktop::Centre;
using desktop::FormOfClass;

class TypingOnTheDesktopTest : public desktop::DesktopSession,
                               public ::testing::WithParamInterface<const char*>
{
protected:
    void SetUp() override
    {
        // The user's locale, as the viewer takes it when it starts.
        m_locale.emplace(GetParam());
        if (!m_locale->Active()) GTEST_SKIP() << testkit::LocaleMissing(GetParam());
        // A folder of each test's own: the tests of a locale may run at once, in shards.
        const std::string test = ::testing::UnitTest::GetInstance()->current_test_info()->name();
        StartOnTheModel(fs::path("TypingOnTheDesktop") / (GetParam()[0] == 'C' ? "C" : "pl_PL") /
                        test.substr(0, test.find('/')));
    }
    void TearDown() override
    {
        TearDownDesktop();
        m_locale.reset();
    }

    void Shot(const std::string& step)
    {
        if (m_host) m_host->Draw();
        EXPECT_TRUE(Quiet());
        EXPECT_TRUE(m_tester->SaveScreenPng((m_folder / (step + ".png")).string()));
    }
    void Type(const std::string& text)
    {
        for (char c : text)
            if (c >= 'A' && c <= 'Z')
                m_tester->Stroke(static_cast<unsigned long>(c - 'A' + 'a'), {XK_Shift_L});
            else
                m_tester->Stroke(static_cast<unsigned char>(c));
        EXPECT_TRUE(Quiet());
    }
    // A topic that a plugin makes through a plugin message; "planner.dll" takes its topics back.
    Topic* Make(const char* sender, const std::string& title)
    {
        const std::u16string wide = pal::FromUtf8(title);
        viewer::PluginMessage message{};
        message.type = 1;
        message.payload1 = reinterpret_cast<uint64_t>(wide.c_str());
        EXPECT_TRUE(m_host->SendMessage(sender, "ambrelon.dll", &message));
        return reinterpret_cast<Topic*>(message.payload1);
    }
    void TakeBack() { Tell("planner.dll", 0); }
    // A message of another plugin without payload: type 0 takes its topics back, 3 refreshes.
    void Tell(const char* sender, int32_t type)
    {
        viewer::PluginMessage message{};
        message.type = type;
        EXPECT_TRUE(m_host->SendMessage(sender, "ambrelon.dll", &message));
        EXPECT_TRUE(Quiet());
    }
    // The topics window opened, or shown again with the topics of now, by its ribbon button.
    void ShowTopics()
    {
        m_app->UpdateRibbon();
        std::u16string caption;
        for (const auto& [id, button] : m_host->buttons)
            if (button.caption.rfind(u"Topics (", 0) == 0) caption = button.caption;
        m_tester->Click(Centre(Ribbon(caption)));
        ASSERT_TRUE(Pump([&] { return (m_topics = FormOfClass(u"Tfrm_topics")) && m_topics->Visible(); }));
        WaitShown(m_topics->Handle());
        if (m_topics->Left() != 980)
        {
            // Beside the viewer, as a person drags it out of the way.
            m_tester->Move(pal::X11WindowOf(m_topics->Handle()), 980, 40);
            ASSERT_TRUE(Pump([&] { return m_topics->Left() == 980; }));
        }
        ASSERT_TRUE(Quiet());
    }
    template <class T = TControl>
    T* Control(const char16_t* name)
    {
        T* control = testkit::Find<T>(m_topics, name);
        EXPECT_NE(control, nullptr) << pal::ToUtf8(name);
        return control;
    }
    // A click (or two) on the middle of a grid's cell.
    void ClickCell(const char16_t* gridName, int col, int row, bool twice = false)
    {
        auto* grid = Control<TStringGrid>(gridName);
        const TRect cell = grid->CellRect(col, row);
        ASSERT_FALSE(cell.IsEmpty()) << "cell " << col << "," << row << " is out of view";
        const POINT p = ScreenCentre(grid, (cell.left + cell.right) / 2, (cell.top + cell.bottom) / 2);
        // Apart from any click before it, which would make a double click of it.
        x11test::Settle(GetDoubleClickTime() + 50);
        m_tester->Click(p);
        if (twice) m_tester->Click(p);
        ASSERT_TRUE(Quiet());
    }
    // The topic's card clicked (the topics in the order they were made): the topic becomes the
    // window's current one.
    void Choose(int card) { ClickCell(u"gridTopics", 1, card); }
    void ClickOn(TControl* control)
    {
        m_tester->Click(ScreenCentre(control));
        ASSERT_TRUE(Quiet());
    }
    void Press(unsigned long keySym)
    {
        m_tester->Stroke(keySym);
        ASSERT_TRUE(Quiet());
    }
    // A click on the arrow at the end of the grid's scroll bar.
    void ScrollArrow(TStringGrid* grid, bool down)
    {
        RECT bar;
        GetWindowRect(grid->Handle(), &bar);
        m_tester->Click(POINT{bar.right - 6, down ? bar.bottom - 6 : bar.top + 6});
        ASSERT_TRUE(Quiet());
    }
    // A notch of the wheel over the middle of the grid.
    void Wheel(TStringGrid* grid, bool down)
    {
        m_tester->Click(ScreenCentre(grid), down ? 5 : 4);
        ASSERT_TRUE(Quiet());
    }
    // The grid scrolled with its scroll bar until the row is in view.
    void ScrollIntoView(TStringGrid* grid, int row)
    {
        for (int i = 0; i < 20 && grid->CellRect(1, row).IsEmpty(); ++i)
            ScrollArrow(grid, row > grid->TopRow());
        ASSERT_FALSE(grid->CellRect(1, row).IsEmpty()) << "row " << row << " did not come into view";
    }
    // The editor is shown on its cell's row (a merged cell spans the row), inside the grid, as both
    // are on the screen now.
    static bool OverItsCell(TStringGrid* grid, int col, int row, TWinControl* editor)
    {
        const TRect cell = grid->CellRect(col, row);
        const TPoint topLeft = grid->ClientToScreen(TPoint(cell.left, cell.top));
        const TPoint client = grid->ClientToScreen(TPoint(0, 0));
        RECT shown;
        GetWindowRect(editor->Handle(), &shown);
        return editor->Visible() && !cell.IsEmpty() && shown.top >= topLeft.y - 1 &&
               shown.bottom <= topLeft.y + cell.Height() + 1 && shown.left >= client.x - 1 &&
               shown.right <= client.x + grid->ClientWidth() + 1;
    }
    // Scrolls away from the editor's cell step by step: the editor moves with the cell until it
    // hides with it, and the grid has the keyboard.
    void ScrollAway(TStringGrid* grid, int row, TWinControl* editor, const std::function<void()>& step,
                    const std::string& shot)
    {
        ASSERT_TRUE(OverItsCell(grid, 1, row, editor)) << "the editor is open over its cell";
        for (int i = 0; i < 12 && !grid->CellRect(1, row).IsEmpty(); ++i)
        {
            step();
            if (!grid->CellRect(1, row).IsEmpty())
            {
                EXPECT_TRUE(OverItsCell(grid, 1, row, editor)) << "step " << i;
            }
        }
        ASSERT_TRUE(grid->CellRect(1, row).IsEmpty()) << "the cell did not leave the view";
        EXPECT_FALSE(editor->Visible()) << "the editor hid with its cell";
        EXPECT_TRUE(grid->Focused()) << "the grid has the keyboard";
        Shot(shot);
    }
    // A comment on the topic shown, added with the button and typed.
    void AddComment(const std::string& text)
    {
        ClickOn(Control(u"buttonAddComment"));
        Type(text);
        Press(XK_Return);
    }

    std::optional<desktop::UserLocale> m_locale;
    TCustomForm* m_topics = nullptr;
};

TEST_P(TypingOnTheDesktopTest, KeysEditOnlyTheFieldAndTheTopicTheUserSees)
{
    // Each round adds the planner's topic and the user's after the user's of the rounds before.
    for (int round = 1; round <= 2; ++round)
    {
        SCOPED_TRACE("round " + std::to_string(round));
        const std::string n = std::to_string(round);
        Make("planner.dll", "Planned " + n);
        Topic* mine = Make("user.dll", "Mine " + n);
        ShowTopics();
        if (HasFatalFailure()) return;
        auto* info = Control<TStringGrid>(u"gridInfo");
        ASSERT_NE(info, nullptr);

        // The title's row scrolled out of view with the scroll bar, then a title typed.
        Choose(round);
        ClickCell(u"gridInfo", 1, 0);
        RECT bar;
        GetWindowRect(info->Handle(), &bar);
        // The scroll bar's down arrow, clicked until the title's row is gone.
        for (int i = 0; i < 10 && !info->CellRect(1, 0).IsEmpty(); ++i)
        {
            m_tester->Click(POINT{bar.right - 6, bar.bottom - 6});
            ASSERT_TRUE(Quiet());
        }
        ASSERT_TRUE(Pump([&] { return info->CellRect(1, 0).IsEmpty(); })) << "the grid did not scroll";
        ASSERT_EQ(info->Row(), 0);
        Shot(n + "-1-title-scrolled-out-of-view");
        Type("Oops");
        auto* title = Control<TWinControl>(u"editTitle");
        ASSERT_TRUE(title->Visible());
        EXPECT_FALSE(info->CellRect(1, 0).IsEmpty()) << "the title's row came into view";
        RECT editor, grid;
        GetWindowRect(title->Handle(), &editor);
        GetWindowRect(info->Handle(), &grid);
        EXPECT_GT(editor.right - editor.left, 40);
        EXPECT_TRUE(editor.top >= grid.top && editor.bottom <= grid.bottom) << "the editor lies on the grid";
        Shot(n + "-2-title-typed-in-view");
        Press(XK_Return);
        EXPECT_EQ(mine->Title.utf8(), "Oops");

        // A due date half typed into the planner's topic, which the planner takes back.
        Choose(round - 1);
        ClickCell(u"gridInfo", 1, 0);
        for (int i = 0; i < 10 && info->Row() < 6; ++i)
            Press(XK_Down);
        ASSERT_EQ(info->Row(), 6);
        ClickCell(u"gridInfo", 3, 6, true);
        auto* picker = Control(u"editDueDate");
        ASSERT_TRUE(Pump([&] { return picker->Visible(); })) << "the due-date picker did not open";
        Type("1");
        TakeBack();
        EXPECT_FALSE(picker->Visible()) << "editing ended with the topic";
        Shot(n + "-3-due-date-taken-back");
        Type("2026");
        Press(XK_Return);
        Press(XK_F2);
        Type("7");
        Press(XK_Return);
        Shot(n + "-4-typed-on-after-the-take-back");
        EXPECT_EQ(mine->Title.utf8(), "Oops");
        EXPECT_EQ(mine->DueDate.Val, 0);
        // The user chooses the topic left: typing edits it again (on its title, brought into view:
        // the field grid kept the due date's cell).
        Choose(round - 1);
        ScrollIntoView(info, 0);
        ClickCell(u"gridInfo", 1, 0);
        Type("Chosen");
        Press(XK_Return);
        EXPECT_EQ(mine->Title.utf8(), "Chosen");
        ClickOn(Control(u"buttonAddComment"));
        Type("Existing");
        Press(XK_Return);
        ASSERT_EQ(mine->Comments.size(), 1u);
        EXPECT_EQ(mine->Comments[0]->CommentText.utf8(), "Existing");

        // A new comment being written on the planner's next topic, which it takes back.
        Make("planner.dll", "Planned again " + n);
        ShowTopics();
        Choose(round);
        ClickOn(Control(u"buttonAddComment"));
        Type("New");
        auto* comment = Control(u"editComment");
        ASSERT_TRUE(comment->Visible());
        TakeBack();
        EXPECT_FALSE(comment->Visible()) << "editing ended with the topic";
        Type("more");
        Press(XK_Return);
        Shot(n + "-5-comment-typed-on-after-the-take-back");
        ASSERT_EQ(mine->Comments.size(), 1u);
        EXPECT_EQ(mine->Comments[0]->CommentText.utf8(), "Existing");
        EXPECT_EQ(mine->Title.utf8(), "Chosen");
    }
}

TEST_P(TypingOnTheDesktopTest, TypingGoesOnIntoTheTopicAndFieldChosenThroughRefreshes)
{
    using refresh_rows::Edit;
    const bool c = GetParam()[0] == 'C';
    const std::string dayFirst = c ? "12/" : "24.", dayRest = c ? "24/2027" : "12.2027";
    const double due = EncodeDate(2027, 12, 24).Val;
    int n = 0;
    for (const refresh_rows::Row& row : refresh_rows::kRows)
    {
        SCOPED_TRACE(row.name);
        const std::string shot = "refresh-" + std::to_string(++n);
        Make("checker.dll", "Checker one");
        Topic* one = Make("planner.dll", "Planner one");
        Topic* two = Make("planner.dll", "Planner two");
        ShowTopics();
        if (HasFatalFailure()) return;
        auto* info = Control<TStringGrid>(u"gridInfo");
        Choose(2);
        AddComment("Planner two 1");
        Choose(1);
        AddComment("Planner one 1");
        AddComment("Planner one 2");
        const auto event = [&]
        {
            Tell("checker.dll", row.event);
            Shot(shot + "-after-the-message");
        };
        switch (row.edit)
        {
        case Edit::DueDate:
            ScrollIntoView(info, 6);
            ClickCell(u"gridInfo", 3, 6, true);
            ASSERT_TRUE(Pump([&] { return Control(u"editDueDate")->Visible(); }));
            Type(dayFirst);
            event();
            Type(dayRest);
            break;
        case Edit::Description:
        case Edit::Title:
        {
            const int field = row.edit == Edit::Title ? 0 : 1;
            ScrollIntoView(info, field);
            ClickCell(u"gridInfo", 1, field, true);
            m_tester->Stroke(XK_a, {XK_Control_L});
            Type("AA");
            event();
            Type("ZZ");
            break;
        }
        case Edit::NewComment:
            ClickOn(Control(u"buttonAddComment"));
            Type("AA");
            event();
            Type("ZZ");
            break;
        case Edit::ChosenComment:
            ClickCell(u"gridComments", 1, 0);
            event();
            Type("xyz");
            break;
        case Edit::RemoveComments:
            ClickCell(u"gridComments", 1, 0);
            OnModal(
                [&](HWND)
                {
                    event();
                    m_tester->Stroke(XK_Return);
                });
            ClickOn(Control(u"buttonRemoveComment"));
            ASSERT_TRUE(ModalsDone());
            OnModal([&](HWND) { m_tester->Stroke(XK_Return); });
            ClickOn(Control(u"buttonRemoveComment"));
            ASSERT_TRUE(ModalsDone());
            break;
        }
        if (row.edit != Edit::RemoveComments) Press(XK_Return);
        Shot(shot + "-done");
        EXPECT_EQ(Control<TStringGrid>(u"gridTopics")->Row(), row.event == 0 ? 0 : 1) << "Planner one's card";
        EXPECT_EQ(one->Title.utf8(), row.title);
        EXPECT_EQ(one->Description.utf8(), row.description);
        EXPECT_EQ(one->DueDate.Val, row.due ? due : 0);
        EXPECT_EQ(refresh_rows::CommentTexts(*one), row.comments);
        EXPECT_EQ(two->Title.utf8(), "Planner two");
        EXPECT_EQ(two->DueDate.Val, 0);
        EXPECT_EQ(refresh_rows::CommentTexts(*two), "Planner two 1");
        // The next row starts without these topics.
        Tell("planner.dll", 0);
        Tell("checker.dll", 0);
    }
}

TEST_P(TypingOnTheDesktopTest, AnOpenEditorMovesWithItsCellAsTheViewScrolls)
{
    Topic* zebra = Make("user.dll", "Zebra");
    ShowTopics();
    if (HasFatalFailure()) return;
    Choose(0);
    for (const char* text : {"First comment", "Second comment", "Third comment", "Fourth comment"})
        AddComment(text);
    ASSERT_EQ(zebra->Comments.size(), 4u);
    // Each way of scrolling, on the title in the field grid and on the first comment: the editor
    // follows its cell and hides with it; the keys typed then bring the cell back into view with
    // the editor, and go on into it after its caret.
    auto* info = Control<TStringGrid>(u"gridInfo");
    auto* list = Control<TStringGrid>(u"gridComments");
    struct Way
    {
        const char* name;
        std::function<void(TStringGrid*, bool down)> scroll;
        // The view brought back by scrolling (else by a key typed).
        bool scrolledBack;
    };
    const Way ways[] = {
        {"scroll-bar", [this](TStringGrid* grid, bool down) { ScrollArrow(grid, down); }, false},
        {"wheel", [this](TStringGrid* grid, bool down) { Wheel(grid, down); }, true},
        {"page-keys", [this](TStringGrid*, bool down) { Press(down ? XK_Next : XK_Prior); }, true},
    };
    std::string typed;
    for (const Way& way : ways)
        for (TStringGrid* grid : {info, list})
        {
            const bool comment = grid == list;
            SCOPED_TRACE(std::string(way.name) + (comment ? " on the comment list" : " on the field grid"));
            const std::string shot = std::string("scroll-") + way.name + (comment ? "-comment" : "-title");
            auto* editor = Control<TWinControl>(comment ? u"editComment" : u"editTitle");
            ScrollIntoView(grid, 0);
            ClickCell(comment ? u"gridComments" : u"gridInfo", 1, 0, true);
            ASSERT_TRUE(Pump([&] { return editor->Visible(); }));
            Press(XK_End);
            const std::string before = pal::ToUtf8(editor->Text().u16());
            ScrollAway(
                grid, 0, editor, [&] { way.scroll(grid, true); }, shot + "-1-out-of-view");
            const std::string key = way.scrolledBack ? "Xy" : "Mq";
            if (way.scrolledBack)
            {
                for (int i = 0; i < 12 && grid->CellRect(1, 0).IsEmpty(); ++i)
                    way.scroll(grid, false);
                EXPECT_TRUE(editor->Focused()) << "the editor took the keyboard back";
            }
            Type(key);
            EXPECT_TRUE(OverItsCell(grid, 1, 0, editor)) << "back in view with its cell";
            EXPECT_EQ(pal::ToUtf8(editor->Text().u16()), before + key);
            Shot(shot + "-2-typed-in-view");
            Press(XK_Return);
            EXPECT_EQ((comment ? zebra->Comments[0]->CommentText : zebra->Title).utf8(), before + key);
        }
}

INSTANTIATE_TEST_SUITE_P(Locales, TypingOnTheDesktopTest, ::testing::Values("C", "pl_PL.UTF-8"),
                         [](const ::testing::TestParamInfo<const char*>& info)
                         { return std::string(info.param[0] == 'C' ? "C" : "Polish"); });

} // namespace
