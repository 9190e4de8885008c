#pragma once
// UTF_Text: a cell text, plain or HTML-like. A source whose first character is U+0163 is
// HTML-like: the marker is dropped and the rest drawn by DrawHTML.

#include "platform/gfx/types.h"
#include "platform/gfx/wingdi.h"
#include "platform/rtl/ustring.h"

struct UTF_Text
{
    static constexpr char16_t HtmlMarker = 0x0163;

    UTF_Text() = default;
    explicit UTF_Text(const UnicodeString& source);

    // Plain text through DrawTextW (with DT_NOPREFIX), HTML-like text through DrawHTML (centred
    // by its measured width when DT_CENTER is asked for).
    int DrawTextW(HDC hdc, TRect& rect, long flags) const;

    UnicodeString text;
    bool isHtml = false;
};
