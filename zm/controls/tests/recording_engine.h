#pragma once
// A fixed-metrics font engine (glyphs 5 px wide, lines 10 px high) that records every run it
// draws with the font and colour used, and draws the glyph boxes like the fixed engine.

#include <string>
#include <vector>

#include <cairo.h>

#include "platform/gfx/font_engine.h"

struct DrawnRun
{
    std::u16string text;
    int x;
    int baseline;
    LOGFONTW font;
    COLORREF color;
};

class RecordingEngine : public pal::FontEngine
{
public:
    explicit RecordingEngine(std::vector<DrawnRun>* runs)
        : m_runs(runs), m_fixed(pal::CreateFixedMetricsFontEngine(5, 10))
    {
    }
    pal::FontMetrics Metrics(const LOGFONTW& f) override { return m_fixed->Metrics(f); }
    void Advances(const LOGFONTW& f, std::u16string_view t, int* a) override { m_fixed->Advances(f, t, a); }
    void DrawGlyphs(cairo_t* cr, const LOGFONTW& f, int x, int y, std::u16string_view t, const int* a,
                    COLORREF c) override
    {
        m_runs->push_back({std::u16string(t), x, y, f, c});
        m_fixed->DrawGlyphs(cr, f, x, y, t, a, c);
    }
    std::u16string ResolvedFace(const LOGFONTW& f) override { return m_fixed->ResolvedFace(f); }

private:
    std::vector<DrawnRun>* m_runs;
    std::unique_ptr<pal::FontEngine> m_fixed;
};
