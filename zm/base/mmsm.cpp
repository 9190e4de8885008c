/*
 * Keeps one MMSM_RECORD per zmfl handle in a global table indexed by the handle. For pass-through
 * handles every call goes straight to zmfl. For the memory and container kinds, mmsm_open loads
 * the whole file into a heap image, with a container's body inflated. Reads, writes and seeks then
 * work on the image and set dirty. mmsm_save_file writes the image back, compressing a container
 * again through mmsm_zip. mmsm_close frees the image and closes the handle without saving.
 */
#include "zm/base/mmsm.h"

#include <zlib.h>

#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <new>
#include <vector>

#include "zm/base/zm_error.h"
#include "zm/base/zm_header.h"
#include "zm/base/zmfl.h"

namespace
{

constexpr uint32_t kBodyMask = MMSM_BODY_MASK;
constexpr unsigned kChunk = 32768;
constexpr unsigned kCopyChunk = 65536;

// Frees the remaining images when the program ends. Records are copied by value, so an image
// pointer must sit in one record only, which mmsm_change_file_handle keeps by clearing its source.
struct Table
{
    std::vector<MMSM_RECORD> records;
    ~Table()
    {
        for (MMSM_RECORD& r : records)
            std::free(r.image);
    }
};
Table g_table;

// A handle outside the table yields null; the read, write and seek wrappers then pass the call to
// zmfl as for pass-through.
MMSM_RECORD* Rec(int h)
{
    if (h < 0 || static_cast<size_t>(h) >= g_table.records.size()) return nullptr;
    return &g_table.records[h];
}

bool IsImage(const MMSM_RECORD* r)
{
    return r && (r->kind == MMSM_MEMORY || r->kind == MMSM_CONTAINER);
}

void EnsureTable(int h)
{
    // The table only grows, to handle+1 entries with new ones zeroed. resize may move records, so
    // a record pointer taken before EnsureTable must be fetched again.
    if (static_cast<size_t>(h) < g_table.records.size()) return;
    try
    {
        g_table.records.resize(static_cast<size_t>(h) + 1, MMSM_RECORD{});
    }
    catch (const std::bad_alloc&)
    {
        dispaly_out_of_memory_and_exit();
    }
}

uint64_t RoundUp(uint64_t n)
{
    // Rounds up to a multiple of MMSM_IMAGE_STEP: 10000 becomes 16384, and 8192 stays 8192.
    return (n + MMSM_IMAGE_STEP - 1) / MMSM_IMAGE_STEP * MMSM_IMAGE_STEP;
}

// Makes room for n bytes; bytes between the old and the new length read as zero.
void Reserve(MMSM_RECORD* r, uint64_t n)
{
    // Failure is signalled by std::bad_alloc. mmsm_open and zmfl_expand_file catch it, while
    // mmsm_write, mmsm_chsize and mmsm_zip let it reach their callers.
    if (n <= r->allocated) return;
    if (n > mmsm_image_limit) throw std::bad_alloc();
    uint64_t size = RoundUp(n);
    auto* image = static_cast<unsigned char*>(std::realloc(r->image, size));
    if (!image) throw std::bad_alloc();
    // Clearing from the old allocation to the new end keeps every byte past length at zero, so a
    // later grow or seek past the end reads zeros.
    std::memset(image + r->allocated, 0, size - r->allocated);
    r->image = image;
    r->allocated = size;
}

void Release(MMSM_RECORD* r)
{
    std::free(r->image);
    *r = MMSM_RECORD{};
}

bool HasContainerFlag(const unsigned char* header, uint64_t length)
{
    // A container is recognised by 'Z','M' at the start and the compressed bit in the header's
    // flags byte; data shorter than a header never counts as one.
    return length >= ZM_HEADER_SIZE && header[0] == 'Z' && header[1] == 'M' &&
           (header[offsetof(ZM_HEADER, flags)] & ZM_HEADER_COMPRESSED);
}

uint16_t ExtensionSize(const unsigned char* header)
{
    // Assembled byte by byte so the result does not depend on the host byte order.
    const unsigned char* size = header + offsetof(ZM_HEADER, ext_size); // little-endian on disk
    return static_cast<uint16_t>(size[0] | (size[1] << 8));
}

// Reads the whole file (length L) into the image.
bool LoadWhole(int h, MMSM_RECORD* r, uint32_t length)
{
    // A short read fails the load and leaves length as it was; a throw from Reserve is caught by
    // the caller.
    Reserve(r, length);
    zmfl_lseek(h, 0, 0);
    int got = length ? zmfl_read(h, r->image, length) : 0;
    if (got != static_cast<int>(length)) return false;
    r->length = length;
    return true;
}

int ImageWrite(MMSM_RECORD* r, const void* data, unsigned count)
{
    if (!count) return 0;
    Reserve(r, r->position + count);
    std::memcpy(r->image + r->position, data, count);
    r->position += count;
    if (r->position > r->length) r->length = r->position;
    return static_cast<int>(count);
}

int ImageRead(MMSM_RECORD* r, void* buffer, unsigned count)
{
    // At or past the end 0 comes back, which the copy and checksum loops take as end of file.
    if (r->position >= r->length) return 0;
    uint64_t n = r->length - r->position < count ? r->length - r->position : count;
    std::memcpy(buffer, r->image + r->position, n);
    r->position += n;
    return static_cast<int>(n);
}

uint64_t ImageSeek(MMSM_RECORD* r, uint64_t offset, int origin)
{
    // Origins 1 and 2 take the offset as a signed 32-bit distance, so 0xFFFFFFF6 moves back 10
    // bytes. Origin 0 uses the full 64-bit value. No origin limits the position to the length.
    int64_t distance = static_cast<int32_t>(static_cast<uint32_t>(offset));
    if (origin == 0)
        r->position = offset;
    else if (origin == 1)
        r->position += static_cast<uint64_t>(distance);
    else
        r->position = r->length + static_cast<uint64_t>(distance);
    return r->position;
}

} // namespace

uint64_t mmsm_image_limit = MMSM_MAX_IMAGE;

MMSM_RECORD* mmsm_record(int h)
{
    return Rec(h);
}

bool mmsm_unzip(int h)
{
    MMSM_RECORD* r = Rec(h);
    if (!r) return false;
    unsigned char header[ZM_HEADER_SIZE];
    if (zmfl_lread(h, 0, header, ZM_HEADER_SIZE) != static_cast<int>(ZM_HEADER_SIZE)) return false;
    // Header and extension block are copied into the image unchanged; only the body behind them is
    // inflated.
    const uint32_t prefix = ZM_HEADER_SIZE + ExtensionSize(header);
    r->length = r->position = 0;
    Reserve(r, prefix);
    std::memcpy(r->image, header, ZM_HEADER_SIZE);
    if (prefix > ZM_HEADER_SIZE && zmfl_read(h, r->image + ZM_HEADER_SIZE, prefix - ZM_HEADER_SIZE) !=
                                       static_cast<int>(prefix - ZM_HEADER_SIZE))
        return false;
    r->length = prefix;

    z_stream zs{};
    if (inflateInit_(&zs, "1.2.8", static_cast<int>(sizeof(z_stream))) != Z_OK) return false;
    std::vector<unsigned char> in(kChunk), out(kChunk);
    bool first = true;
    int status = Z_OK;
    bool ok = true;
    for (;;)
    {
        int got = zmfl_read(h, in.data(), kChunk);
        if (got < 0)
        {
            ok = false;
            break;
        }
        if (got == 0) break;
        if (status == Z_STREAM_END)
        {
            ok = false; // bytes behind the end of the stream: a damaged file
            break;
        }
        // mmsm_zip XORed the first four body bytes with the mask; undoing that on the first chunk
        // restores the zlib header before inflate sees it.
        if (first)
        {
            if (got < 4)
            {
                ok = false;
                break;
            }
            uint32_t word;
            std::memcpy(&word, in.data(), 4);
            word ^= kBodyMask;
            std::memcpy(in.data(), &word, 4);
            first = false;
        }
        zs.next_in = in.data();
        zs.avail_in = static_cast<uInt>(got);
        // Each input chunk is drained into 32 KiB output pieces appended at the end of the image,
        // until the input is used or the stream ends.
        while (zs.avail_in > 0 && status != Z_STREAM_END)
        {
            zs.next_out = out.data();
            zs.avail_out = kChunk;
            status = inflate(&zs, Z_NO_FLUSH);
            if (status != Z_OK && status != Z_STREAM_END)
            {
                ok = false;
                break;
            }
            unsigned produced = kChunk - zs.avail_out;
            // A body that would inflate beyond mmsm_image_limit fails the open instead of
            // throwing.
            if (r->length + produced > mmsm_image_limit)
            {
                ok = false;
                break;
            }
            r->position = r->length;
            ImageWrite(r, out.data(), produced);
        }
        if (!ok) break;
        // Input left over after the stream's end counts as damage, like a whole further chunk
        // does.
        if (status == Z_STREAM_END && zs.avail_in > 0)
        {
            ok = false;
            break;
        }
    }
    inflateEnd(&zs);
    // A stream that stops before its end is a truncated file, not a success.
    return ok && status == Z_STREAM_END;
}

int mmsm_open(const char16_t* name, int kind, int flags, int pmode)
{
    int h = zmfl_open(name, flags, pmode);
    if (h < 0) return -1;
    EnsureTable(h);
    MMSM_RECORD* r = Rec(h);
    *r = MMSM_RECORD{};
    r->kind = kind;
    // Pass-through handles need no image; only the kind is recorded.
    if (kind != MMSM_MEMORY && kind != MMSM_CONTAINER) return h;
    const uint32_t length = zmfl_filelength(h);
    bool ok = false;
    try
    {
        // A container kind whose file lacks the flag, or is shorter than header plus extension, is
        // loaded whole as plain data. The memory kind refuses a file that carries the flag, so
        // compressed bytes are never edited as plain ones.
        if (kind == MMSM_CONTAINER)
        {
            unsigned char header[ZM_HEADER_SIZE];
            int got = zmfl_lread(h, 0, header, ZM_HEADER_SIZE);
            if (got == static_cast<int>(ZM_HEADER_SIZE) && HasContainerFlag(header, length) &&
                length >= ZM_HEADER_SIZE + ExtensionSize(header))
                ok = mmsm_unzip(h);
            else
                ok = LoadWhole(h, r, length);
        }
        else
            ok = LoadWhole(h, r, length) && !HasContainerFlag(r->image, r->length);
    }
    catch (const std::bad_alloc&)
    {
        ok = false;
    }
    if (!ok)
    {
        // On any failure the image is freed and the handle closed, and -1 is returned as for a
        // failed zmfl_open.
        Release(r);
        zmfl_close(h);
        return -1;
    }
    // Unzipping leaves the position at the end of the image; it is reset, and the freshly loaded
    // image counts as neither dirty nor changed.
    r->position = 0;
    r->dirty = r->changed = false;
    return h;
}

int mmsm_sopen(const char16_t* name, int kind, int flags, int shflags, int pmode)
{
    if (kind == MMSM_PASS_THROUGH)
    {
        int h = zmfl_sopen(name, flags, shflags, pmode);
        if (h < 0) return -1;
        EnsureTable(h);
        *Rec(h) = MMSM_RECORD{};
        Rec(h)->kind = MMSM_PASS_THROUGH;
        return h;
    }
    // For image kinds the share flags are ORed into the open flags and mmsm_open does the rest.
    return mmsm_open(name, kind, flags | shflags, pmode);
}

bool mmsm_close(int h)
{
    if (MMSM_RECORD* r = Rec(h)) Release(r);
    return zmfl_close(h);
}

bool mmsm_zip(int dst, int src)
{
    MMSM_RECORD* s = Rec(src);
    if (!IsImage(s) || s->length < ZM_HEADER_SIZE) return false;
    // The compressed bit is set in the source image itself, so the header written out carries it.
    s->image[offsetof(ZM_HEADER, flags)] |= ZM_HEADER_COMPRESSED;
    const uint64_t prefix = ZM_HEADER_SIZE + ExtensionSize(s->image);
    if (prefix > s->length) return false;
    const uint64_t plain = s->length - prefix;
    // compressBound, not length + length / 1000 + 12, which is too small for short bodies.
    uLongf packed = compressBound(static_cast<uLong>(plain));
    std::vector<unsigned char> out;
    try
    {
        out.resize(prefix + packed);
    }
    catch (const std::bad_alloc&)
    {
        return false;
    }
    std::memcpy(out.data(), s->image, prefix);
    // Compression level 1 is used; an output under 4 bytes leaves nothing to mask and counts as
    // failure.
    if (compress2(out.data() + prefix, &packed, s->image + prefix, static_cast<uLong>(plain), 1) != Z_OK ||
        packed < 4)
        return false;
    uint32_t word;
    std::memcpy(&word, out.data() + prefix, 4);
    word ^= kBodyMask;
    std::memcpy(out.data() + prefix, &word, 4);
    out.resize(prefix + packed);
    // Zipping a handle onto itself replaces the file's contents in one call, while the image in
    // memory stays uncompressed.
    if (dst == src) return zmfl_replace_contents(dst, out.data(), static_cast<uint32_t>(out.size()));
    MMSM_RECORD* d = Rec(dst);
    // A destination held in memory gets the compressed bytes as its new image and is marked dirty.
    // A file destination is overwritten from offset 0 and cut to the new size.
    if (IsImage(d))
    {
        d->position = 0;
        d->length = 0;
        d->dirty = true;
        ImageWrite(d, out.data(), static_cast<unsigned>(out.size()));
        return true;
    }
    bool ok =
        zmfl_lwrite(dst, 0, out.data(), static_cast<unsigned>(out.size())) == static_cast<int>(out.size()) &&
        zmfl_chsize(dst, out.size()) == 0;
    zmfl_commit_file(dst);
    return ok;
}

bool mmsm_save_file(int h)
{
    MMSM_RECORD* r = Rec(h);
    // Unknown handles and clean records count as saved. For pass-through only the commit runs, and
    // the flags are updated as for an image.
    if (!r || !r->dirty) return true;
    bool ok = true;
    // With no buffer yet the length is 0, and an empty literal is passed as the data.
    if (r->kind == MMSM_MEMORY)
        ok = zmfl_replace_contents(h, r->image ? r->image : reinterpret_cast<const unsigned char*>(""),
                                   static_cast<uint32_t>(r->length));
    else if (r->kind == MMSM_CONTAINER)
        ok = mmsm_zip(h, h);
    if (!ok) return false;
    zmfl_commit_file(h);
    r->dirty = false;
    // changed records that a save happened, so mmsm_was_changed stays true after dirty clears,
    // until mmsm_set_changed(false).
    r->changed = true;
    return true;
}

void mmsm_change_file_handle(int dst, int src)
{
    // Moves the whole record, image included, from src to dst. dst's old image is freed and src is
    // cleared so the image has one owner; the zmfl handles themselves are untouched.
    if (dst < 0 || src < 0 || dst == src) return;
    EnsureTable(dst > src ? dst : src);
    MMSM_RECORD* d = Rec(dst);
    std::free(d->image);
    *d = *Rec(src);
    *Rec(src) = MMSM_RECORD{};
}

int mmsm_read(int h, void* buffer, unsigned count)
{
    MMSM_RECORD* r = Rec(h);
    if (!IsImage(r)) return zmfl_read(h, buffer, count);
    return ImageRead(r, buffer, count);
}

int mmsm_lread(int h, uint64_t offset, void* buffer, unsigned count)
{
    mmsm_lseek(h, offset, 0);
    return mmsm_read(h, buffer, count);
}

// The __ variants act on images only and return 0 for pass-through or unknown handles.
int mmsm_read__(int h, void* buffer, unsigned count)
{
    MMSM_RECORD* r = Rec(h);
    return IsImage(r) ? ImageRead(r, buffer, count) : 0;
}

int mmsm_write(int h, const void* data, unsigned count)
{
    MMSM_RECORD* r = Rec(h);
    // dirty is set before the write and for pass-through handles too, so even a failed write marks
    // the record.
    if (r) r->dirty = true;
    if (!IsImage(r)) return zmfl_write(h, data, count);
    return ImageWrite(r, data, count);
}

int mmsm_lwrite(int h, uint64_t offset, const void* data, unsigned count)
{
    if (MMSM_RECORD* r = Rec(h)) r->dirty = true;
    mmsm_lseek(h, offset, 0);
    return mmsm_write(h, data, count);
}

int mmsm_write__(int h, const void* data, unsigned count)
{
    MMSM_RECORD* r = Rec(h);
    return IsImage(r) ? ImageWrite(r, data, count) : 0;
}

uint64_t mmsm_lseek(int h, uint64_t offset, int origin)
{
    MMSM_RECORD* r = Rec(h);
    if (!IsImage(r)) return zmfl_lseek(h, offset, origin);
    return ImageSeek(r, offset, origin);
}

uint64_t mmsm_lseek__(int h, uint64_t offset, int origin)
{
    MMSM_RECORD* r = Rec(h);
    return IsImage(r) ? ImageSeek(r, offset, origin) : 0;
}

uint64_t mmsm_filelength(int h)
{
    MMSM_RECORD* r = Rec(h);
    return IsImage(r) ? r->length : zmfl_filelength(h);
}

int mmsm_chsize(int h, uint64_t length)
{
    MMSM_RECORD* r = Rec(h);
    if (r) r->dirty = true;
    if (!IsImage(r)) return zmfl_chsize(h, length);
    Reserve(r, length);
    // Shrinking zeroes the cut bytes so they read as zero when the length grows again; the
    // allocation is kept.
    if (length < r->length) std::memset(r->image + length, 0, r->length - length);
    r->length = length;
    return 0;
}

void mmsm_realoc(int h, uint64_t size)
{
    MMSM_RECORD* r = Rec(h);
    if (!IsImage(r)) return;
    if (size < r->length) size = r->length; // the data stays whole
    uint64_t target = RoundUp(size);
    // Growing goes through Reserve and may throw. Shrinking is best effort: a failed realloc keeps
    // the old block.
    if (target > r->allocated)
        Reserve(r, target);
    else if (target < r->allocated && target > 0)
    {
        if (auto* image = static_cast<unsigned char*>(std::realloc(r->image, target)))
        {
            r->image = image;
            r->allocated = target;
        }
    }
}

unsigned char* mmsm_get_file_buffer(int h, uint64_t offset)
{
    MMSM_RECORD* r = Rec(h);
    if (!IsImage(r) || !r->image || offset > r->allocated) return nullptr;
    return r->image + offset;
}

unsigned char* mmsm_get_mem_buff(int h, uint64_t count)
{
    MMSM_RECORD* r = Rec(h);
    // A position past length, left by a seek, is refused before the subtraction so it cannot wrap.
    if (!IsImage(r) || r->position > r->length || count > r->length - r->position) return nullptr;
    unsigned char* p = r->image + r->position;
    r->position += count;
    return p;
}

void mmsm_commit_file(int h)
{
    if (!IsImage(Rec(h))) zmfl_commit_file(h);
}

void mmsm_set_dirty(int h)
{
    if (MMSM_RECORD* r = Rec(h)) r->dirty = true;
}

void mmsm_set_clean(int h)
{
    if (MMSM_RECORD* r = Rec(h)) r->dirty = false;
}

bool mmsm_is_dirty(int h)
{
    MMSM_RECORD* r = Rec(h);
    return r && r->dirty;
}

bool mmsm_changed_lastly(int h)
{
    return mmsm_is_dirty(h);
}
bool mmsm_is_clean(int h)
{
    return !mmsm_is_dirty(h);
}

bool mmsm_was_changed(int h)
{
    MMSM_RECORD* r = Rec(h);
    return r && (r->dirty || r->changed);
}

void mmsm_set_changed(int h, bool changed)
{
    if (MMSM_RECORD* r = Rec(h)) r->dirty = r->changed = changed;
}

int mmsm_copy_file_h_h(int dst, int src, MMSM_PROGRESS progress, void* data)
{
    MMSM_RECORD* s = Rec(src);
    // A container source is copied as its compressed form through mmsm_zip, without calling
    // progress; dst receives the on-disk format, not the plain image.
    if (s && s->kind == MMSM_CONTAINER) return mmsm_zip(dst, src) ? 0 : 1;
    mmsm_lseek(dst, 0, 0);
    mmsm_lseek(src, 0, 0);
    std::vector<unsigned char> buffer(kCopyChunk);
    int result = 0;
    for (;;)
    {
        // Reads and writes go through mmsm_read and mmsm_write, so each side may be an image or a
        // file.
        int got = mmsm_read(src, buffer.data(), kCopyChunk);
        if (got < 0)
        {
            result = 2; // nothing is written after a failed read
            break;
        }
        if (got == 0) break;
        if (mmsm_write(dst, buffer.data(), static_cast<unsigned>(got)) != got)
        {
            result = 1;
            break;
        }
        if (progress && !progress(static_cast<unsigned>(got), data))
        {
            result = 4;
            break;
        }
    }
    if (!IsImage(Rec(dst))) zmfl_commit_file(dst);
    return result;
}

uint64_t zmfl_expand_file(int h, uint64_t extra)
{
    uint64_t length = mmsm_filelength(h);
    bool ok;
    try
    {
        // The new length must stay within 0x7FFFFFFF. Going over it, a failed chsize or an image
        // that cannot grow ends the program through error_exit. On success the old length, where
        // the new space begins, is returned.
        ok = length + extra <= 0x7FFFFFFFu && mmsm_chsize(h, length + extra) == 0;
    }
    catch (const std::bad_alloc&)
    {
        ok = false;
    }
    if (!ok) error_exit(u"expand_file");
    return length;
}

bool calc_file_checksum_uint32(int h, uint64_t start, uint32_t* sum)
{
    auto* chunk = static_cast<unsigned char*>(std::malloc(kChunk));
    if (!chunk) return false;
    // The sum continues from *sum when one is given, so ranges can be added in turn. It is a plain
    // byte sum modulo 2^32 from start to the end.
    uint32_t total = sum ? *sum : 0;
    mmsm_lseek(h, start, 0);
    for (;;)
    {
        int got = mmsm_read(h, chunk, kChunk);
        // A read error ends the sum early; true is still returned.
        if (got <= 0) break;
        for (int i = 0; i < got; ++i)
            total += chunk[i];
    }
    std::free(chunk);
    if (sum) *sum = total;
    return true;
}
