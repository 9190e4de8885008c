#include "archive/zip_file_io.h"

#include <errno.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

#include "platform/rtl/file_utils.h"
#include "platform/rtl/regular_file.h"
#include "zm/base/zm_strutil.h"

namespace zipio
{
namespace
{

// Whole reads with pread: a short count only at the end of the file or on an error, which sets
// `error`.
size_t ReadWhole(int fd, void* data, size_t size, uint64_t at, bool& error)
{
    size_t done = 0;
    while (done < size)
    {
        const ssize_t n =
            ::pread(fd, static_cast<unsigned char*>(data) + done, size - done, static_cast<off_t>(at + done));
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) error = true;
        if (n <= 0) break;
        done += static_cast<size_t>(n);
    }
    return done;
}

// An archive file. Reading keeps a window of the file that minizip's seeks leave in place, so
// moving between entries costs no system call unless the bytes lie outside it. Writing collects the bytes in
// a buffer that also takes minizip's seeks back to a local header it is completing, so an entry costs no
// extra system calls.
struct ArchiveFile
{
    bool readOnly = false;
    int fd = -1;
    // The descriptor is this file's own (else an OpenedFile's, which closes it).
    bool owned = true;
    std::vector<unsigned char> window; // read-only: the file's bytes from windowStart
    uint64_t windowStart = 0;
    std::vector<unsigned char> buffer; // bytes from bufferStart not yet written
    uint64_t bufferStart = 0;
    uint64_t position = 0;
    uint64_t fileSize = 0;
    bool error = false;

    static constexpr size_t Capacity = 1 << 20;
    static constexpr size_t WindowSize = 16 << 10;

    size_t ReadAt(void* data, size_t size, uint64_t at) { return ReadWhole(fd, data, size, at, error); }

    uLong ReadWindowed(void* data, uLong size)
    {
        auto* out = static_cast<unsigned char*>(data);
        uLong done = 0;
        while (done < size)
        {
            if (position >= windowStart && position < windowStart + window.size())
            {
                size_t at = static_cast<size_t>(position - windowStart);
                size_t n = std::min<size_t>(window.size() - at, size - done);
                std::memcpy(out + done, window.data() + at, n);
                done += n;
                position += n;
                continue;
            }
            if (size - done >= WindowSize)
            {
                // Large reads go straight to the caller.
                size_t n = ReadAt(out + done, size - done, position);
                done += n;
                position += n;
                break;
            }
            window.resize(WindowSize);
            size_t n = ReadAt(window.data(), WindowSize, position);
            window.resize(n);
            windowStart = position;
            if (n == 0) break;
        }
        return done;
    }

    // The disk gets written bytes while the archive goes on, so the flush that completes a save
    // has little left to wait for.
    void StartWriteback(uint64_t at, size_t size)
    {
        if (size > 0)
            ::sync_file_range(fd, static_cast<off_t>(at), static_cast<off_t>(size), SYNC_FILE_RANGE_WRITE);
    }

    bool Flush()
    {
        size_t done = 0;
        while (done < buffer.size())
        {
            ssize_t n = ::pwrite(fd, buffer.data() + done, buffer.size() - done,
                                 static_cast<off_t>(bufferStart + done));
            if (n <= 0)
            {
                error = true;
                return false;
            }
            done += static_cast<size_t>(n);
        }
        fileSize = std::max(fileSize, bufferStart + buffer.size());
        StartWriteback(bufferStart, buffer.size());
        buffer.clear();
        bufferStart = position;
        return true;
    }

    uLong Write(const void* data, uLong size)
    {
        uint64_t end = bufferStart + buffer.size();
        if (position < bufferStart || position > end || position + size > bufferStart + Capacity)
        {
            if (!Flush()) return 0;
            bufferStart = position;
        }
        if (size > Capacity)
        {
            ssize_t n = ::pwrite(fd, data, size, static_cast<off_t>(position));
            if (n != static_cast<ssize_t>(size))
            {
                error = true;
                return 0;
            }
            StartWriteback(position, size);
            position += size;
            fileSize = std::max(fileSize, position);
            bufferStart = position;
            return size;
        }
        size_t at = static_cast<size_t>(position - bufferStart);
        const auto* bytes = static_cast<const unsigned char*>(data);
        // Appending (the usual case) copies once, without zero-filling first.
        size_t inside = std::min<size_t>(size, buffer.size() - at);
        if (inside > 0) std::memcpy(buffer.data() + at, bytes, inside);
        buffer.insert(buffer.end(), bytes + inside, bytes + size);
        position += size;
        return size;
    }

    uLong Read(void* data, uLong size)
    {
        if (readOnly) return ReadWindowed(data, size);
        if (!Flush()) return 0;
        ssize_t n = ::pread(fd, data, size, static_cast<off_t>(position));
        if (n < 0)
        {
            error = true;
            return 0;
        }
        position += static_cast<uint64_t>(n);
        bufferStart = position;
        return static_cast<uLong>(n);
    }
};

voidpf Open(const void* filename, int mode)
{
    if (!filename) return nullptr;
    std::string native = pal::RtlPathToNative(*static_cast<const UnicodeString*>(filename));
    auto file = std::make_unique<ArchiveFile>();
    int flags = O_RDWR | O_CLOEXEC;
    if ((mode & ZLIB_FILEFUNC_MODE_READWRITEFILTER) == ZLIB_FILEFUNC_MODE_READ)
    {
        file->readOnly = true;
        flags = O_RDONLY | O_CLOEXEC;
    }
    else if (mode & ZLIB_FILEFUNC_MODE_EXISTING)
        ; // "r+b": an archive entries are added to
    else if (mode & ZLIB_FILEFUNC_MODE_CREATE)
        flags |= O_CREAT | O_TRUNC; // "wb"
    else
        return nullptr;
    file->fd = ::open(native.c_str(), flags, 0666);
    if (file->fd < 0) return nullptr;
    off_t size = ::lseek(file->fd, 0, SEEK_END);
    file->fileSize = size > 0 ? static_cast<uint64_t>(size) : 0;
    return file.release();
}

// A reader of an OpenedFile: its descriptor, read with pread only.
voidpf OpenOpened(voidpf, const void* filename, int mode) noexcept
{
    const auto* opened = static_cast<const OpenedFile*>(filename);
    if (!opened || opened->Descriptor() < 0 ||
        (mode & ZLIB_FILEFUNC_MODE_READWRITEFILTER) != ZLIB_FILEFUNC_MODE_READ)
        return nullptr;
    try
    {
        auto file = std::make_unique<ArchiveFile>();
        file->readOnly = true;
        file->owned = false;
        file->fd = opened->Descriptor();
        file->fileSize = opened->Size();
        return file.release();
    }
    catch (...)
    {
        return nullptr;
    }
}

voidpf OpenFile(voidpf, const void* filename, int mode) noexcept
{
    // minizip is C: nothing may be thrown through it (an allocation failure is a failed open).
    try
    {
        return Open(filename, mode);
    }
    catch (...)
    {
        return nullptr;
    }
}

ArchiveFile& Of(voidpf stream)
{
    return *static_cast<ArchiveFile*>(stream);
}

uLong ReadFile(voidpf, voidpf stream, void* buf, uLong size) noexcept
{
    try
    {
        return Of(stream).Read(buf, size);
    }
    catch (...)
    {
        Of(stream).error = true;
        return 0;
    }
}

uLong WriteFile(voidpf, voidpf stream, const void* buf, uLong size) noexcept
{
    ArchiveFile& file = Of(stream);
    try
    {
        return file.readOnly ? 0 : file.Write(buf, size);
    }
    catch (...)
    {
        file.error = true;
        return 0;
    }
}

ZPOS64_T TellFile(voidpf, voidpf stream)
{
    return Of(stream).position;
}

long SeekFile(voidpf, voidpf stream, ZPOS64_T offset, int origin)
{
    ArchiveFile& file = Of(stream);
    uint64_t end = std::max(file.fileSize, file.bufferStart + file.buffer.size());
    // Relative offsets may be negative, handed over as 64-bit two's complement (minizip steps back
    // over an entry's extra field so).
    switch (origin)
    {
    case ZLIB_FILEFUNC_SEEK_SET:
        if (offset > static_cast<ZPOS64_T>(INT64_MAX)) return -1;
        file.position = offset;
        return 0;
    case ZLIB_FILEFUNC_SEEK_CUR:
        if (file.position + offset > static_cast<uint64_t>(INT64_MAX)) return -1;
        file.position += offset;
        return 0;
    case ZLIB_FILEFUNC_SEEK_END:
        if (end + offset > static_cast<uint64_t>(INT64_MAX)) return -1;
        file.position = end + offset;
        return 0;
    default:
        return -1;
    }
}

int CloseFile(voidpf, voidpf stream) noexcept
{
    std::unique_ptr<ArchiveFile> file(static_cast<ArchiveFile*>(stream));
    bool ok = file->readOnly || file->Flush();
    if (!file->owned) return ok ? 0 : -1;
    return ::close(file->fd) == 0 && ok ? 0 : -1;
}

int ErrorOfFile(voidpf, voidpf stream)
{
    ArchiveFile& file = Of(stream);
    return file.error ? 1 : 0;
}

} // namespace

OpenedFile::OpenedFile(const UnicodeString& path)
{
    // Only a regular file is an archive: a folder, a pipe or a device is never opened for long (a
    // pipe would hold the reader until something wrote to it).
    m_fd = pal::OpenRegularFile(pal::RtlPathToNative(path));
    struct stat status
    {
    };
    if (m_fd >= 0 && ::fstat(m_fd, &status) == 0)
        m_size = static_cast<uint64_t>(status.st_size);
    else if (m_fd >= 0)
    {
        ::close(m_fd);
        m_fd = -1;
    }
}

OpenedFile::~OpenedFile()
{
    if (m_fd >= 0) ::close(m_fd);
}

bool OpenedFile::ReadAt(uint64_t at, void* out, size_t size) const
{
    bool error = false;
    return m_fd >= 0 && ReadWhole(m_fd, out, size, at, error) == size;
}

void FillOpenedFileFunctions(zlib_filefunc64_def* table)
{
    FillUtf16FileFunctions(table);
    table->zopen64_file = OpenOpened;
}

OwnedText CopyText(const char* text)
{
    return OwnedText(str_dup(text));
}

void FillUtf16FileFunctions(zlib_filefunc64_def* table)
{
    table->zopen64_file = OpenFile;
    table->zread_file = ReadFile;
    table->zwrite_file = WriteFile;
    table->ztell64_file = TellFile;
    table->zseek64_file = SeekFile;
    table->zclose_file = CloseFile;
    table->zerror_file = ErrorOfFile;
    table->opaque = nullptr;
}

} // namespace zipio
