/*
 * Supplies the per-thread last error, the errno-to-error-code mapping, sleeping, the clocks, and
 * process, thread and processor queries on top of POSIX. GetTickCount, GetTickCount64 and Sleep
 * first consult an installable TickSource held in an atomic pointer, and otherwise use
 * CLOCK_MONOTONIC and nanosleep. The performance counter reads the monotonic clock directly in
 * every case.
 */
#include "platform/win32/kernel.h"

#include <sched.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <ctime>
#include <thread>

namespace
{

thread_local DWORD t_lastError = 0;
std::atomic<const pal::TickSource*> g_tickSource{nullptr};

ULONGLONG MonotonicNanoseconds()
{
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<ULONGLONG>(ts.tv_sec) * 1000000000ull + static_cast<ULONGLONG>(ts.tv_nsec);
}

} // namespace

DWORD GetLastError()
{
    return t_lastError;
}

void SetLastError(DWORD error)
{
    t_lastError = error;
}

void Sleep(DWORD milliseconds)
{
    if (const pal::TickSource* source = g_tickSource.load())
    {
        source->sleep(milliseconds);
        return;
    }
    // Splits the milliseconds into seconds and nanoseconds, e.g. 1500 becomes {1, 500000000}. On
    // EINTR, nanosleep leaves the remaining time in ts, and the loop sleeps for that rest.
    timespec ts{static_cast<time_t>(milliseconds / 1000), static_cast<long>(milliseconds % 1000) * 1000000L};
    while (nanosleep(&ts, &ts) == -1 && errno == EINTR)
    {
    }
}

DWORD GetTickCount()
{
    // Keeps the low 32 bits of the 64-bit count, which is where the wrap comes from.
    return static_cast<DWORD>(GetTickCount64());
}

ULONGLONG GetTickCount64()
{
    if (const pal::TickSource* source = g_tickSource.load()) return source->now();
    return MonotonicNanoseconds() / 1000000ull;
}

BOOL QueryPerformanceCounter(LARGE_INTEGER* count)
{
    if (!count) return FALSE;
    count->QuadPart = static_cast<LONGLONG>(MonotonicNanoseconds());
    return TRUE;
}

BOOL QueryPerformanceFrequency(LARGE_INTEGER* frequency)
{
    if (!frequency) return FALSE;
    // The counter counts nanoseconds, so dividing counts by this gives seconds.
    frequency->QuadPart = 1000000000;
    return TRUE;
}

DWORD GetCurrentProcessId()
{
    return static_cast<DWORD>(getpid());
}

DWORD GetCurrentThreadId()
{
    return static_cast<DWORD>(syscall(SYS_gettid));
}

unsigned pal::UsableProcessorCount()
{
    cpu_set_t allowed;
    // Counts the CPUs in the affinity mask, never fewer than 1. If the mask cannot be read,
    // hardware_concurrency is used instead, and a report of 0 is raised to 1 as well.
    if (sched_getaffinity(0, sizeof allowed, &allowed) == 0)
        return static_cast<unsigned>(std::max(1, CPU_COUNT(&allowed)));
    return std::max(1u, std::thread::hardware_concurrency());
}

namespace pal
{

void SetTickSource(const TickSource* source)
{
    g_tickSource.store(source);
}

// Overrides are checked in the given order and the first match wins. Errno values not listed in
// the switch map to ERROR_GEN_FAILURE.
DWORD ErrorFromErrno(int error, std::initializer_list<ErrnoOverride> overrides)
{
    for (const ErrnoOverride& o : overrides)
        if (o.errnoValue == error) return o.error;
    switch (error)
    {
    case 0:
        return ERROR_SUCCESS;
    case ENOENT:
        return ERROR_FILE_NOT_FOUND;
    case ENOTDIR:
        return ERROR_PATH_NOT_FOUND;
    case EACCES:
    case EPERM:
    case EISDIR:
    case EROFS:
        return ERROR_ACCESS_DENIED;
    case EEXIST:
        return ERROR_FILE_EXISTS;
    case EMFILE:
    case ENFILE:
        return ERROR_TOO_MANY_OPEN_FILES;
    case ENOSPC:
    case EDQUOT:
        return ERROR_DISK_FULL;
    case ENAMETOOLONG:
        return ERROR_FILENAME_EXCED_RANGE;
    case ENOTEMPTY:
        return ERROR_DIR_NOT_EMPTY;
    case EXDEV:
        return ERROR_NOT_SAME_DEVICE;
    case EBADF:
        return ERROR_INVALID_HANDLE;
    case EINVAL:
        return ERROR_INVALID_PARAMETER;
    case ENOMEM:
        return ERROR_NOT_ENOUGH_MEMORY;
    case EBUSY:
        return ERROR_BUSY;
    case ENOTSUP:
        return ERROR_NOT_SUPPORTED;
    default:
        return ERROR_GEN_FAILURE;
    }
}

void SetLastErrorFromErrno(int error, std::initializer_list<ErrnoOverride> overrides)
{
    SetLastError(ErrorFromErrno(error, overrides));
}

} // namespace pal
