/*
 * Implements the forest's root-level operations. Root insertion goes through the last or first
 * root's own add_next or add_prev, so sibling linking stays in Smp_Node. m_update_count is raised
 * around bulk deletion and by begin_update. end_update recounts m_count with calc_size only when
 * the counter falls back to zero.
 */
#include "zm/base/smp_tree.h"

Smp_Tree::~Smp_Tree()
{
    m_update_count = 1; // no recounting while everything goes
    while (m_first_root)
        delete m_first_root;
}

Smp_Node* Smp_Tree::get_last_root() const
{
    return m_first_root ? m_first_root->get_last_sibling() : nullptr;
}

Smp_Node* Smp_Tree::tree_get_last_child(Smp_Node* node) const
{
    return node ? node->m_last_child : get_last_root();
}

Smp_Node* Smp_Tree::add_root(Smp_Node* node)
{
    if (!node) return node;
    if (Smp_Node* last = get_last_root()) return last->add_next(node);
    // The first root of an empty tree gets no parent or siblings, then update_node_tree_and_level
    // stamps level 0 and this tree on it.
    node->m_parent = node->m_prev = node->m_next = nullptr;
    m_first_root = node;
    node->update_node_tree_and_level(0, this);
    return node;
}

Smp_Node* Smp_Tree::add_first_root(Smp_Node* node)
{
    if (!node) return node;
    if (m_first_root) return m_first_root->add_prev(node);
    return add_root(node);
}

void Smp_Tree::del_all_nodes()
{
    ++m_update_count;
    while (m_first_root)
        delete m_first_root;
    --m_update_count;
    // Zeroed directly rather than recounted, since no node is left to walk.
    m_count = 0;
}

void Smp_Tree::calc_size()
{
    uint32_t count = 0;
    // Counts every node, not only roots, because get_next walks pre-order through each branch.
    for (Smp_Node* n = m_first_root; n; n = n->get_next())
        ++count;
    m_count = count;
}

void Smp_Tree::end_update()
{
    // An unmatched end_update is ignored rather than wrapping the unsigned counter below zero.
    if (m_update_count == 0) return;
    if (--m_update_count == 0) calc_size();
}

void Smp_Tree::sort(SMP_COMPARE compare)
{
    // Each root's branch is sorted with recursion, one root at a time.
    for (Smp_Node* r = m_first_root; r; r = r->m_next)
        r->sort_branch(compare, true);
}

void Smp_Tree::sort_stable(const SMP_LESS& less)
{
    for (Smp_Node* r = m_first_root; r; r = r->m_next)
        r->sort_branch_stable(less, true);
}

void Smp_Tree::show_all()
{
    if (m_first_root) m_first_root->show_all();
}
