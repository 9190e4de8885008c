#pragma once
// TFormatSettings: the separators, formats and names that number and date conversions use.
// Month and day name arrays are 0-based (index 0 is January, and Sunday for the day names).

#include <array>

#include "platform/rtl/ustring.h"

// The date and time part of the settings, so that it can be taken over in one assignment while
// the class library's field names keep working on TFormatSettings.
struct TDateTimeSettings
{
    char16_t DateSeparator = u'/';
    char16_t TimeSeparator = u':';
    UnicodeString ShortDateFormat;
    UnicodeString LongDateFormat;
    UnicodeString TimeAMString;
    UnicodeString TimePMString;
    UnicodeString ShortTimeFormat;
    UnicodeString LongTimeFormat;
    std::array<UnicodeString, 12> ShortMonthNames;
    std::array<UnicodeString, 12> LongMonthNames;
    std::array<UnicodeString, 7> ShortDayNames;
    std::array<UnicodeString, 7> LongDayNames;
    unsigned short TwoDigitYearCenturyWindow = 50;
};

struct TFormatSettings : TDateTimeSettings
{
    UnicodeString CurrencyString;
    unsigned char CurrencyFormat = 0;
    unsigned char CurrencyDecimals = 2;
    unsigned char NegCurrFormat = 0;
    char16_t ListSeparator = u',';
    char16_t ThousandSeparator = u',';
    char16_t DecimalSeparator = u'.';

    // The settings of the user's default locale: Polish, as on the machines the library served.
    static TFormatSettings Create();
    // "pl", "pl-PL" (any case, '_' or '-') give the Polish preset, "en-US" the American one,
    // "" the user's default; other names give the invariant settings.
    static TFormatSettings Create(const UnicodeString& localeName);
    // By Windows locale id: 0x0415 (Polish) and the user's default (0x0400, 0x0800, 0) give
    // the Polish preset, 0x0409 the American one, others the invariant settings.
    static TFormatSettings Create(int localeId);
    static TFormatSettings Invariant();
};

// The process-wide settings that conversions without a settings argument use. Tests may assign
// another preset and restore it afterwards.
extern TFormatSettings FormatSettings;
