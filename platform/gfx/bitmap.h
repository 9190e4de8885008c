#pragma once
// TBitmap: a device-independent bitmap with its own canvas. pf32bit keeps blue, green, red and
// alpha bytes per pixel; pf24bit (and every other format asked for) blue, green and red.
// ScanLine rows are top-down. After writing pf24bit rows, the canvas and the handle see the
// change the next time they are asked for.

#include <memory>
#include <vector>

#include "platform/gfx/graphic.h"

enum TPixelFormat
{
    pfDevice,
    pf1bit,
    pf4bit,
    pf8bit,
    pf15bit,
    pf16bit,
    pf24bit,
    pf32bit,
    pfCustom
};

enum TAlphaFormat
{
    afIgnored,
    afDefined,
    afPremultiplied
};

enum TTransparentMode
{
    tmAuto,
    tmFixed
};

class TBitmap : public TGraphic
{
public:
    TBitmap();
    TBitmap(int width, int height);
    ~TBitmap() override;

    void Assign(TPersistent* source) override;
    int Width() const override { return m_width; }
    int Height() const override { return m_height; }
    void SetWidth(int value) override { SetSize(value, m_height); }
    void SetHeight(int value) override { SetSize(m_width, value); }
    // Keeps the top-left part of the picture; new pixels are black (transparent black in pf32bit).
    void SetSize(int width, int height);
    TPixelFormat PixelFormat() const { return m_format; }
    void SetPixelFormat(TPixelFormat value);
    TAlphaFormat AlphaFormat() const { return m_alphaFormat; }
    void SetAlphaFormat(TAlphaFormat value) { m_alphaFormat = value; }
    TTransparentMode TransparentMode() const { return m_transparentMode; }
    void SetTransparentMode(TTransparentMode value) { m_transparentMode = value; }
    // tmAuto: the colour of the bottom-left pixel.
    TColor TransparentColor();
    void SetTransparentColor(TColor value);

    HBITMAP Handle();
    TCanvas* Canvas();
    // Row y (0 at the top), or null outside the bitmap.
    void* ScanLine(int y);

    void Draw(TCanvas* canvas, const TRect& rect) override;
    // Uncompressed BMP files of 24 and 32 bits per pixel.
    void LoadFromStream(TStream* stream) override;
    void SaveToStream(TStream* stream) override;
    void Dormant() {}
    void FreeImage() {}

private:
    class BitmapCanvas;
    friend class BitmapCanvas;

    int BitsPerPixel() const { return m_format == pf32bit ? 32 : 24; }
    void Recreate(int width, int height, int bitsPerPixel);
    void FlushRows();

    int m_width = 0;
    int m_height = 0;
    TPixelFormat m_format = pf24bit;
    TAlphaFormat m_alphaFormat = afIgnored;
    TTransparentMode m_transparentMode = tmAuto;
    TColor m_transparentColor = clDefault;
    HBITMAP m_handle = nullptr;
    std::unique_ptr<TCanvas> m_canvas;
    // pf24bit rows handed out by ScanLine; written back before the next use of the pixels.
    std::vector<uint8_t> m_rows;
    bool m_rowsOut = false;
};
