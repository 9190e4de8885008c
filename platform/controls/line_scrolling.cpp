/*
 * Turns scroll-bar codes and navigation keys into target lines, adds wheel deltas up into whole
 * notches, and sets a bar's range, page and position. The functions keep no state of their own, so
 * the caller holds the wheel remainder and the bar's shown flag between calls.
 */
#include "platform/controls/line_scrolling.h"

#include <algorithm>

namespace pal
{

int ScrollLineTarget(HWND window, int bar, WORD code, int current, int page, int lineCount)
{
    switch (code)
    {
    case SB_LINEUP:
        return current - 1;
    case SB_LINEDOWN:
        return current + 1;
    case SB_PAGEUP:
        return current - page;
    case SB_PAGEDOWN:
        return current + page;
    case SB_TOP:
        return 0;
    case SB_BOTTOM:
        // This is past the last possible first line: for 10 lines and a page of 4 it answers 10,
        // which the clamp to 0..6 turns into 6.
        return lineCount;
    case SB_THUMBPOSITION:
    case SB_THUMBTRACK:
    {
        SCROLLINFO si{};
        si.cbSize = sizeof(si);
        // nTrackPos holds the thumb's position while it is being dragged, which nPos does not yet
        // hold.
        si.fMask = SIF_TRACKPOS;
        GetScrollInfo(window, bar, &si);
        return si.nTrackPos;
    }
    default:
        return current;
    }
}

int KeyLineTarget(WORD key, int current, int page, int lineCount, bool leftRightMove)
{
    if (lineCount <= 0) return -1;
    if (leftRightMove && key == VK_LEFT) key = VK_UP;
    if (leftRightMove && key == VK_RIGHT) key = VK_DOWN;
    int target;
    switch (key)
    {
    case VK_UP:
        target = current - 1;
        break;
    case VK_DOWN:
        target = current + 1;
        break;
    case VK_PRIOR:
        target = current - page;
        break;
    case VK_NEXT:
        target = current < 0 ? page : current + page;
        break;
    case VK_HOME:
        target = 0;
        break;
    case VK_END:
        target = lineCount - 1;
        break;
    default:
        return -1;
    }
    return std::clamp(target, 0, lineCount - 1);
}

int TakeWheelNotches(int& rest, int delta)
{
    rest += delta;
    // Division truncates toward zero, so the leftover keeps its sign: rest 100 plus 50 gives 1
    // notch and 30 left, and -100 plus -50 gives -1 notch and -30 left.
    int notches = rest / WHEEL_DELTA;
    rest -= notches * WHEEL_DELTA;
    return notches;
}

void SetLineScrollBar(HWND window, int bar, bool& shown, int lineCount, int page, int position, bool redraw)
{
    // A list exactly one page long (lineCount == page) fits, so its bar is hidden.
    bool needed = lineCount > page;
    if (needed != shown)
    {
        shown = needed;
        ShowScrollBar(window, bar, needed);
    }
    SCROLLINFO si{};
    si.cbSize = sizeof(si);
    si.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
    si.nMin = 0;
    // An empty list gets the range 0..0 rather than 0..-1.
    si.nMax = lineCount > 0 ? lineCount - 1 : 0;
    si.nPage = static_cast<UINT>(page);
    si.nPos = position;
    // The bar is repainted only while it shows and the caller allows redrawing.
    SetScrollInfo(window, bar, &si, needed && redraw);
}

} // namespace pal
