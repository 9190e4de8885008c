/*
 * Implements the xml_element helpers: a cache of element-name strings shared by all threads,
 * writers that add text or Guid children, decimal and boolean texts, attribute readers, and the
 * constructors that collect an element's children into BasicChildren. Writers that take an
 * _di_IXMLNode go through Tag, so each name pointer becomes a UnicodeString once.
 */
#include "model/xml_element.h"

#include <charconv>
#include <mutex>
#include <unordered_map>

#include "platform/rtl/conversion.h"

namespace xml_element
{

const UnicodeString& Tag(const char16_t* name)
{
    // Viewpoint documents are written on the archive writer's threads as well. The names stay
    // where they were put when others are added. (A thread_local with a destructor would keep the
    // plugin library loaded until the process ends.)
    static std::mutex guard;
    // Keyed by pointer, not by text, so two different pointers to equal text get separate entries.
    // References returned stay valid because unordered_map does not move its nodes on rehash.
    static std::unordered_map<const char16_t*, UnicodeString> names;
    const std::lock_guard<std::mutex> lock(guard);
    auto found = names.find(name);
    // The lock is held from the lookup through the insert, so two threads missing the same name
    // still create only one entry.
    if (found == names.end()) found = names.emplace(name, UnicodeString(name)).first;
    return found->second;
}

void AddText(const _di_IXMLNode& parent, const char16_t* name, const UnicodeString& text)
{
    parent->AddChild(Tag(name))->SetText(text);
}

void AddTextIfAny(const _di_IXMLNode& parent, const char16_t* name, const UnicodeString& text)
{
    // Empty text adds no element at all.
    if (!text.IsEmpty()) AddText(parent, name, text);
}

void AddText(const pal::XmlElementBuilder& parent, std::u16string_view name, const UnicodeString& text)
{
    parent.AddChild(name).SetText(text);
}

void AddTextIfAny(const pal::XmlElementBuilder& parent, std::u16string_view name, const UnicodeString& text)
{
    if (!text.IsEmpty()) AddText(parent, name, text);
}

void AddGuidChild(const _di_IXMLNode& parent, const char16_t* name, const UnicodeString& guid)
{
    parent->AddChild(Tag(name))->Attributes(u"Guid") = guid;
}

UnicodeString BoolText(bool value)
{
    return value ? u"true" : u"false";
}

UnicodeString Decimal(int64_t value)
{
    // 24 characters are enough: the longest int64 text, -9223372036854775808, has 20.
    char text[24];
    char* end = std::to_chars(text, text + sizeof text, value).ptr;
    return UnicodeString(std::u16string(text, end));
}

UnicodeString RequiredAttribute(const pal::XmlElementReader& node, std::u16string_view name)
{
    UnicodeString value;
    if (!node.Attribute(name, value))
        throw EXMLDocError(u"The attribute \"" + UnicodeString(name) + u"\" of the element \"" +
                           UnicodeString(node.Name()) + u"\" is missing");
    return value;
}

bool OptionalAttribute(const pal::XmlElementReader& node, std::u16string_view name, UnicodeString& value)
{
    return node.Attribute(name, value);
}

bool BoolAttribute(const pal::XmlElementReader& node, std::u16string_view name)
{
    UnicodeString text;
    // A missing attribute gives false without calling StrToBool.
    return OptionalAttribute(node, name, text) && StrToBool(text);
}

Children::Children(const _di_IXMLNodeList& list)
{
    const int count = list->Count();
    Reserve(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i)
    {
        _di_IXMLNode child = list->Get(i);
        // Text, comment and other non-element nodes are skipped; the reserved count above includes
        // them and serves only as an upper bound.
        if (child->NodeType() != ntElement) continue;
        const std::u16string_view name = child->NodeNameView();
        Add(name, std::move(child));
    }
}

ElementChildren::ElementChildren(const pal::XmlElementReader& element)
{
    // Each child the reader yields is added, in document order.
    for (pal::XmlElementReader child = element.FirstChild(); child; child = child.NextSibling())
        Add(child.Name(), child);
}

} // namespace xml_element
