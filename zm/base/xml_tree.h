#pragma once
// A parsed XML document: an ordered tree of Xml_Tree_Node elements whose names are matched
// against a names table given by the caller.

#include <memory>

#include "zm/base/smp_tree.h"
#include "zm/base/xml_encoding.h"
#include "zm/base/xml_name_id.h"

class Xml_Tree_Node;

class Xml_Tree : public Smp_Tree
{
public:
    Xml_Tree(const char** names, int count, bool flag);
    // Stores callback(i) into names[i] for i up to count - 2 first; the last entry stays.
    Xml_Tree(const char** names, int count, const char* (*callback)(int));
    ~Xml_Tree() override;

    const XML_NAME_ID* get_names() const { return m_names.get(); }
    int get_names_count() const { return m_namesCount; }
    bool get_flag() const { return m_flag; }
    // The first root element, null for an empty tree.
    Xml_Tree_Node* get_root() const;
    // The encoding the last document read into the tree was in (declared or the default).
    ENCD_type get_encoding() const { return m_encoding; }
    void set_encoding(ENCD_type encoding) { m_encoding = encoding; }

private:
    std::unique_ptr<XML_NAME_ID[]> m_names;
    int m_namesCount = 0;
    bool m_flag = false;
    ENCD_type m_encoding = ENCD_UTF_8;
};
