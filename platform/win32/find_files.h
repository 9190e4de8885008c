#pragma once
// Finding files: FindFirstFileW / FindNextFileW / FindClose with the Windows wildcards.
// The pattern's folder is a path as file_api.h takes it; the last step is matched against the
// folder's entries without regard to case ('*' any run, '?' one character other than a dot). As
// on the original platform "*.*" matches every name, also those without a dot, a trailing ".*" may
// match nothing, a trailing "." matches names that have no dot, a '?' before a dot or at the end of
// the name may match nothing ("file?.txt" finds file.txt) and a '*' followed by '.' does not run
// past the name's last dot. "." and ".." are reported for patterns that match them.

#include <string_view>

#include "platform/win32/file_api.h"
#include "platform/win32/win_types.h"

struct WIN32_FIND_DATAW
{
    DWORD dwFileAttributes;
    FILETIME ftCreationTime;
    FILETIME ftLastAccessTime;
    FILETIME ftLastWriteTime;
    DWORD nFileSizeHigh;
    DWORD nFileSizeLow;
    DWORD dwReserved0;
    DWORD dwReserved1;
    WCHAR cFileName[MAX_PATH];
    WCHAR cAlternateFileName[14];
};
typedef WIN32_FIND_DATAW* LPWIN32_FIND_DATAW;
typedef WIN32_FIND_DATAW* PWIN32_FIND_DATAW;

// INVALID_HANDLE_VALUE with ERROR_FILE_NOT_FOUND when nothing matches, ERROR_PATH_NOT_FOUND when
// the folder is missing. Names longer than MAX_PATH - 1 characters are skipped.
HANDLE FindFirstFileW(LPCWSTR fileName, LPWIN32_FIND_DATAW findData);
// FALSE with ERROR_NO_MORE_FILES at the end.
BOOL FindNextFileW(HANDLE findFile, LPWIN32_FIND_DATAW findData);
BOOL FindClose(HANDLE findFile);

namespace pal
{

// Windows wildcard match of one file name, without regard to case.
bool WildcardMatch(std::u16string_view pattern, std::u16string_view name);

} // namespace pal
