// Fonts, text metrics and the DrawText layout rules.

#include <fontconfig/fontconfig.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <iostream>

#include "platform/gfx/font_engine.h"
#include "platform/gfx/gdi_text_layout.h"
#include "platform/gfx/graphics.h"
#include "platform/gfx/tests/surface_fixture.h"
#include "platform/rtl/codepage.h"

namespace
{

LOGFONTW Font(const char16_t* face, int height, int weight = FW_NORMAL)
{
    LOGFONTW lf{};
    lf.lfHeight = height;
    lf.lfWeight = weight;
    for (int i = 0; face[i]; ++i)
        lf.lfFaceName[i] = face[i];
    return lf;
}

// Glyphs 5 px wide, lines 10 px high.
class FixedText : public ::testing::Test
{
protected:
    pal::ScopedFontEngine m_engine{pal::CreateFixedMetricsFontEngine(5, 10)};
    LOGFONTW m_font = Font(u"Tahoma", -11);

    RECT Calc(const char16_t* text, RECT r, UINT format)
    {
        TestSurface s(4, 4);
        DrawTextW(s.dc(), text, -1, &r, format | DT_CALCRECT);
        return r;
    }
    std::vector<std::u16string> Lines(const char16_t* text, int width, UINT format)
    {
        std::vector<std::u16string> out;
        for (const auto& line : pal::LayoutText(m_font, text, width, format, 8))
            out.push_back(line.text);
        return out;
    }
};

// Whether a font of the repository's configuration has the character.
bool ConfiguredFontHas(char32_t c)
{
    FcConfig* config = FcConfigCreate();
    const std::string file = pal::FontConfigFile();
    bool found = false;
    if (FcConfigParseAndLoad(config, reinterpret_cast<const FcChar8*>(file.c_str()), FcTrue) &&
        FcConfigBuildFonts(config))
    {
        FcPattern* pattern = FcPatternCreate();
        FcCharSet* chars = FcCharSetCreate();
        FcCharSetAddChar(chars, c);
        FcPatternAddCharSet(pattern, FC_CHARSET, chars);
        FcObjectSet* objects = FcObjectSetBuild(FC_FAMILY, nullptr);
        FcFontSet* fonts = FcFontList(config, pattern, objects);
        found = fonts && fonts->nfont > 0;
        if (fonts) FcFontSetDestroy(fonts);
        FcObjectSetDestroy(objects);
        FcCharSetDestroy(chars);
        FcPatternDestroy(pattern);
    }
    FcConfigDestroy(config);
    return found;
}

// Draws each character alone in a 16-pixel Tahoma: its advance and its pixels (dark ones as '#').
struct Drawn
{
    int advance = 0;
    std::string pixels;
};
Drawn DrawAlone(const std::u16string& character)
{
    TestSurface s(40, 24);
    LOGFONTW lf = Font(u"Tahoma", -16);
    HFONT f = CreateFontIndirectW(&lf);
    HGDIOBJ old = SelectObject(s.dc(), f);
    Drawn d;
    SIZE size{};
    GetTextExtentPoint32W(s.dc(), character.c_str(), static_cast<int>(character.size()), &size);
    d.advance = size.cx;
    SetBkMode(s.dc(), TRANSPARENT);
    TextOutW(s.dc(), 2, 2, character.c_str(), static_cast<int>(character.size()));
    for (int y = 0; y < 24; ++y)
        for (int x = 0; x < 40; ++x)
        {
            const COLORREF c = s.At(x, y);
            d.pixels += GetRValue(c) + GetGValue(c) + GetBValue(c) < 3 * 160 ? '#' : '.';
        }
    SelectObject(s.dc(), old);
    DeleteObject(f);
    return d;
}

// Characters the chosen face lacks are drawn from a font that has them (fontconfig's sorted
// fallback list), not as the face's empty box: two different characters look different, and a
// CJK character is as wide as the em.
TEST(Fonts, CharactersTheFaceLacksComeFromAFallbackFont)
{
    struct Case
    {
        const char* what;
        std::u16string first, second;
        int minAdvance;
    } cases[] = {
        {"CJK", u"\u6F22", u"\u5B57", 15},
        {"emoji", u"\U0001F4AC", u"\U0001F600", 10},
    };
    int tried = 0;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        const char32_t first = c.first.size() == 2
                                   ? 0x10000 + ((c.first[0] - 0xD800) << 10) + (c.first[1] - 0xDC00)
                                   : c.first[0];
        if (!ConfiguredFontHas(first))
        {
            std::cout << "[  NOTE    ] no configured font has " << c.what
                      << " characters (scripts/deps.sh installs fonts-droid-fallback for CJK)\n";
            continue;
        }
        ++tried;
        const Drawn a = DrawAlone(c.first), b = DrawAlone(c.second);
        EXPECT_GE(a.advance, c.minAdvance);
        EXPECT_GT(std::count(a.pixels.begin(), a.pixels.end(), '#'), 20);
        EXPECT_NE(a.pixels, b.pixels) << "both drawn as the same box";
    }
    if (tried == 0) GTEST_SKIP() << "no font for CJK or emoji characters is installed";
    // A mixed title, for a person to look at.
    TestSurface s(260, 24);
    LOGFONTW lf = Font(u"Tahoma", -13);
    HFONT f = CreateFontIndirectW(&lf);
    HGDIOBJ old = SelectObject(s.dc(), f);
    const std::u16string title = u"Okno \u6F22\u5B57\u30C6\u30B9\u30C8 \uD55C\uAE00 \U0001F4AC 3";
    SetBkMode(s.dc(), TRANSPARENT);
    TextOutW(s.dc(), 4, 4, title.c_str(), static_cast<int>(title.size()));
    s.SavePng("fallback_text.png");
    SelectObject(s.dc(), old);
    DeleteObject(f);
}

// The fixed-metrics engine keeps its exact boxes for every character, CJK included.
TEST(Fonts, TheFixedMetricsEngineIgnoresFallbackFonts)
{
    pal::ScopedFontEngine engine(pal::CreateFixedMetricsFontEngine(5, 10));
    TestSurface s(4, 4);
    SIZE size{};
    GetTextExtentPoint32W(s.dc(), u"a\u6F22\u5B57", 3, &size);
    EXPECT_EQ(size.cx, 15);
    EXPECT_EQ(size.cy, 10);
}

TEST(Fonts, FacesResolveThroughTheRepositoryConfiguration)
{
    pal::FontEngine& engine = pal::CurrentFontEngine();
    struct Case
    {
        const char16_t* requested;
        const char16_t* resolved;
    };
    const Case cases[] = {{u"Tahoma", u"DejaVu Sans"},          {u"MS Sans Serif", u"DejaVu Sans"},
                          {u"Segoe UI", u"DejaVu Sans"},        {u"Arial", u"Liberation Sans"},
                          {u"Courier New", u"Liberation Mono"}, {u"No Such Face", u"DejaVu Sans"}};
    for (const Case& c : cases)
        EXPECT_EQ(engine.ResolvedFace(Font(c.requested, -11)), c.resolved);
}

TEST(Fonts, MetricsOfTahomaEightPointAt96Dpi)
{
    TestSurface s(4, 4);
    LOGFONTW lf = Font(u"Tahoma", -MulDiv(8, 96, 72));
    EXPECT_EQ(lf.lfHeight, -11);
    HFONT f = CreateFontIndirectW(&lf);
    SelectObject(s.dc(), f);
    TEXTMETRICW tm;
    ASSERT_TRUE(GetTextMetricsW(s.dc(), &tm));
    EXPECT_EQ(tm.tmHeight, tm.tmAscent + tm.tmDescent);
    EXPECT_EQ(tm.tmHeight, 13);
    EXPECT_GT(tm.tmAveCharWidth, 4);
    EXPECT_LT(tm.tmAveCharWidth, 9);
    SIZE one, two;
    GetTextExtentPoint32W(s.dc(), u"W", 1, &one);
    GetTextExtentPoint32W(s.dc(), u"WW", 2, &two);
    EXPECT_EQ(two.cx, 2 * one.cx);
    EXPECT_EQ(one.cy, 13);
    SelectObject(s.dc(), GetStockObject(SYSTEM_FONT));
    DeleteObject(f);
}

// The pitch bit (set for a variable pitch) and the family come from the face, not the request.
TEST(Fonts, PitchAndFamilyOfTheFace)
{
    struct Case
    {
        const char16_t* face;
        BYTE requested;
        BYTE family;
        bool variable;
    } cases[] = {
        {u"Tahoma", FF_DONTCARE, FF_SWISS, true},
        {u"Arial", FF_ROMAN | FIXED_PITCH, FF_SWISS, true},
        {u"Courier New", FF_SWISS | VARIABLE_PITCH, FF_MODERN, false},
    };
    for (const Case& c : cases)
    {
        TestSurface s(4, 4);
        LOGFONTW lf = Font(c.face, -13);
        lf.lfPitchAndFamily = c.requested;
        HFONT f = CreateFontIndirectW(&lf);
        HGDIOBJ old = SelectObject(s.dc(), f);
        TEXTMETRICW tm;
        ASSERT_TRUE(GetTextMetricsW(s.dc(), &tm));
        EXPECT_EQ(tm.tmPitchAndFamily & 0xF0, c.family) << pal::ToUtf8(c.face);
        EXPECT_EQ((tm.tmPitchAndFamily & TMPF_FIXED_PITCH) != 0, c.variable) << pal::ToUtf8(c.face);
        EXPECT_TRUE(tm.tmPitchAndFamily & TMPF_TRUETYPE);
        SIZE narrow, wide;
        GetTextExtentPoint32W(s.dc(), u"iiii", 4, &narrow);
        GetTextExtentPoint32W(s.dc(), u"WWWW", 4, &wide);
        EXPECT_EQ(narrow.cx == wide.cx, !c.variable) << pal::ToUtf8(c.face); // as measured
        SelectObject(s.dc(), old);
        DeleteObject(f);
    }
}

TEST(Fonts, BoldIsWiderAndTextIsDrawn)
{
    TestSurface s(60, 20);
    LOGFONTW lf = Font(u"Arial", -16);
    HFONT regular = CreateFontIndirectW(&lf);
    lf.lfWeight = FW_BOLD;
    HFONT bold = CreateFontIndirectW(&lf);
    SIZE a, b;
    SelectObject(s.dc(), regular);
    GetTextExtentPoint32W(s.dc(), u"Hello", 5, &a);
    SelectObject(s.dc(), bold);
    GetTextExtentPoint32W(s.dc(), u"Hello", 5, &b);
    EXPECT_GT(b.cx, a.cx);
    SetBkMode(s.dc(), TRANSPARENT);
    TextOutW(s.dc(), 2, 2, u"Hello", 5);
    int dark = 0;
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 60; ++x)
            dark += GetRValue(s.At(x, y)) < 128;
    EXPECT_GT(dark, 20);
    SelectObject(s.dc(), GetStockObject(SYSTEM_FONT));
    DeleteObject(regular);
    DeleteObject(bold);
}

TEST_F(FixedText, CalcRectOfSingleAndMultipleLines)
{
    RECT r = Calc(u"abc", {10, 20, 100, 100}, DT_SINGLELINE);
    EXPECT_EQ(r.right, 25);
    EXPECT_EQ(r.bottom, 30);
    r = Calc(u"a\r\nbb\ncc c", {0, 0, 100, 100}, 0);
    EXPECT_EQ(r.right, 20);
    EXPECT_EQ(r.bottom, 30);
    r = Calc(u"", {5, 5, 100, 100}, DT_SINGLELINE);
    EXPECT_EQ(r.right, 5);
    EXPECT_EQ(r.bottom, 15);
    r = Calc(u"", {5, 5, 100, 100}, DT_WORDBREAK);
    EXPECT_EQ(r.bottom, 5);
}

TEST_F(FixedText, WordBreakAtBlanks)
{
    EXPECT_EQ(Lines(u"aaa bbb ccc", 40, DT_WORDBREAK), (std::vector<std::u16string>{u"aaa bbb", u"ccc"}));
    EXPECT_EQ(Lines(u"aaa bbb ccc", 35, DT_WORDBREAK), (std::vector<std::u16string>{u"aaa bbb", u"ccc"}));
    EXPECT_EQ(Lines(u"aaa bbb ccc", 34, DT_WORDBREAK), (std::vector<std::u16string>{u"aaa", u"bbb", u"ccc"}));
    EXPECT_EQ(Lines(u"aaa   bbb", 20, DT_WORDBREAK), (std::vector<std::u16string>{u"aaa", u"bbb"}));
    EXPECT_EQ(Lines(u"aaa bbb", 20, DT_WORDBREAK | DT_SINGLELINE), (std::vector<std::u16string>{u"aaa bbb"}));
    RECT r = Calc(u"aaa bbb ccc", {0, 0, 40, 0}, DT_WORDBREAK);
    EXPECT_EQ(r.right, 35); // shrinks to the widest line
    EXPECT_EQ(r.bottom, 20);
}

TEST_F(FixedText, LongWordWithAndWithoutEditControl)
{
    // Without DT_EDITCONTROL the word is not broken and widens the rectangle.
    EXPECT_EQ(Lines(u"xx abcdefghij yy", 20, DT_WORDBREAK),
              (std::vector<std::u16string>{u"xx", u"abcdefghij", u"yy"}));
    RECT r = Calc(u"abcdefghij", {0, 0, 20, 0}, DT_WORDBREAK);
    EXPECT_EQ(r.right, 50);
    EXPECT_EQ(r.bottom, 10);
    // With it the word breaks after the last character that fits; the width is kept.
    EXPECT_EQ(Lines(u"abcdefghij", 20, DT_WORDBREAK | DT_EDITCONTROL),
              (std::vector<std::u16string>{u"abcd", u"efgh", u"ij"}));
    EXPECT_EQ(Lines(u"xx abcdefghij yy", 20, DT_WORDBREAK | DT_EDITCONTROL),
              (std::vector<std::u16string>{u"xx", u"abcd", u"efgh", u"ij", u"yy"}));
    r = Calc(u"abcdefghij", {0, 0, 20, 0}, DT_WORDBREAK | DT_EDITCONTROL);
    EXPECT_EQ(r.right, 20);
    EXPECT_EQ(r.bottom, 30);
    // Narrower than one character: one character per line.
    EXPECT_EQ(Lines(u"abc", 3, DT_WORDBREAK | DT_EDITCONTROL),
              (std::vector<std::u16string>{u"a", u"b", u"c"}));
}

TEST_F(FixedText, Ellipsis)
{
    EXPECT_EQ(Lines(u"abcdefghij", 30, DT_SINGLELINE | DT_END_ELLIPSIS),
              (std::vector<std::u16string>{u"abc..."}));
    EXPECT_EQ(Lines(u"abcdef", 30, DT_SINGLELINE | DT_END_ELLIPSIS),
              (std::vector<std::u16string>{u"abcdef"}));
    EXPECT_EQ(Lines(u"abcdefghij", 10, DT_SINGLELINE | DT_END_ELLIPSIS),
              (std::vector<std::u16string>{u"..."}));
    EXPECT_EQ(Lines(u"c:\\folder\\file.txt", 70, DT_SINGLELINE | DT_PATH_ELLIPSIS),
              (std::vector<std::u16string>{u"c:...\\file.txt"}));
    EXPECT_EQ(Lines(u"c:\\folder\\file.txt", 40, DT_SINGLELINE | DT_PATH_ELLIPSIS),
              (std::vector<std::u16string>{u"c:\\fo..."}));
    // With word breaking only an overflowing word is shortened.
    EXPECT_EQ(Lines(u"ab abcdefghij", 30, DT_WORDBREAK | DT_END_ELLIPSIS),
              (std::vector<std::u16string>{u"ab", u"abc..."}));
}

TEST_F(FixedText, EllipsisOfVeryLongLinesTakesOnePass)
{
    // Shortening used to re-add the kept prefix for every character dropped (quadratic).
    const std::u16string path = u"c:\\" + std::u16string(400000, u'a') + u"\\" + std::u16string(200000, u'b');
    for (UINT format : {DT_END_ELLIPSIS, DT_PATH_ELLIPSIS})
    {
        auto lines = pal::LayoutText(m_font, path, 30, DT_SINGLELINE | format, 8);
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_EQ(lines[0].text, u"c:\\...");
    }
}

TEST_F(FixedText, PrefixesAndTabs)
{
    RECT r = Calc(u"&File", {0, 0, 100, 100}, DT_SINGLELINE);
    EXPECT_EQ(r.right, 20);
    r = Calc(u"&File", {0, 0, 100, 100}, DT_SINGLELINE | DT_NOPREFIX);
    EXPECT_EQ(r.right, 25);
    r = Calc(u"a&&b", {0, 0, 100, 100}, DT_SINGLELINE);
    EXPECT_EQ(r.right, 15);
    auto lines = pal::LayoutText(m_font, u"&File", 100, DT_SINGLELINE, 8);
    EXPECT_EQ(lines[0].underline, 0);
    r = Calc(u"a\tb", {0, 0, 100, 100}, DT_SINGLELINE | DT_EXPANDTABS);
    EXPECT_EQ(r.right, 45); // the tab runs to 8 average characters
    // DT_TABSTOP takes bits 8-15 for the tab length (so it cannot go with DT_CALCRECT).
    EXPECT_EQ(pal::LayoutText(m_font, u"a\tb", 100, DT_SINGLELINE | DT_EXPANDTABS, 2)[0].width, 15);
}

TEST_F(FixedText, AlignmentAndReturnValues)
{
    struct Case
    {
        UINT format;
        int firstInkX; // the first glyph box's left edge
        int inkY;      // a row inside the glyph boxes
        int result;
    };
    const Case cases[] = {
        {DT_SINGLELINE, 0, 5, 10},
        {DT_SINGLELINE | DT_CENTER, 10, 5, 10},
        {DT_SINGLELINE | DT_RIGHT, 20, 5, 10},
        {DT_SINGLELINE | DT_VCENTER, 0, 15, 20},
        {DT_SINGLELINE | DT_BOTTOM, 0, 25, 30},
    };
    for (const Case& c : cases)
    {
        TestSurface s(30, 30);
        SetBkMode(s.dc(), TRANSPARENT);
        RECT r{0, 0, 30, 30};
        EXPECT_EQ(DrawTextW(s.dc(), u"ab", -1, &r, c.format), c.result);
        EXPECT_EQ(s.At(c.firstInkX, c.inkY), 0u) << c.format;
        if (c.firstInkX > 0)
        {
            EXPECT_EQ(s.At(c.firstInkX - 1, c.inkY), 0xFFFFFFu);
        }
        EXPECT_EQ(s.At(c.firstInkX + 4, c.inkY), 0xFFFFFFu); // the gap between glyph boxes
    }
}

TEST_F(FixedText, ClippingAndEditControlLastLine)
{
    TestSurface s(40, 40);
    SetBkMode(s.dc(), TRANSPARENT);
    RECT r{0, 0, 12, 25};
    DrawTextW(s.dc(), u"abcdefgh", -1, &r, DT_SINGLELINE);
    EXPECT_EQ(s.At(11, 5), 0u);
    EXPECT_EQ(s.At(15, 5), 0xFFFFFFu); // clipped at the right edge
    RECT n{0, 10, 12, 25};
    DrawTextW(s.dc(), u"abcdefgh", -1, &n, DT_SINGLELINE | DT_NOCLIP);
    EXPECT_EQ(s.At(15, 15), 0u);

    TestSurface t(40, 40);
    SetBkMode(t.dc(), TRANSPARENT);
    RECT e{0, 0, 10, 25};
    EXPECT_EQ(DrawTextW(t.dc(), u"aa bb cc", -1, &e, DT_WORDBREAK | DT_EDITCONTROL), 20);
    EXPECT_EQ(t.At(0, 15), 0u);
    EXPECT_EQ(t.At(0, 22), 0xFFFFFFu); // the third line would show only in part
    RECT w{0, 0, 10, 25};
    EXPECT_EQ(DrawTextW(t.dc(), u"aa bb cc", -1, &w, DT_WORDBREAK), 30);
    EXPECT_EQ(t.At(0, 22), 0u); // drawn and clipped at the bottom
}

// A wrapped text placed partly out of view (above or below the surface, outside a clip region or
// past its rectangle) shows, row by row, what the same text shows drawn whole on a surface that
// holds it all; so the lines out of view may be left undrawn.
TEST_F(FixedText, LinesInViewAreDrawnWhereTheyBelong)
{
    std::u16string text;
    for (int i = 0; i < 40; ++i)
        text += u"w" + std::u16string(static_cast<size_t>(1 + i % 5), u'x') + u" ";
    constexpr int kWidth = 30, kHeight = 40, kWholeHeight = 400;
    TestSurface whole(kWidth, kWholeHeight);
    SetBkMode(whole.dc(), TRANSPARENT);
    RECT all{0, 0, kWidth, kWholeHeight};
    ASSERT_GT(DrawTextW(whole.dc(), text.c_str(), -1, &all, DT_WORDBREAK), 6 * kHeight);
    struct Case
    {
        const char* what;
        RECT rect;
        UINT format;
        int clipTop, clipBottom; // a clip region's rows; 0, 0 for none
    };
    const Case cases[] = {
        {"the rectangle starts above the surface", {0, -155, kWidth, 245}, DT_WORDBREAK, 0, 0},
        {"the rectangle starts in view", {0, 25, kWidth, 425}, DT_WORDBREAK, 0, 0},
        {"the rectangle ends in view", {0, -155, kWidth, 23}, DT_WORDBREAK, 0, 0},
        {"a clip region in the middle", {0, -100, kWidth, 300}, DT_WORDBREAK, 12, 28},
        {"drawn past the rectangle", {0, -155, kWidth, -120}, DT_WORDBREAK | DT_NOCLIP, 0, 0},
        {"an edit control's lines", {0, -155, kWidth, 245}, DT_WORDBREAK | DT_EDITCONTROL, 5, 35},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        TestSurface s(kWidth, kHeight);
        SetBkMode(s.dc(), TRANSPARENT);
        if (c.clipBottom > c.clipTop)
        {
            HRGN region = CreateRectRgn(0, c.clipTop, kWidth, c.clipBottom);
            SelectClipRgn(s.dc(), region);
            DeleteObject(region);
        }
        RECT r = c.rect;
        DrawTextW(s.dc(), text.c_str(), -1, &r, c.format);
        const std::string blank(kWidth, '.');
        for (int y = 0; y < kHeight; ++y)
        {
            const int from = y - c.rect.top;
            const bool inRect = (c.format & DT_NOCLIP) || (y >= c.rect.top && y < c.rect.bottom);
            const bool inClip = c.clipBottom <= c.clipTop || (y >= c.clipTop && y < c.clipBottom);
            const bool shown = inRect && inClip && from >= 0 && from < kWholeHeight;
            EXPECT_EQ(s.Row(y, 0, kWidth, 0), shown ? whole.Row(from, 0, kWidth, 0) : blank) << "row " << y;
        }
    }
}

// A long text is measured in pieces: a surrogate pair across the edge of one measures as one
// character, as it does in a short text.
TEST_F(FixedText, SurrogatePairsMeasureAlikeAllAlongALongText)
{
    // A pair at the end of every seven code units: the pieces' edges cut some of them.
    std::u16string text;
    for (int i = 0; i < 5000; ++i)
        text += u"abcde\U0001F600";
    const int characters = 5000 * 6;
    auto lines = pal::LayoutText(m_font, text, 100, DT_SINGLELINE, 8);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].width, characters * 5);
    RECT r{0, 0, 35, 0};
    // Seven characters (five letters and a pair, then a letter) fit a line of 35 pixels.
    EXPECT_EQ(
        DrawTextW(TestSurface(4, 4).dc(), text.c_str(), -1, &r, DT_WORDBREAK | DT_EDITCONTROL | DT_CALCRECT),
        (characters + 6) / 7 * 10);
    lines = pal::LayoutText(m_font, text, 35, DT_WORDBREAK | DT_EDITCONTROL, 8);
    int total = 0;
    for (const auto& line : lines)
    {
        total += line.width;
        EXPECT_LE(line.width, 35);
    }
    EXPECT_EQ(total, characters * 5);
}

TEST_F(FixedText, OpaqueBackgroundFillsTheTextCellOnly)
{
    TestSurface s(30, 12);
    SetBkColor(s.dc(), RGB(0, 255, 0));
    SetTextColor(s.dc(), RGB(255, 0, 0));
    TextOutW(s.dc(), 1, 1, u"ab", 2);
    EXPECT_EQ(s.At(1, 1), RGB(0, 255, 0));
    EXPECT_EQ(s.At(1, 5), RGB(255, 0, 0));
    EXPECT_EQ(s.At(5, 5), RGB(0, 255, 0));
    EXPECT_EQ(s.At(11, 5), 0xFFFFFFu);
    SetTextAlign(s.dc(), TA_RIGHT | TA_BASELINE);
    SetBkMode(s.dc(), TRANSPARENT);
    TextOutW(s.dc(), 30, 9, u"a", 1); // box from x 25, baseline at 9: top at 1
    EXPECT_EQ(s.At(25, 5), RGB(255, 0, 0));
}

// Word breaking removes blanks only where it breaks a line.
TEST_F(FixedText, WordBreakKeepsBlanksOnLinesThatFit)
{
    struct Case
    {
        const char16_t* text;
        int width;
        std::vector<std::u16string> lines;
        int calcRight; // DT_CALCRECT from a rectangle of that width
    } cases[] = {
        {u" ", 100, {u" "}, 5},
        {u"ab  ", 100, {u"ab  "}, 20},
        {u"  ab", 100, {u"  ab"}, 20},
        {u"ab cd", 100, {u"ab cd"}, 25},
        {u"aaa   bbb", 20, {u"aaa", u"bbb"}, 15}, // broken: the blanks at the break go
        {u"aaa bbb  ", 35, {u"aaa bbb"}, 35},     // trailing blanks that do not fit go too
        {u"ab \ncd", 100, {u"ab ", u"cd"}, 15},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(Lines(c.text, c.width, DT_WORDBREAK), c.lines) << pal::ToUtf8(c.text);
        EXPECT_EQ(Calc(c.text, {0, 0, c.width, 0}, DT_WORDBREAK).right, c.calcRight) << pal::ToUtf8(c.text);
    }
}

// The underline of an underlined font runs under the blanks of a wrapped line that fits.
TEST_F(FixedText, UnderlineCrossesBlanksOfWrappedText)
{
    TestSurface s(40, 12);
    LOGFONTW lf = m_font;
    lf.lfUnderline = TRUE;
    HFONT font = CreateFontIndirectW(&lf);
    HGDIOBJ old = SelectObject(s.dc(), font);
    SetBkMode(s.dc(), TRANSPARENT);
    // Word by word, as underlined rich text is drawn: "ab", the blank between, "cd".
    const struct
    {
        const char16_t* text;
        int left;
    } runs[] = {{u"ab", 0}, {u" ", 10}, {u"cd", 15}};
    for (const auto& run : runs)
    {
        RECT r{run.left, 0, 40, 12};
        DrawTextW(s.dc(), run.text, -1, &r, DT_WORDBREAK);
    }
    const COLORREF black = 0;
    EXPECT_EQ(s.Row(9, 0, 30, black), std::string(25, '#') + ".....");
    s.SavePng("underline_across_blanks.png");
    SelectObject(s.dc(), old);
    DeleteObject(font);
}

TEST_F(FixedText, EndEllipsisOnlyAtTheEndOfTheString)
{
    using V = std::vector<std::u16string>;
    // A long word before the end is cut without an ellipsis.
    EXPECT_EQ(Lines(u"abcdefghij yy", 30, DT_WORDBREAK | DT_END_ELLIPSIS), (V{u"abcdef", u"yy"}));
    EXPECT_EQ(Lines(u"abcdefghij\nabcdefghij", 30, DT_END_ELLIPSIS), (V{u"abcdef", u"abc..."}));
    // The word and path forms shorten every line that does not fit.
    EXPECT_EQ(Lines(u"abcdefghij yy", 30, DT_WORDBREAK | DT_WORD_ELLIPSIS), (V{u"abc...", u"yy"}));
    RECT r = Calc(u"abcdefghij yy", {0, 0, 30, 0}, DT_WORDBREAK | DT_END_ELLIPSIS);
    EXPECT_EQ(r.right, 30);
    EXPECT_EQ(r.bottom, 20);
}

TEST_F(FixedText, ModifyStringReceivesTheShortenedText)
{
    struct Case
    {
        const char16_t* text;
        int width;
        UINT format;
        const char16_t* after;
    } cases[] = {
        {u"abcdefghij", 30, DT_SINGLELINE | DT_END_ELLIPSIS | DT_MODIFYSTRING, u"abc..."},
        {u"abcdefghij", 30, DT_SINGLELINE | DT_END_ELLIPSIS, u"abcdefghij"},           // not asked
        {u"abcdefghij", 30, DT_SINGLELINE | DT_MODIFYSTRING, u"abcdefghij"},           // no ellipsis
        {u"abcdef", 30, DT_SINGLELINE | DT_END_ELLIPSIS | DT_MODIFYSTRING, u"abcdef"}, // fits
        {u"c:\\folder\\file.txt", 70, DT_SINGLELINE | DT_PATH_ELLIPSIS | DT_MODIFYSTRING, u"c:...\\file.txt"},
        {u"&File name", 30, DT_SINGLELINE | DT_END_ELLIPSIS | DT_MODIFYSTRING, u"&Fil..."},
        {u"a&&bcdefgh", 30, DT_SINGLELINE | DT_END_ELLIPSIS | DT_MODIFYSTRING, u"a&&b..."},
        {u"ab\nabcdefghij", 30, DT_END_ELLIPSIS | DT_MODIFYSTRING, u"ab\nabc..."},
    };
    for (const Case& c : cases)
    {
        char16_t buffer[64] = {};
        std::u16string(c.text).copy(buffer, 60);
        TestSurface s(4, 4);
        RECT r{0, 0, c.width, 40};
        DrawTextW(s.dc(), buffer, -1, &r, c.format);
        EXPECT_EQ(std::u16string(buffer), c.after) << pal::ToUtf8(c.text);
    }
    // A counted text without a terminator gets one after the shortened text.
    char16_t counted[16] = u"abcdefghijXXXXX";
    TestSurface s(4, 4);
    RECT r{0, 0, 30, 10};
    DrawTextW(s.dc(), counted, 10, &r, DT_SINGLELINE | DT_END_ELLIPSIS | DT_MODIFYSTRING);
    EXPECT_EQ(std::u16string(counted), u"abc...");
}

TEST_F(FixedText, CanvasTextRectModifiesTheStringWithRoomToSpare)
{
    TBitmap bitmap(60, 20);
    TRect r(0, 0, 30, 10);
    UnicodeString text(u"abcdefghij");
    bitmap.Canvas()->TextRect(r, text, TTextFormat() << tfSingleLine << tfEndEllipsis << tfModifyString);
    EXPECT_EQ(text, u"abc...");
    UnicodeString kept(u"abcdefghij");
    bitmap.Canvas()->TextRect(r, kept, TTextFormat() << tfSingleLine << tfEndEllipsis);
    EXPECT_EQ(kept, u"abcdefghij");
    UnicodeString grows(u"abcdefgh");
    TRect narrow(0, 0, 25, 10);
    bitmap.Canvas()->TextRect(narrow, grows,
                              TTextFormat() << tfSingleLine << tfEndEllipsis << tfModifyString);
    EXPECT_EQ(grows, u"ab...");
}

} // namespace
