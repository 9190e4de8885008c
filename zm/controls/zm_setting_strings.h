#pragma once
// Setting strings: items in one narrow text, written as ", "-separated and read back one by one,
// trimmed; font styles as numbers; fields of a separated line; a date from six digits.

#include "platform/gfx/font.h"
#include "platform/rtl/date_time.h"
#include "platform/rtl/ustring.h"

// Pops the first item: the text before the first separator (null or empty: ","), trimmed. The
// setting keeps what follows the separator's first character; without a separator the setting
// is the item and becomes empty.
AnsiString get_ini_string(AnsiString& setting, const char* separator = nullptr);
// The same for wide strings (an empty separator is ",").
UnicodeString get_ini_string(UnicodeString& setting, const UnicodeString& separator);
// The number at the setting's start (0 when there is none; beyond the int range: its bound) and
// the setting loses everything up to and including the first comma. An empty setting gives the
// default and stays empty.
int get_ini_number(AnsiString& setting, int defaultValue);
TFontStyles get_ini_font_style(AnsiString& setting);

// Appends the item, after the separator (null: ",") and a blank when the setting is not empty;
// an empty or null item appends nothing.
void add_ini_string(AnsiString& setting, const char* item, const char* separator = nullptr);
void add_ini_string(AnsiString& setting, const AnsiString& item);
void add_ini_number(AnsiString& setting, int number);
void add_ini_font_style(AnsiString& setting, TFontStyles style);
// Bits 0-3: bold, italic, underline, strike-out.
int font_style_to_int(TFontStyles style);
TFontStyles int_to_font_style(int value);

// The field after index separators, with the separator that ends it (the last field has none);
// empty when the line has fewer separators.
AnsiString extract_tab_string(const AnsiString& line, int index, char separator);
// The number at the start of that field (0 when there is none).
int extract_tab_int(const AnsiString& line, int index, char separator);

// The first six characters as YYMMDD (YY below 60 in 2000-2059, else 1900-1959), failed false. A
// text that is shorter, not six digits or not a calendar date gives the current date and time
// with failed true.
TDateTime convert_to_date_time(const char* text, bool& failed);
