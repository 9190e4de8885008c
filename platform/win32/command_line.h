#pragma once
// The process's command line.

#include <string>

#include "platform/win32/win_types.h"

// The arguments of the process (/proc/self/cmdline) joined into one line the way the original
// platform's programs receive it: separated by blanks, an argument that is empty or holds a blank, a
// tab or a double quote put in double quotes (inner quotes and the backslashes before them escaped).
// The text stays valid until the command line is replaced by pal::SetCommandLineOverride.
LPWSTR GetCommandLineW();
// Splits a command line by the original platform's rules (blanks and tabs separate; double quotes
// group; 2n backslashes before a quote give n and the quote groups, 2n+1 give n and a literal quote;
// "" inside quotes is a literal quote; the first argument, the program, takes no escapes). An empty
// line gives the program's path. One block, released with LocalFree; null when line or count is null.
LPWSTR* CommandLineToArgvW(LPCWSTR line, int* count);

#define LMEM_FIXED 0x0000
#define LMEM_ZEROINIT 0x0040
#define LPTR (LMEM_FIXED | LMEM_ZEROINIT)
HLOCAL LocalAlloc(UINT flags, SIZE_T bytes);
// Null on success, the block itself on failure (as on the original platform).
HLOCAL LocalFree(HLOCAL block);

namespace pal
{

// Joins arguments by the rule above.
std::u16string JoinCommandLine(const std::u16string* args, size_t count);
// Replaces the answer of GetCommandLineW (tests); ClearCommandLineOverride restores the real one.
void SetCommandLineOverride(const std::u16string& commandLine);
void ClearCommandLineOverride();

} // namespace pal
