#pragma once
// The values of a store that the saves write as XML attributes: in the own document, in BCF markup
// and in the value lists of a BCF extension schema. An attribute holds less than a text
// (pal::MaxXmlAttributeValue bytes of UTF-8), so whatever is read into them keeps to that.

#include <functional>

#include "platform/rtl/ustring.h"

class TLCommentFile;

// Each such value with what it is (a field's name) and whose (a topic's, comment's or viewpoint's
// GUID; empty for the store's own); `visit` may change it.
void ForEachAttributeValue(
    TLCommentFile& store,
    const std::function<void(const char16_t* what, const UnicodeString& owner, UnicodeString& value)>& visit);

// Whether an attribute holds the whole value.
bool FitsAttribute(const UnicodeString& value);
// Shortens the value to what an attribute holds, between characters; false when it fits already.
bool KeepToAttributeLimit(UnicodeString& value);
