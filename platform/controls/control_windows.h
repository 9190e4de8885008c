#pragma once
// Internals of the visual classes: the window procedure shared by every window of the class
// library, the map from windows to their controls, the windowless control holding the mouse, and
// the control under the mouse (for CM_MOUSEENTER/CM_MOUSELEAVE).

#include <functional>

#include "platform/controls/controls.h"

namespace pal
{

// The window procedure of every class registered for a TWinControl.
LRESULT CALLBACK ControlWndProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
void RegisterControlWindow(HWND hwnd, TWinControl* control);
void UnregisterControlWindow(HWND hwnd);
// The control whose window is being created (it takes the first message of the window).
void SetCreationControl(TWinControl* control);

// The windowless control that captured the mouse through its parent window.
TControl* CaptureControl();
void SetCaptureControlRaw(TControl* control);

// Moves CM_MOUSEENTER/CM_MOUSELEAVE along as the mouse reaches a new control (null: none).
void SetMouseControl(TControl* control);
TControl* MouseControl();
// The pointer is over under: it takes the hover, except that while the mouse is captured only
// the capturing control can hold it (as the class library's idle tracking does).
void HoverOver(TControl* under);
// The same for the control under the cursor now: the capture has just ended.
void HoverAtCursor();
// Registers a window class unless one of that name exists (the window system may have been reset
// since it was last registered).
void EnsureWindowClass(const char16_t* name, WNDPROC proc, UINT style = 0, LPCWSTR cursor = IDC_ARROW);
// Paints with a control's canvas on a device context: the control's font and colour selected, the
// context given back afterwards even when painting raises.
void PaintWithCanvas(TControlCanvas* canvas, TControl* control, HDC dc, const std::function<void()>& paint);

// A memory device context for measuring text (never released; not a screen-sized bitmap).
HDC MeasureDC();

// Where a drop-down of a field (a combo box's list, a date picker's calendar) lies on the form,
// in its client coordinates: below the field, else above it where it fits there, else on the
// side with more room and cut to it; never beyond the form's sides.
TRect DropDownRect(TControl* field, TCustomForm* form, TSize size);

// A control being destroyed is forgotten by the trackers above.
void ForgetControl(TControl* control);

} // namespace pal
