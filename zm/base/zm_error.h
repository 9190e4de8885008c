#pragma once
// Fatal errors: boxes that end the process, and the assertion of the library.
// Every box has no owner window, stays on top and shows the error icon. Formats are wide and follow
// the platform printf (%hs for a narrow text).

#include <cstdarg>

// Process exit codes of the fatal exits.
constexpr int ZM_EXIT_FATAL_ERROR = 22;
constexpr int ZM_EXIT_OUT_OF_MEMORY = 1;

// Formats into 1,024 characters (cut to fit), shows it captioned "Error Exit", ends the process
// with exit code 22.
[[noreturn]] void error_exit(const char16_t* fmt, ...);
// Formats into 512 characters, shows it captioned "Error Exit"; returns the box's answer.
int error_message(const char16_t* fmt, ...);
// As error_message with a ready argument list and 1,024 characters; the process goes on.
int zmtxlib_vprint_error_exit(const char16_t* fmt, va_list args);
[[noreturn]] void zm_assertfail(const char* expression, const char* file, int line);
[[noreturn]] void zm_assertfail_comments(const char* expression, const char* file, int line,
                                         const char* comment);
// Shows the "error.out_of_memory" text captioned "warning.error" (both through the text hook) and
// ends the process with exit code 1.
[[noreturn]] void dispaly_out_of_memory_and_exit();

// Checked in every build, like the library's own assertion: a failure ends the process.
#define ZM_ASSERT(expression)                                                                                \
    ((expression) ? static_cast<void>(0) : zm_assertfail(#expression, __FILE__, __LINE__))
#define ZM_ASSERT_COMMENT(expression, comment)                                                               \
    ((expression) ? static_cast<void>(0) : zm_assertfail_comments(#expression, __FILE__, __LINE__, comment))
