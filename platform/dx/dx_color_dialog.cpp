/*
 * Runs a modal colour form for TdxColorDialog and keeps sixteen custom colours in a string list as
 * lines ColorA to ColorP. Each value is hex in alpha, blue, green, red order; the alpha byte is
 * written only when alpha editing is allowed. Execute loads the slots into the form and always
 * stores them back, even on cancel. The chosen colour is kept only on OK.
 */
#include "platform/dx/dx_color_dialog.h"

#include "platform/dx/dx_color_dialog_form.h"
#include "platform/rtl/sysutils.h"

namespace
{
int HexDigit(char16_t c)
{
    // Returns -1 for any character that is not a hex digit.
    if (c >= u'0' && c <= u'9') return c - u'0';
    if (c >= u'a' && c <= u'f') return c - u'a' + 10;
    if (c >= u'A' && c <= u'F') return c - u'A' + 10;
    return -1;
}

// Alpha colour (A R G B) from the list's A B G R order and back.
TdxAlphaColor FromListOrder(uint32_t abgr)
{
    // Keeps alpha and green and swaps the red and blue bytes. The same swap turns a colour back
    // into list order.
    return (abgr & 0xFF00FF00u) | ((abgr & 0xFF) << 16) | ((abgr >> 16) & 0xFF);
}
} // namespace

namespace pal
{
TdxAlphaColor DxParseCustomColor(const UnicodeString& value)
{
    std::u16string v = value.Trim().u16();
    // Short values are padded with leading zeros to six digits, taken as opaque, and then a
    // seventh digit is padded to eight; longer values are cut to eight. "FF0000" becomes
    // "FFFF0000", which is opaque blue.
    if (v.size() < 6) v.insert(0, 6 - v.size(), u'0');
    if (v.size() == 6) v.insert(0, u"FF");
    if (v.size() == 7) v.insert(0, u"0");
    v.resize(8);
    uint32_t abgr = 0;
    for (int pair = 0; pair < 4; ++pair)
    {
        const int hi = HexDigit(v[2 * pair]), lo = HexDigit(v[2 * pair + 1]);
        // A pair with a non-hex digit reads as 0 for that byte instead of failing.
        const uint32_t byte = hi < 0 || lo < 0 ? 0 : static_cast<uint32_t>(hi * 16 + lo);
        abgr = (abgr << 8) | byte;
    }
    return FromListOrder(abgr);
}
} // namespace pal

TdxColorDialog::TdxColorDialog(TComponent* owner)
    : TComponent(owner), m_customColors(std::make_unique<TStringList>()),
      m_options(std::make_unique<TdxColorDialogOptions>())
{
}

TdxColorDialog::~TdxColorDialog() = default;

void TdxColorDialog::SetColor(TdxAlphaColor value)
{
    m_color = value;
}

std::array<TdxAlphaColor, 16> TdxColorDialog::ReadCustomColors() const
{
    std::array<TdxAlphaColor, 16> slots{};
    for (int k = 0; k < 16; ++k)
    {
        // Names run from ColorA for slot 0 to ColorP for slot 15; a missing name leaves its slot
        // 0.
        const UnicodeString name =
            UnicodeString(u"Color") + UnicodeString(std::u16string(1, char16_t(u'A' + k)));
        const int i = m_customColors->IndexOfName(name);
        if (i >= 0)
            slots[static_cast<size_t>(k)] = pal::DxParseCustomColor(m_customColors->ValueFromIndex(i));
    }
    return slots;
}

void TdxColorDialog::WriteCustomColors(const std::array<TdxAlphaColor, 16>& slots)
{
    m_customColors->Clear();
    const bool alpha = m_options->AllowEditAlpha();
    for (int k = 0; k < 16; ++k)
    {
        const TdxAlphaColor c = slots[static_cast<size_t>(k)];
        // Zero slots count as empty and write no line.
        if (c == 0) continue;
        // Red and blue are swapped into list order: opaque blue 0xFF0000FF gives 0xFF0000 and is
        // written "FF0000" without alpha or "FFFF0000" with it.
        const uint32_t bgr = ((c & 0xFF) << 16) | (c & 0xFF00) | ((c >> 16) & 0xFF);
        const UnicodeString value = alpha ? IntToHex(static_cast<int>((c & 0xFF000000u) | bgr), 8)
                                          : IntToHex(static_cast<int>(bgr), 6);
        m_customColors->Add(UnicodeString(u"Color") + UnicodeString(std::u16string(1, char16_t(u'A' + k))) +
                            u"=" + value.UpperCase());
    }
}

bool TdxColorDialog::Execute()
{
    auto form =
        MakeOwned<TdxColorDialogForm>(nullptr, m_options->AllowEditAlpha(), m_options->ShowRGBHexEditor());
    // Without alpha editing the form starts from the colour made fully opaque.
    const TdxAlphaColor start = m_options->AllowEditAlpha() ? m_color : (m_color | 0xFF000000u);
    form->SetOldColor(start);
    form->SetColor(start);
    form->SetCustomSlots(ReadCustomColors());
    const int result = form->ShowModal();
    // Custom colours are stored whatever the result, so slots edited before a cancel are kept.
    WriteCustomColors(form->CustomSlots());
    if (result != mrOk) return false;
    m_color = form->Color();
    return true;
}
