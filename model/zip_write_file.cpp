/*
 * Writes a zip archive through minizip into a temporary file from pal::SafeReplace, which replaces
 * the target only when finish commits. Either constructor opens the archive, new or as a copy of
 * the existing one. Each entry is then started with a begin call, fed with write_file and closed
 * by the next begin or by finish. Entries are opened in minizip's raw mode: this class deflates
 * with its own zlib stream and counts the CRC and uncompressed size that closing an entry needs.
 * Any failure sets failed, after which begin and write calls throw and finish, also run by abandon
 * and the destructor, does not commit.
 */
#include "model/zip_write_file.h"

#include <ctime>
#include <filesystem>
#include <stdexcept>
#include <vector>

#include <zlib.h>

#include "platform/rtl/codepage.h"
#include "platform/rtl/file_utils.h"

namespace
{

// Bit 11 of the general purpose flags: the entry's name is UTF-8.
constexpr uLong Utf8NameFlag = 1u << 11;
// Entries are written without zip64 records, so one entry holds less than 4 GiB.
constexpr uint64_t MaxEntryBytes = 0xFFFFFFFFull;

// Stamps an entry with the local time now; tm_mon stays zero-based as in struct tm, while the year
// becomes a full year.
zip_fileinfo NowAsEntryInfo()
{
    zip_fileinfo info{};
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    info.tmz_date.tm_sec = local.tm_sec;
    info.tmz_date.tm_min = local.tm_min;
    info.tmz_date.tm_hour = local.tm_hour;
    info.tmz_date.tm_mday = local.tm_mday;
    info.tmz_date.tm_mon = local.tm_mon;
    info.tmz_date.tm_year = local.tm_year + 1900;
    return info;
}

} // namespace

Zip_Write_File::Zip_Write_File(const UnicodeString& path, bool create, const char* password_)
    : password(zipio::CopyText(password_))
{
    Open(path, create);
}

// Throws before anything is opened when path is null.
Zip_Write_File::Zip_Write_File(const UnicodeString* a, const UnicodeString* path, bool create,
                               const char* password_)
    : password(zipio::CopyText(password_)), first(a)
{
    if (!path) throw std::runtime_error("zipOpen");
    Open(*path, create);
}

void Zip_Write_File::Open(const UnicodeString& path, bool create)
{
    replace = std::make_unique<pal::SafeReplace>(path.u16());
    if (!replace->Ok()) throw std::runtime_error("zipOpen");
    if (!create)
    {
        // Entries are added to a copy, so that the archive is untouched until the new one is whole.
        std::error_code error;
        std::filesystem::copy_file(pal::ToUtf8(replace->ResolvedTarget()),
                                   pal::ToUtf8(replace->TemporaryPath()),
                                   std::filesystem::copy_options::overwrite_existing, error);
        if (error) throw std::runtime_error("zipOpen");
    }
    // Negative window bits make a raw deflate stream with no zlib header or trailer, which is the
    // form an entry's data takes; the stream is reset for each entry rather than made again.
    if (deflateInit2(&deflater, Z_DEFAULT_COMPRESSION, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY) != Z_OK)
        throw std::runtime_error("zipOpen");
    deflaterReady = true;
    // Kept as a member because OpenFile receives its address as the filename and reads it as a
    // UnicodeString.
    tempPath = UnicodeString(replace->TemporaryPath());
    zlib_filefunc64_def functions;
    zipio::FillUtf16FileFunctions(&functions);
    handle =
        zipOpen2_64(&tempPath, create ? APPEND_STATUS_CREATE : APPEND_STATUS_ADDINZIP, nullptr, &functions);
    // The constructor throws here, so the destructor will not run and the deflater must be ended
    // now.
    if (!handle)
    {
        deflateEnd(&deflater);
        throw std::runtime_error("zipOpen");
    }
}

Zip_Write_File::~Zip_Write_File()
{
    // Commits an archive the owner never finished, as long as nothing failed.
    finish();
    if (deflaterReady) deflateEnd(&deflater);
}

void Zip_Write_File::Fail(const char* step)
{
    // Once set, every begin and write_file call throws and finish will not commit.
    failed = true;
    throw std::runtime_error(step);
}

void Zip_Write_File::begin_write_file(const char* name)
{
    begin_write_file(name, password.get());
}

void Zip_Write_File::begin_write_file(const char* name, const char* entryPassword)
{
    Begin(name, entryPassword, false);
}

void Zip_Write_File::begin_store_file(const char* name)
{
    // Stored only without a password; with a password the entry is deflated as begin_write_file
    // does.
    Begin(name, password.get(), !password);
}

void Zip_Write_File::Begin(const char* name, const char* entryPassword, bool store)
{
    // Closing the previous entry comes first; a failing close fails this call too.
    if (closed || failed || !name || !CloseEntry()) Fail("begin_write_file");
    zip_fileinfo info = NowAsEntryInfo();
    // An entry whose bytes this writer hands over itself (raw 1), deflated with zlib's default
    // level, a window of 2^15 and memory level 8, or stored.
    int result =
        zipOpenNewFileInZip4_64(handle, name, &info, nullptr, 0, nullptr, 0, nullptr, store ? 0 : Z_DEFLATED,
                                store ? 0 : Z_DEFAULT_COMPRESSION, 1, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY,
                                entryPassword, 0, 0, Utf8NameFlag, 0);
    // Stored entries never touch the deflater, so only deflated ones reset it for fresh output.
    if (result != ZIP_OK || (!store && deflateReset(&deflater) != Z_OK)) Fail("begin_write_file");
    entryOpen = true;
    entryStored = store;
    entryBytes = 0;
    // crc32 with a null buffer gives zlib's starting value for a running CRC.
    entryCrc = crc32(0L, Z_NULL, 0);
}

// Feeds length bytes to the deflater and hands every piece of output, in chunks of up to 64 KiB,
// to the open entry. The loop goes on while a chunk came back full, meaning more output may be
// pending, or input remains. With Z_FINISH it succeeds only when deflate reported the end of the
// stream.
bool Zip_Write_File::Deflate(const void* buffer, unsigned length, int flush)
{
    unsigned char out[65536];
    deflater.next_in = static_cast<Bytef*>(const_cast<void*>(buffer));
    deflater.avail_in = length;
    int result;
    do
    {
        deflater.next_out = out;
        deflater.avail_out = sizeof out;
        result = deflate(&deflater, flush);
        if (result == Z_STREAM_ERROR) return false;
        unsigned have = sizeof out - deflater.avail_out;
        if (have && zipWriteInFileInZip(handle, out, have) != ZIP_OK) return false;
    } while (deflater.avail_out == 0 || deflater.avail_in > 0);
    return flush != Z_FINISH || result == Z_STREAM_END;
}

// Finishes the entry being written, if any.
bool Zip_Write_File::CloseEntry()
{
    if (!entryOpen) return true;
    // Cleared before finishing so that finish does not try a failed close again.
    entryOpen = false;
    // A deflated entry first flushes the rest of its stream; the raw close then takes the
    // uncompressed size and CRC counted by write_file.
    return (entryStored || Deflate(nullptr, 0, Z_FINISH)) &&
           zipCloseFileInZipRaw64(handle, entryBytes, entryCrc) == ZIP_OK;
}

void Zip_Write_File::write_file(void* buffer, unsigned int length)
{
    // A null buffer is allowed only with length zero.
    if (closed || failed || !entryOpen || (!buffer && length)) Fail("write_file");
    entryBytes += length;
    // Counted before writing, so a buffer that would take an entry past 0xFFFFFFFF bytes is
    // refused; e.g. 0xFFFFFFF0 bytes already written plus a 32-byte buffer fails.
    if (entryBytes > MaxEntryBytes) Fail("write_file");
    if (length == 0) return;
    // The CRC covers the bytes as given, before deflating.
    entryCrc = crc32(entryCrc, static_cast<const Bytef*>(buffer), length);
    const bool written = entryStored ? zipWriteInFileInZip(handle, buffer, length) == ZIP_OK
                                     : Deflate(buffer, length, Z_NO_FLUSH);
    if (!written) Fail("write_file");
}

// Writes text as UTF-16 little-endian, each code unit low byte first, after an optional FF FE byte
// order mark; e.g. 'A' (0x0041) becomes 41 00.
void Zip_Write_File::write_text_file(const char* name, const UnicodeString& text, bool bom)
{
    begin_write_file(name, password.get());
    std::vector<unsigned char> bytes;
    bytes.reserve(2 * text.Length() + 2);
    if (bom)
    {
        bytes.push_back(0xFF);
        bytes.push_back(0xFE);
    }
    for (int i = 0; i < text.Length(); ++i)
    {
        char16_t unit = text.c_str()[i];
        bytes.push_back(static_cast<unsigned char>(unit & 0xFF));
        bytes.push_back(static_cast<unsigned char>(unit >> 8));
    }
    write_file(bytes.data(), static_cast<unsigned>(bytes.size()));
}

// Marks the writer failed so that finish closes the archive without committing.
void Zip_Write_File::abandon()
{
    failed = true;
    finish();
}

bool Zip_Write_File::finish()
{
    // Later calls return the first outcome.
    if (closed) return finished;
    closed = true;
    // A failed writer skips finishing the open entry but still closes the archive.
    bool written = (failed || CloseEntry()) && zipClose(handle, nullptr) == ZIP_OK;
    handle = nullptr;
    // Without a commit the temporary file goes and the target stays as it was.
    finished = !failed && written && replace->Commit();
    replace.reset();
    return finished;
}
