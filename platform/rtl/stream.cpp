/*
 * TStream's shared operations are built on the Read, Write and Seek that each concrete stream
 * supplies. GetSize measures by seeking, and ReadBuffer and WriteBuffer turn a short transfer into
 * an exception. CopyFrom moves data through a bounded buffer, and the component entry points hand
 * the stream to a TWriter or TReader with a 4096-byte buffer.
 */
#include "platform/rtl/stream.h"

#include <algorithm>
#include <vector>

#include "platform/rtl/exceptions.h"
#include "platform/rtl/reader.h"
#include "platform/rtl/writer.h"

int64_t TStream::GetSize()
{
    // The position is saved before seeking to the end and restored afterwards, so callers see it
    // unchanged.
    int64_t pos = Seek(int64_t(0), soCurrent);
    int64_t size = Seek(int64_t(0), soEnd);
    Seek(pos, soBeginning);
    return size;
}

void TStream::SetSize(int64_t)
{
    throw EStreamError(u"Stream does not support resizing");
}

void TStream::ReadBuffer(void* buffer, int count)
{
    // A zero count succeeds without calling Read; a negative count or a short read both raise.
    if (count != 0 && (count < 0 || Read(buffer, count) != count)) throw EReadError(u"Stream read error");
}

void TStream::WriteBuffer(const void* buffer, int count)
{
    if (count != 0 && (count < 0 || Write(buffer, count) != count)) throw EWriteError(u"Stream write error");
}

int64_t TStream::CopyFrom(TStream* source, int64_t count)
{
    // Count 0 rewinds the source and takes its whole size, whatever its position was.
    if (count == 0)
    {
        source->SetPosition(0);
        count = source->Size();
    }
    if (count < 0) throw EReadError(u"Stream read error");
    // Chunks are at most 0xF000 bytes, and the buffer is never larger than count: copying 100000
    // bytes moves 61440 and then 38560 through one 61440-byte buffer.
    constexpr int64_t maxBuffer = 0xF000;
    std::vector<unsigned char> buffer(static_cast<size_t>(std::min(count, maxBuffer)));
    int64_t left = count;
    while (left > 0)
    {
        int chunk = static_cast<int>(std::min(left, maxBuffer));
        // A short source raises here, before that chunk is written.
        source->ReadBuffer(buffer.data(), chunk);
        WriteBuffer(buffer.data(), chunk);
        left -= chunk;
    }
    return count;
}

void TStream::WriteComponent(TComponent* instance)
{
    WriteDescendent(instance, nullptr);
}

void TStream::WriteDescendent(TComponent* instance, TComponent* ancestor)
{
    TWriter writer(this, 4096);
    writer.WriteDescendent(instance, ancestor);
    // The writer buffers its output, so the last bytes reach the stream only through FlushBuffer.
    writer.FlushBuffer();
}

TComponent* TStream::ReadComponent(TComponent* instance)
{
    TReader reader(this, 4096);
    return reader.ReadRootComponent(instance);
}
