#pragma once
// Known folders and temporary files.
//
// On Linux: local application data is $XDG_DATA_HOME, else ~/.local/share; the roaming one is the
// same folder (there is no roaming here); all users' application data has no place a plain user may
// write, so it is a folder "all-users" below the local one; documents and the profile are the home
// folder. Each can be moved by an environment variable, for tests and the demo:
// AMBRELON_LOCAL_APPDATA, AMBRELON_APPDATA, AMBRELON_COMMON_APPDATA, AMBRELON_DOCUMENTS.
// Paths are written with '/' and without a trailing separator.

#include <string>

#include "platform/win32/guid.h"
#include "platform/win32/win_types.h"

#define CSIDL_PERSONAL 0x0005
#define CSIDL_MYDOCUMENTS CSIDL_PERSONAL
#define CSIDL_APPDATA 0x001a
#define CSIDL_LOCAL_APPDATA 0x001c
#define CSIDL_COMMON_APPDATA 0x0023
#define CSIDL_PROFILE 0x0028
#define CSIDL_FLAG_CREATE 0x8000
#define CSIDL_FLAG_MASK 0xFF00

#define SHGFP_TYPE_CURRENT 0
#define SHGFP_TYPE_DEFAULT 1

#define KF_FLAG_DEFAULT 0x00000000
#define KF_FLAG_CREATE 0x00008000

extern const KNOWNFOLDERID FOLDERID_LocalAppData;
extern const KNOWNFOLDERID FOLDERID_RoamingAppData;
extern const KNOWNFOLDERID FOLDERID_ProgramData;
extern const KNOWNFOLDERID FOLDERID_Documents;
extern const KNOWNFOLDERID FOLDERID_Profile;

// path must hold MAX_PATH characters. S_OK; E_INVALIDARG for an unknown folder;
// HRESULT_FROM_WIN32(ERROR_FILENAME_EXCED_RANGE) when the path is longer; with CSIDL_FLAG_CREATE
// the folder is created (HRESULT_FROM_WIN32 of the failure when it cannot be).
HRESULT SHGetFolderPathW(HWND owner, int csidl, HANDLE token, DWORD flags, LPWSTR path);
// *path receives a CoTaskMemAlloc'ed text the caller frees with CoTaskMemFree (null on failure).
HRESULT SHGetKnownFolderPath(REFKNOWNFOLDERID id, DWORD flags, HANDLE token, PWSTR* path);

LPVOID CoTaskMemAlloc(SIZE_T size);
void CoTaskMemFree(LPVOID block);

// $TMPDIR (else /tmp) with a trailing '/'. The length without the terminator; when the buffer is too
// small, the size needed including the terminator and nothing written.
DWORD GetTempPathW(DWORD size, LPWSTR buffer);
// "<path>/<up to 3 prefix characters><hex number>.TMP" into tempFileName (MAX_PATH characters).
// unique 0: a free number is chosen and the file is created empty; otherwise only the name is
// formed. The number used, or 0 on failure (last error set).
UINT GetTempFileNameW(LPCWSTR pathName, LPCWSTR prefix, UINT unique, LPWSTR tempFileName);

namespace pal
{

// The folder behind a CSIDL value (without flags) as UTF-8; empty for an unknown one.
std::string KnownFolderPath(int csidl);

} // namespace pal
