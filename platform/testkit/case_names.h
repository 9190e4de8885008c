#pragma once
// Readable names for the cases of value-parameterised tests, so that test lists and CTest show
// "3_a_b_c" instead of the raw bytes of a case: the case's number, then its text with every run of
// other characters than letters and digits turned into one '_', at most 32 characters of it.

#include <cctype>
#include <cstddef>
#include <string>
#include <string_view>

namespace pal::testkit
{

inline std::string CaseName(size_t index, std::string_view text)
{
    std::string name = std::to_string(index);
    bool gap = true;
    size_t kept = 0;
    for (char c : text)
    {
        if (kept == 32) break;
        if (std::isalnum(static_cast<unsigned char>(c)))
        {
            if (gap) name += '_';
            name += c;
            gap = false;
            ++kept;
        }
        else
            gap = true;
    }
    return name;
}

} // namespace pal::testkit
