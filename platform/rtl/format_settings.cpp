/*
 * Builds three fixed presets of number, currency, date and time settings (Polish, American and
 * invariant) and picks one of them by locale name or by numeric locale id. Each Make function
 * returns a fresh value, so every caller gets its own copy to change. The American preset starts
 * from the invariant one and replaces only the currency sign and the date and time formats. The
 * Polish and invariant presets set every field themselves. The process-wide FormatSettings
 * receives the Polish preset during static initialization.
 */
#include "platform/rtl/format_settings.h"

namespace
{

// Every field is set here, so the result does not depend on the member defaults in the header.
TFormatSettings MakeInvariant()
{
    TFormatSettings s;
    s.CurrencyString = u"\u00A4";
    s.CurrencyFormat = 0;
    s.CurrencyDecimals = 2;
    s.NegCurrFormat = 0;
    s.DateSeparator = u'/';
    s.TimeSeparator = u':';
    s.ListSeparator = u',';
    s.ThousandSeparator = u',';
    s.DecimalSeparator = u'.';
    s.ShortDateFormat = u"MM/dd/yyyy";
    s.LongDateFormat = u"dddd, dd MMMMM yyyy";
    s.TimeAMString = u"AM";
    s.TimePMString = u"PM";
    s.ShortTimeFormat = u"hh:nn";
    s.LongTimeFormat = u"hh:nn:ss";
    s.ShortMonthNames = {u"Jan", u"Feb", u"Mar", u"Apr", u"May", u"Jun",
                         u"Jul", u"Aug", u"Sep", u"Oct", u"Nov", u"Dec"};
    s.LongMonthNames = {u"January", u"February", u"March",     u"April",   u"May",      u"June",
                        u"July",    u"August",   u"September", u"October", u"November", u"December"};
    s.ShortDayNames = {u"Sun", u"Mon", u"Tue", u"Wed", u"Thu", u"Fri", u"Sat"};
    s.LongDayNames = {u"Sunday", u"Monday", u"Tuesday", u"Wednesday", u"Thursday", u"Friday", u"Saturday"};
    s.TwoDigitYearCenturyWindow = 50;
    return s;
}

TFormatSettings MakeAmerican()
{
    // Keeps the invariant separators, names, currency layout and century window; only the lines
    // below differ.
    TFormatSettings s = MakeInvariant();
    s.CurrencyString = u"$";
    s.NegCurrFormat = 0;
    s.ShortDateFormat = u"M/d/yyyy";
    s.LongDateFormat = u"dddd, MMMM d, yyyy";
    s.ShortTimeFormat = u"h:nn AMPM";
    s.LongTimeFormat = u"h:nn:ss AMPM";
    return s;
}

TFormatSettings MakePolish()
{
    TFormatSettings s;
    s.CurrencyString = u"z\u0142";
    s.CurrencyFormat = 3;
    s.CurrencyDecimals = 2;
    s.NegCurrFormat = 8;
    s.DateSeparator = u'.';
    s.TimeSeparator = u':';
    s.ListSeparator = u';';
    s.ThousandSeparator = u'\u00A0';
    s.DecimalSeparator = u',';
    s.ShortDateFormat = u"dd.MM.yyyy";
    s.LongDateFormat = u"d MMMM yyyy";
    // The Polish time formats use hh with no AMPM marker, so the AM and PM strings stay empty.
    s.TimeAMString = u"";
    s.TimePMString = u"";
    s.ShortTimeFormat = u"hh:nn";
    s.LongTimeFormat = u"hh:nn:ss";
    s.ShortMonthNames = {u"sty", u"lut", u"mar", u"kwi",      u"maj", u"cze",
                         u"lip", u"sie", u"wrz", u"pa\u017A", u"lis", u"gru"};
    s.LongMonthNames = {u"stycze\u0144",     u"luty",          u"marzec",
                        u"kwiecie\u0144",    u"maj",           u"czerwiec",
                        u"lipiec",           u"sierpie\u0144", u"wrzesie\u0144",
                        u"pa\u017Adziernik", u"listopad",      u"grudzie\u0144"};
    s.ShortDayNames = {u"niedz.", u"pon.", u"wt.", u"\u015Br.", u"czw.", u"pt.", u"sob."};
    s.LongDayNames = {u"niedziela", u"poniedzia\u0142ek", u"wtorek", u"\u015Broda",
                      u"czwartek",  u"pi\u0105tek",       u"sobota"};
    s.TwoDigitYearCenturyWindow = 50;
    return s;
}

} // namespace

// This is dynamic initialization, and C++ leaves its order relative to globals in other files
// unspecified, so their initializers cannot rely on reading it.
TFormatSettings FormatSettings = MakePolish();

TFormatSettings TFormatSettings::Create()
{
    return MakePolish();
}

TFormatSettings TFormatSettings::Create(const UnicodeString& localeName)
{
    // Normalizes before comparing: '_' becomes '-' and ASCII capitals become lower case, so
    // "pl_PL" and "PL-pl" both become "pl-pl". Only ASCII letters are folded.
    std::u16string name = localeName.u16();
    for (auto& c : name)
    {
        if (c == u'_') c = u'-';
        if (c >= u'A' && c <= u'Z') c = static_cast<char16_t>(c - u'A' + u'a');
    }
    // An empty name counts as the user's default, which is the Polish preset. Any name not listed
    // falls through to the invariant settings.
    if (name.empty() || name == u"pl" || name == u"pl-pl") return MakePolish();
    if (name == u"en-us") return MakeAmerican();
    return MakeInvariant();
}

TFormatSettings TFormatSettings::Create(int localeId)
{
    // 0, 0x0400 and 0x0800 are handled like 0x0415. Any other id, negative ones included, gives
    // the invariant preset.
    switch (localeId)
    {
    case 0:
    case 0x0400:
    case 0x0800:
    case 0x0415:
        return MakePolish();
    case 0x0409:
        return MakeAmerican();
    default:
        return MakeInvariant();
    }
}

TFormatSettings TFormatSettings::Invariant()
{
    return MakeInvariant();
}
