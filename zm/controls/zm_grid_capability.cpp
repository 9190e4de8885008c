/*
 * Gives an editor control its in-place editing behaviour for a grid. set_grid attaches it: the
 * control is reparented, loses its 3-D look, scroll bars and tab stop, and its WindowProc is
 * replaced by window_proc, which sends wheel and page keys to the grid and claims Tab. key_down
 * records a key that ends the edit and posts WM_ZM_EDITOR_KEY. do_exit, after an allowed exit,
 * hides the editor and lets the grid move its cursor, replaying Up and Down.
 */
#include "zm/controls/zm_grid_capability.h"

#include "platform/controls/combo_box.h"
#include "platform/controls/date_picker.h"
#include "platform/controls/forms.h"
#include "platform/controls/stdctrls.h"
#include "platform/win32/message_box.h"
#include "zm/controls/zm_edits.h"

bool ZM_grid_capability::BeepOnEnter = false;

// The hook's lambda captures this, so the saved window procedure has to be put back before the
// object is gone.
ZM_grid_capability::~ZM_grid_capability()
{
    if (grid) grid->RemoveEditor(control);
    unhook();
}

void ZM_grid_capability::set_grid(ZM_editor_host* host)
{
    grid = host;
    if (!host)
    {
        // Detaching only unhooks; the control keeps its parent and settings.
        unhook();
        return;
    }
    hook();
    TWinControl* gridControl = host->host_control();
    if (dynamic_cast<TCustomComboBox*>(control))
        control->SetParent(gridControl->Parent());
    else
        control->SetParent(gridControl);
    remove_Ctl3D(control);
    if (auto* multi = dynamic_cast<ZM_multi_edit_base*>(control)) multi->remove_scroll_bars();
    // Without a tab stop, zm_select_next and the form's tab order pass the editor by.
    control->SetTabStop(false);
}

void ZM_grid_capability::hook()
{
    // Hooking twice would save the hook itself as savedWindowProc, and window_proc would then call
    // itself.
    if (hooked) return;
    savedWindowProc = control->WindowProc;
    control->WindowProc = [this](TMessage& message) { window_proc(message); };
    hooked = true;
}

void ZM_grid_capability::unhook()
{
    if (!hooked) return;
    control->WindowProc = savedWindowProc;
    savedWindowProc = nullptr;
    hooked = false;
}

bool ZM_grid_capability::scrolls_grid() const
{
    // A combo box never passes the wheel or page keys on; a date picker passes them only while its
    // calendar is closed.
    if (dynamic_cast<TCustomComboBox*>(control)) return false;
    auto* picker = dynamic_cast<TDateTimePicker*>(control);
    return !picker || !picker->DroppedDown();
}

void ZM_grid_capability::window_proc(TMessage& message)
{
    // Swallowing these messages means the control's enter and exit handling never runs while quiet
    // is set.
    if (quiet && (message.Msg == CM_ENTER || message.Msg == CM_EXIT)) return;
    // The wheel turned over the grid and the page keys scroll the grid under the editor, which
    // moves with its cell.
    if (grid && message.Msg == WM_MOUSEWHEEL && scrolls_grid())
    {
        const HWND gridWindow = grid->host_control()->Handle();
        RECT area;
        const POINT at{GET_X_LPARAM(message.LParam), GET_Y_LPARAM(message.LParam)};
        // The wheel message carries screen coordinates, so it is compared with the grid's window
        // rectangle on screen.
        if (GetWindowRect(gridWindow, &area) && PtInRect(&area, at))
        {
            message.Result = SendMessageW(gridWindow, WM_MOUSEWHEEL, message.WParam, message.LParam);
            return;
        }
    }
    if (grid && message.Msg == WM_KEYDOWN && (message.WParam == VK_PRIOR || message.WParam == VK_NEXT) &&
        scrolls_grid())
    {
        WORD page = static_cast<WORD>(message.WParam);
        grid->host_key_down(page, KeyboardStateToShiftState());
        message.Result = 0;
        return;
    }
    if (grid && message.WParam == VK_TAB)
    {
        if (message.Msg == CM_WANTSPECIALKEY)
        {
            message.Result = 1;
            return;
        }
        // The Tab character is dropped only when key_down has already recorded Tab, so a detached
        // control types it as usual.
        if (message.Msg == WM_CHAR && key == VK_TAB)
        {
            message.Result = 0;
            return;
        }
    }
    if (savedWindowProc)
        savedWindowProc(message);
    else
        control->WndProc(message);
}

void ZM_grid_capability::remove_Ctl3D(TWinControl* control)
{
    if (dynamic_cast<ZM_standard_edit*>(control) || dynamic_cast<ZM_multi_edit_base*>(control) ||
        dynamic_cast<TEdit*>(control))
        control->SetCtl3D(false);
}

// The grid handles the key later, when the posted message arrives; clearing key on other keys
// keeps do_exit from replaying a stale one.
bool ZM_grid_capability::key_down(WORD& keyCode, TShiftState shiftState)
{
    if (!grid) return false;
    switch (keyCode)
    {
    case VK_TAB:
    case VK_RETURN:
    case VK_ESCAPE:
    case VK_UP:
    case VK_DOWN:
        key = keyCode;
        shift = shiftState;
        PostMessageW(grid->host_control()->Handle(), WM_ZM_EDITOR_KEY, 0, 0);
        return true;
    default:
        key = 0;
        return false;
    }
}

bool ZM_grid_capability::key_press(WideChar& keyChar)
{
    if (keyChar == u'\r')
    {
        keyChar = 0;
        if (BeepOnEnter) MessageBeep(MB_SIMPLEBEEP);
    }
    return false;
}

// Order: hidden first, then the grid learns the key and moves on, the row is measured without the
// editor's text, and Up or Down is replayed to move one row. key is cleared even when detached.
void ZM_grid_capability::do_exit()
{
    if (grid)
    {
        control->Hide();
        grid->set_last_key(key);
        grid->editor_exit();
        grid->UpdateRowHeight(grid->current_row(), false);
        if (key == VK_UP || key == VK_DOWN)
        {
            WORD k = key;
            grid->host_key_down(k, shift);
        }
    }
    key = 0;
}

// Examples: 8 opens, Tab (9) does not, 0xE9 does, a first surrogate half 0xD83D does, a second
// half 0xDE00 does not.
bool zm_is_editor_key(WideChar key)
{
    if (key == 8) return true;
    if (key < 32 || key == 127) return false;
    if (key <= 255) return true;
    // Beyond Latin-1: everything but the second half of a surrogate pair (the first half opened
    // the editor), the line and paragraph separators and the two non-characters.
    if (key >= 0xDC00 && key <= 0xDFFF) return false;
    return key != 0x2028 && key != 0x2029 && key != 0xFFFE && key != 0xFFFF;
}

// With four controls in tab order and the control third (at 2), the candidates are tried as 3, 0,
// 1; the control itself is never chosen.
void zm_select_next(TWinControl* control)
{
    TCustomForm* form = GetParentForm(control);
    if (!form) return;
    std::vector<TWinControl*> list = form->TabOrderList();
    int count = static_cast<int>(list.size());
    int at = -1;
    for (int i = 0; i < count; ++i)
        if (list[i] == control) at = i;
    if (at < 0) return;
    for (int n = 1; n < count; ++n)
    {
        TWinControl* next = list[(at + n) % count];
        if (next->TabStop() && next->CanFocus() && next->Visible() && next->Enabled())
        {
            next->SetFocus();
            return;
        }
    }
}
