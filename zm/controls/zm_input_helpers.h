#pragma once
// Small helpers over the window system: a simulated key press on a control, the character of a
// virtual key, and the class library's default drawing of a menu item.

#include "platform/controls/controls.h"
#include "platform/controls/menus.h"

// Posts key down and key up of the virtual key to the control with only the keys of shift held
// (the system variants when Alt is held), pumps the queue once and restores the keyboard state.
void PostKeyEx(TWinControl* control, char key, TShiftState shift);
// The character the virtual key gives with the current keyboard state: one character, or two as
// one two-byte value (the first in the low byte), or 0.
unsigned short GetCharFromVirtualKey(unsigned short virtualKey);
// The default drawing, whatever the item's own draw events say.
void DrawDefaultMenuItem(TMenuItem* item, TCanvas* canvas, const TRect& rect, TOwnerDrawState state);
