#pragma once
// The BCF BimSnippet of a topic.

#include "platform/rtl/ustring.h"
#include "platform/xml/xml_intf.h"

struct BimSnippet
{
    // Appends a BimSnippet element to the Topic element (the same in every format).
    void SaveToTopicNode(_di_IXMLNode topicNode) const;
    void LoadFromXmlNode(_di_IXMLNode node);

    UnicodeString SnippetType;
    bool isExternal = false;
    UnicodeString Reference;
    UnicodeString ReferenceSchema;
};
