/*
 * Wraps a device context with its own font, pen and brush. Their OnChange handlers only mark the
 * matching selection stale. Handle creates the context through CreateHandle if none is set, and
 * RequiredState then selects whatever is stale, so changes reach the context just before the next
 * use. Drawing methods fetch the handle first, fire Changing, draw with the GDI call, and fire
 * Changed.
 */
#include "platform/gfx/canvas.h"

#include <vector>

#include "platform/gfx/graphic.h"

TCanvas::TCanvas()
    : m_font(std::make_unique<TFont>()), m_pen(std::make_unique<TPen>()), m_brush(std::make_unique<TBrush>())
{
    m_font->OnChange = [this](TObject*) { m_fontValid = false; };
    m_pen->OnChange = [this](TObject*) { m_penValid = false; };
    m_brush->OnChange = [this](TObject*) { m_brushValid = false; };
}

// A canvas given a context never calls CreateHandle, unless the context passed is null.
TCanvas::TCanvas(HDC dc) : TCanvas()
{
    m_dc = dc;
}

TCanvas::~TCanvas() = default;

HDC TCanvas::Handle()
{
    // CreateHandle may still leave no context; in that case no state is selected and null is
    // returned.
    if (!m_dc) CreateHandle();
    if (m_dc) RequiredState();
    return m_dc;
}

void TCanvas::SetHandle(HDC dc)
{
    // The new context holds none of this canvas's objects, so all three are marked stale and get
    // selected on the next Handle call.
    m_dc = dc;
    m_fontValid = m_penValid = m_brushValid = false;
}

void TCanvas::RequiredState()
{
    if (!m_fontValid)
    {
        SelectObject(m_dc, m_font->Handle());
        // Text colour comes from the font, so it is set again whenever the font changes.
        SetTextColor(m_dc, static_cast<COLORREF>(ColorToRGB(m_font->Color())));
        m_fontValid = true;
    }
    if (!m_penValid)
    {
        SelectObject(m_dc, m_pen->Handle());
        SetROP2(m_dc, m_pen->Rop2());
        m_penValid = true;
    }
    if (!m_brushValid)
    {
        SelectObject(m_dc, m_brush->Handle());
        // A clear brush also makes text backgrounds transparent; otherwise the brush colour fills
        // behind text.
        if (m_brush->Style() == bsClear)
            SetBkMode(m_dc, TRANSPARENT);
        else
        {
            SetBkColor(m_dc, static_cast<COLORREF>(ColorToRGB(m_brush->Color())));
            SetBkMode(m_dc, OPAQUE);
        }
        m_brushValid = true;
    }
}

void TCanvas::Changing()
{
    if (OnChanging) OnChanging(this);
}

void TCanvas::Changed()
{
    if (OnChange) OnChange(this);
}

void TCanvas::Refresh()
{
    // Forces all three objects to be selected again, covering the case where something else
    // changed the context's selection.
    m_fontValid = m_penValid = m_brushValid = false;
    if (m_dc) RequiredState();
}

TPoint TCanvas::PenPos()
{
    POINT p{0, 0};
    GetCurrentPositionEx(Handle(), &p);
    return p;
}

void TCanvas::FillRect(const TRect& rect)
{
    // The handle is fetched before Changing, so stale objects are selected before drawing starts.
    // FillRect then passes the brush handle directly.
    HDC dc = Handle();
    Changing();
    ::FillRect(dc, &rect, m_brush->Handle());
    Changed();
}

void TCanvas::FrameRect(const TRect& rect)
{
    HDC dc = Handle();
    Changing();
    ::FrameRect(dc, &rect, m_brush->Handle());
    Changed();
}

void TCanvas::Rectangle(int left, int top, int right, int bottom)
{
    HDC dc = Handle();
    Changing();
    ::Rectangle(dc, left, top, right, bottom);
    Changed();
}

void TCanvas::RoundRect(int left, int top, int right, int bottom, int width, int height)
{
    HDC dc = Handle();
    Changing();
    ::RoundRect(dc, left, top, right, bottom, width, height);
    Changed();
}

void TCanvas::Ellipse(int left, int top, int right, int bottom)
{
    HDC dc = Handle();
    Changing();
    ::Ellipse(dc, left, top, right, bottom);
    Changed();
}

void TCanvas::MoveTo(int x, int y)
{
    MoveToEx(Handle(), x, y, nullptr);
}

void TCanvas::LineTo(int x, int y)
{
    HDC dc = Handle();
    Changing();
    ::LineTo(dc, x, y);
    Changed();
}

void TCanvas::Polygon(const TPoint* points, int pointsHigh)
{
    // pointsHigh is the index of the last point, so pointsHigh + 1 points are read; a triangle
    // passes 2. Fewer than two points draws nothing.
    if (!points || pointsHigh < 1) return;
    HDC dc = Handle();
    Changing();
    std::vector<POINT> p(points, points + pointsHigh + 1);
    ::Polygon(dc, p.data(), pointsHigh + 1);
    Changed();
}

void TCanvas::Polyline(const TPoint* points, int pointsHigh)
{
    if (!points || pointsHigh < 1) return;
    HDC dc = Handle();
    Changing();
    std::vector<POINT> p(points, points + pointsHigh + 1);
    ::Polyline(dc, p.data(), pointsHigh + 1);
    Changed();
}

void TCanvas::DrawFocusRect(const TRect& rect)
{
    HDC dc = Handle();
    Changing();
    ::DrawFocusRect(dc, &rect);
    Changed();
}

void TCanvas::TextOut(int x, int y, const UnicodeString& text)
{
    HDC dc = Handle();
    Changing();
    ::ExtTextOutW(dc, x, y, 0, nullptr, text.c_str(), static_cast<UINT>(text.Length()), nullptr);
    // The current position moves to the end of the text, so a later LineTo starts from there.
    MoveToEx(dc, x + TextWidth(text), y, nullptr);
    Changed();
}

void TCanvas::TextRect(const TRect& rect, int x, int y, const UnicodeString& text)
{
    HDC dc = Handle();
    Changing();
    // Output is always clipped to rect, and the background is filled unless the brush is clear.
    const UINT options = ETO_CLIPPED | (m_brush->Style() != bsClear ? ETO_OPAQUE : 0);
    ::ExtTextOutW(dc, x, y, options, &rect, text.c_str(), static_cast<UINT>(text.Length()), nullptr);
    Changed();
}

void TCanvas::TextRect(TRect& rect, UnicodeString& text, TTextFormat format)
{
    // Each entry is the DrawText flag for the format value at its position, read as flags[f]
    // below. The trailing 0 adds no flag for its format.
    static const UINT flags[] = {DT_BOTTOM,       DT_CALCRECT,      DT_CENTER,        DT_EDITCONTROL,
                                 DT_END_ELLIPSIS, DT_PATH_ELLIPSIS, DT_EXPANDTABS,    DT_EXTERNALLEADING,
                                 DT_LEFT,         DT_MODIFYSTRING,  DT_NOCLIP,        DT_NOPREFIX,
                                 DT_RIGHT,        DT_RTLREADING,    DT_SINGLELINE,    DT_TOP,
                                 DT_VCENTER,      DT_WORDBREAK,     DT_HIDEPREFIX,    DT_NOFULLWIDTHCHARBREAK,
                                 DT_PREFIXONLY,   DT_TABSTOP,       DT_WORD_ELLIPSIS, 0};
    UINT dt = 0;
    for (int f = tfBottom; f <= tfComposited; ++f)
        if (format.Contains(static_cast<TTextFormats>(f))) dt |= flags[f];
    HDC dc = Handle();
    Changing();
    // With DT_MODIFYSTRING, DrawText writes the shortened text back into the buffer. The result is
    // read back up to its first null, which also drops the unused spare room.
    if (dt & DT_MODIFYSTRING)
    {
        // The shortened text may be up to four characters longer: it gets a buffer with room.
        std::u16string buffer = text.u16();
        const int length = static_cast<int>(buffer.size());
        buffer.resize(buffer.size() + 5);
        ::DrawTextW(dc, buffer.data(), length, &rect, dt);
        text = UnicodeString(buffer.c_str());
    }
    else
        ::DrawTextW(dc, text.c_str(), text.Length(), &rect, dt);
    Changed();
}

TSize TCanvas::TextExtent(const UnicodeString& text)
{
    SIZE s{0, 0};
    // Text is measured with the canvas's current font, which Handle has just selected.
    GetTextExtentPoint32W(Handle(), text.c_str(), text.Length(), &s);
    return s;
}

int TCanvas::TextWidth(const UnicodeString& text)
{
    return TextExtent(text).cx;
}

int TCanvas::TextHeight(const UnicodeString& text)
{
    return TextExtent(text).cy;
}

// The graphic is drawn at its own size with its top-left corner at x, y. Handle is called so the
// context exists and is up to date before the graphic draws on this canvas.
void TCanvas::Draw(int x, int y, TGraphic* graphic)
{
    if (!graphic || graphic->Empty()) return;
    Handle();
    Changing();
    graphic->Draw(this, TRect(x, y, x + graphic->Width(), y + graphic->Height()));
    Changed();
}

void TCanvas::StretchDraw(const TRect& rect, TGraphic* graphic)
{
    if (!graphic || graphic->Empty()) return;
    Handle();
    Changing();
    graphic->Draw(this, rect);
    Changed();
}

void TCanvas::CopyRect(const TRect& dest, TCanvas* canvas, const TRect& source)
{
    if (!canvas) return;
    HDC dc = Handle();
    HDC src = canvas->Handle();
    Changing();
    // Stretches the source rectangle into dest using this canvas's copy mode; a null source canvas
    // does nothing.
    StretchBlt(dc, dest.left, dest.top, dest.Width(), dest.Height(), src, source.left, source.top,
               source.Width(), source.Height(), static_cast<DWORD>(m_copyMode));
    Changed();
}

TColor TCanvas::Pixels(int x, int y)
{
    const COLORREF c = GetPixel(Handle(), x, y);
    // CLR_INVALID, which is returned for points outside the clipping region, becomes -1.
    return static_cast<TColor>(c == CLR_INVALID ? -1 : static_cast<int>(c));
}

void TCanvas::SetPixels(int x, int y, TColor color)
{
    HDC dc = Handle();
    Changing();
    // System colour values are converted to RGB first.
    SetPixel(dc, x, y, static_cast<COLORREF>(ColorToRGB(color)));
    Changed();
}
