// Sending, posting, retrieval order, translation, quitting, pumping and nested loops.

#include "platform/ui/tests/ui_test_support.h"

using namespace uitest;

using Messages = UiTest;

// SendMessageW calls the handler directly and nests, handing its result back to the caller, while
// a posted message waits in the queue for a later pump.
TEST_F(Messages, SendNestsAndPostRunsAfterTheCurrentHandler)
{
    HWND w = Top(0, 0, 50, 50);
    std::vector<std::string> order;
    Handlers()[w] = [&](HWND h, UINT m, WPARAM wp, LPARAM) -> std::optional<LRESULT>
    {
        if (m == WM_USER)
        {
            order.push_back("outer begin");
            PostMessageW(h, WM_USER + 2, 0, 0);
            // The inner handler returns wp + 1 = 21, which the outer handler records before
            // returning 1.
            const LRESULT inner = SendMessageW(h, WM_USER + 1, 20, 0);
            order.push_back("outer end " + std::to_string(inner));
            return 1;
        }
        if (m == WM_USER + 1)
        {
            order.push_back("inner");
            return static_cast<LRESULT>(wp) + 1;
        }
        if (m == WM_USER + 2)
        {
            order.push_back("posted");
            return 0;
        }
        return std::nullopt;
    };
    EXPECT_EQ(SendMessageW(w, WM_USER, 0, 0), 1);
    order.push_back("returned");
    // The message posted inside the outer handler is delivered only here, after the send has
    // returned.
    pal::PumpUntilIdle();
    EXPECT_EQ(order,
              (std::vector<std::string>{"outer begin", "inner", "outer end 21", "returned", "posted"}));
}

TEST_F(Messages, PostedMessagesKeepTheirOrderAndFilters)
{
    HWND a = Top(0, 0, 10, 10);
    HWND b = Top(0, 0, 10, 10);
    pal::PumpUntilIdle();
    PostMessageW(a, WM_USER + 1, 1, 0);
    PostMessageW(b, WM_USER + 2, 2, 0);
    PostMessageW(a, WM_APP, 3, 0);
    PostThreadMessageW(GetCurrentThreadId(), WM_USER + 9, 4, 0);
    MSG m;
    // Window filter, range filter, no removal.
    ASSERT_TRUE(PeekMessageW(&m, b, 0, 0, PM_NOREMOVE));
    EXPECT_EQ(m.message, static_cast<UINT>(WM_USER + 2));
    // A range of WM_APP alone removes a's second message ahead of the others.
    ASSERT_TRUE(PeekMessageW(&m, nullptr, WM_APP, WM_APP, PM_REMOVE));
    EXPECT_EQ(m.wParam, 3u);
    std::vector<WPARAM> rest;
    // The rest come out in posting order, 1 and 2 and then the thread message 4; only messages
    // from WM_USER up are collected.
    while (PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE))
        if (m.message >= WM_USER) rest.push_back(m.wParam);
    EXPECT_EQ(rest, (std::vector<WPARAM>{1, 2, 4}));
    EXPECT_FALSE(PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE));
}

// WM_QUIT is delivered only after the posted messages, even one posted after PostQuitMessage, and
// makes GetMessageW return false with the exit code in wParam.
TEST_F(Messages, QuitComesAfterPostedMessagesAndEndsGetMessage)
{
    HWND w = Top(0, 0, 10, 10);
    pal::PumpUntilIdle();
    PostMessageW(w, WM_USER, 0, 0);
    PostQuitMessage(7);
    PostMessageW(w, WM_USER + 1, 0, 0);
    MSG m;
    std::vector<UINT> got;
    while (GetMessageW(&m, nullptr, 0, 0))
        got.push_back(m.message);
    EXPECT_EQ(got, (std::vector<UINT>{WM_USER, WM_USER + 1}));
    EXPECT_EQ(m.message, static_cast<UINT>(WM_QUIT));
    EXPECT_EQ(m.wParam, 7u);
    // PumpUntilIdle leaves a quit request for the outer loop.
    PostQuitMessage(3);
    // PumpUntilIdle leaves the quit in place, where pal::QuitRequested reports it; it is then
    // cleared so later tests do not see it.
    pal::PumpUntilIdle();
    int code = 0;
    EXPECT_TRUE(pal::QuitRequested(&code));
    EXPECT_EQ(code, 3);
    pal::ClearQuit();
}

// Injected text and key presses are translated with the US layout; Ctrl+C gives the control
// character 0x03.
TEST_F(Messages, TranslateMessageMakesCharactersOfTheUsLayout)
{
    HWND w = Top(0, 0, 10, 10);
    pal::PumpUntilIdle();
    SetFocus(w);
    Log().clear();
    pal::InjectText(u"aB1!\r");
    pal::InjectKey(VK_CONTROL, true);
    pal::InjectKey('C', true);
    pal::InjectKey('C', false);
    pal::InjectKey(VK_CONTROL, false);
    pal::PumpUntilIdle();
    std::u16string chars;
    for (const Rec& r : Got(w, WM_CHAR))
        chars += static_cast<char16_t>(r.wp);
    EXPECT_EQ(chars, u"aB1!\r\x03");
    // Each character follows its key down at once.
    auto seq = Sequence({WM_KEYDOWN, WM_CHAR}, w);
    ASSERT_GE(seq.size(), 2u);
    EXPECT_EQ(seq[0].second, static_cast<UINT>(WM_KEYDOWN));
    EXPECT_EQ(seq[1].second, static_cast<UINT>(WM_CHAR));
}

// Characters with no key in the layout arrive as VK_PACKET key downs whose WM_CHAR carries the
// character, and after pumping VK_PACKET does not read as down.
TEST_F(Messages, UnicodeCharactersArriveThroughPacketKeys)
{
    HWND w = Top(0, 0, 10, 10);
    pal::PumpUntilIdle();
    SetFocus(w);
    Log().clear();
    pal::InjectText(u"ąęśżźćńółĄĘŚŻŹĆŃÓŁ €");
    pal::PumpUntilIdle();
    std::u16string chars;
    for (const Rec& r : Got(w, WM_CHAR))
        chars += static_cast<char16_t>(r.wp);
    EXPECT_EQ(chars, u"ąęśżźćńółĄĘŚŻŹĆŃÓŁ €");
    auto downs = Got(w, WM_KEYDOWN);
    ASSERT_FALSE(downs.empty());
    EXPECT_EQ(downs[0].wp, static_cast<WPARAM>(VK_PACKET));
    EXPECT_EQ(GetKeyState(VK_PACKET) & 0x8000, 0);
}

// pal::ModalLoop calls the start handler with the owner, then runs a nested loop until its
// predicate holds and answers true; a WM_QUIT ends it early with false and stays as a request for
// the outer loop.
TEST_F(Messages, ModalLoopRunsUntilDoneAndGivesBackQuit)
{
    HWND w = Top(0, 0, 10, 10);
    bool done = false;
    HWND started = nullptr;
    auto old = pal::SetModalStartHandler(
        [&](HWND owner)
        {
            started = owner;
            PostMessageW(w, WM_USER, 0, 0);
        });
    Handlers()[w] = [&](HWND, UINT m, WPARAM, LPARAM) -> std::optional<LRESULT>
    {
        if (m == WM_USER)
        {
            EXPECT_EQ(pal::ModalDepth(), 1);
            done = true;
        }
        return std::nullopt;
    };
    EXPECT_TRUE(pal::ModalLoop(w, [&] { return done; }));
    EXPECT_EQ(started, w);
    EXPECT_EQ(pal::ModalDepth(), 0);
    // WM_QUIT ends the nested loop and stays for the outer one.
    pal::SetModalStartHandler([&](HWND) { PostQuitMessage(9); });
    EXPECT_FALSE(pal::ModalLoop(w, [] { return false; }));
    EXPECT_TRUE(pal::QuitRequested());
    pal::ClearQuit();
    // The previous start handler is put back so the change does not reach other tests.
    pal::SetModalStartHandler(old);
}

// With nothing queued, GetMessageW calls the idle handler instead of blocking; this handler posts
// a quit, so the call returns false after a single idle call.
TEST_F(Messages, IdleHandlerRunsInsteadOfWaitingForever)
{
    int calls = 0;
    auto old = pal::SetIdleHandler(
        [&]
        {
            ++calls;
            PostQuitMessage(0);
            return true;
        });
    MSG m;
    EXPECT_FALSE(GetMessageW(&m, nullptr, 0, 0));
    EXPECT_EQ(calls, 1);
    pal::SetIdleHandler(old);
}

// A handler that reposts its own message would keep the pump busy forever; PumpUntilIdle(100)
// stops after 100 messages and answers that count.
TEST_F(Messages, PumpStopsAtItsLimitForSelfRepostingMessages)
{
    HWND w = Top(0, 0, 10, 10);
    Handlers()[w] = [](HWND h, UINT m, WPARAM, LPARAM) -> std::optional<LRESULT>
    {
        if (m == WM_USER) PostMessageW(h, WM_USER, 0, 0);
        return std::nullopt;
    };
    pal::PumpUntilIdle();
    PostMessageW(w, WM_USER, 0, 0);
    EXPECT_EQ(pal::PumpUntilIdle(100), 100u);
    DestroyWindow(w);
    pal::PumpUntilIdle(); // messages for the destroyed window go nowhere
}

// Window timers post WM_TIMER with their id in wParam at each interval of the test clock, and
// thread timers call their procedure instead.
TEST_F(Messages, TimersFireOnTheClock)
{
    HWND w = Top(0, 0, 10, 10);
    pal::PumpUntilIdle();
    ASSERT_EQ(SetTimer(w, 5, 100, nullptr), 5u);
    // The callback is a lambda without captures, so the counter is static to be reachable from it.
    static int procCalls = 0;
    procCalls = 0;
    const UINT_PTR threadTimer = SetTimer(nullptr, 0, 250, [](HWND, UINT, UINT_PTR, DWORD) { ++procCalls; });
    ASSERT_NE(threadTimer, 0u);
    Log().clear();
    pal::RunClock(99);
    EXPECT_TRUE(Got(w, WM_TIMER).empty());
    pal::RunClock(1);
    EXPECT_EQ(Got(w, WM_TIMER).size(), 1u);
    pal::RunClock(900);
    // The log holds the tick at 100 plus those at 200 through 1000, 10 in all; the 250 ms thread
    // timer fired at 250, 500, 750 and 1000.
    EXPECT_EQ(Got(w, WM_TIMER).size(), 10u);
    EXPECT_EQ(Got(w, WM_TIMER)[0].wp, 5u);
    EXPECT_EQ(procCalls, 4);
    // Advancing without pumping gives one WM_TIMER, as the original does.
    Log().clear();
    // A jump of 1000 ms crosses ten intervals but yields a single WM_TIMER.
    pal::AdvanceClock(1000);
    pal::PumpUntilIdle();
    EXPECT_EQ(Got(w, WM_TIMER).size(), 1u);
    EXPECT_TRUE(KillTimer(w, 5));
    EXPECT_FALSE(KillTimer(w, 5));
    EXPECT_TRUE(KillTimer(nullptr, threadTimer));
    // A timer of a destroyed window is gone with it.
    SetTimer(w, 1, 10, nullptr);
    DestroyWindow(w);
    // UINT64_MAX from NextTimerDue means no timer is left: the thread timer was killed and w's
    // timer went with the window.
    EXPECT_EQ(pal::NextTimerDue(), UINT64_MAX);
    // Tiny intervals are raised to the minimum.
    HWND v = Top(0, 0, 10, 10);
    SetTimer(v, 1, 0, nullptr);
    // An interval of 0 is raised, so the timer falls due USER_TIMER_MINIMUM after now.
    EXPECT_EQ(pal::NextTimerDue(), pal::ClockNow() + USER_TIMER_MINIMUM);
}

// With ticks following the test clock, GetTickCount64 equals the clock and GetTickCount its low 32
// bits, and Sleep moves the clock instead of waiting.
TEST_F(Messages, TicksFollowTheClockWhenAsked)
{
    HWND w = Top(0, 0, 10, 10);
    pal::PumpUntilIdle();
    pal::SetTicksFollowClock(true);
    const ULONGLONG start = GetTickCount64();
    EXPECT_EQ(start, pal::ClockNow());
    // Advancing by 2^32 ms shows GetTickCount wrapping to the low 32 bits while GetTickCount64
    // keeps counting.
    pal::AdvanceClock(0x1'0000'0000ull);
    EXPECT_EQ(GetTickCount(), static_cast<DWORD>(pal::ClockNow()));
    // A message's time is the tick count when it was posted.
    PostMessageW(w, WM_USER, 0, 0);
    MSG m;
    ASSERT_TRUE(PeekMessageW(&m, w, WM_USER, WM_USER, PM_REMOVE));
    EXPECT_EQ(m.time, GetTickCount());
    // Sleep moves the clock instead of waiting; the timer falls due.
    SetTimer(w, 1, 500, nullptr);
    Log().clear();
    const ULONGLONG before = GetTickCount64();
    Sleep(499);
    pal::PumpUntilIdle();
    EXPECT_TRUE(Got(w, WM_TIMER).empty());
    Sleep(1);
    EXPECT_EQ(GetTickCount64() - before, 500u);
    pal::PumpUntilIdle();
    EXPECT_EQ(Got(w, WM_TIMER).size(), 1u);
    KillTimer(w, 1);
    // Back on the monotonic clock, which moves by itself.
    pal::SetTicksFollowClock(false);
    const ULONGLONG real = GetTickCount64();
    Sleep(15);
    EXPECT_GE(GetTickCount64() - real, 14u);
    // The test clock moved only by 2^32 and the two Sleeps totalling 500 ms; Sleep(15) on the
    // monotonic ticks left it alone.
    EXPECT_EQ(pal::ClockNow() - start, 0x1'0000'0000ull + 500u);
}

// A filtered peek can take a later message out of the input queue and leave the earlier one in
// place.
TEST_F(Messages, AFilterReachesInputBehindOtherInput)
{
    HWND w = Top(0, 0, 100, 100);
    pal::PumpUntilIdle();
    SetFocus(w);
    pal::InjectKey('A', true);
    pal::InjectMouseButton(pal::MouseButton::Left, true, POINT{10, 10});
    MSG m;
    ASSERT_TRUE(PeekMessageW(&m, nullptr, WM_MOUSEFIRST, WM_MOUSELAST, PM_REMOVE));
    EXPECT_EQ(m.message, static_cast<UINT>(WM_LBUTTONDOWN));
    ASSERT_TRUE(PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(m.message, static_cast<UINT>(WM_KEYDOWN)); // still there for an unfiltered look
    // After the key down has been removed from the queue, GetKeyState shows 'A' as down.
    EXPECT_TRUE(GetKeyState('A') & 0x8000);
}

TEST_F(Messages, QueueStatusRegisteredMessagesAndSendInput)
{
    HWND w = Top(0, 0, 100, 100);
    pal::PumpUntilIdle();
    SetFocus(w);
    EXPECT_EQ(HIWORD(GetQueueStatus(QS_ALLINPUT)), 0);
    PostMessageW(w, WM_USER, 0, 0);
    EXPECT_TRUE(HIWORD(GetQueueStatus(QS_ALLINPUT)) & QS_POSTMESSAGE);
    const UINT m1 = RegisterWindowMessageW(u"AmbrelonPing");
    // Registered messages start at 0xC000; registering the same name again gives the same number,
    // a different name a different one, and an empty name gives 0.
    EXPECT_GE(m1, 0xC000u);
    EXPECT_EQ(RegisterWindowMessageW(u"AmbrelonPing"), m1);
    EXPECT_NE(RegisterWindowMessageW(u"AmbrelonPong"), m1);
    EXPECT_EQ(RegisterWindowMessageW(u""), 0u);
    INPUT in[2] = {};
    in[0].type = INPUT_KEYBOARD;
    // A KEYEVENTF_UNICODE event carries the character in wScan instead of a scan code.
    in[0].ki.wScan = u'ł';
    in[0].ki.dwFlags = KEYEVENTF_UNICODE;
    in[1] = in[0];
    in[1].ki.dwFlags |= KEYEVENTF_KEYUP;
    EXPECT_EQ(SendInput(2, in, sizeof(INPUT)), 2u);
    // A size argument other than sizeof(INPUT) makes SendInput insert nothing and answer 0.
    EXPECT_EQ(SendInput(2, in, 3), 0u);
    EXPECT_TRUE(HIWORD(GetQueueStatus(QS_ALLINPUT)) & QS_KEY);
    Log().clear();
    pal::PumpUntilIdle();
    auto chars = Got(w, WM_CHAR);
    ASSERT_EQ(chars.size(), 1u);
    // The down and up pair of one Unicode input event yields exactly one WM_CHAR.
    EXPECT_EQ(chars[0].wp, static_cast<WPARAM>(u'ł'));
}
