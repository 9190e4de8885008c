#pragma once
// TcxImageList: the suite's image list: glyphs with an alpha channel (from PNG pictures or 32-bit
// bitmaps), drawn blended, or disabled in grey at half opacity. With AlphaBlending off a glyph is
// drawn without blending: each pixel either fully drawn (alpha of half or more) or left out.

#include "platform/gfx/image_list.h"

class TPngImage;

class TcxImageList : public TImageList
{
public:
    explicit TcxImageList(TComponent* owner = nullptr) : TImageList(owner) {}
    TcxImageList(int width, int height) : TImageList(width, height) {}

    bool AlphaBlending() const { return m_alphaBlending; }
    void SetAlphaBlending(bool value) { m_alphaBlending = value; }
    // Adds the picture's images (a strip of the list's height is split); answers the first index,
    // -1 for an empty picture or one of another height.
    int AddPng(TPngImage* png);
    void Draw(TCanvas* canvas, int x, int y, int index, bool enabled = true);

private:
    bool m_alphaBlending = true;
};
