/*
 * Replaces placeholders in language-file texts in a single pass over the UTF-16 characters.
 * Substitute copies the text and hands the letter after each '%' (other than "%%") to a callback,
 * which either appends a value or declines. SubstituteNumbers and SubstituteText each give it a
 * lambda that keeps state across these calls: the next unused number, or whether the text has
 * already gone in.
 */
#include "plugin/language_text.h"

#include <string>

namespace
{

// Copies the text, "%%" as one percent sign; at any other '%' followed by a character,
// `conversion` may append a value for that character and answer true, else both are kept.
template <class Conversion>
UnicodeString Substitute(const UnicodeString& text, Conversion conversion)
{
    const std::u16string& in = text.u16();
    std::u16string out;
    out.reserve(in.size() + 16);
    for (size_t i = 0; i < in.size(); ++i)
    {
        // A '%' that is the last character has no letter after it and is copied, so "50%" stays
        // "50%".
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
        else if (conversion(kind, out))
            ++i;
        else
            out += in[i];
    }
    return UnicodeString(out);
}

} // namespace

UnicodeString SubstituteNumbers(const UnicodeString& text, std::initializer_list<int64_t> numbers)
{
    auto next = numbers.begin();
    return Substitute(text,
                      [&](char16_t kind, std::u16string& out)
                      {
                          if ((kind != u'd' && kind != u'i' && kind != u'u') || next == numbers.end())
                              return false;
                          // The number goes in as plain decimal, with a minus sign when negative.
                          // std::to_string gives only ASCII, so widening each char gives the same
                          // digits: -12 becomes u"-12".
                          for (char c : std::to_string(*next++))
                              out += static_cast<char16_t>(c);
                          return true;
                      });
}

UnicodeString SubstituteText(const UnicodeString& text, const UnicodeString& argument)
{
    bool used = false;
    return Substitute(text,
                      [&](char16_t kind, std::u16string& out)
                      {
                          if ((kind != u's' && kind != u'S') || used) return false;
                          out += argument.u16();
                          used = true;
                          return true;
                      });
}
