/*
 * Formats wide messages into fixed stack buffers and shows them in a modal, topmost error box. The
 * fatal forms then flush stdout and stderr and leave through _Exit, which skips destructors and
 * atexit handlers. error_message and zmtxlib_vprint_error_exit return the box's answer and let the
 * process go on.
 */
#include "zm/base/zm_error.h"

#include <cstdio>
#include <cstdlib>
#include <iterator>

#include "platform/rtl/format.h"
#include "platform/win32/windows.h"
#include "zm/base/zm_localization.h"

namespace
{

constexpr UINT kFatalBoxStyle = MB_OK | MB_ICONERROR | MB_TOPMOST | MB_TASKMODAL;

int ShowFormatted(char16_t* buffer, size_t size, const char16_t* fmt, va_list args)
{
    // A null format is shown as an empty text.
    pal::VFormatToW(buffer, size, fmt ? fmt : u"", args);
    return MessageBoxW(nullptr, buffer, u"Error Exit", kFatalBoxStyle);
}

[[noreturn]] void EndProcess(int code)
{
    // Nothing is unwound or saved: static destructors of a broken process are not to be trusted.
    std::fflush(stdout);
    std::fflush(stderr);
    std::_Exit(code);
}

} // namespace

void error_exit(const char16_t* fmt, ...)
{
    char16_t buffer[1024];
    va_list args;
    va_start(args, fmt);
    ShowFormatted(buffer, std::size(buffer), fmt, args);
    va_end(args);
    EndProcess(ZM_EXIT_FATAL_ERROR);
}

int error_message(const char16_t* fmt, ...)
{
    char16_t buffer[512];
    va_list args;
    va_start(args, fmt);
    const int answer = ShowFormatted(buffer, std::size(buffer), fmt, args);
    va_end(args);
    return answer;
}

int zmtxlib_vprint_error_exit(const char16_t* fmt, va_list args)
{
    char16_t buffer[1024];
    va_list copy;
    // The caller's list is copied, so the caller can still use it after this call consumes the
    // copy.
    va_copy(copy, args);
    const int answer = ShowFormatted(buffer, std::size(buffer), fmt, copy);
    va_end(copy);
    return answer;
}

void zm_assertfail(const char* expression, const char* file, int line)
{
    // %hs lets the narrow expression and file name go into the wide format.
    error_exit(u"\nAssertion failed: %hs\nfile %hs, line %d\n", expression, file, line);
}

void zm_assertfail_comments(const char* expression, const char* file, int line, const char* comment)
{
    error_exit(u"\nAssertion failed: %hs\nfile %hs, line %d\n%hs\n", expression, file, line, comment);
}

void dispaly_out_of_memory_and_exit()
{
    // Nothing is formatted here: the text and caption are shown as the localization lookup returns
    // them.
    MessageBoxW(nullptr, GetLocalizationText(TextId::error_out_of_memory),
                GetLocalizationText(TextId::warning_error), kFatalBoxStyle);
    EndProcess(ZM_EXIT_OUT_OF_MEMORY);
}
