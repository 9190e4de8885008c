// The topics window's BIM snippet row: a double click on the snippet's reference opens the snippet's
// file with the desktop, a file kept from an archive through a temporary copy of its bytes.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <optional>
#include <vector>

#include "gui/frm_topics.h"
#include "gui/tests/dialog_fixture.h"
#include "model/topic.h"
#include "platform/rtl/codepage.h"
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
    // The files the desktop was asked to open since the last call.
    static std::vector<std::u16string> Opened()
    {
        std::vector<std::u16string> files;
        for (const pal::ShellExecuteCall& call : pal::ShellExecuteCalls())
        {
            EXPECT_EQ(call.operation, u"open");
            files.push_back(call.file);
        }
        pal::ClearShellExecuteCalls();
        return files;
    }

    Topic* m_topic = nullptr;
};

std::vector<uint8_t> ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

// Internal snippets with their file kept open from a copy with the reference's extension; external
// ones, and internal ones whose file was not kept, by the reference as it stands; a committed
// topic's snippet opens as well. The editor stays closed and the topic unchanged.
TEST_F(TopicsSnippetTest, DoubleClickingTheReferenceOpensTheSnippet)
{
    const std::vector<uint8_t> bytes = {'I', 'S', 'O', '-', '1', '0', '3', '0', '3', 0, 0xFF, '\n'};
    struct Case
    {
        const char16_t* reference;
        bool external;
        bool kept;
        bool committed;
        const char* extension; // of the temporary copy; null: opened by the reference
    };
    const Case cases[] = {
        {u"snippets/clash.ifcXML", false, true, false, ".ifcXML"},
        {u"snippets/clash.ifc", false, true, true, ".ifc"},
        {u"snippets/clash.ifc", false, false, false, nullptr},
        {u"https://example.com/snippets/clash.ifc", true, false, false, nullptr},
        {u"https://example.com/snippets/clash.ifc", true, true, false, nullptr},
    };
    m_topic->BimSnippet = std::make_unique<BimSnippet>();
    m_topic->BimSnippet->SnippetType = u"IFC2X3";
    Tfrm_topics* window = OpenWindow();
    ASSERT_EQ(window->currentTopic, m_topic);
    ScrollToSnippetRow(window);
    const TDateTime stamped = m_topic->ModifiedDate;
    pal::ClearShellExecuteCalls();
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
        EXPECT_FALSE(window->editBimsnippetReference->Visible());
        const std::vector<std::u16string> opened = Opened();
        ASSERT_EQ(opened.size(), 1u);
        if (!c.extension)
        {
            EXPECT_EQ(opened[0], c.reference);
            continue;
        }
        const std::string copy = pal::ToUtf8(opened[0]);
        EXPECT_EQ(std::filesystem::path(copy).extension().string(), c.extension);
        EXPECT_EQ(copy.find("snippets"), std::string::npos);
        EXPECT_EQ(ReadFile(copy), bytes);
        std::filesystem::remove(copy);
    }
    EXPECT_EQ(m_topic->ModifiedDate.Val, stamped.Val);
    EXPECT_EQ(m_topic->BimSnippet->Reference, cases[std::size(cases) - 1].reference);
}

// Without a reference the double click edits the field, and after an opening the field grid's
// double click opens editors as before.
TEST_F(TopicsSnippetTest, TheDoubleClickStillEditsWhereThereIsNothingToOpen)
{
    Tfrm_topics* window = OpenWindow();
    ASSERT_EQ(window->currentTopic, m_topic);
    ScrollToSnippetRow(window);
    pal::ClearShellExecuteCalls();
    ClickCell(window, 1, 8, true);
    ASSERT_TRUE(window->editBimsnippetReference->Visible());
    input.Type(u"snippets/clash.ifc");
    input.Press(VK_RETURN);
    input.Pump();
    ASSERT_NE(m_topic->BimSnippet, nullptr);
    EXPECT_EQ(m_topic->BimSnippet->Reference, u"snippets/clash.ifc");
    EXPECT_TRUE(Opened().empty());

    ClickCell(window, 1, 8, true);
    EXPECT_FALSE(window->editBimsnippetReference->Visible());
    EXPECT_EQ(Opened(), std::vector<std::u16string>{u"snippets/clash.ifc"});
    ClickCell(window, 3, 8, true);
    EXPECT_TRUE(window->comboSnippetType->Visible());
    input.Press(VK_ESCAPE);
    EXPECT_TRUE(Opened().empty());
}

} // namespace
