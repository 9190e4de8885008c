#pragma once
// The console log: levels, time stamps, continuation lines indented under the first.

// Stores the threshold (initially 1), a second flag (initially true; kept, not read) and the print
// switch (initially false).
void log_level_set(int level, bool flag, bool print);
// Prints "H:MM:SS  first line" and every further line of the message indented by ten blanks to the
// standard output, when the level is within the threshold and printing is on. The message is
// formatted (narrow, Windows-1250) into 500 characters and cut there.
void log_level_print(int level, const char* fmt, ...);
// Kept for callers; they do nothing.
void log_print(const char16_t* fmt, ...);
void log_shift_print(const char16_t* fmt, ...);
void log_keep_buffer();
void log_flush_buffer();
