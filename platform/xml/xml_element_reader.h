#pragma once
// An element of a document read directly rather than through views of its nodes: for readers of
// large documents. It tells what the node interface tells of an element (its name, attributes,
// text and child elements), by the same rules. A reader is a plain handle: it is valid while its
// element is in its document, and does not keep the document alive.

#include <string_view>

#include "platform/rtl/ustring.h"
#include "platform/xml/xml_intf.h"

struct _xmlNode;

namespace pal
{

struct XmlDocHolder;

class XmlElementReader
{
public:
    // No element.
    XmlElementReader() = default;
    // The element behind a view of an element of a TXMLDocument; EInvalidPointer for a null view,
    // as going through it would raise, and EXMLDocError for anything else.
    static XmlElementReader Of(const _di_IXMLNode& element);

    explicit operator bool() const { return m_element != nullptr; }
    // As IXMLNode::NodeNameView.
    std::u16string_view Name() const;
    // As IXMLNode::GetAttribute: false when the element has no such attribute.
    bool Attribute(std::u16string_view name, UnicodeString& value) const;
    bool HasAttribute(std::u16string_view name) const;
    // As IXMLNode::Text.
    UnicodeString Text() const;
    // The first child element and the next sibling element, or none.
    XmlElementReader FirstChild() const;
    XmlElementReader NextSibling() const;
    // A view of the element, for code written for views.
    _di_IXMLNode View() const;

private:
    XmlElementReader(XmlDocHolder* holder, _xmlNode* element) : m_holder(holder), m_element(element) {}
    static XmlElementReader FirstElement(XmlDocHolder* holder, _xmlNode* node);

    XmlDocHolder* m_holder = nullptr;
    _xmlNode* m_element = nullptr;
};

} // namespace pal
