/*
 * Builds and drives the colour dialog's window: a grid of computed basic swatches, two rows of
 * custom slots, and a panel with a split preview, channel edits and a hexadecimal edit. SetColor,
 * the swatch clicks and EditChanged each pass the new colour through Opaque, then refresh the
 * preview and the entries. ShowColor rewrites the entries under m_updating so their change events
 * do not feed back into EditChanged. The custom slots live in m_custom, mirrored by the custom
 * cells, and m_selectedCustom picks the slot AddToCustom writes to. Swatches paint over a
 * chequered ground so alpha shows.
 */
#include "platform/dx/dx_color_dialog_form.h"

#include <algorithm>
#include <cmath>

#include "platform/dx/cx_resource_strings.h"
#include "platform/rtl/sysutils.h"

namespace
{
// A 20-pixel cell plus a 4-pixel gap gives a 24-pixel pitch, so a row of eight spans 192 pixels.
constexpr int kCell = 20, kGap = 4, kStep = kCell + kGap;

// The basic palette: seven rows of eight hues from light to dark, then a row of greys.
TdxAlphaColor Basic(int index)
{
    // Indexes 0 to 47 map to six rows of eight; row 5 is a grey ramp and rows 0 to 4 come from the
    // hue table.
    const int row = index / 8, col = index % 8;
    if (row == 5)
    {
        // Greys run from white to black: column 0 gives 255, column 3 gives 255 - 765 / 7 = 146,
        // column 7 gives 0.
        const int v = 255 - col * 255 / 7;
        return 0xFF000000u | (v << 16) | (v << 8) | v;
    }
    static const double hues[8] = {0, 30, 55, 110, 170, 210, 260, 310};
    // Per row: rows 0 and 1 are paler tints, row 2 the full hue, rows 3 and 4 darker shades.
    static const double sat[5] = {0.35, 0.65, 1.0, 1.0, 1.0};
    static const double val[5] = {1.0, 1.0, 1.0, 0.72, 0.45};
    const double h = hues[col] / 60.0, s = sat[row], v = val[row];
    // HSV to RGB: i picks the 60-degree sector and f the place in it. Hue 30 in row 2 gives h =
    // 0.5, i = 0, f = 0.5, p = 0, t = 0.5, so red 255, green 128 (127.5 rounded), blue 0.
    const int i = static_cast<int>(h) % 6;
    const double f = h - std::floor(h), p = v * (1 - s), q = v * (1 - s * f), t = v * (1 - s * (1 - f));
    const double rgb[6][3] = {{v, t, p}, {q, v, p}, {p, v, t}, {p, q, v}, {t, p, v}, {v, p, q}};
    const double r = rgb[i][0], g = rgb[i][1], b = rgb[i][2];
    auto byte = [](double x) { return static_cast<uint32_t>(std::lround(std::clamp(x, 0.0, 1.0) * 255)); };
    return 0xFF000000u | (byte(r) << 16) | (byte(g) << 8) | byte(b);
}

// The colour over a chequered ground, as an opaque colour for one square.
TColor OverChequer(TdxAlphaColor c, bool light)
{
    // Mixes each channel with a grey ground (255 on light squares, 204 on dark) by the colour's
    // alpha. Red 255 at alpha 128 over dark: (255 * 128 + 204 * 127) / 255 = 229.
    const int a = static_cast<int>(c >> 24), ground = light ? 255 : 204;
    auto mix = [&](int shift)
    { return (static_cast<int>((c >> shift) & 0xFF) * a + ground * (255 - a)) / 255; };
    // TColor keeps red in the low byte, the reverse of the alpha colour's layout.
    return static_cast<TColor>(mix(16) | (mix(8) << 8) | (mix(0) << 16));
}

void FillAlpha(HDC dc, const TRect& r, TdxAlphaColor c)
{
    const int square = 5;
    // Tiles the rectangle with 5-pixel squares, alternating from the top-left; the last row and
    // column are clipped to the rectangle.
    for (int y = r.top; y < r.bottom; y += square)
        for (int x = r.left; x < r.right; x += square)
        {
            const bool light = ((x - r.left) / square + (y - r.top) / square) % 2 == 0;
            const TRect cell(x, y, std::min<int>(x + square, r.right), std::min<int>(y + square, r.bottom));
            // One brush per square, deleted right after use so no GDI handle is left behind.
            HBRUSH brush = CreateSolidBrush(static_cast<COLORREF>(OverChequer(c, light)));
            FillRect(dc, &cell, brush);
            DeleteObject(brush);
        }
}

// The width a button needs for its caption in the form's font, at least minimum.
int ButtonWidth(TForm* form, const UnicodeString& caption, int minimum)
{
    // The canvas takes the form's font so the caption is measured as the button shows it; 16
    // pixels leave a margin.
    form->Canvas()->Font()->Assign(form->Font());
    return std::max(minimum, form->Canvas()->TextWidth(caption) + 16);
}

TLabel* AddLabel(TWinControl* parent, int x, int y, const UnicodeString& text)
{
    auto* label = make<TLabel>(parent);
    label->SetParent(parent);
    label->SetLeft(x);
    label->SetTop(y);
    label->SetCaption(text);
    return label;
}
} // namespace

namespace pal
{
void DxColorCell::SetValue(TdxAlphaColor value)
{
    // Skips the repaint when the value is unchanged.
    if (value == m_value) return;
    m_value = value;
    Invalidate();
}

void DxColorCell::SetOldValue(TdxAlphaColor value)
{
    m_old = value;
    Invalidate();
}

void DxColorCell::SetSelected(bool value)
{
    // Only a change repaints, so the click handlers can set every cell without repainting them
    // all.
    if (value == m_selected) return;
    m_selected = value;
    Invalidate();
}

void DxColorCell::Paint()
{
    HDC dc = Canvas()->Handle();
    const TRect r = ClientRect();
    TRect inside(r.left + 2, r.top + 2, r.right - 2, r.bottom - 2);
    HBRUSH back = CreateSolidBrush(static_cast<COLORREF>(ColorToRGB(clBtnFace)));
    FillRect(dc, &r, back);
    DeleteObject(back);
    // The preview shows the old colour on the left half and the current one on the right.
    if (m_split)
    {
        const int mid = (inside.left + inside.right) / 2;
        FillAlpha(dc, TRect(inside.left, inside.top, mid, inside.bottom), m_old);
        FillAlpha(dc, TRect(mid, inside.top, inside.right, inside.bottom), m_value);
    }
    else if (m_value != 0)
        FillAlpha(dc, inside, m_value);
    else
    {
        // A value of 0 is an empty custom slot and paints plain white without the chequer.
        HBRUSH white = CreateSolidBrush(RGB(255, 255, 255));
        FillRect(dc, &inside, white);
        DeleteObject(white);
    }
    RECT edge = inside;
    // The sunken edge sits one pixel outside the swatch, within the 2-pixel margin.
    InflateRect(&edge, 1, 1);
    DrawEdge(dc, &edge, BDR_SUNKENOUTER, BF_RECT);
    if (m_selected)
    {
        // A black frame with a white one inside marks the selected cell whatever its colour.
        HBRUSH frame = CreateSolidBrush(RGB(0, 0, 0));
        FrameRect(dc, &r, frame);
        DeleteObject(frame);
        RECT focus = r;
        InflateRect(&focus, -1, -1);
        HBRUSH light = CreateSolidBrush(RGB(255, 255, 255));
        FrameRect(dc, &focus, light);
        DeleteObject(light);
    }
}
} // namespace pal

// Lays out top-down in pixels: basic cells start at 26 in six rows, so customTop = 26 + 144 + 10 =
// 180; custom cells sit at 198 and defineTop = 198 + 48 + 8 = 254.
TdxColorDialogForm::TdxColorDialogForm(TComponent* owner, bool allowAlpha, bool showHex)
    : TForm(owner, 0), m_allowAlpha(allowAlpha)
{
    SetName(u"dxColorDialogForm");
    SetCaption(cxGetResourceString(&sdxColorDialogCaption));
    SetBorderStyle(bsDialog);
    SetPosition(poScreenCenter);
    const int left = 10, gridW = 8 * kStep;
    AddLabel(this, left, 8, cxGetResourceString(&sdxColorDialogBasicColors));
    for (int i = 0; i < 48; ++i)
    {
        auto* cell = make<pal::DxColorCell>(this);
        cell->SetParent(this);
        cell->SetName(u"Basic" + IntToStr(i));
        cell->SetBounds(left + (i % 8) * kStep, 26 + (i / 8) * kStep, kCell, kCell);
        cell->SetValue(Basic(i));
        cell->OnClick = TNotifyEvent(this, &TdxColorDialogForm::BasicClick);
        m_basicCells.push_back(cell);
    }
    const int customTop = 26 + 6 * kStep + 10;
    AddLabel(this, left, customTop, cxGetResourceString(&sdxColorDialogCustomColors));
    for (int i = 0; i < 16; ++i)
    {
        auto* cell = make<pal::DxColorCell>(this);
        cell->SetParent(this);
        cell->SetName(u"Custom" + IntToStr(i));
        cell->SetBounds(left + (i % 8) * kStep, customTop + 18 + (i / 8) * kStep, kCell, kCell);
        cell->OnClick = TNotifyEvent(this, &TdxColorDialogForm::CustomClick);
        m_customCells.push_back(cell);
    }
    const int defineTop = customTop + 18 + 2 * kStep + 8;
    // Buttons take the width of their captions, whatever the language; the columns follow.
    const UnicodeString defineCaption = cxGetResourceString(&sdxColorDialogDefineCustomColor);
    const UnicodeString addCaption = cxGetResourceString(&sdxColorDialogAddToCustomColors);
    // The define button is at least the grid's width (188); a wider caption pushes the panel
    // right.
    const int defineW = ButtonWidth(this, defineCaption, gridW - kGap);
    const int addW = ButtonWidth(this, addCaption, 180);
    auto* define = make<TButton>(this);
    define->SetParent(this);
    define->SetName(u"DefineCustom");
    define->SetCaption(defineCaption);
    define->SetBounds(left, defineTop, defineW, 25);
    define->OnClick = TNotifyEvent(this, &TdxColorDialogForm::DefineCustom);

    // The editing side: preview, channel edits, hexadecimal entry, "add to custom colours".
    const int panelLeft = left + std::max(gridW, defineW + kGap) + 8, panelW = addW + 10;
    m_definePanel = make<TPanel>(this);
    m_definePanel->SetParent(this);
    m_definePanel->SetBevelOuter(bvNone);
    // The panel's bottom lines up with the define button's, and the add button sits on that bottom
    // edge.
    m_definePanel->SetBounds(panelLeft, 8, panelW, defineTop + 25 - 8);
    auto* panel = m_definePanel;
    m_preview = make<pal::DxColorCell>(this);
    m_preview->SetParent(panel);
    m_preview->SetName(u"Preview");
    m_preview->SetSplit(true);
    m_preview->SetBounds(0, 18, 180, 70);
    AddLabel(panel, 0, 0, cxGetResourceString(&sdxColorDialogPreview));
    struct EditDef
    {
        TEdit** edit;
        const char16_t* name;
        TResStringRec* label;
        bool shown;
    } edits[] = {{&m_red, u"Red", &sdxColorDialogRed, true},
                 {&m_green, u"Green", &sdxColorDialogGreen, true},
                 {&m_blue, u"Blue", &sdxColorDialogBlue, true},
                 {&m_alpha, u"Alpha", &sdxColorDialogAlpha, allowAlpha},
                 {&m_hex, u"Hex", &sdxColorDialogHex, showHex}};
    // Edits start at 70, or further right when a shown label plus 8 is wider.
    int y = 100, editLeft = 70;
    Canvas()->Font()->Assign(Font());
    for (const EditDef& d : edits)
        if (d.shown) editLeft = std::max(editLeft, Canvas()->TextWidth(cxGetResourceString(d.label)) + 8);
    for (const EditDef& d : edits)
    {
        if (!d.shown) continue;
        AddLabel(panel, 0, y + 3, cxGetResourceString(d.label));
        // Edits are owned by the form but parented on the panel, so they hide with it; edits not
        // shown are never created and stay null, which is why alpha and hex are checked before
        // use.
        auto* edit = make<TEdit>(this);
        edit->SetParent(panel);
        edit->SetName(d.name);
        edit->SetBounds(editLeft, y, d.edit == &m_hex ? 90 : 50, 22);
        edit->OnChange = TNotifyEvent(this, &TdxColorDialogForm::EditChanged);
        *d.edit = edit;
        y += 27;
    }
    auto* add = make<TButton>(this);
    add->SetParent(panel);
    add->SetName(u"AddToCustom");
    add->SetCaption(addCaption);
    add->SetBounds(0, panel->Height() - 25, addW, 25);
    add->OnClick = TNotifyEvent(this, &TdxColorDialogForm::AddToCustom);

    const int buttonsTop = defineTop + 36;
    auto* ok = make<TButton>(this);
    ok->SetParent(this);
    ok->SetName(u"OK");
    ok->SetCaption(cxGetResourceString(&sdxColorDialogOK));
    ok->SetDefault(true);
    ok->SetModalResult(mrOk);
    auto* cancel = make<TButton>(this);
    cancel->SetParent(this);
    cancel->SetName(u"Cancel");
    cancel->SetCaption(cxGetResourceString(&sdxColorDialogCancel));
    cancel->SetCancel(true);
    cancel->SetModalResult(mrCancel);
    const int width = panelLeft + panelW + 10;
    const int cancelW = ButtonWidth(this, cancel->Caption(), 80), okW = ButtonWidth(this, ok->Caption(), 80);
    // OK and Cancel align to the right edge, Cancel outermost, 8 pixels apart.
    cancel->SetBounds(width - 10 - cancelW, buttonsTop, cancelW, 25);
    ok->SetBounds(width - 10 - cancelW - 8 - okW, buttonsTop, okW, 25);
    SetClientSize(TPoint(width, buttonsTop + 25 + 10));
    // Slot 0 starts selected to match m_selectedCustom; ShowColor comes last because it needs the
    // edits.
    m_customCells[0]->SetSelected(true);
    ShowColor();
}

void TdxColorDialogForm::SetColor(TdxAlphaColor value)
{
    // Without alpha editing the alpha byte is forced to 255.
    m_color = Opaque(value);
    ShowColor();
}

void TdxColorDialogForm::SetOldColor(TdxAlphaColor value)
{
    m_preview->SetOldValue(Opaque(value));
}

void TdxColorDialogForm::SetCustomSlots(const std::array<TdxAlphaColor, 16>& slots)
{
    // m_custom keeps the slots as given; the cells show them through Opaque, while 0 stays 0 so
    // empty slots paint white.
    m_custom = slots;
    for (size_t i = 0; i < 16; ++i)
        m_customCells[i]->SetValue(m_custom[i] ? Opaque(m_custom[i]) : 0);
}

void TdxColorDialogForm::ShowColor()
{
    // m_updating makes EditChanged ignore the change events these SetText calls raise.
    m_updating = true;
    m_preview->SetValue(m_color);
    m_red->SetText(IntToStr(static_cast<int>((m_color >> 16) & 0xFF)));
    m_green->SetText(IntToStr(static_cast<int>((m_color >> 8) & 0xFF)));
    m_blue->SetText(IntToStr(static_cast<int>(m_color & 0xFF)));
    if (m_alpha) m_alpha->SetText(IntToStr(static_cast<int>(m_color >> 24)));
    // Eight digits with alpha first when alpha is editable, else six of red, green and blue.
    if (m_hex)
        m_hex->SetText(m_allowAlpha ? IntToHex(static_cast<int>(m_color), 8)
                                    : IntToHex(static_cast<int>(m_color & 0xFFFFFF), 6));
    m_updating = false;
}

void TdxColorDialogForm::EditChanged(TObject* sender)
{
    if (m_updating) return;
    auto channel = [](TEdit* edit, int fallback)
    {
        int v = 0;
        // An empty or non-numeric channel keeps its current value; numbers are clamped, so 300
        // reads as 255.
        return edit && TryStrToInt(edit->Text().Trim(), v) ? std::clamp(v, 0, 255) : fallback;
    };
    TdxAlphaColor c = m_color;
    if (sender == m_hex)
    {
        // RRGGBB, or AARRGGBB with alpha editing; anything else waits for more typing.
        const UnicodeString t = m_hex->Text().Trim();
        int v = 0;
        // The "$" prefix makes TryStrToInt read hexadecimal. Six digits keep the current alpha;
        // eight replace the whole colour.
        if ((t.Length() != 6 && !(m_allowAlpha && t.Length() == 8)) || !TryStrToInt(u"$" + t, v)) return;
        c = t.Length() == 6 ? ((m_color & 0xFF000000u) | (static_cast<uint32_t>(v) & 0xFFFFFF))
                            : static_cast<uint32_t>(v);
    }
    else
    {
        // Without alpha editing the alpha is always 255.
        const int a = m_allowAlpha ? channel(m_alpha, static_cast<int>(m_color >> 24)) : 255;
        c = (static_cast<uint32_t>(a) << 24) | (channel(m_red, (m_color >> 16) & 0xFF) << 16) |
            (channel(m_green, (m_color >> 8) & 0xFF) << 8) | channel(m_blue, m_color & 0xFF);
    }
    m_color = Opaque(c);
    m_updating = true;
    m_preview->SetValue(m_color);
    // The other entries follow the one being typed in.
    if (sender != m_hex && m_hex)
        m_hex->SetText(m_allowAlpha ? IntToHex(static_cast<int>(m_color), 8)
                                    : IntToHex(static_cast<int>(m_color & 0xFFFFFF), 6));
    // Typing in hex refreshes the channel edits; typing in a channel refreshes only hex, so the
    // edit being typed in keeps its text and caret.
    if (sender == m_hex)
    {
        m_red->SetText(IntToStr(static_cast<int>((m_color >> 16) & 0xFF)));
        m_green->SetText(IntToStr(static_cast<int>((m_color >> 8) & 0xFF)));
        m_blue->SetText(IntToStr(static_cast<int>(m_color & 0xFF)));
        if (m_alpha) m_alpha->SetText(IntToStr(static_cast<int>(m_color >> 24)));
    }
    m_updating = false;
}

void TdxColorDialogForm::BasicClick(TObject* sender)
{
    // One basic cell stays selected; the custom selection is untouched.
    auto* cell = static_cast<pal::DxColorCell*>(sender);
    for (pal::DxColorCell* c : m_basicCells)
        c->SetSelected(c == cell);
    // A basic colour keeps the alpha chosen so far.
    m_color = Opaque((m_color & 0xFF000000u) | (cell->Value() & 0xFFFFFF));
    ShowColor();
}

void TdxColorDialogForm::CustomClick(TObject* sender)
{
    // The clicked slot becomes selected and the target of AddToCustom; an empty slot (0) leaves
    // the colour as it is.
    for (size_t i = 0; i < m_customCells.size(); ++i)
    {
        const bool hit = m_customCells[i] == sender;
        m_customCells[i]->SetSelected(hit);
        if (!hit) continue;
        m_selectedCustom = static_cast<int>(i);
        if (m_custom[i] != 0)
        {
            m_color = Opaque(m_custom[i]);
            ShowColor();
        }
    }
}

void TdxColorDialogForm::AddToCustom(TObject*)
{
    // Stores the colour in the selected slot and moves the selection on, wrapping from 15 to 0, so
    // repeated adds fill slots in order.
    const size_t i = static_cast<size_t>(m_selectedCustom);
    m_custom[i] = m_color;
    m_customCells[i]->SetValue(m_color);
    m_customCells[i]->SetSelected(false);
    m_selectedCustom = (m_selectedCustom + 1) % 16;
    m_customCells[static_cast<size_t>(m_selectedCustom)]->SetSelected(true);
}

void TdxColorDialogForm::DefineCustom(TObject*)
{
    // Toggles the panel, and with it the preview and edits.
    const bool show = !m_definePanel->Visible();
    m_definePanel->SetVisible(show);
}
