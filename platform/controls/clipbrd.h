#pragma once
// The class library's Clipbrd unit: the clipboard's text.

#include "platform/rtl/sysutils.h"

class TClipboard
{
public:
    // The CF_UNICODETEXT text, empty when there is none.
    UnicodeString AsText();
    void SetAsText(const UnicodeString& value);
};

// The one clipboard object of the process.
TClipboard* Clipboard();
