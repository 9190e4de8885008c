#pragma once
// A stand-in owner of plan columns: measures on a bitmap canvas with the fixed-metrics font
// (5 px per glyph) and counts invalidations.

#include "platform/gfx/font_engine.h"
#include "platform/gfx/graphics.h"
#include "zm/controls/zm_plan_columns.h"

class ColumnsOwner : public TPersistent, public ZM::TColumnsOwner
{
public:
    ColumnsOwner() : m_engine(pal::CreateFixedMetricsFontEngine(5, 10)), m_bitmap(4, 4) {}
    int TextWidth(const UnicodeString& text) override
    {
        return ZM::MeasureTextWidth(m_bitmap.Canvas(), text);
    }
    TCustomImageList* ColumnImages() const override { return nullptr; }
    TCustomImageList* ColumnCheckImages() const override { return nullptr; }
    void InvalidateColumns() override { ++invalidated; }

    int invalidated = 0;

private:
    pal::ScopedFontEngine m_engine;
    TBitmap m_bitmap;
};
