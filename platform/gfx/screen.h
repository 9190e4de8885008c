#pragma once
// The screen the headless window system stands for: a virtual desktop, 1920x1080 unless set.

#include "platform/gfx/wingdi.h"

namespace pal
{

SIZE VirtualDesktopSize();
// For tests and a later display backend; sizes below 1x1 are ignored.
void SetVirtualDesktopSize(SIZE size);

} // namespace pal
