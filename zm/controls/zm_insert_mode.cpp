/*
 * Lets the application's OnMessage handler take the plain Insert key as a request to switch typing
 * mode, and pushes one mode down a control tree to every edit.
 */
#include "zm/controls/zm_insert_mode.h"

#include "platform/controls/forms.h"

bool check_replace_insert_mode(bool insertMode, WORD& key, TShiftState shift)
{
    if (key != VK_INSERT || shift.Contains(ssShift) || shift.Contains(ssAlt) || shift.Contains(ssCtrl))
        return false;
    if (!Application || !Application->OnMessage.Assigned()) return false;
    MSG msg{};
    msg.message = WM_ZM_SWITCH_INSERT_MODE;
    msg.wParam = 0;
    // The request is for the opposite of the current mode: lParam 1 asks for insert while
    // overwriting.
    msg.lParam = insertMode ? 0 : 1;
    bool handled = false;
    Application->OnMessage(msg, handled);
    if (!handled) return false;
    key = 0;
    return true;
}

void set_insert_mode(TWinControl* control, bool insert)
{
    if (!control) return;
    for (int i = 0; i < control->ControlCount(); ++i)
    {
        TControl* child = control->Controls(i);
        if (auto* windowed = dynamic_cast<TWinControl*>(child)) set_insert_mode(windowed, insert);
        if (auto* edit = dynamic_cast<ZM_insert_mode_control*>(child)) edit->set_insert_mode(insert);
    }
}
