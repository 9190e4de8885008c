/*
 * Reads, writes and checks the fixed 293-byte ZM_HEADER at the start of the library's files, and
 * keeps the one-byte open counter inside it. Creating a file writes a header with the counter at
 * 1. Opening checks write access, opens with share flags taken from the mode's low two bits, reads
 * and tests the header, then raises the counter on disk unless the mode is uncounted;
 * close_zm_file lowers it again for counted slots. zm_file_error is shared by these calls and
 * holds the last failure code. The description is four 56-byte lines, packed from one text and
 * joined back into one.
 */
#include "zm/base/zm_header.h"

#include <cerrno>
#include <cmath>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/rtl/codepage.h"
#include "platform/win32/windows.h"
#include "zm/base/mmsm.h"
#include "zm/base/zm_path.h"
#include "zm/base/zm_strutil.h"
#include "zm/base/zmfl.h"

// Reset to ZM_FILE_OK when mmsm_create_zm_file and mmsm_open_zm_file start, so after a failed call
// it holds that call's code and not an older one.
int zm_file_error = 0;
// Read by init for every header built afterwards; set_defaults replaces them without touching
// headers that already exist.
int16_t ZM_HEADER::m_default_vers = 1;
int16_t ZM_HEADER::m_default_sub_vers = 1;
// One byte longer than the 19-byte name field, so the default always keeps a terminator even when
// the field it is copied into does not.
char ZM_HEADER::m_default_name[ZM_HEADER_NAME_SIZE + 1] = "ZM_FILE";
const char* const ZM_MAKER_NAME = "Zembrel";
const char* const ZM_MAKER_NOTICE = "(c) Zembrel ZM library file";

namespace
{

// With pack(1) these are file offsets: version at 3, open_counter at 7 and desc at 69, with 224
// description bytes ending at 293. Single fields can therefore be read and written in place.
constexpr unsigned kCounterOffset = offsetof(ZM_HEADER, open_counter);
constexpr unsigned kVersionOffset = offsetof(ZM_HEADER, version);
constexpr unsigned kDescOffset = offsetof(ZM_HEADER, desc);
constexpr unsigned kDescSize = ZM_HEADER_DESC_LINES * ZM_HEADER_DESC_LINE;

void CopyName(char* dst, const char* src)
{
    // The zero fill comes first because strncpy stops at the source's end. A name of 19 characters
    // or more fills the field with no terminator, and a null source leaves it all zero.
    std::memset(dst, 0, ZM_HEADER_NAME_SIZE);
    if (src) std::strncpy(dst, src, ZM_HEADER_NAME_SIZE);
}

// A description line: at most 55 characters, even when the slot lacks its terminator.
std::string Line(const char desc[ZM_HEADER_DESC_LINE])
{
    // The 56th byte is never read, so a full slot loses its last character: 56 letters give a
    // 55-letter line.
    size_t n = 0;
    while (n < ZM_HEADER_DESC_LINE - 1 && desc[n])
        ++n;
    return std::string(desc, n);
}

int ErrnoCode(int error)
{
    // Turns the errno value left by a failed mmsm_sopen into a zm_file_error code. Any value not
    // listed, 0 included, gives ZM_FILE_FAILED.
    switch (error)
    {
    case 2:
    case 3:
    case 44:
        return ZM_FILE_NOT_FOUND;
    case 4:
        return ZM_FILE_TOO_MANY;
    case 5:
        return ZM_FILE_ACCESS_DENIED;
    default:
        return ZM_FILE_FAILED;
    }
}

// Access and share flags of an open mode.
void ModeFlags(int mode, int* flags, int* share)
{
    // Only bits 0-1 choose the row, so ZM_MODE_NOT_COUNTED (8) never changes the flags. The
    // default branch is reached only by 3, ZM_MODE_READ_SHARED.
    switch (mode & 3)
    {
    case ZM_MODE_RW:
        *flags = ZMFL_O_RDWR;
        *share = ZMFL_SH_DENYNO;
        break;
    case ZM_MODE_RW_EXCLUSIVE:
        *flags = ZMFL_O_RDWR;
        *share = ZMFL_SH_DENYRW;
        break;
    case ZM_MODE_READ:
        *flags = ZMFL_O_RDONLY;
        *share = ZMFL_SH_DENYWR;
        break;
    default:
        *flags = ZMFL_O_RDONLY;
        *share = ZMFL_SH_DENYNO;
        break;
    }
    *flags |= ZMFL_O_BINARY;
}

bool Counted(uint32_t mode)
{
    // For example, mode 2 is counted, while 3, 0|8 and 1|8 are not.
    return (mode & 3) != ZM_MODE_READ_SHARED && !(mode & ZM_MODE_NOT_COUNTED);
}

// The open counter lives on disk; an image gets the same byte without becoming dirty.
void AdjustCounter(int h, int delta)
{
    // Only this one byte is read and written, so the other header fields on disk are left as they
    // are. A failed read changes nothing.
    unsigned char counter = 0;
    if (zmfl_lread(h, kCounterOffset, &counter, 1) != 1) return;
    int value = counter + delta;
    // A close on a counter already at 0 keeps it at 0, and a 256th open keeps it at 255.
    if (value < 0) value = 0; // never wraps round to 255
    if (value > 255) value = 255;
    counter = static_cast<unsigned char>(value);
    if (zmfl_lwrite(h, kCounterOffset, &counter, 1) == 1) zmfl_commit_file(h);
    if (unsigned char* image = mmsm_get_file_buffer(h, kCounterOffset))
        if (mmsm_filelength(h) > kCounterOffset) *image = counter;
}

// Reads the 293 header bytes through h, keeping its position.
bool ReadHeader(int h, ZM_HEADER* header)
{
    // A file shorter than 293 bytes gives a short read and false, which callers report as
    // ZM_FILE_NOT_HEADER.
    uint64_t position = mmsm_lseek(h, 0, 1);
    bool ok = mmsm_lread(h, 0, header, ZM_HEADER_SIZE) == static_cast<int>(ZM_HEADER_SIZE);
    mmsm_lseek(h, position, 0);
    return ok;
}

} // namespace

ZM_HEADER::ZM_HEADER()
{
    init();
}

ZM_HEADER::ZM_HEADER(ZMFL_type fileKind, int fileVersion, const char* fileName)
{
    // init runs first, so any field not set here takes the defaults. fileVersion is cut to 16
    // bits, and a null fileName keeps the default name.
    init();
    kind = fileKind;
    version = static_cast<int16_t>(fileVersion);
    if (fileName) CopyName(name, fileName);
}

void ZM_HEADER::init()
{
    // Zeroing all 293 bytes through this fits because the struct is packed plain data of exactly
    // that size. The counter, flags, ext_size and description all start at 0.
    std::memset(static_cast<void*>(this), 0, ZM_HEADER_SIZE);
    magic[0] = 'Z';
    magic[1] = 'M';
    version = m_default_vers;
    sub_version = m_default_sub_vers;
    CopyName(name, m_default_name);
    // At most 29 bytes are copied, so the 30-byte notice keeps a terminator from the zero fill.
    std::strncpy(notice, ZM_MAKER_NOTICE, ZM_HEADER_NOTICE_SIZE - 1);
}

void ZM_HEADER::set_defaults(int fileVersion, int subVersion, const char* fileName)
{
    m_default_vers = static_cast<int16_t>(fileVersion);
    m_default_sub_vers = static_cast<int16_t>(subVersion);
    std::memset(m_default_name, 0, sizeof m_default_name);
    if (fileName) std::strncpy(m_default_name, fileName, ZM_HEADER_NAME_SIZE);
}

int get_header_version(const ZM_HEADER* header)
{
    // Reads a decimal number from the name and returns it times 100, rounded. The first digit
    // starts the number, and '.' or ',' begins the fraction: "V1,07" gives 107, "ZM 12" gives
    // 1200, and a name with no digit gives 0. Indexes stay below 19 because the field may lack a
    // terminator.
    const char* n = header->name;
    int i = 0;
    while (i < ZM_HEADER_NAME_SIZE && n[i] && !(n[i] >= '0' && n[i] <= '9'))
        ++i;
    if (i >= ZM_HEADER_NAME_SIZE || !n[i]) return 0;
    double value = 0;
    for (; i < ZM_HEADER_NAME_SIZE && n[i] >= '0' && n[i] <= '9'; ++i)
        value = value * 10 + (n[i] - '0');
    if (i < ZM_HEADER_NAME_SIZE && (n[i] == '.' || n[i] == ','))
    {
        double scale = 0.1;
        for (++i; i < ZM_HEADER_NAME_SIZE && n[i] >= '0' && n[i] <= '9'; ++i, scale /= 10)
            value += (n[i] - '0') * scale;
    }
    return static_cast<int>(std::lround(value * 100));
}

bool has_zembrel_word(const ZM_HEADER* header)
{
    // The zeroed 31-byte copy turns a notice without a terminator into a string. Both texts are
    // lowered in place by w1250_to_lower, which makes the search ignore case; the maker name is
    // copied because the constant cannot be changed.
    char notice[ZM_HEADER_NOTICE_SIZE + 1] = {};
    std::memcpy(notice, header->notice, ZM_HEADER_NOTICE_SIZE);
    char maker[32] = {};
    std::strncpy(maker, ZM_MAKER_NAME, sizeof maker - 1);
    w1250_to_lower(notice);
    w1250_to_lower(maker);
    return std::strstr(notice, maker) != nullptr;
}

int test_zm_header(const ZM_HEADER* header, int testFlags, int version, ZMFL_type kind)
{
    // The checks run in this order and the first failure wins. A version mismatch on a file in use
    // answers WRONG_VERSION_IN_USE only when ZM_TEST_IN_USE is also set: flags 2|4 with another
    // version and counter 3 give -5, while flags 2 alone give -4.
    if (header->magic[0] != 'Z' || header->magic[1] != 'M') return ZM_FILE_NOT_HEADER;
    if ((testFlags & ZM_TEST_KIND) && header->kind != kind) return ZM_FILE_WRONG_KIND;
    if ((testFlags & ZM_TEST_VERSION) && header->version != version)
        return (testFlags & ZM_TEST_IN_USE) && header->open_counter ? ZM_FILE_WRONG_VERSION_IN_USE
                                                                    : ZM_FILE_WRONG_VERSION;
    if ((testFlags & ZM_TEST_IN_USE) && header->open_counter) return ZM_FILE_IN_USE;
    return ZM_FILE_OK;
}

int zmfl_compare_version(int version1, int subVersion1, int version2, int subVersion2)
{
    // Answers 1 when the first pair is lower, 3 when it is higher and 2 when both are equal.
    // Sub-versions count only when the versions match, so (1,9) against (2,0) gives 1.
    if (version1 != version2) return version1 < version2 ? 1 : 3;
    if (subVersion1 != subVersion2) return subVersion1 < subVersion2 ? 1 : 3;
    return 2;
}

int mmsm_create_zm_file(const char16_t* name, int memoryKind, ZM_HEADER* header, int version, ZMFL_type kind)
{
    zm_file_error = ZM_FILE_OK;
    int flags = ZMFL_O_BINARY | ZMFL_O_CREAT | ZMFL_O_TRUNC | ZMFL_O_RDWR;
    if (memoryKind == MMSM_MEMORY) flags |= ZMFL_O_TEMPORARY; // gone when closed
    int h = mmsm_open(name, memoryKind, flags, ZMFL_S_IREADWRITE);
    if (h < 0)
    {
        zm_file_error = ZM_FILE_FAILED;
        return -1;
    }
    // A counted mode is recorded, matching the counter of 1 written below.
    zmfl_set_slot_words(h, ZM_MODE_RW_EXCLUSIVE, 0);
    ZM_HEADER local;
    // Without a caller header, a default one from init is written. A caller's header has its kind,
    // version and counter overwritten in place, so it holds what is written to the file.
    if (!header) header = &local;
    header->kind = kind;
    header->version = static_cast<int16_t>(version);
    header->open_counter = 1;
    if (mmsm_lwrite(h, 0, header, ZM_HEADER_SIZE) != static_cast<int>(ZM_HEADER_SIZE))
    {
        mmsm_close(h);
        zm_file_error = ZM_FILE_FAILED;
        return -1;
    }
    return h;
}

int mmsm_open_zm_file(const char16_t* name, int memoryKind, int mode, ZM_HEADER* header, int testFlags,
                      int version, ZMFL_type kind)
{
    zm_file_error = ZM_FILE_OK;
    // Cleared so that ErrnoCode sees only what this open leaves.
    errno = 0;
    // Only the write modes check attributes first: a missing path gives ZM_FILE_FAILED, and a
    // read-only file or a directory gives ZM_FILE_NOT_READ_WRITE. Read modes learn of a missing
    // file from errno instead.
    if ((mode & 3) == ZM_MODE_RW || (mode & 3) == ZM_MODE_RW_EXCLUSIVE)
    {
        DWORD attributes = GetFileAttributesW(name);
        if (attributes == INVALID_FILE_ATTRIBUTES)
        {
            zm_file_error = ZM_FILE_FAILED;
            return -1;
        }
        if (attributes & (FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_DIRECTORY))
        {
            zm_file_error = ZM_FILE_NOT_READ_WRITE;
            return -1;
        }
    }
    int flags, share;
    ModeFlags(mode, &flags, &share);
    int h = mmsm_sopen(name, memoryKind, flags, share, ZMFL_S_IREADWRITE);
    if (h < 0)
    {
        zm_file_error = ErrnoCode(errno);
        return -1;
    }
    // The whole mode is stored, bit 3 included, because close_zm_file applies Counted to the
    // slot's access.
    zmfl_set_slot_words(h, static_cast<uint32_t>(mode), 0);
    ZM_HEADER local;
    if (!header) header = &local;
    // A header that cannot be read in full is ZM_FILE_NOT_HEADER without testing. Every failure
    // closes the handle.
    int code = ReadHeader(h, header) ? test_zm_header(header, testFlags, version, kind) : ZM_FILE_NOT_HEADER;
    if (code != ZM_FILE_OK)
    {
        mmsm_close(h);
        zm_file_error = code;
        return -1;
    }
    // The test ran before this increment, so ZM_TEST_IN_USE sees only other counted opens. The
    // caller's copy is raised too, so it matches the disk.
    if (Counted(static_cast<uint32_t>(mode)))
    {
        AdjustCounter(h, +1);
        ++header->open_counter;
    }
    return h;
}

int close_zm_file(int h)
{
    if (h < 0) return 0;
    // Lowered only for a slot that is in range, named, opened without error and counted, the same
    // Counted test the open used.
    if (h < zmfl_dsc.count && zmfl_dsc.slots[h].name && zmfl_dsc.slots[h].open_error == 0 &&
        Counted(zmfl_dsc.slots[h].access))
        AdjustCounter(h, -1);
    mmsm_close(h);
    return 0;
}

int zmfl_check_file(const char16_t* name, int testFlags, ZMFL_type kind)
{
    // A read-shared open never touches the counter. On success the result is ZM_FILE_OK, because
    // close_zm_file does not set zm_file_error.
    int h = mmsm_open_zm_file(name, MMSM_PASS_THROUGH, ZM_MODE_READ_SHARED, nullptr, testFlags, 0, kind);
    if (h >= 0) close_zm_file(h);
    return zm_file_error;
}

int zmfl_get_access(int h)
{
    // An invalid handle answers 3, the same value as ZM_MODE_READ_SHARED.
    if (h < 0 || h >= zmfl_dsc.count) return 3;
    return static_cast<int>(zmfl_dsc.slots[h].access & 3);
}

int get_zm_header(const char16_t* name, ZM_HEADER* header, int testFlags, ZMFL_type kind)
{
    // A file this process already has open is read through that handle, and that path returns the
    // test code and stores it. Otherwise the answer is -1, with the code in zm_file_error, or 0.
    int open = zmfl_get_handle(name);
    if (open >= 0) return zm_file_error = get_zm_header(open, header, testFlags, kind);
    int h = mmsm_open_zm_file(name, MMSM_PASS_THROUGH, ZM_MODE_READ_SHARED, header, testFlags, 0, kind);
    if (h < 0) return -1;
    close_zm_file(h);
    return 0;
}

int get_zm_header(int h, ZM_HEADER* header, int testFlags, ZMFL_type kind)
{
    if (h < 0) return -1;
    // -1 for a negative handle, ZM_FILE_NOT_HEADER for a short read, and otherwise the test result
    // with version 0.
    if (!ReadHeader(h, header)) return ZM_FILE_NOT_HEADER;
    return test_zm_header(header, testFlags, 0, kind);
}

int set_zm_header_vers(int h, int version)
{
    if (h < 0) return 0;
    int16_t v = static_cast<int16_t>(version);
    // Only the 2 bytes at offset 3 are written, and the position is restored. The answer is
    // mmsm_lwrite's result.
    uint64_t position = mmsm_lseek(h, 0, 1);
    int r = mmsm_lwrite(h, kVersionOffset, &v, sizeof v);
    mmsm_lseek(h, position, 0);
    return r;
}

bool read_zm_header_desc(int h, ZM_HEADER* header)
{
    // True only when all 224 bytes at offset 69 are transferred.
    return mmsm_lread(h, kDescOffset, header->desc, kDescSize) == static_cast<int>(kDescSize);
}

bool write_zm_header_desc(int h, const ZM_HEADER* header)
{
    return mmsm_lwrite(h, kDescOffset, header->desc, kDescSize) == static_cast<int>(kDescSize);
}

void zmfl_pack_header_description(char out[ZM_HEADER_DESC_LINES][ZM_HEADER_DESC_LINE], const char* text)
{
    // Zeroing first means a null or empty text leaves four empty lines, and lines past the text
    // stay empty.
    std::memset(out, 0, kDescSize);
    if (!text || !*text) return;
    int count = 0;
    // Lines are cut at 55 characters, and any line past the fourth is dropped.
    char** lines = cut_string_ext(const_cast<char*>(text), ZM_HEADER_DESC_LINE - 1, &count, 2 | 4);
    for (int i = 0; lines && i < count && i < ZM_HEADER_DESC_LINES; ++i)
    {
        std::string line = lines[i];
        // Removes the carriage return that text with CRLF line ends leaves at the end of a line.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        // A word longer than a line is cut: the slot keeps its terminator.
        std::strncpy(out[i], line.c_str(), ZM_HEADER_DESC_LINE - 1);
    }
    free_cut_string(lines);
}

void zmfl_unpack_header_description(ZMFL_HDR_STRING out,
                                    const char desc[ZM_HEADER_DESC_LINES][ZM_HEADER_DESC_LINE])
{
    constexpr size_t kMax = sizeof(ZMFL_HDR_STRING) - 1;
    std::string text;
    // A first slot with no zero in its 56 bytes is read as one text that runs on through the
    // following slots, up to 223 characters.
    if (!std::memchr(desc[0], 0, ZM_HEADER_DESC_LINE))
    {
        const char* all = desc[0];
        size_t n = 0;
        while (n < kMax && all[n])
            ++n;
        text.assign(all, n);
    }
    else
    {
        text = Line(desc[0]);
        // Lines are joined by single spaces and empty ones are skipped, so "Sales", "" and
        // "report" give "Sales report".
        for (int i = 1; i < ZM_HEADER_DESC_LINES; ++i)
        {
            std::string line = Line(desc[i]);
            if (!line.empty()) text += " " + line;
        }
        if (text.size() > kMax) text.resize(kMax);
    }
    // Copies the terminator too, at most 224 bytes.
    std::memcpy(out, text.c_str(), text.size() + 1);
}

bool zmfl_get_zm_header_desc(const char16_t* name, ZMFL_HDR_STRING out)
{
    ZM_HEADER header;
    // Emptied first so that out is "" on failure. The header is read with no tests.
    out[0] = 0;
    if (get_zm_header(name, &header, 0, 0) != 0) return false;
    zmfl_unpack_header_description(out, header.desc);
    return true;
}

char* zmfl_get_zm_header_desc(const char16_t* name)
{
    // One static buffer serves every call, so each call overwrites the text the previous one
    // returned.
    static ZMFL_HDR_STRING buffer;
    return zmfl_get_zm_header_desc(name, buffer) ? buffer : nullptr;
}

bool zmfl_set_zm_header_desc(const char16_t* name, const char* text)
{
    ZM_HEADER header;
    // Only desc is written; the other default fields built here never reach the file.
    zmfl_pack_header_description(header.desc, text);
    int open = zmfl_get_handle(name);
    if (open >= 0) return write_zm_header_desc(open, &header);
    // The read-write open is counted, so the counter rises and falls around the write, and a
    // read-only file fails.
    int h = mmsm_open_zm_file(name, MMSM_PASS_THROUGH, ZM_MODE_RW, nullptr, 0, 0, 0);
    if (h < 0) return false;
    bool ok = write_zm_header_desc(h, &header);
    close_zm_file(h);
    return ok;
}

char* strdup_full_header_description(const ZM_HEADER* header)
{
    // Unlike zmfl_unpack_header_description, lines are joined by '\n' and the first empty line
    // ends the text, so any line after a gap is lost.
    std::string text = Line(header->desc[0]);
    for (int i = 1; i < ZM_HEADER_DESC_LINES; ++i)
    {
        std::string line = Line(header->desc[i]);
        if (line.empty()) break;
        text += "\n" + line;
    }
    return str_dup(text.c_str());
}

void zmfl_put_filename_into_header_dsc(ZM_HEADER* header, const char16_t* path)
{
    // Only the name part of the path is packed into the description.
    ZM_PATH_PARTS parts = split_path(path);
    // Characters Windows-1250 lacks become '?'.
    std::string name = pal::EncodeCodePage(1250, parts.name, '?');
    zmfl_pack_header_description(header->desc, name.c_str());
}
