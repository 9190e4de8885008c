#pragma once
// An ICU collator of one locale, for the comparisons that order texts as the user's language does.

#include <memory>
#include <optional>
#include <string_view>

#include <unicode/ucol.h>

namespace pal
{

class Collation
{
public:
    // `locale` is an ICU locale id ("pl", "en_US"); secondary strength ignores case only; with
    // `numeric`, runs of digits compare by their value.
    Collation(const char* locale, UCollationStrength strength, bool numeric = false);

    // -1, 0 or 1; nullopt when ICU has no collator for the locale.
    std::optional<int> Compare(std::u16string_view a, std::u16string_view b) const;

private:
    struct Close
    {
        void operator()(UCollator* collator) const { ucol_close(collator); }
    };
    std::unique_ptr<UCollator, Close> m_collator;
};

} // namespace pal
