/*
 * Wraps the POSIX seek-then-read, seek-then-write and fsync calls and the platform's MessageBeep,
 * Beep and Sleep calls, and adds an integer comparator for qsort that clamps its result.
 */
#include "zm/base/zm_runtime.h"

#include <unistd.h>

#include <cerrno>
#include <climits>

#include "platform/win32/windows.h"

namespace
{

// Set by the first win_beep, so every later call returns at once.
bool g_beeped = false;

} // namespace

long std_lread(int fd, int64_t offset, void* buffer, unsigned count)
{
    // The read happens at the descriptor's current position, so the seek has to come first.
    if (lseek(fd, static_cast<off_t>(offset), SEEK_SET) < 0) return -1;
    ssize_t n;
    // The read is retried only when a signal interrupts it before any byte moves; a short count is
    // returned as it is.
    do
        n = read(fd, buffer, count);
    while (n < 0 && errno == EINTR);
    return static_cast<long>(n);
}

long std_lwrite(int fd, int64_t offset, const void* data, unsigned count)
{
    if (lseek(fd, static_cast<off_t>(offset), SEEK_SET) < 0) return -1;
    ssize_t n;
    do
        n = write(fd, data, count);
    while (n < 0 && errno == EINTR);
    return static_cast<long>(n);
}

int std_commit_file(int fd)
{
    return fsync(fd) == 0 ? 0 : -1;
}

int cmp_int_int(const int* a, const int* b)
{
    // The difference is computed in 64 bits: INT_MIN minus 1 gives -2147483649, which is clamped
    // to INT_MIN where int subtraction would overflow.
    const long long difference = static_cast<long long>(*a) - *b;
    if (difference > INT_MAX) return INT_MAX;
    if (difference < INT_MIN) return INT_MIN;
    return static_cast<int>(difference);
}

int cmp_int_int(const void* a, const void* b)
{
    return cmp_int_int(static_cast<const int*>(a), static_cast<const int*>(b));
}

void win_beep()
{
    if (g_beeped) return;
    g_beeped = true;
    for (int i = 0; i < 100; ++i)
        MessageBeep(MB_OK);
    Beep(1000, 500);
    Beep(500, 500);
    Beep(1500, 500);
}

void zm_sleep(unsigned milliseconds)
{
    Sleep(milliseconds);
}
