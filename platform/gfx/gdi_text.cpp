// Text output, text measuring and DrawTextW.

#include <algorithm>
#include <numeric>

#include "platform/gfx/device_context.h"
#include "platform/gfx/gdi_text_layout.h"

using namespace pal;

namespace
{

bool IsBlank(char16_t c)
{
    return c == u' ' || c == u'\t';
}

// Draws one run with its top-left corner at (x, top), device coordinates.
void DrawRun(DeviceContext* dc, int x, int top, std::u16string_view text, const int* advances,
             const RECT* clip, int underlineIndex)
{
    const LOGFONTW& lf = dc->m_state.font->m_font;
    FontEngine& engine = CurrentFontEngine();
    const FontMetrics m = engine.Metrics(lf);
    const int width = std::accumulate(advances, advances + text.size(), 0);
    CairoPtr cr = dc->BeginDraw(clip);
    const COLORREF color = dc->m_state.textColor;
    if (dc->m_state.bkMode == OPAQUE && width > 0)
    {
        SetSourceColor(cr.get(), dc->m_state.bkColor);
        cairo_rectangle(cr.get(), x, top, width, m.height);
        cairo_fill(cr.get());
    }
    const int baseline = top + m.ascent;
    engine.DrawGlyphs(cr.get(), lf, x, baseline, text, advances, color);
    SetSourceColor(cr.get(), color);
    if (lf.lfUnderline)
        cairo_rectangle(cr.get(), x, baseline + m.underlinePosition, width, m.underlineThickness);
    if (lf.lfStrikeOut)
        cairo_rectangle(cr.get(), x, baseline - m.strikeOutPosition, width, m.underlineThickness);
    if (underlineIndex >= 0 && underlineIndex < static_cast<int>(text.size()))
    {
        const int ux = x + std::accumulate(advances, advances + underlineIndex, 0);
        cairo_rectangle(cr.get(), ux, baseline + m.underlinePosition, advances[underlineIndex],
                        m.underlineThickness);
    }
    cairo_fill(cr.get());
}

std::u16string_view Text(LPCWSTR text, int count)
{
    if (!text) return {};
    if (count < 0) return std::u16string_view(text);
    return std::u16string_view(text, static_cast<size_t>(count));
}

} // namespace

namespace pal
{

namespace
{

struct Measurer
{
    const LOGFONTW& font;
    const std::u16string& s;
    std::vector<int> glyph; // engine advances of s
    int tabWidth;           // 0: tabs are ordinary glyphs

    int Advance(size_t i, int x) const
    {
        if (tabWidth > 0 && s[i] == u'\t') return tabWidth - x % tabWidth;
        return glyph[i];
    }
    TextLine Line(size_t a, size_t b, int underline) const
    {
        TextLine line;
        line.text = s.substr(a, b - a);
        int x = 0;
        for (size_t i = a; i < b; ++i)
        {
            const int adv = Advance(i, x);
            line.advances.push_back(adv);
            x += adv;
        }
        line.width = x;
        line.underline = underline >= static_cast<int>(a) && underline < static_cast<int>(b)
                             ? underline - static_cast<int>(a)
                             : -1;
        return line;
    }
};

int Sum(const std::vector<int>& v, size_t n)
{
    return std::accumulate(v.begin(), v.begin() + static_cast<long>(std::min(n, v.size())), 0);
}

// The longest prefix of at most n code units whose width plus extra fits, in one pass.
size_t FittingPrefix(const std::vector<int>& advances, size_t n, int extra, int width)
{
    int total = Sum(advances, n);
    while (n > 0 && total + extra > width)
    {
        --n;
        if (n < advances.size()) total -= advances[n];
    }
    return n;
}

void Ellipsize(const LOGFONTW& font, TextLine& line, int width, UINT format)
{
    static const std::u16string dots = u"...";
    int dotAdv[3];
    CurrentFontEngine().Advances(font, dots, dotAdv);
    const int dotsWidth = dotAdv[0] + dotAdv[1] + dotAdv[2];
    auto endEllipsis = [&](TextLine& l)
    {
        const size_t n = FittingPrefix(l.advances, l.text.size(), dotsWidth, width);
        l.text = l.text.substr(0, n) + dots;
        l.advances.resize(n);
        l.advances.insert(l.advances.end(), dotAdv, dotAdv + 3);
        l.width = Sum(l.advances, l.advances.size());
        if (l.underline >= static_cast<int>(n)) l.underline = -1;
    };
    if (format & DT_PATH_ELLIPSIS)
    {
        const size_t sep = line.text.find_last_of(u"\\/");
        if (sep != std::u16string::npos && sep > 0)
        {
            const int tailWidth = line.width - Sum(line.advances, sep);
            const size_t n = FittingPrefix(line.advances, sep, dotsWidth + tailWidth, width);
            if (Sum(line.advances, n) + dotsWidth + tailWidth <= width)
            {
                TextLine out;
                out.text = line.text.substr(0, n) + dots + line.text.substr(sep);
                out.advances.assign(line.advances.begin(), line.advances.begin() + static_cast<long>(n));
                out.advances.insert(out.advances.end(), dotAdv, dotAdv + 3);
                out.advances.insert(out.advances.end(), line.advances.begin() + static_cast<long>(sep),
                                    line.advances.end());
                out.width = Sum(out.advances, out.advances.size());
                out.underline = line.underline < static_cast<int>(n) ? line.underline : -1;
                line = std::move(out);
                return;
            }
        }
    }
    endEllipsis(line);
}

} // namespace

std::vector<TextLine> LayoutText(const LOGFONTW& font, std::u16string_view text, int width, UINT format,
                                 int tabLength)
{
    FontEngine& engine = CurrentFontEngine();
    // Prefix characters: "&&" is "&", "&x" underlines x; a lone "&" at the end disappears.
    std::u16string s;
    int underline = -1;
    if (format & DT_NOPREFIX)
        s.assign(text);
    else
        for (size_t i = 0; i < text.size(); ++i)
        {
            if (text[i] == u'&' && i + 1 < text.size())
            {
                ++i;
                if (text[i] != u'&' && !(format & DT_HIDEPREFIX)) underline = static_cast<int>(s.size());
            }
            else if (text[i] == u'&')
                continue;
            s += text[i];
        }
    Measurer m{font, s, std::vector<int>(s.size()), 0};
    engine.Advances(font, s, m.glyph.data());
    if (format & DT_EXPANDTABS) m.tabWidth = std::max(1, tabLength * engine.Metrics(font).aveCharWidth);

    const bool singleLine = format & DT_SINGLELINE;
    const bool wrap = (format & DT_WORDBREAK) && !singleLine;
    const bool editControl = format & DT_EDITCONTROL;
    std::vector<TextLine> lines;
    size_t p = 0;
    while (true)
    {
        size_t q = singleLine ? s.size() : s.find_first_of(u"\r\n", p);
        if (q == std::u16string::npos) q = s.size();
        if (!wrap)
            lines.push_back(m.Line(p, q, underline));
        else
        {
            size_t pos = p;
            while (true)
            {
                size_t i = pos, contentEnd = pos;
                int x = 0;
                bool any = false, broken = false;
                while (i < q)
                {
                    size_t j = i;
                    int bx = x;
                    while (j < q && IsBlank(s[j]))
                        bx += m.Advance(j++, bx);
                    if (j == q) break;
                    size_t k = j;
                    int wx = bx;
                    while (k < q && !IsBlank(s[k]))
                        wx += m.Advance(k++, wx);
                    if (wx <= width)
                    {
                        contentEnd = k;
                        x = wx;
                        any = true;
                        i = k;
                        continue;
                    }
                    if (any)
                    {
                        lines.push_back(m.Line(pos, contentEnd, underline));
                        pos = j;
                    }
                    else if (editControl)
                    {
                        // Break inside the word after the last character that fits.
                        size_t c = j;
                        int cx = bx;
                        while (c < k && (c == j || cx + m.Advance(c, cx) <= width))
                            cx += m.Advance(c++, cx);
                        lines.push_back(m.Line(pos, c, underline));
                        pos = c;
                    }
                    else
                    {
                        // The word stands alone and overflows.
                        lines.push_back(m.Line(pos, k, underline));
                        pos = k;
                        while (pos < q && IsBlank(s[pos]))
                            ++pos;
                    }
                    broken = true;
                    break;
                }
                if (!broken)
                {
                    lines.push_back(m.Line(pos, any ? contentEnd : pos, underline));
                    break;
                }
                if (pos >= q) break;
            }
        }
        if (q >= s.size()) break;
        p = q + ((s[q] == u'\r' && q + 1 < s.size() && s[q + 1] == u'\n') ? 2 : 1);
    }
    if (format & (DT_END_ELLIPSIS | DT_PATH_ELLIPSIS | DT_WORD_ELLIPSIS))
        for (TextLine& line : lines)
            if (line.width > width) Ellipsize(font, line, width, format);
    return lines;
}

} // namespace pal

BOOL ExtTextOutW(HDC hdc, int x, int y, UINT options, const RECT* rect, LPCWSTR text, UINT count,
                 const INT* dx)
{
    DeviceContext* dc = LookupDC(hdc);
    if (!dc || (count > 0 && !text)) return FALSE;
    RECT clip{};
    if (rect) clip = dc->ToDevice(*rect);
    if ((options & ETO_OPAQUE) && rect) dc->FillDeviceRect(clip, dc->m_state.bkColor);
    if (count == 0) return TRUE;
    const std::u16string_view s(text, count);
    std::vector<int> advances(count);
    const LOGFONTW& lf = dc->m_state.font->m_font;
    if (dx)
        std::copy(dx, dx + count, advances.begin());
    else
        CurrentFontEngine().Advances(lf, s, advances.data());
    const int width = std::accumulate(advances.begin(), advances.end(), 0);
    const FontMetrics m = CurrentFontEngine().Metrics(lf);
    const UINT align = dc->m_state.textAlign;
    if (align & TA_UPDATECP)
    {
        x = dc->m_state.position.x;
        y = dc->m_state.position.y;
    }
    int left = x;
    if ((align & TA_CENTER) == TA_CENTER)
        left -= width / 2;
    else if (align & TA_RIGHT)
        left -= width;
    int top = y;
    if ((align & TA_BASELINE) == TA_BASELINE)
        top -= m.ascent;
    else if (align & TA_BOTTOM)
        top -= m.height;
    DrawRun(dc, dc->ToDeviceX(left), dc->ToDeviceY(top), s, advances.data(),
            (options & ETO_CLIPPED) && rect ? &clip : nullptr, -1);
    if (align & TA_UPDATECP)
    {
        if ((align & TA_CENTER) == TA_CENTER)
            ;
        else if (align & TA_RIGHT)
            dc->m_state.position.x = x - width;
        else
            dc->m_state.position.x = x + width;
    }
    return TRUE;
}

BOOL TextOutW(HDC hdc, int x, int y, LPCWSTR text, int count)
{
    if (count < 0) return FALSE;
    return ExtTextOutW(hdc, x, y, 0, nullptr, text, static_cast<UINT>(count), nullptr);
}

BOOL GetTextExtentPoint32W(HDC hdc, LPCWSTR text, int count, LPSIZE size)
{
    return GetTextExtentExPointW(hdc, text, count, 0, nullptr, nullptr, size);
}

BOOL GetTextExtentExPointW(HDC hdc, LPCWSTR text, int count, int maxExtent, LPINT fit, LPINT dx, LPSIZE size)
{
    DeviceContext* dc = LookupDC(hdc);
    if (!dc || !size || count < 0 || (count > 0 && !text)) return FALSE;
    const LOGFONTW& lf = dc->m_state.font->m_font;
    std::vector<int> advances(static_cast<size_t>(count));
    CurrentFontEngine().Advances(lf, std::u16string_view(text ? text : u"", static_cast<size_t>(count)),
                                 advances.data());
    int x = 0, n = 0;
    for (int i = 0; i < count; ++i)
    {
        x += advances[i];
        if (dx) dx[i] = x;
        if (x <= maxExtent) n = i + 1;
    }
    if (fit) *fit = n;
    size->cx = x;
    size->cy = CurrentFontEngine().Metrics(lf).height;
    return TRUE;
}

BOOL GetTextMetricsW(HDC hdc, LPTEXTMETRICW tm)
{
    DeviceContext* dc = LookupDC(hdc);
    if (!dc || !tm) return FALSE;
    const LOGFONTW& lf = dc->m_state.font->m_font;
    const FontMetrics m = CurrentFontEngine().Metrics(lf);
    *tm = TEXTMETRICW{};
    tm->tmHeight = m.height;
    tm->tmAscent = m.ascent;
    tm->tmDescent = m.descent;
    tm->tmInternalLeading = m.internalLeading;
    tm->tmExternalLeading = m.externalLeading;
    tm->tmAveCharWidth = m.aveCharWidth;
    tm->tmMaxCharWidth = m.maxCharWidth;
    tm->tmWeight = lf.lfWeight == 0 ? FW_NORMAL : lf.lfWeight;
    tm->tmDigitizedAspectX = 96;
    tm->tmDigitizedAspectY = 96;
    tm->tmFirstChar = 0x20;
    tm->tmLastChar = 0xFFFC;
    tm->tmDefaultChar = 0x1F;
    tm->tmBreakChar = 0x20;
    tm->tmItalic = lf.lfItalic;
    tm->tmUnderlined = lf.lfUnderline;
    tm->tmStruckOut = lf.lfStrikeOut;
    tm->tmPitchAndFamily = static_cast<BYTE>((lf.lfPitchAndFamily & 0xF0) | 0x06); // variable pitch, TrueType
    tm->tmCharSet = lf.lfCharSet;
    return TRUE;
}

int GetTextFaceW(HDC hdc, int count, LPWSTR name)
{
    DeviceContext* dc = LookupDC(hdc);
    if (!dc) return 0;
    const LOGFONTW& lf = dc->m_state.font->m_font;
    int n = 0;
    while (n < LF_FACESIZE - 1 && lf.lfFaceName[n])
        ++n;
    if (!name) return n + 1;
    if (count <= 0) return 0;
    const int copy = std::min(n, count - 1);
    std::copy(lf.lfFaceName, lf.lfFaceName + copy, name);
    name[copy] = 0;
    return copy;
}

BOOL GetCharWidth32W(HDC hdc, UINT first, UINT last, LPINT widths)
{
    DeviceContext* dc = LookupDC(hdc);
    if (!dc || !widths || last < first || last > 0xFFFF) return FALSE;
    for (UINT c = first; c <= last; ++c)
    {
        const char16_t ch = static_cast<char16_t>(c);
        CurrentFontEngine().Advances(dc->m_state.font->m_font, std::u16string_view(&ch, 1),
                                     &widths[c - first]);
    }
    return TRUE;
}

int DrawTextExW(HDC hdc, LPWSTR text, int count, LPRECT rect, UINT format, DRAWTEXTPARAMS* params)
{
    DeviceContext* dc = LookupDC(hdc);
    if (!dc || !rect || (!text && count != 0)) return 0;
    int tabLength = 8;
    if (format & DT_TABSTOP)
    {
        tabLength = static_cast<int>((format >> 8) & 0xFF);
        format &= ~0xFF00u;
    }
    int leftMargin = 0, rightMargin = 0;
    if (params)
    {
        if (params->iTabLength > 0) tabLength = params->iTabLength;
        leftMargin = params->iLeftMargin;
        rightMargin = params->iRightMargin;
    }
    const std::u16string_view s = Text(text, count);
    const LOGFONTW& lf = dc->m_state.font->m_font;
    const FontMetrics fm = CurrentFontEngine().Metrics(lf);
    const int lineHeight = fm.height + ((format & DT_EXTERNALLEADING) ? fm.externalLeading : 0);
    if (params) params->uiLengthDrawn = static_cast<UINT>(s.size());
    if (s.empty())
    {
        if (format & DT_CALCRECT)
        {
            rect->right = rect->left;
            rect->bottom = rect->top + ((format & DT_SINGLELINE) ? lineHeight : 0);
        }
        return (format & DT_SINGLELINE) ? lineHeight : 0;
    }
    const int width = rect->right - rect->left - leftMargin - rightMargin;
    std::vector<TextLine> lines = LayoutText(lf, s, width, format, tabLength);
    // Like an edit control: a last line that would show only in part is left out (never the first).
    if ((format & DT_EDITCONTROL) && !(format & DT_CALCRECT) && !(format & DT_SINGLELINE))
    {
        const int room = rect->bottom - rect->top;
        size_t keep = 1;
        while (keep < lines.size() && static_cast<int>(keep + 1) * lineHeight <= room)
            ++keep;
        lines.resize(std::min(keep, lines.size()));
    }
    const int textHeight = static_cast<int>(lines.size()) * lineHeight;
    int maxWidth = 0;
    for (const TextLine& line : lines)
        maxWidth = std::max(maxWidth, line.width);
    if (format & DT_CALCRECT)
    {
        rect->right = rect->left + leftMargin + maxWidth + rightMargin;
        rect->bottom = rect->top + textHeight;
        return textHeight;
    }
    int y = rect->top;
    if (format & DT_SINGLELINE)
    {
        if (format & DT_VCENTER)
            y = rect->top + (rect->bottom - rect->top - lineHeight) / 2;
        else if (format & DT_BOTTOM)
            y = rect->bottom - lineHeight;
    }
    const RECT clip = dc->ToDevice(*rect);
    const int top = y;
    for (const TextLine& line : lines)
    {
        int x = rect->left + leftMargin;
        if (format & DT_CENTER)
            x += (width - line.width) / 2;
        else if (format & DT_RIGHT)
            x = rect->right - rightMargin - line.width;
        DrawRun(dc, dc->ToDeviceX(x), dc->ToDeviceY(y), line.text, line.advances.data(),
                (format & DT_NOCLIP) ? nullptr : &clip, line.underline);
        y += lineHeight;
    }
    if ((format & DT_SINGLELINE) && (format & (DT_VCENTER | DT_BOTTOM))) return top - rect->top + lineHeight;
    return textHeight;
}

int DrawTextW(HDC hdc, LPCWSTR text, int count, LPRECT rect, UINT format)
{
    return DrawTextExW(hdc, const_cast<LPWSTR>(text), count, rect, format, nullptr);
}
