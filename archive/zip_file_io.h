#pragma once
// The file functions that minizip reads and writes archives through. The "file name" handed to
// unzOpen2_64/zipOpen2_64 is a pointer to the archive's UnicodeString path, turned into a file
// system path only here.

#include <cstdlib>
#include <memory>

#include <minizip/ioapi.h>

namespace zipio
{

// Opens "rb" for reading, "r+b" for adding to an archive, "wb" for creating one.
void FillUtf16FileFunctions(zlib_filefunc64_def* table);

// An archive's password: a heap copy of the caller's text (str_dup), or null.
struct FreeText
{
    void operator()(char* text) const { std::free(text); }
};
using OwnedText = std::unique_ptr<char, FreeText>;
OwnedText CopyText(const char* text);

} // namespace zipio
