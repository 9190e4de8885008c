#pragma once
// A BCF document reference of a topic.

#include "platform/rtl/uninitialized.h"
#include "platform/rtl/ustring.h"
#include "platform/xml/xml_element_builder.h"
#include "platform/xml/xml_element_reader.h"
#include "platform/xml/xml_intf.h"

class DocumentReference
{
public:
    // Empty, for the readers: the GUID comes from the element.
    DocumentReference() = default;
    // A reference the user adds: a new GUID.
    DocumentReference(const UnicodeString& referencedDocument, const UnicodeString& description,
                      bool external);

    // Appends a DocumentReference element to the Topic element of the own topics document.
    void SaveToTopicNode(const pal::XmlElementBuilder& topicNode) const;
    // No GUID is made when the element has none.
    void LoadFromXmlNode(const pal::XmlElementReader& node);

    UnicodeString Guid;
    bool isExternal = false;
    UnicodeString ReferencedDocument;
    UnicodeString Description;
    // The bytes of the archive's file that an internal reference names, when a BCF import found
    // it (null otherwise): kept in the project and written back by the BCF export. References
    // that name one file share its bytes.
    pal::SharedBytes Content;
};
