#include "platform/win32/shell.h"

#include <mutex>

namespace
{

// Guards g_provider and g_calls together, so a recorded call and the provider that answers it are
// read in one step.
std::mutex g_shellMutex;
pal::ShellExecuteProvider g_provider;
std::vector<pal::ShellExecuteCall> g_calls;

constexpr INT_PTR kDone = 42; // any value above 32 means success

// Null pointers become empty strings, so providers see a null operation and an empty one alike.
std::u16string Text(LPCWSTR s)
{
    return s ? std::u16string(s) : std::u16string();
}

} // namespace

HINSTANCE ShellExecuteW(HWND owner, LPCWSTR operation, LPCWSTR file, LPCWSTR parameters, LPCWSTR directory,
                        INT showCommand)
{
    pal::ShellExecuteCall call{owner,           Text(operation), Text(file), Text(parameters),
                               Text(directory), showCommand};
    pal::ShellExecuteProvider provider;
    {
        std::lock_guard<std::mutex> lock(g_shellMutex);
        // The provider is copied under the lock and called after the lock is released. A provider
        // may therefore call SetShellExecuteProvider or ClearShellExecuteCalls itself without
        // deadlocking on this non-recursive mutex.
        provider = g_provider;
        // At 4096 records the oldest 2048 are dropped before appending, so a full record holds
        // between 2049 and 4096 calls.
        if (g_calls.size() >= 4096) g_calls.erase(g_calls.begin(), g_calls.begin() + 2048);
        g_calls.push_back(call);
    }
    const INT_PTR result = provider              ? provider(call)
                           : pal::DesktopShell() ? pal::DesktopShellExecute(call)
                                                 : kDone;
    return reinterpret_cast<HINSTANCE>(result);
}

namespace pal
{

ShellExecuteProvider SetShellExecuteProvider(ShellExecuteProvider provider)
{
    std::lock_guard<std::mutex> lock(g_shellMutex);
    std::swap(g_provider, provider);
    return provider;
}

const std::vector<ShellExecuteCall>& ShellExecuteCalls()
{
    return g_calls;
}

void ClearShellExecuteCalls()
{
    std::lock_guard<std::mutex> lock(g_shellMutex);
    g_calls.clear();
}

} // namespace pal
