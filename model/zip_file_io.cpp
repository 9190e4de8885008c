#include "model/zip_file_io.h"

#include <cstdio>

#include "platform/rtl/file_utils.h"
#include "zm/base/zm_strutil.h"

namespace zipio
{
namespace
{

voidpf OpenFile(voidpf, const void* filename, int mode)
{
    if (!filename) return nullptr;
    const char* how = nullptr;
    if ((mode & ZLIB_FILEFUNC_MODE_READWRITEFILTER) == ZLIB_FILEFUNC_MODE_READ)
        how = "rb";
    else if (mode & ZLIB_FILEFUNC_MODE_EXISTING)
        how = "r+b";
    else if (mode & ZLIB_FILEFUNC_MODE_CREATE)
        how = "wb";
    if (!how) return nullptr;
    std::string native = pal::RtlPathToNative(*static_cast<const UnicodeString*>(filename));
    return std::fopen(native.c_str(), how);
}

uLong ReadFile(voidpf, voidpf stream, void* buf, uLong size)
{
    return static_cast<uLong>(std::fread(buf, 1, size, static_cast<FILE*>(stream)));
}

uLong WriteFile(voidpf, voidpf stream, const void* buf, uLong size)
{
    return static_cast<uLong>(std::fwrite(buf, 1, size, static_cast<FILE*>(stream)));
}

ZPOS64_T TellFile(voidpf, voidpf stream)
{
    off_t at = ftello(static_cast<FILE*>(stream));
    return at < 0 ? static_cast<ZPOS64_T>(-1) : static_cast<ZPOS64_T>(at);
}

long SeekFile(voidpf, voidpf stream, ZPOS64_T offset, int origin)
{
    int whence = origin == ZLIB_FILEFUNC_SEEK_CUR   ? SEEK_CUR
                 : origin == ZLIB_FILEFUNC_SEEK_END ? SEEK_END
                                                    : SEEK_SET;
    if (origin != ZLIB_FILEFUNC_SEEK_CUR && origin != ZLIB_FILEFUNC_SEEK_END &&
        origin != ZLIB_FILEFUNC_SEEK_SET)
        return -1;
    if (offset > static_cast<ZPOS64_T>(INT64_MAX)) return -1;
    return fseeko(static_cast<FILE*>(stream), static_cast<off_t>(offset), whence) == 0 ? 0 : -1;
}

int CloseFile(voidpf, voidpf stream)
{
    return std::fclose(static_cast<FILE*>(stream));
}

int ErrorOfFile(voidpf, voidpf stream)
{
    return std::ferror(static_cast<FILE*>(stream));
}

} // namespace

OwnedText CopyText(const char* text)
{
    return OwnedText(str_dup(text));
}

void FillUtf16FileFunctions(zlib_filefunc64_def* table)
{
    table->zopen64_file = OpenFile;
    table->zread_file = ReadFile;
    table->zwrite_file = WriteFile;
    table->ztell64_file = TellFile;
    table->zseek64_file = SeekFile;
    table->zclose_file = CloseFile;
    table->zerror_file = ErrorOfFile;
    table->opaque = nullptr;
}

} // namespace zipio
