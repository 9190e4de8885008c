#pragma once
// An element of a document being built, added to directly rather than through views of its nodes:
// for writers of large documents. It makes the tree the node interface makes (so the same markup),
// by the same rules for names, texts and their lengths. A builder is a plain handle: it is valid
// while its element is in its document, and does not keep the document alive.

#include <string_view>

#include "platform/rtl/ustring.h"
#include "platform/xml/xml_intf.h"

struct _xmlNode;

namespace pal
{

struct XmlDocHolder;

class XmlElementBuilder
{
public:
    XmlElementBuilder(XmlDocHolder* holder, _xmlNode* element) : m_holder(holder), m_element(element) {}
    // The element behind a view of an element of a TXMLDocument; EXMLDocError for anything else.
    static XmlElementBuilder Of(const _di_IXMLNode& element);

    // Appends a child element.
    XmlElementBuilder AddChild(std::u16string_view name) const;
    // As IXMLNode::SetAttribute with a text, and IXMLNode::SetText.
    void SetAttribute(std::u16string_view name, const UnicodeString& value) const;
    void SetText(const UnicodeString& value) const;

private:
    XmlDocHolder* m_holder;
    _xmlNode* m_element;
};

} // namespace pal
