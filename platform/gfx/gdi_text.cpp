// Text output, text measuring and DrawTextW.

#include <algorithm>
#include <deque>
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

// Advances of a text, looked up a piece at a time: a long text's layout keeps no array as long as
// the text (a fresh one for every layout of a text of megabytes costs more than its measuring).
class Measurer
{
public:
    Measurer(const LOGFONTW& font, std::u16string_view text, int tabWidth)
        : s(text), tabWidth(tabWidth), m_font(font), m_engine(CurrentFontEngine())
    {
    }

    int Advance(size_t i, int x) const
    {
        if (tabWidth > 0 && s[i] == u'\t') return tabWidth - x % tabWidth;
        if (i < m_first || i >= m_first + m_piece.size()) Look(i);
        return m_piece[i - m_first];
    }
    // A line by its range and width; Fill gives it its characters and advances.
    TextLine Line(size_t a, size_t b, int underline) const
    {
        TextLine line;
        line.begin = a;
        line.end = b;
        int x = 0;
        for (size_t i = a; i < b; ++i)
            x += Advance(i, x);
        line.width = x;
        line.underline = underline >= static_cast<int>(a) && underline < static_cast<int>(b)
                             ? underline - static_cast<int>(a)
                             : -1;
        return line;
    }
    void Fill(TextLine& line) const
    {
        line.text.assign(s.substr(line.begin, line.end - line.begin));
        line.advances.resize(line.end - line.begin);
        int x = 0;
        for (size_t i = line.begin; i < line.end; ++i)
        {
            const int adv = Advance(i, x);
            line.advances[i - line.begin] = adv;
            x += adv;
        }
    }

    const std::u16string_view s;
    const int tabWidth; // 0: tabs are ordinary glyphs

private:
    static constexpr size_t kPiece = 8192;

    // The advances from i on. The code units on either side are measured with them, so that a
    // surrogate pair cut by the piece's edge measures as it does whole.
    void Look(size_t i) const
    {
        const size_t from = i > 0 ? i - 1 : 0;
        const size_t to = std::min(s.size(), i + kPiece + 1);
        m_scratch.resize(to - from);
        m_engine.Advances(m_font, s.substr(from, to - from), m_scratch.data());
        const size_t end = std::min(s.size(), i + kPiece);
        m_piece.assign(m_scratch.begin() + static_cast<long>(i - from),
                       m_scratch.begin() + static_cast<long>(end - from));
        m_first = i;
    }

    const LOGFONTW& m_font;
    FontEngine& m_engine;
    mutable std::vector<int> m_piece;
    mutable std::vector<int> m_scratch;
    mutable size_t m_first = 0;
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
                out.begin = line.begin;
                out.end = line.end;
                line = std::move(out);
                return;
            }
        }
    }
    endEllipsis(line);
}

} // namespace

namespace
{

// The text after its prefix characters are resolved, with the position each character came from.
struct ResolvedText
{
    std::u16string_view source;
    std::u16string resolved;    // the text when prefixes changed it
    bool changed = false;       // else the text is the source
    std::vector<size_t> origin; // per character of the text, its index in the source
    int underline = -1;         // the character a prefix underlines, -1 for none

    std::u16string_view Text() const { return changed ? std::u16string_view(resolved) : source; }
};

// Step 1, prefixes: "&&" is "&", "&x" underlines x (not with DT_HIDEPREFIX); a lone "&" at the end
// disappears. DT_NOPREFIX takes the text as it is. The origins are kept only when asked for: the
// layout needs none, and they would take four times the text's memory.
ResolvedText ResolvePrefixes(std::u16string_view text, UINT format, bool withOrigins)
{
    ResolvedText out;
    out.source = text;
    if ((format & DT_NOPREFIX) || text.find(u'&') == std::u16string_view::npos)
    {
        if (withOrigins)
        {
            out.origin.resize(text.size());
            std::iota(out.origin.begin(), out.origin.end(), size_t{0});
        }
        return out;
    }
    out.changed = true;
    out.resolved.reserve(text.size());
    if (withOrigins) out.origin.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i)
    {
        const size_t from = i;
        if (text[i] == u'&')
        {
            if (i + 1 >= text.size()) continue;
            ++i;
            if (text[i] != u'&' && !(format & DT_HIDEPREFIX))
                out.underline = static_cast<int>(out.resolved.size());
        }
        out.resolved += text[i];
        if (withOrigins) out.origin.push_back(from);
    }
    return out;
}

// Step 3, a word longer than the whole width (DT_EDITCONTROL): the end of its first piece, after the
// last character that fits from x on, at least one character.
size_t BreakLongWord(const Measurer& m, size_t begin, size_t end, int x, int width)
{
    size_t c = begin;
    while (c < end && (c == begin || x + m.Advance(c, x) <= width))
        x += m.Advance(c++, x);
    return c;
}

// Step 2, one paragraph [p, q) wrapped at blanks. Blanks are removed only where a line breaks: a
// line that fits keeps all of its blanks, leading and trailing ones included.
void WrapParagraph(const Measurer& m, size_t p, size_t q, int width, UINT format, int underline,
                   std::deque<TextLine>& lines)
{
    size_t pos = p;
    for (;;)
    {
        size_t i = pos, contentEnd = pos;
        int x = 0;
        bool any = false;
        bool broken = false;
        while (i < q)
        {
            size_t j = i;
            int bx = x;
            while (j < q && IsBlank(m.s[j]))
                bx += m.Advance(j++, bx);
            if (j == q) break;
            // A word is measured only as far as it may fit: a line of one long run stays linear.
            size_t k = j;
            int wx = bx;
            while (k < q && !IsBlank(m.s[k]) && wx <= width)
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
            else if (format & DT_EDITCONTROL)
            {
                // The first piece ends before the word does: the word's end is not needed.
                const size_t c = BreakLongWord(m, j, q, bx, width);
                lines.push_back(m.Line(pos, c, underline));
                pos = c;
            }
            else
            {
                // The word stands alone and overflows.
                while (k < q && !IsBlank(m.s[k]))
                    ++k;
                lines.push_back(m.Line(pos, k, underline));
                pos = k;
                while (pos < q && IsBlank(m.s[pos]))
                    ++pos;
            }
            broken = true;
            break;
        }
        if (!broken)
        {
            // The paragraph's last line keeps its trailing blanks where they fit; where they do
            // not, the line breaks there and they go.
            TextLine last = m.Line(pos, q, underline);
            lines.push_back(last.width > width && any ? m.Line(pos, contentEnd, underline) : std::move(last));
            return;
        }
        if (pos >= q) return;
    }
}

// Cuts a line to the characters that fit, without an ellipsis.
void Truncate(TextLine& line, int width)
{
    const size_t n = FittingPrefix(line.advances, line.text.size(), 0, width);
    line.text.resize(n);
    line.advances.resize(n);
    line.width = Sum(line.advances, n);
    if (line.underline >= static_cast<int>(n)) line.underline = -1;
}

// Step 4, ellipses for the lines wider than the rectangle. DT_END_ELLIPSIS puts "..." only at the
// end of the string; a word elsewhere that does not fit is cut without one. DT_WORD_ELLIPSIS and
// DT_PATH_ELLIPSIS shorten every such line.
void ApplyEllipses(const LOGFONTW& font, TextLine& line, int width, UINT format, size_t textEnd)
{
    const bool endOnly = !(format & (DT_PATH_ELLIPSIS | DT_WORD_ELLIPSIS));
    if (endOnly && line.end < textEnd)
        Truncate(line, width);
    else
    {
        Ellipsize(font, line, width, format);
        line.shortened = true;
    }
}

// The lines of a text by their ranges and widths. A line gets its characters and advances only
// when asked for (and where an ellipsis shortens it): measuring a long text, or drawing the few of
// its lines that show, copies none of the others.
class LineLayout
{
public:
    LineLayout(const LOGFONTW& font, std::u16string_view text, int width, UINT format, int tabLength)
        : m_resolved(ResolvePrefixes(text, format, false)),
          m_measurer(font, m_resolved.Text(),
                     (format & DT_EXPANDTABS)
                         ? std::max(1, tabLength * CurrentFontEngine().Metrics(font).aveCharWidth)
                         : 0)
    {
        const std::u16string_view s = m_measurer.s;

        const bool singleLine = format & DT_SINGLELINE;
        const bool wrap = (format & DT_WORDBREAK) && !singleLine;
        size_t p = 0;
        for (;;)
        {
            size_t q = singleLine ? s.size() : s.find_first_of(u"\r\n", p);
            if (q == std::u16string_view::npos) q = s.size();
            if (wrap)
                WrapParagraph(m_measurer, p, q, width, format, m_resolved.underline, m_lines);
            else
                m_lines.push_back(m_measurer.Line(p, q, m_resolved.underline));
            if (q >= s.size()) break;
            p = q + ((s[q] == u'\r' && q + 1 < s.size() && s[q + 1] == u'\n') ? 2 : 1);
        }
        m_filled.assign(m_lines.size(), false);
        if (!(format & (DT_END_ELLIPSIS | DT_PATH_ELLIPSIS | DT_WORD_ELLIPSIS))) return;
        for (size_t i = 0; i < m_lines.size(); ++i)
        {
            if (m_lines[i].width <= width) continue;
            Fill(i);
            ApplyEllipses(font, m_lines[i], width, format, s.size());
        }
    }
    LineLayout(const LineLayout&) = delete;
    LineLayout& operator=(const LineLayout&) = delete;

    std::deque<TextLine>& Lines() { return m_lines; }
    void Fill(size_t i)
    {
        if (m_filled[i]) return;
        m_measurer.Fill(m_lines[i]);
        m_filled[i] = true;
    }

private:
    ResolvedText m_resolved;
    Measurer m_measurer;
    // Not one block: the lines of a text of megabytes would need tens of them.
    std::deque<TextLine> m_lines;
    std::vector<bool> m_filled;
};

// The text with each shortened line's characters replaced by what is drawn (DisplayedText).
template <class Lines>
std::u16string ShownText(std::u16string_view text, UINT format, const Lines& lines)
{
    const ResolvedText resolved = ResolvePrefixes(text, format, true);
    std::u16string out(text);
    // From the last line back, so that the earlier source positions stay valid.
    for (auto it = lines.rbegin(); it != lines.rend(); ++it)
    {
        if (!it->shortened || it->begin >= it->end) continue;
        std::u16string shown;
        for (size_t i = 0; i < it->text.size(); ++i)
        {
            // Back to the source's form: a prefix before the underlined character, "&" doubled.
            if (!(format & DT_NOPREFIX))
            {
                if (static_cast<int>(i) == it->underline) shown += u'&';
                if (it->text[i] == u'&') shown += u'&';
            }
            shown += it->text[i];
        }
        const size_t from = resolved.origin[it->begin];
        const size_t to = resolved.origin[it->end - 1] + 1;
        out.replace(from, to - from, shown);
    }
    return out;
}

} // namespace

std::vector<TextLine> LayoutText(const LOGFONTW& font, std::u16string_view text, int width, UINT format,
                                 int tabLength)
{
    LineLayout layout(font, text, width, format, tabLength);
    std::vector<TextLine> lines;
    lines.reserve(layout.Lines().size());
    for (size_t i = 0; i < layout.Lines().size(); ++i)
    {
        layout.Fill(i);
        lines.push_back(std::move(layout.Lines()[i]));
    }
    return lines;
}

std::u16string DisplayedText(std::u16string_view text, UINT format, const std::vector<TextLine>& lines)
{
    return ShownText(text, format, lines);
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
    tm->tmPitchAndFamily =
        static_cast<BYTE>(m.family | TMPF_TRUETYPE | TMPF_VECTOR | (m.fixedPitch ? 0 : TMPF_FIXED_PITCH));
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
    LineLayout layout(lf, s, width, format, tabLength);
    std::deque<TextLine>& lines = layout.Lines();
    // The buffer receives the shortened text; it has room for four more characters than it held.
    if ((format & DT_MODIFYSTRING) && (format & (DT_END_ELLIPSIS | DT_PATH_ELLIPSIS)) &&
        !(format & DT_CALCRECT) && text &&
        std::any_of(lines.begin(), lines.end(), [](const TextLine& l) { return l.shortened; }))
    {
        std::u16string shown = ShownText(s, format, lines);
        shown.resize(std::min(shown.size(), s.size() + 3));
        std::copy(shown.begin(), shown.end(), text);
        text[shown.size()] = 0;
    }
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
    // Only the lines that can show are drawn (a line height of room either way for glyphs that
    // reach past their line): the others of a long text would cost time and nothing else.
    const CairoRegionPtr visible = dc->VisibleRegion();
    cairo_rectangle_int_t box;
    cairo_region_get_extents(visible.get(), &box);
    int showTop = box.y, showBottom = box.y + box.height;
    if (!(format & DT_NOCLIP))
    {
        showTop = std::max<int>(showTop, clip.top);
        showBottom = std::min<int>(showBottom, clip.bottom);
    }
    const int top = y;
    for (size_t i = 0; i < lines.size(); ++i)
    {
        const int deviceTop = dc->ToDeviceY(y);
        if (deviceTop >= showBottom + lineHeight) break;
        if (deviceTop + 2 * lineHeight <= showTop)
        {
            y += lineHeight;
            continue;
        }
        layout.Fill(i);
        const TextLine& line = lines[i];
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
