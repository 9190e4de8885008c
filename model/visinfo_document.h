#pragma once
// The visualization-info document ("*.bcfv") of an exported viewpoint, from what was read of the
// viewer beforehand: it asks the viewer nothing, so it may be built and serialised on any thread.

#include <memory>
#include <vector>

#include "archive/file_format.h"
#include "model/viewpoint.h"
#include "platform/rtl/uninitialized.h"
#include "platform/xml/xml_intf.h"
#include "sdk/viewer_records.h"

struct VisinfoContent
{
    FileFormat format = FileFormat::Bcf_2_1;
    // The viewpoint written: a copy of its own (Viewpoint::DocumentCopy), taken on the caller's
    // thread, so that a document made on another thread reads nothing the caller may change.
    std::shared_ptr<const Viewpoint> viewpoint;
    // The IFC GUIDs of its components, and in BCF 1.0 of the topic's objects.
    Viewpoint::ResolvedGuids guids;
    std::vector<UnicodeString> listed;
    // Read from a view state: the camera and the clipping planes, in the model's unit.
    bool fromState = false;
    viewer::DirectionCamera camera{};
    std::vector<viewer::CuttingPlane> planes;
    // Metres per model unit.
    double factor = 1;
};

// A new BCF document: UTF-8, indented.
_di_IXMLDocument NewBcfDocument();

// The namespaces the BCF schemas' documents declare.
extern const char16_t* const kXsdNamespace;
extern const char16_t* const kXsiNamespace;

// The Components element of the viewpoint (nothing in BCF 1.0 or 2.0 without components); in
// BCF 1.0 with the objects `listed` too.
void AddComponentsElement(const _di_IXMLNode& root, const Viewpoint& viewpoint,
                          const Viewpoint::ResolvedGuids& guids, FileFormat format,
                          const std::vector<UnicodeString>& listed = {});
// The camera of a view (nothing when its numbers are none the schemas could take); lengths in the
// model's unit times `factor`.
void AddCameraElement(const _di_IXMLNode& root, const viewer::DirectionCamera& camera, double factor);
// ClippingPlanes, when there are planes.
void AddClippingPlanesElement(const _di_IXMLNode& root, const std::vector<viewer::CuttingPlane>& planes,
                              double factor);

// The whole document: components, then the camera, lines and clipping planes in the schemas'
// order (the camera and planes only from a view state).
_di_IXMLDocument VisinfoDocument(const VisinfoContent& content);
// The same, serialised.
void WriteVisinfoDocument(const VisinfoContent& content, pal::ByteBuffer& bytes);
