#pragma once
// The library's intrusive ordered forest: the first root, a node count and an update counter.
// The tree owns its roots; deleting it deletes every node.

#include <cstdint>

#include "zm/base/smp_node.h"
#include "zm/base/smp_node_ex.h"
#include "zm/base/smp_node_iterator.h"

class Smp_Tree
{
public:
    Smp_Tree() = default;
    Smp_Tree(const Smp_Tree&) = delete;
    Smp_Tree& operator=(const Smp_Tree&) = delete;
    virtual ~Smp_Tree();

    Smp_Node* add_root(Smp_Node* node);
    Smp_Node* add_first_root(Smp_Node* node);
    Smp_Node* get_last_root() const;
    // The last child of the node, or the last root for a null node.
    Smp_Node* tree_get_last_child(Smp_Node* node) const;
    void del_all_nodes();
    void calc_size();
    void begin_update() { ++m_update_count; }
    void end_update();
    void sort(SMP_COMPARE compare);
    void sort_stable(const SMP_LESS& less);
    void show_all();

    uint32_t get_count() const { return m_count; }
    Smp_Node* get_first_root() const { return m_first_root; }

    uint32_t m_count = 0;
    Smp_Node* m_first_root = nullptr;
    uint32_t m_update_count = 0;
};
