/*
 * Converts TColor values to RGB, to names and to text, and back. System colours resolve through
 * GetSysColor. Colour identifiers map both ways through kColors. Any value without a name is
 * written as "$" plus eight hex digits, and text is read in decimal or hex. Registration with the
 * integer-constant streaming registry runs as a side effect of initialising kRegistered, and
 * ColorToString names that flag.
 */
#include "platform/gfx/color.h"

#include "platform/rtl/exceptions.h"
#include "platform/rtl/format.h"
#include "platform/rtl/ident_map.h"

namespace
{

const TIdentMapEntry kColors[] = {
    {clBlack, u"clBlack"},
    {clMaroon, u"clMaroon"},
    {clGreen, u"clGreen"},
    {clOlive, u"clOlive"},
    {clNavy, u"clNavy"},
    {clPurple, u"clPurple"},
    {clTeal, u"clTeal"},
    {clGray, u"clGray"},
    {clSilver, u"clSilver"},
    {clRed, u"clRed"},
    {clLime, u"clLime"},
    {clYellow, u"clYellow"},
    {clBlue, u"clBlue"},
    {clFuchsia, u"clFuchsia"},
    {clAqua, u"clAqua"},
    {clWhite, u"clWhite"},
    {clMoneyGreen, u"clMoneyGreen"},
    {clSkyBlue, u"clSkyBlue"},
    {clCream, u"clCream"},
    {clMedGray, u"clMedGray"},
    {clActiveBorder, u"clActiveBorder"},
    {clActiveCaption, u"clActiveCaption"},
    {clAppWorkSpace, u"clAppWorkSpace"},
    {clBackground, u"clBackground"},
    {clBtnFace, u"clBtnFace"},
    {clBtnHighlight, u"clBtnHighlight"},
    {clBtnShadow, u"clBtnShadow"},
    {clBtnText, u"clBtnText"},
    {clCaptionText, u"clCaptionText"},
    {clDefault, u"clDefault"},
    {clGradientActiveCaption, u"clGradientActiveCaption"},
    {clGradientInactiveCaption, u"clGradientInactiveCaption"},
    {clGrayText, u"clGrayText"},
    {clHighlight, u"clHighlight"},
    {clHighlightText, u"clHighlightText"},
    {clHotLight, u"clHotLight"},
    {clInactiveBorder, u"clInactiveBorder"},
    {clInactiveCaption, u"clInactiveCaption"},
    {clInactiveCaptionText, u"clInactiveCaptionText"},
    {clInfoBk, u"clInfoBk"},
    {clInfoText, u"clInfoText"},
    {clMenu, u"clMenu"},
    {clMenuBar, u"clMenuBar"},
    {clMenuHighlight, u"clMenuHighlight"},
    {clMenuText, u"clMenuText"},
    {clNone, u"clNone"},
    {clScrollBar, u"clScrollBar"},
    {cl3DDkShadow, u"cl3DDkShadow"},
    {cl3DLight, u"cl3DLight"},
    {clWindow, u"clWindow"},
    {clWindowFrame, u"clWindowFrame"},
    {clWindowText, u"clWindowText"},
};
constexpr size_t kColorCount = sizeof kColors / sizeof kColors[0];

// The colour identifiers stream by name, as the class library registers them at start-up.
const bool kRegistered = (RegisterIntegerConsts(u"TColor", IdentToColor, ColorToIdent), true);

} // namespace

int ColorToRGB(TColor color)
{
    const int c = static_cast<int>(color);
    // A system colour is negative as an int because its high byte is 0xFF, and its low byte is the
    // COLOR_ index (clBtnFace resolves to GetSysColor(COLOR_BTNFACE)). clNone and clDefault are
    // positive, so they come back unchanged.
    if (c < 0) return static_cast<int>(GetSysColor(c & 0xFF));
    return c;
}

bool ColorToIdent(int color, UnicodeString& ident)
{
    // clLtGray and clDkGray have no entries of their own. Their values equal clSilver and clGray,
    // which do have entries.
    return IntToIdent(color, ident, kColors, kColorCount);
}

bool IdentToColor(const UnicodeString& ident, int& color)
{
    return IdentToInt(ident, color, kColors, kColorCount);
}

UnicodeString ColorToString(TColor color)
{
    (void)kRegistered;
    UnicodeString s;
    if (ColorToIdent(color, s)) return s;
    // The unsigned value is printed, so Rgb(1, 2, 3) becomes "$00030201" and a system colour such
    // as clBtnFace keeps its FF high byte.
    return pal::FormatW(u"$%.8X", static_cast<unsigned>(color));
}

TColor StringToColor(const UnicodeString& text)
{
    int value = 0;
    if (IdentToColor(text, value)) return static_cast<TColor>(value);
    const std::u16string& s = text.u16();
    size_t i = 0;
    int base = 10;
    // "$" or "0x"/"0X" selects base 16, and only base 10 accepts a leading minus. The text "0x" by
    // itself is too short for the hex branch, so it is read as decimal and fails on the 'x'.
    if (!s.empty() && s[0] == u'$')
    {
        base = 16;
        i = 1;
    }
    else if (s.size() > 2 && s[0] == u'0' && (s[1] == u'x' || s[1] == u'X'))
    {
        base = 16;
        i = 2;
    }
    bool negative = false;
    if (base == 10 && i < s.size() && s[i] == u'-')
    {
        negative = true;
        ++i;
    }
    // Empty text, or a lone "$" or "-", has no digits and is rejected here.
    if (i >= s.size()) throw EConvertError(u"'" + text + u"' is not a valid integer value");
    unsigned long long v = 0;
    for (; i < s.size(); ++i)
    {
        const char16_t c = s[i];
        // Every non-digit maps to 99, which is at least any base, so the check below rejects it.
        int d = c >= u'0' && c <= u'9'   ? c - u'0'
                : c >= u'a' && c <= u'f' ? c - u'a' + 10
                : c >= u'A' && c <= u'F' ? c - u'A' + 10
                                         : 99;
        // Checking v before each multiply keeps v * base + d far inside 64 bits. The test after
        // the loop catches a value that the last digit pushed past 32 bits.
        if (d >= base || v > 0xFFFFFFFFull)
            throw EConvertError(u"'" + text + u"' is not a valid integer value");
        v = v * base + d;
    }
    if (v > 0xFFFFFFFFull) throw EConvertError(u"'" + text + u"' is not a valid integer value");
    // Hex values up to 0xFFFFFFFF wrap into a negative int, so "$FF000000" gives clSystemColor and
    // "-255" gives -255.
    const int result = static_cast<int>(static_cast<uint32_t>(v));
    return static_cast<TColor>(negative ? -result : result);
}
