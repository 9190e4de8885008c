#pragma once
// The zmfl file layer: runtime-library style file access over the Windows file API. A file is
// named by its handle, the index of a slot in the process-wide open-file table; -1 is no file.
// Every operation but zmfl_lock, zmfl_unlock and zmfl_get_file_name answers a negative handle
// with its neutral value, so a failed open can be passed on. Offsets and lengths pass through the
// 32-bit calls: files beyond 2 GiB are outside the layer. Used from one thread.

#include <cstdint>

#include "platform/rtl/date_time.h"
#include "platform/win32/win_types.h"

// Open flags (the runtime library's values).
constexpr int ZMFL_O_RDONLY = 0x0000;
constexpr int ZMFL_O_WRONLY = 0x0001;
constexpr int ZMFL_O_RDWR = 0x0002;
constexpr int ZMFL_O_CREAT = 0x0100;
constexpr int ZMFL_O_TRUNC = 0x0200;
constexpr int ZMFL_O_EXCL = 0x0400;
constexpr int ZMFL_O_TEXT = 0x4000;
constexpr int ZMFL_O_BINARY = 0x8000;
constexpr int ZMFL_O_TEMPORARY = 0x10000000;
// Share flags of zmfl_sopen.
constexpr int ZMFL_SH_DENYRW = 0x10;
constexpr int ZMFL_SH_DENYWR = 0x20;
constexpr int ZMFL_SH_DENYRD = 0x30;
constexpr int ZMFL_SH_DENYNO = 0x40;

// Permission mode of a created file (the runtime's S_IREAD and S_IWRITE).
constexpr int ZMFL_S_IREAD = 0x100;
constexpr int ZMFL_S_IWRITE = 0x80;
constexpr int ZMFL_S_IREADWRITE = ZMFL_S_IREAD | ZMFL_S_IWRITE;

// The error numbers a failing open leaves in errno (the library's own numbers, not POSIX ones).
constexpr int ZMFL_ERR_NOT_FOUND = 2;
constexpr int ZMFL_ERR_TOO_MANY = 4;
constexpr int ZMFL_ERR_ACCESS = 5;

struct ZMFL_SLOT
{
    char16_t* name;      // heap copy of the path as given; null marks a free slot
    uint32_t access;     // the container layer's mode word (bit 1: read-only, bit 3: not counted)
    uint32_t open_error; // the container layer's error at opening
    HANDLE handle;       // INVALID_HANDLE_VALUE once closed
    int open_flags;      // as given at open (-1 for a registered handle), to open the file again
    int share_flags;
};

struct ZMFL_TABLE
{
    ZMFL_SLOT* slots;
    int count; // slots in use so far; never shrinks
    int capacity;
    int step; // first growth step
};

extern ZMFL_TABLE zmfl_dsc;

DWORD get_desired_access(int flags);
DWORD get_creation_disposition(int flags);
DWORD get_flags_and_attributes(int flags);
DWORD get_share_mode(int shflags);

int zmfl_open(const char16_t* name, int flags, int pmode);
int zmfl_sopen(const char16_t* name, int flags, int shflags, int pmode);
int register_file(HANDLE handle, const char16_t* name);
bool zmfl_close(int h);
int zmfl_read(int h, void* buffer, unsigned count);
int zmfl_write(int h, const void* buffer, unsigned count);
int zmfl_lread(int h, long offset, void* buffer, unsigned count);
int zmfl_lwrite(int h, long offset, const void* buffer, unsigned count);
uint32_t zmfl_lseek(int h, unsigned long long offset, int origin);
uint32_t zmfl_tell(int h);
uint32_t zmfl_filelength(int h);
int zmfl_chsize(int h, unsigned long long size);
void zmfl_commit_file(int h);
int zmfl_lock(int h, long offset, long length);
int zmfl_unlock(int h, long offset, long length);
TDateTime zmfl_get_creation_time(int h);
void zmfl_set_creation_time(int h, TDateTime time);
bool zmfl_is_opened(const char16_t* name);
int zmfl_get_handle(const char16_t* name);
const char16_t* zmfl_get_file_name(int h);
bool has_write_access(const char16_t* name);
int zmfl_copy_file_h_h(int dst, int src);
int zmfl_copy_file_n_h(const char16_t* dstName, int src);

// Replaces the whole content of the open file h by size bytes without putting the old content at
// risk: the bytes go to a new file beside it, which is then renamed over the old one, and the
// handle is opened again on the new file. A temporary (delete-on-close) or registered file is
// written in place. The handle's position is at the end of the data afterwards; byte-range locks
// of the handle do not survive the replacement.
bool zmfl_replace_contents(int h, const void* data, uint32_t size);

// Slot words of the container layer (handles inside the table only).
uint32_t zmfl_get_access_word(int h);
void zmfl_set_slot_words(int h, uint32_t access, uint32_t open_error);
