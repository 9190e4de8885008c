#pragma once
// Last error, sleeping and clocks.

#include "platform/win32/win_types.h"

// The last error is kept per thread, as on the original platform.
DWORD GetLastError();
void SetLastError(DWORD error);

void Sleep(DWORD milliseconds);
// Milliseconds since an arbitrary start (the monotonic clock); the 32-bit form wraps after 49.7 days.
DWORD GetTickCount();
ULONGLONG GetTickCount64();
BOOL QueryPerformanceCounter(LARGE_INTEGER* count);
BOOL QueryPerformanceFrequency(LARGE_INTEGER* frequency);

DWORD GetCurrentProcessId();
DWORD GetCurrentThreadId();
