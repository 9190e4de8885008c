/*
 * Emulates the Windows file API on Linux descriptors and keeps, in one process-wide State, what
 * Linux does not enforce: share modes, byte-range locks and delete-on-close. CreateFileW opens a
 * descriptor, checks the share modes of the other handles to the same device and inode, and
 * registers an OpenFile in the handle table. The other calls find it through Lookup under the same
 * mutex, and CloseHandle drops its locks and wakes waiters. The name functions map paths and errno
 * values, and the time functions convert 100-nanosecond FILETIME counts.
 */
#include "platform/win32/file_api.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <condition_variable>
#include <cstring>
#include <ctime>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

#include "platform/rtl/codepage.h"
#include "platform/rtl/regular_file.h"
#include "platform/win32/handle_table.h"
#include "platform/win32/kernel.h"

namespace
{

constexpr int64_t kEpochDifference = 11644473600LL; // seconds from 1601 to 1970
constexpr const char* kCreationAttr = "user.win32.creation";

// Identifies a file by device and inode, so different paths or hard links to one file share one
// Identity; the ordering lets it key a std::map.
struct FileId
{
    dev_t dev;
    ino_t ino;
    bool operator<(const FileId& o) const { return dev != o.dev ? dev < o.dev : ino < o.ino; }
};

// One CreateFileW handle: its descriptor, the read, write and delete rights it was opened with,
// and the sharing it allows. These are checked against every other handle of the same file.
struct OpenFile
{
    int fd = -1;
    FileId id{};
    bool read = false;
    bool write = false;
    bool del = false;
    DWORD share = 0;
};

// One locked byte range. owner ties the lock to a handle so CloseHandle and Unlock can find that
// handle's locks; a lock of length 0 overlaps nothing.
struct ByteLock
{
    const OpenFile* owner;
    uint64_t offset;
    uint64_t length;
    bool exclusive;
};

// Everything the process knows about one file: its open handles, their locks, delete-on-close.
struct Identity
{
    // Each pointer is deleted by CloseHandle after being removed here.
    std::vector<OpenFile*> opens;
    std::vector<ByteLock> locks;
    bool deleteOnClose = false;
    // The path given at open time. The file is removed by this name only if the name still refers
    // to the same inode.
    std::string deletePath;
};

struct State
{
    std::mutex mutex;
    // Lock waits sleep on this; CloseHandle and Unlock wake every waiter to check again.
    std::condition_variable lockReleased;
    std::map<FileId, Identity> identities;
    std::map<FileId, uint64_t> creationTimes; // where the file system keeps no attribute
    UINT errorMode = 0;
};

State& S()
{
    static State* state = new State; // lives as long as any handle may
    return *state;
}

bool Fail(DWORD error)
{
    SetLastError(error);
    return false;
}

// Call right after the call that failed, before anything else may touch errno.
BOOL FailErrno()
{
    return Fail(pal::ErrorFromErrno(errno));
}

std::string ParentOf(const std::string& path)
{
    size_t slash = path.find_last_of('/');
    // A bare name has the current folder as its parent.
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

bool IsDirectory(const std::string& path)
{
    struct stat st
    {
    };
    return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// ENOENT means a missing file when its folder exists, else a missing path.
DWORD MissingError(const std::string& path)
{
    return IsDirectory(ParentOf(path)) ? ERROR_FILE_NOT_FOUND : ERROR_PATH_NOT_FOUND;
}

DWORD ErrorFor(int error, const std::string& path)
{
    return error == ENOENT ? MissingError(path) : pal::ErrorFromErrno(error);
}

bool ReadOnlyMode(mode_t mode)
{
    // Only the owner's write bit decides read-only, whoever the caller is.
    return (mode & S_IWUSR) == 0;
}

// The open handle behind a HANDLE, or null with ERROR_INVALID_HANDLE (also for a closed one).
OpenFile* Lookup(HANDLE h)
{
    auto* f = pal::HandleTable::Instance().Get<OpenFile>(h, pal::HandleKind::File);
    if (!f)
    {
        SetLastError(ERROR_INVALID_HANDLE);
        return nullptr;
    }
    return f;
}

bool Overlaps(uint64_t aOff, uint64_t aLen, uint64_t bOff, uint64_t bLen)
{
    if (aLen == 0 || bLen == 0) return false;
    // An end that would pass 2^64 is capped, so offset 10 with length UINT64_MAX ends at
    // UINT64_MAX instead of wrapping around to 9.
    uint64_t aEnd = aOff + aLen < aOff ? UINT64_MAX : aOff + aLen;
    uint64_t bEnd = bOff + bLen < bOff ? UINT64_MAX : bOff + bLen;
    // Ranges are half-open: [0,10) and [10,20) do not overlap.
    return aOff < bEnd && bOff < aEnd;
}

// Whether a read (or write) of the range by f collides with a lock of another handle (for a
// write also with a shared lock of its own).
bool IoBlocked(const OpenFile* f, uint64_t offset, uint64_t length, bool write)
{
    auto it = S().identities.find(f->id);
    if (it == S().identities.end()) return false;
    for (const ByteLock& l : it->second.locks)
    {
        if (!Overlaps(offset, length, l.offset, l.length)) continue;
        // Another handle's lock blocks writes whatever its kind, and blocks reads only when it is
        // exclusive.
        if (l.owner != f && (write || l.exclusive)) return true;
        // A handle's own shared lock blocks its own writes; its own exclusive lock blocks nothing
        // for it.
        if (l.owner == f && write && !l.exclusive) return true;
    }
    return false;
}

bool LockConflicts(const Identity& id, uint64_t offset, uint64_t length, bool exclusive)
{
    for (const ByteLock& l : id.locks)
        if (Overlaps(offset, length, l.offset, l.length) && (exclusive || l.exclusive)) return true;
    return false;
}

// As on the original platform, opens without data or delete access (attributes only) neither
// restrict others nor are restricted.
bool ShareConflict(const Identity& id, const OpenFile& n)
{
    if (!n.read && !n.write && !n.del) return false;
    for (const OpenFile* e : id.opens)
    {
        if (!e->read && !e->write && !e->del) continue;
        // Each side's rights must be allowed by the other side's sharing: a new reader needs
        // FILE_SHARE_READ from every open, and a new open without FILE_SHARE_READ refuses any
        // existing reader.
        if ((n.read && !(e->share & FILE_SHARE_READ)) || (n.write && !(e->share & FILE_SHARE_WRITE)) ||
            (n.del && !(e->share & FILE_SHARE_DELETE)))
            return true;
        if ((e->read && !(n.share & FILE_SHARE_READ)) || (e->write && !(n.share & FILE_SHARE_WRITE)) ||
            (e->del && !(n.share & FILE_SHARE_DELETE)))
            return true;
    }
    return false;
}

// Open handles of the file at path that refuse the given sharing (a rename or delete needs
// FILE_SHARE_DELETE of every one). Caller holds the mutex.
bool OpenWithout(const std::string& path, DWORD shareBit, bool anyOpen = false)
{
    struct stat st
    {
    };
    // A path that cannot be stat'ed has no open handles that could refuse.
    if (stat(path.c_str(), &st) != 0) return false;
    auto it = S().identities.find(FileId{st.st_dev, st.st_ino});
    if (it == S().identities.end()) return false;
    for (const OpenFile* e : it->second.opens)
        if (anyOpen || !(e->share & shareBit)) return true;
    return false;
}

bool ReadCreationAttr(int fd, const char* path, uint64_t* value)
{
    uint64_t v = 0;
    ssize_t n =
        fd >= 0 ? fgetxattr(fd, kCreationAttr, &v, sizeof v) : getxattr(path, kCreationAttr, &v, sizeof v);
    // An attribute that is missing or of another size counts as absent.
    if (n != static_cast<ssize_t>(sizeof v)) return false;
    *value = v;
    return true;
}

uint64_t StatTime(const timespec& ts)
{
    return pal::UnixToFileTime(ts.tv_sec, ts.tv_nsec);
}

// Tries, in order: the stored attribute, the value kept in memory for file systems without
// attributes, the birth time from statx, and last the change time.
uint64_t CreationTime(int fd, const char* path, const struct stat& st)
{
    uint64_t v;
    if (ReadCreationAttr(fd, path, &v)) return v;
    {
        // Only the map lookup holds the mutex; the attribute and statx calls run without it.
        std::lock_guard<std::mutex> lock(S().mutex);
        auto it = S().creationTimes.find(FileId{st.st_dev, st.st_ino});
        if (it != S().creationTimes.end()) return it->second;
    }
    struct statx sx
    {
    };
    int r =
        fd >= 0 ? statx(fd, "", AT_EMPTY_PATH, STATX_BTIME, &sx) : statx(AT_FDCWD, path, 0, STATX_BTIME, &sx);
    if (r == 0 && (sx.stx_mask & STATX_BTIME))
        return pal::UnixToFileTime(sx.stx_btime.tv_sec, sx.stx_btime.tv_nsec);
    return StatTime(st.st_ctim);
}

DWORD AttributesOf(const std::string& path, const struct stat& st)
{
    DWORD a = S_ISDIR(st.st_mode) ? FILE_ATTRIBUTE_DIRECTORY : FILE_ATTRIBUTE_ARCHIVE;
    if (ReadOnlyMode(st.st_mode)) a |= FILE_ATTRIBUTE_READONLY;
    size_t slash = path.find_last_of('/');
    std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    // A name starting with a dot counts as hidden, but . and .. do not.
    if (name.size() > 1 && name[0] == '.' && name != "..") a |= FILE_ATTRIBUTE_HIDDEN;
    return a;
}

bool Unlink(const std::string& path, const FileId* onlyIf)
{
    if (onlyIf)
    {
        struct stat st
        {
        };
        // With onlyIf, the name is removed only while it still refers to that file, so a file
        // created at the same path since then stays.
        if (stat(path.c_str(), &st) != 0 || st.st_dev != onlyIf->dev || st.st_ino != onlyIf->ino)
            return false;
    }
    return unlink(path.c_str()) == 0;
}

} // namespace

namespace pal
{

std::string ToLinuxPath(std::u16string_view path)
{
    // A drive letter is dropped and backslashes become slashes: C:\Data\a.txt becomes /Data/a.txt.
    if (path.size() >= 2 && path[1] == u':' &&
        ((path[0] >= u'A' && path[0] <= u'Z') || (path[0] >= u'a' && path[0] <= u'z')))
        path.remove_prefix(2);
    std::string out = EncodeCodePage(65001, path);
    std::replace(out.begin(), out.end(), '\\', '/');
    return out;
}

std::string ToLinuxPath(const char16_t* path)
{
    return ToLinuxPath(std::u16string_view(path ? path : u""));
}

uint64_t UnixToFileTime(int64_t seconds, long nanoseconds)
{
    // Counts 100-nanosecond ticks: Unix second 0 gives 11644473600 * 10^7 = 116444736000000000.
    // Times before the FILETIME epoch are clamped to 0.
    int64_t t = (seconds + kEpochDifference) * 10000000LL + nanoseconds / 100;
    return t < 0 ? 0 : static_cast<uint64_t>(t);
}

// The reverse conversion, with the remaining ticks as nanoseconds in steps of 100; a FILETIME
// before 1970 gives negative seconds.
void FileTimeToUnix(uint64_t fileTime, int64_t* seconds, long* nanoseconds)
{
    *seconds = static_cast<int64_t>(fileTime / 10000000ULL) - kEpochDifference;
    *nanoseconds = static_cast<long>(fileTime % 10000000ULL) * 100;
}

} // namespace pal

// ---- Files ----

HANDLE CreateFileW(LPCWSTR fileName, DWORD desiredAccess, DWORD shareMode, LPSECURITY_ATTRIBUTES,
                   DWORD disposition, DWORD flagsAndAttributes, HANDLE)
{
    if (!fileName || !*fileName)
    {
        SetLastError(ERROR_PATH_NOT_FOUND);
        return INVALID_HANDLE_VALUE;
    }
    // The check relies on the dispositions being consecutive values from CREATE_NEW to
    // TRUNCATE_EXISTING.
    if (disposition < CREATE_NEW || disposition > TRUNCATE_EXISTING)
    {
        SetLastError(ERROR_INVALID_PARAMETER);
        return INVALID_HANDLE_VALUE;
    }
    const std::string path = pal::ToLinuxPath(fileName);
    const bool deleteOnClose = flagsAndAttributes & FILE_FLAG_DELETE_ON_CLOSE;
    auto file = std::make_unique<OpenFile>();
    // Generic and specific rights are folded into three flags, read, write and delete;
    // delete-on-close implies the delete right.
    file->read = desiredAccess & (GENERIC_READ | GENERIC_ALL | FILE_READ_DATA);
    file->write = desiredAccess & (GENERIC_WRITE | GENERIC_ALL | FILE_WRITE_DATA | FILE_APPEND_DATA);
    file->del = (desiredAccess & (DELETE | GENERIC_ALL)) || deleteOnClose;
    file->share = shareMode;
    // Truncation needs write access; without it the call fails before anything is opened.
    if (disposition == TRUNCATE_EXISTING && !file->write)
    {
        SetLastError(ERROR_INVALID_PARAMETER);
        return INVALID_HANDLE_VALUE;
    }

    // O_CLOEXEC keeps the descriptor out of child processes.
    int flags = O_CLOEXEC | (file->write ? (file->read ? O_RDWR : O_WRONLY) : O_RDONLY);
    // The read-only attribute only affects the mode of a file created by this call.
    mode_t mode = (flagsAndAttributes & FILE_ATTRIBUTE_READONLY) ? 0444 : 0666;
    bool existed = true;
    int fd = -1;
    // Unlike a path of the original platform, a path here may name a pipe, whose opening would
    // wait for its other end: a pipe is refused as a folder is.
    if (disposition == CREATE_NEW || disposition == CREATE_ALWAYS || disposition == OPEN_ALWAYS)
    {
        // O_CREAT with O_EXCL creates the file and reports whether it already existed in one step;
        // on EEXIST, CREATE_ALWAYS and OPEN_ALWAYS open the existing file instead.
        fd = pal::OpenWithoutWaiting(path, flags | O_CREAT | O_EXCL, mode);
        if (fd >= 0)
            existed = false;
        else if (errno == EEXIST && disposition != CREATE_NEW)
            fd = pal::OpenWithoutWaiting(path, flags);
    }
    else
        fd = pal::OpenWithoutWaiting(path, flags);
    if (fd < 0)
    {
        int error = errno;
        // A folder that cannot be opened as asked, and the ENXIO a pipe without its other end
        // gives, both fail as access denied.
        if ((error == EISDIR && IsDirectory(path)) || error == ENXIO)
            SetLastError(ERROR_ACCESS_DENIED);
        else if (error == EEXIST)
            SetLastError(ERROR_FILE_EXISTS);
        else
            SetLastError(ErrorFor(error, path));
        return INVALID_HANDLE_VALUE;
    }
    struct stat st
    {
    };
    fstat(fd, &st);
    // Every later failure goes through here, which also removes the file again when this call
    // created it, so a failed open leaves no new file behind.
    auto failWith = [&](DWORD error)
    {
        close(fd);
        if (!existed) unlink(path.c_str());
        SetLastError(error);
        return INVALID_HANDLE_VALUE;
    };
    // Folders open only with FILE_FLAG_BACKUP_SEMANTICS.
    if (S_ISDIR(st.st_mode) && !(flagsAndAttributes & FILE_FLAG_BACKUP_SEMANTICS))
        return failWith(ERROR_ACCESS_DENIED);
    // The read-only attribute holds for every user, the superuser included.
    if (existed && (file->write || deleteOnClose) && ReadOnlyMode(st.st_mode))
        return failWith(ERROR_ACCESS_DENIED);
    file->fd = fd;
    file->id = FileId{st.st_dev, st.st_ino};

    // The mutex is held from here to the return, so the share check, the truncation and the
    // registration happen as one step with respect to other opens and closes.
    std::lock_guard<std::mutex> lock(S().mutex);
    // operator[] creates an empty Identity for a first open; each failure path below erases it
    // again if no handle uses it.
    Identity& id = S().identities[file->id];
    if (ShareConflict(id, *file))
    {
        if (id.opens.empty()) S().identities.erase(file->id);
        return failWith(ERROR_SHARING_VIOLATION);
    }
    if (existed && (disposition == CREATE_ALWAYS || disposition == TRUNCATE_EXISTING))
    {
        DWORD error = ERROR_SUCCESS;
        // Truncation is refused while any exclusive lock exists on the file, since the whole range
        // is checked.
        if (LockConflicts(id, 0, UINT64_MAX, false))
            error = ERROR_LOCK_VIOLATION;
        else if (ftruncate(fd, 0) != 0)
            error = pal::ErrorFromErrno(errno);
        if (error != ERROR_SUCCESS)
        {
            if (id.opens.empty()) S().identities.erase(file->id);
            return failWith(error);
        }
    }
    if (!existed)
    {
        // A new file starts its life now; a stale creation time of a reused inode goes.
        S().creationTimes.erase(file->id);
    }
    if (deleteOnClose)
    {
        // Once any open asks for it, the file is deleted when the last handle closes, whichever
        // handle that is; the latest such open's path is used.
        id.deleteOnClose = true;
        id.deletePath = path;
    }
    HANDLE handle = pal::HandleTable::Instance().Add(pal::HandleKind::File, file.get());
    if (!handle)
    {
        if (id.opens.empty()) S().identities.erase(file->id);
        return failWith(ERROR_TOO_MANY_OPEN_FILES);
    }
    // The OpenFile moves into the Identity list only after the handle exists; CloseHandle deletes
    // it.
    id.opens.push_back(file.release());
    // A successful open of an existing file with CREATE_ALWAYS or OPEN_ALWAYS reports
    // ERROR_ALREADY_EXISTS as the last error, and every other success clears the last error.
    SetLastError(existed && (disposition == CREATE_ALWAYS || disposition == OPEN_ALWAYS)
                     ? ERROR_ALREADY_EXISTS
                     : ERROR_SUCCESS);
    return handle;
}

BOOL CloseHandle(HANDLE handle)
{
    std::unique_lock<std::mutex> lock(S().mutex);
    OpenFile* f = Lookup(handle);
    if (!f) return FALSE;
    // Removed from the table under the mutex, so no other call can find this OpenFile from here
    // on.
    pal::HandleTable::Instance().Remove(handle, pal::HandleKind::File);
    auto it = S().identities.find(f->id);
    if (it != S().identities.end())
    {
        Identity& id = it->second;
        // The handle's locks go with it; waiting lockers are woken below to check again.
        std::erase_if(id.locks, [f](const ByteLock& l) { return l.owner == f; });
        std::erase(id.opens, f);
        if (id.opens.empty())
        {
            if (id.deleteOnClose)
            {
                // Removed only if the path still refers to this inode; the creation time kept in
                // memory is dropped too.
                Unlink(id.deletePath, &f->id);
                S().creationTimes.erase(f->id);
            }
            S().identities.erase(it);
        }
    }
    S().lockReleased.notify_all();
    int fd = f->fd;
    delete f;
    // The descriptor was copied out because f is already deleted; close runs after the mutex is
    // released.
    lock.unlock();
    close(fd);
    return TRUE;
}

namespace
{

// Checks the handle, its right and the locks for a transfer of count bytes; gives the descriptor
// and the position the transfer starts at.
bool PrepareIo(HANDLE file, bool write, const void* buffer, DWORD count, LPOVERLAPPED overlapped, int* fd,
               off_t* position)
{
    std::lock_guard<std::mutex> lock(S().mutex);
    OpenFile* f = Lookup(file);
    if (!f) return false;
    if (!(write ? f->write : f->read)) return Fail(ERROR_ACCESS_DENIED);
    *fd = f->fd;
    *position =
        overlapped
            ? static_cast<off_t>((static_cast<uint64_t>(overlapped->OffsetHigh) << 32) | overlapped->Offset)
            : lseek(f->fd, 0, SEEK_CUR);
    // Without an OVERLAPPED, the transfer starts at the current file position. The lock check
    // covers [position, position + count), and a zero count is never blocked.
    if (count && IoBlocked(f, static_cast<uint64_t>(*position), count, write))
        return Fail(ERROR_LOCK_VIOLATION);
    // A null buffer is refused only after the lock check, and only for a non-zero count.
    if (!buffer && count) return Fail(ERROR_NOACCESS);
    return true;
}

// Repeats step(bytes moved so far) until count bytes have moved, an error other than an
// interruption comes or, when zeroEnds, a step moves nothing; done gets the bytes moved.
template <typename Step>
BOOL TransferAll(DWORD count, LPDWORD done, bool zeroEnds, Step step)
{
    DWORD total = 0;
    while (total < count)
    {
        ssize_t n = step(total);
        if (n < 0)
        {
            // An interrupted call is retried without counting anything.
            if (errno == EINTR) continue;
            if (done) *done = total;
            // The bytes already moved are reported even on failure.
            return FailErrno();
        }
        // For reads, 0 bytes means end of file, so a short read succeeds with done below count; a
        // write that moves 0 bytes is simply tried again.
        if (n == 0 && zeroEnds) break;
        total += static_cast<DWORD>(n);
    }
    if (done) *done = total;
    return TRUE;
}

} // namespace

BOOL ReadFile(HANDLE file, LPVOID buffer, DWORD toRead, LPDWORD read, LPOVERLAPPED overlapped)
{
    if (read) *read = 0;
    int fd;
    off_t position;
    if (!PrepareIo(file, false, buffer, toRead, overlapped, &fd, &position)) return FALSE;
    return TransferAll(toRead, read, true,
                       [&](DWORD total)
                       {
                           char* at = static_cast<char*>(buffer) + total;
                           // With an OVERLAPPED, pread leaves the file position alone; otherwise
                           // read advances it.
                           return overlapped ? pread(fd, at, toRead - total, position + total)
                                             : ::read(fd, at, toRead - total);
                       });
}

BOOL WriteFile(HANDLE file, LPCVOID buffer, DWORD toWrite, LPDWORD written, LPOVERLAPPED overlapped)
{
    if (written) *written = 0;
    int fd;
    off_t position;
    if (!PrepareIo(file, true, buffer, toWrite, overlapped, &fd, &position)) return FALSE;
    return TransferAll(toWrite, written, false,
                       [&](DWORD total)
                       {
                           const char* at = static_cast<const char*>(buffer) + total;
                           return overlapped ? pwrite(fd, at, toWrite - total, position + total)
                                             : ::write(fd, at, toWrite - total);
                       });
}

namespace
{

// New position or -1 with the last error set.
int64_t Seek(HANDLE file, int64_t distance, DWORD method)
{
    int fd;
    {
        // Only the descriptor is fetched under the mutex; the seek itself runs without it.
        std::lock_guard<std::mutex> lock(S().mutex);
        OpenFile* f = Lookup(file);
        if (!f) return -1;
        fd = f->fd;
    }
    int64_t base;
    if (method == FILE_BEGIN)
        base = 0;
    else if (method == FILE_CURRENT)
        base = lseek(fd, 0, SEEK_CUR);
    else if (method == FILE_END)
    {
        struct stat st
        {
        };
        fstat(fd, &st);
        // FILE_END counts from the size fstat reports.
        base = st.st_size;
    }
    else
    {
        SetLastError(ERROR_INVALID_PARAMETER);
        return -1;
    }
    int64_t target = base + distance;
    // Seeking before the start fails; seeking past the end is allowed, as lseek allows it.
    if (target < 0)
    {
        SetLastError(ERROR_NEGATIVE_SEEK);
        return -1;
    }
    if (lseek(fd, target, SEEK_SET) < 0)
    {
        FailErrno();
        return -1;
    }
    // Success clears the last error, so a SetFilePointer caller can tell a real position whose low
    // part is 0xFFFFFFFF from a failure.
    SetLastError(ERROR_SUCCESS);
    return target;
}

int FdOf(HANDLE file, bool needWrite = false)
{
    std::lock_guard<std::mutex> lock(S().mutex);
    OpenFile* f = Lookup(file);
    if (!f) return -1;
    if (needWrite && !f->write)
    {
        SetLastError(ERROR_ACCESS_DENIED);
        return -1;
    }
    return f->fd;
}

} // namespace

DWORD SetFilePointer(HANDLE file, LONG distance, PLONG distanceHigh, DWORD moveMethod)
{
    // With distanceHigh, the two halves form one signed 64-bit distance: high -1 and low
    // 0xFFFFFFF6 give -10. Without it, distance is sign-extended.
    int64_t d =
        distanceHigh
            ? static_cast<int64_t>((static_cast<uint64_t>(static_cast<uint32_t>(*distanceHigh)) << 32) |
                                   static_cast<uint32_t>(distance))
            : distance;
    int64_t pos = Seek(file, d, moveMethod);
    if (pos < 0) return INVALID_SET_FILE_POINTER;
    // The high half of the new position is passed back through distanceHigh.
    if (distanceHigh) *distanceHigh = static_cast<LONG>(pos >> 32);
    return static_cast<DWORD>(pos);
}

BOOL SetFilePointerEx(HANDLE file, LARGE_INTEGER distance, PLARGE_INTEGER newPosition, DWORD moveMethod)
{
    int64_t pos = Seek(file, distance.QuadPart, moveMethod);
    if (pos < 0) return FALSE;
    if (newPosition) newPosition->QuadPart = pos;
    return TRUE;
}

DWORD GetFileSize(HANDLE file, LPDWORD sizeHigh)
{
    int fd = FdOf(file);
    struct stat st
    {
    };
    if (fd < 0) return INVALID_FILE_SIZE;
    if (fstat(fd, &st) != 0)
    {
        FailErrno();
        return INVALID_FILE_SIZE;
    }
    // Without sizeHigh the upper 32 bits are lost. Clearing the last error lets a size whose low
    // part equals INVALID_FILE_SIZE be told from a failure.
    if (sizeHigh) *sizeHigh = static_cast<DWORD>(static_cast<uint64_t>(st.st_size) >> 32);
    SetLastError(ERROR_SUCCESS);
    return static_cast<DWORD>(st.st_size);
}

BOOL GetFileSizeEx(HANDLE file, PLARGE_INTEGER size)
{
    int fd = FdOf(file);
    struct stat st
    {
    };
    if (fd < 0) return FALSE;
    if (fstat(fd, &st) != 0) return FailErrno();
    if (size) size->QuadPart = st.st_size;
    return TRUE;
}

BOOL SetEndOfFile(HANDLE file)
{
    int fd = FdOf(file, true);
    if (fd < 0) return FALSE;
    // The file is cut to, or extended to, the current position.
    off_t pos = lseek(fd, 0, SEEK_CUR);
    if (pos < 0 || ftruncate(fd, pos) != 0) return FailErrno();
    return TRUE;
}

BOOL FlushFileBuffers(HANDLE file)
{
    int fd = FdOf(file, true);
    if (fd < 0) return FALSE;
    // EINVAL, which fdatasync gives for files that cannot be synced, counts as success.
    if (fdatasync(fd) != 0 && errno != EINVAL) return FailErrno();
    return TRUE;
}

namespace
{

BOOL Lock(HANDLE file, uint64_t offset, uint64_t length, bool exclusive, bool wait)
{
    std::unique_lock<std::mutex> lock(S().mutex);
    // The handle is looked up again after each wait, so a handle closed during the wait ends it
    // with ERROR_INVALID_HANDLE.
    for (;;)
    {
        OpenFile* f = Lookup(file);
        if (!f) return FALSE;
        Identity& id = S().identities[f->id];
        if (!LockConflicts(id, offset, length, exclusive))
        {
            id.locks.push_back(ByteLock{f, offset, length, exclusive});
            return TRUE;
        }
        if (!wait) return Fail(ERROR_LOCK_VIOLATION);
        // Sleeps until CloseHandle or Unlock releases a lock, then checks again; a spurious
        // wake-up just loops.
        S().lockReleased.wait(lock);
    }
}

BOOL Unlock(HANDLE file, uint64_t offset, uint64_t length)
{
    std::lock_guard<std::mutex> lock(S().mutex);
    OpenFile* f = Lookup(file);
    if (!f) return FALSE;
    auto it = S().identities.find(f->id);
    if (it != S().identities.end())
    {
        auto& locks = it->second.locks;
        // Only an exact match of owner, offset and length is released; unlocking part of a locked
        // range fails with ERROR_NOT_LOCKED.
        auto l = std::find_if(locks.begin(), locks.end(),
                              [&](const ByteLock& b)
                              { return b.owner == f && b.offset == offset && b.length == length; });
        if (l != locks.end())
        {
            locks.erase(l);
            S().lockReleased.notify_all();
            return TRUE;
        }
    }
    return Fail(ERROR_NOT_LOCKED);
}

uint64_t Join(DWORD low, DWORD high)
{
    return (static_cast<uint64_t>(high) << 32) | low;
}

} // namespace

BOOL LockFile(HANDLE file, DWORD offsetLow, DWORD offsetHigh, DWORD lengthLow, DWORD lengthHigh)
{
    // LockFile always locks exclusively and never waits.
    return Lock(file, Join(offsetLow, offsetHigh), Join(lengthLow, lengthHigh), true, false);
}

BOOL UnlockFile(HANDLE file, DWORD offsetLow, DWORD offsetHigh, DWORD lengthLow, DWORD lengthHigh)
{
    return Unlock(file, Join(offsetLow, offsetHigh), Join(lengthLow, lengthHigh));
}

BOOL LockFileEx(HANDLE file, DWORD flags, DWORD, DWORD lengthLow, DWORD lengthHigh, LPOVERLAPPED overlapped)
{
    if (!overlapped) return Fail(ERROR_INVALID_PARAMETER);
    // The range starts at the OVERLAPPED offset. Without LOCKFILE_FAIL_IMMEDIATELY the call blocks
    // until the range is free.
    return Lock(file, Join(overlapped->Offset, overlapped->OffsetHigh), Join(lengthLow, lengthHigh),
                flags & LOCKFILE_EXCLUSIVE_LOCK, !(flags & LOCKFILE_FAIL_IMMEDIATELY));
}

BOOL UnlockFileEx(HANDLE file, DWORD, DWORD lengthLow, DWORD lengthHigh, LPOVERLAPPED overlapped)
{
    if (!overlapped) return Fail(ERROR_INVALID_PARAMETER);
    return Unlock(file, Join(overlapped->Offset, overlapped->OffsetHigh), Join(lengthLow, lengthHigh));
}

BOOL GetFileTime(HANDLE file, LPFILETIME creation, LPFILETIME lastAccess, LPFILETIME lastWrite)
{
    int fd = FdOf(file);
    if (fd < 0) return FALSE;
    struct stat st
    {
    };
    if (fstat(fd, &st) != 0) return FailErrno();
    if (creation) *creation = pal::UInt64ToFileTime(CreationTime(fd, nullptr, st));
    if (lastAccess) *lastAccess = pal::UInt64ToFileTime(StatTime(st.st_atim));
    if (lastWrite) *lastWrite = pal::UInt64ToFileTime(StatTime(st.st_mtim));
    return TRUE;
}

BOOL SetFileTime(HANDLE file, const FILETIME* creation, const FILETIME* lastAccess, const FILETIME* lastWrite)
{
    int fd = FdOf(file);
    if (fd < 0) return FALSE;
    // A null pointer, 0 and all ones each mean that time is left unchanged.
    auto given = [](const FILETIME* ft)
    { return ft && pal::FileTimeToUInt64(*ft) != 0 && pal::FileTimeToUInt64(*ft) != UINT64_MAX; };
    if (given(lastAccess) || given(lastWrite))
    {
        timespec times[2];
        const FILETIME* src[2] = {lastAccess, lastWrite};
        for (int i = 0; i < 2; ++i)
        {
            if (!given(src[i]))
            {
                times[i].tv_sec = 0;
                // UTIME_OMIT leaves that time as it is.
                times[i].tv_nsec = UTIME_OMIT;
                continue;
            }
            int64_t sec;
            long nsec;
            pal::FileTimeToUnix(pal::FileTimeToUInt64(*src[i]), &sec, &nsec);
            times[i].tv_sec = static_cast<time_t>(sec);
            times[i].tv_nsec = nsec;
        }
        if (futimens(fd, times) != 0) return FailErrno();
    }
    if (given(creation))
    {
        uint64_t v = pal::FileTimeToUInt64(*creation);
        // Where the attribute cannot be set, the time is kept in memory under the file's identity,
        // where CreationTime finds it; it lasts only as long as this process.
        if (fsetxattr(fd, kCreationAttr, &v, sizeof v, 0) != 0)
        {
            struct stat st
            {
            };
            fstat(fd, &st);
            std::lock_guard<std::mutex> lock(S().mutex);
            S().creationTimes[FileId{st.st_dev, st.st_ino}] = v;
        }
    }
    return TRUE;
}

// ---- Names ----

namespace
{

// The Linux path of a file name and the file's status (with ownLink, a link's own); false with the
// last error set when the name is empty or the file cannot be reached.
bool StatName(LPCWSTR fileName, std::string* path, struct stat* st, bool ownLink = false)
{
    *path = pal::ToLinuxPath(fileName);
    // A name that maps to nothing, such as C: alone, is a missing path.
    if (path->empty()) return Fail(ERROR_PATH_NOT_FOUND);
    if ((ownLink ? lstat(path->c_str(), st) : stat(path->c_str(), st)) != 0)
        return Fail(ErrorFor(errno, *path));
    return true;
}

} // namespace

DWORD GetFileAttributesW(LPCWSTR fileName)
{
    std::string path;
    struct stat st
    {
    };
    if (!StatName(fileName, &path, &st)) return INVALID_FILE_ATTRIBUTES;
    return AttributesOf(path, st);
}

BOOL GetFileAttributesExW(LPCWSTR fileName, GET_FILEEX_INFO_LEVELS level, LPVOID info)
{
    if (level != GetFileExInfoStandard || !info) return Fail(ERROR_INVALID_PARAMETER);
    std::string path;
    struct stat st
    {
    };
    if (!StatName(fileName, &path, &st)) return FALSE;
    auto* d = static_cast<WIN32_FILE_ATTRIBUTE_DATA*>(info);
    d->dwFileAttributes = AttributesOf(path, st);
    d->ftCreationTime = pal::UInt64ToFileTime(CreationTime(-1, path.c_str(), st));
    d->ftLastAccessTime = pal::UInt64ToFileTime(StatTime(st.st_atim));
    d->ftLastWriteTime = pal::UInt64ToFileTime(StatTime(st.st_mtim));
    // Folders report a size of 0.
    uint64_t size = S_ISDIR(st.st_mode) ? 0 : static_cast<uint64_t>(st.st_size);
    d->nFileSizeHigh = static_cast<DWORD>(size >> 32);
    d->nFileSizeLow = static_cast<DWORD>(size);
    return TRUE;
}

BOOL SetFileAttributesW(LPCWSTR fileName, DWORD attributes)
{
    std::string path;
    struct stat st
    {
    };
    if (!StatName(fileName, &path, &st)) return FALSE;
    mode_t mode = st.st_mode & 07777;
    mode =
        (attributes & FILE_ATTRIBUTE_READONLY) ? (mode & ~(S_IWUSR | S_IWGRP | S_IWOTH)) : (mode | S_IWUSR);
    if (chmod(path.c_str(), mode) != 0) return FailErrno();
    return TRUE;
}

BOOL DeleteFileW(LPCWSTR fileName)
{
    std::string path;
    struct stat st
    {
    };
    // A link is judged and deleted itself, not its target.
    if (!StatName(fileName, &path, &st, true)) return FALSE;
    // A read-only file refuses deletion even where the folder's permissions would allow the
    // unlink.
    if (S_ISDIR(st.st_mode) || ReadOnlyMode(st.st_mode)) return Fail(ERROR_ACCESS_DENIED);
    std::lock_guard<std::mutex> lock(S().mutex);
    // Every open handle of the file must allow delete sharing; otherwise the delete is refused.
    if (OpenWithout(path, FILE_SHARE_DELETE)) return Fail(ERROR_SHARING_VIOLATION);
    // Linux removes the name at once; handles opened with FILE_SHARE_DELETE keep the data.
    if (unlink(path.c_str()) != 0) return Fail(ErrorFor(errno, path));
    return TRUE;
}

namespace
{

BOOL CopyContents(const std::string& from, const std::string& to, bool failIfExists);

} // namespace

BOOL MoveFileExW(LPCWSTR existing, LPCWSTR newName, DWORD flags)
{
    const std::string from = pal::ToLinuxPath(existing);
    const std::string to = pal::ToLinuxPath(newName);
    struct stat src
    {
    };
    if (from.empty() || to.empty()) return Fail(ERROR_PATH_NOT_FOUND);
    // lstat, so a link is moved as the link itself.
    if (lstat(from.c_str(), &src) != 0) return Fail(ErrorFor(errno, from));
    {
        std::lock_guard<std::mutex> lock(S().mutex);
        // Every handle open on the source must allow delete sharing.
        if (OpenWithout(from, FILE_SHARE_DELETE)) return Fail(ERROR_SHARING_VIOLATION);
        struct stat dst
        {
        };
        bool sameFile = false;
        if (lstat(to.c_str(), &dst) == 0)
        {
            // A target that refers to the same file as the source is not a conflict.
            sameFile = dst.st_dev == src.st_dev && dst.st_ino == src.st_ino;
            if (!sameFile)
            {
                if (!(flags & MOVEFILE_REPLACE_EXISTING)) return Fail(ERROR_ALREADY_EXISTS);
                if (S_ISDIR(dst.st_mode) || ReadOnlyMode(dst.st_mode)) return Fail(ERROR_ACCESS_DENIED);
                // A target still open without delete sharing cannot be replaced.
                if (OpenWithout(to, FILE_SHARE_DELETE)) return Fail(ERROR_ACCESS_DENIED);
            }
        }
        // Without the replace flag a name that another process takes meanwhile is not written
        // over either, as on the original platform; where the file system cannot do that, the
        // check above stands alone.
        const bool keepOther = !(flags & MOVEFILE_REPLACE_EXISTING) && !sameFile;
        // RENAME_NOREPLACE makes the no-overwrite rule hold at the moment of the rename; EINVAL or
        // ENOSYS means it is not available, and a plain rename is used.
        bool moved =
            keepOther && renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0;
        if (!moved && keepOther && errno == EEXIST) return Fail(ERROR_ALREADY_EXISTS);
        if (!moved && (!keepOther || errno == EINVAL || errno == ENOSYS))
            moved = rename(from.c_str(), to.c_str()) == 0;
        if (moved) return TRUE;
        // Any failure other than a move across devices ends here. EXDEV falls through to copying
        // after the mutex is released, because CopyContents calls CreateFileW, which takes the
        // same mutex.
        if (errno != EXDEV) return Fail(ErrorFor(errno, to));
    }
    // Folders never move across devices, and files do so only with MOVEFILE_COPY_ALLOWED.
    if (!(flags & MOVEFILE_COPY_ALLOWED) || S_ISDIR(src.st_mode)) return Fail(ERROR_NOT_SAME_DEVICE);
    if (!CopyContents(from, to, !(flags & MOVEFILE_REPLACE_EXISTING))) return FALSE;
    // The source is removed only after the copy has succeeded.
    unlink(from.c_str());
    return TRUE;
}

BOOL MoveFileW(LPCWSTR existing, LPCWSTR newName)
{
    return MoveFileExW(existing, newName, 0);
}

namespace
{

BOOL CopyContents(const std::string& from, const std::string& to, bool failIfExists)
{
    // The paths are turned back into wide text so the copy goes through CreateFileW with its share
    // and lock checks.
    std::u16string wfrom = pal::DecodeCodePage(65001, from);
    std::u16string wto = pal::DecodeCodePage(65001, to);
    HANDLE in = CreateFileW(wfrom.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_DELETE, nullptr,
                            OPEN_EXISTING, 0, nullptr);
    if (in == INVALID_HANDLE_VALUE) return FALSE;
    struct stat st
    {
    };
    // The source's mode and times are read now, to be applied to the copy.
    fstat(FdOf(in), &st);
    // The target is opened without sharing, so no other handle can open it during the copy.
    HANDLE out = CreateFileW(wto.c_str(), GENERIC_WRITE, 0, nullptr,
                             failIfExists ? CREATE_NEW : CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (out == INVALID_HANDLE_VALUE)
    {
        DWORD error = GetLastError();
        CloseHandle(in);
        return Fail(error == ERROR_FILE_EXISTS ? ERROR_FILE_EXISTS : error);
    }
    std::vector<char> buffer(65536);
    BOOL ok = TRUE;
    for (;;)
    {
        DWORD got = 0;
        DWORD put = 0;
        // Copies 64 KiB at a time; a read of 0 bytes ends the copy.
        if (!ReadFile(in, buffer.data(), static_cast<DWORD>(buffer.size()), &got, nullptr))
        {
            ok = FALSE;
            break;
        }
        if (got == 0) break;
        if (!WriteFile(out, buffer.data(), got, &put, nullptr) || put != got)
        {
            ok = FALSE;
            break;
        }
    }
    // The last error is saved before CloseHandle can overwrite it.
    DWORD error = GetLastError();
    if (ok)
    {
        // The access and modification times are set before the target is closed.
        timespec times[2] = {st.st_atim, st.st_mtim};
        futimens(FdOf(out), times);
    }
    CloseHandle(out);
    CloseHandle(in);
    if (!ok)
    {
        // A failed copy removes the partial target.
        unlink(to.c_str());
        return Fail(error);
    }
    // A read-only source gives a read-only copy with every write bit cleared: 0464 gives 0444.
    if (ReadOnlyMode(st.st_mode)) chmod(to.c_str(), st.st_mode & 07555);
    return TRUE;
}

} // namespace

BOOL CopyFileW(LPCWSTR existing, LPCWSTR newName, BOOL failIfExists)
{
    const std::string from = pal::ToLinuxPath(existing);
    const std::string to = pal::ToLinuxPath(newName);
    if (from.empty() || to.empty()) return Fail(ERROR_PATH_NOT_FOUND);
    struct stat st
    {
    };
    if (stat(from.c_str(), &st) != 0) return Fail(ErrorFor(errno, from));
    if (S_ISDIR(st.st_mode)) return Fail(ERROR_ACCESS_DENIED);
    struct stat dst
    {
    };
    if (stat(to.c_str(), &dst) == 0)
    {
        // failIfExists is checked here before CopyContents, which also uses it to choose
        // CREATE_NEW.
        if (failIfExists) return Fail(ERROR_FILE_EXISTS);
        // Copying a file onto itself is refused before the target, which is the source, could be
        // truncated.
        if (dst.st_dev == st.st_dev && dst.st_ino == st.st_ino) return Fail(ERROR_SHARING_VIOLATION);
        if (S_ISDIR(dst.st_mode) || ReadOnlyMode(dst.st_mode)) return Fail(ERROR_ACCESS_DENIED);
    }
    return CopyContents(from, to, failIfExists);
}

BOOL CreateDirectoryW(LPCWSTR pathName, LPSECURITY_ATTRIBUTES)
{
    const std::string path = pal::ToLinuxPath(pathName);
    if (path.empty()) return Fail(ERROR_PATH_NOT_FOUND);
    if (mkdir(path.c_str(), 0777) == 0) return TRUE;
    // EEXIST and ENOENT get these specific codes; other errors use the general mapping.
    return Fail(pal::ErrorFromErrno(errno, {{EEXIST, ERROR_ALREADY_EXISTS}, {ENOENT, ERROR_PATH_NOT_FOUND}}));
}

BOOL RemoveDirectoryW(LPCWSTR pathName)
{
    const std::string path = pal::ToLinuxPath(pathName);
    if (path.empty()) return Fail(ERROR_PATH_NOT_FOUND);
    if (rmdir(path.c_str()) == 0) return TRUE;
    const int error = errno;
    if (error == ENOTDIR) return Fail(ERROR_DIRECTORY);
    // A folder that is not empty can be reported as EEXIST or ENOTEMPTY; both map to
    // ERROR_DIR_NOT_EMPTY.
    if (error == EEXIST || error == ENOTEMPTY) return Fail(ERROR_DIR_NOT_EMPTY);
    return Fail(ErrorFor(error, path));
}

namespace
{

std::string CurrentDirectory()
{
    std::vector<char> buf(4096);
    // The buffer doubles until the path fits; any error other than ERANGE gives empty text, which
    // callers treat as failure.
    while (!getcwd(buf.data(), buf.size()))
    {
        if (errno != ERANGE) return std::string();
        buf.resize(buf.size() * 2);
    }
    return buf.data();
}

// Copies text with its terminator when it fits: the length; else the size needed.
DWORD Answer(const std::u16string& text, DWORD bufferLength, LPWSTR buffer)
{
    // A 5-character text needs a buffer of 6: with a length of 5 or less the result is 6, and with
    // 6 or more the text is copied and 5 is returned.
    if (!buffer || bufferLength < text.size() + 1) return static_cast<DWORD>(text.size() + 1);
    std::copy(text.begin(), text.end(), buffer);
    buffer[text.size()] = 0;
    return static_cast<DWORD>(text.size());
}

} // namespace

DWORD GetFullPathNameW(LPCWSTR fileName, DWORD bufferLength, LPWSTR buffer, LPWSTR* filePart)
{
    if (filePart) *filePart = nullptr;
    if (!fileName || !*fileName)
    {
        SetLastError(ERROR_INVALID_NAME);
        return 0;
    }
    std::string path = pal::ToLinuxPath(fileName);
    // A relative name is joined to the current folder. The path is then normalised as text only,
    // without looking at the file system or following links.
    if (path.empty() || path[0] != '/') path = CurrentDirectory() + "/" + path;
    const bool trailing = path.back() == '/';
    std::vector<std::string> steps;
    size_t start = 0;
    while (start <= path.size())
    {
        size_t slash = path.find('/', start);
        if (slash == std::string::npos) slash = path.size();
        std::string step = path.substr(start, slash - start);
        if (step == "..")
        {
            // .. at the root stays at the root: /../a gives /a.
            if (!steps.empty()) steps.pop_back();
        }
        else if (!step.empty() && step != ".")
            steps.push_back(step);
        start = slash + 1;
    }
    std::string full;
    for (const std::string& step : steps)
        full += "/" + step;
    // An empty result gives /, and a trailing slash of the input is kept.
    if (full.empty() || trailing) full += "/";
    std::u16string wide = pal::DecodeCodePage(65001, full);
    DWORD r = Answer(wide, bufferLength, buffer);
    // filePart is set only when the text was copied and ends in a name rather than a slash; it
    // points into buffer just after the last slash.
    if (r == wide.size() && filePart && !trailing && !steps.empty())
        *filePart = buffer + wide.find_last_of(u'/') + 1;
    return r;
}

DWORD GetCurrentDirectoryW(DWORD bufferLength, LPWSTR buffer)
{
    std::string cwd = CurrentDirectory();
    if (cwd.empty())
    {
        FailErrno();
        return 0;
    }
    return Answer(pal::DecodeCodePage(65001, cwd), bufferLength, buffer);
}

BOOL SetCurrentDirectoryW(LPCWSTR pathName)
{
    const std::string path = pal::ToLinuxPath(pathName);
    if (path.empty()) return Fail(ERROR_PATH_NOT_FOUND);
    if (chdir(path.c_str()) != 0) return Fail(pal::ErrorFromErrno(errno, {{ENOENT, ERROR_PATH_NOT_FOUND}}));
    return TRUE;
}

UINT GetDriveTypeW(LPCWSTR)
{
    // Every path reports a fixed drive.
    return DRIVE_FIXED;
}

UINT SetErrorMode(UINT mode)
{
    std::lock_guard<std::mutex> lock(S().mutex);
    UINT old = S().errorMode;
    // Only kept, to be handed back by GetErrorMode and the next SetErrorMode.
    S().errorMode = mode;
    return old;
}

UINT GetErrorMode()
{
    std::lock_guard<std::mutex> lock(S().mutex);
    return S().errorMode;
}

// ---- Time ----

namespace
{

// Days since 1970-01-01 of a civil date, and back (proleptic Gregorian).
int64_t DaysFromCivil(int64_t y, unsigned m, unsigned d)
{
    // Years start in March so that the leap day falls at the end of a year; January and February
    // count with the previous year.
    y -= m <= 2;
    const int64_t era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = static_cast<unsigned>(y - era * 400);
    const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    // 1970-01-01 gives 0, and 2000-03-01 gives 10957 + 31 + 29 = 11017.
    return era * 146097 + static_cast<int64_t>(doe) - 719468;
}

// The reverse of DaysFromCivil: 11017 gives 2000-03-01.
void CivilFromDays(int64_t z, int64_t* y, unsigned* m, unsigned* d)
{
    z += 719468;
    const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const unsigned doe = static_cast<unsigned>(z - era * 146097);
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    *d = doy - (153 * mp + 2) / 5 + 1;
    *m = mp < 10 ? mp + 3 : mp - 9;
    *y = static_cast<int64_t>(yoe) + era * 400 + (*m <= 2);
}

bool IsLeap(unsigned y)
{
    return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
}

unsigned DaysInMonth(unsigned y, unsigned m)
{
    static const unsigned days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // m must be 1 to 12. February has 29 days in leap years: 2000 is a leap year, 1900 is not.
    return m == 2 && IsLeap(y) ? 29 : days[m - 1];
}

long CurrentUtcOffsetSeconds()
{
    time_t now = time(nullptr);
    struct tm local
    {
    };
    localtime_r(&now, &local);
    // tm_gmtoff is the current offset east of UTC in seconds, for example 3600 for one hour ahead.
    return local.tm_gmtoff;
}

void FillSystemTime(uint64_t ft, SYSTEMTIME* st)
{
    uint64_t totalMs = ft / 10000;
    int64_t days = static_cast<int64_t>(totalMs / 86400000ULL);
    uint64_t msOfDay = totalMs % 86400000ULL;
    // Days since the FILETIME epoch minus the days before 1970 give the Unix days that
    // CivilFromDays expects.
    int64_t unixDays = days - kEpochDifference / 86400;
    int64_t y;
    unsigned m, d;
    CivilFromDays(unixDays, &y, &m, &d);
    st->wYear = static_cast<WORD>(y);
    st->wMonth = static_cast<WORD>(m);
    st->wDay = static_cast<WORD>(d);
    st->wDayOfWeek = static_cast<WORD>((days + 1) % 7); // 1601-01-01 was a Monday
    st->wHour = static_cast<WORD>(msOfDay / 3600000);
    st->wMinute = static_cast<WORD>(msOfDay / 60000 % 60);
    st->wSecond = static_cast<WORD>(msOfDay / 1000 % 60);
    st->wMilliseconds = static_cast<WORD>(msOfDay % 1000);
}

uint64_t NowFileTime()
{
    timespec ts{};
    clock_gettime(CLOCK_REALTIME, &ts);
    return pal::UnixToFileTime(ts.tv_sec, ts.tv_nsec);
}

} // namespace

BOOL FileTimeToSystemTime(const FILETIME* fileTime, LPSYSTEMTIME systemTime)
{
    if (!fileTime || !systemTime) return Fail(ERROR_INVALID_PARAMETER);
    uint64_t v = pal::FileTimeToUInt64(*fileTime);
    // Values with the top bit set are refused.
    if (v > 0x7FFFFFFFFFFFFFFFULL) return Fail(ERROR_INVALID_PARAMETER);
    FillSystemTime(v, systemTime);
    return TRUE;
}

BOOL SystemTimeToFileTime(const SYSTEMTIME* st, LPFILETIME fileTime)
{
    if (!st || !fileTime) return Fail(ERROR_INVALID_PARAMETER);
    // Every field is range-checked, the day against the month's length, so 2001-02-29 fails;
    // wDayOfWeek is not read.
    if (st->wYear < 1601 || st->wYear > 30827 || st->wMonth < 1 || st->wMonth > 12 || st->wDay < 1 ||
        st->wDay > DaysInMonth(st->wYear, st->wMonth) || st->wHour > 23 || st->wMinute > 59 ||
        st->wSecond > 59 || st->wMilliseconds > 999)
        return Fail(ERROR_INVALID_PARAMETER);
    int64_t days = DaysFromCivil(st->wYear, st->wMonth, st->wDay) + kEpochDifference / 86400;
    // Milliseconds since the FILETIME epoch, multiplied by 10000 below to give 100-nanosecond
    // ticks.
    uint64_t ms = static_cast<uint64_t>(days) * 86400000ULL + st->wHour * 3600000ULL +
                  st->wMinute * 60000ULL + st->wSecond * 1000ULL + st->wMilliseconds;
    *fileTime = pal::UInt64ToFileTime(ms * 10000);
    return TRUE;
}

// As on the original platform, the current offset from UTC is used, whatever the date.
BOOL FileTimeToLocalFileTime(const FILETIME* fileTime, LPFILETIME localFileTime)
{
    if (!fileTime || !localFileTime) return Fail(ERROR_INVALID_PARAMETER);
    // The offset is added in ticks: one hour ahead adds 36000000000. A result before the epoch is
    // clamped to 0.
    int64_t v =
        static_cast<int64_t>(pal::FileTimeToUInt64(*fileTime)) + CurrentUtcOffsetSeconds() * 10000000LL;
    *localFileTime = pal::UInt64ToFileTime(v < 0 ? 0 : static_cast<uint64_t>(v));
    return TRUE;
}

BOOL LocalFileTimeToFileTime(const FILETIME* localFileTime, LPFILETIME fileTime)
{
    if (!fileTime || !localFileTime) return Fail(ERROR_INVALID_PARAMETER);
    int64_t v =
        static_cast<int64_t>(pal::FileTimeToUInt64(*localFileTime)) - CurrentUtcOffsetSeconds() * 10000000LL;
    *fileTime = pal::UInt64ToFileTime(v < 0 ? 0 : static_cast<uint64_t>(v));
    return TRUE;
}

void GetSystemTime(LPSYSTEMTIME systemTime)
{
    if (systemTime) FillSystemTime(NowFileTime(), systemTime);
}

void GetLocalTime(LPSYSTEMTIME systemTime)
{
    // Local time is the current UTC time plus the offset in effect now.
    if (systemTime) FillSystemTime(NowFileTime() + CurrentUtcOffsetSeconds() * 10000000LL, systemTime);
}

void GetSystemTimeAsFileTime(LPFILETIME fileTime)
{
    if (fileTime) *fileTime = pal::UInt64ToFileTime(NowFileTime());
}

LONG CompareFileTime(const FILETIME* a, const FILETIME* b)
{
    // Both pointers must be valid; neither is checked for null.
    uint64_t x = pal::FileTimeToUInt64(*a);
    uint64_t y = pal::FileTimeToUInt64(*b);
    return x < y ? -1 : (x > y ? 1 : 0);
}
