/*
 * Replaces a file by creating a temporary file beside it and then renaming that file over the
 * target, after a flush to disk. ResolveTarget comes first, then CreateTempBeside, then the caller
 * writes the temporary file, then ReplaceFileSafely.
 */
#include "model/safe_replace.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <filesystem>
#include <random>

namespace zipio
{

std::string ResolveTarget(const std::string& path)
{
    std::error_code error;
    // weakly_canonical resolves symlinks, so the temporary file and the rename land beside the
    // real file; on error the path is kept as given.
    std::filesystem::path resolved = std::filesystem::weakly_canonical(path, error);
    return error ? path : resolved.string();
}

std::string CreateTempBeside(const std::string& target)
{
    static std::atomic<unsigned> serial{0};
    std::random_device random;
    for (int attempt = 0; attempt < 100; ++attempt)
    {
        char suffix[48];
        // The process id, a shared counter and a random word keep names apart; O_EXCL turns a
        // clash into EEXIST, which is retried up to 100 times, while any other error gives an
        // empty string.
        std::snprintf(suffix, sizeof suffix, ".%d-%u-%08x.tmp", static_cast<int>(getpid()), serial++,
                      random());
        std::string temp = target + suffix;
        int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0)
        {
            ::close(fd);
            return temp;
        }
        if (errno != EEXIST) break;
    }
    return {};
}

bool ReplaceFileSafely(const std::string& temp, const std::string& target)
{
    bool ok = true;
    struct stat old;
    // The new file takes the old target's permission bits; on any failure the temporary file is
    // removed and false is returned.
    if (::stat(target.c_str(), &old) == 0) ok = ::chmod(temp.c_str(), old.st_mode & 07777) == 0;
    int fd = ::open(temp.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0 || ::fsync(fd) != 0) ok = false;
    if (fd >= 0) ::close(fd);
    if (ok && ::rename(temp.c_str(), target.c_str()) == 0) return true;
    std::remove(temp.c_str());
    return false;
}

} // namespace zipio
