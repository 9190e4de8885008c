#include "plugin/language_text.h"

#include <string>

UnicodeString SubstituteNumbers(const UnicodeString& text, std::initializer_list<int64_t> numbers)
{
    const std::u16string& in = text.u16();
    std::u16string out;
    out.reserve(in.size() + 16);
    auto next = numbers.begin();
    for (size_t i = 0; i < in.size(); ++i)
    {
        if (in[i] != u'%' || i + 1 == in.size())
        {
            out += in[i];
            continue;
        }
        const char16_t kind = in[i + 1];
        if (kind == u'%')
        {
            out += u'%';
            ++i;
        }
        else if ((kind == u'd' || kind == u'i' || kind == u'u') && next != numbers.end())
        {
            for (char c : std::to_string(*next++))
                out += static_cast<char16_t>(c);
            ++i;
        }
        else
            out += in[i];
    }
    return UnicodeString(out);
}
