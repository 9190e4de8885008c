#pragma once
// TdxColorDialog: the suite's colour dialog, a modal form (TdxColorDialogForm) with the basic colours,
// 16 custom colours, a preview of the old and new colour over a chequered ground, red, green, blue
// (and alpha, when AllowEditAlpha) edits and a hexadecimal entry. Color is an alpha colour: alpha in
// bits 24-31, red 16-23, green 8-15, blue 0-7; without alpha editing it is always opaque.
//
// CustomColors keeps the custom colours as name=value lines "ColorA" to "ColorP" (slot order), one
// per non-empty slot, the value upper-case hexadecimal of alpha, blue, green and red (eight digits;
// six without alpha: blue, green, red). Reading takes a value of fewer than six digits padded with
// zeros to six, six digits as opaque, seven with one leading zero; a pair that is no hexadecimal
// number reads as 0. The dialog reads the list when it opens and writes it back when it closes, OK or
// not, so colours the user added stay.

#include <array>
#include <cstdint>
#include <memory>

#include "platform/controls/forms.h"
#include "platform/rtl/classes.h"

typedef uint32_t TdxAlphaColor;

class TdxColorDialogOptions : public TPersistent
{
public:
    bool AllowEditAlpha() const { return m_allowEditAlpha; }
    void SetAllowEditAlpha(bool value) { m_allowEditAlpha = value; }
    bool ShowRGBHexEditor() const { return m_showHex; }
    void SetShowRGBHexEditor(bool value) { m_showHex = value; }

private:
    bool m_allowEditAlpha = true;
    bool m_showHex = true;
};

class TdxColorDialog : public TComponent
{
public:
    explicit TdxColorDialog(TComponent* owner);
    ~TdxColorDialog() override;

    TdxAlphaColor Color() const { return m_color; }
    void SetColor(TdxAlphaColor value);
    TStrings* CustomColors() const { return m_customColors.get(); }
    TdxColorDialogOptions* Options() const { return m_options.get(); }
    // Shows the dialog modally; true when the user confirmed (Color then holds the choice).
    bool Execute();

    // The 16 custom slots read from CustomColors (0: empty), and written back.
    std::array<TdxAlphaColor, 16> ReadCustomColors() const;
    void WriteCustomColors(const std::array<TdxAlphaColor, 16>& slots);

private:
    TdxAlphaColor m_color = 0xFF000000u;
    std::unique_ptr<TStringList> m_customColors;
    std::unique_ptr<TdxColorDialogOptions> m_options;
};

namespace pal
{
// One custom colour value as the list holds it, read by the rules above (alpha colour).
TdxAlphaColor DxParseCustomColor(const UnicodeString& value);
} // namespace pal
