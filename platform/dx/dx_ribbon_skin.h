#pragma once
// TdxCustomRibbonSkin: a ribbon colour scheme with its painters. Three skins exist:
// TdxBlackRibbon2010Skin (dark, glossy), TdxBlueRibbonSkin (blue, glossy) and TdxWhiteRibbon2013Skin
// (white, flat). The button painters draw a face for a state code (DXBAR_*) with gradients and
// borders; a normal or disabled state draws no face, as a toolbar button has none at rest. The last
// argument of a painter is the colour-scheme accent (TdxRibbonColorSchemeAccent); the flat skin
// tints its hot and pressed faces with it, other values than the five accents mean the skin's own.
// Bars, menus, tabs and dialogs of the suite paint through the same skin, found by a look-and-feel
// skin name (pal::DxSkinForName). Holders count their references (AddReference/RemoveReference);
// whoever created a skin deletes it.

#include "platform/gfx/graphics.h"
#include "platform/rtl/object.h"

enum TdxRibbonStyle
{
    rs2007,
    rs2010,
    rs2013,
    rs2016
};

enum TdxRibbonColorSchemeAccent
{
    rcsaYellow,
    rcsaBlue,
    rcsaGreen,
    rcsaOrange,
    rcsaPurple
};

// State codes of the painters.
enum : int
{
    DXBAR_NORMAL = 0,
    DXBAR_DISABLED = 1,
    DXBAR_HOT = 2,
    DXBAR_ACTIVE = 3, // the other part of a hot split button
    DXBAR_PRESSED = 4,
    DXBAR_SELECTED = 5,
    DXBAR_HOTCHECK = 6,
    DXBAR_CHECKED = 7,
    DXBAR_ACTIVEDISABLED = 8
};

namespace pal
{
enum class DxSkinKind
{
    Dark,
    Blue,
    White
};

// One face of a button: border, a two-stage vertical gradient (top half fillTop..fillMid, bottom
// half fillMid2..fillBottom) and an inner light line (clNone: none).
struct DxFace
{
    TColor border;
    TColor fillTop;
    TColor fillMid;
    TColor fillMid2;
    TColor fillBottom;
    TColor inner;
};

struct DxSkinColors
{
    DxFace hot, active, pressed, checked, hotChecked;
    TColor disabledBorder;
    TColor barTop, barBottom, barBorder, barText, barDisabledText, barHotText;
    TColor menuBack, menuGutter, menuBorder, menuText, menuDisabledText, menuSeparator;
    TColor groupCaptionBack, groupCaptionText;
    TColor arrow, arrowDisabled, separatorDark, separatorLight;
    TColor editBack, editBorder, editText;
    TColor formBack, formText, tabBack, tabActive, tabBorder, tabText, selection, selectionText;
    bool rounded;
};
} // namespace pal

class TdxCustomRibbonSkin : public TObject
{
public:
    ~TdxCustomRibbonSkin() override = default;

    UnicodeString Name() const { return m_name; }
    TdxRibbonStyle Style() const { return m_style; }
    pal::DxSkinKind Kind() const { return m_kind; }
    const pal::DxSkinColors& Colors() const { return m_colors; }

    void AddReference() { ++m_references; }
    void RemoveReference()
    {
        if (m_references > 0) --m_references;
    }
    int ReferenceCount() const { return m_references; }

    // ---- Button painters
    // A line across the middle of R: vertical (a line from top to bottom) when AVertical is false,
    // as between buttons of a horizontal bar; horizontal otherwise.
    virtual void DrawItemSeparator(HDC DC, const TRect& R, bool AVertical, int AAccent = rcsaBlue);
    virtual void DrawLargeButton(HDC DC, const TRect& R, int AState, int AAccent = rcsaBlue);
    virtual void DrawSmallButton(HDC DC, const TRect& R, int AState, int AAccent = rcsaBlue);
    virtual void DrawLargeButtonDropButtonMainPart(HDC DC, const TRect& R, int AState,
                                                   int AAccent = rcsaBlue);
    virtual void DrawLargeButtonDropButtonArrowPart(HDC DC, const TRect& R, int AState,
                                                    int AAccent = rcsaBlue);
    virtual void DrawSmallButtonDropButtonMainPart(HDC DC, const TRect& R, int AState,
                                                   int AAccent = rcsaBlue);
    virtual void DrawSmallButtonDropButtonArrowPart(HDC DC, const TRect& R, int AState,
                                                    int AAccent = rcsaBlue);
    // A filled triangle pointing down, centred in R (5 x 3 in a 5 x 4 box).
    virtual void DrawArrowDown(HDC DC, const TRect& R, int AState, int AAccent = rcsaBlue);

    // ---- Bars, menus and the suite's other controls
    void DrawBarBackground(HDC DC, const TRect& R) const;
    void DrawMenuBackground(HDC DC, const TRect& R, int gutterWidth) const;
    // A menu item's selection face (hot or pressed) or nothing.
    void DrawMenuItem(HDC DC, const TRect& R, int AState) const;
    void DrawMenuSeparator(HDC DC, const TRect& R, int gutterWidth) const;
    void DrawGroupCaption(HDC DC, const TRect& R) const;
    // A check mark (or a dot for radio) in R, framed as a checked face.
    void DrawCheck(HDC DC, const TRect& R, bool radio, bool enabled) const;
    // A triangle pointing right (sub-menus).
    void DrawArrowRight(HDC DC, const TRect& R, bool enabled) const;
    void DrawEditFrame(HDC DC, const TRect& R, bool hot) const;
    // The face of a button in a state, for any button shape (the painters above use it).
    void DrawFace(HDC DC, const TRect& R, int AState, int AAccent) const;

protected:
    TdxCustomRibbonSkin(const UnicodeString& name, TdxRibbonStyle style, pal::DxSkinKind kind);

private:
    const pal::DxFace* FaceFor(int state, int accent, pal::DxFace& tinted) const;
    UnicodeString m_name;
    TdxRibbonStyle m_style;
    pal::DxSkinKind m_kind;
    pal::DxSkinColors m_colors;
    int m_references = 0;
};

class TdxBlackRibbon2010Skin : public TdxCustomRibbonSkin
{
public:
    TdxBlackRibbon2010Skin();
};

class TdxBlueRibbonSkin : public TdxCustomRibbonSkin
{
public:
    TdxBlueRibbonSkin();
};

class TdxWhiteRibbon2013Skin : public TdxCustomRibbonSkin
{
public:
    TdxWhiteRibbon2013Skin();
};

namespace pal
{
// The colours of a skin kind.
const DxSkinColors& DxSkinPalette(DxSkinKind kind);
// The kind that a look-and-feel or colour-scheme name stands for: names with "Black" or "Dark"
// are dark, with "Blue" blue, every other name (White, LightGray, empty...) white.
DxSkinKind DxSkinKindOfName(const UnicodeString& name);
// A shared skin of a kind (lives as long as the process; never delete it).
TdxCustomRibbonSkin* DxSharedSkin(DxSkinKind kind);
TdxCustomRibbonSkin* DxSkinForName(const UnicodeString& name);
// Colour helpers of the painters.
void DxFillRect(HDC dc, const TRect& r, TColor color);
void DxGradientV(HDC dc, const TRect& r, TColor top, TColor bottom);
void DxFrameRect(HDC dc, const TRect& r, TColor color, bool rounded = false);
TColor DxBlend(TColor a, TColor b, int percentOfB);
} // namespace pal
