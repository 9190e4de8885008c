/*
 * Makes a reference the user adds, with a fresh GUID and the given document, description and
 * external flag.
 */
#include "model/document_reference.h"

#include "model/model_text.h"

DocumentReference::DocumentReference(const UnicodeString& referencedDocument,
                                     const UnicodeString& description, bool external)
    : Guid(CreateGuidString()), isExternal(external), ReferencedDocument(referencedDocument),
      Description(description)
{
}
