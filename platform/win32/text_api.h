#pragma once
// Code-page conversion, string comparison and case mapping of the Windows API.

#include "platform/win32/win_types.h"

#define CP_ACP 0
#define CP_OEMCP 1
#define CP_MACCP 2
#define CP_THREAD_ACP 3
#define CP_UTF7 65000
#define CP_UTF8 65001

#define MB_PRECOMPOSED 0x00000001
#define MB_COMPOSITE 0x00000002
#define MB_USEGLYPHCHARS 0x00000004
#define MB_ERR_INVALID_CHARS 0x00000008

#define WC_COMPOSITECHECK 0x00000200
#define WC_DISCARDNS 0x00000010
#define WC_SEPCHARS 0x00000020
#define WC_DEFAULTCHAR 0x00000040
#define WC_ERR_INVALID_CHARS 0x00000080
#define WC_NO_BEST_FIT_CHARS 0x00000400

#define LOCALE_SYSTEM_DEFAULT 0x0800
#define LOCALE_USER_DEFAULT 0x0400
#define LOCALE_INVARIANT 0x007F

#define NORM_IGNORECASE 0x00000001
#define NORM_IGNORENONSPACE 0x00000002
#define NORM_IGNORESYMBOLS 0x00000004
#define LINGUISTIC_IGNORECASE 0x00000010
#define SORT_STRINGSORT 0x00001000
#define SORT_DIGITSASNUMBERS 0x00000008

#define CSTR_LESS_THAN 1
#define CSTR_EQUAL 2
#define CSTR_GREATER_THAN 3

// The code pages of pal::DecodeCodePage / pal::EncodeCodePage; CP_ACP, CP_OEMCP and CP_THREAD_ACP
// are the system page (1250). Size protocol: a negative source length means a terminated text
// (terminator included in the result); a zero destination size asks for the size needed; a
// destination too small gives 0 and ERROR_INSUFFICIENT_BUFFER. MB_ERR_INVALID_CHARS: 0 and
// ERROR_NO_UNICODE_TRANSLATION on an invalid sequence (otherwise it becomes U+FFFD).
int MultiByteToWideChar(UINT codePage, DWORD flags, LPCSTR source, int sourceSize, LPWSTR dest, int destSize);
// defaultChar (null: '?') replaces characters the page lacks and sets *usedDefaultChar. For UTF-8
// both must be null (ERROR_INVALID_PARAMETER otherwise); WC_ERR_INVALID_CHARS refuses an unpaired
// surrogate with ERROR_NO_UNICODE_TRANSLATION.
int WideCharToMultiByte(UINT codePage, DWORD flags, LPCWSTR source, int sourceSize, LPSTR dest, int destSize,
                        LPCSTR defaultChar, LPBOOL usedDefaultChar);

// Comparisons answer <0, 0, >0. Unlike the original, which sorts by the user's language, these
// compare code units after case folding (Unicode simple case mapping); null reads as "".
int lstrcmpW(LPCWSTR a, LPCWSTR b);
int lstrcmpiW(LPCWSTR a, LPCWSTR b);
int lstrcmpA(LPCSTR a, LPCSTR b);
int lstrcmpiA(LPCSTR a, LPCSTR b); // narrow texts in Windows-1250
int lstrlenW(LPCWSTR s);
int lstrlenA(LPCSTR s);
// CSTR_LESS_THAN / CSTR_EQUAL / CSTR_GREATER_THAN, 0 on bad arguments (ERROR_INVALID_PARAMETER).
// Lengths below 0 mean terminated texts. NORM_IGNORECASE / LINGUISTIC_IGNORECASE fold case;
// SORT_DIGITSASNUMBERS compares in the natural order of StrCmpLogicalW (with case unless folded);
// other flags are accepted and ignored.
int CompareStringW(LCID locale, DWORD flags, LPCWSTR a, int aLength, LPCWSTR b, int bLength);
// Natural order as the file manager sorts: by the collation of the user's locale, case-insensitive,
// runs of digits compared by value ("file2" before "file10"; "Łódź" before "Zebra" in Polish).
int StrCmpLogicalW(LPCWSTR a, LPCWSTR b);

#define LOCALE_NAME_MAX_LENGTH 85
// The user's locale ("pl-PL"): the value "LocaleName" of HKEY_CURRENT_USER\Control Panel\International,
// "pl-PL" when it is not set. Answers the characters written with the terminating null; 0 with
// ERROR_INSUFFICIENT_BUFFER when the buffer is too small.
int GetUserDefaultLocaleName(LPWSTR name, int capacity);

namespace pal
{
// The natural-order comparisons take the user's locale again (what a change of the regional
// settings announces to running programs).
void UserLocaleChanged();
} // namespace pal

// A pointer whose upper bits are zero carries one character in its low word and the result is that
// character converted; otherwise the terminated text is converted in place and returned.
LPWSTR CharUpperW(LPWSTR text);
LPWSTR CharLowerW(LPWSTR text);
DWORD CharUpperBuffW(LPWSTR text, DWORD length);
DWORD CharLowerBuffW(LPWSTR text, DWORD length);
// Letters of every script (the Unicode letter categories); a lone surrogate is no letter.
BOOL IsCharAlphaW(WCHAR ch);
