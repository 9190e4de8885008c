/*
 * Draws or measures text with a small set of HTML-like tags in one pass. Words are placed one at a
 * time in a font chosen by the current style bits, and lines end at br, p or word wrapping. Font
 * and highlight tags push and pop text colours. Unknown start tags are drawn as plain text and
 * unknown end tags are dropped. The device context is saved at the start and restored at the end,
 * and every font created for a style is deleted before returning.
 */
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

// attributes: text may follow the name before '>'. block: the tag discards a pending space and the
// spaces after it.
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

// Font style bits of a word; a combination indexes the call's fonts.
enum HtmlStyle : int
{
    styleBold = 1,
    styleItalic = 2,
    styleUnderline = 4,
    styleSuperscript = 8,
    styleSubscript = 16,
    // Five style bits give 32 combinations, which is the size of DrawHTML's font array.
    styleCombinations = 32
};

// The style bit a token switches on and off; 0 for tokens that are not styles.
int StyleOf(HtmlToken token)
{
    switch (token)
    {
    case tokBold:
        return styleBold;
    case tokItalic:
        return styleItalic;
    case tokUnderline:
        return styleUnderline;
    case tokSuperscript:
        return styleSuperscript;
    case tokSubscript:
        return styleSubscript;
    default:
        return 0;
    }
}

// Text and background of the highlight tags (hl, sl, mk).
constexpr COLORREF kHighlightText = 0xFFFFFF;
constexpr COLORREF kHlBackground = 0x78D838;
constexpr COLORREF kSlBackground = 0xC40FFF;
constexpr COLORREF kMkBackground = 0xFFC000;

// Super- and subscripts are set in a slightly smaller font and shifted by a quarter line.
constexpr double kScriptFontScale = 0.92;
// With a line height of 16 pixels, a script is shifted by 4.
constexpr int kScriptShiftDivisor = 4;

// The colour of a font tag is read from a fixed place: after "<font", exactly one separating
// character, and "color=".
constexpr const char16_t* kColorAttribute = u"color=";

// Text colours saved by font and highlight tags during one call.
class ColorStack
{
public:
    static constexpr int kCapacity = 12;

    // The bottom entry starts as the call's text colour: a stray closing tag restores it.
    explicit ColorStack(HDC hdc) { m_colors[0] = GetTextColor(hdc); }

    void Push(HDC hdc)
    {
        // Beyond twelve saved colours a new one is not stored, so its closing tag restores an
        // older colour.
        if (m_count < kCapacity) m_colors[m_count++] = GetTextColor(hdc);
    }
    void Pop(HDC hdc)
    {
        // On an empty stack the bottom entry is used as it stands.
        SetTextColor(hdc, m_count > 0 ? m_colors[--m_count] : m_colors[0]);
    }

private:
    COLORREF m_colors[kCapacity];
    int m_count = 0;
};

bool IsSpace(char16_t c)
{
    // The no-break space separates words just like a blank.
    return c == u'\t' || c == u'\n' || c == u' ' || c == 0xA0;
}

char16_t Lower(char16_t c)
{
    return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c - u'A' + u'a') : c;
}

// Only the text is lowered, so prefixes must be written in lower case; running past length fails
// the match.
bool StartsWithNoCase(const WCHAR* text, int at, int length, const char16_t* prefix)
{
    for (int k = 0; prefix[k]; ++k)
        if (at + k >= length || Lower(text[at + k]) != prefix[k]) return false;
    return true;
}

int HexDigit(const WCHAR* text, int at, int length)
{
    // The end of the text or a non-hex character reads as 0, so a short colour gets zeros in its
    // missing places.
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

// One pass over the text whose lambdas share the pen position, the style and the fonts made so
// far: kept whole rather than passing that state between pieces.
int DrawHTML(HDC hdc, const WCHAR* text, int length, RECT* rect, unsigned flags)
{
    if (!hdc || !text) return 0;
    // A negative length means the text ends at its first null.
    if (length < 0) length = static_cast<int>(std::char_traits<char16_t>::length(text));

    const int saved = SaveDC(hdc);
    ColorStack colors(hdc);
    // The index is the style bits. Entry 0 is the DC's own font; the others are made on first use.
    HFONT fonts[styleCombinations] = {};
    fonts[0] = static_cast<HFONT>(GetCurrentObject(hdc, OBJ_FONT));
    LOGFONTW base{};
    GetObjectW(fonts[0], sizeof base, &base);

    // The height of a sample string in the call's font serves as the line height d for every line.
    const int d = TextHeight(hdc, u"\u0139y");
    const bool measure = flags & DT_CALCRECT;
    const bool wrap = flags & DT_WORDBREAK;
    const bool singleLine = flags & DT_SINGLELINE;
    // The words are drawn from inside the caller's text: DrawTextW may not write into it.
    const UINT wordFlags =
        (flags & ~(DT_CENTER | DT_RIGHT | DT_VCENTER | DT_TABSTOP | DT_CALCRECT | DT_MODIFYSTRING)) |
        DT_NOPREFIX;

    // left and top are the origin and m is the line width. Without a rectangle, the current
    // position and the screen width from there are used.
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

    // x is the pen after the last word, y is the current line's offset and s is the space width in
    // the selected font. A wordStyle of -1 forces a font selection for the first word.
    int x = 0, y = 0, widest = 0, style = 0, wordStyle = -1, s = 0;
    // pending means a space has been seen since the last word, so the next word is preceded by s.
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
                lf.lfWeight = (style & styleBold) ? FW_BOLD : FW_NORMAL;
                lf.lfItalic = (style & styleItalic) ? 1 : 0;
                lf.lfUnderline = (style & styleUnderline) ? 1 : 0;
                if (style & (styleSuperscript | styleSubscript))
                    lf.lfHeight = static_cast<LONG>(lf.lfHeight * kScriptFontScale);
                fonts[style] = CreateFontIndirectW(&lf);
            }
            SelectObject(hdc, fonts[style]);
            s = TextWidth(hdc, u" ", 1);
            wordStyle = style;
        }
        const int t = TextWidth(hdc, word, n);
        // Example: m = 100, x = 80, s = 4 and t = 30 give w = 84, and 114 > 100. With wrapping the
        // word moves to a new line at 0; without it, v and so m grow to 114.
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
            // A negative top stacks the lines by subtracting y, with the bottom d further in that
            // direction.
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
            if (style & styleSuperscript) r.top -= d / kScriptShiftDivisor;
            if (style & styleSubscript)
            {
                r.bottom += d / kScriptShiftDivisor;
                f |= DT_SINGLELINE | DT_BOTTOM;
            }
            DrawTextW(hdc, word, n, &r, f);
            // The check w >= s keeps a word at the start of a wrapped line, where w is 0, from
            // underlining a gap left of the margin.
            if (pending && (style & styleUnderline) && w >= s)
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
        // m keeps a widened line edge for the words that follow.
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
            // The last-to-first order tries br before its prefix b.
            for (int k = kTagCount - 1; k >= 0; --k)
                if (StartsWithNoCase(text, j, length, kTags[k].name))
                {
                    tag = &kTags[k];
                    break;
                }
            int tagEnd = -1; // one past the tag
            if (tag)
            {
                // A matched name is only a prefix. For tags without attributes it must be followed
                // directly by '>', so <bold> is not taken for b.
                const int afterName = j + static_cast<int>(std::char_traits<char16_t>::length(tag->name));
                if (tag->attributes && !endTag)
                {
                    int k = afterName;
                    while (k < length && text[k] != u'>' && text[k] != u'<')
                        ++k;
                    // Without a '>', the attribute tag ends at the next '<' or at the end of the
                    // text.
                    tagEnd = k < length && text[k] == u'>' ? k + 1 : k;
                }
                else if (afterName < length && text[afterName] == u'>')
                    tagEnd = afterName + 1;
            }
            if (tagEnd < 0)
            {
                // An unknown start tag is drawn as a word up to its name's end. For example, <abc>
                // is drawn whole, while <abc def> draws <abc and then def> as the next word.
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
            // Block tags drop the pending space. hadPending records whether one was seen, so
            // spaces after an inline tag are skipped only when a gap is already pending.
            const bool hadPending = pending;
            if (tag->block) pending = false;
            i = tagEnd;
            if (!endTag)
            {
                // Style bits are not counted, so the first closing tag of nested equal tags clears
                // the bit.
                style |= StyleOf(tag->token);
                switch (tag->token)
                {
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
                        // A paragraph adds one and a half lines, e.g. 24 pixels for d = 16, except
                        // at the very start of the text.
                        if (start != 0) y += d * 3 / 2;
                    }
                    break;
                case tokColor:
                {
                    const int attribute =
                        j + static_cast<int>(std::char_traits<char16_t>::length(tag->name)) + 1;
                    if (StartsWithNoCase(text, attribute, length, kColorAttribute))
                    {
                        int p =
                            attribute + static_cast<int>(std::char_traits<char16_t>::length(kColorAttribute));
                        if (p < length && (text[p] == u'"' || text[p] == u'\'')) ++p;
                        if (p < length && text[p] == u'#') ++p;
                        // Example: color="#FF8000" gives r = 255, g = 128 and b = 0; the quote and
                        // the '#' are optional.
                        const int r = HexDigit(text, p, length) * 16 + HexDigit(text, p + 1, length);
                        const int g = HexDigit(text, p + 2, length) * 16 + HexDigit(text, p + 3, length);
                        const int b = HexDigit(text, p + 4, length) * 16 + HexDigit(text, p + 5, length);
                        colors.Push(hdc);
                        SetTextColor(hdc, RGB(r, g, b));
                    }
                    break;
                }
                case tokHighlight:
                {
                    // The first letter of the tag name picks the background: h for hl, s for sl,
                    // and anything else for mk.
                    const char16_t first = Lower(text[j]);
                    SetBkColor(hdc, first == u'h'   ? kHlBackground
                                    : first == u's' ? kSlBackground
                                                    : kMkBackground);
                    SetBkMode(hdc, OPAQUE);
                    colors.Push(hdc);
                    SetTextColor(hdc, kHighlightText);
                    break;
                }
                default:
                    break;
                }
            }
            else
            {
                style &= ~StyleOf(tag->token);
                // Ending a highlight returns to a transparent background; the background colour
                // itself is left as set.
                if (tag->token == tokHighlight) SetBkMode(hdc, TRANSPARENT);
                if (tag->token == tokColor || tag->token == tokHighlight) colors.Pop(hdc);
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

    // RestoreDC reselects the original font first, so no created font is still selected when it is
    // deleted. Entry 0 belongs to the caller and is kept.
    RestoreDC(hdc, saved);
    for (int k = 1; k < styleCombinations; ++k)
        if (fonts[k]) DeleteObject(fonts[k]);

    if (measure && rect)
    {
        // Measuring sets the widest line as the width and the lines' extent y + d as the height,
        // in the direction of top's sign, and answers bottom minus top plus 2.
        rect->right = rect->left + widest;
        const int extent = y + d;
        rect->bottom = rect->top >= 0 ? rect->top + extent : rect->top - extent;
        return rect->bottom - rect->top + 2;
    }
    // Otherwise the offset of the last line's top is answered, which is 0 for a single line.
    return y;
}
