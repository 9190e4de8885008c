#pragma once
// The rows of a tree grid: the visible nodes of an ordered forest, one per row, and a watch that
// keeps those rows from pointing at deleted nodes.

#include <functional>
#include <utility>
#include <vector>

#include "zm/base/smp_node.h"

// Appends the rows of one root to items: the root (or its first following sibling that is not
// hidden) and every visible node after it down to the root's level, through the root's following
// siblings. With rootCount not 0, top-level rows (of the root's level) stop once topCount has
// reached it. include may leave a node out. Answers the number of rows appended.
int AppendTreeRows(Smp_Node* root, int rootCount, int& topCount,
                   const std::function<bool(Smp_Node*)>& include, std::vector<void*>& items);

// Follows node deletions for a tree grid: a deleted node leaves the rows (its entry in items
// becomes null) and the roots, and changed() is told so that the rows can be counted again.
class TreeRowWatch
{
public:
    TreeRowWatch(std::vector<void*>& items, std::vector<Smp_Node*>& roots, std::function<void()> changed);
    ~TreeRowWatch();
    TreeRowWatch(const TreeRowWatch&) = delete;
    TreeRowWatch& operator=(const TreeRowWatch&) = delete;

    // After the rows were counted: entries from firstRow on that are not null are nodes.
    void Index(size_t firstRow);
    // True from a deletion that touched the rows or roots until the next Index.
    bool Stale() const { return m_stale; }

private:
    static void Deleted(Smp_Node* node, void* context);
    void Drop(Smp_Node* node);

    std::vector<void*>& m_items;
    std::vector<Smp_Node*>& m_roots;
    std::function<void()> m_changed;
    // Nodes of the rows in address order, with their row.
    std::vector<std::pair<const Smp_Node*, size_t>> m_rows;
    bool m_stale = false;
};
