/*
 * One template checks both encodings of a name, so UTF-8 and UTF-16 names keep the same rule;
 * units are compared unsigned, so non-ASCII ones pass.
 */
#include "archive/entry_name.h"

#include <type_traits>

namespace
{

template <class Char>
bool IsPlain(std::basic_string_view<Char> name)
{
    if (name.empty() || name.front() == Char('/')) return false;
    for (Char ch : name)
    {
        // Bytes of UTF-8 sequences are no control characters.
        const auto c = static_cast<std::make_unsigned_t<Char>>(ch);
        if (c < 0x20 || c == 0x7F || c == '\\' || c == ':') return false;
    }
    return true;
}

} // namespace

bool IsPlainEntryName(std::string_view name)
{
    return IsPlain(name);
}

bool IsPlainEntryName(std::u16string_view name)
{
    return IsPlain(name);
}
