#include "platform/win32/find_files.h"

#include <dirent.h>

#include <algorithm>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_set>
#include <vector>

#include "platform/rtl/codepage.h"
#include "platform/rtl/wcrt.h"
#include "platform/win32/kernel.h"

namespace
{

struct FindState
{
    std::vector<WIN32_FIND_DATAW> matches;
    size_t next = 0;
};

std::mutex g_mutex;
std::unordered_set<FindState*>& Searches()
{
    static auto* searches = new std::unordered_set<FindState*>;
    return *searches;
}

bool Glob(std::u16string_view p, std::u16string_view n)
{
    size_t pi = 0, ni = 0, starP = std::u16string_view::npos, starN = 0;
    while (ni < n.size())
    {
        if (pi < p.size() && p[pi] == u'*')
        {
            starP = pi++;
            starN = ni;
        }
        else if (pi < p.size() && (p[pi] == u'?' || towlower(p[pi]) == towlower(n[ni])))
        {
            ++pi;
            ++ni;
        }
        else if (starP != std::u16string_view::npos)
        {
            pi = starP + 1;
            ni = ++starN;
        }
        else
            return false;
    }
    while (pi < p.size() && p[pi] == u'*')
        ++pi;
    return pi == p.size();
}

bool Fill(const std::string& folder, const std::string& name, const std::u16string& wide, WIN32_FIND_DATAW* d)
{
    if (wide.size() >= MAX_PATH) return false;
    std::u16string full = pal::DecodeCodePage(65001, folder + "/" + name);
    WIN32_FILE_ATTRIBUTE_DATA a{};
    if (!GetFileAttributesExW(full.c_str(), GetFileExInfoStandard, &a)) return false;
    *d = WIN32_FIND_DATAW{};
    d->dwFileAttributes = a.dwFileAttributes;
    d->ftCreationTime = a.ftCreationTime;
    d->ftLastAccessTime = a.ftLastAccessTime;
    d->ftLastWriteTime = a.ftLastWriteTime;
    d->nFileSizeHigh = a.nFileSizeHigh;
    d->nFileSizeLow = a.nFileSizeLow;
    std::copy(wide.begin(), wide.end(), d->cFileName);
    d->cFileName[wide.size()] = 0;
    return true;
}

} // namespace

namespace pal
{

bool WildcardMatch(std::u16string_view pattern, std::u16string_view name)
{
    if (Glob(pattern, name)) return true;
    if (pattern.size() >= 2 && pattern.substr(pattern.size() - 2) == u".*")
        return Glob(pattern.substr(0, pattern.size() - 2), name);
    if (!pattern.empty() && pattern.back() == u'.' && name.find(u'.') == std::u16string_view::npos)
        return Glob(pattern.substr(0, pattern.size() - 1), name);
    return false;
}

} // namespace pal

HANDLE FindFirstFileW(LPCWSTR fileName, LPWIN32_FIND_DATAW findData)
{
    if (!fileName || !findData)
    {
        SetLastError(ERROR_INVALID_PARAMETER);
        return INVALID_HANDLE_VALUE;
    }
    std::string path = pal::ToLinuxPath(fileName);
    size_t slash = path.find_last_of('/');
    std::string folder = slash == std::string::npos ? "." : (slash == 0 ? "/" : path.substr(0, slash));
    std::u16string spec =
        pal::DecodeCodePage(65001, slash == std::string::npos ? path : path.substr(slash + 1));
    DIR* dir = opendir(folder.c_str());
    if (!dir)
    {
        SetLastError(ERROR_PATH_NOT_FOUND);
        return INVALID_HANDLE_VALUE;
    }
    auto state = std::make_unique<FindState>();
    if (!spec.empty())
    {
        while (dirent* e = readdir(dir))
        {
            std::u16string wide = pal::DecodeCodePage(65001, e->d_name);
            WIN32_FIND_DATAW d;
            if (pal::WildcardMatch(spec, wide) && Fill(folder, e->d_name, wide, &d))
                state->matches.push_back(d);
        }
    }
    closedir(dir);
    if (state->matches.empty())
    {
        SetLastError(ERROR_FILE_NOT_FOUND);
        return INVALID_HANDLE_VALUE;
    }
    // The order of a case-insensitive directory: by name without regard to case.
    std::sort(state->matches.begin(), state->matches.end(),
              [](const WIN32_FIND_DATAW& a, const WIN32_FIND_DATAW& b)
              { return _wcsicmp(a.cFileName, b.cFileName) < 0; });
    *findData = state->matches[0];
    state->next = 1;
    std::lock_guard<std::mutex> lock(g_mutex);
    FindState* raw = state.release();
    Searches().insert(raw);
    SetLastError(ERROR_SUCCESS);
    return raw;
}

BOOL FindNextFileW(HANDLE findFile, LPWIN32_FIND_DATAW findData)
{
    std::lock_guard<std::mutex> lock(g_mutex);
    auto* state = static_cast<FindState*>(findFile);
    if (!Searches().count(state))
    {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    if (state->next >= state->matches.size())
    {
        SetLastError(ERROR_NO_MORE_FILES);
        return FALSE;
    }
    if (findData) *findData = state->matches[state->next];
    ++state->next;
    return TRUE;
}

BOOL FindClose(HANDLE findFile)
{
    std::lock_guard<std::mutex> lock(g_mutex);
    auto* state = static_cast<FindState*>(findFile);
    if (!Searches().erase(state))
    {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    delete state;
    return TRUE;
}
