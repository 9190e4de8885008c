#pragma once
// The visual-styles library ("uxtheme.dll"): theme data opened per window class name and parts
// drawn in the theme's look. The functions are also found by name in "uxtheme.dll"
// (GetProcAddress), as callers load the library at run time.
//
// The stand-in has one look of its own (faces with a light gradient and a rounded one-pixel
// frame), drawn for the push button of the class "button" and the drop-down button of
// "combobox". Visual styles are off until turned on (pal::SetVisualStylesActive), as on a
// desktop running the classic look: OpenThemeData then fails and callers draw without them.

#include "platform/gfx/wingdi.h"
#include "platform/win32/win_types.h"

typedef HANDLE HTHEME;

// Parts and states of "button".
#define BP_PUSHBUTTON 1
#define PBS_NORMAL 1
#define PBS_HOT 2
#define PBS_PRESSED 3
#define PBS_DISABLED 4
#define PBS_DEFAULTED 5
// Parts and states of "combobox".
#define CP_DROPDOWNBUTTON 1
#define CBXS_NORMAL 1
#define CBXS_HOT 2
#define CBXS_PRESSED 3
#define CBXS_DISABLED 4

extern "C"
{
    // Null (E_FAIL as the last error) while visual styles are off or for a class without theme
    // data; classList may name several classes separated by semicolons, the first known one wins.
    HTHEME OpenThemeData(HWND window, LPCWSTR classList);
    // S_OK; E_HANDLE for a handle not opened (or closed already).
    HRESULT CloseThemeData(HTHEME theme);
    // Draws the part in its state into rect, clipped to clipRect when given. E_HANDLE for a bad
    // theme, E_INVALIDARG for a bad device context, rectangle, part or state.
    HRESULT DrawThemeBackground(HTHEME theme, HDC dc, int partId, int stateId, const RECT* rect,
                                const RECT* clipRect);
    BOOL IsThemeActive();
}

namespace pal
{

// Turns the visual styles of the desktop on or off; handles opened before stay valid.
void SetVisualStylesActive(bool active);
// Theme handles open now (for tests of their lifetime).
int OpenThemeCount();

} // namespace pal
