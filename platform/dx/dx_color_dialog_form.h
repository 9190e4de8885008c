#pragma once
// TdxColorDialogForm: the window of TdxColorDialog. Named controls (for the program and for tests):
// "Basic0".."Basic47", "Custom0".."Custom15", "Red", "Green", "Blue", "Alpha", "Hex", "Preview",
// "AddToCustom", "DefineCustom", "OK", "Cancel".

#include <array>
#include <vector>

#include "platform/controls/extctrls.h"
#include "platform/controls/forms.h"
#include "platform/controls/stdctrls.h"
#include "platform/dx/dx_color_dialog.h"

namespace pal
{
// A colour swatch of the dialog (a basic or custom colour, or the preview's halves).
class DxColorCell : public TCustomControl
{
public:
    explicit DxColorCell(TComponent* owner) : TCustomControl(owner) {}
    TdxAlphaColor Value() const { return m_value; }
    void SetValue(TdxAlphaColor value);
    // The preview shows the old colour on its left half and this one on the right.
    void SetOldValue(TdxAlphaColor value);
    bool Selected() const { return m_selected; }
    void SetSelected(bool value);
    bool Split() const { return m_split; }
    void SetSplit(bool value) { m_split = value; }

protected:
    void Paint() override;

private:
    TdxAlphaColor m_value = 0;
    TdxAlphaColor m_old = 0;
    bool m_selected = false;
    bool m_split = false;
};
} // namespace pal

class TdxColorDialogForm : public TForm
{
public:
    TdxColorDialogForm(TComponent* owner, bool allowAlpha, bool showHex);

    TdxAlphaColor Color() const { return m_color; }
    void SetColor(TdxAlphaColor value);
    void SetOldColor(TdxAlphaColor value);
    const std::array<TdxAlphaColor, 16>& CustomSlots() const { return m_custom; }
    void SetCustomSlots(const std::array<TdxAlphaColor, 16>& slots);
    int SelectedCustom() const { return m_selectedCustom; }

private:
    void ShowColor();
    void EditChanged(TObject* sender);
    void BasicClick(TObject* sender);
    void CustomClick(TObject* sender);
    void AddToCustom(TObject* sender);
    void DefineCustom(TObject* sender);
    TdxAlphaColor Opaque(TdxAlphaColor c) const { return m_allowAlpha ? c : (c | 0xFF000000u); }

    bool m_allowAlpha;
    bool m_updating = false;
    TdxAlphaColor m_color = 0xFF000000u;
    std::array<TdxAlphaColor, 16> m_custom{};
    int m_selectedCustom = 0;
    std::vector<pal::DxColorCell*> m_basicCells;
    std::vector<pal::DxColorCell*> m_customCells;
    pal::DxColorCell* m_preview = nullptr;
    TEdit* m_red = nullptr;
    TEdit* m_green = nullptr;
    TEdit* m_blue = nullptr;
    TEdit* m_alpha = nullptr;
    TEdit* m_hex = nullptr;
    TPanel* m_definePanel = nullptr;
};
