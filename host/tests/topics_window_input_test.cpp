// The topics window as a user meets it with characters beyond U+FFFF and with its menus: one
// Backspace takes an emoji out of the search and the title whole, and the sort menu opens at the
// same place each time.

#include <gtest/gtest.h>

#include "host/tests/topics_window_fixture.h"

namespace
{

const std::u16string kSmile = u"\U0001F600";

class TopicsWindowInputTest : public TopicsWindowTest
{
};

TEST_F(TopicsWindowInputTest, OneBackspaceTakesAnEmojiOutOfTheSearchWhole)
{
    NewTopic(u"Crack " + kSmile + u" here");
    NewTopic(u"Plain");
    ASSERT_NE(OpenWindow(), nullptr);
    auto* search = Control<TEdit>(u"editSearch");
    input.Click(search);
    input.Type(kSmile);
    EXPECT_EQ(Caption(u"panelTopicsText"), u"Topics (1 of 2)");
    input.Press(VK_BACK);
    EXPECT_EQ(search->Text(), u"");
    EXPECT_EQ(Caption(u"panelTopicsText"), u"Topics (2)");
    // Left over the emoji, then Delete: the search is empty again.
    input.Type(u"x" + kSmile);
    input.Press(VK_LEFT);
    input.Press(VK_LEFT);
    input.Press(VK_DELETE);
    input.Press(VK_DELETE);
    EXPECT_EQ(search->Text(), u"");
    EXPECT_EQ(Caption(u"panelTopicsText"), u"Topics (2)");
}

TEST_F(TopicsWindowInputTest, ATitleEndingInAnEmojiLosesItWholeToOneBackspace)
{
    NewTopic(u"Door");
    ASSERT_NE(OpenWindow(), nullptr);
    ClickCell(Grid(u"gridInfo"), 1, 0, true);
    ASSERT_TRUE(Control<TControl>(u"editTitle")->Visible());
    input.Press(VK_END);
    input.Type(u" " + kSmile + kSmile);
    input.Press(VK_BACK);
    input.Press(VK_RETURN);
    EXPECT_EQ(TopicAt(0)->Title, u"Door " + kSmile);
}

TEST_F(TopicsWindowInputTest, TheSortMenuOpensAtTheSamePlaceEachTime)
{
    NewTopic(u"A");
    NewTopic(u"B");
    ASSERT_NE(OpenWindow(), nullptr);
    auto* topics = Grid(u"gridTopics");
    const TPoint listBottom = topics->ClientToScreen(TPoint(0, topics->ClientHeight()));
    std::vector<RECT> places;
    for (int i = 0; i < 3; ++i)
    {
        script.OnWindow(
            [&](HWND menu)
            {
                RECT r;
                GetWindowRect(menu, &r);
                places.push_back(r);
                pal::InjectKey(VK_ESCAPE, true);
                pal::InjectKey(VK_ESCAPE, false);
            });
        input.Click(Control<TControl>(u"buttonSort"));
        input.Pump();
    }
    ASSERT_EQ(places.size(), 3u);
    for (const RECT& r : places)
    {
        EXPECT_TRUE(EqualRect(&r, &places[0]))
            << r.left << "," << r.top << " against " << places[0].left << "," << places[0].top;
        // Above the bottom of the topic list, over the list.
        EXPECT_LE(r.bottom, listBottom.y);
        EXPECT_GE(r.bottom, listBottom.y - 8);
    }
}

} // namespace
