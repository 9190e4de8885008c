#pragma once
// The BCF BimSnippet of a topic.

#include "platform/rtl/ustring.h"

struct BimSnippet
{
    UnicodeString SnippetType;
    bool isExternal = false;
    UnicodeString Reference;
    UnicodeString ReferenceSchema;
};
