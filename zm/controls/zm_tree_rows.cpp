/*
 * Builds the list of tree rows and keeps it valid when nodes are deleted. AppendTreeRows walks the
 * forest from one root and pushes visible nodes into the grid's items. TreeRowWatch is registered
 * as a node-delete observer for its whole life and keeps an address-sorted index of those rows,
 * rebuilt by Index after each count. Drop uses that index to null a deleted node's rows and remove
 * the node from roots, and it calls changed() once until the next Index.
 */
#include "zm/controls/zm_tree_rows.h"

#include <algorithm>

int AppendTreeRows(Smp_Node* root, int rootCount, int& topCount,
                   const std::function<bool(Smp_Node*)>& include, std::vector<void*>& items)
{
    if (!root) return 0;
    const unsigned level = root->m_level;
    Smp_Node* p = root;
    // Leading hidden siblings are skipped, but the level stays that of the given root.
    while (p && p->is_hidden())
        p = p->m_next;
    int appended = 0;
    while (p && p->m_level >= level)
    {
        // With rootCount 1, the first top-level row is kept with its descendants, and the walk
        // stops at the next node of the root's level.
        if (rootCount != 0 && p->m_level == level && topCount >= rootCount) break;
        // A node that is left out does not count toward topCount, and the walk still goes on into
        // its descendants.
        if (!include || include(p))
        {
            if (p->m_level == level) ++topCount;
            items.push_back(p);
            ++appended;
        }
        p = p->get_next_visible();
    }
    return appended;
}

TreeRowWatch::TreeRowWatch(std::vector<void*>& items, std::vector<Smp_Node*>& roots,
                           std::function<void()> changed)
    : m_items(items), m_roots(roots), m_changed(std::move(changed))
{
    // this is the observer's context, so the destructor must remove it before the watch goes away.
    Smp_Node::add_delete_observer(&TreeRowWatch::Deleted, this);
}

TreeRowWatch::~TreeRowWatch()
{
    Smp_Node::remove_delete_observer(&TreeRowWatch::Deleted, this);
}

void TreeRowWatch::Index(size_t firstRow)
{
    m_rows.clear();
    for (size_t row = firstRow; row < m_items.size(); ++row)
        if (m_items[row]) m_rows.emplace_back(static_cast<const Smp_Node*>(m_items[row]), row);
    // Sorted by address, then by row, so Drop can find every row of a node by binary search.
    std::sort(m_rows.begin(), m_rows.end());
    m_stale = false;
}

void TreeRowWatch::Deleted(Smp_Node* node, void* context)
{
    static_cast<TreeRowWatch*>(context)->Drop(node);
}

void TreeRowWatch::Drop(Smp_Node* node)
{
    bool touched = false;
    auto range = std::equal_range(m_rows.begin(), m_rows.end(),
                                  std::make_pair(static_cast<const Smp_Node*>(node), size_t{0}),
                                  [](const auto& a, const auto& b) { return a.first < b.first; });
    for (auto it = range.first; it != range.second; ++it)
        if (it->second < m_items.size() && m_items[it->second] == node)
        {
            m_items[it->second] = nullptr;
            touched = true;
        }
    m_rows.erase(range.first, range.second);
    const auto before = m_roots.size();
    m_roots.erase(std::remove(m_roots.begin(), m_roots.end(), node), m_roots.end());
    touched = touched || m_roots.size() != before;
    if (!touched) return;
    // changed() runs only for the first deletion after Index; later deletions just keep the watch
    // stale.
    const bool first = !m_stale;
    m_stale = true;
    if (first && m_changed) m_changed();
}
