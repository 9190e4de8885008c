// The FreeType engine: faces resolved by fontconfig over the repository's configuration file,
// rendered by cairo's FreeType backend. Advances are the hinted whole-pixel advances; metrics come
// from the fonts' Windows metrics (OS/2 table), as the original platform takes them. A character
// the face lacks (CJK, emoji) is drawn from the first font of fontconfig's sorted fallback list
// that has it, at the same size; line metrics stay the face's own.

#include <cairo-ft.h>
#include <cairo.h>
#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_TRUETYPE_TABLES_H

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <tuple>
#include <unordered_map>
#include <vector>

#include "platform/gfx/font_engine.h"

namespace pal
{

namespace
{

std::string Utf8(std::u16string_view s)
{
    std::string out;
    for (size_t i = 0; i < s.size(); ++i)
    {
        // A high surrogate followed by a low one becomes one code point: D83D DE00 gives 0x10000 +
        // (0x3D << 10) + 0x200 = 0x1F600; an unpaired surrogate is encoded on its own as three
        // bytes.
        char32_t c = s[i];
        if (c >= 0xD800 && c <= 0xDBFF && i + 1 < s.size() && s[i + 1] >= 0xDC00 && s[i + 1] <= 0xDFFF)
            c = 0x10000 + ((c - 0xD800) << 10) + (s[++i] - 0xDC00);
        if (c < 0x80)
            out += static_cast<char>(c);
        else if (c < 0x800)
        {
            out += static_cast<char>(0xC0 | (c >> 6));
            out += static_cast<char>(0x80 | (c & 0x3F));
        }
        else if (c < 0x10000)
        {
            out += static_cast<char>(0xE0 | (c >> 12));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        }
        else
        {
            out += static_cast<char>(0xF0 | (c >> 18));
            out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return out;
}

std::u16string Utf16(const char* s)
{
    std::u16string out;
    // A null pointer gives an empty string.
    for (const unsigned char* p = reinterpret_cast<const unsigned char*>(s); p && *p;)
    {
        char32_t c = *p++;
        // The lead byte decides how many continuation bytes follow; decoding stops early at a byte
        // that is not a continuation, leaving it to start the next character.
        if (c >= 0xC0)
        {
            const int extra = c >= 0xF0 ? 3 : c >= 0xE0 ? 2 : 1;
            // Keeps the payload bits of the lead byte: 0x1F for two-byte, 0x0F for three-byte,
            // 0x07 for four-byte sequences.
            c &= 0x3F >> extra;
            for (int k = 0; k < extra && (*p & 0xC0) == 0x80; ++k)
                c = (c << 6) | (*p++ & 0x3F);
        }
        if (c >= 0x10000)
        {
            out += static_cast<char16_t>(0xD800 + ((c - 0x10000) >> 10));
            out += static_cast<char16_t>(0xDC00 + ((c - 0x10000) & 0x3FF));
        }
        else
            out += static_cast<char16_t>(c);
    }
    return out;
}

struct FcConfigDeleter
{
    void operator()(FcConfig* c) const { FcConfigDestroy(c); }
};

// One cached lookup of a code point: its glyph index (0 when the font lacks it), its rounded pixel
// advance, and which entry of Realized::fonts it came from.
struct GlyphInfo
{
    unsigned long index = 0;
    int advance = 0;
    size_t font = 0; // 0 the face itself, k the k-th fallback font
};

// One font request turned into a cairo font with its metrics, plus fallback fonts built on demand
// and a per-code-point glyph cache; owned by the engine's map.
struct Realized
{
    cairo_scaled_font_t* font = nullptr;
    FontMetrics metrics;
    std::u16string face;
    int em = 0;
    FcPattern* request = nullptr;            // the substituted request, for the fallback list
    FcFontSet* fallbackSet = nullptr;        // sorted on first need
    std::vector<cairo_scaled_font_t*> fonts; // [0] = font, then fallbacks as they are needed
    std::map<int, size_t> fallbackOf;        // index in fallbackSet -> index in fonts
    std::unordered_map<char32_t, GlyphInfo> glyphs;
    ~Realized()
    {
        // fonts[0] is the same pointer as font, so the loop starts at 1 and font is destroyed once
        // below.
        for (size_t i = 1; i < fonts.size(); ++i)
            cairo_scaled_font_destroy(fonts[i]);
        if (font) cairo_scaled_font_destroy(font);
        if (fallbackSet) FcFontSetDestroy(fallbackSet);
        if (request) FcPatternDestroy(request);
    }
};

cairo_font_options_t* NewFontOptions()
{
    cairo_font_options_t* options = cairo_font_options_create();
    cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_ON);
    cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_FULL);
    cairo_font_options_set_antialias(options, CAIRO_ANTIALIAS_GRAY);
    return options;
}

cairo_scaled_font_t* NewScaledFont(cairo_font_face_t* face, int em)
{
    cairo_font_options_t* options = NewFontOptions();
    cairo_matrix_t size, identity;
    // The font matrix scales the design em to em pixels; with an identity CTM, sizes are device
    // pixels.
    cairo_matrix_init_scale(&size, em, em);
    cairo_matrix_init_identity(&identity);
    cairo_scaled_font_t* font = cairo_scaled_font_create(face, &size, &identity, options);
    cairo_font_options_destroy(options);
    return font;
}

using FontKey = std::tuple<std::u16string, int, bool, bool>; // lower-case face, em pixels, bold, italic

class FreeTypeFontEngine : public FontEngine
{
public:
    // The configuration comes from FontConfigFile alone; any failure to create, parse or build it
    // throws, and no engine is made.
    FreeTypeFontEngine()
    {
        m_config.reset(FcConfigCreate());
        const std::string file = FontConfigFile();
        if (!m_config ||
            !FcConfigParseAndLoad(m_config.get(), reinterpret_cast<const FcChar8*>(file.c_str()), FcTrue) ||
            !FcConfigBuildFonts(m_config.get()))
            throw std::runtime_error("cannot load the font configuration " + file);
    }

    FontMetrics Metrics(const LOGFONTW& lf) override { return Realize(lf).metrics; }

    void Advances(const LOGFONTW& lf, std::u16string_view text, int* advances) override
    {
        Realized& r = Realize(lf);
        for (size_t i = 0; i < text.size(); ++i)
        {
            char32_t c = text[i];
            // The low half of a surrogate pair gets advance 0; the high half, combined with it,
            // carries the whole character's advance.
            if (c >= 0xDC00 && c <= 0xDFFF && i > 0 && text[i - 1] >= 0xD800 && text[i - 1] <= 0xDBFF)
            {
                advances[i] = 0;
                continue;
            }
            if (c >= 0xD800 && c <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 &&
                text[i + 1] <= 0xDFFF)
                c = 0x10000 + ((c - 0xD800) << 10) + (text[i + 1] - 0xDC00);
            advances[i] = Glyph(r, c).advance;
        }
    }

    void DrawGlyphs(cairo_t* cr, const LOGFONTW& lf, int x, int y, std::u16string_view text,
                    const int* advances, COLORREF color) override
    {
        Realized& r = Realize(lf);
        std::vector<std::pair<size_t, cairo_glyph_t>> glyphs; // font, glyph
        // The position advances by the caller's widths, not the glyphs' own, so adjusted spacing
        // is drawn as it was measured.
        int pos = x;
        for (size_t i = 0; i < text.size(); ++i)
        {
            char32_t c = text[i];
            const int advance = advances[i];
            if (c >= 0xDC00 && c <= 0xDFFF && i > 0 && text[i - 1] >= 0xD800 && text[i - 1] <= 0xDBFF)
                continue;
            if (c >= 0xD800 && c <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 &&
                text[i + 1] <= 0xDFFF)
                c = 0x10000 + ((c - 0xD800) << 10) + (text[i + 1] - 0xDC00);
            // Blanks are skipped but still advance the position; every other glyph keeps its font
            // index for grouping into runs.
            if (c != u' ' && c != u'\t' && c != u'\r' && c != u'\n')
            {
                const GlyphInfo g = Glyph(r, c);
                glyphs.emplace_back(g.font,
                                    cairo_glyph_t{g.index, static_cast<double>(pos), static_cast<double>(y)});
            }
            pos += advance;
        }
        // Save and restore keep the antialias mode, source and scaled font set here out of the
        // caller's context.
        cairo_save(cr);
        cairo_set_antialias(cr, CAIRO_ANTIALIAS_GRAY);
        cairo_set_source_rgb(cr, GetRValue(color) / 255.0, GetGValue(color) / 255.0,
                             GetBValue(color) / 255.0);
        // One run per font, in the order of the text.
        std::vector<cairo_glyph_t> run;
        // Consecutive glyphs of the same font form one cairo_show_glyphs call; fonts 0, 0, 1, 0
        // give three runs, in text order.
        for (size_t i = 0; i < glyphs.size(); ++i)
        {
            run.push_back(glyphs[i].second);
            if (i + 1 < glyphs.size() && glyphs[i + 1].first == glyphs[i].first) continue;
            cairo_set_scaled_font(cr, r.fonts[glyphs[i].first]);
            cairo_show_glyphs(cr, run.data(), static_cast<int>(run.size()));
            run.clear();
        }
        cairo_restore(cr);
    }

    std::u16string ResolvedFace(const LOGFONTW& lf) override { return Realize(lf).face; }

private:
    std::unique_ptr<FcConfig, FcConfigDeleter> m_config;
    std::map<FontKey, std::unique_ptr<Realized>> m_fonts;

    // A cell height is scaled by the em over the Windows cell: height 20 with units_per_EM 2048
    // and ascent plus descent 2500 gives round(20 × 2048 / 2500) = 16; heights are capped at 2000
    // and the result is at least 1.
    static int EmPixels(const LOGFONTW& lf, FT_Face face)
    {
        // Negative heights are character heights (the em), positive ones cell heights.
        if (lf.lfHeight < 0) return std::min(-lf.lfHeight, 2000);
        // Height 0 means a default cell of 16 pixels.
        const int h = lf.lfHeight == 0 ? 16 : std::min<int>(lf.lfHeight, 2000);
        const TT_OS2* os2 = static_cast<TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2));
        const double cell = os2 && os2->usWinAscent + os2->usWinDescent > 0
                                ? os2->usWinAscent + os2->usWinDescent
                                : static_cast<double>(face->ascender - face->descender);
        return std::max(1, static_cast<int>(std::lround(h * face->units_per_EM / cell)));
    }

    Realized& Realize(const LOGFONTW& lf)
    {
        std::u16string name;
        for (int i = 0; i < LF_FACESIZE && lf.lfFaceName[i]; ++i)
            name += lf.lfFaceName[i];
        // An empty face name is looked up as MS Sans Serif.
        if (name.empty()) name = u"MS Sans Serif";
        std::u16string lower = name;
        // Only ASCII letters are lowered, so the cache key ignores case only for those.
        for (auto& c : lower)
            if (c >= u'A' && c <= u'Z') c = static_cast<char16_t>(c + 32);
        // Weights from FW_SEMIBOLD (600) count as bold here, lower than TFont's FW_BOLD test.
        const bool bold = lf.lfWeight >= FW_SEMIBOLD;
        const bool italic = lf.lfItalic != 0;
        // The em size depends on the face for positive heights: key on the request first.
        FontKey key{lower, static_cast<int>(lf.lfHeight), bold, italic};
        auto it = m_fonts.find(key);
        if (it != m_fonts.end()) return *it->second;

        FcPattern* pattern = FcPatternCreate();
        FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(Utf8(name).c_str()));
        FcPatternAddInteger(pattern, FC_WEIGHT, bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
        FcPatternAddInteger(pattern, FC_SLANT, italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
        FcPatternAddBool(pattern, FC_ANTIALIAS, FcTrue);
        FcPatternAddBool(pattern, FC_HINTING, FcTrue);
        FcPatternAddInteger(pattern, FC_HINT_STYLE, FC_HINT_FULL);
        // The configuration's substitutions and the defaults are applied before matching, so its
        // aliases decide the face.
        FcConfigSubstitute(m_config.get(), pattern, FcMatchPattern);
        FcDefaultSubstitute(pattern);
        FcResult result;
        FcPattern* match = FcFontMatch(m_config.get(), pattern, &result);
        // No match throws before anything is cached; the pattern is freed first.
        if (!match)
        {
            FcPatternDestroy(pattern);
            throw std::runtime_error("no font matches " + Utf8(name));
        }

        auto realized = std::make_unique<Realized>();
        // The substituted pattern is owned by Realized from here on, because Fallback sorts
        // against it later.
        realized->request = pattern;
        FcChar8* family = nullptr;
        if (FcPatternGetString(match, FC_FAMILY, 0, &family) == FcResultMatch)
            realized->face = Utf16(reinterpret_cast<const char*>(family));
        cairo_font_face_t* face = cairo_ft_font_face_create_for_pattern(match);
        FcPatternDestroy(match);

        // A first scaled font finds the face's design metrics.
        int em = 11;
        {
            // EmPixels reads only design values from the face, so the probe's size does not change
            // the result; em stays 11 if the face cannot be locked.
            cairo_scaled_font_t* probe = NewScaledFont(face, 100);
            FT_Face ft = cairo_ft_scaled_font_lock_face(probe);
            if (ft) em = EmPixels(lf, ft);
            cairo_ft_scaled_font_unlock_face(probe);
            cairo_scaled_font_destroy(probe);
        }
        realized->em = em;
        realized->font = NewScaledFont(face, em);
        realized->fonts.push_back(realized->font);
        // The scaled font holds its own reference to the face, so this reference can be released.
        cairo_font_face_destroy(face);

        FT_Face ft = cairo_ft_scaled_font_lock_face(realized->font);
        // When this throws, the Realized is not added to m_fonts.
        if (!ft)
        {
            throw std::runtime_error("cannot open the font for " + Utf8(name));
        }
        FontMetrics& m = realized->metrics;
        // With em 16, units_per_EM 2048, winAscent 2000 and winDescent 500: ascent round(15.6) =
        // 16, descent round(3.9) = 4, height 20, internal leading 20 - 16 = 4.
        const double scale = static_cast<double>(em) / ft->units_per_EM;
        const TT_OS2* os2 = static_cast<TT_OS2*>(FT_Get_Sfnt_Table(ft, FT_SFNT_OS2));
        const TT_HoriHeader* hhea = static_cast<TT_HoriHeader*>(FT_Get_Sfnt_Table(ft, FT_SFNT_HHEA));
        const double winAscent = os2 ? os2->usWinAscent : ft->ascender;
        const double winDescent = os2 ? os2->usWinDescent : -ft->descender;
        m.ascent = static_cast<int>(std::lround(winAscent * scale));
        m.descent = static_cast<int>(std::lround(winDescent * scale));
        m.height = m.ascent + m.descent;
        m.internalLeading = std::max(0, m.height - em);
        if (hhea)
        {
            // The line gap is hhea's, less what the Windows extents add beyond hhea's
            // ascender-to-descender span; a negative result becomes 0.
            const double lineGap =
                hhea->Line_Gap - ((winAscent + winDescent) - (hhea->Ascender - hhea->Descender));
            m.externalLeading = std::max(0, static_cast<int>(std::lround(lineGap * scale)));
        }
        // A missing or zero xAvgCharWidth falls back to half the em.
        m.aveCharWidth = os2 && os2->xAvgCharWidth > 0
                             ? static_cast<int>(std::lround(os2->xAvgCharWidth * scale))
                             : em / 2;
        m.maxCharWidth = static_cast<int>(std::lround((ft->bbox.xMax - ft->bbox.xMin) * scale));
        // FreeType's underline position is negative below the baseline, hence the negation;
        // position and thickness are at least 1.
        m.underlinePosition = std::max(1, static_cast<int>(std::lround(-ft->underline_position * scale)));
        m.underlineThickness = std::max(1, static_cast<int>(std::lround(ft->underline_thickness * scale)));
        // Without an OS/2 table the strike-out sits a third of the ascent above the baseline.
        m.strikeOutPosition =
            os2 ? static_cast<int>(std::lround(os2->yStrikeoutPosition * scale)) : m.ascent / 3;
        // Pitch and family from the face: its fixed-width flag and its PANOSE class (family kind:
        // 2 Latin text, 3 script, 4 decorative; serif style 11 to 13 sans serif).
        m.fixedPitch = FT_IS_FIXED_WIDTH(ft) || (os2 && os2->panose[0] == 2 && os2->panose[3] == 9);
        if (m.fixedPitch)
            m.family = FF_MODERN;
        else if (os2 && os2->panose[0] == 3)
            m.family = FF_SCRIPT;
        else if (os2 && os2->panose[0] == 4)
            m.family = FF_DECORATIVE;
        else if (os2 && os2->panose[0] == 2 && os2->panose[1] >= 2 && os2->panose[1] <= 10)
            m.family = FF_ROMAN;
        else
            m.family = FF_SWISS;
        cairo_ft_scaled_font_unlock_face(realized->font);
        // The reference is taken before the move; the object keeps its address inside the
        // unique_ptr, so the reference stays valid after insertion.
        Realized& ref = *realized;
        m_fonts[key] = std::move(realized);
        return ref;
    }

    static GlyphInfo Load(cairo_scaled_font_t* font, size_t which, char32_t c)
    {
        GlyphInfo g;
        g.font = which;
        FT_Face ft = cairo_ft_scaled_font_lock_face(font);
        if (ft)
        {
            // Index 0 is the face's missing glyph; Glyph takes it as the signal to try a fallback.
            g.index = FT_Get_Char_Index(ft, c);
            // The advance is 26.6 fixed point; adding 32 before the shift rounds to the nearest
            // pixel, so 480 (7.5 px) gives 8. A failed load leaves the advance 0.
            if (FT_Load_Glyph(ft, static_cast<FT_UInt>(g.index), FT_LOAD_DEFAULT) == 0)
                g.advance = static_cast<int>((ft->glyph->advance.x + 32) >> 6);
        }
        cairo_ft_scaled_font_unlock_face(font);
        return g;
    }

    // The first font of the sorted fallback list that has the character, realized at the face's
    // size; 0 (the face itself) when none has it.
    size_t Fallback(Realized& r, char32_t c)
    {
        // The sorted list is built once per Realized, trimmed, and kept for later characters.
        if (!r.fallbackSet)
        {
            FcResult result;
            r.fallbackSet = FcFontSort(m_config.get(), r.request, FcTrue, nullptr, &result);
            if (!r.fallbackSet) return 0;
        }
        for (int i = 0; i < r.fallbackSet->nfont; ++i)
        {
            FcCharSet* chars = nullptr;
            if (FcPatternGetCharSet(r.fallbackSet->fonts[i], FC_CHARSET, 0, &chars) != FcResultMatch ||
                !FcCharSetHasChar(chars, c))
                continue;
            // A fallback already realized for this list entry is reused instead of creating
            // another scaled font.
            auto known = r.fallbackOf.find(i);
            if (known != r.fallbackOf.end()) return known->second;
            // The request is merged with the candidate so it renders with the request's options; a
            // failure moves on to the next candidate.
            FcPattern* font = FcFontRenderPrepare(m_config.get(), r.request, r.fallbackSet->fonts[i]);
            if (!font) continue;
            cairo_font_face_t* face = cairo_ft_font_face_create_for_pattern(font);
            FcPatternDestroy(font);
            cairo_scaled_font_t* scaled = NewScaledFont(face, r.em);
            cairo_font_face_destroy(face);
            // A scaled font in an error state is discarded and the search goes on.
            if (cairo_scaled_font_status(scaled) != CAIRO_STATUS_SUCCESS)
            {
                cairo_scaled_font_destroy(scaled);
                continue;
            }
            r.fonts.push_back(scaled);
            r.fallbackOf[i] = r.fonts.size() - 1;
            return r.fonts.size() - 1;
        }
        return 0;
    }

    GlyphInfo Glyph(Realized& r, char32_t c)
    {
        // Every code point is cached after its first lookup, including those that stayed at index
        // 0, so failed fallback searches are not repeated.
        auto it = r.glyphs.find(c);
        if (it != r.glyphs.end()) return it->second;
        GlyphInfo g = Load(r.font, 0, c);
        // Only missing characters from 0x20 up look for a fallback; control characters keep index
        // 0 in the face. A fallback's glyph, advance and font index replace the face's.
        if (g.index == 0 && c >= 0x20)
            if (const size_t other = Fallback(r, c)) g = Load(r.fonts[other], other, c);
        r.glyphs[c] = g;
        return g;
    }
};

} // namespace

std::unique_ptr<FontEngine> CreateFreeTypeFontEngine()
{
    return std::make_unique<FreeTypeFontEngine>();
}

} // namespace pal
