// A viewpoint's parts of BCF documents: the markup's Viewpoints element and, in a visualization
// info document, the components (selection, visibility, colouring) and the overlay lines.
#include <algorithm>
#include <cmath>
#include <map>
#include <set>
#include <string>
#include <string_view>

#include "model/bcf_text.h"
#include "model/model_text.h"
#include "model/viewpoint.h"
#include "model/xml_element.h"
#include "platform/rtl/codepage.h"
#include "platform/rtl/conversion.h"
#include "sdk/viewer_api.h"

using namespace std::literals;
using namespace xml_element;

namespace
{

const std::vector<UnicodeString> kNoGuids;

// One list of components as written: the resolved GUIDs, then those held by GUID only.
struct GuidList
{
    const std::vector<UnicodeString>& resolved;
    const std::vector<UnicodeString>& unresolved;

    template <class Visit>
    void ForEach(Visit visit) const
    {
        for (const std::vector<UnicodeString>* part : {&resolved, &unresolved})
            for (const UnicodeString& guid : *part)
                visit(guid);
    }
    // Whether one of them is an IFC GUID (an object without one has an empty text).
    bool AnyGuid() const
    {
        for (const std::vector<UnicodeString>* part : {&resolved, &unresolved})
            for (const UnicodeString& guid : *part)
                if (IsIfcGuidShape(guid)) return true;
        return false;
    }
};

// One Component with IfcGuid per object that has an IFC GUID (the schemas take no other).
void AddComponents(const _di_IXMLNode& parent, const GuidList& guids)
{
    const UnicodeString& component = Tag(u"Component");
    const UnicodeString ifcGuid = u"IfcGuid";
    guids.ForEach(
        [&](const UnicodeString& guid)
        {
            if (IsIfcGuidShape(guid)) parent->AddChild(component)->SetAttribute(ifcGuid, guid);
        });
}

// The IfcGuid of a component read, when it is an IFC GUID; anything else given goes to `refused`.
bool ComponentGuid(const _di_IXMLNode& component, UnicodeString& guid, std::vector<UnicodeString>* refused)
{
    if (!OptionalAttribute(component, u"IfcGuid"sv, guid) || guid.IsEmpty()) return false;
    if (IsIfcGuidShape(guid)) return true;
    if (refused) refused->push_back(guid);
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

bool FiniteLine(const viewer::Line& line, double factor)
{
    for (const viewer::LinePoint* point : {&line.start, &line.end})
        if (!std::isfinite(point->x * factor) || !std::isfinite(point->y * factor) ||
            !std::isfinite(point->z * factor))
            return false;
    return true;
}

std::vector<UnicodeString> ObjectIfcGuids(void* pid, const std::vector<uint64_t>& ids)
{
    std::vector<UnicodeString> guids(ids.size());
    if (ids.empty()) return guids;
    // A record the viewer leaves as it was is no answer: the viewer writes each one it answers.
    static const char16_t unanswered[] = u"";
    viewer::ObjectInfo2 blank{};
    blank.guid = unanswered;
    std::vector<viewer::ObjectInfo2> infos(ids.size(), blank);
    get_object_info2(pid, ids.data(), infos.data(), static_cast<uint32_t>(ids.size()));
    for (size_t i = 0; i < ids.size(); ++i)
    {
        if (infos[i].guid == unanswered)
            throw EViewerCallFailed(u"The viewer did not tell the IFC GUIDs of the objects");
        if (infos[i].guid) guids[i] = UnicodeString(infos[i].guid);
    }
    return guids;
}

void Viewpoint::SaveToXMLNode(_di_IXMLNode node, const FileFormat& format)
{
    node->Attributes(u"Guid") = Guid;
    // An empty name would send readers looking for a file that is not there.
    AddTextIfAny(node, u"Viewpoint", ViewpointFile);
    // The exporter leaves the name empty for a viewpoint without a picture.
    AddTextIfAny(node, u"Snapshot", SnapshotFile);
    // BCF 2.0 has no Index.
    if (format == FileFormat::Bcf_2_1 && Index) AddText(node, u"Index", Decimal(*Index));
}

Viewpoint::ResolvedGuids Viewpoint::ResolveGuids(const FileFormat& format) const
{
    ResolvedGuids guids;
    guids.Selection = ObjectIfcGuids(pid, Selection);
    guids.Exceptions = ObjectIfcGuids(pid, Exceptions);
    for (const auto& [color, ids] : Coloring)
        guids.Coloring[color] = ObjectIfcGuids(pid, ids);
    // BCF 1.0 and 2.0 have no default: everything hidden is every object listed as hidden.
    if (format != FileFormat::Bcf_2_1 && DefaultVisibility == 0 &&
        !GuidList{guids.Exceptions, *UnresolvedExceptions}.AnyGuid())
        guids.AllObjects = ObjectIfcGuids(pid, AllObjects());
    return guids;
}

void Viewpoint::SaveSelectionToComponentsNode(_di_IXMLNode components)
{
    SaveSelectionToComponentsNode(components, ResolveGuids(FileFormat::Bcf_2_1));
}

void Viewpoint::SaveVisibilityToComponentsNode(_di_IXMLNode components)
{
    SaveVisibilityToComponentsNode(components, ResolveGuids(FileFormat::Bcf_2_1));
}

void Viewpoint::SaveColoringToComponentsNode(_di_IXMLNode components)
{
    SaveColoringToComponentsNode(components, ResolveGuids(FileFormat::Bcf_2_1));
}

void Viewpoint::SaveSelectionToComponentsNode(const _di_IXMLNode& components,
                                              const ResolvedGuids& resolved) const
{
    const GuidList guids{resolved.Selection, *UnresolvedSelection};
    if (guids.AnyGuid()) AddComponents(components->AddChild(Tag(u"Selection")), guids);
}

void Viewpoint::SaveVisibilityToComponentsNode(const _di_IXMLNode& components,
                                               const ResolvedGuids& resolved) const
{
    // BCF 2.1 requires Visibility in every Components element; a viewpoint without exceptions
    // has no visibility of its own, which is everything shown.
    _di_IXMLNode visibility = components->AddChild(Tag(u"Visibility"));
    const GuidList guids{resolved.Exceptions, *UnresolvedExceptions};
    // Hidden without exceptions is everything hidden.
    visibility->Attributes(u"DefaultVisibility") = BoolText(DefaultVisibility != 0);
    if (guids.AnyGuid()) AddComponents(visibility->AddChild(Tag(u"Exceptions")), guids);
}

void Viewpoint::SaveColoringToComponentsNode(const _di_IXMLNode& components,
                                             const ResolvedGuids& resolved) const
{
    _di_IXMLNode coloring;
    ForEachColorGroup(resolved,
                      [&](uint32_t color, const GuidList& guids)
                      {
                          if (!guids.AnyGuid()) return;
                          if (!coloring) coloring = components->AddChild(Tag(u"Coloring"));
                          _di_IXMLNode group = coloring->AddChild(Tag(u"Color"));
                          group->Attributes(u"Color") = ColorToText(color);
                          AddComponents(group, guids);
                      });
}

void Viewpoint::SaveComponentsNode_2_0(_di_IXMLNode components)
{
    SaveComponentList(components, ComponentsOf_2_0());
}

Viewpoint::ComponentList Viewpoint::ComponentsOf_2_0() const
{
    return ComponentsOf_2_0(ResolveGuids(FileFormat::Bcf_2_0));
}

Viewpoint::ComponentList Viewpoint::ComponentsOf_2_0(const ResolvedGuids& resolved) const
{
    ComponentList entries;
    auto entry = [&](const UnicodeString& guid) -> Component*
    {
        if (!IsIfcGuidShape(guid)) return nullptr;
        Component& component = entries[guid.u16()];
        component.IfcGuid = guid;
        return &component;
    };
    GuidList{resolved.Selection, *UnresolvedSelection}.ForEach(
        [&](const UnicodeString& guid)
        {
            if (Component* component = entry(guid)) component->Selected = component->HasSelected = true;
        });
    // BCF 2.0 has no default: everything hidden is every object listed as hidden.
    const bool allHidden =
        DefaultVisibility == 0 && !GuidList{resolved.Exceptions, *UnresolvedExceptions}.AnyGuid();
    const GuidList exceptions = allHidden ? GuidList{resolved.AllObjects, kNoGuids}
                                          : GuidList{resolved.Exceptions, *UnresolvedExceptions};
    const int32_t visible = allHidden ? 1 : DefaultVisibility;
    if (visible == 0 || visible == 1)
        exceptions.ForEach(
            [&](const UnicodeString& guid)
            {
                if (Component* component = entry(guid))
                {
                    component->Visible = visible == 0;
                    component->HasVisible = true;
                }
            });
    ForEachColorGroup(resolved,
                      [&](uint32_t color, const GuidList& guids)
                      {
                          guids.ForEach(
                              [&](const UnicodeString& guid)
                              {
                                  if (Component* component = entry(guid))
                                  {
                                      component->Color = color;
                                      component->HasColor = true;
                                  }
                              });
                      });
    return entries;
}

Viewpoint::ComponentList Viewpoint::ComponentsOf_1_0(const ResolvedGuids& resolved,
                                                     const std::vector<UnicodeString>& listed) const
{
    ComponentList entries = ComponentsOf_2_0(resolved);
    // An object listed for its colour alone would read as one of the topic's objects.
    std::erase_if(entries,
                  [](const auto& entry) { return !entry.second.HasSelected && !entry.second.HasVisible; });
    for (auto& [guid, component] : entries)
        component.HasColor = false;
    for (const UnicodeString& guid : listed)
        if (IsIfcGuidShape(guid)) entries[guid.u16()].IfcGuid = guid;
    return entries;
}

void Viewpoint::SaveComponentList(_di_IXMLNode components, const ComponentList& entries) const
{
    for (const auto& [guid, component] : entries)
    {
        _di_IXMLNode node = components->AddChild(Tag(u"Component"));
        node->Attributes(u"IfcGuid") = component.IfcGuid;
        if (component.HasSelected) node->Attributes(u"Selected") = BoolText(component.Selected);
        if (component.HasVisible) node->Attributes(u"Visible") = BoolText(component.Visible);
        if (component.HasColor) node->Attributes(u"Color") = ColorToText(component.Color);
    }
}

const std::array<std::pair<const char16_t*, Viewpoint::HintField>, 3> Viewpoint::SetupHintAttributes = {
    {{u"SpacesVisible", &SetupHints::SpacesVisible},
     {u"SpaceBoundariesVisible", &SetupHints::SpaceBoundariesVisible},
     {u"OpeningsVisible", &SetupHints::OpeningsVisible}}};

void Viewpoint::LoadViewSetupHintsNode(_di_IXMLNode components)
{
    SetupHints hints;
    if (components)
        ForEachElement(components, u"ViewSetupHints"sv,
                       [&](const _di_IXMLNode& node)
                       {
                           if (hints.Element) return;
                           hints.Element = true;
                           // A value that is no boolean is left out, as the schema could not take it.
                           for (const auto& [name, field] : SetupHintAttributes)
                           {
                               UnicodeString text;
                               bool value = false;
                               if (OptionalAttribute(node, name, text) && TryStrToBool(text.Trim(), value))
                                   hints.*field = value;
                           }
                       });
    ViewSetupHints = hints;
}

void Viewpoint::SaveViewSetupHintsNode(_di_IXMLNode components) const
{
    if (ViewSetupHints && !ViewSetupHints->Element) return;
    _di_IXMLNode node = components->AddChild(Tag(u"ViewSetupHints"));
    for (const auto& [name, field] : SetupHintAttributes)
    {
        const std::optional<bool> value =
            ViewSetupHints ? (*ViewSetupHints).*field : std::optional<bool>(false);
        if (value) node->Attributes(name) = BoolText(*value);
    }
}

void Viewpoint::LoadColoringNode(_di_IXMLNode components, std::vector<UnicodeString>* refused)
{
    _di_IXMLNode coloring;
    ForEachElement(components, u"Coloring"sv,
                   [&](const _di_IXMLNode& child)
                   {
                       if (!coloring) coloring = child;
                   });
    if (!coloring) return;
    // The colours read so far: a group read replaces what the viewpoint had in its colour, and
    // groups of one colour (texts that differ only in letter case among them) are joined.
    std::set<uint32_t> read;
    ForEachElement(coloring, u"Color"sv,
                   [&](const _di_IXMLNode& group)
                   {
                       std::vector<UnicodeString> unresolved;
                       const std::vector<uint64_t> ids = LoadComponentIds(group, &unresolved, refused);
                       UnicodeString text;
                       OptionalAttribute(group, u"Color"sv, text);
                       const uint32_t color = ColorFromText(text);
                       if (read.insert(color).second)
                       {
                           Coloring.erase(color);
                           UnresolvedColoring.Edit().erase(color);
                       }
                       std::vector<uint64_t>& objects = Coloring[color];
                       objects.insert(objects.end(), ids.begin(), ids.end());
                       if (!unresolved.empty())
                       {
                           std::vector<UnicodeString>& held = UnresolvedColoring.Edit()[color];
                           held.insert(held.end(), unresolved.begin(), unresolved.end());
                       }
                   });
}

void Viewpoint::LoadComponentsNode_2_0(_di_IXMLNode components, std::vector<UnicodeString>* refused)
{
    ClearComponents();
    // Objects listed shown and hidden, each as ids and as GUIDs the model lacks.
    std::vector<uint64_t> shown, hidden;
    std::vector<UnicodeString> shownGuids, hiddenGuids;
    // Every attribute of a component is taken: the writer puts all that apply on one element.
    ForEachElement(components, u"Component"sv,
                   [&](const _di_IXMLNode& component)
                   {
                       UnicodeString guid, text;
                       if (!ComponentGuid(component, guid, refused)) return;
                       const uint64_t id = calculate_object_id(pid, pal::ToUtf8(guid.u16()).c_str());
                       // An object the model lacks is kept by its GUID.
                       auto add = [&](std::vector<uint64_t>& ids, std::vector<UnicodeString>& guids)
                       { id ? ids.push_back(id) : guids.push_back(guid); };
                       if (OptionalAttribute(component, u"Selected"sv, text) && BcfBool(text))
                           add(Selection, UnresolvedSelection.Edit());
                       if (OptionalAttribute(component, u"Visible"sv, text))
                           BcfBool(text) ? add(shown, shownGuids) : add(hidden, hiddenGuids);
                       if (OptionalAttribute(component, u"Color"sv, text))
                       {
                           const uint32_t color = ColorFromText(text);
                           id ? Coloring[color].push_back(id)
                              : UnresolvedColoring.Edit()[color].push_back(guid);
                       }
                   });
    // Objects listed hidden mean the others are shown (those listed shown with them); a list of
    // shown objects alone is a view of them only.
    const bool onlyShown = hidden.empty() && hiddenGuids.empty() && (!shown.empty() || !shownGuids.empty());
    DefaultVisibility = onlyShown ? 0 : 1;
    Exceptions = std::move(onlyShown ? shown : hidden);
    UnresolvedExceptions = std::move(onlyShown ? shownGuids : hiddenGuids);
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

std::vector<uint64_t> Viewpoint::LoadComponentIds(_di_IXMLNode parent, std::vector<UnicodeString>* unresolved,
                                                  std::vector<UnicodeString>* refused) const
{
    std::vector<uint64_t> ids;
    ForEachElement(parent, u"Component"sv,
                   [&](const _di_IXMLNode& component)
                   {
                       UnicodeString guid;
                       if (!ComponentGuid(component, guid, refused)) return;
                       const uint64_t id = calculate_object_id(pid, pal::ToUtf8(guid.u16()).c_str());
                       if (id == 0 && unresolved)
                           unresolved->push_back(guid);
                       else
                           ids.push_back(id);
                   });
    return ids;
}

bool Viewpoint::HasUnresolved() const
{
    if (!UnresolvedExceptions->empty() || !UnresolvedSelection->empty()) return true;
    for (const auto& [color, guids] : *UnresolvedColoring)
        if (!guids.empty()) return true;
    return false;
}

template <class Visit>
void Viewpoint::ForEachColorGroup(const ResolvedGuids& resolved, Visit visit) const
{
    // By colour, each colour's resolved objects then those held by GUID only.
    auto a = resolved.Coloring.begin();
    auto b = UnresolvedColoring->begin();
    while (a != resolved.Coloring.end() || b != UnresolvedColoring->end())
    {
        const bool takeA =
            b == UnresolvedColoring->end() || (a != resolved.Coloring.end() && a->first <= b->first);
        const bool takeB =
            a == resolved.Coloring.end() || (b != UnresolvedColoring->end() && b->first <= a->first);
        visit(takeA ? a->first : b->first,
              GuidList{takeA ? a->second : kNoGuids, takeB ? b->second : kNoGuids});
        if (takeA) ++a;
        if (takeB) ++b;
    }
}

void Viewpoint::SaveLinesNode(_di_IXMLNode root, double metres) const
{
    _di_IXMLNode lines;
    for (const viewer::Line& line : Lines)
    {
        // The schemas' doubles are finite: "inf" or "nan" would not be one.
        if (!FiniteLine(line, metres)) continue;
        if (!lines) lines = root->AddChild(Tag(u"Lines"));
        _di_IXMLNode element = lines->AddChild(Tag(u"Line"));
        for (auto [name, point] : {std::pair{u"StartPoint", &line.start}, std::pair{u"EndPoint", &line.end}})
        {
            _di_IXMLNode end = element->AddChild(Tag(name));
            AddText(end, u"X", ToStr(point->x * metres));
            AddText(end, u"Y", ToStr(point->y * metres));
            AddText(end, u"Z", ToStr(point->z * metres));
        }
    }
}

UnicodeString Viewpoint::ColorToText(uint32_t color) const
{
    const uint32_t bytes[] = {color >> 24, color & 0xFF, (color >> 8) & 0xFF, (color >> 16) & 0xFF};
    std::u16string text;
    // A colour that is not opaque keeps its alpha whatever the other colours were read as.
    for (size_t i = ColorsWithAlpha || bytes[0] != 0xFF ? 0 : 1; i < 4; ++i)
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
