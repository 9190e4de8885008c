/*
 * Implements the zmfl open-file table and the calls on it. An open maps the runtime-style flags to
 * CreateFileW's access, disposition, attributes and share mode. TakeSlot then stores the handle
 * and a copy of the name, reusing a freed slot before growing the array. Every other call turns
 * the integer back into a Windows handle through WinHandle or checks it with Valid. The table is
 * one global that all calls share. A static object frees its storage when the module's statics are
 * destroyed, leaving handles open.
 */
#include "zm/base/zmfl.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "platform/rtl/wcrt.h"
#include "platform/win32/safe_replace.h"
#include "platform/win32/windows.h"
#include "zm/base/zm_error.h"
#include "zm/base/zm_path.h"
#include "zm/base/zm_strutil.h"

// No slots yet; the first growth adds step, 1 slot.
ZMFL_TABLE zmfl_dsc = {nullptr, 0, 0, 1};

namespace
{

// Releases the table's storage when the library goes; open files stay as they are.
struct TableRelease
{
    ~TableRelease()
    {
        std::free(zmfl_dsc.slots);
        zmfl_dsc.slots = nullptr;
        zmfl_dsc.count = zmfl_dsc.capacity = 0;
    }
} g_tableRelease;

constexpr double kDaysFrom1601To1899 = 109205.0;
// A day has 86,400 seconds of 10,000,000 FILETIME ticks each, that is 864,000,000,000 ticks.
constexpr double kFileTimePerDay = 864000000000.0;

int get_first_empty_slot()
{
    // A null name marks a freed slot. Its mode and error words are reset here, because only new
    // slots are zeroed.
    for (int i = 0; i < zmfl_dsc.count; ++i)
        if (!zmfl_dsc.slots[i].name)
        {
            zmfl_dsc.slots[i].access = 0;
            zmfl_dsc.slots[i].open_error = 0;
            return i;
        }
    if (zmfl_dsc.count >= zmfl_dsc.capacity)
    {
        // Growth is the step at first, then twice the count: capacities run 1, 3, 9, 27. New slots
        // are zeroed and get an invalid handle.
        int grow = zmfl_dsc.count ? 2 * zmfl_dsc.count : zmfl_dsc.step;
        int capacity = zmfl_dsc.capacity + grow;
        auto* slots = static_cast<ZMFL_SLOT*>(std::realloc(zmfl_dsc.slots, capacity * sizeof(ZMFL_SLOT)));
        // Running out of memory ends the process, so a slot is always returned.
        if (!slots) dispaly_out_of_memory_and_exit();
        std::memset(slots + zmfl_dsc.capacity, 0, (capacity - zmfl_dsc.capacity) * sizeof(ZMFL_SLOT));
        for (int i = zmfl_dsc.capacity; i < capacity; ++i)
            slots[i].handle = INVALID_HANDLE_VALUE;
        zmfl_dsc.slots = slots;
        zmfl_dsc.capacity = capacity;
    }
    // count is a high-water mark: closing a slot frees it for reuse but never lowers count.
    return zmfl_dsc.count++;
}

int TakeSlot(HANDLE handle, const char16_t* name, int flags = -1, int shflags = 0)
{
    int h = get_first_empty_slot();
    ZMFL_SLOT& s = zmfl_dsc.slots[h];
    s.handle = handle;
    s.open_flags = flags;
    s.share_flags = shflags;
    // A null name is stored as an empty string, so the slot still counts as taken.
    s.name = wcs_dup(name ? name : u"");
    if (!s.name) dispaly_out_of_memory_and_exit();
    return h;
}

// A handle outside the table reaches the file API as an invalid one instead of reading beyond it.
HANDLE WinHandle(int h)
{
    return h >= 0 && h < zmfl_dsc.count ? zmfl_dsc.slots[h].handle : INVALID_HANDLE_VALUE;
}

bool Valid(int h)
{
    // A closed slot inside count fails here, while WinHandle gives the invalid handle that
    // zmfl_close left in it.
    return h >= 0 && h < zmfl_dsc.count && zmfl_dsc.slots[h].name;
}

} // namespace

DWORD get_desired_access(int flags)
{
    // Only the low two bits count; the value 3 asks for reading data only.
    switch (flags & 3)
    {
    case 0:
        return GENERIC_READ;
    case 1:
        return GENERIC_WRITE;
    case 2:
        return GENERIC_READ | GENERIC_WRITE;
    default:
        return FILE_READ_DATA;
    }
}

DWORD get_creation_disposition(int flags)
{
    // Create plus exclusive gives CREATE_NEW with or without truncate. Truncate without create
    // gives TRUNCATE_EXISTING, also with exclusive (0x600). Exclusive alone opens an existing
    // file. Example: create plus truncate, 0x300, is CREATE_ALWAYS.
    switch (flags & 0x700)
    {
    case 0x100:
        return OPEN_ALWAYS;
    case 0x200:
    case 0x600:
        return TRUNCATE_EXISTING;
    case 0x300:
        return CREATE_ALWAYS;
    case 0x500:
    case 0x700:
        return CREATE_NEW;
    default:
        return OPEN_EXISTING; // 0x000, 0x400
    }
}

DWORD get_flags_and_attributes(int flags)
{
    // A temporary file is deleted when its last handle closes.
    return (flags & ZMFL_O_TEMPORARY) ? FILE_FLAG_DELETE_ON_CLOSE | FILE_ATTRIBUTE_TEMPORARY
                                      : FILE_ATTRIBUTE_NORMAL;
}

DWORD get_share_mode(int shflags)
{
    // Deny-none and any unknown value share both reading and writing.
    switch (shflags & 0x70)
    {
    case ZMFL_SH_DENYRW:
        return 0;
    case ZMFL_SH_DENYWR:
        return FILE_SHARE_READ;
    case ZMFL_SH_DENYRD:
        return FILE_SHARE_WRITE;
    default:
        return FILE_SHARE_READ | FILE_SHARE_WRITE;
    }
}

int zmfl_open(const char16_t* name, int flags, int)
{
    // zmfl_open shares nothing and ignores pmode. The slot records deny-read-write so a reopen in
    // zmfl_replace_contents also shares nothing.
    HANDLE handle = CreateFileW(name, get_desired_access(flags), 0, nullptr, get_creation_disposition(flags),
                                get_flags_and_attributes(flags), nullptr);
    if (handle == INVALID_HANDLE_VALUE)
    {
        errno = ZMFL_ERR_TOO_MANY; // whatever the cause, as the layer always did
        return -1;
    }
    return TakeSlot(handle, name, flags, ZMFL_SH_DENYRW);
}

int zmfl_sopen(const char16_t* name, int flags, int shflags, int)
{
    HANDLE handle = CreateFileW(name, get_desired_access(flags), get_share_mode(shflags), nullptr,
                                get_creation_disposition(flags), get_flags_and_attributes(flags), nullptr);
    if (handle == INVALID_HANDLE_VALUE)
    {
        DWORD error = GetLastError();
        // Any failure other than denied access or too many open files is reported as not found.
        errno = error == ERROR_ACCESS_DENIED         ? ZMFL_ERR_ACCESS
                : error == ERROR_TOO_MANY_OPEN_FILES ? ZMFL_ERR_TOO_MANY
                                                     : ZMFL_ERR_NOT_FOUND;
        return -1;
    }
    return TakeSlot(handle, name, flags, shflags);
}

int register_file(HANDLE handle, const char16_t* name)
{
    // A registered handle gets open flags -1 and share flags 0, so zmfl_replace_contents writes
    // such a file in place.
    return TakeSlot(handle, name);
}

bool zmfl_close(int h)
{
    if (h < 0) return false;
    // Closing a free or out-of-table handle returns false and changes nothing.
    if (!Valid(h)) return false;
    ZMFL_SLOT& s = zmfl_dsc.slots[h];
    CloseHandle(s.handle);
    std::free(s.name);
    s.name = nullptr;
    s.handle = INVALID_HANDLE_VALUE;
    return true;
}

int zmfl_read(int h, void* buffer, unsigned count)
{
    if (h < 0) return 0;
    DWORD got = 0;
    // A handle outside the table reaches ReadFile as invalid, so the call fails and returns -1.
    if (!ReadFile(WinHandle(h), buffer, count, &got, nullptr)) return -1;
    return static_cast<int>(got);
}

int zmfl_write(int h, const void* buffer, unsigned count)
{
    if (h < 0) return 0;
    DWORD put = 0;
    if (!WriteFile(WinHandle(h), buffer, count, &put, nullptr)) return -1;
    return static_cast<int>(put);
}

int zmfl_lread(int h, long offset, void* buffer, unsigned count)
{
    if (h < 0) return 0;
    // The seek result is not checked; a failed seek leaves the read at the old position.
    zmfl_lseek(h, static_cast<unsigned long long>(offset), 0);
    return zmfl_read(h, buffer, count);
}

int zmfl_lwrite(int h, long offset, const void* buffer, unsigned count)
{
    if (h < 0) return 0;
    zmfl_lseek(h, static_cast<unsigned long long>(offset), 0);
    return zmfl_write(h, buffer, count);
}

uint32_t zmfl_lseek(int h, unsigned long long offset, int origin)
{
    if (h < 0) return 0xFFFFFFFFu;
    // A signed 32-bit distance, no high part.
    LONG distance = static_cast<LONG>(static_cast<uint32_t>(offset));
    return SetFilePointer(WinHandle(h), distance, nullptr, static_cast<DWORD>(origin));
}

uint32_t zmfl_tell(int h)
{
    if (h < 0) return 0xFFFFFFFFu;
    return SetFilePointer(WinHandle(h), 0, nullptr, FILE_CURRENT);
}

uint32_t zmfl_filelength(int h)
{
    if (h < 0) return 0;
    DWORD size = GetFileSize(WinHandle(h), nullptr);
    // 0xFFFFFFFF is both a failure and a possible size; only a set last error makes it a failure,
    // reported as 0.
    return size == INVALID_FILE_SIZE && GetLastError() != ERROR_SUCCESS ? 0 : size;
}

int zmfl_chsize(int h, unsigned long long size)
{
    if (h < 0) return -1;
    // A seek failure is told apart from a position of 0xFFFFFFFF the same way before the end of
    // file is set.
    if (zmfl_lseek(h, size, 0) == 0xFFFFFFFFu && GetLastError() != ERROR_SUCCESS) return -1;
    return SetEndOfFile(WinHandle(h)) ? 0 : -1;
}

void zmfl_commit_file(int h)
{
    // Bit 1 of the access word marks a read-only file, which is not flushed; a handle outside the
    // table does nothing.
    if (h < 0 || h >= zmfl_dsc.count || (zmfl_dsc.slots[h].access & 2)) return;
    FlushFileBuffers(WinHandle(h));
}

int zmfl_lock(int h, long offset, long length)
{
    // Only the low 32 bits of offset and length are used; a negative handle reaches LockFile as
    // invalid and gives -1.
    return LockFile(WinHandle(h), static_cast<DWORD>(offset), 0, static_cast<DWORD>(length), 0) ? 0 : -1;
}

int zmfl_unlock(int h, long offset, long length)
{
    return UnlockFile(WinHandle(h), static_cast<DWORD>(offset), 0, static_cast<DWORD>(length), 0) ? 0 : -1;
}

TDateTime zmfl_get_creation_time(int h)
{
    if (h < 0) return TDateTime(0.0);
    FILETIME creation{};
    if (!GetFileTime(WinHandle(h), &creation, nullptr, nullptr)) return TDateTime(0.0);
    SYSTEMTIME check{};
    // The conversion only checks that the time is valid; its result is not used. A FILETIME of
    // 109,205 days gives 0.0.
    if (!FileTimeToSystemTime(&creation, &check)) return TDateTime(0.0);
    return TDateTime(static_cast<double>(pal::FileTimeToUInt64(creation)) / kFileTimePerDay -
                     kDaysFrom1601To1899);
}

void zmfl_set_creation_time(int h, TDateTime time)
{
    if (h < 0) return;
    // The inverse of the read. Times at or before the FILETIME epoch, NaN, and values near the
    // 64-bit limit are dropped without a call. The 0.5 rounds to the nearest tick.
    double units = (time.Val + kDaysFrom1601To1899) * kFileTimePerDay;
    if (!(units > 0) || units >= 9.2e18) return;
    FILETIME creation = pal::UInt64ToFileTime(static_cast<uint64_t>(units + 0.5));
    SetFileTime(WinHandle(h), &creation, nullptr, nullptr);
}

bool zmfl_is_opened(const char16_t* name)
{
    return zmfl_get_handle(name) >= 0;
}

int zmfl_get_handle(const char16_t* name)
{
    if (!name) return -1;
    for (int i = 0; i < zmfl_dsc.count; ++i)
        if (zmfl_dsc.slots[i].name && _wcsicmp(zmfl_dsc.slots[i].name, name) == 0) return i;
    return -1;
}

const char16_t* zmfl_get_file_name(int h)
{
    return h >= 0 && h < zmfl_dsc.count ? zmfl_dsc.slots[h].name : nullptr;
}

bool has_write_access(const char16_t* name)
{
    int h = zmfl_get_handle(name);
    // An open file answers from its access word alone: bit 1 set means no write access.
    if (h >= 0) return (zmfl_dsc.slots[h].access & 2) == 0;
    const bool existed = is_file(name, 0);
    // Opening for appending, as the runtime library's "a" mode does, and closing again.
    HANDLE probe = CreateFileW(name, GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_ALWAYS,
                               FILE_ATTRIBUTE_NORMAL, nullptr);
    if (probe == INVALID_HANDLE_VALUE) return false;
    CloseHandle(probe);
    // OPEN_ALWAYS may have created the file, so a file that did not exist before is deleted again.
    if (!existed) DeleteFileW(name);
    return true;
}

int zmfl_copy_file_h_h(int dst, int src)
{
    // Both files are rewound, so the copy starts at offset 0 and dst ends up positioned after the
    // copied bytes. Results: 0 done, 1 short write, 2 failed read, and 3 from zmfl_copy_file_n_h
    // when dst cannot be opened.
    zmfl_lseek(dst, 0, 0);
    zmfl_lseek(src, 0, 0);
    std::vector<char> buffer(65536);
    for (;;)
    {
        int got = zmfl_read(src, buffer.data(), static_cast<unsigned>(buffer.size()));
        if (got < 0) return 2; // a failed read: nothing more is written
        if (got == 0) break;
        if (zmfl_write(dst, buffer.data(), static_cast<unsigned>(got)) != got) return 1;
    }
    zmfl_commit_file(dst);
    return 0;
}

int zmfl_copy_file_n_h(const char16_t* dstName, int src)
{
    // dst is created or emptied, shares everything, and is closed whatever the copy returned.
    int dst = zmfl_sopen(dstName, ZMFL_O_BINARY | ZMFL_O_CREAT | ZMFL_O_TRUNC | ZMFL_O_WRONLY, ZMFL_SH_DENYNO,
                         ZMFL_S_IREADWRITE);
    if (dst < 0) return 3;
    int r = zmfl_copy_file_h_h(dst, src);
    zmfl_close(dst);
    return r;
}

uint32_t zmfl_get_access_word(int h)
{
    return Valid(h) ? zmfl_dsc.slots[h].access : 0;
}

void zmfl_set_slot_words(int h, uint32_t access, uint32_t open_error)
{
    if (!Valid(h)) return;
    zmfl_dsc.slots[h].access = access;
    zmfl_dsc.slots[h].open_error = open_error;
}

namespace
{

bool WriteAll(HANDLE handle, const void* data, uint32_t size)
{
    DWORD put = 0;
    // Fails unless every byte was written.
    return WriteFile(handle, data, size, &put, nullptr) && put == size;
}

bool WriteInPlace(int h, const void* data, uint32_t size)
{
    HANDLE w = WinHandle(h);
    // The chain stops at the first failing step; SetEndOfFile cuts the old tail when the new
    // content is shorter.
    return SetFilePointer(w, 0, nullptr, FILE_BEGIN) == 0 && WriteAll(w, data, size) && SetEndOfFile(w) &&
           FlushFileBuffers(w);
}

} // namespace

bool zmfl_replace_contents(int h, const void* data, uint32_t size)
{
    if (!Valid(h)) return false;
    ZMFL_SLOT& slot = zmfl_dsc.slots[h];
    if (slot.open_flags < 0 || (slot.open_flags & ZMFL_O_TEMPORARY)) return WriteInPlace(h, data, size);

    const std::u16string name = slot.name;
    pal::SafeReplace replace(name);
    // A failed write leaves the old file and the handle as they were.
    if (!replace.Write(data, size)) return false;
    // The old file is let go only now that the new content is safe beside it.
    CloseHandle(slot.handle);
    const bool moved = replace.Commit();
    // OPEN_EXISTING replaces the stored disposition on purpose. For create plus truncate, 0x300,
    // the stored disposition would be CREATE_ALWAYS and empty the new content again. Access,
    // sharing and attributes stay as at open.
    slot.handle =
        CreateFileW(name.c_str(), get_desired_access(slot.open_flags), get_share_mode(slot.share_flags),
                    nullptr, OPEN_EXISTING, get_flags_and_attributes(slot.open_flags), nullptr);
    // The slot keeps its name with an invalid handle, so it stays taken and every call on it fails
    // until zmfl_close.
    if (slot.handle == INVALID_HANDLE_VALUE) return false;
    SetFilePointer(slot.handle, static_cast<LONG>(size), nullptr, FILE_BEGIN);
    // The handle is open again even when the rename failed; the result tells only whether the
    // rename succeeded.
    return moved;
}
