#pragma once
// DrawHTML: draws or measures a text with a small set of HTML-like tags (b, strong, i, em, u, sub,
// sup, br, p, font color=, and the highlights hl, sl, mk) word by word with its own word wrap.
// Character entities are not interpreted.

#include "platform/gfx/wingdi.h"

// A negative length runs to the terminating zero. With a rectangle, layout starts at its top-left
// corner; without, at the current position. Flags: DT_WORDBREAK, DT_SINGLELINE, DT_CALCRECT;
// DT_CENTER, DT_RIGHT, DT_VCENTER and DT_TABSTOP are dropped, the rest go to every word.
// Returns the offset of the last line's top; measuring with a rectangle sets its right and
// bottom and returns its height plus 2. A null device context or text gives 0.
int DrawHTML(HDC hdc, const WCHAR* text, int length, RECT* rect, unsigned flags);
