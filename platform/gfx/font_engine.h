#pragma once
// The font engine behind GDI text: metrics, advances and glyph drawing for a LOGFONTW. One engine
// serves the process; tests may switch to the fixed-metrics engine for exact layouts.

#include <memory>
#include <string>
#include <string_view>

#include "platform/gfx/wingdi.h"

typedef struct _cairo cairo_t;

namespace pal
{

struct FontMetrics
{
    int height = 0; // ascent + descent: one line
    int ascent = 0;
    int descent = 0;
    int internalLeading = 0;
    int externalLeading = 0;
    int aveCharWidth = 0;
    int maxCharWidth = 0;
    int underlinePosition = 0; // below the baseline
    int underlineThickness = 1;
    int strikeOutPosition = 0; // above the baseline
    bool fixedPitch = false;   // every glyph as wide as the others (a monospaced face)
    BYTE family = FF_DONTCARE; // FF_ROMAN, FF_SWISS, FF_MODERN, ... of the face itself
};

class FontEngine
{
public:
    virtual ~FontEngine() = default;
    virtual FontMetrics Metrics(const LOGFONTW& font) = 0;
    // Whole-pixel advance of each code unit; the second unit of a surrogate pair gets 0.
    virtual void Advances(const LOGFONTW& font, std::u16string_view text, int* advances) = 0;
    // Draws the glyphs with their left edge at x and their baseline at y (device pixels), each
    // at the sum of the advances before it. Underline and strike-out are drawn by the caller.
    virtual void DrawGlyphs(cairo_t* cr, const LOGFONTW& font, int x, int y, std::u16string_view text,
                            const int* advances, COLORREF color) = 0;
    // The face actually used for a requested name (after the font configuration's aliases).
    virtual std::u16string ResolvedFace(const LOGFONTW& font) = 0;
};

// The engine in use (created on first use: FreeType over the repository's font configuration).
FontEngine& CurrentFontEngine();
// Replaces the engine; null restores the FreeType engine. Returns the previous one.
std::unique_ptr<FontEngine> SetFontEngine(std::unique_ptr<FontEngine> engine);

std::unique_ptr<FontEngine> CreateFreeTypeFontEngine();
// Every glyph glyphWidth pixels wide, every line lineHeight pixels high, whatever the font; glyphs
// are drawn as solid boxes (glyphWidth - 1 wide, from the top of the line + 1 to the baseline).
std::unique_ptr<FontEngine> CreateFixedMetricsFontEngine(int glyphWidth, int lineHeight);

// Switches the process to an engine for the lifetime of the guard (tests).
class ScopedFontEngine
{
public:
    explicit ScopedFontEngine(std::unique_ptr<FontEngine> engine)
        : m_previous(SetFontEngine(std::move(engine)))
    {
    }
    ~ScopedFontEngine() { SetFontEngine(std::move(m_previous)); }
    ScopedFontEngine(const ScopedFontEngine&) = delete;
    ScopedFontEngine& operator=(const ScopedFontEngine&) = delete;

private:
    std::unique_ptr<FontEngine> m_previous;
};

// The fontconfig file in use: $AMBRELON_FONTS_CONF, else the one kept with the sources.
std::string FontConfigFile();

} // namespace pal
