/*
 * Implements the SysUtils file-name helpers on UTF-16 text, plus thin wrappers over POSIX file
 * calls. The name helpers cut the string at the index LastPathDelimiter or LastDot finds, treating
 * '\' and '/' alike and a leading drive colon as a delimiter. The file-system calls first pass the
 * name through pal::RtlPathToNative. Every call that takes a name refuses an empty one up front by
 * returning false, except ForceDirectories, which raises EInOutError.
 */
#include "platform/rtl/file_utils.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/rtl/exceptions.h"

namespace
{

bool IsSeparator(char16_t c)
{
    return c == u'\\' || c == u'/';
}

// Index (0-based) of the last separator or of the colon of a leading drive ("C:"), or -1.
int LastPathDelimiter(const std::u16string& s)
{
    // Scans from the end, and the drive test only fires at index 1: "C:\dir\a.txt" gives 6 and
    // "C:a.txt" gives 1.
    for (int i = static_cast<int>(s.size()) - 1; i >= 0; --i)
    {
        if (IsSeparator(s[i])) return i;
        if (i == 1 && s[1] == u':' && ((s[0] >= u'A' && s[0] <= u'Z') || (s[0] >= u'a' && s[0] <= u'z')))
            return 1;
    }
    return -1;
}

int LastDot(const std::u16string& s)
{
    int delimiter = LastPathDelimiter(s);
    // Only dots after the last delimiter count, so "dir.v2/readme" has no extension, while a name
    // starting with a dot such as ".profile" is all extension.
    for (int i = static_cast<int>(s.size()) - 1; i > delimiter; --i)
        if (s[i] == u'.') return i;
    return -1;
}

bool StatIs(const UnicodeString& path, mode_t type)
{
    if (path.IsEmpty()) return false;
    struct stat st;
    // stat follows symbolic links, so a link is judged by its target.
    return ::stat(pal::RtlPathToNative(path).c_str(), &st) == 0 && (st.st_mode & S_IFMT) == type;
}

} // namespace

namespace pal
{

std::string RtlPathToNative(const UnicodeString& path)
{
    std::u16string s = path.u16();
    for (auto& c : s)
        if (c == u'\\') c = u'/';
    return pal::ToUtf8(s);
}

} // namespace pal

UnicodeString ExtractFileName(const UnicodeString& fileName)
{
    const std::u16string& s = fileName.u16();
    return UnicodeString(s.substr(LastPathDelimiter(s) + 1));
}

UnicodeString ExtractFilePath(const UnicodeString& fileName)
{
    const std::u16string& s = fileName.u16();
    return UnicodeString(s.substr(0, LastPathDelimiter(s) + 1));
}

UnicodeString ExtractFileDir(const UnicodeString& fileName)
{
    const std::u16string& s = fileName.u16();
    int i = LastPathDelimiter(s);
    // Drop the separator unless it is the root's ("/", "C:\").
    if (i > 0 && IsSeparator(s[i]) && !IsSeparator(s[i - 1]) && !(i == 2 && s[1] == u':')) --i;
    return UnicodeString(s.substr(0, i + 1));
}

UnicodeString ExtractFileExt(const UnicodeString& fileName)
{
    const std::u16string& s = fileName.u16();
    int dot = LastDot(s);
    return dot < 0 ? UnicodeString() : UnicodeString(s.substr(dot));
}

UnicodeString ChangeFileExt(const UnicodeString& fileName, const UnicodeString& extension)
{
    const std::u16string& s = fileName.u16();
    int dot = LastDot(s);
    // The extension is appended as given, so it must bring its own dot; an empty one strips the
    // old extension.
    return UnicodeString((dot < 0 ? s : s.substr(0, dot)) + extension.u16());
}

bool IsPathDelimiter(const UnicodeString& s, int index)
{
    // index is 1-based like UnicodeString's indexing; 0 or past the end is simply false.
    return index >= 1 && index <= s.Length() && IsSeparator(s[index]);
}

UnicodeString IncludeTrailingPathDelimiter(const UnicodeString& s)
{
    return IsPathDelimiter(s, s.Length()) ? s : s + PathDelim;
}

UnicodeString ExcludeTrailingPathDelimiter(const UnicodeString& s)
{
    return IsPathDelimiter(s, s.Length()) ? s.SubString(1, s.Length() - 1) : s;
}

UnicodeString IncludeTrailingBackslash(const UnicodeString& s)
{
    return IncludeTrailingPathDelimiter(s);
}

UnicodeString ExcludeTrailingBackslash(const UnicodeString& s)
{
    return ExcludeTrailingPathDelimiter(s);
}

bool FileExists(const UnicodeString& fileName)
{
    if (fileName.IsEmpty()) return false;
    struct stat st;
    // A dangling symbolic link counts as missing, since stat follows links.
    return ::stat(pal::RtlPathToNative(fileName).c_str(), &st) == 0 && !S_ISDIR(st.st_mode);
}

bool DirectoryExists(const UnicodeString& directory)
{
    return StatIs(directory, S_IFDIR);
}

bool CreateDir(const UnicodeString& directory)
{
    return !directory.IsEmpty() && ::mkdir(pal::RtlPathToNative(directory).c_str(), 0777) == 0;
}

bool RemoveDir(const UnicodeString& directory)
{
    return !directory.IsEmpty() && ::rmdir(pal::RtlPathToNative(directory).c_str()) == 0;
}

bool ForceDirectories(const UnicodeString& directory)
{
    if (directory.IsEmpty()) throw EInOutError(u"Unable to create directory");
    UnicodeString dir = ExcludeTrailingPathDelimiter(directory);
    if (dir.IsEmpty() || DirectoryExists(dir)) return true;
    UnicodeString parent = ExtractFileDir(dir);
    // Recurses from the deepest folder up: "a/b/c" first ensures "a/b", which ensures "a". The
    // parent != dir test stops at a name such as "C:" whose folder part is itself. Checking
    // DirectoryExists after a failed CreateDir accepts a folder that appeared in the meantime.
    if (!parent.IsEmpty() && parent != dir && !ForceDirectories(parent)) return false;
    return CreateDir(dir) || DirectoryExists(dir);
}

bool DeleteFile(const UnicodeString& fileName)
{
    if (fileName.IsEmpty()) return false;
    std::string path = pal::RtlPathToNative(fileName);
    struct stat st;
    // lstat, not stat, so a symbolic link is removed itself rather than its target, and a folder
    // is refused.
    if (::lstat(path.c_str(), &st) != 0 || S_ISDIR(st.st_mode)) return false;
    return ::unlink(path.c_str()) == 0;
}

bool RenameFile(const UnicodeString& oldName, const UnicodeString& newName)
{
    if (oldName.IsEmpty() || newName.IsEmpty()) return false;
    std::string from = pal::RtlPathToNative(oldName);
    std::string to = pal::RtlPathToNative(newName);
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return true;
    if (errno != EINVAL && errno != ENOSYS) return false;
    // The file system cannot refuse to replace by itself.
    struct stat st;
    // This check uses lstat, so even a dangling link at newName blocks the rename.
    if (::lstat(to.c_str(), &st) == 0) return false;
    return ::rename(from.c_str(), to.c_str()) == 0;
}

UnicodeString GetCurrentDir()
{
    std::string buffer(4096, '\0');
    // The buffer doubles while getcwd reports ERANGE, up to 2 MiB at most; any other error gives
    // an empty string.
    while (!::getcwd(buffer.data(), buffer.size()))
    {
        if (errno != ERANGE || buffer.size() > (1u << 20)) return UnicodeString();
        buffer.resize(buffer.size() * 2);
    }
    // c_str() stops at getcwd's terminator, dropping the unused zero bytes.
    return UnicodeString(pal::FromUtf8(buffer.c_str()));
}
