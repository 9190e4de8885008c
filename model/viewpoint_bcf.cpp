// A viewpoint's parts of BCF documents: the markup's Viewpoints element and, in a visualization
// info document, the components (selection, visibility, colouring) and the overlay lines.
#include <map>
#include <string>
#include <string_view>

#include "model/bcf_text.h"
#include "model/model_text.h"
#include "model/viewpoint.h"
#include "model/xml_element.h"
#include "platform/rtl/codepage.h"
#include "sdk/viewer_api.h"

using namespace std::literals;
using namespace xml_element;

namespace
{

// The IFC GUIDs of the objects, from one call to the viewer; empty for an object without one.
std::vector<UnicodeString> IfcGuids(void* pid, const std::vector<uint64_t>& ids)
{
    std::vector<UnicodeString> guids(ids.size());
    if (ids.empty()) return guids;
    std::vector<viewer::ObjectInfo2> infos(ids.size(), viewer::ObjectInfo2{});
    get_object_info2(pid, ids.data(), infos.data(), static_cast<uint32_t>(ids.size()));
    for (size_t i = 0; i < ids.size(); ++i)
        if (infos[i].guid) guids[i] = UnicodeString(infos[i].guid);
    return guids;
}

// One Component with IfcGuid per object that has a GUID (the schema's IfcGuid cannot be empty).
// False when none was written.
bool AddComponents(const _di_IXMLNode& parent, const std::vector<UnicodeString>& guids)
{
    bool any = false;
    for (const UnicodeString& guid : guids)
    {
        if (guid.IsEmpty()) continue;
        parent->AddChild(Tag(u"Component"))->Attributes(u"IfcGuid") = guid;
        any = true;
    }
    return any;
}

bool HasGuid(const std::vector<UnicodeString>& guids)
{
    for (const UnicodeString& guid : guids)
        if (!guid.IsEmpty()) return true;
    return false;
}

// The element children of that name, in order; comments, processing instructions, text and
// other elements are passed over.
template <class Visit>
void ForEachElement(const _di_IXMLNode& parent, std::u16string_view name, Visit visit)
{
    _di_IXMLNodeList children = parent->ChildNodes();
    for (int i = 0, n = children->Count(); i < n; ++i)
    {
        _di_IXMLNode child = children->Get(i);
        if (child->NodeType() == ntElement && child->NodeNameView() == name) visit(child);
    }
}

// The value of a two-character piece of a colour text: its leading hexadecimal digits.
uint32_t HexPiece(const std::u16string& text, size_t at)
{
    uint32_t value = 0;
    for (size_t i = at; i < at + 2 && i < text.size(); ++i)
    {
        const char16_t c = text[i];
        uint32_t digit;
        if (c >= u'0' && c <= u'9')
            digit = c - u'0';
        else if (c >= u'A' && c <= u'F')
            digit = c - u'A' + 10;
        else if (c >= u'a' && c <= u'f')
            digit = c - u'a' + 10;
        else
            break;
        value = value * 16 + digit;
    }
    return value & 0xFF;
}

void LoadLinePoint(const Children& line, std::u16string_view name, viewer::LinePoint& point)
{
    point = viewer::LinePoint{};
    _di_IXMLNode element = FindChild(line, name);
    if (!element) return;
    Children coordinates = element->ChildNodes();
    UnicodeString text;
    point.x = ChildText(coordinates, u"X"sv, text) ? FromStr(text) : 0;
    point.y = ChildText(coordinates, u"Y"sv, text) ? FromStr(text) : 0;
    point.z = ChildText(coordinates, u"Z"sv, text) ? FromStr(text) : 0;
}

} // namespace

void Viewpoint::SaveToXMLNode(_di_IXMLNode node, const FileFormat& format)
{
    node->Attributes(u"Guid") = Guid;
    // An empty name would send readers looking for a file that is not there.
    AddTextIfAny(node, u"Viewpoint", ViewpointFile);
    // Only a viewpoint with a picture names one.
    if (Image) AddTextIfAny(node, u"Snapshot", SnapshotFile);
    if (format == FileFormat::Bcf_2_1 && Index != 0) AddText(node, u"Index", Decimal(Index));
}

void Viewpoint::SaveSelectionToComponentsNode(_di_IXMLNode components)
{
    if (Selection.empty()) return;
    const std::vector<UnicodeString> guids = IfcGuids(pid, Selection);
    if (HasGuid(guids)) AddComponents(components->AddChild(Tag(u"Selection")), guids);
}

void Viewpoint::SaveVisibilityToComponentsNode(_di_IXMLNode components)
{
    // BCF 2.1 requires Visibility in every Components element; a viewpoint without exceptions
    // has no visibility of its own, which is everything shown.
    _di_IXMLNode visibility = components->AddChild(Tag(u"Visibility"));
    const std::vector<UnicodeString> guids = IfcGuids(pid, Exceptions);
    const bool exceptions = HasGuid(guids);
    visibility->Attributes(u"DefaultVisibility") = BoolText(!exceptions || DefaultVisibility != 0);
    if (exceptions) AddComponents(visibility->AddChild(Tag(u"Exceptions")), guids);
}

void Viewpoint::SaveColoringToComponentsNode(_di_IXMLNode components)
{
    _di_IXMLNode coloring;
    for (const auto& [color, ids] : Coloring)
    {
        const std::vector<UnicodeString> guids = IfcGuids(pid, ids);
        if (!HasGuid(guids)) continue;
        if (!coloring) coloring = components->AddChild(Tag(u"Coloring"));
        _di_IXMLNode group = coloring->AddChild(Tag(u"Color"));
        group->Attributes(u"Color") = ColorToText(color);
        AddComponents(group, guids);
    }
}

void Viewpoint::SaveComponentsNode_2_0(_di_IXMLNode components)
{
    std::map<std::u16string, Component> entries;
    auto entry = [&](const UnicodeString& guid) -> Component*
    {
        if (guid.IsEmpty()) return nullptr;
        Component& component = entries[guid.u16()];
        component.IfcGuid = guid;
        return &component;
    };
    const std::vector<UnicodeString> selected = IfcGuids(pid, Selection);
    for (const UnicodeString& guid : selected)
        if (Component* component = entry(guid)) component->Selected = component->HasSelected = true;
    if (DefaultVisibility == 0 || DefaultVisibility == 1)
        for (const UnicodeString& guid : IfcGuids(pid, Exceptions))
            if (Component* component = entry(guid))
            {
                component->Visible = DefaultVisibility == 0;
                component->HasVisible = true;
            }
    for (const auto& [color, ids] : Coloring)
        for (const UnicodeString& guid : IfcGuids(pid, ids))
            if (Component* component = entry(guid))
            {
                component->Color = color;
                component->HasColor = true;
            }
    for (const auto& [guid, component] : entries)
    {
        _di_IXMLNode node = components->AddChild(Tag(u"Component"));
        node->Attributes(u"IfcGuid") = component.IfcGuid;
        if (component.HasSelected) node->Attributes(u"Selected") = BoolText(component.Selected);
        if (component.HasVisible) node->Attributes(u"Visible") = BoolText(component.Visible);
        if (component.HasColor) node->Attributes(u"Color") = ColorToText(component.Color);
    }
}

void Viewpoint::LoadColoringNode(_di_IXMLNode components)
{
    _di_IXMLNode coloring;
    ForEachElement(components, u"Coloring"sv,
                   [&](const _di_IXMLNode& child)
                   {
                       if (!coloring) coloring = child;
                   });
    if (!coloring) return;
    ForEachElement(coloring, u"Color"sv,
                   [&](const _di_IXMLNode& group)
                   {
                       std::vector<uint64_t> ids = LoadComponentIds(group);
                       UnicodeString text;
                       OptionalAttribute(group, u"Color"sv, text);
                       Coloring[ColorFromText(text)] = std::move(ids);
                   });
}

void Viewpoint::LoadComponentsNode_2_0(_di_IXMLNode components)
{
    Selection.clear();
    Exceptions.clear();
    Coloring.clear();
    DefaultVisibility = 1;
    // Every attribute of a component is taken: the writer puts all that apply on one element.
    ForEachElement(components, u"Component"sv,
                   [&](const _di_IXMLNode& component)
                   {
                       UnicodeString guid, text;
                       if (!OptionalAttribute(component, u"IfcGuid"sv, guid) || guid.IsEmpty()) return;
                       const uint64_t id = calculate_object_id(pid, pal::ToUtf8(guid.u16()).c_str());
                       if (OptionalAttribute(component, u"Selected"sv, text) && BcfBool(text))
                           Selection.push_back(id);
                       if (OptionalAttribute(component, u"Visible"sv, text))
                       {
                           Exceptions.push_back(id);
                           DefaultVisibility = BcfBool(text) ? 0 : 1;
                       }
                       if (OptionalAttribute(component, u"Color"sv, text))
                           Coloring[ColorFromText(text)].push_back(id);
                   });
}

void Viewpoint::LoadLinesNode(_di_IXMLDocument document)
{
    _di_IXMLNode root = document->DocumentElement();
    if (!root) return;
    _di_IXMLNode lines = FindChild(Children(root->ChildNodes()), u"Lines"sv);
    if (!lines) return;
    ForEachElement(lines, u"Line"sv,
                   [&](const _di_IXMLNode& element)
                   {
                       Children children = element->ChildNodes();
                       viewer::Line line{};
                       LoadLinePoint(children, u"StartPoint"sv, line.start);
                       LoadLinePoint(children, u"EndPoint"sv, line.end);
                       line.color = 0xFF0000FF;
                       line.flag1 = 1;
                       line.flag2 = 1;
                       line.flag3 = 0;
                       Lines.push_back(line);
                   });
}

std::vector<uint64_t> Viewpoint::LoadComponentIds(_di_IXMLNode parent) const
{
    std::vector<uint64_t> ids;
    ForEachElement(parent, u"Component"sv,
                   [&](const _di_IXMLNode& component)
                   {
                       UnicodeString guid;
                       if (OptionalAttribute(component, u"IfcGuid"sv, guid) && !guid.IsEmpty())
                           ids.push_back(calculate_object_id(pid, pal::ToUtf8(guid.u16()).c_str()));
                   });
    return ids;
}

UnicodeString Viewpoint::ColorToText(uint32_t color) const
{
    const uint32_t bytes[] = {color >> 24, color & 0xFF, (color >> 8) & 0xFF, (color >> 16) & 0xFF};
    std::u16string text;
    for (size_t i = ColorsWithAlpha ? 0 : 1; i < 4; ++i)
    {
        text += u"0123456789ABCDEF"[(bytes[i] >> 4) & 15];
        text += u"0123456789ABCDEF"[bytes[i] & 15];
    }
    return UnicodeString(std::move(text));
}

uint32_t Viewpoint::ColorFromText(const UnicodeString& text)
{
    const std::u16string& s = text.u16();
    ColorsWithAlpha = s.size() >= 7;
    const size_t first = ColorsWithAlpha ? 2 : 0;
    const uint32_t alpha = ColorsWithAlpha ? HexPiece(s, 0) : 0xFF;
    const uint32_t red = HexPiece(s, first), green = HexPiece(s, first + 2), blue = HexPiece(s, first + 4);
    return red | green << 8 | blue << 16 | alpha << 24;
}
