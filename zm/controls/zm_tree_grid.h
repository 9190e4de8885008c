#pragma once
// ZM_tree_grid: the common grid whose rows are the visible nodes of an ordered forest. One column
// is indented by each node's level and shows the connector lines and the plus or minus sign; a
// click on the sign or Shift with the arrow keys expands and collapses branches, the header menu
// expands and collapses them all, check marks are kept in the nodes and a header click sorts every
// branch. The grid never frees nodes; a node deleted by the application leaves the rows at once
// and they are counted again on the next message.

#include <vector>

#include "zm/base/smp_node.h"
#include "zm/controls/zm_common_grid.h"
#include "zm/controls/zm_tree_rows.h"

enum TreeLinesType : int
{
    tlSilver = 0,
    tlGray = 1
};

// May leave a visible node out of the rows.
using TTreeNodeCountEvent = Closure<void(TObject* sender, Smp_Node* node, bool& count)>;
// Answers the expanded state to set.
using TNodeExpandCollapseEvent = Closure<bool(TObject* sender, Smp_Node* node, bool expanded)>;

class ZM_tree_grid : public ZM_common_grid
{
public:
    explicit ZM_tree_grid(TComponent* owner);
    ~ZM_tree_grid() override;

    // Posted to itself when a deleted node took rows with it.
    static const UINT WM_TREE_RECOUNT = WM_USER + 0x21;

    // The forest's top nodes, filled by the application; the first is the root of indentation,
    // drawing and sorting.
    std::vector<Smp_Node*> roots;
    int treeColId = 1;
    int realTreeColId = 1;

    // ---- Published
    int RootCount() const { return m_rootCount; }
    void setRootCount(int value);
    TreeLinesType TreeLines() const { return m_treeLines; }
    void setTreeLines(TreeLinesType value);
    bool AdditionalRowsOnTop() const { return m_additionalRowsOnTop; }
    void setAdditionalRowsOnTop(bool value) { m_additionalRowsOnTop = value; }
    TTreeNodeCountEvent OnNodeCount;
    TNodeExpandCollapseEvent OnTreeSignClick;
    TNodeExpandCollapseEvent OnExpandCollapse;

    Smp_Node* getRoot() const { return roots.empty() ? nullptr : roots.front(); }
    Smp_Node* getNode(int row);
    Smp_Node* get_current_node() { return getNode(getRow()); }
    // The indentation of a node's text in the tree column (withSign adds the sign's part).
    int GetNodeOffset(Smp_Node* node, bool withSign);
    void expandWithEvent(Smp_Node* node, bool expanded);
    // The node and every node of its branch that has children.
    void ChangeNodeState(Smp_Node* node, bool expanded);
    // Every branch of every top node, then the rows are counted again.
    void change_all_state(bool expanded);

    // ---- New virtual operation
    virtual bool get_checks(int row);

    // ---- Overrides
    bool initCellDrawing(int col, int row, const TRect& rect, TGridDrawState drawState) override;
    void drawCellBackground() override;
    void invokeCellDataEvent() override;
    bool checkRow(int row, bool checked) override;
    // Every row's node takes its mark too.
    bool checkRows(int first, int last, bool checked) override
    {
        return checkRowsOneByOne(first, last, checked);
    }
    void setEditorRect(TRect rect) override;
    int countGridRows() override;
    using ZM_common_grid::sort;
    void sort() override;

    TMenuItem* ExpandAllItem() const { return m_menuItems[1]; }
    TMenuItem* CollapseAllItem() const { return m_menuItems[2]; }

protected:
    void WndProc(TMessage& message) override;
    void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override;
    void ColWidthsChanged() override;

    void expandCollapseOnClick(TObject* item);

private:
    int m_rootCount = 0;
    TreeLinesType m_treeLines = tlSilver;
    bool m_additionalRowsOnTop = false;
    // The separator, expand-all and collapse-all entries of the header menu.
    TMenuItem* m_menuItems[3] = {nullptr, nullptr, nullptr};
    TreeRowWatch m_watch;
};
