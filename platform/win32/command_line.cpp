/*
 * Turns the process arguments into one Windows-style command line and splits such a line back into
 * arguments. GetCommandLineW reads /proc/self/cmdline, quotes each argument with AppendQuoted and
 * joins them with blanks, unless a test override is set; the override and the text handed out
 * share one mutex. CommandLineToArgvW splits a line through SplitCommandLine and packs the result
 * into one LocalAlloc block, which the caller releases with a single LocalFree. LocalAlloc and
 * LocalFree sit directly on malloc, calloc and free.
 */
#include "platform/win32/command_line.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <mutex>
#include <optional>
#include <vector>

#include "platform/rtl/codepage.h"
#include "platform/win32/kernel.h"
#include "platform/win32/module.h"

namespace
{

// Guards both the override and g_line, so the override cannot change while GetCommandLineW builds
// and stores the text it returns.
std::mutex g_commandLineMutex;
std::optional<std::u16string> g_commandLineOverride;
std::u16string g_line; // what GetCommandLineW last handed out

std::u16string RealCommandLine()
{
    // Each argument ends in a zero byte in this file; if the file cannot be read, the string is
    // empty and the joined line is empty too.
    std::ifstream file("/proc/self/cmdline", std::ios::binary);
    const std::string raw((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    std::vector<std::u16string> args;
    size_t start = 0;
    while (start < raw.size())
    {
        size_t end = raw.find('\0', start);
        if (end == std::string::npos) end = raw.size();
        args.push_back(pal::FromUtf8(std::string_view(raw).substr(start, end - start)));
        // Steps over the zero. A final zero ends the loop without adding an argument, but two
        // zeros in a row still give one empty argument.
        start = end + 1;
    }
    return pal::JoinCommandLine(args.data(), args.size());
}

void AppendQuoted(std::u16string& out, const std::u16string& arg)
{
    // An empty argument is quoted so that it survives as a pair of quotes; an argument with no
    // blank, tab or quote is copied unchanged.
    if (!arg.empty() && arg.find_first_of(u" \t\"") == std::u16string::npos)
    {
        out += arg;
        return;
    }
    out += u'"';
    // Backslashes are counted and held back, because how many to write depends on whether a quote
    // or the closing quote follows them.
    size_t backslashes = 0;
    for (char16_t c : arg)
    {
        if (c == u'\\')
        {
            ++backslashes;
            continue;
        }
        // Before an inner quote, n backslashes become 2n+1: 2n stand for the n, and one escapes
        // the quote. One backslash followed by a quote is written as three backslashes and an
        // escaped quote.
        if (c == u'"')
            out.append(backslashes * 2 + 1, u'\\');
        else
            out.append(backslashes, u'\\');
        backslashes = 0;
        out += c;
    }
    out.append(backslashes * 2, u'\\');
    out += u'"';
}

// The first element is always the program, even an empty one when the line starts with a blank.
std::vector<std::u16string> SplitCommandLine(std::u16string_view line)
{
    std::vector<std::u16string> args;
    size_t i = 0;
    // The program: up to the next quote when it starts with one, else up to a blank; no escapes.
    std::u16string program;
    if (i < line.size() && line[i] == u'"')
    {
        ++i;
        while (i < line.size() && line[i] != u'"')
            program += line[i++];
        // Steps over the closing quote; an unclosed quote makes the rest of the line the program.
        // Text right after the closing quote starts the next argument even without a blank.
        if (i < line.size()) ++i;
    }
    else
        while (i < line.size() && line[i] != u' ' && line[i] != u'\t')
            program += line[i++];
    args.push_back(program);

    for (;;)
    {
        while (i < line.size() && (line[i] == u' ' || line[i] == u'\t'))
            ++i;
        if (i >= line.size()) break;
        std::u16string arg;
        bool quoted = false;
        // Inside quotes, blanks belong to the argument. A quote only switches this mode and is not
        // kept, so a"b c"d gives the single argument ab cd.
        while (i < line.size() && (quoted || (line[i] != u' ' && line[i] != u'\t')))
        {
            if (line[i] == u'\\')
            {
                size_t backslashes = 0;
                while (i < line.size() && line[i] == u'\\')
                {
                    ++backslashes;
                    ++i;
                }
                // With three backslashes and a quote, one backslash and a literal quote are kept.
                // With two, one backslash is kept and the quote is left for the next pass, which
                // switches the grouping.
                if (i < line.size() && line[i] == u'"')
                {
                    arg.append(backslashes / 2, u'\\');
                    if (backslashes % 2)
                    {
                        arg += u'"';
                        ++i;
                    }
                }
                else
                    arg.append(backslashes, u'\\');
                continue;
            }
            if (line[i] == u'"')
            {
                // Inside quotes, a doubled quote gives one literal quote and the grouping stays
                // on.
                if (quoted && i + 1 < line.size() && line[i + 1] == u'"')
                {
                    arg += u'"';
                    i += 2;
                    continue;
                }
                quoted = !quoted;
                ++i;
                continue;
            }
            arg += line[i++];
        }
        args.push_back(std::move(arg));
    }
    return args;
}

} // namespace

LPWSTR* CommandLineToArgvW(LPCWSTR line, int* count)
{
    if (!line || !count)
    {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    std::vector<std::u16string> args;
    // An empty line gives one argument, the module path. If GetModuleFileNameW fills all 4096
    // characters, the path counts as cut off and the argument is empty.
    if (!*line)
    {
        char16_t path[4096];
        const DWORD length = GetModuleFileNameW(nullptr, path, 4096);
        args.emplace_back(path, length < 4096 ? length : 0);
    }
    else
        args = SplitCommandLine(line);
    // One block: the pointer table, then the texts.
    size_t bytes = (args.size() + 1) * sizeof(LPWSTR);
    // Each text also takes its zero. Three arguments of 2, 0 and 5 characters need 4 pointers, the
    // last one null, and 3 + 1 + 6 = 10 characters.
    for (const std::u16string& arg : args)
        bytes += (arg.size() + 1) * sizeof(char16_t);
    auto* table = static_cast<LPWSTR*>(LocalAlloc(LPTR, bytes));
    if (!table)
    {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
    // The texts start right after the null that ends the pointer table, so one LocalFree of the
    // table releases everything.
    auto* text = reinterpret_cast<char16_t*>(table + args.size() + 1);
    for (size_t k = 0; k < args.size(); ++k)
    {
        table[k] = text;
        std::copy(args[k].begin(), args[k].end(), text);
        text += args[k].size();
        *text++ = 0;
    }
    // The table ends in a null entry as well as being described by count.
    table[args.size()] = nullptr;
    *count = static_cast<int>(args.size());
    return table;
}

// A zero-byte request still allocates one byte, so a success never returns null. LMEM_ZEROINIT,
// which LPTR includes, selects calloc.
HLOCAL LocalAlloc(UINT flags, SIZE_T bytes)
{
    void* block =
        (flags & LMEM_ZEROINIT) ? std::calloc(bytes ? bytes : 1, 1) : std::malloc(bytes ? bytes : 1);
    if (!block) SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return block;
}

HLOCAL LocalFree(HLOCAL block)
{
    std::free(block);
    // Always returns null, since free reports no failure.
    return nullptr;
}

LPWSTR GetCommandLineW()
{
    std::lock_guard<std::mutex> lock(g_commandLineMutex);
    // Without an override the file is read again on every call.
    std::u16string line = g_commandLineOverride ? *g_commandLineOverride : RealCommandLine();
    // Assigning only when the text differs keeps g_line's buffer, and so any pointer handed out
    // earlier, unchanged while the line stays the same.
    if (line != g_line) g_line = std::move(line);
    return g_line.data();
}

namespace pal
{

std::u16string JoinCommandLine(const std::u16string* args, size_t count)
{
    std::u16string out;
    for (size_t i = 0; i < count; ++i)
    {
        if (i) out += u' ';
        AppendQuoted(out, args[i]);
    }
    return out;
}

void SetCommandLineOverride(const std::u16string& commandLine)
{
    std::lock_guard<std::mutex> lock(g_commandLineMutex);
    // Takes effect on the next GetCommandLineW call; text handed out earlier stays until that call
    // replaces it.
    g_commandLineOverride = commandLine;
}

void ClearCommandLineOverride()
{
    std::lock_guard<std::mutex> lock(g_commandLineMutex);
    g_commandLineOverride.reset();
}

} // namespace pal
