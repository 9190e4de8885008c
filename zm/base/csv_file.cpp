/*
 * Reads a separated-values file one record at a time into the line buffer inherited from
 * Csv_Buffer, then passes the record to cut_line_into_fields. open_file must come first. get_line
 * calls try_get_line, which reads one physical line with fgets and keeps appending further lines
 * through read_another_line until the record is complete. cut_cr_nl then strips the line ending.
 * file_length and file_pos are clamped to the int32 range.
 */
#include "zm/base/csv_file.h"

#include <climits>
#include <cstring>

#include "platform/rtl/ustring.h"
#include "zm/base/zm_codepage.h"

Csv_File::Csv_File(char separator, bool strict_quotes) : Csv_Buffer(separator, strict_quotes) {}

bool Csv_File::open_file(const char16_t* path)
{
    // Any earlier file is closed first, so a failed open leaves the object closed rather than
    // still reading the old file.
    close_file();
    if (!path) return false;
    std::string name = UnicodeString(path).utf8();
    file.reset(std::fopen(name.c_str(), "rb"));
    if (!file) return false;
    long length = 0;
    // When seeking to the end fails, the length stays 0; in every case the stream is rewound
    // before the first read.
    if (std::fseek(file.get(), 0, SEEK_END) == 0) length = std::ftell(file.get());
    std::fseek(file.get(), 0, SEEK_SET);
    file_length = static_cast<int32_t>(length < 0 ? 0 : (length > INT32_MAX ? INT32_MAX : length));
    file_pos = 0;
    return true;
}

void Csv_File::close_file()
{
    file.reset();
}

bool Csv_File::get_line()
{
    char* record = nullptr;
    int len = try_get_line(&record);
    if (file)
    {
        long pos = std::ftell(file.get());
        // The position is taken even when no record came back, so file_pos follows the stream past
        // a dropped record too.
        file_pos = static_cast<int32_t>(pos < 0 ? 0 : (pos > INT32_MAX ? INT32_MAX : pos));
    }
    if (!record) return false;
    fields.clear();
    // A blank line still returns true, with no fields.
    if (len > 0) cut_line_into_fields(record);
    return true;
}

int Csv_File::try_get_line(char** out)
{
    *out = nullptr;
    if (!file || !std::fgets(line, kLineSize, file.get())) return 0;
    int len = static_cast<int>(std::strlen(line));
    if (separator_ends_record)
    {
        // In this mode lines are appended until one ends with the separator, trailing spaces
        // aside. Each partial line loses its CR/LF before the next is added, so the joined record
        // holds no line breaks.
        while (!is_separator_at_end(line, len))
        {
            cut_cr_nl(&len);
            if (!read_another_line(&len)) return 0;
        }
    }
    if (use_quotes)
    {
        // While the quotes counted over the whole buffer are still open, a quoted field runs over
        // a line break, and the next line is appended with its line ending kept.
        while (check_change_open_quotes(line))
            if (!read_another_line(&len)) return 0;
    }
    cut_cr_nl(&len);
    *out = line;
    return len;
}

bool Csv_File::is_separator_at_end(char* text, int len) const
{
    // Scans back from the terminator at text[len], skipping zeros and w1250 spaces, and judges by
    // the last other character: for "a;b; \n" with ';' that is ';', so the result is true.
    for (int i = len; i >= 0; --i)
    {
        unsigned char c = static_cast<unsigned char>(text[i]);
        if (c != 0 && !w1250_is_space(c)) return text[i] == separator;
    }
    return text[0] == separator;
}

bool Csv_File::read_another_line(int* len)
{
    // fgets needs room for one character plus the terminator; with fewer than 2 bytes left the
    // record cannot grow and is dropped.
    int room = kLineSize - *len;
    if (!file || room < 2) return false;
    if (!std::fgets(line + *len, room, file.get())) return false;
    int grown = *len + static_cast<int>(std::strlen(line + *len));
    // No new characters means the file ended inside an open record.
    if (grown == *len) return false;
    *len = grown;
    return true;
}

void Csv_File::cut_cr_nl(int* len)
{
    int n = *len;
    if (n >= 2 && line[n - 2] == '\r' && line[n - 1] == '\n')
        n -= 2;
    else if (n >= 1 && line[n - 1] == '\n')
        n -= 1;
    line[n] = 0;
    *len = n;
}

bool Csv_File::check_change_open_quotes(char* text)
{
    bool open = false;
    for (char* p = text; *p; ++p)
    {
        // A backslash before a quote is turned into a quote, so the pair reaches update_quotes as
        // two consecutive quote characters.
        if (*p == '\\' && p[1] == quote) *p = quote;
        if (*p == quote) update_quotes(p, open, separator);
    }
    return open;
}
