#pragma once
// One element of a parsed XML document: a name (an id of the tree's names table, or a text when
// the name is not in it), a text value and attributes. Values are kept in Windows-1250, converted
// from the document's encoding as they are stored.

#include <memory>
#include <vector>

#include "zm/base/smp_tree.h"
#include "zm/base/xml_name_id.h"

class Xml_Tree;

// Tag id of a CDATA section node.
constexpr int XML_CDATA_TAG_ID = -2;

struct XML_ATTRIB
{
    std::unique_ptr<char[]> name; // null when the name is in the names table
    int name_id = -1;             // -1 when it is not
    std::unique_ptr<char[]> value;
};

class Xml_Tree_Node : public Smp_Node
{
public:
    Xml_Tree_Node() = default;
    ~Xml_Tree_Node() override;

    // Looks the name up in the tree's names table (ignoring case); an unknown name is kept as text.
    void set_tag(const char* name);
    void set_tag_id(int id);
    // The table's name for a valid id, else the kept text (null when there is none).
    const char* get_tag() const;
    int get_tag_id() const { return m_tagId; }
    char* get_value() const { return m_value.get(); }
    int get_attrib_count() const { return static_cast<int>(m_attribs.size()); }
    // Null when the index is out of range.
    XML_ATTRIB* get_attrib(int i);
    // Stores a copy converted from the document encoding (the parse's during a parse).
    void set_value(const char* text);
    void add_attrib(const char* name, const char* value);
    // First attribute whose name matches exactly (case-sensitive); null when none.
    char* get_attrib_value(const char* name) const;
    char* get_attrib_value(int id) const;
    // Drops the name, the value and the attributes (the attribute array is kept).
    void reset();
    const XML_NAME_ID* get_names() const;
    int get_names_count() const;
    Xml_Tree* get_xml_tree() const;
    // Writes the node to the library log.
    virtual void print_data();

    // Converts a text in place from the document encoding (the parse's during a parse) to
    // Windows-1250.
    static char* decode(char* text);

private:
    int m_tagId = -1;
    std::unique_ptr<char[]> m_tagText;
    std::unique_ptr<char[]> m_value;
    std::vector<XML_ATTRIB> m_attribs;
};

// A heap copy of the text, null for null.
std::unique_ptr<char[]> XmlDupText(const char* text);
