/*
 * Lists a folder's entries that match a Windows wildcard, taking a snapshot of them when the
 * search starts. FindFirstFileW splits the path into a folder and a pattern and reads the whole
 * folder. It keeps each entry whose name matches through Glob and whose attributes
 * GetFileAttributesExW can read, sorts them without regard to case and stores the list in the
 * handle table under HandleKind::FindSearch. FindNextFileW then hands out the stored entries in
 * order, and FindClose takes the state out of the table and frees it; these two hold
 * g_findFilesMutex.
 */
#include "platform/win32/find_files.h"

#include <dirent.h>

#include <algorithm>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/rtl/codepage.h"
#include "platform/rtl/wcrt.h"
#include "platform/win32/handle_table.h"
#include "platform/win32/kernel.h"

namespace
{

// One search's entries, all gathered by FindFirstFileW, so files added or removed later do not
// show up in it.
struct FindState
{
    std::vector<WIN32_FIND_DATAW> matches;
    // Index of the entry FindNextFileW returns next; FindFirstFileW sets it to 1 after handing out
    // entry 0 itself.
    size_t next = 0;
};

// Serialises FindNextFileW and FindClose, so an entry is not read and advanced while another
// thread frees the same state.
std::mutex g_findFilesMutex;

// The wildcards as the Windows file system sees them: '*' followed by '.' may not run past the
// last dot of the name, a '.' followed by '?' or '*' (or ending the pattern) also matches the end
// of the name, and '?' never takes a dot and matches nothing at a dot or at the end of the name.
enum class Token
{
    Char,
    Star,
    DosStar,
    DosQm,
    DosDot
};

struct PatternItem
{
    Token token;
    char16_t c;
};

// Each pattern character becomes one item, chosen by looking one character ahead: "*.*" gives
// DosStar, DosDot, Star, because the first '*' is followed by '.' and the '.' by '*', while
// "a.txt" stays all Char because its '.' is followed by 't'.
std::vector<PatternItem> Translate(std::u16string_view p)
{
    std::vector<PatternItem> items;
    for (size_t i = 0; i < p.size(); ++i)
    {
        // The end of the pattern reads as u'\0', so a trailing '.' becomes DosDot.
        char16_t next = i + 1 < p.size() ? p[i + 1] : u'\0';
        if (p[i] == u'*')
            items.push_back({next == u'.' ? Token::DosStar : Token::Star, 0});
        else if (p[i] == u'?')
            items.push_back({Token::DosQm, 0});
        else if (p[i] == u'.' && (next == u'?' || next == u'*' || next == u'\0'))
            items.push_back({Token::DosDot, 0});
        else
            items.push_back({Token::Char, p[i]});
    }
    return items;
}

bool Glob(std::u16string_view pattern, std::u16string_view n)
{
    const std::vector<PatternItem> p = Translate(pattern);
    // lastDot is npos for a name without a dot, and then DosStar may take every character.
    const size_t lastDot = n.rfind(u'.');
    // Set of pattern positions reached after each name character (a simulated automaton).
    std::vector<char> states(p.size() + 1, 0), next(p.size() + 1, 0);
    // Adds the positions reached when items match nothing at i. Because k only rises and s[k + 1]
    // is set before it is visited, a run of such items is crossed in one pass: for "*.*" against
    // "abc" at the end, DosStar opens DosDot, which at the end of the name opens Star, which opens
    // the accepting position 3.
    auto close = [&](std::vector<char>& s, size_t i)
    {
        // Items that may match nothing at name position i.
        for (size_t k = 0; k < p.size(); ++k)
        {
            if (!s[k]) continue;
            Token t = p[k].token;
            bool empty = t == Token::Star || t == Token::DosStar ||
                         (t == Token::DosQm && (i == n.size() || n[i] == u'.')) ||
                         (t == Token::DosDot && i == n.size());
            if (empty) s[k + 1] = 1;
        }
    };
    states[0] = 1;
    // Leading items that may match nothing are passed before any character is read.
    close(states, 0);
    for (size_t i = 0; i < n.size(); ++i)
    {
        // next is rebuilt for each character, so a position with no way forward drops out.
        std::fill(next.begin(), next.end(), 0);
        char16_t c = n[i];
        for (size_t k = 0; k < p.size(); ++k)
        {
            if (!states[k]) continue;
            switch (p[k].token)
            {
            case Token::Char:
                // Case is ignored by lowering both sides.
                if (towlower(p[k].c) == towlower(c)) next[k + 1] = 1;
                break;
            case Token::Star:
                // Star stays at k to take further characters; moving past it happens only in
                // close.
                next[k] = 1;
                break;
            case Token::DosStar:
                // For "*.txt" and "a.b.txt", lastDot is 3, so DosStar takes only "a.b" and the
                // Char '.' must meet the dot at 3.
                if (lastDot == std::u16string_view::npos || i < lastDot) next[k] = 1;
                break;
            case Token::DosQm:
                // At a dot, '?' can only match nothing, through close: in "file?.txt" against
                // "file.txt" the DosQm at position 4 faces '.', and close moves on to the Char
                // '.'.
                if (c != u'.') next[k + 1] = 1;
                break;
            case Token::DosDot:
                if (c == u'.') next[k + 1] = 1;
                break;
            }
        }
        states.swap(next);
        // Closing at i + 1 lets trailing items that match nothing be passed at the end of the
        // name.
        close(states, i + 1);
    }
    // The name matches when the position past the last item is reached after the whole name is
    // read.
    return states[p.size()] != 0;
}

// Builds one entry from GetFileAttributesExW on folder/name; false skips the entry, also when it
// is gone or its attributes cannot be read. The length check keeps the name and its terminator
// inside cFileName's MAX_PATH characters.
bool Fill(const std::string& folder, const std::string& name, const std::u16string& wide, WIN32_FIND_DATAW* d)
{
    if (wide.size() >= MAX_PATH) return false;
    // The UTF-8 path is decoded to go through the wide-character GetFileAttributesExW, which turns
    // it back into a Linux path.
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
    return Glob(pattern, name);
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
    // An empty spec, as when the path ends with '/', matches nothing, so the search ends with
    // ERROR_FILE_NOT_FOUND.
    if (!spec.empty())
    {
        while (dirent* e = readdir(dir))
        {
            // Entry names are UTF-8 on disk and are matched in their decoded form.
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
    // The table keeps only the raw pointer; the unique_ptr still owns the state until Add
    // succeeds, so a failed Add frees it, and after release FindClose is its only owner.
    HANDLE handle = pal::HandleTable::Instance().Add(pal::HandleKind::FindSearch, state.get());
    if (!handle)
    {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return INVALID_HANDLE_VALUE;
    }
    state.release();
    SetLastError(ERROR_SUCCESS);
    return handle;
}

BOOL FindNextFileW(HANDLE findFile, LPWIN32_FIND_DATAW findData)
{
    std::lock_guard<std::mutex> lock(g_findFilesMutex);
    auto* state = pal::HandleTable::Instance().Get<FindState>(findFile, pal::HandleKind::FindSearch);
    if (!state)
    {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    if (state->next >= state->matches.size())
    {
        SetLastError(ERROR_NO_MORE_FILES);
        return FALSE;
    }
    // A null findData is allowed: the entry is not copied but still counted.
    if (findData) *findData = state->matches[state->next];
    ++state->next;
    return TRUE;
}

BOOL FindClose(HANDLE findFile)
{
    std::lock_guard<std::mutex> lock(g_findFilesMutex);
    // Once out of the table the state is owned here and deleted below.
    auto* state =
        static_cast<FindState*>(pal::HandleTable::Instance().Remove(findFile, pal::HandleKind::FindSearch));
    if (!state)
    {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    delete state;
    return TRUE;
}
