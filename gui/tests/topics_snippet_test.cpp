// The topics window's BIM snippet row: a double click on the snippet's reference opens the field's
// editor, whatever the reference names; the desktop is never asked to open the snippet, and the
// file a topic keeps from an archive stays with it.

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <vector>

#include "gui/frm_topics.h"
#include "gui/tests/dialog_fixture.h"
#include "model/topic.h"
#include "platform/win32/shell.h"
#include "zm/controls/zm_choice_editors.h"
#include "zm/controls/zm_common_grid.h"
#include "zm/controls/zm_multi_edit.h"

namespace
{

class TopicsSnippetTest : public DialogTest
{
protected:
    void SetUp() override
    {
        DialogTest::SetUp();
        m_topic = m_plugin->Store()->CreateTopic();
        m_topic->Title = u"Clash";
        pal::ClearShellExecuteCalls();
    }
    void TearDown() override
    {
        EXPECT_TRUE(pal::ShellExecuteCalls().empty()) << "nothing is opened through the desktop";
        DialogTest::TearDown();
    }
    Tfrm_topics* OpenWindow()
    {
        auto* window = new Tfrm_topics(m_plugin.get());
        m_plugin->frm_topics = window;
        window->UpdateView();
        window->Show();
        input.Pump();
        return window;
    }
    // A click (twice: a double click) on the middle of a field cell.
    void ClickCell(Tfrm_topics* window, int col, int row, bool twice = false)
    {
        const TRect r = window->gridInfo->CellRect(col, row);
        ASSERT_GT(r.Height(), 0) << "row " << row << " scrolled out";
        input.Wait(1000);
        if (twice)
            input.DoubleClick(window->gridInfo, (r.left + r.right) / 2, (r.top + r.bottom) / 2);
        else
            input.Click(window->gridInfo, (r.left + r.right) / 2, (r.top + r.bottom) / 2);
        input.Pump();
    }
    // The snippet row is below the grid's first screenful: the cursor goes down to it.
    void ScrollToSnippetRow(Tfrm_topics* window)
    {
        ClickCell(window, 1, 4);
        for (int i = 0; i < 10 && window->gridInfo->Row() < 8; ++i)
            input.Press(VK_DOWN);
        input.Pump();
    }

    Topic* m_topic = nullptr;
};

// Kept from an archive or not, inside or outside it, of any extension (a received archive may name
// a program): the editor opens over the reference, Esc leaves it and the kept bytes as they were.
// On a committed topic the cell has no editor and the double click does nothing.
TEST_F(TopicsSnippetTest, DoubleClickingTheReferenceOpensItsEditor)
{
    const std::vector<uint8_t> bytes = {'#', '!', '/', 'b', 'i', 'n', '/', 's', 'h', 0, 0xFF, '\n'};
    struct Case
    {
        const char16_t* reference;
        bool external;
        bool kept;
        bool committed;
    };
    const Case cases[] = {
        {u"snippets/clash.ifcXML", false, true, false},
        {u"snippets/setup.exe", false, true, false},
        {u"snippets/run.sh", false, true, false},
        {u"snippets/viewer.desktop", false, false, false},
        {u"https://example.com/snippets/clash.ifc", true, false, false},
        {u"snippets/clash.ifc", false, true, true},
    };
    m_topic->BimSnippet = std::make_unique<BimSnippet>();
    m_topic->BimSnippet->SnippetType = u"IFC2X3";
    Tfrm_topics* window = OpenWindow();
    ASSERT_EQ(window->state.currentTopic, m_topic);
    ScrollToSnippetRow(window);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(UnicodeString(c.reference).utf8());
        BimSnippet& snippet = *m_topic->BimSnippet;
        snippet.Reference = c.reference;
        snippet.isExternal = c.external;
        snippet.Content =
            c.kept ? std::make_shared<const pal::ByteBuffer>(bytes.begin(), bytes.end()) : nullptr;
        m_topic->Committed = c.committed;
        window->ReloadCurrentTopic();
        ClickCell(window, 1, 8, true);
        EXPECT_EQ(window->editBimsnippetReference->Visible(), !c.committed);
        if (!c.committed)
        {
            EXPECT_EQ(window->editBimsnippetReference->getText(), c.reference);
            input.Press(VK_ESCAPE);
            input.Pump();
        }
        EXPECT_FALSE(window->editBimsnippetReference->Visible());
        EXPECT_EQ(m_topic->BimSnippet->Reference, c.reference);
        EXPECT_EQ(m_topic->BimSnippet->Content, snippet.Content);
        if (c.kept)
        {
            EXPECT_EQ(std::vector<uint8_t>(snippet.Content->begin(), snippet.Content->end()), bytes);
        }
    }
}

// A reference typed, then edited again by the next double click; the type's cell beside it opens
// its list the same way.
TEST_F(TopicsSnippetTest, EveryDoubleClickOnTheRowEditsIt)
{
    Tfrm_topics* window = OpenWindow();
    ASSERT_EQ(window->state.currentTopic, m_topic);
    ScrollToSnippetRow(window);
    for (const char16_t* typed : {u"snippets/clash.ifc", u"snippets/clash2.ifc"})
    {
        ClickCell(window, 1, 8, true);
        ASSERT_TRUE(window->editBimsnippetReference->Visible());
        input.Press(u'A', TShiftState{ssCtrl});
        input.Type(typed);
        input.Press(VK_RETURN);
        input.Pump();
        ASSERT_NE(m_topic->BimSnippet, nullptr);
        EXPECT_EQ(m_topic->BimSnippet->Reference, typed);
    }
    ClickCell(window, 3, 8, true);
    EXPECT_TRUE(window->comboSnippetType->Visible());
    input.Press(VK_ESCAPE);
}

} // namespace
