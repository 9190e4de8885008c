#pragma once
// A date-time of a topic or comment: local time, as the store keeps it. When clocks go back, the
// clock times of the repeated hour name two moments; one that came from a moment (a UTC date of
// a document, the clock) remembers which, so that it goes back to that moment. A plain local
// time assigned to it (an edit) is read as standard time, as the platform reads it.

#include "platform/rtl/date_time.h"

class LocalDateTime : public TDateTime
{
public:
    LocalDateTime() = default;
    LocalDateTime(TDateTime local) : TDateTime(local) {}
    LocalDateTime(double local) : TDateTime(local) {}
    LocalDateTime(int local) : TDateTime(local) {}

    // The local time of a UTC moment.
    static LocalDateTime FromUniversal(TDateTime universal);
    // The current local time.
    static LocalDateTime Now();
    // The UTC moment it names.
    TDateTime ToUniversal() const;
    // The clock time names its moment only when read with the daylight offset.
    bool Daylight() const { return m_daylight; }

private:
    bool m_daylight = false;
};
