#pragma once
// Small helpers shared by the element readers and writers of the own topics document and of BCF:
// element names, text children, attributes and the child elements of one element by name.

#include <cstdint>
#include <iterator>
#include <span>
#include <string_view>
#include <utility>
#include <vector>

#include "model/local_date_time.h"
#include "platform/rtl/ustring.h"
#include "platform/xml/xml_element_builder.h"
#include "platform/xml/xml_element_reader.h"
#include "platform/xml/xml_intf.h"

namespace xml_element
{

// An element name as the XML layer takes it, made once per name rather than per element.
const UnicodeString& Tag(const char16_t* name);
void AddText(const _di_IXMLNode& parent, const char16_t* name, const UnicodeString& text);
void AddTextIfAny(const _di_IXMLNode& parent, const char16_t* name, const UnicodeString& text);
void AddText(const pal::XmlElementBuilder& parent, std::u16string_view name, const UnicodeString& text);
void AddTextIfAny(const pal::XmlElementBuilder& parent, std::u16string_view name, const UnicodeString& text);
// Appends an empty element with the attribute Guid.
void AddGuidChild(const _di_IXMLNode& parent, const char16_t* name, const UnicodeString& guid);
UnicodeString BoolText(bool value);
UnicodeString Decimal(int64_t value);

// The attribute's text; EXMLDocError when the element has no such attribute.
UnicodeString RequiredAttribute(const pal::XmlElementReader& node, std::u16string_view name);
bool OptionalAttribute(const pal::XmlElementReader& node, std::u16string_view name, UnicodeString& value);
// True only for an attribute that the class library reads as true.
bool BoolAttribute(const pal::XmlElementReader& node, std::u16string_view name);
// The same of the element of a view.
inline UnicodeString RequiredAttribute(const _di_IXMLNode& node, std::u16string_view name)
{
    return RequiredAttribute(pal::XmlElementReader::Of(node), name);
}
inline bool OptionalAttribute(const _di_IXMLNode& node, std::u16string_view name, UnicodeString& value)
{
    return OptionalAttribute(pal::XmlElementReader::Of(node), name, value);
}
inline bool BoolAttribute(const _di_IXMLNode& node, std::u16string_view name)
{
    return BoolAttribute(pal::XmlElementReader::Of(node), name);
}

inline UnicodeString TextOf(const _di_IXMLNode& node)
{
    return node->Text();
}
inline UnicodeString TextOf(const pal::XmlElementReader& node)
{
    return node.Text();
}

// The child elements of one element with their names, read in one pass, so that looking up the
// many optional children of a topic or comment needs no further walk through the XML layer.
template <class Node>
class BasicChildren
{
public:
    using Element = std::pair<std::u16string_view, Node>;

    // The first child element of that name, or null.
    const Node* Find(std::u16string_view name) const
    {
        for (const auto& [elementName, node] : Elements())
            if (elementName == name) return &node;
        return nullptr;
    }
    // In document order.
    std::span<const Element> Elements() const
    {
        return m_more.capacity() ? std::span<const Element>(m_more)
                                 : std::span<const Element>(m_inPlace, m_count);
    }

protected:
    // The few children of most elements are kept in place, without an allocation; `count` of
    // them at most are added.
    void Reserve(size_t count)
    {
        if (count > kKeptInPlace) m_more.reserve(count);
    }
    void Add(std::u16string_view name, Node node)
    {
        if (m_more.capacity())
            m_more.emplace_back(name, std::move(node));
        else if (m_count < kKeptInPlace)
            m_inPlace[m_count++] = Element(name, std::move(node));
        else
        {
            m_more.reserve(2 * kKeptInPlace);
            m_more.assign(std::make_move_iterator(m_inPlace), std::make_move_iterator(m_inPlace + m_count));
            m_more.emplace_back(name, std::move(node));
        }
    }

private:
    static constexpr size_t kKeptInPlace = 24;
    Element m_inPlace[kKeptInPlace];
    size_t m_count = 0;
    std::vector<Element> m_more;
};

// Of the element of a view.
class Children : public BasicChildren<_di_IXMLNode>
{
public:
    Children(const _di_IXMLNodeList& list);
};

// Of an element read directly.
class ElementChildren : public BasicChildren<pal::XmlElementReader>
{
public:
    explicit ElementChildren(const pal::XmlElementReader& element);
};

// The first child of that name, or none.
template <class Node>
Node FindChild(const BasicChildren<Node>& children, std::u16string_view name)
{
    const Node* found = children.Find(name);
    return found ? *found : Node();
}

// The text of the first child of that name, when there is one.
template <class Node>
bool ChildText(const BasicChildren<Node>& children, std::u16string_view name, UnicodeString& text)
{
    const Node* child = children.Find(name);
    if (!child) return false;
    text = TextOf(*child);
    return true;
}

template <class Node>
UnicodeString RequiredChildText(const BasicChildren<Node>& children, std::u16string_view name)
{
    UnicodeString text;
    if (!ChildText(children, name, text))
        throw EXMLDocError(u"Node \"" + UnicodeString(name) + u"\" not found");
    return text;
}

// How a document's date texts become date-times.
using DateReader = LocalDateTime (*)(const UnicodeString& text);
// A required date: the element must be there and not empty.
template <class Node>
LocalDateTime RequiredDate(const BasicChildren<Node>& children, std::u16string_view name, DateReader read)
{
    UnicodeString text = RequiredChildText(children, name);
    if (text.IsEmpty()) throw EXMLDocError(u"Node \"" + UnicodeString(name) + u"\" is empty");
    return read(text);
}

template <class Node>
bool OptionalDate(const BasicChildren<Node>& children, std::u16string_view name, LocalDateTime& value,
                  DateReader read)
{
    UnicodeString text;
    if (!ChildText(children, name, text)) return false;
    value = read(text);
    return true;
}

} // namespace xml_element
