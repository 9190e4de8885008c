#pragma once
// TBrush: colour and style of fills, with a lazily created HBRUSH.

#include "platform/gfx/color.h"
#include "platform/gfx/graphics_object.h"

class TBitmap;

enum TBrushStyle
{
    bsSolid,
    bsClear,
    bsHorizontal,
    bsVertical,
    bsFDiagonal,
    bsBDiagonal,
    bsCross,
    bsDiagCross
};

class TBrush : public TGraphicsObject
{
public:
    TBrush() = default;
    ~TBrush() override;
    void Assign(TPersistent* source) override;

    HBRUSH Handle();
    TColor Color() const { return m_color; }
    void SetColor(TColor value);
    TBrushStyle Style() const { return m_style; }
    void SetStyle(TBrushStyle value);
    // A pattern bitmap (not owned) that the brush tiles instead of its colour and style; null
    // for none.
    TBitmap* Bitmap() const { return m_bitmap; }
    void SetBitmap(TBitmap* value);

protected:
    void Changed() override;

private:
    TColor m_color = clWhite;
    TBrushStyle m_style = bsSolid;
    TBitmap* m_bitmap = nullptr;
    HBRUSH m_handle = nullptr;
};
