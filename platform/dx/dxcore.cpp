/*
 * Counts the library's starts; the end that brings the count back to zero resets the resource
 * strings.
 */
#include "platform/dx/dxcore.h"

#include "platform/dx/cx_resource_strings.h"

namespace
{
int g_starts = 0;
} // namespace

namespace Dxcore
{
void dxInitialize()
{
    ++g_starts;
}

void dxFinalize()
{
    if (g_starts == 0) return;
    if (--g_starts == 0) pal::ResetResourceStrings();
}
} // namespace Dxcore

namespace pal
{
int DxInitializeCount()
{
    return g_starts;
}
} // namespace pal
