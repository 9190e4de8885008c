#pragma once
// TColor: 0x00BBGGRR, or a system colour (high byte 0xFF, low byte the COLOR_ index) resolved
// through the fixed system-colour table by ColorToRGB; clNone and clDefault are special values.
// The colour identifiers ("clBlack", "clBtnFace"...) are registered for component streaming.

#include "platform/gfx/wingdi.h"
#include "platform/rtl/ustring.h"

#define PAL_SYSCOLOR(index) static_cast<int>(0xFF000000u | (index))

enum TColor : int
{
    clSystemColor = static_cast<int>(0xFF000000u),
    clScrollBar = PAL_SYSCOLOR(COLOR_SCROLLBAR),
    clBackground = PAL_SYSCOLOR(COLOR_BACKGROUND),
    clActiveCaption = PAL_SYSCOLOR(COLOR_ACTIVECAPTION),
    clInactiveCaption = PAL_SYSCOLOR(COLOR_INACTIVECAPTION),
    clMenu = PAL_SYSCOLOR(COLOR_MENU),
    clWindow = PAL_SYSCOLOR(COLOR_WINDOW),
    clWindowFrame = PAL_SYSCOLOR(COLOR_WINDOWFRAME),
    clMenuText = PAL_SYSCOLOR(COLOR_MENUTEXT),
    clWindowText = PAL_SYSCOLOR(COLOR_WINDOWTEXT),
    clCaptionText = PAL_SYSCOLOR(COLOR_CAPTIONTEXT),
    clActiveBorder = PAL_SYSCOLOR(COLOR_ACTIVEBORDER),
    clInactiveBorder = PAL_SYSCOLOR(COLOR_INACTIVEBORDER),
    clAppWorkSpace = PAL_SYSCOLOR(COLOR_APPWORKSPACE),
    clHighlight = PAL_SYSCOLOR(COLOR_HIGHLIGHT),
    clHighlightText = PAL_SYSCOLOR(COLOR_HIGHLIGHTTEXT),
    clBtnFace = PAL_SYSCOLOR(COLOR_BTNFACE),
    clBtnShadow = PAL_SYSCOLOR(COLOR_BTNSHADOW),
    clGrayText = PAL_SYSCOLOR(COLOR_GRAYTEXT),
    clBtnText = PAL_SYSCOLOR(COLOR_BTNTEXT),
    clInactiveCaptionText = PAL_SYSCOLOR(COLOR_INACTIVECAPTIONTEXT),
    clBtnHighlight = PAL_SYSCOLOR(COLOR_BTNHIGHLIGHT),
    cl3DDkShadow = PAL_SYSCOLOR(COLOR_3DDKSHADOW),
    cl3DLight = PAL_SYSCOLOR(COLOR_3DLIGHT),
    clInfoText = PAL_SYSCOLOR(COLOR_INFOTEXT),
    clInfoBk = PAL_SYSCOLOR(COLOR_INFOBK),
    clHotLight = PAL_SYSCOLOR(COLOR_HOTLIGHT),
    clGradientActiveCaption = PAL_SYSCOLOR(COLOR_GRADIENTACTIVECAPTION),
    clGradientInactiveCaption = PAL_SYSCOLOR(COLOR_GRADIENTINACTIVECAPTION),
    clMenuHighlight = PAL_SYSCOLOR(COLOR_MENUHILIGHT),
    clMenuBar = PAL_SYSCOLOR(COLOR_MENUBAR),

    clBlack = 0x000000,
    clMaroon = 0x000080,
    clGreen = 0x008000,
    clOlive = 0x008080,
    clNavy = 0x800000,
    clPurple = 0x800080,
    clTeal = 0x808000,
    clGray = 0x808080,
    clSilver = 0xC0C0C0,
    clRed = 0x0000FF,
    clLime = 0x00FF00,
    clYellow = 0x00FFFF,
    clBlue = 0xFF0000,
    clFuchsia = 0xFF00FF,
    clAqua = 0xFFFF00,
    clLtGray = 0xC0C0C0,
    clDkGray = 0x808080,
    clWhite = 0xFFFFFF,
    clMoneyGreen = 0xC0DCC0,
    clSkyBlue = 0xF0CAA6,
    clCream = 0xF0FBFF,
    clMedGray = 0xA4A0A0,
    clNone = 0x1FFFFFFF,
    clDefault = 0x20000000,
};

#undef PAL_SYSCOLOR

// The colour of these red, green and blue parts (0 to 255 each).
constexpr TColor Rgb(int r, int g, int b)
{
    return static_cast<TColor>(r | (g << 8) | (b << 16));
}

// A system colour becomes its table entry; any other value is returned as it is.
int ColorToRGB(TColor color);
// "clBlack" style identifiers; other colours as "$00BBGGRR" (hexadecimal, eight digits).
UnicodeString ColorToString(TColor color);
// Identifiers (ignoring case) and numbers ("$FF", "255", "0x0000FF"); EConvertError otherwise.
TColor StringToColor(const UnicodeString& text);
bool ColorToIdent(int color, UnicodeString& ident);
bool IdentToColor(const UnicodeString& ident, int& color);
