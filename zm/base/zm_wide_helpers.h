#pragma once
// Conversions between the class library's strings and narrow Windows-1250 texts, number parsing
// with the locale's decimal separator, spreadsheet column letters, and thin wrappers of system
// services (error texts, temporary names, shell open, process queries). One thread only: the
// conversion result and the WOW64 answer are process-wide.

#include "platform/rtl/ustring.h"
#include "platform/win32/win_types.h"

class ZmStr;
class TEdit;
struct MSG;

// s in the system's ANSI code page in a static result ("" for an empty one), valid until the next
// call of either function.
const char* char_from_string(const UnicodeString& s);
const char* char_from_wchar(const char16_t* s);

// The class library's text-to-float conversion with the locale's settings; false when it fails or
// overflows to positive infinity.
bool str_to_double(const char* s, double* out);
bool str_to_double(const char16_t* s, double* out);
double str_to_double_def(const ZmStr& s, double def);
// out = 0 first; every '.' becomes the locale's decimal separator before the conversion.
bool str_to_double_ex(const char* s, double* out);
bool str_to_double_ex(const char16_t* s, double* out);

UnicodeString string_printf(const char16_t* fmt, ...);
// 1 A, 26 Z, 27 AA, 702 ZZ, 703 AAA; empty for n <= 0.
UnicodeString number_to_letters(int n);

// Bytes in use on the heap, as a 32-bit int.
int get_total_memory_usage();
// A box titled "WinError" with the system's text for the thread's last error.
void show_win_last_error();
// The system's text for code; with with_code "<code>: " in front; empty when there is none.
UnicodeString get_windows_error_message(int code, bool with_code);
UnicodeString get_last_error_message(bool with_code);
// A new temporary file (created empty) named with TMP_PREFIX; empty when that fails.
UnicodeString get_temporary_filename();
HINSTANCE shell_execute_open(const UnicodeString& path, HWND owner);
bool is_admin();
bool is_wow_64();

// A file-open dialog with the one filter "Plik EXT|*.ext"; the chosen name, empty when cancelled.
UnicodeString get_open_file_name(const UnicodeString& ext);
// The key is down now.
bool is_ctrl_pressed();
bool is_shift_pressed();
bool is_alt_pressed();
// For an application-wide message hook: sends the message to the control under the mouse cursor
// (disabled ones included) rather than the focused one, and sets handled when there is one.
void pass_mouse_wheel_message_to_control(const MSG& msg, bool& handled);
// Empties the edit without a change notification (its OnChange is detached meanwhile).
void clear_edit_without_on_change(TEdit* e);
