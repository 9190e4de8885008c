/*
 * Keeps the stream pointer and allocates the buffer, clamping bufSize to 16 bytes through 1 MiB.
 */
#include "platform/rtl/filer.h"

#include <algorithm>

TFiler::TFiler(TStream* stream, int bufSize)
    : m_stream(stream), m_buffer(static_cast<size_t>(std::clamp(bufSize, 16, 1 << 20)))
{
}
