#include "platform/rtl/user_locale.h"

#include <cstdlib>
#include <string>

namespace pal
{

UnicodeString UserTimeLocaleName()
{
    for (const char* variable : {"LC_ALL", "LC_TIME", "LANG"})
    {
        const char* value = std::getenv(variable);
        if (!value || !*value) continue;
        std::string name(value);
        name = name.substr(0, name.find_first_of(".@"));
        std::u16string wide(name.begin(), name.end());
        return UnicodeString(wide.empty() ? std::u16string(u"C") : wide);
    }
    return UnicodeString(u"C");
}

TFormatSettings UserTimeSettings()
{
    const UnicodeString name = UserTimeLocaleName();
    if (name == u"C" || name == u"POSIX") return TFormatSettings::Invariant();
    return TFormatSettings::Create(name);
}

void AssignDateTimeSettings(TFormatSettings& to, const TFormatSettings& from)
{
    static_cast<TDateTimeSettings&>(to) = from;
}

} // namespace pal
