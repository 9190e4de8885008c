#pragma once
// ZM_splitter: the class library's splitter with a face of its own: two etched lines (lowered or
// raised) in its own colours, a diagonal-stripes pattern or a short row of dots. Dragging stays
// the splitter's. With Beveled off it paints nothing (OnPaint still runs).

#include <memory>

#include "platform/controls/extctrls.h"

enum TBevelType
{
    bvtLowered,
    bvtRaised,
    bvtStripes,
    bvtDots
};

class ZM_splitter : public TSplitter
{
public:
    explicit ZM_splitter(TComponent* owner);
    ~ZM_splitter() override;

    static const pal::PropertyTable& StaticProperties();
    const pal::PropertyTable* PublishedProperties() const override { return &StaticProperties(); }

    // Each setter calls update only when the value changes.
    void setColorBorderLo(TColor value);
    void setColorBorderHi(TColor value);
    void setBevelType(TBevelType value);
    void setDotCount(int value);
    // Rebuilds the stripes tile under bvtStripes, then repaints.
    void update();

    TColor ColorBorderLo() const { return m_borderLo; }
    TColor ColorBorderHi() const { return m_borderHi; }
    TBevelType BevelType() const { return m_bevelType; }
    int DotCount() const { return m_dotCount; }
    // The 4 x 4 stripes tile (empty until first built).
    TBitmap* StripesTile() const { return m_tile.get(); }

protected:
    void Loaded() override;
    void Paint() override;

private:
    // alLeft and alRight: a tall, thin bar.
    bool IsVertical() const { return Align() == alLeft || Align() == alRight; }
    void createStripesPattern();
    void drawBeveled();
    void drawDots();
    void drawStripes();
    void drawDesignerOutline();
    void drawFrameRect(const TRect& rect, TColor color);

    TColor m_borderLo = clBtnShadow;
    TColor m_borderHi = clBtnHighlight;
    TBevelType m_bevelType = bvtLowered;
    int m_dotCount = 5;
    std::unique_ptr<TBitmap> m_tile;
};
