#pragma once
// Small runtime helpers: descriptor reads and writes at an offset, a sort comparator, a beep and a
// sleep. Descriptors are the system's (POSIX) file descriptors.

#include <cstdint>

// Seek to the offset from the start, then one read / write: its result, or -1 when the seek fails.
long std_lread(int fd, int64_t offset, void* buffer, unsigned count);
long std_lwrite(int fd, int64_t offset, const void* data, unsigned count);
// Commits the descriptor's data to disk: 0, or -1.
int std_commit_file(int fd);

// The first value minus the second, for sorting; differences beyond the int range are clamped, so
// the sign is always right.
int cmp_int_int(const void* a, const void* b);
int cmp_int_int(const int* a, const int* b);

// Once per process: 100 default message beeps, then tones of 1,000, 500 and 1,500 Hz for 500 ms.
void win_beep();
void zm_sleep(unsigned milliseconds);
