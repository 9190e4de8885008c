#include "platform/win32/safe_replace.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <zlib.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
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

// The temporary files of a target carry their maker: "<target>.ambrelon.<host>.<pid>.<start>.tmp",
// then "<target>.ambrelon1.<host>..." and so on while one is in the way. The maker is the host and
// the process, with the time it started since the host's boot, which tells it from a later process
// of the same id. Where the file system has locks their writer also holds a lock on them until the
// rename. Saves before the maker was named used "<target>.ambrelon<number>.tmp".
constexpr int kTemporaryNames = 100;
// What the longest of those names adds to the target's: ".ambrelon99." and a host of 64 bytes,
// a process id of up to 10 digits, a start of up to 20, ".tmp".
constexpr size_t kHostLength = 64;
constexpr size_t kTemporaryEnding = 12 + kHostLength + 11 + 21 + 4;

struct Maker
{
    std::string host;
    long pid = 0;
    unsigned long long started = 0;
};

// The longest file name the folder takes.
size_t NameLimit(const std::string& folder)
{
    const long limit = pathconf(folder.c_str(), _PC_NAME_MAX);
    return limit > 0 ? static_cast<size_t>(limit) : NAME_MAX;
}

std::string Checksum(std::string_view text)
{
    char checksum[10];
    std::snprintf(checksum, sizeof checksum, "~%08lx",
                  crc32(0L, reinterpret_cast<const Bytef*>(text.data()), static_cast<uInt>(text.size())));
    return checksum;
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
    size_t keep = limit > kTemporaryEnding + 9 ? limit - kTemporaryEnding - 9 : 0;
    while (keep > 0 && (static_cast<unsigned char>(name[keep]) & 0xC0) == 0x80)
        --keep;
    return target.substr(0, nameAt) + std::string(name.substr(0, keep)) + Checksum(name);
}

bool IsDigits(std::string_view text)
{
    return !text.empty() && text.find_first_not_of("0123456789") == std::string_view::npos;
}

// The host's name as a part of a file name: itself where it is made of letters, digits, '-', '_'
// and dots between them, else its checksum.
std::string HostPart()
{
    char name[256] = {};
    if (gethostname(name, sizeof name - 1) != 0) name[0] = 0;
    const std::string_view host(name);
    const bool plain =
        !host.empty() && host.size() <= kHostLength && host.front() != '.' && host.back() != '.' &&
        host.find("..") == std::string_view::npos &&
        host.find_first_not_of("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789-_.") ==
            std::string_view::npos;
    return plain ? std::string(host) : Checksum(host);
}

// The state letter and start time of a process of this host, from /proc/<pid>/stat: the fields
// after the command's closing parenthesis are the state (the third) up to the start (the 22nd).
bool ReadProcess(long pid, char& state, unsigned long long& started)
{
    const std::string path = "/proc/" + std::to_string(pid) + "/stat";
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    char text[1024];
    const ssize_t n = read(fd, text, sizeof text - 1);
    close(fd);
    if (n <= 0) return false;
    const std::string_view line(text, static_cast<size_t>(n));
    const size_t command = line.rfind(')');
    if (command == std::string_view::npos || command + 2 >= line.size()) return false;
    std::string_view rest = line.substr(command + 2);
    state = rest.front();
    for (int field = 3; field < 22; ++field)
    {
        const size_t space = rest.find(' ');
        if (space == std::string_view::npos) return false;
        rest.remove_prefix(space + 1);
    }
    const std::string digits(rest.substr(0, rest.find_first_of(" \n")));
    if (!IsDigits(digits)) return false;
    started = std::strtoull(digits.c_str(), nullptr, 10);
    return true;
}

// This process, as its temporary files name it.
Maker ThisProcess()
{
    Maker maker;
    maker.host = HostPart();
    maker.pid = static_cast<long>(getpid());
    char state = 0;
    if (!ReadProcess(maker.pid, state, maker.started)) maker.started = 0;
    return maker;
}

// Whether the maker has certainly ended: it ran on this host and no process has its id, or one
// that started at another time, or one that has ended and waits to be reaped. A maker of another
// host, or one whose state cannot be read, may still be at work.
bool IsGone(const Maker& maker, const std::string& host)
{
    if (maker.host != host || maker.pid <= 0 || maker.pid > INT_MAX) return false;
    if (kill(static_cast<pid_t>(maker.pid), 0) != 0 && errno == ESRCH) return true;
    char state = 0;
    unsigned long long started = 0;
    if (!ReadProcess(maker.pid, state, started)) return false;
    return state == 'Z' || state == 'X' || (maker.started != 0 && started != maker.started);
}

std::u16string TemporaryName(const std::string& stem, int i, const Maker& maker)
{
    return FromUtf8(stem + ".ambrelon" + (i ? std::to_string(i) : std::string()) + "." + maker.host + "." +
                    std::to_string(maker.pid) + "." + std::to_string(maker.started) + ".tmp");
}

enum class TemporaryKind
{
    NotOurs,
    Unnamed, // made before temporary files named their maker
    Named,
};

// Tells a name in the target's folder as a temporary file of the target (whose stem's name is
// given), and reads its maker from it.
TemporaryKind KindOf(std::string_view name, std::string_view stemName, Maker& maker)
{
    const std::string_view lead = ".ambrelon", tail = ".tmp";
    if (name.size() < stemName.size() + lead.size() + tail.size() ||
        name.substr(0, stemName.size()) != stemName || name.substr(stemName.size(), lead.size()) != lead ||
        name.substr(name.size() - tail.size()) != tail)
        return TemporaryKind::NotOurs;
    std::string_view rest =
        name.substr(stemName.size() + lead.size(), name.size() - stemName.size() - lead.size() - tail.size());
    // The number while a name is in the way: none, or 1 to 99.
    const size_t numberEnd = std::min(rest.find_first_not_of("0123456789"), rest.size());
    const std::string_view number = rest.substr(0, numberEnd);
    if (!number.empty() && (number.size() > 2 || number[0] == '0')) return TemporaryKind::NotOurs;
    rest.remove_prefix(numberEnd);
    if (rest.empty()) return TemporaryKind::Unnamed;
    const size_t startAt = rest.rfind('.');
    const size_t pidAt = startAt == 0 || startAt == std::string_view::npos ? std::string_view::npos
                                                                           : rest.rfind('.', startAt - 1);
    if (rest[0] != '.' || pidAt == std::string_view::npos || pidAt == 0) return TemporaryKind::NotOurs;
    const std::string pid(rest.substr(pidAt + 1, startAt - pidAt - 1));
    const std::string started(rest.substr(startAt + 1));
    if (!IsDigits(pid) || pid.size() > 10 || !IsDigits(started) || started.size() > 20)
        return TemporaryKind::NotOurs;
    maker.host = std::string(rest.substr(1, pidAt - 1));
    maker.pid = std::strtol(pid.c_str(), nullptr, 10);
    maker.started = std::strtoull(started.c_str(), nullptr, 10);
    return TemporaryKind::Named;
}

// Removes the temporary files that saves of the target left behind when they were interrupted:
// regular files of ours by name and owner whose writer is gone. The lock is asked first: where the
// file system has locks, a file whose lock is held stays, whatever its name says (its writer may
// run in another process id namespace of this host, where its id names another process or none),
// and one whose lock nobody holds goes (a save takes the lock as it makes the file). Only where
// the file system has no locks does the name decide: it goes when the process it names ran on
// this host and has ended. Anything else of those names is left alone.
void RemoveStaleTemporaries(const std::string& stem, const std::string& host)
{
    const size_t slash = stem.find_last_of('/');
    const std::string folder = slash == std::string::npos ? std::string(".") : stem.substr(0, slash + 1);
    const std::string stemName = slash == std::string::npos ? stem : stem.substr(slash + 1);
    DIR* listing = opendir(folder.c_str());
    if (!listing) return;
    while (const dirent* entry = readdir(listing))
    {
        Maker maker;
        const TemporaryKind kind = KindOf(entry->d_name, stemName, maker);
        if (kind == TemporaryKind::NotOurs) continue;
        const std::string path = (slash == std::string::npos ? std::string() : folder) + entry->d_name;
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
        const bool same =
            fstat(fd, &opened) == 0 && opened.st_ino == named.st_ino && opened.st_dev == named.st_dev;
        if (flock(fd, LOCK_EX | LOCK_NB) == 0)
        {
            if (same) unlink(path.c_str());
        }
        else if (errno != EWOULDBLOCK && errno != EINTR && same && kind == TemporaryKind::Named &&
                 IsGone(maker, host))
        {
            // No locks here (ENOLCK): nobody makes a file of that name again once its maker has
            // ended.
            unlink(path.c_str());
        }
        close(fd);
    }
    closedir(listing);
}

// Makes the file and locks it. False when another save took it for a left-over in the moment
// between the two (that save removes it) or removed it already: the name is then not this save's.
// Where the file system has no locks (an NFS mount without a lock service: ENOLCK) the file is
// this save's unlocked: its name tells other saves that its maker is still at work.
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
    const Maker self = ThisProcess();
    RemoveStaleTemporaries(stem, self.host);
    // The lock is held from the file's making until the rename: while it is, no other save takes
    // the file for a left-over, however young or old it is.
    int error = 0;
    for (int i = 0; i < kTemporaryNames; ++i)
    {
        m_temporary = TemporaryName(stem, i, self);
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
