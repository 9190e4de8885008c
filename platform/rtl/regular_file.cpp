#include "platform/rtl/regular_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace pal
{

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
