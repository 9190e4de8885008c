/*
 * Keeps the virtual desktop size as two atomic ints, read and written separately.
 */
#include "platform/gfx/screen.h"

#include <atomic>

namespace pal
{

namespace
{
std::atomic<int> g_width{1920};
std::atomic<int> g_height{1080};
} // namespace

SIZE VirtualDesktopSize()
{
    return SIZE{g_width.load(), g_height.load()};
}

void SetVirtualDesktopSize(SIZE size)
{
    // {0, 900} changes neither dimension.
    if (size.cx < 1 || size.cy < 1) return;
    g_width = size.cx;
    g_height = size.cy;
}

} // namespace pal
