/*
 * Builds three fixed colour palettes (two glossy, one flat) and the GDI painters that draw ribbon,
 * bar and menu parts with them. Each skin object copies one palette when it is constructed. Every
 * button painter goes through DrawFace, which asks FaceFor for the face of a state code; only the
 * flat skin tints that face from the accent. The palettes and one shared skin per kind are
 * function-local statics built on first use, and a look-and-feel name reaches a shared skin
 * through DxSkinKindOfName. The low-level helpers create a GDI pen or brush on each call, restore
 * the DC's previous selection and then delete the object before returning.
 */
#include "platform/dx/dx_ribbon_skin.h"

#include <algorithm>

#include "platform/gfx/check_mark.h"

namespace
{
using pal::DxFace;
using pal::DxSkinColors;

// The glossy hot, pressed and checked faces of the gradient skins (a warm yellow to orange).
constexpr DxFace kGlossHot{Rgb(0xDB, 0xCE, 0x99), Rgb(0xFF, 0xFC, 0xE3), Rgb(0xFF, 0xE9, 0xA6),
                           Rgb(0xFF, 0xD8, 0x6B), Rgb(0xFF, 0xE8, 0x97), Rgb(0xFF, 0xFF, 0xF4)};
constexpr DxFace kGlossActive{Rgb(0xE3, 0xD8, 0xAE), Rgb(0xFF, 0xFD, 0xEF), Rgb(0xFF, 0xF4, 0xD2),
                              Rgb(0xFF, 0xEA, 0xB0), Rgb(0xFF, 0xF2, 0xC8), Rgb(0xFF, 0xFF, 0xFA)};
constexpr DxFace kGlossPressed{Rgb(0xC2, 0x9B, 0x5A), Rgb(0xF8, 0xB8, 0x6A), Rgb(0xFB, 0xC8, 0x80),
                               Rgb(0xF9, 0xA6, 0x40), Rgb(0xFD, 0xD8, 0x7C), Rgb(0xF6, 0xD6, 0xA8)};
constexpr DxFace kGlossChecked{Rgb(0xC2, 0xA2, 0x5A), Rgb(0xFD, 0xE6, 0xB2), Rgb(0xFC, 0xD6, 0x8A),
                               Rgb(0xFB, 0xC2, 0x58), Rgb(0xFD, 0xDC, 0x8A), Rgb(0xFF, 0xF3, 0xD6)};
constexpr DxFace kGlossHotChecked{Rgb(0xB8, 0x90, 0x4C), Rgb(0xFC, 0xD2, 0x8C), Rgb(0xFB, 0xC0, 0x6A),
                                  Rgb(0xF8, 0xA8, 0x3C), Rgb(0xFB, 0xC8, 0x6A), Rgb(0xFE, 0xE8, 0xC0)};

// What the two glossy skins share: the faces and the rounded corners.
DxSkinColors GlossColors()
{
    // Value-initialised, so every field the glossy skins don't set here starts zeroed; DarkColors
    // and BlueColors fill in the rest.
    DxSkinColors c{};
    c.hot = kGlossHot;
    c.active = kGlossActive;
    c.pressed = kGlossPressed;
    c.checked = kGlossChecked;
    c.hotChecked = kGlossHotChecked;
    c.rounded = true;
    return c;
}

DxSkinColors DarkColors()
{
    // Starts from the shared glossy faces and rounded corners, then sets every colour that is not
    // a face.
    DxSkinColors c = GlossColors();
    c.disabledBorder = Rgb(0x80, 0x80, 0x80);
    c.barTop = Rgb(0x5E, 0x5E, 0x5E);
    c.barBottom = Rgb(0x42, 0x42, 0x42);
    c.barBorder = Rgb(0x2C, 0x2C, 0x2C);
    c.barText = Rgb(0xF2, 0xF2, 0xF2);
    c.barDisabledText = Rgb(0x8C, 0x8C, 0x8C);
    c.barHotText = Rgb(0x20, 0x20, 0x20);
    c.menuBack = Rgb(0x4A, 0x4A, 0x4A);
    c.menuGutter = Rgb(0x3E, 0x3E, 0x3E);
    c.menuBorder = Rgb(0x24, 0x24, 0x24);
    c.menuText = Rgb(0xF0, 0xF0, 0xF0);
    c.menuDisabledText = Rgb(0x8A, 0x8A, 0x8A);
    c.menuSeparator = Rgb(0x66, 0x66, 0x66);
    c.groupCaptionBack = Rgb(0x35, 0x35, 0x35);
    c.groupCaptionText = Rgb(0xFF, 0xFF, 0xFF);
    c.arrow = Rgb(0xE8, 0xE8, 0xE8);
    c.arrowDisabled = Rgb(0x80, 0x80, 0x80);
    c.separatorDark = Rgb(0x2A, 0x2A, 0x2A);
    c.separatorLight = Rgb(0x70, 0x70, 0x70);
    c.editBack = Rgb(0x5C, 0x5C, 0x5C);
    c.editBorder = Rgb(0x2E, 0x2E, 0x2E);
    c.editText = Rgb(0xFF, 0xFF, 0xFF);
    c.formBack = Rgb(0x44, 0x44, 0x44);
    c.formText = Rgb(0xF0, 0xF0, 0xF0);
    c.tabBack = Rgb(0x3A, 0x3A, 0x3A);
    c.tabActive = Rgb(0x58, 0x58, 0x58);
    c.tabBorder = Rgb(0x26, 0x26, 0x26);
    c.tabText = Rgb(0xF0, 0xF0, 0xF0);
    c.selection = Rgb(0xF8, 0xCB, 0x5E);
    c.selectionText = Rgb(0x20, 0x20, 0x20);
    return c;
}

DxSkinColors BlueColors()
{
    // Uses the same glossy base as DarkColors; only the colours that are not faces differ.
    DxSkinColors c = GlossColors();
    c.disabledBorder = Rgb(0xA8, 0xBE, 0xD5);
    c.barTop = Rgb(0xE3, 0xEF, 0xFF);
    c.barBottom = Rgb(0xC0, 0xD8, 0xF3);
    c.barBorder = Rgb(0x8D, 0xB2, 0xE3);
    c.barText = Rgb(0x15, 0x42, 0x8B);
    c.barDisabledText = Rgb(0x8D, 0x8D, 0x8D);
    c.barHotText = Rgb(0x15, 0x42, 0x8B);
    c.menuBack = Rgb(0xFA, 0xFA, 0xFA);
    c.menuGutter = Rgb(0xE9, 0xEE, 0xF6);
    c.menuBorder = Rgb(0x86, 0x86, 0x86);
    c.menuText = Rgb(0x00, 0x15, 0x6E);
    c.menuDisabledText = Rgb(0xA7, 0xA7, 0xA7);
    c.menuSeparator = Rgb(0xC5, 0xC5, 0xC5);
    c.groupCaptionBack = Rgb(0xDD, 0xE7, 0xEE);
    c.groupCaptionText = Rgb(0x00, 0x15, 0x6E);
    c.arrow = Rgb(0x56, 0x7D, 0xB1);
    c.arrowDisabled = Rgb(0xA7, 0xA7, 0xA7);
    c.separatorDark = Rgb(0x9A, 0xC6, 0xFF);
    c.separatorLight = Rgb(0xFF, 0xFF, 0xFF);
    c.editBack = Rgb(0xFF, 0xFF, 0xFF);
    c.editBorder = Rgb(0xAB, 0xC1, 0xDE);
    c.editText = Rgb(0x00, 0x00, 0x00);
    c.formBack = Rgb(0xD6, 0xE6, 0xF9);
    c.formText = Rgb(0x15, 0x42, 0x8B);
    c.tabBack = Rgb(0xBF, 0xDB, 0xFF);
    c.tabActive = Rgb(0xF0, 0xF6, 0xFF);
    c.tabBorder = Rgb(0x8D, 0xB2, 0xE3);
    c.tabText = Rgb(0x15, 0x42, 0x8B);
    c.selection = Rgb(0xFF, 0xE0, 0x8F);
    c.selectionText = Rgb(0x00, 0x15, 0x6E);
    return c;
}

DxSkinColors WhiteColors()
{
    // Flat: a face is one colour with a border (both gradient stages the same).
    auto flat = [](TColor border, TColor fill) { return DxFace{border, fill, fill, fill, fill, clNone}; };
    // Flat faces leave inner as clNone, so DrawFace skips the inner frame line for this skin.
    DxSkinColors c{};
    c.hot = flat(Rgb(0xC5, 0xDE, 0xF5), Rgb(0xD5, 0xE1, 0xF2));
    c.active = flat(Rgb(0xD5, 0xE1, 0xF2), Rgb(0xEC, 0xF2, 0xFA));
    c.pressed = flat(Rgb(0x7D, 0xA2, 0xCE), Rgb(0xA3, 0xBD, 0xE3));
    c.checked = flat(Rgb(0x7D, 0xA2, 0xCE), Rgb(0xC2, 0xD5, 0xF2));
    c.hotChecked = flat(Rgb(0x62, 0x8E, 0xC4), Rgb(0xAF, 0xC8, 0xEC));
    c.disabledBorder = Rgb(0xD4, 0xD4, 0xD4);
    c.barTop = Rgb(0xFF, 0xFF, 0xFF);
    c.barBottom = Rgb(0xFF, 0xFF, 0xFF);
    c.barBorder = Rgb(0xD4, 0xD4, 0xD4);
    c.barText = Rgb(0x44, 0x44, 0x44);
    c.barDisabledText = Rgb(0xB1, 0xB1, 0xB1);
    c.barHotText = Rgb(0x26, 0x26, 0x26);
    c.menuBack = Rgb(0xFF, 0xFF, 0xFF);
    c.menuGutter = Rgb(0xFF, 0xFF, 0xFF);
    c.menuBorder = Rgb(0xC6, 0xC6, 0xC6);
    c.menuText = Rgb(0x44, 0x44, 0x44);
    c.menuDisabledText = Rgb(0xB1, 0xB1, 0xB1);
    c.menuSeparator = Rgb(0xE1, 0xE1, 0xE1);
    c.groupCaptionBack = Rgb(0xEE, 0xEE, 0xEE);
    c.groupCaptionText = Rgb(0x44, 0x44, 0x44);
    c.arrow = Rgb(0x77, 0x77, 0x77);
    c.arrowDisabled = Rgb(0xC6, 0xC6, 0xC6);
    c.separatorDark = Rgb(0xE1, 0xE1, 0xE1);
    // clNone makes DrawItemSeparator draw a single line instead of a dark and light pair.
    c.separatorLight = clNone;
    c.editBack = Rgb(0xFF, 0xFF, 0xFF);
    c.editBorder = Rgb(0xAB, 0xAB, 0xAB);
    c.editText = Rgb(0x26, 0x26, 0x26);
    c.formBack = Rgb(0xFF, 0xFF, 0xFF);
    c.formText = Rgb(0x44, 0x44, 0x44);
    c.tabBack = Rgb(0xF3, 0xF3, 0xF3);
    c.tabActive = Rgb(0xFF, 0xFF, 0xFF);
    c.tabBorder = Rgb(0xD4, 0xD4, 0xD4);
    c.tabText = Rgb(0x44, 0x44, 0x44);
    c.selection = Rgb(0xCD, 0xE6, 0xF7);
    c.selectionText = Rgb(0x26, 0x26, 0x26);
    // Square corners: DxFrameRect gets rounded=false and draws full edges.
    c.rounded = false;
    return c;
}

// The accent's colour for the flat skin's hot and pressed faces.
TColor AccentColor(int accent)
{
    // Any value outside the five accents yields clNone, which FaceFor reads as keeping the skin's
    // own face.
    switch (accent)
    {
    case rcsaYellow:
        return Rgb(0xE8, 0xB5, 0x1C);
    case rcsaBlue:
        return Rgb(0x2B, 0x79, 0xD0);
    case rcsaGreen:
        return Rgb(0x21, 0x9A, 0x4C);
    case rcsaOrange:
        return Rgb(0xD8, 0x6B, 0x1E);
    case rcsaPurple:
        return Rgb(0x80, 0x4C, 0xB0);
    default:
        return clNone;
    }
}

int Channel(TColor c, int shift)
{
    // ColorToRGB resolves the TColor to a plain RGB value; shift 0, 8 or 16 picks the red, green
    // or blue byte of the COLORREF layout.
    return (ColorToRGB(c) >> shift) & 0xFF;
}

void Line(HDC dc, int x1, int y1, int x2, int y2, TColor color)
{
    // A new pen is made on each call and deselected before it is deleted, because GDI cannot
    // delete an object that is still selected into a DC. LineTo leaves out the end point, so a
    // line from x1 to x2 covers x1..x2-1.
    HPEN pen = CreatePen(PS_SOLID, 1, ColorToRGB(color));
    HGDIOBJ old = SelectObject(dc, pen);
    MoveToEx(dc, x1, y1, nullptr);
    LineTo(dc, x2, y2);
    SelectObject(dc, old);
    DeleteObject(pen);
}

void Triangle(HDC dc, const POINT (&points)[3], TColor color)
{
    // Pen and brush share the colour so the outline and the fill match; both old objects are
    // restored before the new ones are deleted.
    HPEN pen = CreatePen(PS_SOLID, 1, ColorToRGB(color));
    HBRUSH brush = CreateSolidBrush(ColorToRGB(color));
    HGDIOBJ oldPen = SelectObject(dc, pen);
    HGDIOBJ oldBrush = SelectObject(dc, brush);
    Polygon(dc, points, 3);
    SelectObject(dc, oldPen);
    SelectObject(dc, oldBrush);
    DeleteObject(pen);
    DeleteObject(brush);
}
} // namespace

namespace pal
{
TColor DxBlend(TColor a, TColor b, int percentOfB)
{
    // Out-of-range percentages are clamped, so -10 acts as 0 (all a) and 150 as 100 (all b).
    percentOfB = std::clamp(percentOfB, 0, 100);
    // Each channel is mixed with integer arithmetic that truncates: channels 200 and 100 at 25
    // give (200*75 + 100*25) / 100 = 175.
    auto mix = [&](int shift)
    { return (Channel(a, shift) * (100 - percentOfB) + Channel(b, shift) * percentOfB) / 100; };
    // Rebuilt in red, green, blue order to match the shifts that Channel reads.
    return Rgb(mix(0), mix(8), mix(16));
}

void DxFillRect(HDC dc, const TRect& r, TColor color)
{
    // Empty rects and clNone draw nothing, which lets a palette switch a part off by setting
    // clNone.
    if (r.IsEmpty() || color == clNone) return;
    HBRUSH brush = CreateSolidBrush(ColorToRGB(color));
    FillRect(dc, &r, brush);
    DeleteObject(brush);
}

void DxGradientV(HDC dc, const TRect& r, TColor top, TColor bottom)
{
    if (r.IsEmpty()) return;
    // When both ends are equal, GradientFill is skipped and one solid fill is used.
    if (top == bottom)
    {
        DxFillRect(dc, r, top);
        return;
    }
    // TRIVERTEX channels are 16-bit, so each 8-bit channel moves to the high byte (0xAB becomes
    // 0xAB00).
    auto vertex = [](int x, int y, TColor c)
    {
        return TRIVERTEX{
            x,     y, COLOR16(Channel(c, 0) << 8), COLOR16(Channel(c, 8) << 8), COLOR16(Channel(c, 16) << 8),
            0xFF00};
    };
    TRIVERTEX v[2] = {vertex(r.left, r.top, top), vertex(r.right, r.bottom, bottom)};
    // One rectangle spans vertex 0 (top-left) to vertex 1 (bottom-right); GRADIENT_FILL_RECT_V
    // shades it from top to bottom.
    GRADIENT_RECT mesh{0, 1};
    GradientFill(dc, v, 2, &mesh, 1, GRADIENT_FILL_RECT_V);
}

void DxFrameRect(HDC dc, const TRect& r, TColor color, bool rounded)
{
    if (r.IsEmpty() || color == clNone) return;
    // Rounded means each corner pixel is left undrawn, and only for rects larger than 4 in both
    // directions. For a 10 x 10 rect at the origin the top edge runs from x=1 to 9, so LineTo
    // paints 1..8 and corner pixels 0 and 9 keep their colour.
    const int cut = rounded && r.Width() > 4 && r.Height() > 4 ? 1 : 0;
    Line(dc, r.left + cut, r.top, r.right - cut, r.top, color);
    // The bottom and right edges sit on bottom-1 and right-1 because TRect excludes those sides.
    Line(dc, r.left + cut, r.bottom - 1, r.right - cut, r.bottom - 1, color);
    Line(dc, r.left, r.top + cut, r.left, r.bottom - cut, color);
    Line(dc, r.right - 1, r.top + cut, r.right - 1, r.bottom - cut, color);
}

const DxSkinColors& DxSkinPalette(DxSkinKind kind)
{
    // Built once on the first call and kept for the life of the process, so the returned
    // references stay valid. The skin constructors copy their palette from here.
    static const DxSkinColors dark = DarkColors(), blue = BlueColors(), white = WhiteColors();
    switch (kind)
    {
    case DxSkinKind::Dark:
        return dark;
    case DxSkinKind::Blue:
        return blue;
    // Any unlisted kind falls back to white.
    default:
        return white;
    }
}

DxSkinKind DxSkinKindOfName(const UnicodeString& name)
{
    // Lower-cased so the match ignores case; Pos returns 0 when the text is absent. Black and dark
    // are checked first, so a name that holds both black and blue is dark. Example:
    // Office2010Black becomes office2010black, which contains black.
    const UnicodeString n = name.LowerCase();
    if (n.Pos(u"black") || n.Pos(u"dark")) return DxSkinKind::Dark;
    if (n.Pos(u"blue")) return DxSkinKind::Blue;
    return DxSkinKind::White;
}

TdxCustomRibbonSkin* DxSharedSkin(DxSkinKind kind)
{
    // One static skin per kind, constructed on the first call; every caller asking for a kind gets
    // the same object, so they also share its reference count.
    static TdxBlackRibbon2010Skin dark;
    static TdxBlueRibbonSkin blue;
    static TdxWhiteRibbon2013Skin white;
    switch (kind)
    {
    case DxSkinKind::Dark:
        return &dark;
    case DxSkinKind::Blue:
        return &blue;
    default:
        return &white;
    }
}

TdxCustomRibbonSkin* DxSkinForName(const UnicodeString& name)
{
    // Unknown names land on the white shared skin through DxSkinKindOfName.
    return DxSharedSkin(DxSkinKindOfName(name));
}
} // namespace pal

// m_colors is a value member, so each skin holds its own copy of the palette for its kind.
TdxCustomRibbonSkin::TdxCustomRibbonSkin(const UnicodeString& name, TdxRibbonStyle style,
                                         pal::DxSkinKind kind)
    : m_name(name), m_style(style), m_kind(kind), m_colors(pal::DxSkinPalette(kind))
{
}

TdxBlackRibbon2010Skin::TdxBlackRibbon2010Skin()
    : TdxCustomRibbonSkin(u"Office2010Black", rs2010, pal::DxSkinKind::Dark)
{
}

TdxBlueRibbonSkin::TdxBlueRibbonSkin() : TdxCustomRibbonSkin(u"Office2007Blue", rs2007, pal::DxSkinKind::Blue)
{
}

TdxWhiteRibbon2013Skin::TdxWhiteRibbon2013Skin()
    : TdxCustomRibbonSkin(u"Office2013White", rs2013, pal::DxSkinKind::White)
{
}

const pal::DxFace* TdxCustomRibbonSkin::FaceFor(int state, int accent, pal::DxFace& tinted) const
{
    const pal::DxFace* face = nullptr;
    // Normal, disabled, active-disabled and any other code have no face and return nullptr;
    // selected uses the hot face.
    switch (state)
    {
    case DXBAR_HOT:
    case DXBAR_SELECTED:
        face = &m_colors.hot;
        break;
    case DXBAR_ACTIVE:
        face = &m_colors.active;
        break;
    case DXBAR_PRESSED:
        face = &m_colors.pressed;
        break;
    case DXBAR_HOTCHECK:
        face = &m_colors.hotChecked;
        break;
    case DXBAR_CHECKED:
        face = &m_colors.checked;
        break;
    default:
        return nullptr;
    }
    // The flat skin takes its hot and pressed tints from the accent.
    const TColor a = AccentColor(accent);
    // Tinting applies only to the white skin with one of the five accents other than blue. Glossy
    // skins, unknown accents and blue keep the palette face.
    if (m_kind != pal::DxSkinKind::White || a == clNone || accent == rcsaBlue) return face;
    // The tint is strongest for pressed and hot-checked (45), weakest for active (12), and 25 for
    // hot, selected and checked.
    const int strength = state == DXBAR_PRESSED || state == DXBAR_HOTCHECK ? 45
                         : state == DXBAR_ACTIVE                           ? 12
                                                                           : 25;
    // The tint is written into the caller's buffer, so the returned pointer is valid only while
    // tinted lives. The border is blended 30 points further toward the accent than the fill.
    // Example: hot with green (red channel 0x21 = 33) fills red as (255*75 + 33*25)/100 = 199, and
    // the border is blended at 55.
    tinted = *face;
    tinted.border = pal::DxBlend(clWhite, a, strength + 30);
    // All four gradient stops get one colour, so DxGradientV takes its solid-fill path.
    tinted.fillTop = tinted.fillMid = tinted.fillMid2 = tinted.fillBottom =
        pal::DxBlend(clWhite, a, strength);
    return &tinted;
}

void TdxCustomRibbonSkin::DrawFace(HDC DC, const TRect& R, int AState, int AAccent) const
{
    if (R.IsEmpty()) return;
    // Active-disabled draws only a border in disabledBorder, with no fill.
    if (AState == DXBAR_ACTIVEDISABLED)
    {
        pal::DxFrameRect(DC, R, m_colors.disabledBorder, m_colors.rounded);
        return;
    }
    // Storage for FaceFor's tinted face; it must outlive face.
    pal::DxFace tinted{};
    const pal::DxFace* face = FaceFor(AState, AAccent, tinted);
    if (!face) return; // normal and disabled: no face
    TRect inside = R;
    // The fill sits one pixel inside the border.
    inside.Inflate(-1, -1);
    // The split between the two gradient stages lies two fifths of the way down. Example: R 22
    // high gives an inside 20 high, with mid at inside.top + 8.
    const int mid = inside.top + inside.Height() * 2 / 5;
    pal::DxGradientV(DC, TRect(inside.left, inside.top, inside.right, mid), face->fillTop, face->fillMid);
    pal::DxGradientV(DC, TRect(inside.left, mid, inside.right, inside.bottom), face->fillMid2,
                     face->fillBottom);
    // The inner line is drawn first and the outer border last, each following the skin's rounded
    // setting.
    if (face->inner != clNone) pal::DxFrameRect(DC, inside, face->inner, m_colors.rounded);
    pal::DxFrameRect(DC, R, face->border, m_colors.rounded);
}

void TdxCustomRibbonSkin::DrawItemSeparator(HDC DC, const TRect& R, bool AVertical, int)
{
    if (R.IsEmpty()) return;
    // AVertical true draws a horizontal line at the vertical centre; false draws a vertical line
    // at the horizontal centre.
    if (AVertical)
    {
        // A horizontal line across a vertical bar.
        const int y = (R.top + R.bottom) / 2;
        Line(DC, R.left, y, R.right, y, m_colors.separatorDark);
        // The light companion line sits one pixel below the dark line; it is skipped when the
        // palette sets clNone.
        if (m_colors.separatorLight != clNone)
            Line(DC, R.left, y + 1, R.right, y + 1, m_colors.separatorLight);
    }
    else
    {
        const int x = (R.left + R.right) / 2;
        Line(DC, x, R.top, x, R.bottom, m_colors.separatorDark);
        if (m_colors.separatorLight != clNone)
            Line(DC, x + 1, R.top, x + 1, R.bottom, m_colors.separatorLight);
    }
}

void TdxCustomRibbonSkin::DrawLargeButton(HDC DC, const TRect& R, int AState, int AAccent)
{
    // The large and small button painters all forward to DrawFace, so they draw alike.
    DrawFace(DC, R, AState, AAccent);
}

void TdxCustomRibbonSkin::DrawSmallButton(HDC DC, const TRect& R, int AState, int AAccent)
{
    DrawFace(DC, R, AState, AAccent);
}

void TdxCustomRibbonSkin::DrawLargeButtonDropButtonMainPart(HDC DC, const TRect& R, int AState, int AAccent)
{
    DrawFace(DC, R, AState, AAccent);
}

void TdxCustomRibbonSkin::DrawLargeButtonDropButtonArrowPart(HDC DC, const TRect& R, int AState, int AAccent)
{
    // The arrow part sits below the main part and shares its top border line.
    DrawFace(DC, TRect(R.left, R.top - 1, R.right, R.bottom), AState, AAccent);
}

void TdxCustomRibbonSkin::DrawSmallButtonDropButtonMainPart(HDC DC, const TRect& R, int AState, int AAccent)
{
    DrawFace(DC, R, AState, AAccent);
}

void TdxCustomRibbonSkin::DrawSmallButtonDropButtonArrowPart(HDC DC, const TRect& R, int AState, int AAccent)
{
    // The arrow part sits right of the main part and shares its left border line.
    DrawFace(DC, TRect(R.left - 1, R.top, R.right, R.bottom), AState, AAccent);
}

void TdxCustomRibbonSkin::DrawArrowDown(HDC DC, const TRect& R, int AState, int)
{
    if (R.IsEmpty()) return;
    // Disabled states use arrowDisabled; hot, pressed and hot-checked use barHotText; every other
    // state uses arrow.
    TColor color = AState == DXBAR_DISABLED || AState == DXBAR_ACTIVEDISABLED ? m_colors.arrowDisabled
                   : AState == DXBAR_HOT || AState == DXBAR_PRESSED || AState == DXBAR_HOTCHECK
                       ? m_colors.barHotText
                       : m_colors.arrow;
    // cx is the middle pixel column and top centres three rows. Example: R from 0,0 to 9,9 gives
    // cx = 4 and top = 3, so the points are (2,3), (6,3) and (4,5).
    const int cx = (R.left + R.right - 1) / 2, top = R.top + (R.Height() - 3) / 2;
    Triangle(DC, {POINT{cx - 2, top}, POINT{cx + 2, top}, POINT{cx, top + 2}}, color);
}

void TdxCustomRibbonSkin::DrawArrowRight(HDC DC, const TRect& R, bool enabled) const
{
    // Unlike the other painters this one has no empty check. left and cy centre a triangle that
    // spans seven rows, and its colour comes from the menu text colours according to enabled.
    const int cy = (R.top + R.bottom - 1) / 2, left = R.left + (R.Width() - 3) / 2;
    Triangle(DC, {POINT{left, cy - 3}, POINT{left, cy + 3}, POINT{left + 3, cy}},
             enabled ? m_colors.menuText : m_colors.menuDisabledText);
}

void TdxCustomRibbonSkin::DrawBarBackground(HDC DC, const TRect& R) const
{
    // The gradient is drawn first, then the border line over its last row.
    pal::DxGradientV(DC, R, m_colors.barTop, m_colors.barBottom);
    Line(DC, R.left, R.bottom - 1, R.right, R.bottom - 1, m_colors.barBorder);
}

void TdxCustomRibbonSkin::DrawMenuBackground(HDC DC, const TRect& R, int gutterWidth) const
{
    pal::DxFillRect(DC, R, m_colors.menuBack);
    // No gutter is drawn when its width is zero or when the gutter colour equals the menu
    // background, as on the white skin.
    if (gutterWidth > 0 && m_colors.menuGutter != m_colors.menuBack)
    {
        // The gutter starts inside the one-pixel frame at R.left+1 and stops one pixel short of
        // the top and bottom.
        pal::DxFillRect(DC, TRect(R.left + 1, R.top + 1, R.left + 1 + gutterWidth, R.bottom - 1),
                        m_colors.menuGutter);
        // The gutter's edge line is blended 60% of the way from the gutter colour to the separator
        // colour.
        Line(DC, R.left + 1 + gutterWidth, R.top + 1, R.left + 1 + gutterWidth, R.bottom - 1,
             pal::DxBlend(m_colors.menuGutter, m_colors.menuSeparator, 60));
    }
    // The frame is drawn last so it covers the fill edges; corners are square because rounded
    // defaults to false.
    pal::DxFrameRect(DC, R, m_colors.menuBorder);
}

void TdxCustomRibbonSkin::DrawMenuItem(HDC DC, const TRect& R, int AState) const
{
    // Selected is drawn as hot, so only hot and pressed faces appear. Passing rcsaBlue keeps the
    // flat skin's untinted face. Other states draw nothing.
    if (AState == DXBAR_HOT || AState == DXBAR_PRESSED || AState == DXBAR_SELECTED)
        DrawFace(DC, R, AState == DXBAR_PRESSED ? DXBAR_PRESSED : DXBAR_HOT, rcsaBlue);
    else if (AState == DXBAR_ACTIVEDISABLED)
        DrawFace(DC, R, AState, rcsaBlue);
}

void TdxCustomRibbonSkin::DrawMenuSeparator(HDC DC, const TRect& R, int gutterWidth) const
{
    const int y = (R.top + R.bottom) / 2;
    // The line starts 4 pixels past the gutter and ends 2 pixels before the right edge, at the
    // vertical centre.
    Line(DC, R.left + gutterWidth + 4, y, R.right - 2, y, m_colors.menuSeparator);
}

void TdxCustomRibbonSkin::DrawGroupCaption(HDC DC, const TRect& R) const
{
    pal::DxFillRect(DC, R, m_colors.groupCaptionBack);
    // The caption's bottom row gets a line in the menu separator colour.
    Line(DC, R.left, R.bottom - 1, R.right, R.bottom - 1, m_colors.menuSeparator);
}

void TdxCustomRibbonSkin::DrawCheck(HDC DC, const TRect& R, bool radio, bool enabled) const
{
    // A disabled check gets only the disabled border, through DrawFace's active-disabled path.
    DrawFace(DC, R, enabled ? DXBAR_CHECKED : DXBAR_ACTIVEDISABLED, rcsaBlue);
    // On the dark skin the mark takes barHotText; on the other skins it takes menuText.
    const TColor mark = enabled ? (m_kind == pal::DxSkinKind::Dark ? m_colors.barHotText : m_colors.menuText)
                                : m_colors.menuDisabledText;
    const int cx = (R.left + R.right) / 2, cy = (R.top + R.bottom) / 2;
    if (radio)
    {
        // Two overlapping rects, 4 x 3 and 2 x 5, form a small rounded dot around the centre.
        pal::DxFillRect(DC, TRect(cx - 2, cy - 1, cx + 2, cy + 2), mark);
        pal::DxFillRect(DC, TRect(cx - 1, cy - 2, cx + 1, cy + 3), mark);
        return;
    }
    // The check mark pattern is placed with its origin 4 pixels left of and 2 pixels above the
    // centre.
    pal::DrawCheckMark(DC, POINT{cx - 4, cy - 2}, pal::kSkinCheck, static_cast<COLORREF>(ColorToRGB(mark)));
}

void TdxCustomRibbonSkin::DrawEditFrame(HDC DC, const TRect& R, bool hot) const
{
    pal::DxFillRect(DC, R, m_colors.editBack);
    // A hot edit box borrows the hot face's border colour; the corners are square.
    pal::DxFrameRect(DC, R, hot ? m_colors.hot.border : m_colors.editBorder);
}
