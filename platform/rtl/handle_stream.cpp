/*
 * Implements TStream over a POSIX file descriptor with read, write, lseek and ftruncate. Read and
 * Write loop so that one call moves as many bytes as the descriptor accepts.
 */
#include "platform/rtl/handle_stream.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/rtl/exceptions.h"

int THandleStream::Read(void* buffer, int count)
{
    if (count <= 0) return 0;
    auto* p = static_cast<unsigned char*>(buffer);
    int done = 0;
    // Retries after short reads and after EINTR. It stops at end of file or on any other error and
    // returns the bytes moved so far, e.g. 100 requested with 60 left gives 60.
    while (done < count)
    {
        ssize_t n = ::read(m_handle, p + done, static_cast<size_t>(count - done));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        done += static_cast<int>(n);
    }
    return done;
}

int THandleStream::Write(const void* buffer, int count)
{
    if (count <= 0) return 0;
    auto* p = static_cast<const unsigned char*>(buffer);
    int done = 0;
    while (done < count)
    {
        ssize_t n = ::write(m_handle, p + done, static_cast<size_t>(count - done));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        done += static_cast<int>(n);
    }
    return done;
}

int64_t THandleStream::Seek(int64_t offset, TSeekOrigin origin)
{
    int whence = origin == soBeginning ? SEEK_SET : origin == soCurrent ? SEEK_CUR : SEEK_END;
    // Answers the new offset from lseek, or -1 when lseek fails.
    return static_cast<int64_t>(::lseek(m_handle, static_cast<off_t>(offset), whence));
}

void THandleStream::SetSize(int64_t newSize)
{
    // Positions first, so the position ends at newSize. A negative size short-circuits past
    // ftruncate and is reported as EINVAL.
    Seek(newSize, soBeginning);
    if (newSize < 0 || ::ftruncate(m_handle, static_cast<off_t>(newSize)) != 0)
    {
        int err = newSize < 0 ? EINVAL : errno;
        throw EOSError(UnicodeString(std::strerror(err)));
    }
}
