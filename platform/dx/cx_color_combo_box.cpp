/*
 * Owner-drawn combo box whose items each carry a colour packed into the item's object pointer. The
 * constructor fills in sixteen standard colours, and AddColor and Colors pack and unpack that
 * value. SetColorValue selects an existing item with the same RGB, or else appends a custom item
 * and selects it. DrawItem paints each row as a framed swatch followed by the item text.
 */
#include "platform/dx/cx_color_combo_box.h"

#include "platform/dx/cx_resource_strings.h"
#include "platform/rtl/sysutils.h"

TcxColorComboBox::TcxColorComboBox(TComponent* owner) : TCustomComboBox(owner)
{
    // Fixed owner draw makes every row go through DrawItem at the item height set next.
    SetStyle(csOwnerDrawFixed);
    SetItemHeight(18);
    static const struct
    {
        TColor color;
        const char16_t* name;
    } standard[] = {
        {clBlack, u"Black"},   {clMaroon, u"Maroon"},   {clGreen, u"Green"}, {clOlive, u"Olive"},
        {clNavy, u"Navy"},     {clPurple, u"Purple"},   {clTeal, u"Teal"},   {clGray, u"Gray"},
        {clSilver, u"Silver"}, {clRed, u"Red"},         {clLime, u"Lime"},   {clYellow, u"Yellow"},
        {clBlue, u"Blue"},     {clFuchsia, u"Fuchsia"}, {clAqua, u"Aqua"},   {clWhite, u"White"}};
    for (const auto& s : standard)
        AddColor(s.color, s.name);
}

int TcxColorComboBox::AddColor(TColor color, const UnicodeString& name)
{
    // The colour is resolved to RGB before it is stored, so a system colour and its current RGB
    // value compare equal later in SetColorValue. The integer rides in the object pointer, so the
    // list owns no object for it.
    return Items()->AddObject(name, reinterpret_cast<TObject*>(static_cast<intptr_t>(ColorToRGB(color))));
}

TColor TcxColorComboBox::Colors(int index) const
{
    return static_cast<TColor>(reinterpret_cast<intptr_t>(Items()->Objects(index)));
}

TColor TcxColorComboBox::ColorValue() const
{
    // With no selection (ItemIndex -1) the value is clNone.
    return ItemIndex() >= 0 ? Colors(ItemIndex()) : clNone;
}

void TcxColorComboBox::SetColorValue(TColor value)
{
    const TColor rgb = static_cast<TColor>(ColorToRGB(value));
    for (int i = 0; i < Items()->Count(); ++i)
        if (Colors(i) == rgb)
        {
            SetItemIndex(i);
            return;
        }
    // With the built-in text and rgb 0x00336699 the name is "Custom... 336699"; the mask keeps
    // only the low 24 bits, which gives six hex digits.
    const UnicodeString name = cxGetResourceString(&sdxColorComboBoxCustom).Trim() + u" " +
                               IntToHex(static_cast<int>(rgb) & 0xFFFFFF, 6);
    SetItemIndex(AddColor(rgb, name));
}

void TcxColorComboBox::DrawItem(int index, const TRect& rect, TOwnerDrawState state)
{
    TCanvas* canvas = Canvas();
    canvas->FillRect(rect);
    // The row is filled first, so an index outside the list still paints a blank row.
    if (index < 0 || index >= Items()->Count()) return;
    const TRect swatch(rect.left + 2, rect.top + 2, rect.left + 2 + 24, rect.bottom - 2);
    // The font colour is read before the brush and pen change and is set back before the caption
    // is drawn.
    const TColor pen = canvas->Font()->Color();
    canvas->Brush()->SetColor(Colors(index));
    // On a selected row the swatch frame takes the highlight-text colour; otherwise it is grey.
    canvas->Pen()->SetColor(state.Contains(odSelected) ? clHighlightText : clGray);
    canvas->Rectangle(swatch);
    // A clear brush keeps TextOut from painting a box behind the caption.
    canvas->Brush()->SetStyle(bsClear);
    canvas->Font()->SetColor(pen);
    canvas->TextOut(swatch.right + 5, rect.top + (rect.Height() - canvas->TextHeight(u"Mg")) / 2,
                    Items()->Strings(index));
}
