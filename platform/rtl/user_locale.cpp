#include "platform/rtl/user_locale.h"

#include <langinfo.h>
#include <locale.h>

#include <cctype>
#include <cstdlib>
#include <memory>
#include <string>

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

// A strftime format of the locale data in the class library's specifiers; `twelveHour` is the
// locale's 12-hour time (what %r stands for). The zone (%Z, %z) goes with the blank before it;
// letters and quotes of the text are quoted; other conversions are left out.
std::u16string FromStrftime(std::string_view format, std::string_view twelveHour, int level = 0)
{
    std::u16string out;
    const std::u16string text = FromUtf8(format);
    for (size_t i = 0; i < text.size(); ++i)
    {
        const char16_t c = text[i];
        if (c != u'%' || i + 1 == text.size())
        {
            const bool letter = (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
            if (c == u'\'')
                out += u"\"'\"";
            else if (letter || c == u'"')
                out += std::u16string(u"'") + c + u"'";
            else
                out += c;
            continue;
        }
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
    return out;
}

// The first punctuation of a converted format outside its quotes: the separator its fields are
// written with. Words of the language between the fields (年, 시) separate nothing by themselves.
char16_t SeparatorOf(const std::u16string& format, char16_t otherwise)
{
    bool quoted = false;
    for (char16_t c : format)
    {
        if (c == u'\'' || c == u'"')
            quoted = !quoted;
        else if (!quoted && c > u' ' && c < 0x7F && !std::isalnum(static_cast<unsigned char>(c)))
            return c;
    }
    return otherwise;
}

// The long time without its seconds and the separator before them.
std::u16string WithoutSeconds(std::u16string format)
{
    const size_t at = format.find(u"ss");
    if (at == std::u16string::npos) return format;
    const size_t from = at > 0 && format[at - 1] != u' ' ? at - 1 : at;
    format.erase(from, at + 2 - from);
    return format;
}

void TakeTimeData(TFormatSettings& settings, locale_t locale)
{
    const auto text = [locale](nl_item item) { return UnicodeString(FromUtf8(nl_langinfo_l(item, locale))); };
    const std::string twelveHour = nl_langinfo_l(T_FMT_AMPM, locale);
    const std::u16string date = FromStrftime(nl_langinfo_l(D_FMT, locale), twelveHour);
    const std::u16string time = FromStrftime(nl_langinfo_l(T_FMT, locale), twelveHour);
    if (date.empty() || time.empty()) return;
    settings.ShortDateFormat = date;
    settings.DateSeparator = SeparatorOf(date, settings.DateSeparator);
    settings.LongTimeFormat = time;
    settings.ShortTimeFormat = WithoutSeconds(time);
    settings.TimeSeparator = SeparatorOf(time, settings.TimeSeparator);
    settings.TimeAMString = text(AM_STR);
    settings.TimePMString = text(PM_STR);
    for (int m = 0; m < 12; ++m)
    {
        // Month names standing alone (a calendar's title), where the language has such a form.
        const UnicodeString alone = text(ALTMON_1 + m), shortAlone = text(_NL_ABALTMON_1 + m);
        settings.LongMonthNames[m] = alone.IsEmpty() ? text(MON_1 + m) : alone;
        settings.ShortMonthNames[m] = shortAlone.IsEmpty() ? text(ABMON_1 + m) : shortAlone;
    }
    for (int d = 0; d < 7; ++d)
    {
        settings.LongDayNames[d] = text(DAY_1 + d);
        settings.ShortDayNames[d] = text(ABDAY_1 + d);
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
