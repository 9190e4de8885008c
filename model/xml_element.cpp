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
    static std::unordered_map<const char16_t*, UnicodeString> names;
    const std::lock_guard<std::mutex> lock(guard);
    auto found = names.find(name);
    if (found == names.end()) found = names.emplace(name, UnicodeString(name)).first;
    return found->second;
}

void AddText(const _di_IXMLNode& parent, const char16_t* name, const UnicodeString& text)
{
    parent->AddChild(Tag(name))->SetText(text);
}

void AddTextIfAny(const _di_IXMLNode& parent, const char16_t* name, const UnicodeString& text)
{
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
    char text[24];
    char* end = std::to_chars(text, text + sizeof text, value).ptr;
    return UnicodeString(std::u16string(text, end));
}

UnicodeString RequiredAttribute(const _di_IXMLNode& node, std::u16string_view name)
{
    OleVariant attribute = node->GetAttribute(name);
    if (attribute.IsNull())
        throw EXMLDocError(u"The attribute \"" + UnicodeString(name) + u"\" of the element \"" +
                           node->NodeName() + u"\" is missing");
    return static_cast<UnicodeString>(std::move(attribute));
}

bool OptionalAttribute(const _di_IXMLNode& node, std::u16string_view name, UnicodeString& value)
{
    OleVariant attribute = node->GetAttribute(name);
    if (attribute.IsNull()) return false;
    value = static_cast<UnicodeString>(std::move(attribute));
    return true;
}

bool BoolAttribute(const _di_IXMLNode& node, std::u16string_view name)
{
    UnicodeString text;
    return OptionalAttribute(node, name, text) && StrToBool(text);
}

Children::Children(const _di_IXMLNodeList& list)
{
    const int count = list->Count();
    // The few children of most elements are kept in place, without an allocation.
    if (count > static_cast<int>(kKeptInPlace)) m_more.reserve(count);
    for (int i = 0; i < count; ++i)
    {
        _di_IXMLNode child = list->Get(i);
        if (child->NodeType() != ntElement) continue;
        const std::u16string_view name = child->NodeNameView();
        if (m_more.capacity())
            m_more.emplace_back(name, std::move(child));
        else
            m_inPlace[m_count++] = Element(name, std::move(child));
    }
}

const _di_IXMLNode* Children::Find(std::u16string_view name) const
{
    for (const auto& [elementName, node] : Elements())
        if (elementName == name) return &node;
    return nullptr;
}

_di_IXMLNode FindChild(const Children& children, std::u16string_view name)
{
    const _di_IXMLNode* found = children.Find(name);
    return found ? *found : nullptr;
}

bool ChildText(const Children& children, std::u16string_view name, UnicodeString& text)
{
    const _di_IXMLNode* child = children.Find(name);
    if (!child) return false;
    text = (*child)->Text();
    return true;
}

UnicodeString RequiredChildText(const Children& children, std::u16string_view name)
{
    UnicodeString text;
    if (!ChildText(children, name, text))
        throw EXMLDocError(u"Node \"" + UnicodeString(name) + u"\" not found");
    return text;
}

LocalDateTime RequiredDate(const Children& children, std::u16string_view name, DateReader read)
{
    UnicodeString text = RequiredChildText(children, name);
    if (text.IsEmpty()) throw EXMLDocError(u"Node \"" + UnicodeString(name) + u"\" is empty");
    return read(text);
}

bool OptionalDate(const Children& children, std::u16string_view name, LocalDateTime& value, DateReader read)
{
    UnicodeString text;
    if (!ChildText(children, name, text)) return false;
    value = read(text);
    return true;
}

} // namespace xml_element
