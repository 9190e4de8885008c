#pragma once
// Scrolling by whole lines (items, rows) as the list controls do it: the line a scroll-bar code
// asks for, wheel deltas added up into notches, and a bar shown only while the lines do not fit.

#include "platform/ui/winuser.h"
#include "platform/win32/windows.h"

namespace pal
{

// The first line that the scroll-bar code (SB_LINEUP...SB_THUMBTRACK) of bar asks for, from the
// current first line and a page of lines (the thumb's position is read from the window's bar);
// current for a code that does not scroll. The caller clamps the answer.
int ScrollLineTarget(HWND window, int bar, WORD code, int current, int page, int lineCount);
// The line a navigation key (Up, Down, Page Up, Page Down, Home, End; Left and Right as Up and
// Down when leftRightMove) moves the current line to (-1 for none yet) in a list of lineCount
// lines with pages of page lines, clamped to the list; -1 for another key or an empty list.
int KeyLineTarget(WORD key, int current, int page, int lineCount, bool leftRightMove);
// Adds a wheel delta to rest and answers the whole notches it makes (positive: away from the
// user); touchpads send small deltas that add up.
int TakeWheelNotches(int& rest, int delta);
// Range 0..lineCount-1, page and position of bar; the bar shows only while the lines do not fit
// the page (shown keeps what was last set).
void SetLineScrollBar(HWND window, int bar, bool& shown, int lineCount, int page, int position, bool redraw);

} // namespace pal
