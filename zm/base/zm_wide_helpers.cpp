#include "zm/base/zm_wide_helpers.h"

#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdarg>
#include <malloc.h>
#include <unistd.h>

// gcc names the address sanitizer with a macro, clang through __has_feature.
#if defined(__SANITIZE_ADDRESS__)
#define ZM_ADDRESS_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define ZM_ADDRESS_SANITIZER 1
#endif
#endif

#if defined(ZM_ADDRESS_SANITIZER)
// The address sanitizer's own heap statistics (its runtime library defines it).
extern "C" size_t __sanitizer_get_current_allocated_bytes();
#endif

#include "platform/rtl/conversion.h"
#include "platform/rtl/format_settings.h"
#include "platform/win32/format_message.h"
#include "platform/win32/kernel.h"
#include "platform/win32/message_box.h"
#include "platform/win32/module.h"
#include "platform/win32/shell.h"
#include "zm/base/number_format.h"
#include "zm/base/zm_consts.h"
#include "zm/base/zm_path.h"
#include "zm/base/zm_str.h"

namespace
{

// A function-local static, built on first use: the one buffer behind every pointer that
// char_from_string hands out.
AnsiString& ConversionResult()
{
    static AnsiString result;
    return result;
}

// Fails on unparsable text and on values above DBL_MAX (positive infinity); out is written only on
// success.
bool ToDouble(const UnicodeString& text, double* out)
{
    double v = 0;
    if (!TryStrToFloat(text, v, FormatSettings) || v > DBL_MAX) return false;
    *out = v;
    return true;
}

} // namespace

const char* char_from_string(const UnicodeString& s)
{
    AnsiString& result = ConversionResult();
    result = AnsiString(s);
    return result.c_str();
}

const char* char_from_wchar(const char16_t* s)
{
    return char_from_string(UnicodeString(s));
}

bool str_to_double(const char* s, double* out)
{
    // A null pointer is parsed as an empty text.
    return ToDouble(UnicodeString(s ? s : ""), out);
}
bool str_to_double(const char16_t* s, double* out)
{
    return ToDouble(UnicodeString(s), out);
}

double str_to_double_def(const ZmStr& s, double def)
{
    double v;
    return str_to_double(s.c_str(), &v) ? v : def;
}

bool str_to_double_ex(const char* s, double* out)
{
    *out = 0;
    AnsiString copy;
    change_dot_to_DS(copy, s);
    return str_to_double(copy.c_str(), out);
}

bool str_to_double_ex(const char16_t* s, double* out)
{
    *out = 0;
    UnicodeString copy(s);
    change_dot_to_DS(copy.data());
    return str_to_double(copy.c_str(), out);
}

UnicodeString string_printf(const char16_t* fmt, ...)
{
    va_list args;
    va_start(args, fmt);
    UnicodeString s;
    s.vprintf(fmt ? fmt : u"", args);
    va_end(args);
    return s;
}

UnicodeString number_to_letters(int n)
{
    std::u16string letters;
    if (n <= 0) return UnicodeString();
    int b;
    // Each step subtracts 1 first, so digits run 1 to 26 with no zero. For 27: b=26 gives 'A' and
    // n=1; b=26 > 25 loops; b=0 gives 'A', n=0, so "AA". For 702: "Z", n=26, then b=25 gives 'Z'
    // and stops: "ZZ".
    do
    {
        b = n - 1;
        letters.insert(letters.begin(), static_cast<char16_t>(u'A' + b % 26));
        n = b / 26;
    } while (b > 25);
    return UnicodeString(std::move(letters));
}

int get_total_memory_usage()
{
#if defined(ZM_ADDRESS_SANITIZER)
    // The address sanitizer replaces the heap and keeps its own count.
    size_t used = __sanitizer_get_current_allocated_bytes();
#else
    // The runtime heap's blocks in use: small and medium blocks of the arena plus the large
    // blocks that have pages of their own.
    struct mallinfo2 info = mallinfo2();
    size_t used = info.uordblks + info.hblkhd;
#endif
    // Clamped so a heap above INT_MAX bytes reads as INT_MAX rather than a wrapped negative
    // number.
    return static_cast<int>(used > INT_MAX ? INT_MAX : used);
}

UnicodeString get_windows_error_message(int code, bool with_code)
{
    char16_t text[1024];
    DWORD n = FormatMessageW(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
                             static_cast<DWORD>(code), MAKELANGID(LANG_NEUTRAL, SUBLANG_DEFAULT), text, 1024,
                             nullptr);
    // n counts the UTF-16 units written into the 1024-unit buffer; 0 means the system has no text.
    if (!n) return UnicodeString();
    UnicodeString message(text, static_cast<int>(n));
    if (with_code) return IntToStr(code) + u": " + message;
    return message;
}

UnicodeString get_last_error_message(bool with_code)
{
    return get_windows_error_message(static_cast<int>(GetLastError()), with_code);
}

void show_win_last_error()
{
    // GetLastError is read before anything else runs, so no later call can overwrite it.
    UnicodeString text = get_windows_error_message(static_cast<int>(GetLastError()), false);
    MessageBoxW(nullptr, text.c_str(), u"WinError", MB_OK);
}

UnicodeString get_temporary_filename()
{
    char16_t name[ZM_MAX_PATH] = {};
    // The zeroed buffer gives an empty result when the helper fails.
    if (!get_temporary_filename(name, TMP_PREFIX)) return UnicodeString();
    return UnicodeString(name);
}

HINSTANCE shell_execute_open(const UnicodeString& path, HWND owner)
{
    return ShellExecuteW(owner, u"open", path.c_str(), nullptr, nullptr, SW_SHOWNORMAL);
}

bool is_admin()
{
    // There are no token groups here: the process of the super-user stands for a member of the
    // built-in Administrators group.
    return geteuid() == 0;
}

bool is_wow_64()
{
    static bool known = false;
    static bool value = false;
    if (known) return value;
    using IsWow64ProcessFn = BOOL (*)(HANDLE, BOOL*);
    // IsWow64Process is looked up at run time, so when it is absent the answer is false.
    HMODULE kernel = GetModuleHandleW(u"kernel32");
    auto fn = kernel ? reinterpret_cast<IsWow64ProcessFn>(GetProcAddress(kernel, "IsWow64Process")) : nullptr;
    BOOL wow = FALSE;
    // The -1 handle is the current-process pseudo-handle. A failed call leaves false, and known is
    // still set, so the query is never repeated.
    if (fn && fn(reinterpret_cast<HANDLE>(-1), &wow)) value = wow != FALSE;
    known = true;
    return value;
}
