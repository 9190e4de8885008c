/*
 * Implements the per-thread parse encoding and the storage of an element's name, value and
 * attributes. Xml_Parse_Encoding scopes form a chain per thread through m_outer. decode uses the
 * innermost scope, or the writer's setting outside a parse, when set_value and add_attrib convert
 * the texts they copy. Names go through the owning tree's table, so a node must be in an Xml_Tree
 * for its names to resolve to ids.
 */
#include "zm/base/xml_tree_node.h"

#include <cstring>

#include "zm/base/xml_tree.h"
#include "zm/base/xml_writer.h"
#include "zm/base/zm_codepage.h"
#include "zm/base/zm_log.h"
#include "zm/base/zm_str.h"

std::unique_ptr<char[]> XmlDupText(const char* text)
{
    if (!text) return nullptr;
    const size_t length = std::strlen(text);
    auto copy = std::make_unique<char[]>(length + 1);
    std::memcpy(copy.get(), text, length + 1);
    return copy;
}

namespace
{

std::unique_ptr<char[]> DupDecoded(const char* text)
{
    auto copy = XmlDupText(text);
    Xml_Tree_Node::decode(copy.get());
    return copy;
}

} // namespace

namespace
{
// Innermost scope of this thread; each thread parses with its own chain.
thread_local Xml_Parse_Encoding* t_parseEncoding = nullptr;
} // namespace

Xml_Parse_Encoding::Xml_Parse_Encoding(ENCD_type encoding) : m_encoding(encoding), m_outer(t_parseEncoding)
{
    // A scope links itself as innermost, and its destructor restores the outer one, so scopes must
    // end in reverse order of creation, which their use as stack objects ensures.
    t_parseEncoding = this;
}

Xml_Parse_Encoding::~Xml_Parse_Encoding()
{
    t_parseEncoding = m_outer;
}

void Xml_Parse_Encoding::set(ENCD_type encoding)
{
    // Values outside the enum, such as an index beyond the known encodings, leave the encoding as
    // it was.
    if (encoding >= ENCD_NONE && encoding <= ENCD_UTF_8) m_encoding = encoding;
}

Xml_Parse_Encoding* Xml_Parse_Encoding::current()
{
    return t_parseEncoding;
}

Xml_Tree_Node::~Xml_Tree_Node() = default;

char* Xml_Tree_Node::decode(char* text)
{
    if (!text) return nullptr;
    const Xml_Parse_Encoding* parse = Xml_Parse_Encoding::current();
    // During a parse the scope decides, including a DOCTYPE's change. Otherwise
    // get_encoding_type() decides. ENCD_NONE leaves the text as it is.
    switch (parse ? parse->get() : get_encoding_type())
    {
    case ENCD_ISO_8859_2:
        return iso2_w1250(text);
    case ENCD_UTF_8:
        return utf8_w1250_str(text);
    case ENCD_NONE:
        break;
    }
    return text;
}

Xml_Tree* Xml_Tree_Node::get_xml_tree() const
{
    // Null when the node is not in a tree or its tree is not an Xml_Tree; the name lookups then
    // see an empty table.
    return dynamic_cast<Xml_Tree*>(m_tree);
}

const XML_NAME_ID* Xml_Tree_Node::get_names() const
{
    const Xml_Tree* owner = get_xml_tree();
    return owner ? owner->get_names() : nullptr;
}

int Xml_Tree_Node::get_names_count() const
{
    const Xml_Tree* owner = get_xml_tree();
    return owner ? owner->get_names_count() : 0;
}

void Xml_Tree_Node::set_tag(const char* name)
{
    m_tagText.reset();
    const int id = xml_bsearch_i(name, get_names(), get_names_count());
    m_tagId = id;
    // A name found in the table keeps only its id, so get_tag later returns the table's spelling
    // rather than the document's.
    if (id < 0) m_tagText = XmlDupText(name);
}

void Xml_Tree_Node::set_tag_id(int id)
{
    // An id not in the table, such as XML_CDATA_TAG_ID, leaves get_tag returning null because the
    // text name is dropped here.
    m_tagText.reset();
    m_tagId = id;
}

const char* Xml_Tree_Node::get_tag() const
{
    if (m_tagId >= 0 && m_tagId < get_names_count())
        return xml_name_of_id(get_names(), get_names_count(), m_tagId);
    return m_tagText.get();
}

XML_ATTRIB* Xml_Tree_Node::get_attrib(int i)
{
    if (i < 0 || i >= get_attrib_count()) return nullptr;
    return &m_attribs[static_cast<size_t>(i)];
}

void Xml_Tree_Node::set_value(const char* text)
{
    m_value = DupDecoded(text);
}

void Xml_Tree_Node::add_attrib(const char* name, const char* value)
{
    XML_ATTRIB attrib;
    attrib.value = DupDecoded(value);
    attrib.name_id = xml_bsearch_i(name, get_names(), get_names_count());
    // Like set_tag, a known name is kept only as its id; an unknown one gets id -1 and a copy of
    // its text.
    if (attrib.name_id < 0) attrib.name = XmlDupText(name);
    m_attribs.push_back(std::move(attrib));
}

char* Xml_Tree_Node::get_attrib_value(const char* name) const
{
    if (!name) return nullptr;
    for (const XML_ATTRIB& attrib : m_attribs)
    {
        // A name known to the table is compared in the table's spelling.
        const char* own = attrib.name_id >= 0 && attrib.name_id < get_names_count()
                              ? xml_name_of_id(get_names(), get_names_count(), attrib.name_id)
                              : attrib.name.get();
        if (own && std::strcmp(own, name) == 0) return attrib.value.get();
    }
    return nullptr;
}

char* Xml_Tree_Node::get_attrib_value(int id) const
{
    for (const XML_ATTRIB& attrib : m_attribs)
        if (attrib.name_id == id) return attrib.value.get();
    return nullptr;
}

void Xml_Tree_Node::reset()
{
    m_tagText.reset();
    m_value.reset();
    m_tagId = -1;
    m_attribs.clear();
}

void Xml_Tree_Node::print_data()
{
    ZmStr line;
    // Indents by three spaces per level, counting the node's m_level plus one.
    line.add_sprintf("%*s%s", 3 * (m_level + 1), "", get_tag() ? get_tag() : "");
    for (const XML_ATTRIB& attrib : m_attribs)
    {
        const char* name =
            attrib.name ? attrib.name.get() : xml_name_of_id(get_names(), get_names_count(), attrib.name_id);
        line.ncat(" ", name ? name : "", "=", attrib.value ? attrib.value.get() : "", nullptr);
    }
    if (m_value) line.ncat("  ", m_value.get(), nullptr);
    log_level_print(1, "%s\n", line.c_str());
}
