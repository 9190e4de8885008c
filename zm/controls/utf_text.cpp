#include "zm/controls/utf_text.h"

#include "zm/controls/zm_html.h"

UTF_Text::UTF_Text(const UnicodeString& source)
{
    if (!source.IsEmpty() && source[1] == HtmlMarker)
    {
        isHtml = true;
        text = source.SubString(2, source.Length() - 1);
    }
    else
        text = source;
}

int UTF_Text::DrawTextW(HDC hdc, TRect& rect, long flags) const
{
    // The text is ours and const: DrawTextW may not write into it.
    const UINT f = static_cast<UINT>(flags) & ~static_cast<UINT>(DT_MODIFYSTRING);
    if (!isHtml) return ::DrawTextW(hdc, text.c_str(), text.Length(), &rect, f | DT_NOPREFIX);
    if (f & DT_CENTER)
    {
        RECT measured{0, 0, 10000, 10000};
        DrawHTML(hdc, text.c_str(), text.Length(), &measured, (f & ~DT_CENTER) | DT_CALCRECT);
        // Narrower or wider, by half the difference on each side.
        const int diff = (rect.Width() - (measured.right - measured.left)) / 2;
        rect.left += diff;
        rect.right -= diff;
        return DrawHTML(hdc, text.c_str(), text.Length(), &rect, f & ~DT_CENTER);
    }
    return DrawHTML(hdc, text.c_str(), text.Length(), &rect, f);
}
