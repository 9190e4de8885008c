// The tree grid through the test kit: rows from a forest as branches expand and collapse by sign
// clicks, Shift with the arrows and the header menu; the root count, hidden tree column, check marks
// in the nodes, sorting every branch, the editor's indentation, and rows that never point at
// deleted nodes.

#include <string>

#include "platform/testkit/ui_test.h"
#include "zm/base/smp_tree.h"
#include "zm/base/zm_localization.h"
#include "zm/controls/zm_edits.h"
#include "zm/controls/zm_tree_grid.h"

namespace
{

struct Named : Smp_Node
{
    explicit Named(std::string n) : name(std::move(n)) {}
    std::string name;
};

std::string NameOf(const void* node)
{
    return node ? static_cast<const Named*>(static_cast<const Smp_Node*>(node))->name : std::string("-");
}

GRID_COLUMN kColumns[] = {
    {"sel", u"", nullptr, 30, false},
    {"name", u"Name", nullptr, 140, false},
    {"value", u"Value", nullptr, 80, false},
};

// a (b, c (d)), e (f), g, h, i: every branch collapsed.
class TreeGridTest : public testkit::UiTest
{
protected:
    void SetUp() override
    {
        UiTest::SetUp();
        for (const char* n : {"a", "e", "g", "h", "i"})
            tree.add_root(new Named(n));
        Smp_Node* a = Node("a");
        a->add_last_child(new Named("b"));
        a->add_last_child(new Named("c"))->add_last_child(new Named("d"));
        Node("e")->add_last_child(new Named("f"));
        form = NewForm(400, 300);
        grid = Add<ZM_tree_grid>(form, 10, 10, 300, 260);
        grid->init_grid(&init, kColumns);
        grid->OnCellData = [this](TObject*, GridCellData& cell)
        {
            if (cell.row < grid->FixedRows()) return;
            seenValues.push_back(cell.value);
            const std::string name = NameOf(reinterpret_cast<void*>(cell.value));
            if (cell.colId == 1) cell.text = UnicodeString(name.c_str());
            if (cell.colId == 2) cell.text = UnicodeString(("v" + name).c_str());
        };
        grid->roots.push_back(tree.get_first_root());
        grid->ForceRedraw(true);
        form->Show();
        grid->SetFocus();
        input.Pump();
    }
    Smp_Node* Node(const std::string& name)
    {
        for (Smp_Node* n = tree.get_first_root(); n; n = n->get_next())
            if (static_cast<Named*>(n)->name == name) return n;
        return nullptr;
    }
    // The rows' nodes after the header.
    std::string Rows()
    {
        std::string s;
        for (int r = grid->FixedRows(); r < grid->RowCount(); ++r)
            s += NameOf(grid->getNode(r));
        return s;
    }
    int RowOf(const std::string& name)
    {
        for (int r = 0; r < grid->RowCount(); ++r)
            if (grid->getNode(r) && NameOf(grid->getNode(r)) == name) return r;
        return -1;
    }
    // The x of the text start of a node's row in the tree column, in grid coordinates.
    int TextStart(const std::string& name)
    {
        const int row = RowOf(name);
        return grid->CellRect(grid->get_col_nr(grid->realTreeColId), row).left +
               grid->GetNodeOffset(grid->getNode(row), true);
    }
    void ClickAt(int x, const std::string& name)
    {
        const TRect r = grid->CellRect(0, RowOf(name));
        input.Click(grid, x, (r.top + r.bottom) / 2);
        input.Wait(GetDoubleClickTime() + 10);
    }
    void PressOn(const std::string& name, UINT key)
    {
        grid->SetRow(RowOf(name));
        input.Press(key, TShiftState() << ssShift);
    }

    Smp_Tree tree;
    INIT_GRID init{3, 2, -1, 1, 1, "TreeGrid", false};
    TForm* form = nullptr;
    ZM_tree_grid* grid = nullptr;
    std::vector<int64_t> seenValues;
};

TEST_F(TreeGridTest, RowsAreTheVisibleNodesAndFollowShiftArrows)
{
    EXPECT_EQ(Rows(), "aeghi");
    PressOn("a", VK_RIGHT);
    EXPECT_EQ(Rows(), "abceghi");
    PressOn("c", VK_SPACE);
    EXPECT_EQ(Rows(), "abcdeghi");
    PressOn("a", VK_LEFT);
    EXPECT_EQ(Rows(), "aeghi");
    EXPECT_TRUE(Node("c")->get_expanded()); // kept while hidden in the collapsed branch
    // Shift+Space typed no blank anywhere; without Shift the arrows move the current row.
    grid->SetRow(RowOf("e"));
    input.Press(VK_DOWN);
    EXPECT_EQ(NameOf(grid->get_current_node()), "g");

    // The handler decides the state that is set.
    grid->OnExpandCollapse = [](TObject*, Smp_Node*, bool) { return false; };
    PressOn("e", VK_RIGHT);
    EXPECT_EQ(Rows(), "aeghi");
}

TEST_F(TreeGridTest, EmptyRootsAdditionalRowsAndTheRootCount)
{
    grid->roots.clear();
    grid->ForceRedraw(true);
    EXPECT_EQ(grid->RowCount(), 2); // the header and one empty body row
    EXPECT_EQ(Rows(), "-");

    grid->roots.push_back(tree.get_first_root());
    grid->setAdditionalsRows(2);
    grid->ForceRedraw(true);
    EXPECT_EQ(Rows(), "aeghi--");
    grid->setAdditionalRowsOnTop(true);
    grid->ForceRedraw(true);
    EXPECT_EQ(Rows(), "--aeghi");
    grid->setAdditionalsRows(0);

    grid->change_all_state(true);
    grid->setRootCount(2);
    EXPECT_EQ(Rows(), "abcdef");
    grid->OnNodeCount = [](TObject*, Smp_Node* node, bool& count) { count = NameOf(node) != "c"; };
    grid->ForceRedraw(true);
    EXPECT_EQ(Rows(), "abdef");
}

TEST_F(TreeGridTest, AClickOnTheSignTogglesTheBranch)
{
    // Strictly inside the 18 pixels left of the text.
    ClickAt(TextStart("a") - 1, "a");
    EXPECT_EQ(Rows(), "abceghi");
    EXPECT_EQ(NameOf(grid->get_current_node()), "a");
    // Deeper nodes have the whole sign area in their cell.
    ClickAt(TextStart("c") - 18, "c");
    EXPECT_EQ(Rows(), "abceghi");
    EXPECT_EQ(NameOf(grid->get_current_node()), "c");
    ClickAt(TextStart("c"), "c");
    EXPECT_EQ(Rows(), "abceghi");
    ClickAt(TextStart("c") - 17, "c");
    EXPECT_EQ(Rows(), "abcdeghi");
    ClickAt(TextStart("c") - 1, "c");
    EXPECT_EQ(Rows(), "abceghi");
    // A leaf has no sign.
    ClickAt(TextStart("b") - 5, "b");
    EXPECT_EQ(Rows(), "abceghi");
    EXPECT_EQ(NameOf(grid->get_current_node()), "b");
    // The sign handler's answer is the state kept.
    int asked = 0;
    grid->OnTreeSignClick = [&](TObject*, Smp_Node*, bool expanded)
    {
        ++asked;
        EXPECT_TRUE(expanded);
        return false;
    };
    ClickAt(TextStart("e") - 5, "e");
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(Rows(), "abceghi");
    EXPECT_EQ(NameOf(grid->get_current_node()), "e");
}

TEST_F(TreeGridTest, TheHeaderMenuExpandsAndCollapsesEverything)
{
    ASSERT_TRUE(grid->ExpandAllItem());
    EXPECT_EQ(grid->ExpandAllItem()->Caption(), GetLocalizationText(TextId::grid_expand_all));
    EXPECT_EQ(grid->ExpandAllItem()->ImageIndex(), 4);
    EXPECT_EQ(grid->CollapseAllItem()->ImageIndex(), 5);
    grid->ExpandAllItem()->Click();
    EXPECT_EQ(Rows(), "abcdefghi");
    grid->CollapseAllItem()->Click();
    EXPECT_EQ(Rows(), "aeghi");
    EXPECT_FALSE(Node("c")->get_expanded());
    // A childless node keeps its state.
    Node("e")->set_childless(true);
    grid->ExpandAllItem()->Click();
    EXPECT_FALSE(Node("e")->get_expanded());
    EXPECT_EQ(Rows(), "abcdeghi");
}

TEST_F(TreeGridTest, HidingTheTreeColumnMovesTheTreeToTheNextColumn)
{
    const int row = RowOf("a");
    EXPECT_TRUE(grid->GetCellState(1, row) & GCS_TREE_COLUMN);
    EXPECT_FALSE(grid->GetCellState(2, row) & GCS_TREE_COLUMN);
    grid->setColHidden(1, true);
    EXPECT_EQ(grid->realTreeColId, 2);
    EXPECT_TRUE(grid->GetCellState(2, row) & GCS_TREE_COLUMN);
    grid->setColHidden(1, false);
    EXPECT_EQ(grid->realTreeColId, 1);
}

TEST_F(TreeGridTest, TheTreeColumnIsIndentedAndDrawnWithTheChosenLines)
{
    grid->ExpandAllItem()->Click();
    grid->SetRow(RowOf("a"));
    input.Pump();
    auto dark = [](TColor c) { return GetRValue(c) + GetGValue(c) + GetBValue(c) < 200; };
    // The first dark pixel of a row's text in a column, on the row's middle line.
    auto textLeft = [&](int col, const std::string& name)
    {
        const TRect r = grid->CellRect(col, RowOf(name));
        const int y = (r.top + r.bottom) / 2;
        for (int x = r.left; x < r.right; ++x)
            if (dark(testkit::PixelAt(grid, x, y))) return x - r.left;
        return -1;
    };
    const int plain = textLeft(2, "d");
    EXPECT_GE(plain, 0);
    EXPECT_EQ(textLeft(1, "d"), plain + grid->GetNodeOffset(Node("d"), true));
    EXPECT_EQ(textLeft(1, "b"), plain + grid->GetNodeOffset(Node("b"), true));

    // The connector left of b's text, down the rows of b and c.
    auto connector = [&]
    {
        std::vector<TColor> line;
        const int x = grid->CellRect(1, 0).left + grid->GetNodeOffset(Node("b"), false) - 13;
        for (const char* name : {"b", "c"})
        {
            const TRect r = grid->CellRect(1, RowOf(name));
            for (int y = r.top; y < r.bottom; ++y)
                line.push_back(testkit::PixelAt(grid, x, y));
        }
        return line;
    };
    const std::vector<TColor> silver = connector();
    grid->setTreeLines(tlGray);
    input.Pump();
    EXPECT_NE(connector(), silver);
}

TEST_F(TreeGridTest, CheckMarksAreKeptInTheNodes)
{
    const int row = RowOf("g");
    grid->checkRow(row, true);
    EXPECT_TRUE(Node("g")->is_checked());
    EXPECT_TRUE(grid->get_checks(row));
    // The node answers, whatever the grid's own store says.
    grid->checkRow(row, false);
    Node("g")->set_checked(true);
    EXPECT_TRUE(grid->get_checks(row));
    grid->setUseChecks(false);
    EXPECT_FALSE(grid->get_checks(row));
}

TEST_F(TreeGridTest, AHeaderClickSortsEveryBranch)
{
    grid->ExpandAllItem()->Click();
    grid->OnSortCol = [](TObject*, int, void* a, void* b) { return NameOf(a).compare(NameOf(b)); };
    const TPoint header = grid->CellRect(1, 0).CenterPoint();
    input.Click(grid, header.x, header.y);
    input.Wait(GetDoubleClickTime() + 10);
    EXPECT_EQ(grid->SortColType(), sctDown);
    EXPECT_EQ(Rows(), "abcdefghi"); // the top nodes keep their order
    input.Click(grid, header.x, header.y);
    input.Wait(GetDoubleClickTime() + 10);
    EXPECT_EQ(grid->SortColType(), sctUp);
    EXPECT_EQ(Rows(), "acdbefghi");
}

TEST_F(TreeGridTest, AForestOutsideATreeSortsEveryTopNode)
{
    // Top nodes linked as siblings, owned by the test rather than by a tree.
    auto* x = new Named("x");
    x->add_next(new Named("y"));
    x->add_last_child(new Named("x1"));
    x->add_last_child(new Named("x2"));
    x->m_next->add_last_child(new Named("y1"));
    x->m_next->add_last_child(new Named("y2"));
    grid->roots = {x};
    grid->change_all_state(true);
    EXPECT_EQ(Rows(), "xx1x2yy1y2");
    grid->OnSortCol = [](TObject*, int, void* a, void* b) { return NameOf(a).compare(NameOf(b)); };
    grid->setSortColType(sctDown);
    grid->sort(1); // now sorted by column 1
    grid->sort(1); // upwards: reversed
    grid->ForceRedraw(true);
    EXPECT_EQ(Rows(), "xx2x1yy2y1");
    grid->roots.clear();
    delete x->m_next;
    delete x;
}

TEST_F(TreeGridTest, TheEditorOfTheTreeColumnStartsAtTheText)
{
    auto* edit = Add<ZM_line_edit>(form, 0, 0, 10, 10);
    grid->setColEditors(1, edit);
    grid->ExpandAllItem()->Click();
    const int row = RowOf("d");
    grid->SetRow(row);
    grid->SetCol(grid->get_col_nr(1));
    input.Press(VK_RETURN);
    ASSERT_TRUE(edit->Visible());
    ASSERT_EQ(edit->Parent(), grid);
    // The cell's left edge (one pixel out for the frame) moved by the indentation less 2.
    const TRect cell = grid->CellRect(grid->get_col_nr(1), row);
    EXPECT_EQ(edit->Left(), cell.left - 1 + grid->GetNodeOffset(Node("d"), true) - 2);
    input.Press(VK_ESCAPE);
}

TEST_F(TreeGridTest, RowsNeverPointAtDeletedNodes)
{
    grid->ExpandAllItem()->Click();
    ASSERT_EQ(Rows(), "abcdefghi");
    // The application deletes a branch and paints before counting again.
    delete Node("c");
    EXPECT_EQ(Rows(), "ab--efghi");
    seenValues.clear();
    grid->Repaint();
    for (int64_t v : seenValues)
        for (const char* gone : {"c", "d"})
            EXPECT_NE(v == 0 ? std::string("-") : NameOf(reinterpret_cast<void*>(v)), gone);
    // The grid counts again by itself on the next message.
    input.Pump();
    EXPECT_EQ(Rows(), "abefghi");

    // The first root goes: the roots follow.
    delete Node("a");
    EXPECT_EQ(grid->roots, std::vector<Smp_Node*>{});
    input.Pump();
    EXPECT_EQ(Rows(), "-");
    grid->roots.push_back(Node("e"));
    grid->ForceRedraw(true);
    EXPECT_EQ(Rows(), "efghi");
    // A deletion the grid does not show changes nothing.
    grid->CollapseAllItem()->Click();
    delete Node("f");
    EXPECT_EQ(Rows(), "eghi");
}

TEST_F(TreeGridTest, Picture)
{
    grid->ExpandAllItem()->Click();
    Node("c")->set_expanded(false);
    grid->ForceRedraw(true);
    grid->SetRow(RowOf("b"));
    input.Pump();
    const UnicodeString path = Snapshot(form, u"tree_grid");
    EXPECT_FALSE(path.IsEmpty());
}

} // namespace
