#pragma once
// The hourglass while the plugin works; the previous cursor comes back on every way out.

#include "platform/controls/forms.h"

class HourGlass
{
public:
    // Nothing without a screen (a plugin object with no user interface, as in a benchmark).
    HourGlass()
    {
        if (!Screen) return;
        m_previous = Screen->Cursor();
        Screen->SetCursor(crHourGlass);
    }
    ~HourGlass()
    {
        if (Screen) Screen->SetCursor(m_previous);
    }
    HourGlass(const HourGlass&) = delete;
    HourGlass& operator=(const HourGlass&) = delete;

private:
    TCursor m_previous = crDefault;
};
