#pragma once
// Whether a control swallows WM_ERASEBKGND: a rectangle of its window is painted red, the erase is
// sent with the window's device context, and the red must still be there (and the result 0).

#include "platform/controls/controls.h"

inline bool EraseLeavesPixels(TWinControl* control, const RECT& r)
{
    const HDC dc = GetDC(control->Handle());
    HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
    FillRect(dc, &r, red);
    DeleteObject(red);
    const LRESULT result = control->Perform(WM_ERASEBKGND, reinterpret_cast<WPARAM>(dc), 0);
    const bool kept = GetPixel(dc, (r.left + r.right) / 2, (r.top + r.bottom) / 2) == RGB(255, 0, 0);
    ReleaseDC(control->Handle(), dc);
    return result == 0 && kept;
}
