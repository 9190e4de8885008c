// Numbers written and read by the platform's printf, runtime parsers and conversions are those of
// the "C" locale, also in a process that runs in a locale with a decimal comma.

#include <gtest/gtest.h>

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "platform/rtl/number_text.h"
#include "platform/rtl/system.h"
#include "platform/rtl/sysutils.h"
#include "platform/rtl/wcrt.h"
#include "platform/testkit/locale_scope.h"

namespace
{

using testkit::kPolishLocale;
using testkit::ScopedLocale;

// Formats one double through the C library's snprintf into a fixed buffer. 2048 bytes is enough
// for the widest case in kFormats: "%.400f" of the largest double has 309 integer digits, a point
// and 400 decimals, about 710 characters.
std::string CFormat(const char* format, double value)
{
    char buffer[2048];
    std::snprintf(buffer, sizeof buffer, format, value);
    return buffer;
}

// The long double overload has a larger buffer because "%Lf" of 1e4000L alone has 4001 integer
// digits plus a point and six decimals.
std::string CFormat(const char* format, long double value)
{
    char buffer[6000];
    std::snprintf(buffer, sizeof buffer, format, value);
    return buffer;
}

// Widens each byte to one char16_t unchanged, so it gives the right text only for ASCII input,
// which covers every format and number text in this file.
std::u16string Wide(const std::string& ascii)
{
    return std::u16string(ascii.begin(), ascii.end());
}

std::u16string Wide(const char* ascii)
{
    return Wide(std::string(ascii));
}

// The values cover signed zero, halfway cases that "%.0f" must round, a subnormal (5e-324), the
// largest double, both infinities and NaN. These are the cases where a locale-bound printf and the
// "C" one could differ beyond the decimal separator.
const double kValues[] = {0.0,      -0.0,      1.5,         -1.5,      0.018634,
                          1e-5,     0.5,       2.5,         9.9999999, 123456789.125,
                          1e21,     1e300,     -1e-300,     5e-324,    std::numeric_limits<double>::max(),
                          HUGE_VAL, -HUGE_VAL, std::nan("")};

// The formats cover every flag (#, +, space, 0, -), zero and very large precisions, and hex
// floats. The trailing '|' makes left-justified padding visible in the compared text.
const char* const kFormats[] = {"%.6lf", "%f",      "%.0f",     "%#.0f",    "%.10f", "%.400f", "%e",
                                "%E",    "%.0e",    "%#.0e",    "%.12e",    "%g",    "%G",     "%#g",
                                "%.3g",  "%.0g",    "%#.1g",    "%.15g",    "%.17g", "%+f",    "% f",
                                "%+.2e", "%010.3f", "%-12.2f|", "%012g",    "%a",    "%A",     "%.2a",
                                "%#.0a", "%014a",   "%+010.1f", "%-+8.1f|", "%8.3e|"};

TEST(LocaleNumbers, PrintfWritesRealsAsTheCLocaleDoes)
{
    for (const char* format : kFormats)
        for (double value : kValues)
        {
            // "%.17g" gives enough digits to tell any two doubles apart, so a failure names the
            // exact value.
            SCOPED_TRACE(std::string(format) + " of " + CFormat("%.17g", value));
            std::string want;
            {
                // The expected text comes from the C library itself inside a "C" scope that ends
                // before the Polish locale is set.
                ScopedLocale c("C");
                want = CFormat(format, value);
            }
            ScopedLocale polish(kPolishLocale);
            // Without the Polish locale both sides would run in "C" and agree trivially, so the
            // test stops rather than passing without checking anything.
            ASSERT_TRUE(polish.Active());
            EXPECT_EQ(pal::FormatA(format, value), want);
            // The wide variant must give the same characters, widened, for the same widened
            // format.
            EXPECT_EQ(pal::FormatW(Wide(format).c_str(), value), Wide(want));
        }
}

TEST(LocaleNumbers, LongDoublesAndStarPrecisionsToo)
{
    // These values are only representable if long double has a wider exponent range than double.
    const long double values[] = {0.0L,     1.5L,    -0.018634L,
                                  1e-4000L, 1e4000L, std::numeric_limits<long double>::max()};
    for (const char* format : {"%Lf", "%.3Le", "%Lg", "%.20Lg", "%La"})
        for (long double value : values)
        {
            SCOPED_TRACE(std::string(format) + " of " + CFormat("%.20Lg", value));
            std::string want;
            {
                ScopedLocale c("C");
                want = CFormat(format, value);
            }
            ScopedLocale polish(kPolishLocale);
            EXPECT_EQ(pal::FormatA(format, value), want);
        }
    // Star width and precision come from the arguments: 9 and 3 round 3.14159 to "3.142", five
    // characters, padded with four spaces to a width of nine.
    ScopedLocale polish(kPolishLocale);
    EXPECT_EQ(pal::FormatW(u"[%*.*f]", 9, 3, 3.14159), u"[    3.142]");
    // A real followed by an int checks that the arguments after a double are still read in order.
    EXPECT_EQ(pal::FormatA("%.6lf;%d", 0.018634, 7), "0.018634;7");
}

// Reads of strtod in the "C" locale: where they stop, the value and whether it was out of range.
TEST(LocaleNumbers, ParsersReadAsStrtodInTheCLocale)
{
    // The texts cover where parsing must stop: "1,5" stops after "1" in the "C" locale, "1e" and
    // "0x" stop before the unfinished part, and the others cover hex, infinity, NaN, overflow,
    // underflow, empty input and malformed signs.
    const char* const texts[] = {
        "1.5",
        " \t\n-0.5e-3x",
        "+.5",
        "1.",
        "1e",
        "1e+",
        "1,5",
        "0x1.8p1",
        "-0X.8P-1q",
        "0x",
        "0xg",
        "inf",
        "-Infinity",
        "nan",
        "NaN(12)x",
        "1e400",
        "-1e400",
        "1e-400",
        "0.000000000000000000000000000000000000000000000000000000000000000000000000000"
        "000000000000000000000000000000000000000000000000000000000000000000000000000000"
        "000000000000000000000000000000000000000000000000000000000000000000000000000000"
        "000000000000000000000000000000000000000000000000000000000000000000000000000000"
        "01",
        "abc",
        "",
        "- 1",
        "--1",
        "+-1",
        "1.000000000000000E-5",
        "4.9e-324",
        "2.2250738585072011e-308",
        ".e1",
        "00012.5000"};
    for (const char* text : texts)
    {
        // Quotes around the text make leading blanks and the empty text visible in a failure
        // trace.
        SCOPED_TRACE(std::string("'") + text + "'");
        double want;
        size_t wantLength;
        bool wantRange;
        {
            ScopedLocale c("C");
            char* end = nullptr;
            errno = 0;
            want = std::strtod(text, &end);
            wantLength = static_cast<size_t>(end - text);
            // ERANGE counts as out of range only when the result is zero or infinite, so a
            // subnormal result such as 4.9e-324 is not required to be flagged.
            wantRange = errno == ERANGE && (want == 0 || std::isinf(want));
        }
        ScopedLocale polish(kPolishLocale);
        const pal::RealPrefix got = pal::ParseReal(text);
        EXPECT_EQ(got.length, wantLength);
        EXPECT_EQ(got.outOfRange, wantRange);
        // NaN never compares equal to itself, so NaN results are only checked for NaN-ness.
        if (std::isnan(want))
        {
            EXPECT_TRUE(std::isnan(got.value));
        }
        else
        {
            EXPECT_EQ(got.value, want);
        }
        char16_t* end = nullptr;
        const std::u16string wide = Wide(text);
        const double wideValue = pal::wcstod(wide.c_str(), &end);
        EXPECT_EQ(static_cast<size_t>(end - wide.c_str()), wantLength);
        // For the wide parser only the stop point is compared on NaN input; a value is compared
        // only for texts that do not give NaN.
        if (!std::isnan(want))
        {
            EXPECT_EQ(wideValue, want);
        }
    }
}

TEST(LocaleNumbers, ClassLibraryConversionsKeepTheirOwnSettings)
{
    ScopedLocale polish(kPolishLocale);
    // The C library is in the Polish locale here, so each expected separator shows which settings
    // object was used.
    const TFormatSettings invariant = TFormatSettings::Invariant();
    const TFormatSettings polishSettings = TFormatSettings::Create(u"pl-PL");
    // What the user reads follows the settings given, never the C library's locale.
    EXPECT_EQ(FloatToStr(0.018634, invariant), u"0.018634");
    EXPECT_EQ(FloatToStr(0.018634, polishSettings), u"0,018634");
    EXPECT_EQ(FormatFloat(u"0.000", 1234.5678, invariant), u"1234.568");
    EXPECT_DOUBLE_EQ(StrToFloat(u"1.25e2", invariant), 125.0);
    EXPECT_DOUBLE_EQ(StrToFloat(u"1,25", polishSettings), 1.25);
    // _wtof takes no settings and is expected to read '.' as the separator even under the Polish C
    // locale.
    EXPECT_DOUBLE_EQ(_wtof(u"0.018634"), 0.018634);
}

} // namespace
