#pragma once
// Numbers, prices, quantities and dates as display texts for business documents: the library's
// rounding rule, thousands grouped by no-break spaces and the locale's decimal separator (DS).
//
// Most functions answer in a process-wide ring of 20 result buffers of 101 bytes (100 characters,
// or 49 wide ones, and the terminator): a result stays valid until 20 further results have been
// taken. A text longer than its buffer is cut to fit. One thread only.

#include "platform/rtl/date_time.h"
#include "platform/rtl/ustring.h"
#include "zm/base/zm_short_date.h"

// Decimal precisions 0-6: rounding steps 1 ... 0.000001 and formats "%.0lf" ... "%.6lf".
enum SRV_RND_type
{
    SRV_RND_0,
    SRV_RND_1,
    SRV_RND_2,
    SRV_RND_3,
    SRV_RND_4,
    SRV_RND_5,
    SRV_RND_6,
};

extern const double round_steps[7];
extern const char* const round_formats[7];
extern const char16_t* const round_wformats[7];

// Set by the application: a zero price shows as 0 with two decimals; quantities with a precision
// show when zero; show_zero_norma is kept for the application and read by nothing here.
extern bool show_zero_cena;
extern bool show_zero_ilosc;
extern bool show_zero_norma;

// Rounding: r = floor(|x| / step + 0.5000001) * step with the sign put back. A precision index
// outside 0-6 is taken as the nearest one.
double round_double(double x, double step);
double round_double(double* x, double step);
double round_double(double x, int precision);
double round_double(double* x, int precision);
double round_cena(double x);
double round_cena(double* x);
// Away from zero unless within 1e-10 of an integer.
int round_up_to_int(double x);

// The next ring buffer, unformatted.
char* get_format_buffer();

const char* format_wartosc(double x, int precision);
const char* format_percent(double x);
const char* format_cena(double x);
const char* format_wartosc_zero(double x, int precision, bool commas, bool ds);
const char* format_wartosc_ex(double x, int max_dec, int min_dec);
const char16_t* format_wartosc_exw(double x, int max_dec, int min_dec);
const char* format_krotnosc(double x, int precision);
const char* format_ilosc(double x);
const char* format_ilosc(double x, int precision);
const char* format_int_not_zero(int v);
const char* format_int_with_delimiter(unsigned v);
const char* int_to_str(int v);
const char16_t* int_to_wstr(int v);
const char* cena_to_str(double x);
const char* value_to_str(double x);
const char* double_to_str(double x, bool ds);
const char* double_to_str_dokl(double x, int decimals, bool ds);
const char* int64_to_hex_str(const unsigned long long* v);
const char* format_date(int y, int m, int d);
const char* format_date(TDateTime t);
// Null when the date's day is 0.
const char* format_date(Zm_Short_Date d);
// "20yy-mm-dd" from the six characters yymmdd of s; null for a null s.
const char* format_to_yyyy_mm_dd(const char* s);

unsigned long long hex_str_to_int64(const char* s);
long set_text_left_right_flags(long* flags, unsigned v);

// The locale's decimal separator, and conversions of '.' to it and back.
char decimal_separator();
char* change_dot_to_DS(char* s);
char16_t* change_dot_to_DS(char16_t* s);
char* change_DS_to_dot(char* s);
AnsiString& change_dot_to_DS(AnsiString& out, const char* s);
AnsiString& change_DS_to_dot(AnsiString& out, const char* s);
// The first '.' (else the first ',') becomes the locale's decimal separator.
void change_ds_separator_to_DS(UnicodeString* s);
// Decimal digits of a number text, 0 to 6.
int find_value_round(const char* s);
int find_value_round(const char16_t* s);

// Ids from the system's UUID generator: 0 / false when it fails.
unsigned create_id32();
bool create_id64(unsigned long long* out);

// The date as yymmdd in one static 16-byte buffer (cleared when the date cannot be formatted).
char* prepare_date(TDateTime t);
// Null when a part is 0.
char* prepare_date(int y, int m, int d);

UnicodeString get_excel_number_format(SRV_RND_type p);
