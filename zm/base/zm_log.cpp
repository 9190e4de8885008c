/*
 * Formats leveled messages, prefixes a local time stamp and prints each line to standard output,
 * converted from the system ANSI code page to UTF-8. log_level_set sets the threshold and the
 * print switch that every later log_level_print reads; with printing off, a message within the
 * threshold is still formatted and split.
 */
#include "zm/base/zm_log.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <ctime>

#include "platform/rtl/codepage.h"
#include "platform/rtl/format.h"
#include "zm/base/zm_lines.h"

namespace
{

int g_threshold = 1;
bool g_flag = true;
bool g_print = false;

// The log's texts are Windows-1250; the Linux console reads UTF-8.
std::string ForConsole(const char* line)
{
    return pal::ToUtf8(pal::DecodeCodePage(pal::CP_SYSTEM_ANSI, line));
}

} // namespace

void log_level_set(int level, bool flag, bool print)
{
    g_threshold = level;
    g_flag = flag;
    g_print = print;
}

void log_level_print(int level, const char* fmt, ...)
{
    // Higher numbers are less important: with threshold 1, levels 0 and 1 are kept and level 2
    // returns here before any work.
    if (level > g_threshold) return;
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char stamp[16];
    // The blank-padded hour keeps the stamp at eight characters, as in " 9:05:07", so the stamp
    // plus two blanks lines up with the ten-blank indent of continuation lines.
    std::snprintf(stamp, sizeof stamp, "%2d:%02d:%02d", local.tm_hour, local.tm_min, local.tm_sec);

    char message[500];
    va_list args;
    va_start(args, fmt);
    // A null format gives an empty message.
    pal::VFormatToA(message, sizeof message, fmt ? fmt : "", args);
    va_end(args);

    int count = 0;
    int longest = 0;
    char** lines = line_no_length(&count, &longest, message);
    if (!lines) return;
    if (g_print)
    {
        std::printf("%s  %s\n", stamp, ForConsole(lines[0]).c_str());
        for (int i = 1; i < count; ++i)
            std::printf("          %s\n", ForConsole(lines[i]).c_str());
    }
    std::free(lines);
}

void log_print(const char16_t*, ...) {}

void log_shift_print(const char16_t*, ...) {}

void log_keep_buffer() {}

void log_flush_buffer() {}
