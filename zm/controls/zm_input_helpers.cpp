/*
 * Simulates a key press on a control by faking the keyboard state for the modifiers, posting key
 * down and key up and pumping the queue once. It also maps a virtual key to its character under
 * the current keyboard state, and runs the default menu-item drawing after a null check.
 */
#include "zm/controls/zm_input_helpers.h"

#include "platform/controls/forms.h"

void PostKeyEx(TWinControl* control, char key, TShiftState shift)
{
    if (!control) return;
    const UINT vk = static_cast<unsigned char>(key);
    const LPARAM scan = static_cast<LPARAM>(MapVirtualKeyW(vk, MAPVK_VK_TO_VSC)) << 16;
    BYTE saved[256];
    GetKeyboardState(saved);
    // Every key not named in shift reads as released while the posted messages are handled, so the
    // control sees only the requested modifiers.
    BYTE state[256] = {};
    const struct
    {
        TShiftStateItem item;
        int vk;
    } held[] = {{ssShift, VK_SHIFT},  {ssAlt, VK_MENU},      {ssCtrl, VK_CONTROL},
                {ssLeft, VK_LBUTTON}, {ssRight, VK_RBUTTON}, {ssMiddle, VK_MBUTTON}};
    for (const auto& h : held)
        if (shift.Contains(h.item)) state[h.vk] = 0x80;
    SetKeyboardState(state);

    const HWND wnd = control->Handle();
    const bool alt = shift.Contains(ssAlt);
    const LPARAM context = alt ? LPARAM(1) << 29 : 0;
    // Bits 30 and 31 of a key-up message: the key was down before and is now being released.
    const LPARAM released = LPARAM(0xC0000000u);
    PostMessageW(wnd, alt ? WM_SYSKEYDOWN : WM_KEYDOWN, vk, scan | context);
    PostMessageW(wnd, alt ? WM_SYSKEYUP : WM_KEYUP, vk, scan | context | released);
    // The posted messages must be handled while the fake state is in place, before the saved state
    // comes back.
    if (Application) Application->ProcessMessages();
    SetKeyboardState(saved);
}

unsigned short GetCharFromVirtualKey(unsigned short virtualKey)
{
    BYTE state[256];
    GetKeyboardState(state);
    WORD chars[2] = {};
    const int n = ToAscii(virtualKey, MapVirtualKeyW(virtualKey, MAPVK_VK_TO_VSC), state, chars, 0);
    if (n == 1) return chars[0] & 0xFF;
    if (n == 2) return chars[0];
    return 0;
}

void DrawDefaultMenuItem(TMenuItem* item, TCanvas* canvas, const TRect& rect, TOwnerDrawState state)
{
    if (!item || !canvas) return;
    DrawMenuItem(item, canvas, rect, state);
}
