#pragma once
// THandleStream: a stream over an open file descriptor (the class library's file handle).

#include <cstdint>

#include "platform/rtl/stream.h"

class THandleStream : public TStream
{
public:
    explicit THandleStream(int handle) : m_handle(handle) {}

    // A failed read or write moves nothing and answers 0.
    int Read(void* buffer, int count) override;
    int Write(const void* buffer, int count) override;
    int64_t Seek(int64_t offset, TSeekOrigin origin) override;
    using TStream::Seek;
    // Truncates or extends the file and leaves the position at the new size; EOSError on failure.
    void SetSize(int64_t newSize) override;

    int Handle() const { return m_handle; }

protected:
    int m_handle;
};
