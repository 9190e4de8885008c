#pragma once
// TCanvas: drawing on a device context with the class library's Pen, Brush and Font. Handle is
// the device context with the canvas's objects and colours selected into it; a canvas made on a
// device context does not own it.

#include <memory>

#include "platform/gfx/brush.h"
#include "platform/gfx/font.h"
#include "platform/gfx/pen.h"
#include "platform/gfx/types.h"
#include "platform/rtl/sysset.h"

class TGraphic;

enum TTextFormats
{
    tfBottom,
    tfCalcRect,
    tfCenter,
    tfEditControl,
    tfEndEllipsis,
    tfPathEllipsis,
    tfExpandTabs,
    tfExternalLeading,
    tfLeft,
    tfModifyString,
    tfNoClip,
    tfNoPrefix,
    tfRight,
    tfRtlReading,
    tfSingleLine,
    tfTop,
    tfVerticalCenter,
    tfWordBreak,
    tfHidePrefix,
    tfNoFullWidthCharBreak,
    tfPrefixOnly,
    tfTabStop,
    tfWordEllipsis,
    tfComposited
};
using TTextFormat = Set<TTextFormats, tfBottom, tfComposited>;

class TCanvas : public TPersistent
{
public:
    TCanvas();
    explicit TCanvas(HDC dc);
    ~TCanvas() override;

    HDC Handle();
    void SetHandle(HDC dc);
    bool HandleAllocated() const { return m_dc != nullptr; }

    TPen* Pen() const { return m_pen.get(); }
    TBrush* Brush() const { return m_brush.get(); }
    TFont* Font() const { return m_font.get(); }
    void SetPen(TPen* pen) { m_pen->Assign(pen); }
    void SetBrush(TBrush* brush) { m_brush->Assign(brush); }
    void SetFont(TFont* font) { m_font->Assign(font); }
    TPoint PenPos();
    void SetPenPos(const TPoint& p) { MoveTo(p.x, p.y); }
    // A raster operation of BitBlt (SRCCOPY by default) for CopyRect and Draw.
    int CopyMode() const { return m_copyMode; }
    void SetCopyMode(int mode) { m_copyMode = mode; }

    void FillRect(const TRect& rect);
    void FrameRect(const TRect& rect);
    void Rectangle(int left, int top, int right, int bottom);
    void Rectangle(const TRect& rect) { Rectangle(rect.left, rect.top, rect.right, rect.bottom); }
    void RoundRect(int left, int top, int right, int bottom, int width, int height);
    void Ellipse(int left, int top, int right, int bottom);
    void Ellipse(const TRect& rect) { Ellipse(rect.left, rect.top, rect.right, rect.bottom); }
    void MoveTo(int x, int y);
    void LineTo(int x, int y);
    // pointsHigh is the index of the last point, as the class library's open arrays pass it.
    void Polygon(const TPoint* points, int pointsHigh);
    void Polyline(const TPoint* points, int pointsHigh);
    void DrawFocusRect(const TRect& rect);

    void TextOut(int x, int y, const UnicodeString& text);
    // The text at (x, y), clipped to the rectangle, which is filled first unless the brush is clear.
    void TextRect(const TRect& rect, int x, int y, const UnicodeString& text);
    // DrawTextW with the formats; tfCalcRect measures into rect.
    void TextRect(TRect& rect, UnicodeString& text, TTextFormat format);
    int TextWidth(const UnicodeString& text);
    int TextHeight(const UnicodeString& text);
    TSize TextExtent(const UnicodeString& text);

    void Draw(int x, int y, TGraphic* graphic);
    void StretchDraw(const TRect& rect, TGraphic* graphic);
    void CopyRect(const TRect& dest, TCanvas* canvas, const TRect& source);

    TColor Pixels(int x, int y);
    void SetPixels(int x, int y, TColor color);

    void Lock() {}
    void Unlock() {}
    void Refresh();

    TNotifyEvent OnChange;
    TNotifyEvent OnChanging;

protected:
    // Called when the handle is asked for and none is set (a bitmap's canvas makes its own).
    virtual void CreateHandle() {}
    // Selects the pen, brush and font that changed since they were last selected, with the colours
    // and modes they imply (so colours set on the handle directly stay until the object changes).
    void RequiredState();
    void Changing();
    void Changed();

    HDC m_dc = nullptr;

private:
    std::unique_ptr<TFont> m_font;
    std::unique_ptr<TPen> m_pen;
    std::unique_ptr<TBrush> m_brush;
    int m_copyMode = SRCCOPY;
    bool m_fontValid = false;
    bool m_penValid = false;
    bool m_brushValid = false;
};
