/*
 * Reads a libxml2 element in place. Of resolves a view to its holder and node, and the accessors
 * pass these to the shared helpers. FirstChild and NextSibling follow libxml2's child and sibling
 * links and skip nodes that are not elements.
 */
#include "platform/xml/xml_element_reader.h"

#include "platform/xml/xml_doc_holder.h"

namespace pal
{

XmlElementReader XmlElementReader::Of(const _di_IXMLNode& element)
{
    // A null view is refused here, before NodeBehind is given its raw pointer.
    if (!element) throw EInvalidPointer(u"Access through a nil interface");
    XmlDocHolder* holder = nullptr;
    xmlNodePtr node = nullptr;
    if (!NodeBehind(element.get(), holder, node) || node->type != XML_ELEMENT_NODE)
        throw EXMLDocError(u"Only elements of a document can be read as elements");
    return XmlElementReader(holder, node);
}

std::u16string_view XmlElementReader::Name() const
{
    return ElementName(*m_holder, m_element);
}

bool XmlElementReader::Attribute(std::u16string_view name, UnicodeString& value) const
{
    return ElementAttribute(m_element, name, value);
}

bool XmlElementReader::HasAttribute(std::u16string_view name) const
{
    return ElementHasAttribute(m_element, name);
}

UnicodeString XmlElementReader::Text() const
{
    return ElementText(*m_holder, m_element);
}

XmlElementReader XmlElementReader::FirstElement(XmlDocHolder* holder, xmlNodePtr node)
{
    // Texts, comments and other non-element nodes are passed over along the next links: for
    // children text, comment, element, the third is returned. With no element left, the result is
    // an empty reader whose bool is false.
    while (node && node->type != XML_ELEMENT_NODE)
        node = node->next;
    return node ? XmlElementReader(holder, node) : XmlElementReader();
}

XmlElementReader XmlElementReader::FirstChild() const
{
    return FirstElement(m_holder, m_element->children);
}

XmlElementReader XmlElementReader::NextSibling() const
{
    return FirstElement(m_holder, m_element->next);
}

_di_IXMLNode XmlElementReader::View() const
{
    return ViewOfNode(*m_holder, m_element);
}

} // namespace pal
