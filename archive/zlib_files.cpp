/*
 * Compresses and decompresses whole files as bare zlib streams, between stdio files, between
 * paths, or between handles of the zmfl layer. The path overloads open both files through OnPaths
 * and run the FILE overloads. Every form of decompression goes through Inflate, which takes its
 * input and output as callbacks, so one loop serves both stdio and zmfl. Data moves in fixed
 * chunks: 16 KiB for stdio and 128 KiB for zmfl handles, so memory stays bounded whatever the file
 * size.
 */
#include "archive/zlib_files.h"

#include <functional>
#include <vector>

#include <zlib.h>

#include "platform/rtl/file_utils.h"
#include "zm/base/zmfl.h"

namespace
{

// Size of the input and output buffers of the stdio loops; a 40000-byte source is read as 16384,
// 16384 and 7232 bytes.
constexpr unsigned Chunk = 16384;

// Reads up to n bytes into the buffer: the count, or -1 on an error.
using ReadFn = std::function<long(unsigned char*, unsigned)>;
// Writes n bytes: false when not all were written.
using WriteFn = std::function<bool(const unsigned char*, unsigned)>;

// Feeds each chunk read to inflate and writes what each call produces; the inner loop repeats
// while a call filled the whole output buffer, since more output may be pending for the same
// input. Success needs Z_STREAM_END: input that runs out first gives Z_DATA_ERROR, and bytes after
// the stream's end are left unused.
int Inflate(const ReadFn& read, const WriteFn& write, unsigned chunk)
{
    z_stream stream{};
    int result = inflateInit(&stream);
    if (result != Z_OK) return result;
    std::vector<unsigned char> in(chunk), out(chunk);
    do
    {
        long got = read(in.data(), chunk);
        if (got < 0)
        {
            // Each exit after a successful inflateInit releases the stream's state with
            // inflateEnd.
            inflateEnd(&stream);
            return Z_ERRNO;
        }
        if (got == 0) break; // the input ended before the stream did
        stream.avail_in = static_cast<uInt>(got);
        stream.next_in = in.data();
        do
        {
            stream.avail_out = chunk;
            stream.next_out = out.data();
            result = inflate(&stream, Z_NO_FLUSH);
            // Each fatal inflate status, memory errors included, is answered as Z_DATA_ERROR;
            // Z_BUF_ERROR leaves avail_out at chunk, which just ends the inner loop.
            if (result == Z_NEED_DICT || result == Z_DATA_ERROR || result == Z_MEM_ERROR ||
                result == Z_STREAM_ERROR)
            {
                inflateEnd(&stream);
                return Z_DATA_ERROR;
            }
            if (!write(out.data(), chunk - stream.avail_out))
            {
                inflateEnd(&stream);
                return Z_ERRNO;
            }
        } while (stream.avail_out == 0);
    } while (result != Z_STREAM_END);
    inflateEnd(&stream);
    return result == Z_STREAM_END ? Z_OK : Z_DATA_ERROR;
}

ReadFn ReadFrom(FILE* file)
{
    return [file](unsigned char* buffer, unsigned n) -> long
    {
        size_t got = std::fread(buffer, 1, n, file);
        // A short count with no error means end of file; the next call then returns 0, which ends
        // Inflate's outer loop.
        return std::ferror(file) ? -1 : static_cast<long>(got);
    };
}

WriteFn WriteTo(FILE* file)
{
    return [file](const unsigned char* buffer, unsigned n)
    { return std::fwrite(buffer, 1, n, file) == n && !std::ferror(file); };
}

FILE* OpenFile(const char16_t* path, const char* mode)
{
    // A null path gives no file, which OnPaths answers with Z_ERRNO.
    return path ? std::fopen(pal::RtlPathToNative(path).c_str(), mode) : nullptr;
}

template <class Routine>
int OnPaths(const char16_t* source, const char16_t* dest, Routine routine)
{
    FILE* in = OpenFile(source, "rb");
    if (!in) return Z_ERRNO;
    // The destination is opened only after the source, and "wb" truncates it, so a missing source
    // leaves it untouched.
    FILE* out = OpenFile(dest, "wb");
    if (!out)
    {
        std::fclose(in);
        return Z_ERRNO;
    }
    int result = routine(in, out);
    std::fclose(in);
    // Buffered output may first reach the disk at fclose, so a failing close turns a success into
    // Z_ERRNO; an earlier error code is kept.
    if (std::fclose(out) != 0 && result == Z_OK) result = Z_ERRNO;
    return result;
}

} // namespace

int zip(FILE* source, FILE* dest, int level)
{
    z_stream stream{};
    int result = deflateInit(&stream, level);
    if (result != Z_OK) return result;
    std::vector<unsigned char> in(Chunk), out(Chunk);
    int flush = Z_NO_FLUSH;
    do
    {
        // A short read sets feof and switches this last chunk to Z_FINISH; with a source of
        // exactly 32768 bytes, the third read gets 0 bytes and finishes on empty input.
        stream.avail_in = static_cast<uInt>(std::fread(in.data(), 1, Chunk, source));
        if (std::ferror(source))
        {
            deflateEnd(&stream);
            return Z_ERRNO;
        }
        flush = std::feof(source) ? Z_FINISH : Z_NO_FLUSH;
        stream.next_in = in.data();
        // Repeats deflate until a call leaves room in the output buffer, so all output for this
        // chunk is written, and under Z_FINISH that includes the stream's end.
        do
        {
            stream.avail_out = Chunk;
            stream.next_out = out.data();
            deflate(&stream, flush);
            unsigned have = Chunk - stream.avail_out;
            if (std::fwrite(out.data(), 1, have, dest) != have || std::ferror(dest))
            {
                deflateEnd(&stream);
                return Z_ERRNO;
            }
        } while (stream.avail_out == 0);
    } while (flush != Z_FINISH);
    deflateEnd(&stream);
    return Z_OK;
}

int unzip(FILE* source, FILE* dest)
{
    return Inflate(ReadFrom(source), WriteTo(dest), Chunk);
}

int zip(const char16_t* source, const char16_t* dest, int level)
{
    return OnPaths(source, dest, [level](FILE* in, FILE* out) { return zip(in, out, level); });
}

int unzip(const char16_t* source, const char16_t* dest)
{
    return OnPaths(source, dest, [](FILE* in, FILE* out) { return unzip(in, out); });
}

int unzip_into_from(int dest, int source)
{
    // A negative zmfl_read result counts as a read error (Z_ERRNO). A write counts only when
    // zmfl_write reports all n bytes.
    return Inflate([source](unsigned char* buffer, unsigned n) -> long
                   { return zmfl_read(source, buffer, n); },
                   [dest](const unsigned char* buffer, unsigned n)
                   { return zmfl_write(dest, buffer, n) == static_cast<int>(n); },
                   131072);
}
