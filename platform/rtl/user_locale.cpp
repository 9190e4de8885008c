#include "platform/rtl/user_locale.h"

#include <langinfo.h>
#include <locale.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>

#include "platform/rtl/codepage.h"

namespace pal
{

namespace
{

// The first of LC_ALL, LC_TIME and LANG that is set, as it stands.
std::string UserTimeLocaleVariable()
{
    for (const char* variable : {"LC_ALL", "LC_TIME", "LANG"})
        if (const char* value = std::getenv(variable); value && *value) return value;
    return {};
}

struct LocaleFree
{
    void operator()(locale_t locale) const { freelocale(locale); }
};
using Locale = std::unique_ptr<std::remove_pointer_t<locale_t>, LocaleFree>;

// The C library's time data of the locale, by the variable's value, else by the name in UTF-8.
Locale OpenTimeLocale(const std::string& value, const UnicodeString& name)
{
    for (const std::string& tried : {value, ToUtf8(name.u16()) + ".UTF-8"})
        if (locale_t locale = newlocale(LC_TIME_MASK, tried.c_str(), static_cast<locale_t>(nullptr)))
            return Locale(locale);
    return nullptr;
}

// The class library's specifiers of strftime's conversions, padded and unpadded (%-d).
struct Conversion
{
    char16_t spec;
    const char16_t *padded, *unpadded;
};
const Conversion kConversions[] = {
    {u'd', u"dd", u"d"},
    {u'e', u"d", u"d"},
    {u'm', u"MM", u"M"},
    {u'Y', u"yyyy", u"yyyy"},
    {u'y', u"yy", u"yy"},
    {u'b', u"MMM", u"MMM"},
    {u'h', u"MMM", u"MMM"},
    {u'B', u"MMMM", u"MMMM"},
    {u'a', u"ddd", u"ddd"},
    {u'A', u"dddd", u"dddd"},
    {u'H', u"hh", u"h"},
    {u'I', u"hh", u"h"},
    {u'k', u"h", u"h"},
    {u'l', u"h", u"h"},
    {u'M', u"nn", u"n"},
    {u'S', u"ss", u"s"},
    {u'p', u"AMPM", u"AMPM"},
    {u'P', u"AMPM", u"AMPM"},
    {u'T', u"hh:nn:ss", u"hh:nn:ss"},
    {u'R', u"hh:nn", u"hh:nn"},
    {u'D', u"MM/dd/yy", u"MM/dd/yy"},
    {u'F', u"yyyy-MM-dd", u"yyyy-MM-dd"},
    {u'n', u" ", u" "},
    {u't', u" ", u" "},
    {u'%', u"%", u"%"},
};

// A text of the locale's time data. The wide items are UTF-32 whatever the locale's code set; the
// narrow ones are in that code set (ISO-8859-2 in pl_PL.ISO-8859-2), which need not be UTF-8.
std::u16string WideItem(nl_item item, locale_t locale)
{
    std::u16string out;
    for (const auto* c = reinterpret_cast<const wchar_t*>(nl_langinfo_l(item, locale)); c && *c; ++c)
    {
        char32_t code = static_cast<char32_t>(*c);
        if (code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) code = 0xFFFD;
        if (code < 0x10000)
        {
            out += static_cast<char16_t>(code);
            continue;
        }
        code -= 0x10000;
        out += static_cast<char16_t>(0xD800 + (code >> 10));
        out += static_cast<char16_t>(0xDC00 + (code & 0x3FF));
    }
    return out;
}

// Literal text that stands in a converted format as it is: blanks and ASCII punctuation, the
// fields' separators. Everything else (words and units of any script, digits) is quoted.
bool StandsUnquoted(char16_t c)
{
    const bool blank = c == u' ' || c == u'\u00A0' || (c >= u'\u2000' && c <= u'\u200A') || c == u'\u202F' ||
                       c == u'\u205F' || c == u'\u3000';
    const bool punctuation = c > u' ' && c < 0x7F && !(c >= u'0' && c <= u'9') && !(c >= u'a' && c <= u'z') &&
                             !(c >= u'A' && c <= u'Z') && c != u'\'' && c != u'"';
    return blank || punctuation;
}

// Text between single quotes; a single quote of the text goes between double quotes.
void AppendQuoted(std::u16string& out, std::u16string_view text)
{
    for (size_t i = 0; i < text.size();)
    {
        if (text[i] == u'\'')
        {
            out += u"\"'\"";
            ++i;
            continue;
        }
        const size_t end = std::min(text.find(u'\'', i), text.size());
        out += u'\'';
        out += text.substr(i, end - i);
        out += u'\'';
        i = end;
    }
}

// A strftime format of the locale data in the class library's specifiers; `twelveHour` is the
// locale's 12-hour time (what %r stands for). The zone (%Z, %z) goes with the blank before it;
// literal text other than separators is quoted (yyyy'年'MM'月'dd'日'); other conversions are left out.
std::u16string FromStrftime(std::u16string_view text, std::u16string_view twelveHour, int level = 0)
{
    std::u16string out, literal;
    const auto endLiteral = [&]
    {
        AppendQuoted(out, literal);
        literal.clear();
    };
    for (size_t i = 0; i < text.size(); ++i)
    {
        const char16_t c = text[i];
        if (c != u'%' || i + 1 == text.size())
        {
            if (!StandsUnquoted(c))
            {
                literal += c;
                continue;
            }
            endLiteral();
            out += c;
            continue;
        }
        endLiteral();
        char16_t spec = text[++i];
        // Flags and modifiers: %-d (no padding), %Ey, %Od.
        const bool unpadded = spec == u'-' || spec == u'_';
        while (std::u16string_view(u"-_0^#EO").find(spec) != std::u16string_view::npos && i + 1 < text.size())
            spec = text[++i];
        if (spec == u'r' && level == 0)
            out += FromStrftime(twelveHour, twelveHour, 1);
        else if ((spec == u'Z' || spec == u'z') && !out.empty() && out.back() == u' ')
            out.pop_back();
        for (const Conversion& conversion : kConversions)
            if (conversion.spec == spec) out += unpadded ? conversion.unpadded : conversion.padded;
    }
    endLiteral();
    return out;
}

// The end of the quoted text that starts at `at` of a converted format (its closing quote).
size_t QuotedEnd(const std::u16string& format, size_t at)
{
    const size_t end = format.find(format[at], at + 1);
    return end == std::u16string::npos ? format.size() - 1 : end;
}

bool IsAsciiLetter(char16_t c)
{
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
}

// The first character of a converted format outside its quoted text that is neither a specifier's
// letter nor blank: the separator its fields are written with.
char16_t SeparatorOf(const std::u16string& format, char16_t otherwise)
{
    for (size_t i = 0; i < format.size(); ++i)
    {
        const char16_t c = format[i];
        if (c == u'\'' || c == u'"')
            i = QuotedEnd(format, i);
        else if (!IsAsciiLetter(c) && c != u' ')
            return c;
    }
    return otherwise;
}

// The long time without its seconds: with the unit written after them (ss'秒') and the blanks
// before, or with the separator before them (hh:nn:ss).
std::u16string WithoutSeconds(std::u16string format)
{
    size_t at = 0;
    for (; at < format.size(); ++at)
    {
        if (format[at] == u'\'' || format[at] == u'"')
            at = QuotedEnd(format, at);
        else if (format.compare(at, 2, u"ss") == 0)
            break;
    }
    if (at >= format.size()) return format;
    size_t from = at, to = at + 2;
    if (to < format.size() && (format[to] == u'\'' || format[to] == u'"'))
    {
        to = QuotedEnd(format, to) + 1;
        while (from > 0 && format[from - 1] == u' ')
            --from;
    }
    else if (from > 0 && format[from - 1] != u' ')
        --from;
    format.erase(from, to - from);
    return format;
}

void TakeTimeData(TFormatSettings& settings, locale_t locale)
{
    const auto text = [locale](nl_item item) { return UnicodeString(WideItem(item, locale)); };
    const std::u16string twelveHour = WideItem(_NL_WT_FMT_AMPM, locale);
    const std::u16string date = FromStrftime(WideItem(_NL_WD_FMT, locale), twelveHour);
    const std::u16string time = FromStrftime(WideItem(_NL_WT_FMT, locale), twelveHour);
    if (date.empty() || time.empty()) return;
    settings.ShortDateFormat = date;
    settings.DateSeparator = SeparatorOf(date, settings.DateSeparator);
    settings.LongTimeFormat = time;
    settings.ShortTimeFormat = WithoutSeconds(time);
    settings.TimeSeparator = SeparatorOf(time, settings.TimeSeparator);
    settings.TimeAMString = text(_NL_WAM_STR);
    settings.TimePMString = text(_NL_WPM_STR);
    for (int m = 0; m < 12; ++m)
    {
        // Month names standing alone (a calendar's title), where the language has such a form.
        const UnicodeString alone = text(_NL_WALTMON_1 + m), shortAlone = text(_NL_WABALTMON_1 + m);
        settings.LongMonthNames[m] = alone.IsEmpty() ? text(_NL_WMON_1 + m) : alone;
        settings.ShortMonthNames[m] = shortAlone.IsEmpty() ? text(_NL_WABMON_1 + m) : shortAlone;
    }
    for (int d = 0; d < 7; ++d)
    {
        settings.LongDayNames[d] = text(_NL_WDAY_1 + d);
        settings.ShortDayNames[d] = text(_NL_WABDAY_1 + d);
    }
}

} // namespace

UnicodeString UserTimeLocaleName()
{
    std::string name = UserTimeLocaleVariable();
    if (name.empty()) return UnicodeString(u"C");
    name = name.substr(0, name.find_first_of(".@"));
    std::u16string wide(name.begin(), name.end());
    return UnicodeString(wide.empty() ? std::u16string(u"C") : wide);
}

TFormatSettings UserTimeSettings()
{
    const UnicodeString name = UserTimeLocaleName();
    if (name == u"C" || name == u"POSIX") return TFormatSettings::Invariant();
    TFormatSettings settings = TFormatSettings::Create(name);
    if (Locale locale = OpenTimeLocale(UserTimeLocaleVariable(), name)) TakeTimeData(settings, locale.get());
    return settings;
}

void AssignDateTimeSettings(TFormatSettings& to, const TFormatSettings& from)
{
    static_cast<TDateTimeSettings&>(to) = from;
}

} // namespace pal
