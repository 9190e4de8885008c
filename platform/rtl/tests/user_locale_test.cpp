// The user's date and time settings taken from the C library's locale data in locales of other code
// sets and scripts (the build makes them: platform/testkit/test_locales.h).

#include <gtest/gtest.h>

#include <langinfo.h>
#include <locale.h>

#include <cstdlib>
#include <ctime>
#include <cwchar>
#include <optional>
#include <string>

#include "platform/rtl/codepage.h"
#include "platform/rtl/dateutils.h"
#include "platform/rtl/sysutils.h"
#include "platform/rtl/user_locale.h"
#include "platform/testkit/test_locales.h"

namespace
{

// The date and time settings of the locale as the viewer takes them when it starts (LC_ALL).
class UserLocaleSettings
{
public:
    explicit UserLocaleSettings(const std::string& locale)
    {
        if (const char* all = std::getenv("LC_ALL")) m_saved = all;
        setenv("LC_ALL", locale.c_str(), 1);
        settings = pal::UserTimeSettings();
    }
    ~UserLocaleSettings() { m_saved ? setenv("LC_ALL", m_saved->c_str(), 1) : unsetenv("LC_ALL"); }
    UserLocaleSettings(const UserLocaleSettings&) = delete;
    UserLocaleSettings& operator=(const UserLocaleSettings&) = delete;

    TFormatSettings settings;

private:
    std::optional<std::string> m_saved;
};

std::string Utf8(const UnicodeString& text)
{
    return text.utf8();
}

// Every text of the date and time settings, one a line, for comparing two locales' settings whole.
std::string DateTimeTexts(const TFormatSettings& s)
{
    std::string out = Utf8(s.ShortDateFormat) + "\n" + Utf8(s.LongTimeFormat) + "\n" +
                      Utf8(s.ShortTimeFormat) + "\n" + pal::ToUtf8(std::u16string(1, s.DateSeparator)) +
                      "\n" + pal::ToUtf8(std::u16string(1, s.TimeSeparator)) + "\n" + Utf8(s.TimeAMString) +
                      "\n" + Utf8(s.TimePMString) + "\n";
    for (int m = 0; m < 12; ++m)
        out += Utf8(s.LongMonthNames[m]) + " " + Utf8(s.ShortMonthNames[m]) + "\n";
    for (int d = 0; d < 7; ++d)
        out += Utf8(s.LongDayNames[d]) + " " + Utf8(s.ShortDayNames[d]) + "\n";
    return out;
}

// The names of a locale are those of the language whatever its code set: pl_PL.ISO-8859-2 writes
// them in ISO-8859-2, which was once read as UTF-8 ("stycze\uFFFD").
TEST(UserTimeSettings, AreTheSameInEveryCodeSetOfALocale)
{
    for (const char* locale : {"pl_PL.UTF-8", "pl_PL.ISO-8859-2"})
        if (const std::string why = testkit::LocaleMissing(locale); !why.empty()) GTEST_SKIP() << why;
    const std::string utf8 = DateTimeTexts(UserLocaleSettings("pl_PL.UTF-8").settings);
    const TFormatSettings latin2 = UserLocaleSettings("pl_PL.ISO-8859-2").settings;
    EXPECT_EQ(DateTimeTexts(latin2), utf8);
    EXPECT_EQ(latin2.LongMonthNames[0], u"stycze\u0144");
    EXPECT_EQ(latin2.LongMonthNames[9], u"pa\u017Adziernik");
    EXPECT_EQ(latin2.LongDayNames[3], u"\u015Broda");
    EXPECT_EQ(FormatDateTime(u"mmmm yyyy", EncodeDate(2026, 1, 5), latin2), u"stycze\u0144 2026");
}

// Formats of other scripts in the class library's specifiers, the text between their fields
// quoted; a separator only where the fields have one (else the preset's), and the short time
// without the seconds and their unit.
TEST(UserTimeSettings, QuoteTheTextBetweenTheFields)
{
    struct Case
    {
        const char* locale;
        const char16_t *date, *time, *shortTime;
        char16_t dateSeparator, timeSeparator;
        const char16_t *am, *january;
    } cases[] = {
        {"ja_JP.UTF-8", u"yyyy'\u5E74'MM'\u6708'dd'\u65E5'", u"hh'\u6642'nn'\u5206'ss'\u79D2'",
         u"hh'\u6642'nn'\u5206'", u'/', u':', u"\u5348\u524D", u"1\u6708"},
        {"ko_KR.UTF-8", u"yyyy'\uB144' MM'\uC6D4' dd'\uC77C'", u"hh'\uC2DC' nn'\uBD84' ss'\uCD08'",
         u"hh'\uC2DC' nn'\uBD84'", u'/', u':', u"\uC624\uC804", u"1\uC6D4"},
        {"zh_CN.UTF-8", u"yyyy'\u5E74'MM'\u6708'dd'\u65E5'", u"hh'\u65F6'nn'\u5206'ss'\u79D2'",
         u"hh'\u65F6'nn'\u5206'", u'/', u':', u"\u4E0A\u5348", u"\u4E00\u6708"},
        {"fi_FI.UTF-8", u"dd.MM.yyyy", u"hh.nn.ss", u"hh.nn", u'.', u'.', u"", u"tammikuu"},
        {"hu_HU.UTF-8", u"yyyy-MM-dd", u"hh:nn:ss", u"hh:nn", u'-', u':', u"", u"janu\u00E1r"},
        {"cs_CZ.UTF-8", u"d.M.yyyy", u"hh:nn:ss", u"hh:nn", u'.', u':', u"", u"leden"},
        {"nl_NL.UTF-8", u"dd-MM-yy", u"hh:nn:ss", u"hh:nn", u'-', u':', u"", u"januari"},
        {"sw_KE.UTF-8", u"dd/MM/yyyy", u"hh:nn:ss AMPM", u"hh:nn AMPM", u'/', u':', u"asubuhi", u"Januari"},
        {"ar_SA.UTF-8", u"dddd d MMMM yyyy", u"h:nn:ss", u"h:nn", u'/', u':', u"",
         u"\u064A\u0646\u0627\u064A\u0631"},
        {"fa_IR.UTF-8", u"yy/MM/dd", u"hh:nn:ss", u"hh:nn", u'/', u':', u"",
         u"\u0698\u0627\u0646\u0648\u06CC\u0647"},
        {"fr_FR.UTF-8", u"dd/MM/yyyy", u"hh:nn:ss", u"hh:nn", u'/', u':', u"", u"janvier"},
        {"es_ES.UTF-8", u"dd/MM/yy", u"hh:nn:ss", u"hh:nn", u'/', u':', u"", u"enero"},
    };
    std::string missing;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.locale);
        if (const std::string why = testkit::LocaleMissing(c.locale); !why.empty())
        {
            missing += why + "\n";
            continue;
        }
        const TFormatSettings s = UserLocaleSettings(c.locale).settings;
        EXPECT_EQ(Utf8(s.ShortDateFormat), pal::ToUtf8(c.date));
        EXPECT_EQ(Utf8(s.LongTimeFormat), pal::ToUtf8(c.time));
        EXPECT_EQ(Utf8(s.ShortTimeFormat), pal::ToUtf8(c.shortTime));
        EXPECT_EQ(s.DateSeparator, c.dateSeparator);
        EXPECT_EQ(s.TimeSeparator, c.timeSeparator);
        EXPECT_EQ(Utf8(s.TimeAMString), pal::ToUtf8(c.am));
        EXPECT_EQ(Utf8(s.LongMonthNames[0]), pal::ToUtf8(c.january));
    }
    if (!missing.empty()) GTEST_SKIP() << missing;
}

// The C library's own text of a moment under one of its strftime formats, in UTF-16; its
// alternative digits (%O) and eras (%E) are left out, as the class library has neither.
std::u16string CLibraryText(nl_item format, const std::tm& moment, locale_t locale)
{
    std::wstring plain;
    for (const wchar_t* c = reinterpret_cast<const wchar_t*>(nl_langinfo_l(format, locale)); *c; ++c)
        if (!((*c == L'O' || *c == L'E') && !plain.empty() && plain.back() == L'%')) plain += *c;
    const locale_t saved = uselocale(locale);
    wchar_t text[256] = {};
    const size_t length = std::wcsftime(text, 256, plain.c_str(), &moment);
    uselocale(saved);
    std::u16string out;
    for (size_t i = 0; i < length; ++i)
        out += static_cast<char16_t>(text[i]); // the locales' times are in the Basic Multilingual Plane
    return out;
}

// For every locale the build makes: a date and a time shown under the settings taken from it are
// what the C library writes under the locale's own formats; no text holds U+FFFD, and the short
// time is the long one without its seconds.
TEST(UserTimeSettings, ShowWhatTheCLibraryWritesInEveryTestLocale)
{
    const std::vector<std::string> locales = testkit::MadeTestLocales();
    if (locales.empty()) GTEST_SKIP() << testkit::TestLocalesMissing();
    // Those that cannot be made are told at the end, and the others checked all the same.
    // Two digits in every field, and afternoon: no padding and no designator is alike by chance.
    const TDateTime moment = EncodeDateTime(2026, 12, 24, 21, 35, 47, 0);
    std::tm tm{};
    tm.tm_year = 2026 - 1900;
    tm.tm_mon = 11;
    tm.tm_mday = 24;
    tm.tm_hour = 21;
    tm.tm_min = 35;
    tm.tm_sec = 47;
    tm.tm_wday = DayOfWeek(moment) - 1;
    tm.tm_yday = 357;
    for (const std::string& name : locales)
    {
        SCOPED_TRACE(name);
        const TFormatSettings s = UserLocaleSettings(name).settings;
        locale_t locale = newlocale(LC_ALL_MASK, name.c_str(), static_cast<locale_t>(nullptr));
        ASSERT_NE(locale, nullptr);
        if (pal::UserTimeLocaleName() != u"C")
        {
            EXPECT_EQ(Utf8(FormatDateTime(s.ShortDateFormat, moment, s)),
                      pal::ToUtf8(CLibraryText(D_FMT, tm, locale)));
            EXPECT_EQ(Utf8(FormatDateTime(s.LongTimeFormat, moment, s)),
                      pal::ToUtf8(CLibraryText(T_FMT, tm, locale)));
        }
        freelocale(locale);
        const std::u16string shortTime = FormatDateTime(s.ShortTimeFormat, moment, s).u16();
        ASSERT_FALSE(shortTime.empty());
        EXPECT_NE(shortTime.find(u"35"), std::u16string::npos) << Utf8(shortTime);
        EXPECT_EQ(shortTime.find(u"47"), std::u16string::npos) << Utf8(shortTime);
        EXPECT_NE(shortTime.back(), u' ') << Utf8(shortTime);
        std::u16string all = pal::FromUtf8(DateTimeTexts(s));
        EXPECT_EQ(all.find(u'\uFFFD'), std::u16string::npos) << Utf8(all);
    }
    if (const std::string missing = testkit::TestLocalesMissing(); !missing.empty()) GTEST_SKIP() << missing;
}

} // namespace
