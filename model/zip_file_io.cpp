/*
 * Supplies minizip with its file callbacks, opening archives from a UnicodeString path converted
 * to a native one. A stream opened for reading wraps a stdio FILE and passes reads, tells and
 * seeks straight to it. A stream opened for writing keeps a logical position that seeks only move.
 * Its written bytes gather in a buffer of up to 1 MiB, which is pushed out with pwrite when a
 * write falls outside it or would overgrow it, before a read, and on close. FillUtf16FileFunctions
 * installs the callbacks, so the filename handed to zipOpen must point to a UnicodeString.
 */
#include "model/zip_file_io.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

#include "platform/rtl/file_utils.h"
#include "zm/base/zm_strutil.h"

namespace zipio
{
namespace
{

// An archive file. Reading goes through stdio. Writing collects the bytes in a buffer that also
// takes minizip's seeks back to a local header it is completing, so an entry costs no extra
// system calls.
struct ArchiveFile
{
    FILE* reader = nullptr;
    int fd = -1;
    // The buffered bytes form one unbroken range that starts at bufferStart; Write never leaves a
    // gap inside it.
    std::vector<unsigned char> buffer; // bytes from bufferStart not yet written
    uint64_t bufferStart = 0;
    // Logical offset of the next read or write for a writer; seeks change only this, so it can lie
    // past fileSize or outside the buffer.
    uint64_t position = 0;
    // Largest end offset flushed so far or found at open; buffered bytes are added to it only by
    // Flush.
    uint64_t fileSize = 0;
    // Sticky: set by any failed pwrite or pread and reported by ErrorOfFile.
    bool error = false;

    static constexpr size_t Capacity = 1 << 20;

    // Writes the whole buffer at its own file offset, looping because pwrite may write less than
    // asked. On a zero or negative return the buffer is kept and error is set. Afterwards the
    // empty buffer starts at the current position.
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
        buffer.clear();
        bufferStart = position;
        return true;
    }

    uLong Write(const void* data, uLong size)
    {
        uint64_t end = bufferStart + buffer.size();
        // A new buffer starts at position when the write neither touches nor extends the buffered
        // range, or would pass Capacity. Example: bufferStart 100 with 50 bytes buffered; minizip
        // seeks back to 110 to rewrite a 30-byte header, which lands inside, so bytes 10 to 39 are
        // overwritten and the buffer stays 50 long.
        if (position < bufferStart || position > end || position + size > bufferStart + Capacity)
        {
            if (!Flush()) return 0;
            bufferStart = position;
        }
        // A write larger than Capacity goes straight to the file after the flush, leaving the
        // buffer empty at the new position.
        if (size > Capacity)
        {
            ssize_t n = ::pwrite(fd, data, size, static_cast<off_t>(position));
            if (n != static_cast<ssize_t>(size))
            {
                error = true;
                return 0;
            }
            position += size;
            fileSize = std::max(fileSize, position);
            bufferStart = position;
            return size;
        }
        // Here at is at most buffer.size(), so a write at the end grows the buffer without a gap.
        size_t at = static_cast<size_t>(position - bufferStart);
        if (at + size > buffer.size()) buffer.resize(at + size);
        std::memcpy(buffer.data() + at, data, size);
        position += size;
        return size;
    }

    uLong Read(void* data, uLong size)
    {
        if (reader) return static_cast<uLong>(std::fread(data, 1, size, reader));
        // A writer flushes first so that pread sees bytes still held in the buffer.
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

voidpf OpenFile(voidpf, const void* filename, int mode)
{
    if (!filename) return nullptr;
    std::string native = pal::RtlPathToNative(*static_cast<const UnicodeString*>(filename));
    auto file = std::make_unique<ArchiveFile>();
    // Read mode uses stdio; any other mode must ask for an existing file or a new one, or the open
    // fails.
    if ((mode & ZLIB_FILEFUNC_MODE_READWRITEFILTER) == ZLIB_FILEFUNC_MODE_READ)
    {
        file->reader = std::fopen(native.c_str(), "rb");
        if (!file->reader) return nullptr;
        return file.release();
    }
    int flags = O_RDWR | O_CLOEXEC;
    if (mode & ZLIB_FILEFUNC_MODE_EXISTING)
        ; // "r+b": an archive entries are added to
    else if (mode & ZLIB_FILEFUNC_MODE_CREATE)
        flags |= O_CREAT | O_TRUNC; // "wb"
    else
        return nullptr;
    // The 0666 permissions apply only when O_CREAT makes the file.
    file->fd = ::open(native.c_str(), flags, 0666);
    if (file->fd < 0) return nullptr;
    // Only the size is wanted from lseek; pread and pwrite take explicit offsets, so the
    // descriptor's own offset never matters. A failing lseek returns -1, which counts as an empty
    // file.
    off_t size = ::lseek(file->fd, 0, SEEK_END);
    file->fileSize = size > 0 ? static_cast<uint64_t>(size) : 0;
    return file.release();
}

ArchiveFile& Of(voidpf stream)
{
    return *static_cast<ArchiveFile*>(stream);
}

uLong ReadFile(voidpf, voidpf stream, void* buf, uLong size)
{
    return Of(stream).Read(buf, size);
}

uLong WriteFile(voidpf, voidpf stream, const void* buf, uLong size)
{
    ArchiveFile& file = Of(stream);
    // A read-only stream accepts no bytes.
    return file.reader ? 0 : file.Write(buf, size);
}

ZPOS64_T TellFile(voidpf, voidpf stream)
{
    ArchiveFile& file = Of(stream);
    // A writer reports its logical position, which can be ahead of what is flushed.
    if (!file.reader) return file.position;
    off_t at = ftello(file.reader);
    return at < 0 ? static_cast<ZPOS64_T>(-1) : static_cast<ZPOS64_T>(at);
}

long SeekFile(voidpf, voidpf stream, ZPOS64_T offset, int origin)
{
    ArchiveFile& file = Of(stream);
    // Offsets beyond INT64_MAX are refused so that they fit in off_t.
    if (offset > static_cast<ZPOS64_T>(INT64_MAX)) return -1;
    if (file.reader)
    {
        int whence = origin == ZLIB_FILEFUNC_SEEK_CUR   ? SEEK_CUR
                     : origin == ZLIB_FILEFUNC_SEEK_END ? SEEK_END
                     : origin == ZLIB_FILEFUNC_SEEK_SET ? SEEK_SET
                                                        : -1;
        if (whence < 0) return -1;
        return fseeko(file.reader, static_cast<off_t>(offset), whence) == 0 ? 0 : -1;
    }
    // The end includes buffered bytes not yet flushed; e.g. fileSize 1000 with a buffer covering
    // 990 to 1200 gives an end of 1200.
    uint64_t end = std::max(file.fileSize, file.bufferStart + file.buffer.size());
    switch (origin)
    {
    case ZLIB_FILEFUNC_SEEK_SET:
        file.position = offset;
        return 0;
    case ZLIB_FILEFUNC_SEEK_CUR:
        file.position += offset;
        return 0;
    case ZLIB_FILEFUNC_SEEK_END:
        file.position = end + offset;
        return 0;
    default:
        return -1;
    }
}

int CloseFile(voidpf, voidpf stream)
{
    // Owning the pointer deletes the stream on every return path.
    std::unique_ptr<ArchiveFile> file(static_cast<ArchiveFile*>(stream));
    if (file->reader) return std::fclose(file->reader);
    bool ok = file->Flush();
    // close runs even when the flush failed; either failure makes the result -1.
    return ::close(file->fd) == 0 && ok ? 0 : -1;
}

int ErrorOfFile(voidpf, voidpf stream)
{
    ArchiveFile& file = Of(stream);
    // Writers report their sticky error flag as 1.
    return file.reader ? std::ferror(file.reader) : file.error ? 1 : 0;
}

} // namespace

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
    // opaque stays null because none of the callbacks use their first argument.
    table->opaque = nullptr;
}

} // namespace zipio
