#pragma once
// The BCF BimSnippet of a topic.

#include "platform/rtl/uninitialized.h"
#include "platform/rtl/ustring.h"
#include "platform/xml/xml_element_builder.h"
#include "platform/xml/xml_element_reader.h"
#include "platform/xml/xml_intf.h"

struct BimSnippet
{
    // Appends a BimSnippet element to the Topic element of the own topics document.
    void SaveToTopicNode(const pal::XmlElementBuilder& topicNode) const;
    void LoadFromXmlNode(const pal::XmlElementReader& node);

    UnicodeString SnippetType;
    bool isExternal = false;
    UnicodeString Reference;
    UnicodeString ReferenceSchema;
    // The bytes of the archive's file that an internal snippet names, as for a document reference.
    pal::SharedBytes Content;
};
