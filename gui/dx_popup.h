#pragma once
// TdxPopup: lets a plain control or an in-house grid show one of the suite's bar or ribbon popup
// menus where the class library would show its own popup menu. Owned by the form the control lies
// on; a control on no form leaves it without owner, and its creator frees it.

#include <functional>

#include "platform/controls/menus.h"

class TControl;
class TCustomForm;
class TdxBarCustomPopupMenu;
class TdxRibbon;

class TdxPopup : public TPopupMenu
{
public:
    // A ribbon popup menu is given the ribbon, so that it is drawn in the ribbon's style. An
    // in-house grid gets this menu in both of its menu slots, any other control as its popup menu.
    TdxPopup(TControl* control, TdxBarCustomPopupMenu* menu, TdxRibbon* ribbon);

    // Shows the suite's menu at the screen point, through RunLoop when it is set.
    void Popup(int x, int y) override;

    // Runs the menu's loop (the call given to it) and what its chosen item does; the window may
    // wrap it, as the plugin does with every loop it opens.
    std::function<void(const std::function<void()>& loop)> RunLoop;

    // The control itself when it is a form, else its nearest parent that is one; null for none.
    static TCustomForm* get_parent_form(TControl* control);

    TdxBarCustomPopupMenu* DxMenu() const { return m_menu; }
    TControl* Control() const { return m_control; }

private:
    TdxBarCustomPopupMenu* m_menu;
    TControl* m_control;
};
