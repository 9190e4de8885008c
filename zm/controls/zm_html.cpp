#include "zm/controls/zm_html.h"

#include <algorithm>
#include <cstring>
#include <string>

namespace
{

enum HtmlToken
{
    tokBold,
    tokItalic,
    tokUnderline,
    tokSuperscript,
    tokSubscript,
    tokLineBreak,
    tokParagraph,
    tokColor,
    tokHighlight
};

struct HtmlTag
{
    const char16_t* name;
    HtmlToken token;
    bool attributes;
    bool block;
};

// Searched from the last entry to the first.
const HtmlTag kTags[] = {
    {u"b", tokBold, false, false},          {u"br", tokLineBreak, false, true},
    {u"em", tokItalic, false, false},       {u"font", tokColor, true, false},
    {u"hl", tokHighlight, false, false},    {u"i", tokItalic, false, false},
    {u"p", tokParagraph, false, true},      {u"sl", tokHighlight, false, false},
    {u"strong", tokBold, false, false},     {u"sub", tokSubscript, false, false},
    {u"sup", tokSuperscript, false, false}, {u"u", tokUnderline, false, false},
    {u"mk", tokHighlight, false, false},
};
constexpr int kTagCount = sizeof kTags / sizeof kTags[0];

// The text colour stack, shared by all calls and emptied at the start of each.
COLORREF g_colorStack[12];
int g_colorCount = 0;

void PushColor(HDC hdc)
{
    if (g_colorCount < 12) g_colorStack[g_colorCount++] = GetTextColor(hdc);
}

void PopColor(HDC hdc)
{
    // On an empty stack the bottom entry is used as it stands.
    SetTextColor(hdc, g_colorCount > 0 ? g_colorStack[--g_colorCount] : g_colorStack[0]);
}

bool IsSpace(char16_t c)
{
    return c == u'\t' || c == u'\n' || c == u' ' || c == 0xA0;
}

char16_t Lower(char16_t c)
{
    return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c + 32) : c;
}

bool StartsWithNoCase(const WCHAR* text, int at, int length, const char16_t* prefix)
{
    for (int k = 0; prefix[k]; ++k)
        if (at + k >= length || Lower(text[at + k]) != prefix[k]) return false;
    return true;
}

int HexDigit(const WCHAR* text, int at, int length)
{
    if (at >= length) return 0;
    const char16_t c = text[at];
    if (c >= u'0' && c <= u'9') return c - u'0';
    if (c >= u'a' && c <= u'f') return c - u'a' + 10;
    if (c >= u'A' && c <= u'F') return c - u'A' + 10;
    return 0;
}

int TextHeight(HDC hdc, const char16_t* s)
{
    SIZE size{0, 0};
    GetTextExtentPoint32W(hdc, s, static_cast<int>(std::char_traits<char16_t>::length(s)), &size);
    return size.cy;
}

int TextWidth(HDC hdc, const WCHAR* s, int n)
{
    SIZE size{0, 0};
    GetTextExtentPoint32W(hdc, s, n, &size);
    return size.cx;
}

} // namespace

int DrawHTML(HDC hdc, const WCHAR* text, int length, RECT* rect, unsigned flags)
{
    if (!hdc || !text) return 0;
    if (length < 0) length = static_cast<int>(std::char_traits<char16_t>::length(text));

    const int saved = SaveDC(hdc);
    g_colorCount = 0;
    HFONT fonts[32] = {};
    fonts[0] = static_cast<HFONT>(GetCurrentObject(hdc, OBJ_FONT));
    LOGFONTW base{};
    GetObjectW(fonts[0], sizeof base, &base);

    const int d = TextHeight(hdc, u"\u0139y");
    const bool measure = flags & DT_CALCRECT;
    const bool wrap = flags & DT_WORDBREAK;
    const bool singleLine = flags & DT_SINGLELINE;
    // The words are drawn from inside the caller's text: DrawTextW may not write into it.
    const UINT wordFlags =
        (flags & ~(DT_CENTER | DT_RIGHT | DT_VCENTER | DT_TABSTOP | DT_CALCRECT | DT_MODIFYSTRING)) |
        DT_NOPREFIX;

    int left, top, m;
    if (rect)
    {
        left = rect->left;
        top = rect->top;
        m = std::max(0, static_cast<int>(rect->right - rect->left));
    }
    else
    {
        POINT p{0, 0};
        GetCurrentPositionEx(hdc, &p);
        left = p.x;
        top = p.y;
        m = GetDeviceCaps(hdc, HORZRES) - p.x;
    }

    int x = 0, y = 0, widest = 0, style = 0, wordStyle = -1, s = 0;
    bool pending = false;
    int i = 0;
    auto skipSpaces = [&]
    {
        while (i < length && IsSpace(text[i]))
            ++i;
    };
    auto placeWord = [&](const WCHAR* word, int n)
    {
        if (style != wordStyle)
        {
            if (!fonts[style])
            {
                LOGFONTW lf = base;
                lf.lfWeight = (style & 1) ? FW_BOLD : FW_NORMAL;
                lf.lfItalic = (style & 2) ? 1 : 0;
                lf.lfUnderline = (style & 4) ? 1 : 0;
                if (style & (8 | 16)) lf.lfHeight = static_cast<LONG>(lf.lfHeight * 0.92);
                fonts[style] = CreateFontIndirectW(&lf);
            }
            SelectObject(hdc, fonts[style]);
            s = TextWidth(hdc, u" ", 1);
            wordStyle = style;
        }
        const int t = TextWidth(hdc, word, n);
        int v = std::max(m, t);
        int w = x + (pending ? s : 0);
        if (w + t > v && pending)
        {
            // A break is only possible at a space.
            if (wrap)
            {
                y += d;
                w = 0;
            }
            else
                v = w + t;
        }
        if (!measure)
        {
            RECT r;
            r.left = left + w;
            r.right = left + v;
            if (top >= 0)
            {
                r.top = top + y;
                r.bottom = top + y + d;
            }
            else
            {
                r.top = top - y;
                r.bottom = top - d - y;
            }
            UINT f = wordFlags;
            if (style & 8) r.top -= d / 4;
            if (style & 16)
            {
                r.bottom += d / 4;
                f |= DT_SINGLELINE | DT_BOTTOM;
            }
            DrawTextW(hdc, word, n, &r, f);
            if (pending && (style & 4) && w >= s)
            {
                // Underlining runs across the gap.
                RECT gap = r;
                gap.left = left + w - s;
                gap.right = left + w;
                DrawTextW(hdc, u" ", 1, &gap, f);
            }
        }
        x = w + t;
        widest = std::max(widest, x);
        m = v;
        pending = false;
    };

    while (i < length)
    {
        if (IsSpace(text[i]))
        {
            pending = true;
            skipSpaces();
            continue;
        }
        if (text[i] == u'<')
        {
            const int start = i;
            int j = i + 1;
            const bool endTag = j < length && text[j] == u'/';
            if (endTag) ++j;
            int nameEnd = j;
            while (nameEnd < length && !IsSpace(text[nameEnd]) && text[nameEnd] != u'<' &&
                   text[nameEnd] != u'>')
                ++nameEnd;
            const HtmlTag* tag = nullptr;
            for (int k = kTagCount - 1; k >= 0; --k)
                if (StartsWithNoCase(text, j, length, kTags[k].name))
                {
                    tag = &kTags[k];
                    break;
                }
            int tagEnd = -1; // one past the tag
            if (tag)
            {
                const int afterName = j + static_cast<int>(std::char_traits<char16_t>::length(tag->name));
                if (tag->attributes && !endTag)
                {
                    int k = afterName;
                    while (k < length && text[k] != u'>' && text[k] != u'<')
                        ++k;
                    tagEnd = k < length && text[k] == u'>' ? k + 1 : k;
                }
                else if (afterName < length && text[afterName] == u'>')
                    tagEnd = afterName + 1;
            }
            if (tagEnd < 0)
            {
                const int close = nameEnd < length && text[nameEnd] == u'>' ? nameEnd + 1 : nameEnd;
                if (endTag)
                    i = close; // an unknown end tag is dropped
                else
                {
                    i = close;
                    placeWord(text + start, close - start);
                }
                continue;
            }
            const bool hadPending = pending;
            if (tag->block) pending = false;
            i = tagEnd;
            if (!endTag)
            {
                switch (tag->token)
                {
                case tokBold:
                    style |= 1;
                    break;
                case tokItalic:
                    style |= 2;
                    break;
                case tokUnderline:
                    style |= 4;
                    break;
                case tokSuperscript:
                    style |= 8;
                    break;
                case tokSubscript:
                    style |= 16;
                    break;
                case tokLineBreak:
                    if (!singleLine)
                    {
                        x = 0;
                        y += d;
                    }
                    break;
                case tokParagraph:
                    if (!singleLine)
                    {
                        x = 0;
                        if (start != 0) y += d * 3 / 2;
                    }
                    break;
                case tokColor:
                    // The attribute starts at the seventh character of the tag: after the name
                    // and exactly one separating character.
                    if (StartsWithNoCase(text, start + 6, length, u"color="))
                    {
                        int p = start + 12;
                        if (p < length && (text[p] == u'"' || text[p] == u'\'')) ++p;
                        if (p < length && text[p] == u'#') ++p;
                        const int r = HexDigit(text, p, length) * 16 + HexDigit(text, p + 1, length);
                        const int g = HexDigit(text, p + 2, length) * 16 + HexDigit(text, p + 3, length);
                        const int b = HexDigit(text, p + 4, length) * 16 + HexDigit(text, p + 5, length);
                        PushColor(hdc);
                        SetTextColor(hdc, RGB(r, g, b));
                    }
                    break;
                case tokHighlight:
                {
                    const char16_t first = Lower(text[j]);
                    const COLORREF back = first == u'h' ? 0x78D838 : first == u's' ? 0xC40FFF : 0xFFC000;
                    SetBkColor(hdc, back);
                    SetBkMode(hdc, OPAQUE);
                    PushColor(hdc);
                    SetTextColor(hdc, 0xFFFFFF);
                    break;
                }
                }
            }
            else
            {
                switch (tag->token)
                {
                case tokBold:
                    style &= ~1;
                    break;
                case tokItalic:
                    style &= ~2;
                    break;
                case tokUnderline:
                    style &= ~4;
                    break;
                case tokSuperscript:
                    style &= ~8;
                    break;
                case tokSubscript:
                    style &= ~16;
                    break;
                case tokColor:
                    PopColor(hdc);
                    break;
                case tokHighlight:
                    SetBkMode(hdc, TRANSPARENT);
                    PopColor(hdc);
                    break;
                default:
                    break;
                }
            }
            if (tag->block || hadPending) skipSpaces();
            continue;
        }
        int k = i;
        while (k < length && !IsSpace(text[k]) && text[k] != u'<')
            ++k;
        placeWord(text + i, k - i);
        i = k;
    }

    RestoreDC(hdc, saved);
    for (int k = 1; k < 32; ++k)
        if (fonts[k]) DeleteObject(fonts[k]);

    if (measure && rect)
    {
        rect->right = rect->left + widest;
        const int extent = y + d;
        rect->bottom = rect->top >= 0 ? rect->top + extent : rect->top - extent;
        return rect->bottom - rect->top + 2;
    }
    return y;
}
