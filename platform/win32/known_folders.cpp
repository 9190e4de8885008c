/*
 * Maps folder identifiers and CSIDL values to Linux paths, creates them on request, and makes
 * temporary file names. Both folder queries go through ResolveFolder, which takes the path from
 * KnownFolderPath, creates it and its parents when asked and converts it to UTF-16. They differ
 * only in how the result is handed back: a fixed MAX_PATH buffer or a CoTaskMemAlloc block.
 * Environment variables are read on every call, so changing them takes effect at once.
 */
#include "platform/win32/known_folders.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/rtl/codepage.h"
#include "platform/win32/kernel.h"

// Identifiers as the original platform defines them.
const KNOWNFOLDERID FOLDERID_LocalAppData = {
    0xF1B32785, 0x6FBA, 0x4FCF, {0x9D, 0x55, 0x7B, 0x8E, 0x7F, 0x15, 0x70, 0x91}};
const KNOWNFOLDERID FOLDERID_RoamingAppData = {
    0x3EB685DB, 0x65F9, 0x4CF6, {0xA0, 0x3A, 0xE3, 0xEF, 0x65, 0x72, 0x9F, 0x3D}};
const KNOWNFOLDERID FOLDERID_ProgramData = {
    0x62AB5D82, 0xFDC1, 0x4DC3, {0xA9, 0xDD, 0x07, 0x0D, 0x1D, 0x49, 0x5D, 0x97}};
const KNOWNFOLDERID FOLDERID_Documents = {
    0xFDD39AD0, 0x238F, 0x46AF, {0xAD, 0xB4, 0x6C, 0x85, 0x48, 0x03, 0x69, 0xC7}};
const KNOWNFOLDERID FOLDERID_Profile = {
    0x5E6C858F, 0x0E22, 0x4760, {0x9A, 0xFE, 0xEA, 0x33, 0x17, 0xB6, 0x71, 0x73}};

namespace
{

std::string EnvOr(const char* name, const std::string& fallback)
{
    const char* value = std::getenv(name);
    // An empty variable counts as unset.
    return value && *value ? std::string(value) : fallback;
}

std::string StripTrailingSlash(std::string path)
{
    // Keeps a lone "/" so the root does not become an empty path.
    while (path.size() > 1 && path.back() == '/')
        path.pop_back();
    return path;
}

std::string HomeFolder()
{
    const char* home = std::getenv("HOME");
    if (home && *home) return home;
    // Tries $HOME first, then the account's home folder, and uses /tmp when neither is known.
    if (passwd* pw = getpwuid(getuid()); pw && pw->pw_dir) return pw->pw_dir;
    return "/tmp";
}

std::string LocalAppData()
{
    const std::string xdg = EnvOr("XDG_DATA_HOME", HomeFolder() + "/.local/share");
    // The override variable beats $XDG_DATA_HOME, which beats ~/.local/share under the home
    // folder.
    return StripTrailingSlash(EnvOr("AMBRELON_LOCAL_APPDATA", xdg));
}

// A folder is made where its parent may be missing: ENOENT is then a missing path.
constexpr pal::ErrnoOverride kMissingPath{ENOENT, ERROR_PATH_NOT_FOUND};

// Creates the folder and its parents; 0, or the errno of the step that failed.
int CreateFolders(const std::string& path)
{
    // Calls mkdir on every prefix ending before a '/' and then on the whole path: "/a/b" tries
    // "/a", then "/a/b". Starting at 1 skips the empty prefix before the leading slash, and EEXIST
    // at any step is passed over.
    for (size_t pos = 1; pos <= path.size(); ++pos)
    {
        if (pos != path.size() && path[pos] != '/') continue;
        const std::string part = path.substr(0, pos);
        if (mkdir(part.c_str(), 0777) != 0 && errno != EEXIST) return errno;
    }
    struct stat st
    {
    };
    // The final stat tells an existing folder apart from a file in its place, which is reported as
    // EEXIST.
    if (stat(path.c_str(), &st) != 0) return errno;
    return S_ISDIR(st.st_mode) ? 0 : EEXIST;
}

int CsidlOf(const KNOWNFOLDERID& id)
{
    if (id == FOLDERID_LocalAppData) return CSIDL_LOCAL_APPDATA;
    if (id == FOLDERID_RoamingAppData) return CSIDL_APPDATA;
    if (id == FOLDERID_ProgramData) return CSIDL_COMMON_APPDATA;
    if (id == FOLDERID_Documents) return CSIDL_PERSONAL;
    if (id == FOLDERID_Profile) return CSIDL_PROFILE;
    // -1 is no CSIDL value, so KnownFolderPath returns an empty path and ResolveFolder answers
    // E_INVALIDARG.
    return -1;
}

// The folder (created when asked), or the failure as an HRESULT.
HRESULT ResolveFolder(int csidl, bool create, std::u16string* out)
{
    const std::string path = pal::KnownFolderPath(csidl);
    if (path.empty()) return E_INVALIDARG;
    if (create)
    {
        if (const int error = CreateFolders(path))
            return HRESULT_FROM_WIN32(pal::ErrorFromErrno(error, {kMissingPath}));
    }
    *out = pal::FromUtf8(path);
    return S_OK;
}

} // namespace

HRESULT SHGetFolderPathW(HWND, int csidl, HANDLE, DWORD, LPWSTR path)
{
    if (!path) return E_INVALIDARG;
    // The buffer is emptied first, so every failing return leaves an empty string in it.
    path[0] = 0;
    std::u16string folder;
    // Strips the flag bits: CSIDL_LOCAL_APPDATA | CSIDL_FLAG_CREATE (0x801c) resolves 0x1c with
    // create set.
    HRESULT hr = ResolveFolder(csidl & ~CSIDL_FLAG_MASK, (csidl & CSIDL_FLAG_CREATE) != 0, &folder);
    if (FAILED(hr)) return hr;
    // The path plus its terminator must fit in the MAX_PATH characters the caller provides.
    if (folder.size() >= MAX_PATH) return HRESULT_FROM_WIN32(ERROR_FILENAME_EXCED_RANGE);
    std::memcpy(path, folder.c_str(), (folder.size() + 1) * sizeof(char16_t));
    return S_OK;
}

HRESULT SHGetKnownFolderPath(REFKNOWNFOLDERID id, DWORD flags, HANDLE, PWSTR* path)
{
    if (!path) return E_INVALIDARG;
    *path = nullptr;
    std::u16string folder;
    HRESULT hr = ResolveFolder(CsidlOf(id), (flags & KF_FLAG_CREATE) != 0, &folder);
    if (FAILED(hr)) return hr;
    auto* copy = static_cast<char16_t*>(CoTaskMemAlloc((folder.size() + 1) * sizeof(char16_t)));
    if (!copy) return E_OUTOFMEMORY;
    std::memcpy(copy, folder.c_str(), (folder.size() + 1) * sizeof(char16_t));
    *path = copy;
    return S_OK;
}

LPVOID CoTaskMemAlloc(SIZE_T size)
{
    // A zero-byte request still gets a block, so a null return means only that the allocation
    // failed.
    return std::malloc(size ? size : 1);
}

void CoTaskMemFree(LPVOID block)
{
    std::free(block);
}

DWORD GetTempPathW(DWORD size, LPWSTR buffer)
{
    const std::u16string path = pal::FromUtf8(StripTrailingSlash(EnvOr("TMPDIR", "/tmp")) + "/");
    // For "/tmp/", this returns 5 when the path is written, and 6 when the buffer is null or holds
    // fewer than 6 characters.
    if (!buffer || size < path.size() + 1) return static_cast<DWORD>(path.size() + 1);
    std::memcpy(buffer, path.c_str(), (path.size() + 1) * sizeof(char16_t));
    return static_cast<DWORD>(path.size());
}

UINT GetTempFileNameW(LPCWSTR pathName, LPCWSTR prefix, UINT unique, LPWSTR tempFileName)
{
    if (!pathName || !tempFileName)
    {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    std::u16string folder(pathName);
    while (folder.size() > 1 && (folder.back() == u'/' || folder.back() == u'\\'))
        folder.pop_back();
    std::u16string start = folder + u"/";
    for (int i = 0; prefix && prefix[i] && i < 3; ++i)
        start += prefix[i];
    auto nameFor = [&](UINT number)
    {
        char hex[8];
        // Only the low 16 bits are written, in hex: 0x1A2B gives "<prefix>1A2B.TMP".
        std::snprintf(hex, sizeof hex, "%X", number & 0xFFFF);
        return start + pal::FromUtf8(hex) + u".TMP";
    };
    auto store = [&](const std::u16string& name)
    {
        if (name.size() >= MAX_PATH)
        {
            SetLastError(ERROR_BUFFER_OVERFLOW);
            return false;
        }
        std::memcpy(tempFileName, name.c_str(), (name.size() + 1) * sizeof(char16_t));
        return true;
    };
    if (unique != 0) return store(nameFor(unique)) ? (unique & 0xFFFF) : 0;

    const UINT first = (GetTickCount() & 0xFFFF) | 1;
    for (UINT step = 0; step < 0xFFFF; ++step)
    {
        // With first = 0xFFFF, step 0 gives 0xFFFF and step 1 wraps to 1, so the loop tries each
        // of the 65535 numbers once.
        UINT number = ((first + step - 1) % 0xFFFF) + 1; // 1..0xFFFF
        const std::u16string name = nameFor(number);
        // With O_EXCL, the open fails with EEXIST when the name is already taken, so a file is
        // only ever created under a new name.
        int fd = open(pal::ToUtf8(name).c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0)
        {
            close(fd);
            if (!store(name))
            {
                // A name too long to return is not left behind on disk.
                unlink(pal::ToUtf8(name).c_str());
                return 0;
            }
            return number;
        }
        if (const int error = errno; error != EEXIST)
        {
            pal::SetLastErrorFromErrno(error, {kMissingPath});
            return 0;
        }
    }
    SetLastError(ERROR_FILE_EXISTS);
    return 0;
}

namespace pal
{

std::string KnownFolderPath(int csidl)
{
    switch (csidl)
    {
    case CSIDL_LOCAL_APPDATA:
        return LocalAppData();
    case CSIDL_APPDATA:
        // Without its override, roaming application data is the local folder itself.
        return StripTrailingSlash(EnvOr("AMBRELON_APPDATA", LocalAppData()));
    case CSIDL_COMMON_APPDATA:
        return StripTrailingSlash(EnvOr("AMBRELON_COMMON_APPDATA", LocalAppData() + "/all-users"));
    case CSIDL_PERSONAL:
        return StripTrailingSlash(EnvOr("AMBRELON_DOCUMENTS", HomeFolder()));
    case CSIDL_PROFILE:
        return StripTrailingSlash(HomeFolder());
    default:
        return {};
    }
}

} // namespace pal
