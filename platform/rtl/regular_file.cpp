#include "platform/rtl/regular_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace pal
{

namespace
{

bool IsPipe(mode_t mode)
{
    return S_ISFIFO(mode) || S_ISSOCK(mode);
}

} // namespace

int OpenWithoutWaiting(const std::string& path, int flags, mode_t mode)
{
    // A pipe is not even opened: opening its reading end would let a writer waiting on it go on.
    // (An exclusive creation opens nothing that is there.)
    const bool exclusive = (flags & (O_CREAT | O_EXCL)) == (O_CREAT | O_EXCL);
    struct stat named
    {
    };
    if (!exclusive && stat(path.c_str(), &named) == 0 && IsPipe(named.st_mode))
    {
        errno = ENXIO;
        return -1;
    }
    const int fd = open(path.c_str(), flags | O_NONBLOCK | O_NOCTTY, mode);
    if (fd < 0) return -1;
    struct stat opened
    {
    };
    int error = 0;
    if (fstat(fd, &opened) != 0)
        error = errno;
    else if (IsPipe(opened.st_mode))
        error = ENXIO;
    else if (!(flags & O_NONBLOCK))
    {
        // Blocking again, for a device (a regular file never waits).
        const int now = fcntl(fd, F_GETFL);
        if (now < 0 || fcntl(fd, F_SETFL, now & ~O_NONBLOCK) != 0) error = errno;
    }
    if (error != 0)
    {
        close(fd);
        errno = error;
        return -1;
    }
    return fd;
}

int OpenRegularFile(const std::string& path, RegularFileStatus* status)
{
    auto fail = [&](RegularFileStatus why, int fd = -1)
    {
        const int error = errno;
        if (fd >= 0) close(fd);
        if (status) *status = why;
        errno = why == RegularFileStatus::NotAFile ? EINVAL : error;
        return -1;
    };
    struct stat named
    {
    };
    if (path.empty() || stat(path.c_str(), &named) != 0)
    {
        if (path.empty()) errno = ENOENT;
        return fail(errno == ENOENT || errno == ENOTDIR ? RegularFileStatus::Missing
                                                        : RegularFileStatus::Unreadable);
    }
    if (!S_ISREG(named.st_mode)) return fail(RegularFileStatus::NotAFile);
    const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return fail(errno == ENOENT || errno == ENOTDIR ? RegularFileStatus::Missing
                                                        : RegularFileStatus::Unreadable);
    struct stat opened
    {
    };
    if (fstat(fd, &opened) != 0) return fail(RegularFileStatus::Unreadable, fd);
    if (!S_ISREG(opened.st_mode)) return fail(RegularFileStatus::NotAFile, fd);
    // Reads of a regular file never wait; the flag goes all the same, for those who test it.
    const int flags = fcntl(fd, F_GETFL);
    if (flags < 0 || fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0)
        return fail(RegularFileStatus::Unreadable, fd);
    if (status) *status = RegularFileStatus::Opened;
    return fd;
}

} // namespace pal
