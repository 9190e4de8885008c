#pragma once
// TFileStream: a stream over a file opened by name. Paths are taken as UTF-8 on disk.
// The share modes are accepted for compatibility; POSIX files have no share modes, so they do
// not restrict other openers here.

#include <cstdint>

#include "platform/rtl/handle_stream.h"
#include "platform/rtl/ustring.h"

constexpr unsigned short fmCreate = 0xFF00;
constexpr unsigned short fmOpenRead = 0x0000;
constexpr unsigned short fmOpenWrite = 0x0001;
constexpr unsigned short fmOpenReadWrite = 0x0002;
constexpr unsigned short fmExclusive = 0x0004; // with fmCreate: fail when the file exists
constexpr unsigned short fmShareCompat = 0x0000;
constexpr unsigned short fmShareExclusive = 0x0010;
constexpr unsigned short fmShareDenyWrite = 0x0020;
constexpr unsigned short fmShareDenyRead = 0x0030;
constexpr unsigned short fmShareDenyNone = 0x0040;

class TFileStream : public THandleStream
{
public:
    // fmCreate makes a new empty file (read and write), otherwise the access bits open an
    // existing one. Failure raises EFCreateError 'Cannot create file "%s". %s' or
    // EFOpenError 'Cannot open file "%s". %s' with the full path and the system's reason.
    TFileStream(const UnicodeString& fileName, unsigned short mode);
    // rights: the permission bits of a created file (default 0666 less the umask).
    TFileStream(const UnicodeString& fileName, unsigned short mode, unsigned rights);
    ~TFileStream() override;

    const UnicodeString& FileName() const { return m_fileName; }

private:
    UnicodeString m_fileName;
};
