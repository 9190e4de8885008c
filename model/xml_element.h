#pragma once
// Small helpers shared by the element readers and writers of the own topics document and of BCF:
// element names, text children, attributes and the child elements of one element by name.

#include <cstdint>
#include <span>
#include <string_view>
#include <utility>
#include <vector>

#include "model/local_date_time.h"
#include "platform/rtl/ustring.h"
#include "platform/xml/xml_element_builder.h"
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
UnicodeString RequiredAttribute(const _di_IXMLNode& node, std::u16string_view name);
bool OptionalAttribute(const _di_IXMLNode& node, std::u16string_view name, UnicodeString& value);
// True only for an attribute that the class library reads as true.
bool BoolAttribute(const _di_IXMLNode& node, std::u16string_view name);

// The child elements of one element with their names, read in one pass, so that looking up the
// many optional children of a topic or comment needs no further walk through the XML layer.
class Children
{
public:
    using Element = std::pair<std::u16string_view, _di_IXMLNode>;

    Children(const _di_IXMLNodeList& list);
    // The first child element of that name, or null.
    const _di_IXMLNode* Find(std::u16string_view name) const;
    // In document order.
    std::span<const Element> Elements() const
    {
        return m_more.capacity() ? std::span<const Element>(m_more)
                                 : std::span<const Element>(m_inPlace, m_count);
    }

private:
    static constexpr size_t kKeptInPlace = 24;
    Element m_inPlace[kKeptInPlace];
    size_t m_count = 0;
    std::vector<Element> m_more;
};

_di_IXMLNode FindChild(const Children& children, std::u16string_view name);
// The text of the first child of that name, when there is one.
bool ChildText(const Children& children, std::u16string_view name, UnicodeString& text);
UnicodeString RequiredChildText(const Children& children, std::u16string_view name);

// How a document's date texts become date-times.
using DateReader = LocalDateTime (*)(const UnicodeString& text);
// A required date: the element must be there and not empty.
LocalDateTime RequiredDate(const Children& children, std::u16string_view name, DateReader read);
bool OptionalDate(const Children& children, std::u16string_view name, LocalDateTime& value, DateReader read);

} // namespace xml_element
