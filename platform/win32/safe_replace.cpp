#include "platform/win32/safe_replace.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <zlib.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "platform/rtl/codepage.h"
#include "platform/win32/file_api.h"
#include "platform/win32/kernel.h"

namespace pal
{

namespace
{

// The path with its symbolic links followed as far as they lead (a dangling link gives the path
// it points to, which the save then creates). Relative link texts count from the link's folder.
std::string FollowLinks(std::string path)
{
    for (int hops = 0; hops < 40; ++hops)
    {
        std::vector<char> text(PATH_MAX + 1);
        const ssize_t n = readlink(path.c_str(), text.data(), text.size() - 1);
        if (n < 0) return path;
        std::string next(text.data(), static_cast<size_t>(n));
        if (next.empty() || next[0] != '/')
        {
            const size_t slash = path.find_last_of('/');
            if (slash != std::string::npos) next = path.substr(0, slash + 1) + next;
        }
        path = next;
    }
    return path;
}

// The temporary files of a target: "<target>.ambrelon.tmp", then "<target>.ambrelon1.tmp" and so
// on while one is in the way. Their writer holds a lock on them until the rename, where the file
// system has locks.
constexpr int kTemporaryNames = 100;
// What the longest of those names adds to the target's: ".ambrelon99.tmp".
constexpr size_t kTemporaryEnding = 15;

// The longest file name the folder takes.
size_t NameLimit(const std::string& folder)
{
    const long limit = pathconf(folder.c_str(), _PC_NAME_MAX);
    return limit > 0 ? static_cast<size_t>(limit) : NAME_MAX;
}

// What the temporary names of the target begin with: the target itself, or where its name is too
// long to take the ending, the start of its name (whole UTF-8 characters) and the checksum of the
// whole name, so that they fit whatever the target's name and stay the target's own.
std::string TemporaryStem(const std::string& target)
{
    const size_t slash = target.find_last_of('/');
    const size_t nameAt = slash == std::string::npos ? 0 : slash + 1;
    const std::string_view name(target.data() + nameAt, target.size() - nameAt);
    const size_t limit = NameLimit(nameAt ? target.substr(0, nameAt) : std::string("."));
    if (name.size() + kTemporaryEnding <= limit) return target;
    char checksum[10];
    std::snprintf(checksum, sizeof checksum, "~%08lx",
                  crc32(0L, reinterpret_cast<const Bytef*>(name.data()), static_cast<uInt>(name.size())));
    size_t keep = limit > kTemporaryEnding + 9 ? limit - kTemporaryEnding - 9 : 0;
    while (keep > 0 && (static_cast<unsigned char>(name[keep]) & 0xC0) == 0x80)
        --keep;
    return target.substr(0, nameAt) + std::string(name.substr(0, keep)) + checksum;
}

std::u16string TemporaryName(const std::string& stem, int i)
{
    return FromUtf8(stem + ".ambrelon" + (i ? std::to_string(i) : std::string()) + ".tmp");
}

// Removes the temporary files that saves of the target left behind when they were interrupted:
// regular files of ours by name and owner whose writer is gone, so that nobody holds their lock
// (a save takes the lock as it makes the file). Anything else of those names is left alone.
void RemoveStaleTemporaries(const std::string& stem)
{
    for (int i = 0; i < kTemporaryNames; ++i)
    {
        const std::string path = ToUtf8(TemporaryName(stem, i));
        struct stat named
        {
        };
        if (lstat(path.c_str(), &named) != 0 || !S_ISREG(named.st_mode) || named.st_uid != geteuid())
            continue;
        const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
        if (fd < 0) continue;
        struct stat opened
        {
        };
        if (flock(fd, LOCK_EX | LOCK_NB) == 0 && fstat(fd, &opened) == 0 && opened.st_ino == named.st_ino &&
            opened.st_dev == named.st_dev)
            unlink(path.c_str());
        close(fd);
    }
}

// Makes the file and locks it. False when another save took it for a left-over in the moment
// between the two (that save removes it) or removed it already: the name is then not this save's.
// Where the file system has no locks (an NFS mount without a lock service: ENOLCK) the file is
// this save's unlocked: no save takes a file for a left-over there, as none can lock it.
bool CreateLocked(const std::string& path, int& lock, int& error)
{
    lock = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    error = errno;
    if (lock < 0) return false;
    struct stat opened
    {
    }, named{};
    const bool locked = flock(lock, LOCK_EX | LOCK_NB) == 0;
    if (!locked && errno != EWOULDBLOCK) return true;
    if (locked && fstat(lock, &opened) == 0 && stat(path.c_str(), &named) == 0 &&
        opened.st_ino == named.st_ino && opened.st_dev == named.st_dev)
        return true;
    close(lock);
    lock = -1;
    error = EEXIST;
    return false;
}

} // namespace

SafeReplace::SafeReplace(std::u16string_view target)
{
    const std::string path = ToLinuxPath(target);
    if (path.empty())
    {
        SetLastError(ERROR_PATH_NOT_FOUND);
        return;
    }
    m_target = FromUtf8(FollowLinks(path));
    const std::string stem = TemporaryStem(ToUtf8(m_target));
    RemoveStaleTemporaries(stem);
    // The lock is held from the file's making until the rename: while it is, no other save takes
    // the file for a left-over, however young or old it is.
    int error = 0;
    for (int i = 0; i < kTemporaryNames; ++i)
    {
        m_temporary = TemporaryName(stem, i);
        const std::string temporary = ToUtf8(m_temporary);
        if (CreateLocked(temporary, m_lock, error))
        {
            m_handle = CreateFileW(m_temporary.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                   nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
            if (m_handle != INVALID_HANDLE_VALUE) return;
            const DWORD failure = GetLastError();
            unlink(temporary.c_str());
            Unlock();
            m_temporary.clear();
            SetLastError(failure);
            return;
        }
        // A name in the way (a file, a folder, a link) is stepped around.
        if (error != EEXIST && error != EISDIR && error != EACCES) break;
    }
    m_temporary.clear();
    SetLastErrorFromErrno(
        error,
        {{EEXIST, ERROR_FILE_EXISTS}, {ENOENT, ERROR_PATH_NOT_FOUND}, {ENOTDIR, ERROR_PATH_NOT_FOUND}});
}

void SafeReplace::Unlock()
{
    if (m_lock >= 0) close(m_lock);
    m_lock = -1;
}

SafeReplace::~SafeReplace()
{
    const DWORD error = GetLastError();
    Discard();
    SetLastError(error);
}

void SafeReplace::Discard()
{
    if (m_handle != INVALID_HANDLE_VALUE) CloseHandle(m_handle);
    m_handle = INVALID_HANDLE_VALUE;
    // Removed by name even when it was already made read-only for the rename.
    if (!m_temporary.empty()) unlink(ToUtf8(m_temporary).c_str());
    m_temporary.clear();
    Unlock();
}

bool SafeReplace::Write(const void* data, size_t size)
{
    if (!Ok()) return false;
    const auto* bytes = static_cast<const char*>(data);
    while (size > 0)
    {
        const DWORD chunk = size > 0x40000000u ? 0x40000000u : static_cast<DWORD>(size);
        DWORD written = 0;
        if (!WriteFile(m_handle, bytes, chunk, &written, nullptr) || written != chunk) return false;
        bytes += chunk;
        size -= chunk;
    }
    return true;
}

bool SafeReplace::Commit()
{
    if (!Ok()) return false;
    const std::string target = ToUtf8(m_target);
    const std::string temporary = ToUtf8(m_temporary);
    struct stat old
    {
    };
    const bool existed = stat(target.c_str(), &old) == 0;
    WIN32_FILE_ATTRIBUTE_DATA oldData{};
    if (existed) GetFileAttributesExW(m_target.c_str(), GetFileExInfoStandard, &oldData);
    bool ok = FlushFileBuffers(m_handle);
    if (ok && existed) SetFileTime(m_handle, &oldData.ftCreationTime, nullptr, nullptr);
    const DWORD flushError = GetLastError();
    CloseHandle(m_handle);
    m_handle = INVALID_HANDLE_VALUE;
    if (!ok)
    {
        Discard();
        SetLastError(flushError);
        return false;
    }
    // The permission bits go over before the rename, so the new file is never more open than the
    // old one was. A read-only old file stays read-only, and MoveFileExW refuses to replace it.
    if (existed && chmod(temporary.c_str(), old.st_mode & 07777) != 0)
    {
        const int error = errno;
        Discard();
        SetLastErrorFromErrno(error);
        return false;
    }
    if (!MoveFileExW(m_temporary.c_str(), m_target.c_str(), MOVEFILE_REPLACE_EXISTING))
    {
        Discard();
        return false;
    }
    m_temporary.clear();
    Unlock();
    return true;
}

bool ReplaceFileContents(std::u16string_view path, const void* data, size_t size)
{
    SafeReplace replace(path);
    return replace.Write(data, size) && replace.Commit();
}

} // namespace pal
