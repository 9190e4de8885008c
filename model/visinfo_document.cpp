/*
 * Builds the BCF visualization-info XML for one viewpoint from a VisinfoContent and serialises it
 * to bytes. VisinfoDocument makes an indented UTF-8 document, sets the root's Guid and namespace
 * attributes by format, then appends Components, camera, lines and clipping planes in that order.
 * WriteVisinfoDocument saves that document into a memory stream and copies the stream into the
 * caller's buffer. Camera position, plane locations and the orthogonal scale are multiplied by
 * content.factor, while directions and up vectors are written unscaled. The camera and planes are
 * written only when fromState is set.
 */
#include "model/visinfo_document.h"

#include <algorithm>
#include <cmath>

#include "model/model_text.h"
#include "model/xml_element.h"
#include "platform/rtl/memory_stream.h"
#include "platform/xml/xml_document.h"

using namespace xml_element;

// Defined outside the anonymous namespace so that they match the extern declarations of the
// header; VisinfoDocument writes them as xmlns:xsd and xmlns:xsi.
const char16_t* const kXsdNamespace = u"http://www.w3.org/2001/XMLSchema";
const char16_t* const kXsiNamespace = u"http://www.w3.org/2001/XMLSchema-instance";

namespace
{

// Both BCF schemas keep the field of view within these degrees.
constexpr int32_t kMinFieldOfView = 45;
constexpr int32_t kMaxFieldOfView = 60;

// Writes X, Y and Z children in that order, each through ToStr, so {1, 2, 3} becomes an element
// holding X 1, Y 2 and Z 3.
void AddPoint(const _di_IXMLNode& parent, const char16_t* name, const viewer::Vector3d& point)
{
    _di_IXMLNode node = parent->AddChild(Tag(name));
    AddText(node, u"X", ToStr(point.x));
    AddText(node, u"Y", ToStr(point.y));
    AddText(node, u"Z", ToStr(point.z));
}

// False when any coordinate is NaN or infinite; cameras and planes that fail it are left out
// rather than written.
bool Finite(const viewer::Vector3d& v)
{
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

viewer::Vector3d Scaled(const viewer::Vector3d& v, double factor)
{
    return {v.x * factor, v.y * factor, v.z * factor};
}

} // namespace

_di_IXMLDocument NewBcfDocument()
{
    _di_IXMLDocument document = new TXMLDocument(nullptr);
    document->SetActive(true);
    document->SetEncoding(u"UTF-8");
    TXMLDocOptions options = document->Options();
    options << doNodeAutoIndent;
    document->SetOptions(options);
    return document;
}

void AddComponentsElement(const _di_IXMLNode& root, const Viewpoint& viewpoint,
                          const Viewpoint::ResolvedGuids& guids, FileFormat format,
                          const std::vector<UnicodeString>& listed)
{
    // BCF 1.0 and 2.0 take a flat component list and skip the element when the list is empty. BCF
    // 2.1 always gets a Components element, filled with hints, selection, visibility and coloring
    // in that order.
    if (format == FileFormat::Bcf_2_0 || format == FileFormat::Bcf_1_0)
    {
        // The schemas want at least one Component in a Components element.
        const Viewpoint::ComponentList entries = format == FileFormat::Bcf_2_0
                                                     ? viewpoint.ComponentsOf_2_0(guids)
                                                     : viewpoint.ComponentsOf_1_0(guids, listed);
        if (!entries.empty()) viewpoint.SaveComponentList(root->AddChild(Tag(u"Components")), entries);
        return;
    }
    // Any format other than the three BCF versions gets no Components element.
    if (format != FileFormat::Bcf_2_1) return;
    _di_IXMLNode components = root->AddChild(Tag(u"Components"));
    viewpoint.SaveViewSetupHintsNode(components);
    viewpoint.SaveSelectionToComponentsNode(components, guids);
    viewpoint.SaveVisibilityToComponentsNode(components, guids);
    viewpoint.SaveColoringToComponentsNode(components, guids);
}

void AddCameraElement(const _di_IXMLNode& root, const viewer::DirectionCamera& camera, double factor)
{
    // Only zero fov counts as orthogonal; any other value, even a negative one, makes a
    // perspective camera.
    const bool perspective = camera.fov != 0;
    // An orthogonal view without scale, or a camera with numbers that are none, has no camera the
    // schemas could take.
    const bool scaled = std::isfinite(camera.zoom) && camera.zoom > 0;
    if (!(Finite(camera.view_point) && Finite(camera.direction) && Finite(camera.up) &&
          (perspective || scaled)))
        return;
    _di_IXMLNode node = root->AddChild(Tag(perspective ? u"PerspectiveCamera" : u"OrthogonalCamera"));
    // Only the view point is a length and is scaled; direction and up vector carry no unit.
    AddPoint(node, u"CameraViewPoint", Scaled(camera.view_point, factor));
    AddPoint(node, u"CameraDirection", camera.direction);
    AddPoint(node, u"CameraUpVector", camera.up);
    // A perspective fov is clamped, so 30 becomes 45, 90 becomes 60 and 50 stays 50. An orthogonal
    // scale is factor divided by zoom, so a factor of 0.001 and a zoom of 2 give 0.0005.
    if (perspective)
        AddText(node, u"FieldOfView",
                ToStr(static_cast<int>(std::clamp(camera.fov, kMinFieldOfView, kMaxFieldOfView))));
    else
        AddText(node, u"ViewToWorldScale", ToStr(factor / camera.zoom));
}

void AddClippingPlanesElement(const _di_IXMLNode& root, const std::vector<viewer::CuttingPlane>& planes,
                              double factor)
{
    if (planes.empty()) return;
    _di_IXMLNode list = root->AddChild(Tag(u"ClippingPlanes"));
    for (const viewer::CuttingPlane& plane : planes)
    {
        // A skipped plane still leaves the ClippingPlanes element, which stays empty if every
        // plane is skipped.
        if (!Finite(plane.location) || !Finite(plane.direction)) continue;
        _di_IXMLNode node = list->AddChild(Tag(u"ClippingPlane"));
        // The location is in metres; the direction is negated, so a viewer direction (0, 0, 1) is
        // written as (0, 0, -1).
        AddPoint(node, u"Location", Scaled(plane.location, factor));
        // The viewer keeps the opposite of BCF's direction.
        AddPoint(node, u"Direction", {-plane.direction.x, -plane.direction.y, -plane.direction.z});
    }
}

_di_IXMLDocument VisinfoDocument(const VisinfoContent& content)
{
    // content.viewpoint must not be null; it is dereferenced without a check.
    const Viewpoint& viewpoint = *content.viewpoint;
    _di_IXMLDocument document = NewBcfDocument();
    _di_IXMLNode root = document->AddChild(Tag(u"VisualizationInfo"));
    // BCF 2.1 requires the viewpoint's GUID here; BCF 2.0 has no such attribute.
    if (content.format == FileFormat::Bcf_2_1) root->Attributes(u"Guid") = viewpoint.Guid;
    // Formats that IsBcf2 accepts also get the xsd and xsi namespace declarations.
    if (IsBcf2(content.format))
    {
        root->Attributes(u"xmlns:xsd") = kXsdNamespace;
        root->Attributes(u"xmlns:xsi") = kXsiNamespace;
    }
    // The order of these calls fixes the order of the root's child elements.
    AddComponentsElement(root, viewpoint, content.guids, content.format, content.listed);
    if (content.fromState) AddCameraElement(root, content.camera, content.factor);
    viewpoint.SaveLinesNode(root, content.factor);
    if (content.fromState) AddClippingPlanesElement(root, content.planes, content.factor);
    return document;
}

void WriteVisinfoDocument(const VisinfoContent& content, pal::ByteBuffer& bytes)
{
    TMemoryStream stream;
    VisinfoDocument(content)->SaveToStream(&stream);
    const auto* data = static_cast<const unsigned char*>(stream.Memory());
    // A negative stream size is clamped to zero, which leaves the buffer empty instead of making
    // an invalid range.
    bytes.assign(data, data + std::max<int64_t>(stream.Size(), 0));
}
