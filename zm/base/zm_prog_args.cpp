/*
 * Splits the process command line into a wide argument vector and serves it to option lookups, to
 * building file names beside the program and to opening files. win_argc and win_argv are shared
 * state: parse_command_line rebuilds them, free_command_line releases them, and a static object
 * runs the first when the module loads and the second when it unloads. path_sopen places a name in
 * the program's folder and turns share modes into flock locks.
 */
#include "zm/base/zm_prog_args.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/rtl/codepage.h"
#include "platform/rtl/wcrt.h"
#include "platform/win32/windows.h"
#include "zm/base/zm_error.h"

int win_argc = 0;
char16_t** win_argv = nullptr;

namespace
{

bool IsSeparator(char16_t c)
{
    return c == u'\\' || c == u'/';
}

struct PathParts
{
    std::u16string_view drive;  // "C:" or empty
    std::u16string_view folder; // up to and including the last separator
    std::u16string_view name;   // name and extension
};

PathParts SplitPath(std::u16string_view path)
{
    PathParts parts;
    if (path.size() >= 2 && path[1] == u':' && iswalpha(path[0]))
    {
        parts.drive = path.substr(0, 2);
        path.remove_prefix(2);
    }
    size_t lastSeparator = std::u16string_view::npos;
    for (size_t i = 0; i < path.size(); ++i)
        if (IsSeparator(path[i])) lastSeparator = i;
    if (lastSeparator != std::u16string_view::npos)
    {
        parts.folder = path.substr(0, lastSeparator + 1);
        parts.name = path.substr(lastSeparator + 1);
    }
    else
        parts.name = path;
    return parts;
}

// Returns a terminated heap copy of a length-counted token; allocation failure ends the program.
char16_t* CopyToken(const char16_t* token, size_t length)
{
    auto* copy = static_cast<char16_t*>(std::malloc((length + 1) * sizeof(char16_t)));
    if (!copy) dispaly_out_of_memory_and_exit();
    std::memcpy(copy, token, length * sizeof(char16_t));
    copy[length] = 0;
    return copy;
}

// The vector lives from load to unload.
struct CommandLineLifetime
{
    CommandLineLifetime() { parse_command_line(); }
    ~CommandLineLifetime() { free_command_line(); }
};
CommandLineLifetime g_commandLineLifetime;

} // namespace

// Tokens split at blanks only; a quoted token runs to the next quote without escapes, so "a b"c
// gives a b, then c. An unclosed quote runs to the end. Returns null when no token is left.
const char16_t* next_command_token(const char16_t* cursor, const char16_t** token, size_t* length)
{
    if (!cursor) return nullptr;
    while (*cursor == u' ')
        ++cursor;
    if (!*cursor) return nullptr;
    const char16_t* end = nullptr;
    if (*cursor == u'"')
    {
        *token = cursor + 1;
        end = *token;
        while (*end && *end != u'"')
            ++end;
        *length = static_cast<size_t>(end - *token);
        return *end ? end + 1 : end; // after the closing quote the next token starts at once
    }
    *token = cursor;
    end = cursor;
    while (*end && *end != u' ')
        ++end;
    *length = static_cast<size_t>(end - cursor);
    return end;
}

void parse_command_line()
{
    free_command_line();
    const char16_t* line = GetCommandLineW();
    char16_t* copy = _wcsdup(line ? line : u"");
    if (!copy) dispaly_out_of_memory_and_exit();

    const char16_t* token = nullptr;
    size_t length = 0;
    int count = 0;
    // The first pass counts tokens so the vector gets one extra null entry, which
    // free_command_line uses as its end mark.
    for (const char16_t* cursor = copy; (cursor = next_command_token(cursor, &token, &length));)
        ++count;
    if (count > 0)
    {
        auto** vector =
            static_cast<char16_t**>(std::calloc(static_cast<size_t>(count) + 1, sizeof(char16_t*)));
        if (!vector) dispaly_out_of_memory_and_exit();
        int index = 0;
        for (const char16_t* cursor = copy; (cursor = next_command_token(cursor, &token, &length));)
            vector[index++] = CopyToken(token, length);
        win_argv = vector;
    }
    // With no tokens win_argv stays null and win_argc is 0.
    win_argc = count;
    std::free(copy);
}

void free_command_line()
{
    if (win_argv)
    {
        for (char16_t** entry = win_argv; *entry; ++entry)
            std::free(*entry);
        std::free(win_argv);
    }
    win_argv = nullptr;
    win_argc = 0;
}

// Skips argv[0] and returns the text after the first argument of the form -x or /x: for
// "-ofile.txt", letter 'o' gives "file.txt", and "-o" alone gives an empty string.
char16_t* get_prog_arg(char letter)
{
    if (win_argc < 2 || !win_argv) return nullptr;
    for (int i = 1; i < win_argc; ++i)
    {
        char16_t* arg = win_argv[i];
        if ((arg[0] == u'-' || arg[0] == u'/') && arg[1] != 0 && arg[1] == static_cast<unsigned char>(letter))
            return arg + 2;
    }
    return nullptr;
}

// Only fileName's last part is kept, placed in argv[0]'s folder with backslashes turned into '/':
// program "C:\app\zm" and "data\x.ini" give "C:/app/x.ini". A result that does not fit leaves
// fullPath empty.
char16_t* make_full_file_name(char16_t* fullPath, const char16_t* fileName)
{
    if (!fullPath) return fullPath;
    fullPath[0] = 0;
    const PathParts program = SplitPath(win_argc > 0 && win_argv ? win_argv[0] : u"");
    const PathParts file = SplitPath(fileName ? fileName : u"");
    std::u16string merged;
    merged.append(program.drive).append(program.folder).append(file.name);
    for (char16_t& c : merged)
        if (c == u'\\') c = u'/';
    if (merged.size() + 1 > static_cast<size_t>(ZM_MAX_PATH)) return fullPath;
    std::memcpy(fullPath, merged.c_str(), (merged.size() + 1) * sizeof(char16_t));
    return fullPath;
}

// A leading '/' counts as full; otherwise drive and folder are both needed, so "C:x" is not full
// and "C:a/x" is.
bool is_full_file_name(const char16_t* path)
{
    if (!path) return false;
    if (path[0] == u'/') return true;
    const PathParts parts = SplitPath(path);
    return !parts.drive.empty() && !parts.folder.empty();
}

int path_open(const char16_t* fileName, int openFlags)
{
    return path_sopen(fileName, openFlags, _SH_DENYNO);
}

int path_sopen(const char16_t* fileName, int openFlags, int shareFlags)
{
    char16_t fullPath[ZM_MAX_PATH];
    make_full_file_name(fullPath, fileName);
    // An empty result here means the name did not fit.
    if (!fullPath[0])
    {
        errno = ENAMETOOLONG;
        return -1;
    }
    // O_CLOEXEC keeps the descriptor from child processes; new files get mode 0666 before the
    // umask.
    const int fd = open(pal::ToUtf8(fullPath).c_str(), openFlags | O_CLOEXEC, 0666);
    if (fd < 0) return -1;
    int lockMode = 0;
    // _SH_DENYRW takes an exclusive lock and _SH_DENYWR or _SH_DENYRD a shared one; with LOCK_NB a
    // conflicting lock fails at once and the file is closed.
    if (shareFlags == _SH_DENYRW)
        lockMode = LOCK_EX;
    else if (shareFlags == _SH_DENYWR || shareFlags == _SH_DENYRD)
        lockMode = LOCK_SH;
    if (lockMode && flock(fd, lockMode | LOCK_NB) != 0)
    {
        close(fd);
        errno = EACCES;
        return -1;
    }
    return fd;
}
