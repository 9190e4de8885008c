// ZmStr's assignments from edit controls.

#include "platform/controls/stdctrls.h"
#include "zm/base/zm_str.h"

// A null control empties the string through reset, which keeps any block it has.
void ZmStr::set(TCustomEdit* e)
{
    if (!e)
    {
        reset();
        return;
    }
    *this = e->Text().c_str();
}

void ZmStr::set(TMemo* m)
{
    set(static_cast<TCustomEdit*>(m));
}
