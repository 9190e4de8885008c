#pragma once
// The file functions that minizip reads and writes archives through. The "file name" handed to
// unzOpen2_64/zipOpen2_64 is a pointer to the archive's UnicodeString path, turned into a file
// system path only here.

#include <cstdint>
#include <cstdlib>
#include <memory>

#include <minizip/ioapi.h>

#include "platform/rtl/ustring.h"

namespace zipio
{

// Opens "rb" for reading, "r+b" for adding to an archive, "wb" for creating one.
void FillUtf16FileFunctions(zlib_filefunc64_def* table);

// An archive file opened once for reading. Every reader of one reading of the archive (the
// caller's and the read-ahead workers', Zip_File::Another) reads through this one descriptor with
// pread, which any thread may do at once, so that all of them read the file that was opened,
// whatever is renamed over its path meanwhile.
class OpenedFile
{
public:
    // Descriptor() is negative when the file cannot be opened.
    explicit OpenedFile(const UnicodeString& path);
    ~OpenedFile();
    OpenedFile(const OpenedFile&) = delete;
    OpenedFile& operator=(const OpenedFile&) = delete;

    int Descriptor() const { return m_fd; }
    // The file's size when it was opened.
    uint64_t Size() const { return m_size; }
    // `size` bytes at `at`; false when they are not all there.
    bool ReadAt(uint64_t at, void* out, size_t size) const;

private:
    int m_fd = -1;
    uint64_t m_size = 0;
};

// The file functions of readers of an opened file: the "file name" handed to unzOpen2_64 is a
// pointer to the OpenedFile, which must outlive the archive handle. Only reading is offered.
void FillOpenedFileFunctions(zlib_filefunc64_def* table);

// An archive's password: a heap copy of the caller's text (str_dup), or null.
struct FreeText
{
    void operator()(char* text) const { std::free(text); }
};
using OwnedText = std::unique_ptr<char, FreeText>;
OwnedText CopyText(const char* text);

} // namespace zipio
