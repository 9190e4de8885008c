/*
 * Builds the names table a tree's nodes resolve their names against, counting it as empty when no
 * table was made.
 */
#include "zm/base/xml_tree.h"

#include "zm/base/xml_tree_node.h"

// When prepare_names_tbl returns null, the count stays 0, so nodes treat every name as unknown.
Xml_Tree::Xml_Tree(const char** names, int count, bool flag)
    : m_names(prepare_names_tbl(names, count)), m_namesCount(m_names ? count : 0), m_flag(flag)
{
}

Xml_Tree::Xml_Tree(const char** names, int count, const char* (*callback)(int)) : m_flag(true)
{
    if (names && callback)
        for (int i = 0; i < count - 1; ++i)
            names[i] = callback(i);
    m_names.reset(prepare_names_tbl(names, count));
    m_namesCount = m_names ? count : 0;
}

Xml_Tree::~Xml_Tree() = default;

Xml_Tree_Node* Xml_Tree::get_root() const
{
    return static_cast<Xml_Tree_Node*>(get_first_root());
}
