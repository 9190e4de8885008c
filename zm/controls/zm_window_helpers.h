#pragma once
// Helpers for windows and dialogs: centring, two small painting routines, a formatted message box,
// stepping through a form's tab order, radio buttons addressed by their Tag, printer states, the
// program registered for a file type and showing a file in the file manager.

#include "platform/controls/forms.h"
#include "platform/controls/stdctrls.h"
#include "platform/gfx/canvas.h"
#include "platform/print/printers.h"

enum WIN_MESSAGE_type
{
    WIN_MESSAGE_ERROR = 0,
    WIN_MESSAGE_WARNING = 1,
    WIN_MESSAGE_PLAIN = 2
};

enum PRINTER_STATUS
{
    PRN_READY = 0,
    PRN_NO_PRINTER = 1,
    PRN_PAUSED = 2,
    PRN_OFF_LINE = 3,
    PRN_ERROR = 4
};

// ---- Windows and painting -------------------------------------------------------------------------

// (area - size) / 2; an area of -1 is the screen's width or height.
int get_center_x_left(int width, int areaWidth = -1);
int get_center_y_top(int height, int areaHeight = -1);
// Horizontally centred on the screen and one third down its free height; size, z-order and
// activation unchanged.
void center_window(HWND hwnd);
// A line from the top-left to the bottom-right point in the colour; the pen colour is kept.
void draw_c_line(TCanvas* canvas, TColor colour, const TRect& rect);
// A button face, raised or pressed, filled in the button-face colour; the brush colour is kept.
void draw_button(TCanvas* canvas, bool pressed, const TRect& rect);
// The rectangle widened by dx left and right and by dy at the top and bottom (negative: shrunk).
void resize_rect(TRect& out, const TRect& rect, int dx, int dy);

// ---- Dialogs -------------------------------------------------------------------------------------

// Formats the narrow text (cut at 511 characters) and shows it in a message box owned by the
// form: an error under "Błąd", a warning under "Uwaga" with the question icon, OK and Cancel, or
// a plain message; the box's answer.
int show_message(WIN_MESSAGE_type kind, TCustomForm* owner, const char* format, ...);
// The next (or previous) control of the form's tab order with TabStop, wrapping at the ends; null
// for a null form, a control not in the tab order or a round without a tab stop.
TWinControl* get_next_dialog_control(TCustomForm* form, TWinControl* current, bool forward);
// The Tag of the first checked radio button among the box's own children; -1 when none is.
int get_active_radio(TWinControl* box);
// Checks the first radio button among the box's own children with that Tag.
void set_active_radio(TWinControl* box, int tag);
// Check boxes, radio buttons and buttons on the container reach to 4 pixels before its right edge.
void update_groupbox_size(TWinControl* container);

// ---- Printers and shell ---------------------------------------------------------------------------

// Selects that printer of the object and gives its device name and port (either may be null);
// false when the class library refused (the error is not passed on).
bool get_printer_data(TPrinter* printer, int index, UnicodeString* device, UnicodeString* port);
// The system's default printer (size in characters with the terminator, as GetDefaultPrinterW).
bool get_default_printer_name(LPWSTR buffer, LPDWORD size);
// The default printer's name and the printer object; empty and null when there is no default.
TPrinter* get_system_default_printer_name(UnicodeString& name);
// Makes the system's default printer the object's current one when the object lists it; an error
// of the class library is shown in the library's message box and answers null.
TPrinter* set_system_default_printer();
int get_system_printers_count();
// The state of the object's current printer; false unless it is ready. Without a printer object
// (or one without printers) the status is PRN_NO_PRINTER; when the printer cannot be
// opened the status is left as it was.
bool is_printer_ready(TPrinter* printer, PRINTER_STATUS* status);
// The program the shell opens files of the extension with, asked about an empty "tmp." file made
// in the current folder for the question (and removed again). False when that file cannot be
// made, the extension is not a plain one, or the shell knows no program.
bool get_default_browser(UnicodeString& program, const UnicodeString& extension);
// Opens the file manager on the file's folder with the file selected.
bool browse_to_file(const UnicodeString& path);

// ---- Labels --------------------------------------------------------------------------------------

// Labels A to Z, then AA, BB to ZZ, then AAA and so on.
class IndexCounter
{
public:
    // The letter repeated count times; then the next letter (after Z: A, one more time).
    UnicodeString get_text();

    int count = 1;
    char16_t letter = u'A';
};
