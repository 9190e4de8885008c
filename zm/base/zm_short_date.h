#pragma once
// A date packed into 16 bits: year - 2000 in bits 15-9, day in bits 8-4, month in bits 3-0;
// 0 is no date.

#include <cstdint>

struct Zm_Short_Date
{
    uint16_t date = 0;

    // Packs the date; a date the word cannot hold (years outside 2000-2127, month outside 1-12,
    // day outside 1-31) stores 0 rather than a different date.
    void set(int year, int month, int day);
    // A whole day number of the class library's date type (days since 1899-12-30); 0 stores 0.
    void set(double dateTime);
    void set_today();
    void get(int* year, int* month, int* day) const;
};

static_assert(sizeof(Zm_Short_Date) == 2);
