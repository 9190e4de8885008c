// The topics window of the plugin loaded in the stand-in viewer: opened on a session's topics,
// driven by input through the test kit (selection, in-place editors, search, menus), with its
// view settings kept in "topics.cfg" and its colours following the viewer's theme.

#include <gtest/gtest.h>

#include "host/tests/test_folder.h"

#include <dlfcn.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>

#include "host/script_runner.h"
#include "host/talmora_host.h"
#include "model/topic.h"
#include "platform/controls/extctrls.h"
#include "platform/controls/grids.h"
#include "platform/controls/stdctrls.h"
#include "platform/dx/dx_bar_button.h"
#include "platform/dx/dx_bar_item_links.h"
#include "platform/dx/dx_bar_popup_menu.h"
#include "platform/testkit/ui_test.h"
#include "platform/ui/ui_hooks.h"

#include "host/tests/topics_window_fixture.h"

TEST_F(TopicsWindowTest, OpensOnTheSessionsTopicsAndSelectsOneByClick)
{
    NewTopic(u"Wall too thin");
    NewTopic(u"Door swing");
    NewTopic(u"Missing slab");
    ASSERT_NE(OpenWindow(), nullptr);
    EXPECT_EQ(Caption(u"panelTopicsText"), u"Topics (3)");
    TStringGrid* list = Grid(u"gridTopics");
    EXPECT_EQ(list->RowCount(), 3);
    ClickCell(list, 1, 1);
    ASSERT_NE(Current(), nullptr);
    EXPECT_EQ(Current()->Title, u"Door swing");
    EXPECT_EQ(Caption(u"panelCommentsText"), u"Comments (0)");
    EXPECT_EQ(Caption(u"panelSelectedTopic"), u"Selected topic");
}

namespace
{

// The same with the fonts of the system, for pictures a person looks at.
class TopicsWindowPictures : public TopicsWindowTest
{
protected:
    bool RealFonts() const override { return true; }
    // The topics of a real session: a long title and description, labels, comments, a committed topic.
    void FillSession()
    {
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
        Probe<void (*)(int32_t)>("probe_new_comment")(0);
        Probe<void (*)(int32_t)>("probe_new_comment")(0);
        Topic* door = NewTopic(u"Door swing clashes with the column");
        door->TopicType = u"Clash";
        door->TopicStatus = u"Closed";
        door->Committed = true;
        Topic* slab = NewTopic(u"Missing opening in the slab for the riser");
        slab->TopicType = u"Request";
        slab->TopicStatus = u"In progress";
        slab->Labels = {u"MEP"};
    }
};

} // namespace

TEST_F(TopicsWindowPictures, TheWindowInTheThreeThemes)
{
    FillSession();
    ASSERT_NE(OpenWindow(), nullptr);
    ClickCell(Grid(u"gridTopics"), 1, 0);
    for (int theme : {0, 1, 2})
    {
        m_host->SetTheme(theme);
        input.Pump();
        Snapshot(window, UnicodeString(u"topics_theme_") + UnicodeString(std::to_string(theme).c_str()));
    }
}
