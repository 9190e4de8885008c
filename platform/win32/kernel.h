#pragma once
// Last error, sleeping and clocks.

#include <cstdint>
#include <initializer_list>

#include "platform/win32/win_types.h"

// The last error is kept per thread, as on the original platform.
DWORD GetLastError();
void SetLastError(DWORD error);

namespace pal
{

// A context's own answer for one errno value, ahead of the common mapping.
struct ErrnoOverride
{
    int errnoValue;
    DWORD error;
};

// The error code (ERROR_...) for a POSIX errno: one mapping for the whole platform. Read errno
// right after the call that failed and pass it here; overrides (e.g. ENOENT as a missing path
// where a folder is made) win over the common answer.
DWORD ErrorFromErrno(int error, std::initializer_list<ErrnoOverride> overrides = {});
// SetLastError(ErrorFromErrno(error, overrides)).
void SetLastErrorFromErrno(int error, std::initializer_list<ErrnoOverride> overrides = {});

} // namespace pal

namespace pal
{

// Where GetTickCount, GetTickCount64 and Sleep take their time from: the monotonic clock by
// default; tests put the window system's clock here, so that code timing itself sees the same time
// as its timers and double clicks, and a Sleep moves that clock on instead of waiting.
struct TickSource
{
    uint64_t (*now)();
    void (*sleep)(uint32_t milliseconds);
};
// Null restores the monotonic clock. The source must outlive its use.
void SetTickSource(const TickSource* source);

} // namespace pal

void Sleep(DWORD milliseconds);
// Milliseconds since an arbitrary start (the monotonic clock, or the tick source of a test); the
// 32-bit form wraps after 49.7 days.
DWORD GetTickCount();
ULONGLONG GetTickCount64();
BOOL QueryPerformanceCounter(LARGE_INTEGER* count);
BOOL QueryPerformanceFrequency(LARGE_INTEGER* frequency);

DWORD GetCurrentProcessId();
DWORD GetCurrentThreadId();

namespace pal
{

// The processors the calling thread may run on (its affinity), at least 1: where work is spread
// over threads, more threads than this only take turns.
unsigned UsableProcessorCount();

} // namespace pal
