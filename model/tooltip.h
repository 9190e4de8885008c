#pragma once
// The 3D label of a topic: a point on an object, the object's IFC GUID, a custom text (empty: the
// title and the first description line are shown) and the bottom flag handed to draw_label.

#include "model/document_dialect.h"
#include "platform/rtl/ustring.h"
#include "platform/xml/xml_element_builder.h"
#include "platform/xml/xml_element_reader.h"
#include "platform/xml/xml_intf.h"

struct Tooltip
{
    Tooltip() = default;
    // Read from a Tooltip element.
    Tooltip(const pal::XmlElementReader& node, const DocumentDialect& dialect);

    // The Tooltip element of the own topics document.
    void LoadFromXMLNode(const pal::XmlElementReader& node, const DocumentDialect& dialect);
    void SaveToXMLNode(const pal::XmlElementBuilder& node) const;

    double X = 0;
    double Y = 0;
    double Z = 0;
    UnicodeString IfcGuid;
    UnicodeString Text;
    bool Bottom = false;
};
