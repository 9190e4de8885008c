#pragma once
// TMemoryStream: a stream over a growable block of memory. Its bytes may be shared with other
// streams (Share): each reads them with a position of its own, and the first change a stream makes
// takes a copy of its own first.

#include <cstdint>

#include "platform/rtl/stream.h"
#include "platform/rtl/uninitialized.h"
#include "platform/rtl/ustring.h"

class TMemoryStream : public TStream
{
public:
    int Read(void* buffer, int count) override;
    int Write(const void* buffer, int count) override;
    int64_t Seek(int64_t offset, TSeekOrigin origin) override;
    using TStream::Seek;
    // Growing keeps the bytes and zero-fills the new ones; the position is clamped to the size.
    // A size that cannot be allocated raises EStreamError "Out of memory while expanding memory stream".
    void SetSize(int64_t newSize) override;

    // The bytes (null while the stream is empty); moves when the stream grows. The stream's own
    // bytes to change: shared ones are copied first, so a reader asks the const stream.
    void* Memory();
    const void* Memory() const { return Bytes().empty() ? nullptr : Bytes().data(); }
    void Clear();
    // Replaces the content by size bytes that the caller fills in at once (until then their
    // values are undefined), positioned at 0; answers where they are. Errors as SetSize.
    void* Allocate(int64_t size);
    // Replaces the content by these bytes, positioned at 0.
    void Adopt(pal::ByteBuffer&& bytes);
    // Replaces the content by bytes shared with their other holders, positioned at 0.
    void Share(pal::SharedBytes bytes);
    // The content as bytes to share; the stream goes on reading them. Null while it is empty.
    pal::SharedBytes Shared();

    // Replaces the content by the whole of stream (read from its start) or of the file.
    void LoadFromStream(TStream* stream);
    void LoadFromFile(const UnicodeString& fileName);
    // Writes the whole content, whatever the position.
    void SaveToStream(TStream* stream) const;
    void SaveToFile(const UnicodeString& fileName);

protected:
    int64_t GetSize() override { return static_cast<int64_t>(Bytes().size()); }
    int64_t DataSize() const { return static_cast<int64_t>(Bytes().size()); }

private:
    const pal::ByteBuffer& Bytes() const { return m_shared ? *m_shared : m_data; }
    // Shared bytes become the stream's own before it changes them.
    void Own();
    // The new bytes zero-filled or left for the caller to write.
    void Resize(int64_t newSize, bool zeroFill);

    pal::ByteBuffer m_data;
    pal::SharedBytes m_shared;
    int64_t m_position = 0;
};
