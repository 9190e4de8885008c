/*
 * Shows an ordered forest of nodes as grid rows and adds tree behaviour on top of the common grid.
 * countGridRows lays out items as null fixed and additional rows around the visible nodes that
 * AppendTreeRows collects, then re-indexes m_watch. A node deleted later nulls its row and posts
 * WM_TREE_RECOUNT, which WndProc turns into a redraw only if no recount has happened since.
 * initCellDrawing flags the cells of realTreeColId with GCS_TREE_COLUMN, and the later text,
 * background and editor steps test that flag to indent the text and draw connectors. Expanding
 * goes through expandWithEvent, so OnExpandCollapse may overrule the requested state.
 */
#include "zm/controls/zm_tree_grid.h"

#include "zm/base/smp_node_iterator.h"
#include "zm/base/smp_tree.h"
#include "zm/base/zm_localization.h"
#include "zm/controls/zm_draw.h"

ZM_tree_grid::ZM_tree_grid(TComponent* owner)
    : ZM_common_grid(owner), m_watch(items, roots,
                                     [this]
                                     {
                                         // TreeRowWatch runs this when a deletion first touches
                                         // the rows. Posting defers the recount to the message
                                         // loop, and nothing is posted before the window exists.
                                         if (HandleAllocated()) PostMessageW(Handle(), WM_TREE_RECOUNT, 0, 0);
                                     })
{
    // Entry 0 is a separator with no handler. Entries 1 and 2 both go to expandCollapseOnClick,
    // which tells them apart by pointer, so m_menuItems must keep this order.
    const char16_t* texts[3] = {u"-", GetLocalizationText(TextId::grid_expand_all),
                                GetLocalizationText(TextId::grid_collapse_all)};
    const int images[3] = {-1, 4, 5};
    for (int i = 0; i < 3; ++i)
    {
        TMenuItem* item = make<TMenuItem>(this);
        item->SetCaption(texts[i]);
        if (i > 0)
        {
            item->SetImageIndex(images[i]);
            item->OnClick = [this](TObject* sender) { expandCollapseOnClick(sender); };
        }
        gridMenu->Items()->Add(item);
        m_menuItems[i] = item;
    }
}

ZM_tree_grid::~ZM_tree_grid() = default;

void ZM_tree_grid::setRootCount(int value)
{
    if (value == m_rootCount) return;
    m_rootCount = value;
    // The limit changes which nodes become rows, so a full redraw is forced; setTreeLines changes
    // only how rows look and just repaints.
    ForceRedraw(true);
}

void ZM_tree_grid::setTreeLines(TreeLinesType value)
{
    if (value == m_treeLines) return;
    m_treeLines = value;
    Invalidate();
}

Smp_Node* ZM_tree_grid::getNode(int row)
{
    return static_cast<Smp_Node*>(getItem(AdjustRowNumber(row)));
}

int ZM_tree_grid::GetNodeOffset(Smp_Node* node, bool withSign)
{
    Smp_Node* root = getRoot();
    // Answers 0 for a null node or an empty roots list; otherwise the offset is measured from the
    // first root's level.
    if (!node || !root) return 0;
    return ::GetNodeOffset(node, root->m_level, withSign);
}

// ---- Rows --------------------------------------------------------------------------------------

int ZM_tree_grid::countGridRows()
{
    // Example with 1 fixed row, 2 additional rows on top and 5 tree rows: items holds 3 nulls
    // followed by the 5 nodes from index 3, and n ends at 8.
    int n = FixedRows();
    if (m_additionalRowsOnTop) n += AdditionalsRows();
    items.assign(static_cast<size_t>(n), nullptr);
    const size_t firstTreeRow = items.size();
    std::function<bool(Smp_Node*)> include;
    // With no handler, include stays empty and AppendTreeRows takes every visible node.
    if (OnNodeCount)
        include = [this](Smp_Node* node)
        {
            bool count = true;
            OnNodeCount(this, node, count);
            return count;
        };
    int topCount = 0;
    // A copy: the application's handler may not change the roots under the walk.
    const std::vector<Smp_Node*> walk = roots;
    for (Smp_Node* root : walk)
        n += AppendTreeRows(root, m_rootCount, topCount, include, items);
    if (!m_additionalRowsOnTop && AdditionalsRows() != 0)
    {
        n += AdditionalsRows();
        // Trailing additional rows are null entries as well, so the watch skips them.
        items.resize(static_cast<size_t>(n), nullptr);
    }
    // Indexing last marks the rows fresh, so a WM_TREE_RECOUNT still in the queue finds nothing
    // stale.
    m_watch.Index(firstTreeRow);
    return n;
}

// ---- Cells -------------------------------------------------------------------------------------

void ZM_tree_grid::ColWidthsChanged()
{
    ZM_common_grid::ColWidthsChanged();
    // If the tree column is hidden, its indentation, lines and sign move to the column that
    // GetFirstVisibleColId answers for it.
    realTreeColId = getColHidden(treeColId) ? GetFirstVisibleColId(treeColId) : treeColId;
}

bool ZM_tree_grid::initCellDrawing(int col, int row, const TRect& rect, TGridDrawState drawState)
{
    if (!ZM_common_grid::initCellDrawing(col, row, rect, drawState)) return false;
    if (cellData.colId == realTreeColId) cellData.AddStateFlag(GCS_TREE_COLUMN);
    return true;
}

void ZM_tree_grid::invokeCellDataEvent()
{
    ZM_common_grid::invokeCellDataEvent();
    // cellData.value is taken as the row's node, and the text starts after that node's indentation
    // and sign.
    if (cellData.IsStateFlag(GCS_TREE_COLUMN) && cellData.value)
        textRect.left += GetNodeOffset(reinterpret_cast<Smp_Node*>(cellData.value), true);
}

void ZM_tree_grid::drawCellBackground()
{
    ZM_common_grid::drawCellBackground();
    if (!cellData.IsStateFlag(GCS_TREE_COLUMN)) return;
    const int row = cellData.row;
    // Both this row's node and the next row's node go to DrawTreeStructure, with one flag for a
    // single root and one for gray lines.
    DrawTreeStructure(drawCanvas->Handle(), cellRect, static_cast<Smp_Node*>(getItem(row)),
                      static_cast<Smp_Node*>(getItem(row + 1)), getRoot(), m_rootCount == 1, 0,
                      m_treeLines == tlGray);
}

void ZM_tree_grid::setEditorRect(TRect rect)
{
    Smp_Node* node = get_current_node();
    // The editor starts 2 pixels left of where the indented text begins.
    if ((EditedCellState() & GCS_TREE_COLUMN) && node) rect.left += GetNodeOffset(node, true) - 2;
    ZM_common_grid::setEditorRect(rect);
}

// ---- Check marks -------------------------------------------------------------------------------

bool ZM_tree_grid::get_checks(int row)
{
    if (!UseChecks()) return false;
    if (Smp_Node* node = getNode(row)) return node->is_checked();
    // Rows with no node, such as fixed or additional rows, fall back to getChecks.
    return getChecks(row);
}

bool ZM_tree_grid::checkRow(int row, bool checked)
{
    // The base grid gives the answer, and the node then takes the same mark whatever that answer
    // was.
    const bool answer = ZM_common_grid::checkRow(row, checked);
    if (Smp_Node* node = getNode(row)) node->set_checked(checked);
    return answer;
}

// ---- Expanding and collapsing ------------------------------------------------------------------

void ZM_tree_grid::expandWithEvent(Smp_Node* node, bool expanded)
{
    if (!node) return;
    // The handler's answer replaces the requested state.
    if (OnExpandCollapse) expanded = OnExpandCollapse(this, node, expanded);
    node->set_expanded(expanded);
}

void ZM_tree_grid::ChangeNodeState(Smp_Node* node, bool expanded)
{
    if (!node) return;
    Smp_Node_Iterator<Smp_Node> it(node);
    for (Smp_Node* n = node; n; n = it.next())
        if (n->m_first_child && !n->is_childless()) expandWithEvent(n, expanded);
}

void ZM_tree_grid::change_all_state(bool expanded)
{
    // Walks the first root and its m_next siblings, not the other entries of roots.
    for (Smp_Node* r = getRoot(); r; r = r->m_next)
        ChangeNodeState(r, expanded);
    ForceRedraw(true);
}

void ZM_tree_grid::expandCollapseOnClick(TObject* item)
{
    // The expand-all entry expands; any other sender, meaning the collapse-all entry, collapses.
    change_all_state(item == m_menuItems[1]);
}

void ZM_tree_grid::MouseDown(TMouseButton button, TShiftState shift, int x, int y)
{
    if (button == mbLeft)
    {
        int col = -1, row = -1;
        MouseToCell(x, y, col, row);
        Smp_Node* node = col >= 0 && row >= 0 ? getNode(row) : nullptr;
        // Only the tree column of a row whose node has a first child reacts here; every other
        // click goes to the base grid unchanged.
        if (node && node->m_first_child && (GetCellState(col, row) & GCS_TREE_COLUMN))
        {
            const int x0 = CellRect(col, row).left;
            const int o = GetNodeOffset(node, true);
            // The sign lies in the 18 pixels before the text. With the cell at x 100 and an offset
            // of 40, any x from 123 to 139 hits it.
            if (x > x0 + o - 18 && x < x0 + o)
            {
                if (!node->is_childless()) expandWithEvent(node, !node->get_expanded());
                // OnTreeSignClick runs after the toggle, even for a childless node, and sets the
                // state it answers directly without going through OnExpandCollapse.
                if (OnTreeSignClick) node->set_expanded(OnTreeSignClick(this, node, node->get_expanded()));
                // The base handler sees the click only when it moves to another cell.
                if (col != Col() || row != Row()) ZM_common_grid::MouseDown(mbLeft, shift, x, y);
                setRow(row);
                ForceRedraw(true);
                return;
            }
        }
    }
    ZM_common_grid::MouseDown(button, shift, x, y);
}

void ZM_tree_grid::WndProc(TMessage& message)
{
    // Handled here and never passed on to the base grid.
    if (message.Msg == WM_TREE_RECOUNT)
    {
        // The application may have counted again already.
        if (m_watch.Stale()) ForceRedraw(true);
        return;
    }
    // A negative GetKeyState means the key's high bit is set, so Shift is held down.
    const bool shift = GetKeyState(VK_SHIFT) < 0;
    if (message.Msg == WM_KEYDOWN && shift)
    {
        const WPARAM key = message.WParam;
        Smp_Node* node = get_current_node();
        if (node && (key == VK_RIGHT || key == VK_LEFT || key == VK_SPACE))
        {
            // Shift+Right expands, Shift+Left collapses and Shift+Space toggles the current row's
            // node.
            expandWithEvent(node, key == VK_RIGHT || (key == VK_SPACE && !node->get_expanded()));
            ForceRedraw(true);
            return;
        }
    }
    // The WM_CHAR from the same Shift+Space press is swallowed so the space never reaches the base
    // grid.
    if (message.Msg == WM_CHAR && shift && message.WParam == u' ') return;
    ZM_common_grid::WndProc(message);
}

void ZM_tree_grid::sort()
{
    // The base sort runs first; then the tree reorders siblings using the same sort_col_proc
    // order.
    ZM_common_grid::sort();
    Smp_Node* root = getRoot();
    if (!root) return;
    // sort_col_proc answers below zero when a comes first; the casts only drop const for that
    // call.
    const SMP_LESS less = [this](const Smp_Node* a, const Smp_Node* b)
    { return sort_col_proc(const_cast<Smp_Node*>(a), const_cast<Smp_Node*>(b)) < 0; };
    if (root->m_tree)
        root->m_tree->sort_stable(less);
    else
        // Like the tree's sort: the branch of every top node, the top nodes keeping their order.
        for (Smp_Node* r = root; r; r = r->m_next)
            r->sort_branch_stable(less, true);
}
