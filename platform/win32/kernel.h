#pragma once
// Last error, sleeping and clocks.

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

void Sleep(DWORD milliseconds);
// Milliseconds since an arbitrary start (the monotonic clock); the 32-bit form wraps after 49.7 days.
DWORD GetTickCount();
ULONGLONG GetTickCount64();
BOOL QueryPerformanceCounter(LARGE_INTEGER* count);
BOOL QueryPerformanceFrequency(LARGE_INTEGER* frequency);

DWORD GetCurrentProcessId();
DWORD GetCurrentThreadId();
