/*
 * Lays out dialogs in code. SetupDialogForm gives a form its font, client size and place. NewPanel
 * makes a flat aligned panel. NewDialogButtons builds the bottom strip from NewPanel and the
 * form's current client size, so it has to run after the form is sized. TextColorOn picks a
 * readable text colour for a background, and ThemeLookAndFeel hands a look-and-feel to the
 * plugin's painter when there is one.
 */
#include "gui/dialog_layout.h"

#include "platform/dx/cx_look_and_feel.h"
#include "platform/ui/winuser.h"
#include "sdk/update_design.h"
#include "sdk/vcl_zm_plugin_base.h"
#include "zm/controls/zm_panel.h"

void SetupDialogForm(TForm* form, int clientWidth, int clientHeight, HWND hostWindow)
{
    form->Font()->SetName(u"Tahoma");
    form->Font()->SetHeight(-11);
    form->SetClientWidth(clientWidth);
    form->SetClientHeight(clientHeight);
    form->SetPosition(poOwnerFormCenter);
    // The host window becomes the popup parent only when the owner is no form and the handle still
    // names a live window.
    if (!dynamic_cast<TCustomForm*>(form->Owner()) && hostWindow && IsWindow(hostWindow))
        form->SetPopupParentWindow(hostWindow);
}

ZM_Panel* NewPanel(TComponent* owner, TWinControl* parent, const char16_t* name, TAlign align, int tag)
{
    ZM_Panel* panel = make<ZM_Panel>(owner);
    panel->SetName(name);
    panel->SetParent(parent);
    panel->SetCaption(u"");
    panel->SetBevelOuter(bvNone);
    panel->SetBevelInner(bvNone);
    panel->SetTag(tag);
    panel->SetAlign(align);
    return panel;
}

DialogButtons NewDialogButtons(TForm* form, int height, bool withLine)
{
    DialogButtons b{};
    const int clientWidth = form->ClientWidth(), clientHeight = form->ClientHeight();
    b.bottom = NewPanel(form, form, u"panelBottom", alBottom, 2);
    b.bottom->SetBounds(0, clientHeight - height, clientWidth, height);
    b.bottom->SetBorderWidth(5);
    if (withLine)
    {
        b.line = NewPanel(form, form, u"panelLine", alBottom, 0);
        b.line->SetBounds(0, clientHeight - height - 2, clientWidth, 2);
        b.line->SetBevelOuter(bvLowered);
    }

    // The strip's border of 5 at top and bottom leaves height - 10 for the buttons. With height 42
    // that is 32, and the 25-pixel buttons sit at (32 - 25) / 2 = 3.
    const int inner = height - 10;
    b.buttons = NewPanel(form, b.bottom, u"panelButtons", alRight, -1);
    // 162 pixels hold OK at 0 and Cancel at 81, each 75 wide, and the 5 keeps the panel inside the
    // strip's right border.
    b.buttons->SetBounds(clientWidth - 5 - 162, 5, 162, inner);
    const int top = (inner - 25) / 2;
    b.ok = NewControl<TButton>(form, b.buttons, u"buttonOk", 0, top, 75, 25);
    b.ok->SetCaption(u"btn_ok");
    b.ok->SetDefault(true);
    b.ok->SetModalResult(mrOk);
    b.cancel = NewControl<TButton>(form, b.buttons, u"buttonCancel", 81, top, 75, 25);
    b.cancel->SetCaption(u"btn_cancel");
    b.cancel->SetCancel(true);
    b.cancel->SetModalResult(mrCancel);
    return b;
}

TColor TextColorOn(TColor background)
{
    const uint32_t rgb = static_cast<uint32_t>(ColorToRGB(background));
    // Weights 299, 587 and 114 apply to red, green and blue, and TColor keeps red in its lowest
    // byte. Navy 0x800000 gives 128 * 114 / 1000 = 14, which is below 128, so the text is white.
    const uint32_t luma =
        ((rgb & 0xFF) * 299 + ((rgb >> 8) & 0xFF) * 587 + ((rgb >> 16) & 0xFF) * 114) / 1000;
    return luma < 128 ? clWhite : clWindowText;
}

void ThemeLookAndFeel(vcl_zm::PluginBase* plugin, TcxLookAndFeel* lookAndFeel)
{
    if (plugin->updateDesign) plugin->updateDesign->updateLookAndFeel(lookAndFeel);
}
