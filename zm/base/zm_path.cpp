/*
 * Builds, splits and rewrites paths as char16_t text, and wraps the Win32 calls that create, find,
 * size and delete files and folders. Most public functions read their input through Text, which
 * stops at ZM_MAX_PATH characters, and work on std::u16string copies. They write back through Put,
 * which truncates to ZM_MAX_PATH - 1 characters plus a terminator, so to_path and repaire_path can
 * write into their own argument. split_path and Merge are the common core: functions that replace
 * or add a part split the path, change one field and merge again. The file tests go through
 * Find_File and FirstPassing, which applies an attribute mask to each match.
 */
#include "zm/base/zm_path.h"

#include <string>

#include "platform/rtl/codepage.h"
#include "platform/win32/windows.h"

namespace
{

using U16 = std::u16string;
constexpr char16_t kSep = u'/';
// Each part from split_path is cut to this length, and replacement names and extensions are read
// at most this far.
constexpr size_t kPartMax = 255;

bool IsSep(char16_t c)
{
    return c == u'\\' || c == u'/';
}
bool IsLetter(char16_t c)
{
    return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z');
}

// Reading stops at max characters, so an unterminated buffer still yields a string; null yields an
// empty string.
U16 Text(const char16_t* s, size_t max = ZM_MAX_PATH)
{
    if (!s) return U16();
    size_t n = 0;
    while (n < max && s[n])
        ++n;
    return U16(s, n);
}

// Truncates so the terminator fits: a 300-character result keeps its first 259 characters.
char16_t* Put(char16_t* out, const U16& s)
{
    size_t n = s.size() < ZM_MAX_PATH - 1 ? s.size() : ZM_MAX_PATH - 1;
    s.copy(out, n);
    out[n] = 0;
    return out;
}

bool EndsWithSep(const U16& s)
{
    return !s.empty() && IsSep(s.back());
}

U16 WithSep(U16 s)
{
    if (!EndsWithSep(s)) s += kSep;
    return s;
}

// A drive without a colon gains one, a folder gains a trailing separator and an extension gains a
// leading dot: ("C", "a", "b", "txt") gives "C:a/b.txt", while ("C:", "a\", "b", ".txt") gives
// "C:a\b.txt".
U16 Merge(const U16& drive, const U16& dir, const U16& name, const U16& ext)
{
    U16 r = drive;
    if (!drive.empty() && drive.back() != u':') r += u':';
    if (!dir.empty()) r += WithSep(dir);
    r += name;
    if (!ext.empty())
    {
        if (ext[0] != u'.') r += u'.';
        r += ext;
    }
    return r;
}

U16 Merge(const ZM_PATH_PARTS& p)
{
    return Merge(p.drive, p.dir, p.name, p.ext);
}

// False for empty text, ".", ".." and a two-character drive such as "C:", so repaire_path never
// removes those in front of a "..".
bool IsFolderName(const U16& s)
{
    return !s.empty() && s != u".." && s != u"." && !(s.size() == 2 && s[1] == u':');
}

U16 CurrentDirWithSep()
{
    char16_t buf[ZM_MAX_PATH] = {};
    DWORD n = GetCurrentDirectoryW(ZM_MAX_PATH, buf);
    // On failure, or when the folder would need ZM_MAX_PATH characters or more, the result falls
    // back to the root "/".
    if (n == 0 || n >= ZM_MAX_PATH) return U16(1, kSep);
    return WithSep(U16(buf, n));
}

bool FolderExists(const U16& path)
{
    DWORD a = GetFileAttributesW(path.c_str());
    return a != INVALID_FILE_ATTRIBUTES && (a & FILE_ATTRIBUTE_DIRECTORY);
}

U16 DropTrailingSep(U16 s)
{
    // A lone separator is kept, so the root "/" stays a path.
    if (s.size() > 1 && IsSep(s.back())) s.pop_back();
    return s;
}

// The first match passing the attribute mask, or null.
bool FirstPassing(Find_File& ff, int mask)
{
    // Continues from the current match; mask 0 accepts the first match, otherwise a match needs at
    // least one of the mask's attribute bits.
    for (bool found = ff.found(); found; found = ff.Next())
        if (mask == 0 || (ff.get_attributes() & mask)) return true;
    return false;
}

// Deletes depth-first: subfolders recursively, then files after their attributes are reset to
// normal so read-only files go too, then the folder itself. A failure does not stop the walk but
// makes the result false.
bool RemoveTree(const U16& dir)
{
    WIN32_FIND_DATAW d;
    U16 base = WithSep(dir);
    HANDLE h = FindFirstFileW((base + u"*").c_str(), &d);
    bool ok = true;
    if (h != INVALID_HANDLE_VALUE)
    {
        do
        {
            U16 name = d.cFileName;
            // Skipping these keeps the recursion from re-entering this folder or climbing to its
            // parent.
            if (name == u"." || name == u"..") continue;
            U16 full = base + name;
            if (d.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
                ok = RemoveTree(full) && ok;
            else
            {
                SetFileAttributesW(full.c_str(), FILE_ATTRIBUTE_NORMAL);
                ok = DeleteFileW(full.c_str()) && ok;
            }
        } while (FindNextFileW(h, &d));
        FindClose(h);
    }
    return RemoveDirectoryW(dir.c_str()) && ok;
}

// Removes the last folder of the directory part and keeps drive and file name: "C:a/b/c.txt" gives
// "C:a/c.txt" with "b" in removed.
template <typename C>
std::basic_string<C> DelDir(const std::basic_string<C>& path, std::basic_string<C>* removed)
{
    auto sep = [](C c) { return c == C('\\') || c == C('/'); };
    std::basic_string<C> drive, rest = path;
    if (rest.size() >= 2 && rest[1] == C(':') &&
        ((rest[0] >= C('A') && rest[0] <= C('Z')) || (rest[0] >= C('a') && rest[0] <= C('z'))))
    {
        drive = rest.substr(0, 2);
        rest = rest.substr(2);
    }
    size_t last = std::basic_string<C>::npos;
    for (size_t i = rest.size(); i > 0; --i)
        if (sep(rest[i - 1]))
        {
            last = i - 1;
            break;
        }
    std::basic_string<C> dir =
        last == std::basic_string<C>::npos ? std::basic_string<C>() : rest.substr(0, last + 1);
    std::basic_string<C> file = rest.substr(dir.size());
    // dir ends in a separator; the folder before it runs from the separator in front.
    if (dir.size() >= 2)
    {
        size_t end = dir.size() - 1;
        size_t start = 0;
        for (size_t i = end; i > 0; --i)
            if (sep(dir[i - 1]))
            {
                start = i;
                break;
            }
        // A directory of separators only, such as "//", has start equal to end and stays as it is.
        if (start < end)
        {
            if (removed) *removed = dir.substr(start, end - start);
            dir.erase(start);
        }
    }
    return drive + dir + file;
}

} // namespace

ZM_PATH_PARTS split_path(const char16_t* path)
{
    ZM_PATH_PARTS p;
    U16 s = Text(path);
    // A drive needs an ASCII letter and a colon. "." or ".." after the last separator count as
    // folder, so "a/.." gives dir "a/.." and no name.
    if (s.size() >= 2 && IsLetter(s[0]) && s[1] == u':')
    {
        p.drive = s.substr(0, 2);
        s.erase(0, 2);
    }
    size_t last = U16::npos;
    for (size_t i = s.size(); i > 0; --i)
        if (IsSep(s[i - 1]))
        {
            last = i - 1;
            break;
        }
    if (last != U16::npos)
    {
        p.dir = s.substr(0, last + 1);
        s.erase(0, last + 1);
    }
    if (s == u"." || s == u"..")
        p.dir += s;
    else
    {
        // The extension starts at the last dot: "x.tar.gz" splits into name "x.tar" and ext ".gz",
        // and ".profile" gives an empty name with that extension.
        size_t dot = s.rfind(u'.');
        if (dot != U16::npos)
        {
            p.ext = s.substr(dot);
            s.erase(dot);
        }
        p.name = s;
    }
    for (U16* part : {&p.drive, &p.dir, &p.name, &p.ext})
        if (part->size() > kPartMax) part->resize(kPartMax);
    return p;
}

char16_t* merge_path(char16_t* out, const char16_t* drive, const char16_t* dir, const char16_t* name,
                     const char16_t* ext)
{
    return Put(out, Merge(Text(drive), Text(dir), Text(name), Text(ext)));
}

char16_t* to_path(char16_t* path)
{
    return Put(path, WithSep(Text(path)));
}

char16_t* normalize_path(char16_t* out, const char16_t* path)
{
    return Put(out, WithSep(Text(path)));
}

char16_t* get_current_dir(char16_t* out)
{
    return Put(out, CurrentDirWithSep());
}

char16_t* change_file_and_ext(char16_t* out, const char16_t* path, const char16_t* name, const char16_t* ext)
{
    ZM_PATH_PARTS p = split_path(path);
    // A null name or extension keeps the old part; an empty one removes it.
    if (name) p.name = Text(name, kPartMax);
    if (ext) p.ext = Text(ext, kPartMax);
    return Put(out, Merge(p));
}

char16_t* add_dir(char16_t* out, const char16_t* path, const char16_t* dir)
{
    ZM_PATH_PARTS p = split_path(path);
    // The folder is appended after the existing directory: ("C:a/f.txt", "b") gives "C:a/b/f.txt".
    p.dir += Text(dir);
    return Put(out, Merge(p));
}

char* del_dir(char* out, const char* path, char* removed)
{
    std::string gone;
    // The input is cut to ZM_MAX_PATH characters; result and removed folder are each cut to
    // ZM_MAX_PATH - 1 and terminated.
    std::string r = DelDir<char>(path ? std::string(path).substr(0, ZM_MAX_PATH) : std::string(), &gone);
    if (removed) removed[gone.copy(removed, ZM_MAX_PATH - 1)] = 0;
    out[r.copy(out, ZM_MAX_PATH - 1)] = 0;
    return out;
}

char16_t* del_dir(char16_t* out, const char16_t* path, char16_t* removed)
{
    U16 gone;
    U16 r = DelDir<char16_t>(Text(path), &gone);
    if (removed) Put(removed, gone);
    return Put(out, r);
}

char16_t* extract_from_path(char16_t* out, const char16_t* path, int parts)
{
    // With a null out the result stays in this static buffer, which the next call overwrites.
    static char16_t buffer[ZM_MAX_PATH];
    ZM_PATH_PARTS p = split_path(path);
    // parts combines the ZM_PATH_ flags: ZM_PATH_DIR | ZM_PATH_NAME on "C:a/b.txt" gives "a/b".
    Put(buffer, Merge((parts & ZM_PATH_DRIVE) ? p.drive : U16(), (parts & ZM_PATH_DIR) ? p.dir : U16(),
                      (parts & ZM_PATH_NAME) ? p.name : U16(), (parts & ZM_PATH_EXT) ? p.ext : U16()));
    if (!out) return buffer;
    return Put(out, buffer);
}

const char16_t* get_file_name_ptr(const char16_t* path)
{
    if (!path || !*path) return nullptr;
    const char16_t* name = path;
    // Points just past the last separator inside the caller's text; a path ending in a separator
    // yields its terminator, and an empty or null path yields null.
    for (const char16_t* p = path; *p; ++p)
        if (IsSep(*p)) name = p + 1;
    return name;
}

char16_t* get_file_name_ptr(char16_t* path)
{
    return const_cast<char16_t*>(get_file_name_ptr(static_cast<const char16_t*>(path)));
}

// Rewrites in place each of the listed characters to '_', so "a/b:c" becomes "a_b_c".
char16_t* strip_invalid_chars(char16_t* text)
{
    if (!text) return nullptr;
    for (char16_t* p = text; *p; ++p)
        switch (*p)
        {
        case u'\n':
        case u'\r':
        case u'"':
        case u'/':
        case u':':
        case u'<':
        case u'>':
        case u'?':
        case u'\\':
        case u'|':
            *p = u'_';
            break;
        default:
            break;
        }
    return text;
}

int path_ansi_to_wide(char16_t* out, const char* path, int max)
{
    if (!out || max <= 0) return 0;
    U16 wide = pal::DecodeCodePage(1250, path ? path : "");
    // Always decodes as code page 1250; with max 4 at most three characters are kept.
    size_t n = wide.size() < static_cast<size_t>(max - 1) ? wide.size() : static_cast<size_t>(max - 1);
    wide.copy(out, n);
    out[n] = 0;
    return static_cast<int>(n);
}

int make_dir(const char16_t* path)
{
    U16 p = Text(path);
    // One trailing separator is dropped first; an empty path or "/" alone gives -1, and an
    // existing folder gives 0.
    if (EndsWithSep(p)) p.pop_back();
    if (p.empty()) return -1;
    if (FolderExists(p)) return 0;
    return CreateDirectoryW(p.c_str(), nullptr) ? 0 : -1;
}

// With endsInFileName the name and extension are dropped; otherwise every part of the path is
// taken as a folder.
bool make_directories(const char16_t* path, bool endsInFileName)
{
    U16 p;
    if (endsInFileName)
    {
        ZM_PATH_PARTS parts = split_path(path);
        p = parts.drive + parts.dir;
    }
    else
        p = WithSep(Text(path));
    size_t i = 0;
    if (p.size() >= 2 && IsLetter(p[0]) && p[1] == u':') i = 2;
    // For "C:/a/b/" the scan starts at 'a', so the first prefix tried is "C:/a".
    ++i; // the root separator
    bool creating = false;
    for (; i < p.size(); ++i)
    {
        if (!IsSep(p[i])) continue;
        U16 folder = p.substr(0, i);
        // Once a folder is missing, every deeper one is created without testing;
        // ERROR_ALREADY_EXISTS still counts as success.
        if (!creating && FolderExists(folder)) continue;
        creating = true;
        if (!CreateDirectoryW(folder.c_str(), nullptr) && GetLastError() != ERROR_ALREADY_EXISTS)
            return false;
    }
    return true;
}

int set_current_dir(const char16_t* path)
{
    U16 p = Text(path);
    if (p.empty()) return 0;
    // Drives mean nothing here: the drive letter is not changed to.
    ZM_PATH_PARTS parts = split_path(path);
    // Only the directory part is used: "a/b/f.txt" changes to "a/b", and a bare file name returns
    // 0 without changing anything.
    U16 folder = DropTrailingSep(parts.dir);
    if (folder.empty()) return 0;
    return SetCurrentDirectoryW(folder.c_str()) ? 0 : -1;
}

int change_dir(const char16_t* path)
{
    // Unlike set_current_dir, the whole path is taken as the folder.
    U16 p = DropTrailingSep(Text(path));
    if (p.empty()) return 0;
    return SetCurrentDirectoryW(p.c_str()) ? 0 : -1;
}

// Removes "/./" and "name/../" one at a time, restarting the scan after each change until none is
// left: "a/b/./../c" becomes "a/c".
char16_t* repaire_path(char16_t* path)
{
    if (!path) return nullptr;
    U16 s = Text(path);
    for (bool changed = true; changed;)
    {
        changed = false;
        for (size_t i = 0; i < s.size() && !changed; ++i)
        {
            if (!IsSep(s[i])) continue;
            if (i + 2 < s.size() + 0 && s[i + 1] == u'.' && IsSep(s[i + 2]))
            {
                s.erase(i + 1, 2);
                changed = true;
            }
            else if (i + 3 < s.size() + 0 && s[i + 1] == u'.' && s[i + 2] == u'.' && IsSep(s[i + 3]))
            {
                size_t start = 0;
                for (size_t k = i; k > 0; --k)
                    if (IsSep(s[k - 1]))
                    {
                        start = k;
                        break;
                    }
                // A "..", "." or drive in front of ".." is kept, so "../../x" stays as it is.
                if (IsFolderName(s.substr(start, i - start)))
                {
                    s.erase(start, i + 4 - start);
                    changed = true;
                }
            }
        }
    }
    return Put(path, s);
}

// An input with a drive and a leading separator comes back with a trailing separator added.
// Otherwise the current folder supplies a missing drive, a relative folder is put after the
// current folder, and repaire_path then folds "." and ".." parts.
char16_t* extend_path_to_current(char16_t* path)
{
    U16 s = Text(path);
    if (!s.empty()) s = WithSep(s);
    ZM_PATH_PARTS p = split_path(s.c_str());
    // Whatever follows the last separator is part of the folder here.
    U16 folder = p.dir + p.name + p.ext;
    if (!p.drive.empty() && !folder.empty() && IsSep(folder[0])) return Put(path, s);
    U16 current = CurrentDirWithSep();
    ZM_PATH_PARTS c = split_path(current.c_str());
    U16 drive = p.drive.empty() ? c.drive : p.drive;
    if (folder.empty() || !IsSep(folder[0])) folder = c.dir + c.name + c.ext + folder;
    Put(path, drive + folder);
    return repaire_path(path);
}

// Only the folder part is extended; the name and extension are appended unchanged.
char16_t* extend_filename_to_current_path(char16_t* path)
{
    ZM_PATH_PARTS p = split_path(path);
    char16_t folder[ZM_MAX_PATH];
    Put(folder, p.drive + p.dir);
    extend_path_to_current(folder);
    return Put(path, U16(folder) + p.name + p.ext);
}

bool drive_nb_ready(int drive)
{
    // Accepts 0 to 26, where drive_ready passes 1 for A; a number in range only needs a readable
    // current folder.
    if (drive < 0 || drive > 26) return false;
    // Every drive letter stands for the one file system: its current folder is ours.
    char16_t buf[ZM_MAX_PATH];
    return GetCurrentDirectoryW(ZM_MAX_PATH, buf) > 0;
}

bool drive_ready(char16_t letter)
{
    if (!IsLetter(letter)) return false;
    // OR with 0x20 turns an upper-case letter to lower case, so 'C' gives 3.
    return drive_nb_ready((letter | 0x20) - u'a' + 1);
}

bool check_full_name_ready(const char16_t* path)
{
    U16 s = Text(path);
    // Two leading separators are accepted without touching the file system.
    if (s.size() >= 2 && IsSep(s[0]) && IsSep(s[1])) return true;
    ZM_PATH_PARTS p = split_path(path);
    if (!p.drive.empty()) return !p.dir.empty() && drive_ready(p.drive[0]);
    // Without drives an absolute path is a full name.
    return !p.dir.empty() && IsSep(p.dir[0]) && drive_nb_ready(0);
}

char16_t* make_backup_dir_file_name(char16_t* out, const char16_t* dir, const char16_t* file,
                                    const char16_t* ext)
{
    ZM_PATH_PARTS d = split_path(dir);
    // dir is split like any path, so "C:/data/" gives "C:/data/backup" while "C:/data" gives
    // "C:/backup"; without a folder part "./backup" is used. The result keeps only the file's name
    // plus the new extension.
    U16 backup = d.drive + WithSep(d.dir.empty() ? U16(u".") : d.dir) + u"backup";
    make_dir(backup.c_str());
    ZM_PATH_PARTS f = split_path(file);
    return Put(out, Merge(U16(), backup, f.name, ext ? Text(ext, kPartMax) : U16()));
}

bool get_temporary_filename(char16_t* out, const char16_t* prefix)
{
    char16_t folder[ZM_MAX_PATH];
    DWORD n = GetTempPathW(ZM_MAX_PATH, folder);
    if (n == 0 || n >= ZM_MAX_PATH) return false;
    // GetTempFileNameW with 0 as unique number creates the file, so the returned name exists as an
    // empty file.
    return GetTempFileNameW(folder, prefix ? prefix : u"", 0, out) != 0;
}

bool find_cd_rom(char16_t* letter)
{
    // The first letter from A whose root reports a CD-ROM drive wins.
    for (char16_t c = u'A'; c <= u'Z'; ++c)
    {
        char16_t root[4] = {c, u':', u'\\', 0};
        if (GetDriveTypeW(root) == DRIVE_CDROM)
        {
            if (letter) *letter = c;
            return true;
        }
    }
    return false;
}

bool is_file(const char16_t* path, int attributes)
{
    if (!path || !*path) return false;
    // Critical-error dialogs are off during the search; the previous mode is restored before
    // returning.
    UINT old = SetErrorMode(SEM_FAILCRITICALERRORS);
    Find_File ff(path, attributes);
    bool r = FirstPassing(ff, attributes);
    SetErrorMode(old);
    return r;
}

int file_size(const char16_t* path, int attributes)
{
    if (!path || !*path) return -1;
    Find_File ff(path, attributes);
    return FirstPassing(ff, attributes) ? ff.get_size() : -1;
}

int file_size_kb(const char16_t* path, int attributes)
{
    int size = file_size(path, attributes);
    // Divided as unsigned and rounded down: 2047 bytes give 1.
    return size == -1 ? -1 : static_cast<int>(static_cast<unsigned>(size) / 1024);
}

int file_size_date_time(const char16_t* path, int attributes, ZM_DATE* date, ZM_TIME* time)
{
    if (!path || !*path) return -1;
    Find_File ff(path, attributes);
    if (!FirstPassing(ff, attributes)) return -1;
    ff.GetDate(date);
    ff.GetTime(time);
    return ff.get_size();
}

bool file_enable_exclusive_open(const char16_t* path)
{
    char16_t temp[ZM_MAX_PATH];
    change_file_and_ext(temp, path, nullptr, u".temp");
    // Renames to the same name with extension ".temp" and back; only the first rename decides the
    // result.
    if (!MoveFileW(path, temp)) return false;
    MoveFileW(temp, path);
    return true;
}

bool create_file(const char16_t* path)
{
    // An existing file is left as it is; a new empty file must be findable afterwards to count as
    // created.
    if (is_file(path, 0)) return true;
    HANDLE h = CreateFileW(path, GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, CREATE_ALWAYS,
                           FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) return false;
    CloseHandle(h);
    return is_file(path, 0);
}

bool remove_dir_files(const char16_t* dir, const char16_t* pattern)
{
    // Only dir's folder part is searched, so "C:/x" searches "C:/" while "C:/x/" searches "C:/x/";
    // the first failed delete ends with false.
    ZM_PATH_PARTS d = split_path(dir ? dir : u"");
    U16 folder = d.drive + d.dir;
    Find_File ff(folder + Text(pattern), 0);
    for (bool found = ff.found(); found; found = ff.Next())
    {
        U16 full = folder + ff.get_name();
        if (!DeleteFileW(full.c_str())) return false;
    }
    return true;
}

bool remove_directory_with_files(const UnicodeString& dir)
{
    // One trailing separator is dropped; an empty path or one that is not an existing folder gives
    // false.
    U16 d = DropTrailingSep(dir.u16());
    if (d.empty() || !FolderExists(d)) return false;
    return RemoveTree(d);
}
