#pragma once
// TBrush: colour and style of fills, with a lazily created HBRUSH.

#include "platform/gfx/color.h"
#include "platform/gfx/graphics_object.h"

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

protected:
    void Changed() override;

private:
    TColor m_color = clWhite;
    TBrushStyle m_style = bsSolid;
    HBRUSH m_handle = nullptr;
};
