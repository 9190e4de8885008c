/*
 * Opens the file behind a TFileStream with POSIX open and stores the descriptor in the
 * THandleStream base, which starts at -1. Creating and opening take separate branches for flags
 * and error type. Both report failure as an exception carrying the full path and the strerror
 * text, and the destructor closes the descriptor only when it is valid.
 */
#include "platform/rtl/file_stream.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstring>
#include <string>

#include "platform/rtl/exceptions.h"
#include "platform/rtl/regular_file.h"

namespace
{

// The full name of a file for messages: relative names are taken from the working folder.
UnicodeString ExpandedName(const UnicodeString& fileName)
{
    // An absolute name (first character '/', indexing from 1) is reported as given. So is a
    // relative one when the working folder cannot be read.
    if (!fileName.IsEmpty() && fileName[1] == u'/') return fileName;
    char cwd[PATH_MAX];
    if (!::getcwd(cwd, sizeof cwd)) return fileName;
    std::string base(cwd);
    if (base.empty() || base.back() != '/') base += '/';
    return UnicodeString(pal::FromUtf8(base)) + fileName;
}

} // namespace

TFileStream::TFileStream(const UnicodeString& fileName, unsigned short mode)
    : TFileStream(fileName, mode, 0666)
{
}

TFileStream::TFileStream(const UnicodeString& fileName, unsigned short mode, unsigned rights)
    : THandleStream(-1), m_fileName(fileName)
{
    std::string path = fileName.utf8();
    // fmCreate sets every bit of the high byte, so all of them must be present. The low access
    // bits play no part when creating, since the file is always opened read-write.
    bool create = (mode & fmCreate) == fmCreate;
    if (create)
    {
        int flags = O_RDWR | O_CREAT | O_CLOEXEC | ((mode & fmExclusive) ? O_EXCL : O_TRUNC);
        m_handle = path.empty() ? -1 : pal::OpenWithoutWaiting(path, flags, static_cast<mode_t>(rights));
        if (m_handle < 0)
        {
            // No open is attempted for an empty name, so errno would be stale; ENOENT is reported
            // instead.
            int err = path.empty() ? ENOENT : errno;
            throw EFCreateError(Exception::FormatMessage(u"Cannot create file \"%s\". %hs",
                                                         ExpandedName(fileName).c_str(), std::strerror(err)));
        }
    }
    else
    {
        // The two low bits select access; the value 3 matches neither test and opens read-only.
        int access = mode & 3;
        int flags = (access == fmOpenWrite       ? O_WRONLY
                     : access == fmOpenReadWrite ? O_RDWR
                                                 : O_RDONLY) |
                    O_CLOEXEC;
        // A pipe is refused rather than waited on.
        m_handle = path.empty() ? -1 : pal::OpenWithoutWaiting(path, flags);
        // errno is saved before fstat and close can change it.
        int err = path.empty() ? ENOENT : errno;
        struct stat info;
        if (m_handle >= 0 && ::fstat(m_handle, &info) == 0 && S_ISDIR(info.st_mode))
        {
            // A folder is not a file to stream.
            ::close(m_handle);
            m_handle = -1;
            err = EISDIR;
        }
        if (m_handle < 0)
        {
            throw EFOpenError(Exception::FormatMessage(u"Cannot open file \"%s\". %hs",
                                                       ExpandedName(fileName).c_str(), std::strerror(err)));
        }
    }
}

TFileStream::~TFileStream()
{
    if (m_handle >= 0) ::close(m_handle);
}
