#pragma once
// A BCF document reference of a topic.

#include "platform/rtl/ustring.h"

class DocumentReference
{
public:
    // Empty, for the readers: the GUID comes from the element.
    DocumentReference() = default;
    // A reference the user adds: a new GUID.
    DocumentReference(const UnicodeString& referencedDocument, const UnicodeString& description,
                      bool external);

    UnicodeString Guid;
    bool isExternal = false;
    UnicodeString ReferencedDocument;
    UnicodeString Description;
};
