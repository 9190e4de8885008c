/*
 * Keeps the one process-wide font engine in a function-local static, builds the FreeType engine
 * the first time CurrentFontEngine finds it empty, and lets SetFontEngine swap it, handing back
 * the previous one so a guard can restore it. It also picks the fontconfig file path and provides
 * a fixed-metrics engine in which every glyph has the same box, for layouts that must not depend
 * on installed fonts.
 */
#include "platform/gfx/font_engine.h"

#include <cairo.h>

#include <cstdlib>

namespace pal
{

namespace
{
std::unique_ptr<FontEngine>& Engine()
{
    static std::unique_ptr<FontEngine> engine;
    return engine;
}
} // namespace

FontEngine& CurrentFontEngine()
{
    auto& engine = Engine();
    if (!engine) engine = CreateFreeTypeFontEngine();
    return *engine;
}

std::unique_ptr<FontEngine> SetFontEngine(std::unique_ptr<FontEngine> engine)
{
    // If the new engine is null, the slot stays empty and the next CurrentFontEngine call creates
    // a FreeType engine.
    auto previous = std::move(Engine());
    Engine() = std::move(engine);
    return previous;
}

std::string FontConfigFile()
{
    // A variable that is set but empty counts as unset.
    const char* env = std::getenv("AMBRELON_FONTS_CONF");
    if (env && *env) return env;
#ifdef PAL_FONTS_CONF
    return PAL_FONTS_CONF;
#else
    return "fonts.conf";
#endif
}

namespace
{

class FixedMetricsFontEngine : public FontEngine
{
public:
    FixedMetricsFontEngine(int w, int h) : m_w(w < 1 ? 1 : w), m_h(h < 2 ? 2 : h) {}

    FontMetrics Metrics(const LOGFONTW&) override
    {
        // With height 16: descent 16 / 5 = 3, ascent 13, strike-out 13 / 2 = 6.
        FontMetrics m;
        m.height = m_h;
        m.descent = m_h / 5;
        m.ascent = m_h - m.descent;
        m.aveCharWidth = m_w;
        m.maxCharWidth = m_w;
        m.underlinePosition = 1;
        m.underlineThickness = 1;
        m.strikeOutPosition = m.ascent / 2;
        m.family = FF_SWISS; // it stands in for the proportional interface faces
        return m;
    }

    void Advances(const LOGFONTW&, std::u16string_view text, int* advances) override
    {
        for (size_t i = 0; i < text.size(); ++i)
        {
            const bool low = i > 0 && text[i] >= 0xDC00 && text[i] <= 0xDFFF && text[i - 1] >= 0xD800 &&
                             text[i - 1] <= 0xDBFF;
            advances[i] = low ? 0 : m_w;
        }
    }

    void DrawGlyphs(cairo_t* cr, const LOGFONTW& font, int x, int y, std::u16string_view text,
                    const int* advances, COLORREF color) override
    {
        const FontMetrics m = Metrics(font);
        cairo_set_source_rgb(cr, GetRValue(color) / 255.0, GetGValue(color) / 255.0,
                             GetBValue(color) / 255.0);
        int pos = x;
        for (size_t i = 0; i < text.size(); ++i)
        {
            const char16_t c = text[i];
            // Zero advances (second half of a surrogate pair) and blanks get no box; with width 8,
            // ascent 13 and baseline 13, a box is 7 wide and covers rows 1 to 12.
            if (advances[i] > 0 && c != u' ' && c != u'\t' && c != 0xA0 && c != u'\r' && c != u'\n')
                cairo_rectangle(cr, pos, y - m.ascent + 1, m_w > 1 ? m_w - 1 : 1, m.ascent - 1);
            pos += advances[i];
        }
        cairo_fill(cr);
    }

    std::u16string ResolvedFace(const LOGFONTW&) override { return u"Fixed"; }

private:
    int m_w;
    int m_h;
};

} // namespace

std::unique_ptr<FontEngine> CreateFixedMetricsFontEngine(int glyphWidth, int lineHeight)
{
    return std::make_unique<FixedMetricsFontEngine>(glyphWidth, lineHeight);
}

} // namespace pal
