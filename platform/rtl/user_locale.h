#pragma once
// The user's locale for what is shown on screen: dates, times and the month calendar follow it,
// while numbers in files keep their own fixed forms.

#include "platform/rtl/format_settings.h"

namespace pal
{

// LC_ALL, else LC_TIME, else LANG, without its code set and modifier ("pl_PL.UTF-8" gives "pl_PL");
// "C" when none is set.
UnicodeString UserTimeLocaleName();
// The date and time settings of that locale: its formats, separators, designators and names as
// the C library's locale data gives them, over the Polish or American preset where the name gives
// one (the invariant English settings otherwise), which is all where the locale is not installed.
// C and POSIX give the invariant settings.
TFormatSettings UserTimeSettings();
// Takes the date and time separators, formats and names of `from`; numbers keep their settings.
void AssignDateTimeSettings(TFormatSettings& to, const TFormatSettings& from);

} // namespace pal
