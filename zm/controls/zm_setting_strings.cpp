/*
 * Reads and writes comma-joined setting text. The add_ functions append items after ", ", and the
 * get_ functions pop them from the front, each consuming its item from the setting passed by
 * reference, so reads must follow the order of the writes. Numbers are parsed leniently by
 * LeadingInt and font styles travel as 4-bit numbers. Fixed-field lines and YYMMDD dates are
 * parsed without changing their input.
 */
#include "zm/controls/zm_setting_strings.h"

#include <climits>
#include <cstdlib>
#include <cstring>
#include <string>

#include "zm/base/zm_strutil.h"

namespace
{

AnsiString Trimmed(std::string text)
{
    // trim edits the buffer in place, and the resize makes the string's length match the text up
    // to its terminator.
    trim(text.data());
    text.resize(std::strlen(text.c_str()));
    return AnsiString(std::move(text));
}

// The number at the start of the text as the runtime library's atoi reads it (blanks, a sign,
// digits), held to the int range instead of overflowing.
int LeadingInt(const char* text)
{
    char* end = nullptr;
    // Example: "99999999999" gives INT_MAX, "  -7x" gives -7, and "abc" leaves end at text and
    // gives 0.
    const long long value = std::strtoll(text, &end, 10);
    if (end == text) return 0;
    if (value > INT_MAX) return INT_MAX;
    if (value < INT_MIN) return INT_MIN;
    return static_cast<int>(value);
}

} // namespace

AnsiString get_ini_string(AnsiString& setting, const char* separator)
{
    const std::string sep = separator && *separator ? separator : ",";
    std::string& text = setting.str();
    const size_t at = text.find(sep);
    std::string item;
    if (at == std::string::npos)
    {
        item = std::move(text);
        text.clear();
    }
    else
    {
        item = text.substr(0, at);
        // Only one character past the match is removed, whatever the separator's length. The blank
        // that add_ini_string wrote stays and is trimmed by the next read: "a, b" gives "a" and
        // leaves " b".
        text.erase(0, at + 1);
    }
    return Trimmed(std::move(item));
}

UnicodeString get_ini_string(UnicodeString& setting, const UnicodeString& separator)
{
    const UnicodeString sep = separator.IsEmpty() ? UnicodeString(u",") : separator;
    const int at = setting.Pos(sep);
    UnicodeString item;
    if (at == 0)
    {
        item = setting;
        setting = UnicodeString();
    }
    else
    {
        item = setting.SubString(1, at - 1);
        // Pos is 1-based, with 0 meaning no match. For "ab,cd", at is 3, the item is SubString(1,
        // 2) "ab", and the rest is SubString(4, 2) "cd".
        setting = setting.SubString(at + 1, setting.Length() - at);
    }
    return item.Trim();
}

int get_ini_number(AnsiString& setting, int defaultValue)
{
    if (setting.IsEmpty()) return defaultValue;
    const int value = LeadingInt(setting.c_str());
    std::string& text = setting.str();
    const size_t comma = text.find(',');
    // Example: "12, 5" returns 12 and leaves " 5", while "x,3" returns 0 and leaves "3".
    text.erase(0, comma == std::string::npos ? text.size() : comma + 1);
    return value;
}

TFontStyles get_ini_font_style(AnsiString& setting)
{
    return int_to_font_style(get_ini_number(setting, 0));
}

void add_ini_string(AnsiString& setting, const char* item, const char* separator)
{
    if (!item || !*item) return;
    if (!setting.IsEmpty())
    {
        setting += separator ? separator : ",";
        setting += ' ';
    }
    setting += item;
}

void add_ini_string(AnsiString& setting, const AnsiString& item)
{
    add_ini_string(setting, item.c_str());
}

void add_ini_number(AnsiString& setting, int number)
{
    add_ini_string(setting, std::to_string(number).c_str());
}

void add_ini_font_style(AnsiString& setting, TFontStyles style)
{
    add_ini_number(setting, font_style_to_int(style));
}

int font_style_to_int(TFontStyles style)
{
    // Only the low four bits are kept, so a stored 0x13 reads back as 0x03.
    return static_cast<int>(style.ToBits() & 0x0F);
}

TFontStyles int_to_font_style(int value)
{
    return TFontStyles::FromBits(static_cast<unsigned>(value) & 0x0F);
}

AnsiString extract_tab_string(const AnsiString& line, int index, char separator)
{
    if (index < 0) return AnsiString();
    const std::string& text = line.str();
    size_t start = 0;
    for (int i = 0; i < index; ++i)
    {
        const size_t at = text.find(separator, start);
        if (at == std::string::npos) return AnsiString();
        start = at + 1;
    }
    const size_t end = text.find(separator, start);
    // With a tab separator, "a\tbb\tc" at index 1 starts at 2, ends at 4 and yields "bb\t", while
    // index 2 yields "c".
    return AnsiString(text.substr(start, end == std::string::npos ? std::string::npos : end - start + 1));
}

int extract_tab_int(const AnsiString& line, int index, char separator)
{
    return LeadingInt(extract_tab_string(line, index, separator).c_str());
}

TDateTime convert_to_date_time(const char* text, bool& failed)
{
    failed = true;
    int digits[6];
    // Stops at the terminator of a short text.
    for (int i = 0; i < 6; ++i)
    {
        // A terminator is not a digit, so a short text fails here before any byte past it is read.
        if (!text || text[i] < '0' || text[i] > '9') return Now();
        digits[i] = text[i] - '0';
    }
    // Example: "240229" becomes 29 February 2024, and "991231" becomes 31 December 1999.
    const int yy = digits[0] * 10 + digits[1];
    const int month = digits[2] * 10 + digits[3];
    const int day = digits[4] * 10 + digits[5];
    TDateTime date;
    if (day < 1 || day > 31 || month < 1 || month > 12) return Now();
    // 31 April and the like are not dates either.
    if (!TryEncodeDate(static_cast<unsigned short>(yy < 60 ? 2000 + yy : 1900 + yy),
                       static_cast<unsigned short>(month), static_cast<unsigned short>(day), date))
        return Now();
    failed = false;
    return date;
}
