// The window system belongs to one thread: it answers that thread as every window's, and stops the
// program when another thread creates a window, sends or posts.

#include <thread>

#include "platform/ui/tests/ui_test_support.h"

using namespace uitest;

using WindowThread = UiTest;

namespace
{

// Runs f on a thread of its own and waits for it.
template <typename F>
void OnAnotherThread(F f)
{
    std::thread t(f);
    t.join();
}

TEST_F(WindowThread, EveryWindowAnswersTheThreadThatCreatedIt)
{
    HWND top = Top(0, 0, 100, 80, WS_OVERLAPPED);
    ASSERT_TRUE(top);
    DWORD process = 0;
    EXPECT_EQ(GetWindowThreadProcessId(top, &process), GetCurrentThreadId());
    EXPECT_EQ(process, GetCurrentProcessId());
    DWORD seenFromWorker = 0;
    OnAnotherThread([&] { seenFromWorker = GetCurrentThreadId(); });
    EXPECT_NE(seenFromWorker, GetCurrentThreadId());
    DestroyWindow(top);
    EXPECT_EQ(GetWindowThreadProcessId(top, &process), 0u) << "a destroyed window";
}

TEST_F(WindowThread, CreatingSendingOrPostingFromAnotherThreadStopsTheProgram)
{
    HWND top = Top(0, 0, 100, 80, WS_OVERLAPPED);
    ASSERT_TRUE(top);
    EXPECT_DEATH(
        OnAnotherThread(
            []
            { CreateWindowExW(0, kClass, u"", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr); }),
        "CreateWindowExW called from thread .*user-interface thread");
    EXPECT_DEATH(OnAnotherThread([top] { SendMessageW(top, WM_NULL, 0, 0); }),
                 "SendMessageW called from thread");
    EXPECT_DEATH(OnAnotherThread([top] { PostMessageW(top, WM_NULL, 0, 0); }),
                 "PostMessageW called from thread");
    const DWORD ui = GetCurrentThreadId();
    EXPECT_DEATH(OnAnotherThread([ui] { PostThreadMessageW(ui, WM_NULL, 0, 0); }),
                 "PostThreadMessageW called from thread");
    EXPECT_EQ(SendMessageW(top, WM_NULL, 0, 0), 0) << "the user-interface thread itself goes on";
    DestroyWindow(top);
}

} // namespace
