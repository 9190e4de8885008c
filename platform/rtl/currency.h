#pragma once
// Currency: the class library's fixed-point money type, a 64-bit integer of ten-thousandths.

#include <cmath>
#include <cstdint>

class Currency
{
public:
    int64_t Val = 0;

    Currency() = default;
    Currency(double value) : Val(static_cast<int64_t>(std::llround(value * 10000.0))) {}
    Currency(int value) : Val(static_cast<int64_t>(value) * 10000) {}
    static Currency FromVal(int64_t val)
    {
        Currency c;
        c.Val = val;
        return c;
    }
    operator double() const { return static_cast<double>(Val) / 10000.0; }
    friend bool operator==(const Currency& a, const Currency& b) { return a.Val == b.Val; }
};
