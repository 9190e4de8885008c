/*
 * Splits one line of separated values into fields by writing zeros into the text. When escapes are
 * allowed, a first pass collapses each backslash-separator pair to a bare separator and marks its
 * new position. A second pass tracks whether a quote is open and cuts at every separator that is
 * neither escaped nor inside quotes. Each field added by the call then loses its enclosing quotes
 * and has doubled quotes collapsed. Col, get_int and get_double read the fields afterwards.
 */
#include "zm/base/csv_buffer.h"

#include <cstdio>
#include <cstring>
#include <vector>

#include "platform/rtl/number_text.h"

#include "zm/base/zm_strutil.h"

char Csv_Buffer::null[4] = {};

namespace
{

// Whether a quote inside quotes closes in the strict rules: the separator or a line end follows.
// A lone LF and the end of the text count as line ends too, so that files with LF line ends and
// a last line without a line end close their quoted fields.
bool StrictQuoteCloses(const char* next, bool nextIsSeparator)
{
    return nextIsSeparator || next[0] == 0 || next[0] == '\n' || (next[0] == '\r' && next[1] == '\n');
}

} // namespace

Csv_Buffer::Csv_Buffer(char separator, bool strict_quotes)
    : strict_quotes(strict_quotes), separator(separator)
{
}

void Csv_Buffer::set_buffer(char* text)
{
    fields.clear();
    if (text && *text) cut_line_into_fields(text);
}

void Csv_Buffer::copy_into_buffer(const char* text)
{
    // The cap keeps n at most kLineSize, and line holds kLineSize + 1 bytes, so the terminator
    // always fits.
    size_t n = text ? strnlen(text, kLineSize) : 0;
    if (n) std::memcpy(line, text, n);
    line[n] = 0;
    fields.clear();
    if (n) cut_line_into_fields(line);
}

// Follows the quote branch of cut_line_into_fields, except that the separator test here ignores
// escapes.
void Csv_Buffer::update_quotes(const char* at, bool& open, char sep) const
{
    if (!strict_quotes)
        open = !open;
    else if (!open)
        open = true;
    else if (StrictQuoteCloses(at + 1, at[1] == sep))
        open = false;
}

void Csv_Buffer::cut_line_into_fields(char* text)
{
    if (!text) return;
    size_t len = std::strlen(text);
    // Separators written by an escape are ordinary characters of their field.
    std::vector<bool> escaped(len + 1, false);
    if (allow_escapes)
    {
        size_t out = 0;
        for (size_t in = 0; in < len; ++in)
        {
            if (text[in] == '\\' && text[in + 1] == separator)
            {
                escaped[out] = true;
                text[out++] = separator;
                ++in;
            }
            else
                text[out++] = text[in];
        }
        text[out] = 0;
        len = out;
    }
    if (!len) return;

    bool open = false;
    char* start = text;
    // Only the fields added by this call get their quotes stripped; fields already in the list are
    // left alone.
    uint64_t first = fields.count;
    for (size_t i = 0; i < len; ++i)
    {
        char c = text[i];
        if (use_quotes && c == quote)
        {
            // Without strict quotes every quote toggles the state. With strict quotes a quote
            // always opens, and it closes only before a separator or a line end. In "a"b",c the
            // quote before b stays open and the one before the comma closes.
            if (!strict_quotes)
                open = !open;
            else if (!open)
                open = true;
            else if (StrictQuoteCloses(text + i + 1, text[i + 1] == separator && !escaped[i + 1]))
                open = false;
        }
        else if (c == separator && !escaped[i] && !open)
        {
            text[i] = 0;
            fields.add(start);
            start = text + i + 1;
        }
    }
    // An empty last field is not added, so "a," gives a single field.
    if (*start) fields.add(start);
    if (use_quotes)
        for (uint64_t f = first; f < fields.count; ++f)
            strip_quotes(fields.items[f]);
}

void Csv_Buffer::strip_quotes(char* field)
{
    if (!field || !*field) return;
    size_t len = std::strlen(field);
    // The outer quotes are taken off only when both ends carry one. Doubled quotes are then
    // collapsed, so "x""y" becomes x"y.
    if (len >= 2 && field[0] == quote && field[len - 1] == quote)
    {
        std::memmove(field, field + 1, len - 2);
        len -= 2;
        field[len] = 0;
    }
    size_t out = 0;
    for (size_t in = 0; in < len; ++in)
    {
        field[out++] = field[in];
        if (field[in] == quote && in + 1 < len && field[in + 1] == quote) ++in;
    }
    field[out] = 0;
}

char* Csv_Buffer::Col(unsigned long long i) const
{
    return i < fields.count ? fields.items[i] : nullptr;
}

int Csv_Buffer::get_int(unsigned long long i, int def) const
{
    const char* f = Col(i);
    int v;
    // %d takes leading digits, so "12abc" gives 12; a field with no number gives def.
    if (!f || std::sscanf(f, "%d", &v) != 1) return def;
    return v;
}

double Csv_Buffer::get_double(unsigned long long i, double def)
{
    char* f = Col(i);
    if (!f) return def;
    // The change is made in the buffer itself, so it stays in the field after the call.
    change_comma_into_period(f);
    const pal::RealPrefix number = pal::ParseReal(f);
    // A length of 0 means no number was found at the start of the field.
    return number.length ? number.value : def;
}
