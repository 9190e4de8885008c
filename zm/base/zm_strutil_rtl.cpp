// The string utilities that stand on the class library's runtime: locale numbers and string lists.

#include <string>

#include "platform/rtl/format_settings.h"
#include "platform/rtl/number_text.h"
#include "platform/rtl/string_list.h"
#include "zm/base/zm_strutil.h"

double double_from_str(const UnicodeString& s)
{
    const char16_t decimal = FormatSettings.DecimalSeparator;
    const char16_t thousands = FormatSettings.ThousandSeparator;
    std::string text;
    for (char16_t c : s.u16())
    {
        if (c == thousands || c == u'\u00A0') continue;
        if (c == decimal)
            text += '.';
        else if (c < 0x80)
            text += static_cast<char>(c);
        else
            text += '?'; // never part of a number
    }
    return pal::ParseReal(text).value;
}

TStrings* cut_search_mask(const UnicodeString& s)
{
    auto* list = new TStringList;
    list->SetDelimiter(u' ');
    list->SetStrictDelimiter(true);
    list->SetDelimitedText(s);
    return list;
}
