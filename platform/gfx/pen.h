/*
 * Each setter changes one setting and, only when the value differs, drops the HPEN and notifies
 * through Changed; Handle() then builds a new one.
 */
#pragma once
// TPen: colour, width, style and mix mode of lines, with a lazily created HPEN.

#include "platform/gfx/color.h"
#include "platform/gfx/graphics_object.h"

// The order is relied on: TPen::Handle indexes its style table with the first seven values, and
// treats psUserStyle and psAlternate before reaching that table.
enum TPenStyle
{
    psSolid,
    psDash,
    psDot,
    psDashDot,
    psDashDotDot,
    psClear,
    psInsideFrame,
    psUserStyle,
    psAlternate
};

// The order matches the ROP2 table in TPen::Rop2 one to one, so a value added here needs its code
// at the same place there.
enum TPenMode
{
    pmBlack,
    pmWhite,
    pmNop,
    pmNot,
    pmCopy,
    pmNotCopy,
    pmMergePenNot,
    pmMaskPenNot,
    pmMergeNotPen,
    pmMaskNotPen,
    pmMerge,
    pmNotMerge,
    pmMask,
    pmNotMask,
    pmXor,
    pmNotXor
};

class TPen : public TGraphicsObject
{
public:
    TPen() = default;
    ~TPen() override;
    void Assign(TPersistent* source) override;

    HPEN Handle();
    TColor Color() const { return m_color; }
    void SetColor(TColor value);
    int Width() const { return m_width; }
    void SetWidth(int value);
    TPenStyle Style() const { return m_style; }
    void SetStyle(TPenStyle value);
    TPenMode Mode() const { return m_mode; }
    void SetMode(TPenMode value);
    // The ROP2 code of the mode.
    int Rop2() const;

protected:
    void Changed() override;

private:
    TColor m_color = clBlack;
    int m_width = 1;
    TPenStyle m_style = psSolid;
    TPenMode m_mode = pmCopy;
    // Owned by the pen: null until Handle() is first called, and again after every change.
    HPEN m_handle = nullptr;
};
