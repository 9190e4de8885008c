#pragma once
// TGraphicsObject: the base of TFont, TPen and TBrush: a persistent object that tells its owner
// about every change through OnChange.

#include "platform/rtl/closure.h"
#include "platform/rtl/persistent.h"

class TGraphicsObject : public TPersistent
{
public:
    TNotifyEvent OnChange;

protected:
    virtual void Changed()
    {
        if (OnChange) OnChange(this);
    }
};
