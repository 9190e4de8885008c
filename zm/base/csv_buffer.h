#pragma once
// Csv_Buffer: splits one line of separated values into fields, in place, with quotes and the
// backslash escape of the separator. The fields point into the split text.

#include <cstdint>

#include "zm/base/dptr_vct.h"

class Csv_Buffer
{
public:
    static constexpr int kLineSize = 64512;

    bool use_quotes = true;
    char quote = '"';
    // File reading: a record ends only at a line whose last non-space character is the separator.
    bool separator_ends_record = false;
    bool strict_quotes;
    char separator;
    char line[kLineSize + 1] = {};
    Dptr_vct<char*> fields;
    bool allow_escapes = true;

    // An empty text for callers to use where a field is missing.
    static char null[4];

    Csv_Buffer(char separator, bool strict_quotes);
    Csv_Buffer(const Csv_Buffer&) = delete;
    Csv_Buffer& operator=(const Csv_Buffer&) = delete;
    virtual ~Csv_Buffer() = default;

    // Splits text in place (it is modified and the fields point into it).
    void set_buffer(char* text);
    // Copies text into line (cut at kLineSize characters) and splits it there.
    void copy_into_buffer(const char* text);
    void cut_line_into_fields(char* text);
    void strip_quotes(char* field);
    // The quote step of the split: updates open for the quote at `at`.
    void update_quotes(const char* at, bool& open, char separator) const;

    uint64_t count() const { return fields.count; }
    // Field i, null when out of range.
    char* Col(unsigned long long i) const;
    int get_int(unsigned long long i, int def) const;
    // Every ',' of the field becomes '.' (in place) before it is read.
    double get_double(unsigned long long i, double def);
};
