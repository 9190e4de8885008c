// The wide-string helpers that stand on the window system: the keyboard, the mouse wheel, edits
// and the file-open dialog.

#include <memory>

#include "platform/controls/controls.h"
#include "platform/controls/dialogs.h"
#include "platform/controls/stdctrls.h"
#include "platform/rtl/sysutils.h"
#include "zm/base/zm_wide_helpers.h"

UnicodeString get_open_file_name(const UnicodeString& ext)
{
    auto dialog = std::make_unique<TOpenDialog>(nullptr);
    // The label upper-cases the extension while the pattern keeps it as given: "pdf" gives "Plik
    // PDF|*.pdf".
    dialog->SetFilter(u"Plik " + UpperCase(ext) + u"|*." + ext);
    return dialog->Execute() ? dialog->FileName() : UnicodeString();
}

bool is_ctrl_pressed()
{
    // A negative value means the high bit is set, which marks the key as down.
    return GetKeyState(VK_CONTROL) < 0;
}

bool is_shift_pressed()
{
    return GetKeyState(VK_SHIFT) < 0;
}

bool is_alt_pressed()
{
    return GetKeyState(VK_MENU) < 0;
}

void pass_mouse_wheel_message_to_control(const MSG& msg, bool& handled)
{
    // The true argument lets disabled controls be found as well.
    TControl* control = FindDragTarget(Mouse->CursorPos(), true);
    if (!control) return;
    control->Perform(msg.message, msg.wParam, msg.lParam);
    handled = true;
}

void clear_edit_without_on_change(TEdit* e)
{
    if (!e) return;
    // OnChange is restored on both the normal and the throwing path, so a failing SetText never
    // leaves the edit without its handler.
    const TNotifyEvent saved = e->OnChange;
    e->OnChange = nullptr;
    try
    {
        e->SetText(UnicodeString());
    }
    catch (...)
    {
        e->OnChange = saved;
        throw;
    }
    e->OnChange = saved;
}
