#pragma once
// The moment the model's tests stamp their topics and comments with.

#include "platform/rtl/dateutils.h"

// Local time 2021-03-04 05:06:07.089.
inline TDateTime March4()
{
    return EncodeDateTime(2021, 3, 4, 5, 6, 7, 89);
}
