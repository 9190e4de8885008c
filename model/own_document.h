#pragma once
// Helpers of the own topics document "comments.xml" (format 0): the value-list elements, the
// elements this document adds for comment data (comments_xml.md).

#include <vector>

#include "model/viewpoint.h"
#include "platform/rtl/ustring.h"
#include "platform/xml/xml_element_builder.h"
#include "platform/xml/xml_element_reader.h"
#include "platform/xml/xml_intf.h"

// Fills a value-list element: attribute Default when the default is not empty, one Value per entry.
void SaveListToXml(const pal::XmlElementBuilder& element, const std::vector<UnicodeString>& list,
                   const UnicodeString& defaultValue);
// From the first such element, if any: the non-empty Value texts replace the list; a Default
// attribute replaces the default. Without the element both stay.
void LoadListFromXml(_di_IXMLDocument document, const UnicodeString& name, std::vector<UnicodeString>& list,
                     UnicodeString& defaultValue);

// A viewpoint element of that name under a Comment or Topic element: everything but the picture
// and the view state.
void SaveViewpointToXml(const pal::XmlElementBuilder& parentNode, const Viewpoint& viewpoint,
                        std::u16string_view element);
// A viewpoint read from a Viewpoint element (no host handle yet: the loader gives it one).
std::unique_ptr<Viewpoint> LoadViewpointFromXml(const pal::XmlElementReader& node);
