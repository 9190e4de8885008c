/*
 * Packs calendar dates into the 16-bit word: set(y, m, d) checks the ranges and shifts the fields
 * in, and set(double) turns a day number into a date through std::chrono and passes it on, as
 * set_today does with the local date.
 */
#include "zm/base/zm_short_date.h"

#include <chrono>
#include <cmath>
#include <ctime>

void Zm_Short_Date::set(int year, int month, int day)
{
    if (year < 2000 || year > 2127 || month < 1 || month > 12 || day < 1 || day > 31)
    {
        date = 0;
        return;
    }
    // 2024-03-15 packs as (24 << 9) | (15 << 4) | 3 = 12531.
    date = static_cast<uint16_t>(((year - 2000) << 9) | (day << 4) | month);
}

void Zm_Short_Date::set(double dateTime)
{
    // Beyond a few million days no date fits anyway; this also keeps NaN and huge values out.
    if (!(std::fabs(dateTime) < 3.0e6) || static_cast<long>(dateTime) == 0)
    {
        // The cast truncates toward zero, so any value between -1 and 1 also stores 0.
        date = 0;
        return;
    }
    using namespace std::chrono;
    constexpr long kUnixEpochDay = 25569; // 1970-01-01 as a day number
    // Day 25569 becomes sys_days 0, which is 1970-01-01; the cast drops any time of day.
    const year_month_day ymd{sys_days{days{static_cast<long>(dateTime) - kUnixEpochDay}}};
    set(static_cast<int>(ymd.year()), static_cast<int>(static_cast<unsigned>(ymd.month())),
        static_cast<int>(static_cast<unsigned>(ymd.day())));
}

void Zm_Short_Date::set_today()
{
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    set(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday);
}

void Zm_Short_Date::get(int* year, int* month, int* day) const
{
    if (year) *year = (date >> 9) + 2000;
    if (month) *month = date & 0x0F;
    if (day) *day = (date >> 4) & 0x1F;
}
