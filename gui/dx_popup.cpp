/*
 * TdxPopup stands where the class library expects a popup menu. Its constructor hooks it onto the
 * control, or onto both menu slots of an in-house grid. When the library calls Popup, it forwards
 * to the suite's menu with the control's size, inside RunLoop when one is set.
 */
#include "gui/dx_popup.h"

#include "platform/controls/forms.h"
#include "platform/controls/grids.h"
#include "platform/dx/dx_ribbon_popup_menu.h"
#include "zm/controls/zm_standard_grid.h"

TdxPopup::TdxPopup(TControl* control, TdxBarCustomPopupMenu* menu, TdxRibbon* ribbon)
    : TPopupMenu(get_parent_form(control)), m_menu(menu), m_control(control)
{
    if (auto* ribbonMenu = dynamic_cast<TdxRibbonPopupMenu*>(menu)) ribbonMenu->SetRibbon(ribbon);
    if (auto* grid = dynamic_cast<ZM_standard_grid*>(control))
    {
        // Both slots get this menu, so the grid shows it whichever slot it uses.
        grid->setPopupMenu(1, this);
        grid->setPopupMenu(0, this);
    }
    else if (control)
        control->SetPopupMenu(this);
}

TCustomForm* TdxPopup::get_parent_form(TControl* control)
{
    for (TControl* c = control; c; c = c->Parent())
        if (auto* form = dynamic_cast<TCustomForm*>(c)) return form;
    return nullptr;
}

void TdxPopup::Popup(int x, int y)
{
    // A popup built with a null suite menu shows nothing.
    if (!m_menu) return;
    // Every in-house grid is a string grid: it passes no owner height.
    const int ownerHeight = dynamic_cast<TStringGrid*>(m_control) ? 0 : m_control->Height();
    const auto loop = [&]
    { m_menu->PopupEx(x, y, -m_control->Width(), ownerHeight, false, nullptr, false, nullptr); };
    // The lambda captures the point and size by reference, and RunLoop receives it as the loop to
    // run; without RunLoop it runs at once.
    if (RunLoop)
        RunLoop(loop);
    else
        loop();
}
