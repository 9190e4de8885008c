/*
 * Builds onto a libxml2 element directly. Of finds the holder and node behind an element view, and
 * each other method passes that pair to the shared tree helpers, so a child's builder carries the
 * same holder.
 */
#include "platform/xml/xml_element_builder.h"

#include "platform/xml/xml_doc_holder.h"

namespace pal
{

XmlElementBuilder XmlElementBuilder::Of(const _di_IXMLNode& element)
{
    XmlDocHolder* holder = nullptr;
    xmlNodePtr node = nullptr;
    // Checking the node type turns away views of a document's other nodes, such as its texts.
    if (!NodeBehind(element.get(), holder, node) || node->type != XML_ELEMENT_NODE)
        throw EXMLDocError(u"Only elements of a document can be built on");
    return XmlElementBuilder(holder, node);
}

XmlElementBuilder XmlElementBuilder::AddChild(std::u16string_view name) const
{
    return XmlElementBuilder(m_holder, AddElement(*m_holder, m_element, name, -1));
}

void XmlElementBuilder::SetAttribute(std::u16string_view name, const UnicodeString& value) const
{
    SetElementAttribute(*m_holder, m_element, name, value);
}

void XmlElementBuilder::SetText(const UnicodeString& value) const
{
    SetElementText(*m_holder, m_element, value);
}

} // namespace pal
