#pragma once
// Walks the nodes that follow a start node inside its branch (and, when asked, through the start
// node's following siblings and their branches), stepping over nodes that is_valid_curr_node()
// refuses.

#include "zm/base/smp_node.h"

template <class Node, class Base = Smp_Node>
class Smp_Node_Iterator
{
public:
    explicit Smp_Node_Iterator(Node* start, bool with_siblings = false)
        : m_curr(start), m_level(start ? start->m_level : 0), m_with_siblings(with_siblings)
    {
    }
    virtual ~Smp_Node_Iterator() = default;

    Node* curr() const { return m_curr; }

    // Steps to the next node; null (and the walk ends) when it leaves the branch.
    Node* next()
    {
        while (m_curr)
        {
            Base* n = static_cast<Base*>(m_curr)->get_next();
            if (!n || (m_with_siblings ? n->m_level < m_level : n->m_level <= m_level))
                m_curr = nullptr;
            else
            {
                m_curr = static_cast<Node*>(n);
                if (is_valid_curr_node()) break;
            }
        }
        return m_curr;
    }

    virtual bool is_valid_curr_node() { return true; }

protected:
    Node* m_curr;
    unsigned m_level;
    bool m_with_siblings;
};
