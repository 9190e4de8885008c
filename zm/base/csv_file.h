#pragma once
// Csv_File: reads a separated-values file record by record, joining physical lines while a quoted
// field runs over a line break (or, on request, until a line ends with the separator).

#include <cstdio>
#include <memory>

#include "zm/base/csv_buffer.h"

class Csv_File : public Csv_Buffer
{
public:
    struct FileCloser
    {
        void operator()(FILE* f) const { std::fclose(f); }
    };

    std::unique_ptr<FILE, FileCloser> file; // null when closed
    int32_t file_length = 0;                // bytes, taken at open
    int32_t file_pos = 0;                   // stream position after the last record read

    Csv_File(char separator, bool strict_quotes);

    bool open_file(const char16_t* path);
    void close_file();
    // Reads and splits the next record; false at the end of the file, on a read error and for a
    // dropped record (a quote or a record left open at the end of the file).
    bool get_line();
    int try_get_line(char** out);
    bool is_separator_at_end(char* text, int len) const;
    bool read_another_line(int* len);
    void cut_cr_nl(int* len);
    bool check_change_open_quotes(char* text);
};
