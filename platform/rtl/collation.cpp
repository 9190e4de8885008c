/*
 * Wraps an ICU collator. The constructor opens it for a locale, sets its strength and, if asked,
 * numeric ordering. Compare maps ucol_strcoll's result to -1, 0 or 1.
 */
#include "platform/rtl/collation.h"

namespace pal
{

Collation::Collation(const char* locale, UCollationStrength strength, bool numeric)
{
    UErrorCode status = U_ZERO_ERROR;
    m_collator.reset(ucol_open(locale, &status));
    if (U_FAILURE(status))
    {
        // On any ICU failure no collator is kept, and Compare then answers nullopt instead of an
        // order.
        m_collator.reset();
        return;
    }
    ucol_setStrength(m_collator.get(), strength);
    // Numeric collation compares digit runs by value, so "file9" sorts before "file10".
    if (numeric) ucol_setAttribute(m_collator.get(), UCOL_NUMERIC_COLLATION, UCOL_ON, &status);
    if (U_FAILURE(status)) m_collator.reset();
}

std::optional<int> Collation::Compare(std::u16string_view a, std::u16string_view b) const
{
    if (!m_collator) return std::nullopt;
    switch (ucol_strcoll(m_collator.get(), a.data(), static_cast<int32_t>(a.size()), b.data(),
                         static_cast<int32_t>(b.size())))
    {
    case UCOL_LESS:
        return -1;
    case UCOL_GREATER:
        return 1;
    default:
        return 0;
    }
}

} // namespace pal
