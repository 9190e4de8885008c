/*
 * Turns UTC moments into the local clock times the store keeps, and back again; a clock time of
 * the repeated hour carries a daylight flag so that it returns to the moment it came from.
 */
#include "model/local_date_time.h"

#include <ctime>

#include "platform/rtl/dateutils.h"

LocalDateTime LocalDateTime::FromUniversal(TDateTime universal)
{
    LocalDateTime local(ToLocalTime(universal));
    // Only a clock time of the repeated hour reads back as another moment.
    local.m_daylight = !SameDateTime(ToUniversalTime(local), universal) &&
                       SameDateTime(ToUniversalTime(local, true), universal);
    return local;
}

LocalDateTime LocalDateTime::Now()
{
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    // The seconds plus the whole milliseconds of the nanoseconds make the UTC moment, so any part
    // below a millisecond is dropped.
    return FromUniversal(IncMilliSecond(UnixToDateTime(now.tv_sec, true), now.tv_nsec / 1000000));
}

TDateTime LocalDateTime::ToUniversal() const
{
    return ToUniversalTime(*this, m_daylight);
}
