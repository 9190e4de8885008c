// The shell functions on a Linux desktop: file associations through xdg-mime and the .desktop
// files, opening through xdg-open, selecting a file through the file manager's ShowItems service.
// Every outside text goes to the helpers as one argument of its own, never through a shell.

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "platform/rtl/codepage.h"
#include "platform/rtl/file_utils.h"
#include "platform/win32/process_spawn.h"
#include "platform/win32/shell.h"

// The item list handed out as a PIDLIST: one absolute native path. Only ILCreateFromPathW creates
// these and only ILFree deletes them.
struct _ITEMIDLIST
{
    std::string path; // absolute, native
};

namespace
{

// The result FindExecutableW and DesktopShellExecute give on success; their failures give the
// SE_ERR codes.
constexpr INT_PTR kDone = 42;

std::mutex g_listsMutex;
// Every list ILCreateFromPathW made and ILFree has not yet freed. The other functions accept only
// pointers found here, so a stray or freed pointer is refused rather than read.
std::set<const _ITEMIDLIST*> g_lists;

// Decided once, from the environment or by SetDesktopShell, and then read by any caller.
std::atomic<int> g_desktop{-1}; // -1: not decided yet

std::u16string Text(LPCWSTR s)
{
    return s ? std::u16string(s) : std::u16string();
}

// An absolute native path; relative names are taken in the directory (else the current folder),
// so a name cannot be read as an option by the helper programs.
std::string AbsolutePath(const std::u16string& file, const std::u16string& directory)
{
    std::string path = pal::RtlPathToNative(UnicodeString(file));
    if (!path.empty() && path[0] == '/') return path;
    std::string base = directory.empty() ? std::string() : pal::RtlPathToNative(UnicodeString(directory));
    // A relative directory is itself taken from the current folder: the file a.txt in the
    // directory docs gives the current folder, then /docs/a.txt.
    if (base.empty() || base[0] != '/')
    {
        char cwd[4096];
        const std::string current = getcwd(cwd, sizeof cwd) ? cwd : ".";
        base = base.empty() ? current : current + "/" + base;
    }
    // Trailing slashes are removed so the join puts exactly one slash between the parts; the root
    // stays / and gives /name.
    while (base.size() > 1 && base.back() == '/')
        base.pop_back();
    return base == "/" ? "/" + path : base + "/" + path;
}

bool Exists(const std::string& path, bool* isDirectory = nullptr)
{
    struct stat st
    {
    };
    // Follows links, so a link whose target is missing counts as missing.
    if (stat(path.c_str(), &st) != 0) return false;
    if (isDirectory) *isDirectory = S_ISDIR(st.st_mode);
    return true;
}

std::string Folder(const std::string& path)
{
    const size_t slash = path.find_last_of('/');
    return slash == 0 ? "/" : path.substr(0, slash);
}

std::string FileUri(const std::string& path)
{
    static const char* hex = "0123456789ABCDEF";
    std::string uri = "file://";
    for (unsigned char c : path)
    {
        // Only letters, digits and -._~/ are kept as they are; every other byte becomes a percent
        // sign and two hex digits, so a space becomes %20.
        if (std::isalnum(c) || std::strchr("-._~/", c))
            uri += static_cast<char>(c);
        else
        {
            uri += '%';
            uri += hex[c >> 4];
            uri += hex[c & 15];
        }
    }
    return uri;
}

std::string Trim(std::string s)
{
    const char* blanks = " \t\r\n";
    s.erase(0, s.find_first_not_of(blanks));
    // For text made only of blanks, find_last_not_of gives npos, and npos + 1 wraps to 0, so the
    // second erase is harmless on the string the first erase already emptied.
    s.erase(s.find_last_not_of(blanks) + 1);
    return s;
}

bool OpenWithDesktop(const std::string& target)
{
    // Success means that xdg-open started; its exit status is not looked at.
    return pal::RunProcess({{"xdg-open", target}, {}, false}).started;
}

HRESULT ShowItems(const std::vector<std::string>& paths)
{
    if (paths.empty()) return E_INVALIDARG;
    // Without a desktop there is nothing to show, and the call still succeeds.
    if (!pal::DesktopShell()) return S_OK;
    std::string uris;
    for (const auto& p : paths)
        uris += (uris.empty() ? "" : ",") + FileUri(p);
    const pal::ProcessOutcome shown =
        pal::RunProcess({{"dbus-send", "--session", "--print-reply", "--dest=org.freedesktop.FileManager1",
                          "--type=method_call", "/org/freedesktop/FileManager1",
                          "org.freedesktop.FileManager1.ShowItems", "array:string:" + uris, "string:"},
                         {},
                         true});
    // Only a started process that exits with 0 counts as having shown the items.
    if (shown.started && shown.exitCode == 0) return S_OK;
    // Without the file manager's service the folder opens without a selection.
    return OpenWithDesktop(Folder(paths.front())) ? S_OK : E_FAIL;
}

// The Exec program of a .desktop file found in the XDG data folders.
std::string DesktopEntryProgram(const std::string& id)
{
    // An id containing a slash or .. could name a file outside the applications folders, so it
    // gives no program.
    if (id.empty() || id.find('/') != std::string::npos || id.find("..") != std::string::npos) return {};
    std::vector<std::string> dirs;
    const char* home = std::getenv("XDG_DATA_HOME");
    const char* user = std::getenv("HOME");
    // XDG_DATA_HOME takes precedence over HOME/.local/share, and the user folder is searched
    // before the shared folders.
    if (home && *home)
        dirs.push_back(home);
    else if (user && *user)
        dirs.push_back(std::string(user) + "/.local/share");
    const char* shared = std::getenv("XDG_DATA_DIRS");
    // Without XDG_DATA_DIRS the usual shared folders are used. Empty parts, such as those from a
    // doubled colon, are skipped.
    std::string list = shared && *shared ? shared : "/usr/local/share:/usr/share";
    for (size_t start = 0; start <= list.size();)
    {
        size_t end = list.find(':', start);
        if (end == std::string::npos) end = list.size();
        if (end > start) dirs.push_back(list.substr(start, end - start));
        start = end + 1;
    }
    for (const auto& dir : dirs)
    {
        std::ifstream in(dir + "/applications/" + id);
        if (!in) continue;
        std::string line;
        bool inEntry = false;
        while (std::getline(in, line))
        {
            line = Trim(line);
            // Only keys in the [Desktop Entry] group count: any other group header turns matching
            // off until that header appears again.
            if (!line.empty() && line[0] == '[') inEntry = line == "[Desktop Entry]";
            // The first Exec line of the entry ends the whole search; a file without one lets the
            // search go on to the next folder.
            if (!inEntry || line.rfind("Exec=", 0) != 0) continue;
            std::string exec = Trim(line.substr(5));
            std::string program;
            // A quoted program runs to the next quote, and a backslash takes the following
            // character literally; otherwise the program is the first word.
            if (!exec.empty() && exec[0] == '"')
            {
                for (size_t i = 1; i < exec.size() && exec[i] != '"'; ++i)
                    program += exec[i] == '\\' && i + 1 < exec.size() ? exec[++i] : exec[i];
            }
            else
                program = exec.substr(0, exec.find_first_of(" \t"));
            const std::string found = pal::FindProgram(program);
            // When pal::FindProgram finds nothing, the program is returned as written in the file.
            return found.empty() ? program : found;
        }
    }
    return {};
}

} // namespace

HINSTANCE FindExecutableW(LPCWSTR file, LPCWSTR directory, LPWSTR result)
{
    auto answer = [](INT_PTR code) { return reinterpret_cast<HINSTANCE>(code); };
    // The result is emptied first, so every failure leaves an empty text.
    if (result) result[0] = u'\0';
    if (!result) return answer(SE_ERR_OOM);
    if (!file || !*file) return answer(SE_ERR_FNF);
    const std::string path = AbsolutePath(file, Text(directory));
    if (!Exists(path)) return answer(SE_ERR_FNF);
    // The steps are the file's MIME type, the .desktop id of its default application, and then
    // that entry's program; a failure at any step gives SE_ERR_NOASSOC.
    const pal::ProcessOutcome type = pal::RunProcess({{"xdg-mime", "query", "filetype", path}, {}, true});
    const std::string mime = Trim(type.output);
    if (!type.started || type.exitCode != 0 || mime.empty()) return answer(SE_ERR_NOASSOC);
    const pal::ProcessOutcome app = pal::RunProcess({{"xdg-mime", "query", "default", mime}, {}, true});
    std::string id = Trim(app.output);
    // The answer can be a list; only the id before the first semicolon is used.
    id = id.substr(0, id.find(';'));
    if (!app.started || app.exitCode != 0) return answer(SE_ERR_NOASSOC);
    const std::u16string program = pal::FromUtf8(DesktopEntryProgram(id));
    if (program.empty()) return answer(SE_ERR_NOASSOC);
    // The program is cut to MAX_PATH - 1 characters so the text and its zero fit a MAX_PATH
    // buffer.
    const size_t n = std::min<size_t>(program.size(), MAX_PATH - 1);
    std::memcpy(result, program.data(), n * sizeof(char16_t));
    result[n] = u'\0';
    return answer(kDone);
}

PIDLIST_ABSOLUTE ILCreateFromPathW(LPCWSTR path)
{
    if (!path || !*path) return nullptr;
    std::string native = AbsolutePath(path, {});
    // Trailing slashes are removed so /a/b/ and /a/b store the same path.
    while (native.size() > 1 && native.back() == '/')
        native.pop_back();
    if (!Exists(native)) return nullptr;
    // Owned through g_lists until ILFree deletes it.
    auto* list = new _ITEMIDLIST{native};
    std::lock_guard<std::mutex> lock(g_listsMutex);
    g_lists.insert(list);
    return list;
}

void ILFree(PIDLIST_RELATIVE list)
{
    if (!list) return;
    {
        std::lock_guard<std::mutex> lock(g_listsMutex);
        // A pointer not in the set, such as one already freed, is ignored rather than deleted a
        // second time.
        if (!g_lists.erase(list)) return;
    }
    delete list;
}

HRESULT SHOpenFolderAndSelectItems(PCIDLIST_ABSOLUTE folder, UINT count, PCUITEMID_CHILD_ARRAY items, DWORD)
{
    std::vector<std::string> selected;
    std::string folderPath;
    {
        std::lock_guard<std::mutex> lock(g_listsMutex);
        // All lists are checked and their paths copied under the lock, so an ILFree on another
        // thread cannot free them while they are read.
        if (!folder || !g_lists.count(folder)) return E_INVALIDARG;
        folderPath = folder->path;
        for (UINT i = 0; i < count; ++i)
        {
            // One unknown item fails the whole call; items may be null only when count is 0.
            if (!items || !items[i] || !g_lists.count(items[i])) return E_INVALIDARG;
            selected.push_back(items[i]->path);
        }
    }
    bool isDirectory = false;
    if (!Exists(folderPath, &isDirectory)) return E_FAIL;
    if (selected.empty())
    {
        // With no items, a folder is simply opened; without a desktop this still counts as
        // success.
        if (isDirectory) return !pal::DesktopShell() || OpenWithDesktop(folderPath) ? S_OK : E_FAIL;
        // A file given without items is shown selected in its own folder.
        selected.push_back(folderPath);
    }
    return ShowItems(selected);
}

namespace pal
{

void SetDesktopShell(bool enabled)
{
    // Replaces the environment check for good: DesktopShell no longer reads the display variables.
    g_desktop = enabled ? 1 : 0;
}

bool DesktopShell()
{
    if (g_desktop < 0)
    {
        const char* x = std::getenv("DISPLAY");
        const char* wayland = std::getenv("WAYLAND_DISPLAY");
        // Either an X or a Wayland display counts as a desktop, and the answer is kept for later
        // calls.
        g_desktop = (x && *x) || (wayland && *wayland) ? 1 : 0;
    }
    return g_desktop == 1;
}

INT_PTR DesktopShellExecute(const ShellExecuteCall& call)
{
    std::u16string verb = call.operation;
    // Only ASCII letters are folded, so the verb is compared without regard to case.
    std::transform(verb.begin(), verb.end(), verb.begin(),
                   [](char16_t c) { return c < 128 ? std::tolower(c) : c; });
    // An empty verb counts as open; any verb other than open or explore has no handler here.
    if (!verb.empty() && verb != u"open" && verb != u"explore") return SE_ERR_NOASSOC;
    std::u16string file = call.file;
    std::u16string lower = file;
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](char16_t c) { return c < 128 ? std::tolower(c) : c; });
    // Calls that would start explorer are served here instead. With /select, the path is shown
    // selected; otherwise a folder is opened and a file is shown selected.
    if (lower == u"explorer" || lower == u"explorer.exe")
    {
        std::u16string args = call.parameters;
        // Each character of the argument is lowered and compared with the lowercase pattern, so
        // /SELECT, matches too.
        const bool select = args.size() >= 8 && std::equal(args.begin(), args.begin() + 8, u"/select,",
                                                           [](char16_t a, char16_t b)
                                                           { return (a < 128 ? std::tolower(a) : a) == b; });
        if (select) args = args.substr(8);
        // All quotes are removed, so a quoted path becomes the bare path.
        args.erase(std::remove(args.begin(), args.end(), u'"'), args.end());
        if (args.empty()) return SE_ERR_FNF;
        const std::string path = AbsolutePath(args, call.directory);
        bool isDirectory = false;
        if (!Exists(path, &isDirectory)) return SE_ERR_FNF;
        const HRESULT hr = select || !isDirectory ? ShowItems({path}) : OpenWithDesktop(path) ? S_OK : E_FAIL;
        return hr == S_OK ? kDone : SE_ERR_NOASSOC;
    }
    if (file.empty()) return SE_ERR_FNF;
    // Text containing :// or starting with mailto: is passed on as an address; anything else is
    // taken as a file, which must exist.
    const bool address = file.find(u"://") != std::u16string::npos || lower.rfind(u"mailto:", 0) == 0;
    std::string target;
    if (address)
    {
        if (file[0] == u'-') return SE_ERR_FNF; // never an option of xdg-open
        target = ToUtf8(file);
    }
    else
    {
        // The file must exist; xdg-open then chooses the application for it.
        target = AbsolutePath(file, call.directory);
        if (!Exists(target)) return SE_ERR_FNF;
    }
    return OpenWithDesktop(target) ? kDone : SE_ERR_NOASSOC;
}

} // namespace pal
