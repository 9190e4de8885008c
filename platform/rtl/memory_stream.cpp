/*
 * Keeps the content either in a buffer of its own or in a shared read-only buffer, and readers use
 * whichever one Bytes picks. Every change goes through Own first, which copies shared bytes into
 * the own buffer and drops the share. Adopt, Share, Allocate and Clear replace the content and
 * reset the position to 0, while Shared hands the own buffer out for sharing without copying it.
 */
#include "platform/rtl/memory_stream.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "platform/rtl/exceptions.h"
#include "platform/rtl/file_stream.h"

// Reads straight from shared bytes without copying them; a negative position, or one at or past
// the end, reads nothing.
int TMemoryStream::Read(void* buffer, int count)
{
    int64_t size = GetSize();
    if (m_position < 0 || count <= 0 || m_position >= size) return 0;
    int64_t n = std::min<int64_t>(count, size - m_position);
    std::memcpy(buffer, Bytes().data() + m_position, static_cast<size_t>(n));
    m_position += n;
    return static_cast<int>(n);
}

int TMemoryStream::Write(const void* buffer, int count)
{
    if (m_position < 0 || count <= 0) return 0;
    Own();
    int64_t end = m_position + count;
    if (end > GetSize())
    {
        // Only a gap between the end and the position is zero-filled.
        const int64_t size = GetSize();
        const int64_t pos = m_position;
        // Example: size 10, position 15, count 4 gives end 19; the buffer grows to 19, bytes 10 to
        // 14 are zeroed and bytes 15 to 18 take the data.
        Resize(end, false);
        if (pos > size) std::memset(m_data.data() + size, 0, static_cast<size_t>(pos - size));
        m_position = pos;
    }
    std::memcpy(m_data.data() + m_position, buffer, static_cast<size_t>(count));
    m_position = end;
    return count;
}

int64_t TMemoryStream::Seek(int64_t offset, TSeekOrigin origin)
{
    // The position is never clamped here: it may go negative or past the end, where Read answers 0
    // and Write refuses or zero-fills the gap.
    switch (origin)
    {
    case soBeginning:
        m_position = offset;
        break;
    case soCurrent:
        m_position += offset;
        break;
    case soEnd:
        m_position = GetSize() + offset;
        break;
    }
    return m_position;
}

void TMemoryStream::SetSize(int64_t newSize)
{
    Resize(newSize, true);
}

void* TMemoryStream::Memory()
{
    Own();
    return m_data.empty() ? nullptr : m_data.data();
}

void TMemoryStream::Own()
{
    if (!m_shared) return;
    try
    {
        // The share is dropped only after the copy succeeds, so after a failure the stream still
        // reads the shared bytes.
        m_data.assign(m_shared->begin(), m_shared->end());
    }
    catch (const std::bad_alloc&)
    {
        throw EStreamError(u"Out of memory while expanding memory stream");
    }
    m_shared.reset();
}

void TMemoryStream::Resize(int64_t newSize, bool zeroFill)
{
    // Counts of Read and Write are ints: a memory stream stays below 2 GB.
    if (newSize < 0 || newSize > 0x7FFFFFFF)
        throw EStreamError(u"Out of memory while expanding memory stream");
    Own();
    const size_t size = m_data.size();
    try
    {
        m_data.resize(static_cast<size_t>(newSize));
    }
    catch (const std::bad_alloc&)
    {
        throw EStreamError(u"Out of memory while expanding memory stream");
    }
    // Only bytes past the old size are zeroed; the bytes kept from before are left as they were.
    if (zeroFill && m_data.size() > size) std::memset(m_data.data() + size, 0, m_data.size() - size);
    if (m_position > newSize) m_position = newSize;
}

void TMemoryStream::Adopt(pal::ByteBuffer&& bytes)
{
    if (bytes.size() > 0x7FFFFFFF) throw EStreamError(u"Out of memory while expanding memory stream");
    m_data = std::move(bytes);
    m_shared.reset();
    m_position = 0;
}

void TMemoryStream::Share(pal::SharedBytes bytes)
{
    if (bytes && bytes->size() > 0x7FFFFFFF)
        throw EStreamError(u"Out of memory while expanding memory stream");
    m_data.clear();
    m_data.shrink_to_fit();
    // A null or empty buffer leaves no share, so Bytes falls back to the empty own buffer.
    m_shared = bytes && !bytes->empty() ? std::move(bytes) : nullptr;
    m_position = 0;
}

pal::SharedBytes TMemoryStream::Shared()
{
    // The own bytes move into the new shared buffer without a copy; the stream then reads them
    // through m_shared, and its next change copies them back through Own.
    if (!m_shared && !m_data.empty()) m_shared = std::make_shared<const pal::ByteBuffer>(std::move(m_data));
    m_data = pal::ByteBuffer();
    return m_shared;
}

void* TMemoryStream::Allocate(int64_t size)
{
    // Dropping the old content first leaves Own in Resize nothing to copy and keeps no old bytes.
    m_shared.reset();
    m_data.clear();
    m_position = 0;
    Resize(size, false);
    return Memory();
}

void TMemoryStream::Clear()
{
    m_shared.reset();
    m_data.clear();
    m_data.shrink_to_fit();
    m_position = 0;
}

void TMemoryStream::LoadFromStream(TStream* stream)
{
    stream->SetPosition(0);
    int64_t count = stream->Size();
    Allocate(count);
    int64_t done = 0;
    try
    {
        while (done < count)
        {
            // chunk is an int, so the content is read in pieces; Allocate has dropped any share,
            // so m_data is writable here.
            int chunk = static_cast<int>(std::min<int64_t>(count - done, 0x40000000));
            stream->ReadBuffer(m_data.data() + done, chunk);
            done += chunk;
        }
    }
    catch (...)
    {
        // No bytes that were never read stay behind.
        Clear();
        throw;
    }
}

void TMemoryStream::LoadFromFile(const UnicodeString& fileName)
{
    TFileStream file(fileName, fmOpenRead | fmShareDenyWrite);
    LoadFromStream(&file);
}

void TMemoryStream::SaveToStream(TStream* stream) const
{
    const pal::ByteBuffer& bytes = Bytes();
    const int64_t size = static_cast<int64_t>(bytes.size());
    int64_t done = 0;
    while (done < size)
    {
        int chunk = static_cast<int>(std::min<int64_t>(size - done, 0x40000000));
        stream->WriteBuffer(bytes.data() + done, chunk);
        done += chunk;
    }
}

void TMemoryStream::SaveToFile(const UnicodeString& fileName)
{
    TFileStream file(fileName, fmCreate);
    SaveToStream(&file);
}
