// The message queue of the user-interface thread: sending, posting, retrieval, translation and
// dispatch, quitting, waiting, pumping and nested (modal) loops.

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>

#include "platform/ui/display_backend.h"
#include "platform/ui/oleacc.h"
#include "platform/ui/window.h"
#include "platform/win32/kernel.h"

namespace pal
{

// A direct, synchronous call into the window procedure that bypasses the queue; it gives 0 when
// there is no window or no procedure.
LRESULT Send(Window* w, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (!w || !w->proc) return 0;
    return w->proc(w->hwnd, message, wParam, lParam);
}

// The message is stamped with the current clock and cursor as its time and point, and appended
// after everything already posted.
void Post(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    UiState& ui = Ui();
    ui.posted.push_back(MSG{hwnd, message, wParam, lParam, static_cast<DWORD>(ui.clock), ui.cursor});
}

// A function-local static created on first use, counting dispatched messages and WM_PAINT
// dispatches.
UiCounters& Counters()
{
    static UiCounters counters;
    return counters;
}

namespace
{

bool MatchesRange(UINT message, UINT first, UINT last)
{
    // A 0, 0 range means no filter. A range whose first value exceeds the last matches nothing.
    if (first == 0 && last == 0) return true;
    return message >= first && message <= last;
}

// A null filter takes any message, -1 takes only thread messages (null hwnd), and any other handle
// takes that window and its descendants.
bool MatchesWindow(HWND message, HWND filter)
{
    if (!filter) return true;
    if (filter == reinterpret_cast<HWND>(-1)) return message == nullptr;
    return message == filter || IsChild(filter, message);
}

bool Matches(const MSG& m, HWND hwnd, UINT first, UINT last)
{
    return MatchesWindow(m.hwnd, hwnd) && MatchesRange(m.message, first, last);
}

// Finds the first match in FIFO order and copies it out. Only a removing call erases it, and the
// messages around it keep their order.
bool TakeFrom(std::deque<MSG>& queue, LPMSG msg, HWND hwnd, UINT first, UINT last, bool remove)
{
    for (auto it = queue.begin(); it != queue.end(); ++it)
    {
        if (!Matches(*it, hwnd, first, last)) continue;
        *msg = *it;
        if (remove) queue.erase(it);
        return true;
    }
    return false;
}

// WM_PAINT is never queued but made up from the paint set. Windows that became hidden or valid are
// pruned, and their inPaintSet is cleared so that they can be added again. A returned window stays
// in the set even when removing, and leaves only once it is validated.
bool TakePaint(LPMSG msg, HWND hwnd, UINT first, UINT last)
{
    if (!MatchesRange(WM_PAINT, first, last)) return false;
    UiState& ui = Ui();
    for (auto it = ui.paintSet.begin(); it != ui.paintSet.end();)
    {
        Window* w = *it;
        if (!IsVisible(w) || !NeedsPaint(w))
        {
            w->inPaintSet = false;
            it = ui.paintSet.erase(it);
            continue;
        }
        if (MatchesWindow(w->hwnd, hwnd))
        {
            *msg = MSG{w->hwnd, WM_PAINT, 0, 0, static_cast<DWORD>(ui.clock), ui.cursor};
            return true;
        }
        ++it;
    }
    return false;
}

// _Exit ends the process with kIdleForeverExitCode without running destructors or atexit handlers,
// rather than hang.
[[noreturn]] void IdleForever()
{
    std::fprintf(stderr, "The message loop would wait forever: nothing is queued, no timer is set and no "
                         "display can deliver input (a modal loop without a scripted answer?)\n");
    std::fflush(stderr);
    std::_Exit(kIdleForeverExitCode);
}

// Blocks until there is something to retrieve.
void WaitForWork()
{
    UiState& ui = Ui();
    // Each round first waits on the display until the next timer is due and rechecks when it
    // reports something. Otherwise the idle handler gets a turn, where true means another round.
    // When neither helps, the process exits.
    while (QueueIdle())
    {
        if (Display().Wait(NextTimerDue())) continue;
        if (ui.idleHandler && ui.idleHandler()) continue;
        IdleForever();
    }
}

void DispatchPumped(MSG& msg)
{
    UiState& ui = Ui();
    // An installed pump dispatcher replaces both translation and dispatch of pumped messages.
    if (ui.pumpDispatcher)
    {
        ui.pumpDispatcher(msg);
        return;
    }
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
}

} // namespace

bool QueueIdle()
{
    UiState& ui = Ui();
    // Looks at the same sources that PeekMessageW takes from; a timer due at or before the clock
    // also counts as work.
    if (!ui.posted.empty() || ui.quit || !ui.rawInput.empty() || !ui.input.empty()) return false;
    for (Window* w : ui.paintSet)
        if (IsVisible(w) && NeedsPaint(w)) return false;
    return NextTimerDue() > ui.clock;
}

size_t PumpUntilIdle(size_t maxMessages)
{
    size_t count = 0;
    MSG msg;
    while (count < maxMessages && PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE))
    {
        // WM_QUIT is not counted but raised again, so that the enclosing loop still sees it.
        if (msg.message == WM_QUIT)
        {
            PostQuitMessage(static_cast<int>(msg.wParam));
            break;
        }
        DispatchPumped(msg);
        ++count;
    }
    return count;
}

bool QuitRequested(int* exitCode)
{
    if (exitCode) *exitCode = Ui().quitCode;
    return Ui().quit;
}

void ClearQuit()
{
    Ui().quit = false;
}

// Each setter swaps in the new handler and returns the previous one, so that a caller can restore
// it.
IdleHandler SetIdleHandler(IdleHandler handler)
{
    std::swap(handler, Ui().idleHandler);
    return handler;
}

ModalStartHandler SetModalStartHandler(ModalStartHandler handler)
{
    std::swap(handler, Ui().modalStartHandler);
    return handler;
}

PumpDispatcher SetPumpDispatcher(PumpDispatcher dispatcher)
{
    std::swap(dispatcher, Ui().pumpDispatcher);
    return dispatcher;
}

// Returns true once done() holds, which is checked before every message, and false on WM_QUIT,
// which is raised again for the enclosing loop. A filter that returns true swallows the message
// undispatched.
bool ModalLoop(HWND owner, const std::function<bool()>& done, const std::function<bool(MSG&)>& filter)
{
    UiState& ui = Ui();
    const ModalDepthScope depth;
    // Keeps owner on modalWindows for the loop's lifetime and pops it on every exit path,
    // including returns and exceptions.
    struct LoopWindow
    {
        explicit LoopWindow(HWND window) { Ui().modalWindows.push_back(window); }
        ~LoopWindow()
        {
            // A reset of the window system (tests) may have emptied the list meanwhile.
            if (!Ui().modalWindows.empty()) Ui().modalWindows.pop_back();
        }
    } loopWindow(owner);
    if (ui.modalStartHandler) ui.modalStartHandler(owner);
    while (!done())
    {
        MSG msg;
        if (!PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE))
        {
            // This may end the process when nothing can ever arrive.
            WaitForWork();
            continue;
        }
        if (msg.message == WM_QUIT)
        {
            PostQuitMessage(static_cast<int>(msg.wParam));
            return false;
        }
        if (filter && filter(msg)) continue;
        DispatchPumped(msg);
    }
    return true;
}

char16_t PacketChar(const MSG& msg)
{
    const bool key = msg.message == WM_KEYDOWN || msg.message == WM_KEYUP || msg.message == WM_SYSKEYDOWN ||
                     msg.message == WM_SYSKEYUP;
    if (!key || msg.wParam != VK_PACKET) return 0;
    // VK_PACKET key messages carry their UTF-16 unit in bits 32 to 47 of lParam, which needs a
    // 64-bit LPARAM.
    return static_cast<char16_t>((static_cast<uint64_t>(msg.lParam) >> 32) & 0xFFFF);
}

} // namespace pal

using namespace pal;

LRESULT CallWindowProcW(WNDPROC proc, HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    return proc ? proc(hwnd, message, wParam, lParam) : 0;
}

LRESULT SendMessageW(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    RequireUiThread("SendMessageW");
    if (hwnd == HWND_BROADCAST)
    {
        // Handles are copied first and each is looked up again, so that procedures that create or
        // destroy windows neither disturb the walk nor get a destroyed window called.
        std::vector<HWND> tops;
        for (Window* t : Desktop()->children)
            tops.push_back(t->hwnd);
        for (HWND t : tops)
            if (Window* w = FindWindowObject(t)) Send(w, message, wParam, lParam);
        return 0;
    }
    Window* w = LookupWindow(hwnd);
    return w ? Send(w, message, wParam, lParam) : 0;
}

BOOL SendNotifyMessageW(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    // On one thread a notification is just a synchronous send; FALSE means only an unknown window.
    if (hwnd != HWND_BROADCAST && !LookupWindow(hwnd)) return FALSE;
    SendMessageW(hwnd, message, wParam, lParam);
    return TRUE;
}

BOOL PostMessageW(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    RequireUiThread("PostMessageW");
    if (hwnd == HWND_BROADCAST)
    {
        for (Window* t : Desktop()->children)
            Post(t->hwnd, message, wParam, lParam);
        return TRUE;
    }
    // A null hwnd is accepted and queued as a thread message.
    if (hwnd && !LookupWindow(hwnd)) return FALSE;
    Post(hwnd, message, wParam, lParam);
    return TRUE;
}

BOOL PostThreadMessageW(DWORD threadId, UINT message, WPARAM wParam, LPARAM lParam)
{
    RequireUiThread("PostThreadMessageW");
    // Only the calling thread can be posted to; any other id fails with ERROR_INVALID_PARAMETER.
    if (threadId != GetCurrentThreadId())
    {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    Post(nullptr, message, wParam, lParam);
    return TRUE;
}

BOOL PeekMessageW(LPMSG msg, HWND hwnd, UINT first, UINT last, UINT remove)
{
    if (!msg) return FALSE;
    UiState& ui = Ui();
    // Sources are tried in a fixed order: posted messages, quit, input, synthesized paint, then
    // due timers. Quit is reported only when no posted message matches, and it ignores the window
    // and range filter.
    const bool take = (remove & PM_REMOVE) != 0;
    // Out-of-context WinEvent hooks are called while the thread retrieves messages.
    DeliverWinEvents();
    CheckHover();
    bool found = TakeFrom(ui.posted, msg, hwnd, first, last, take);
    if (!found && ui.quit)
    {
        *msg = MSG{nullptr,  WM_QUIT, static_cast<WPARAM>(ui.quitCode), 0, static_cast<DWORD>(ui.clock),
                   ui.cursor};
        // Peeking without removing leaves the quit flag set.
        if (take) ui.quit = false;
        found = true;
    }
    if (!found)
    {
        // Raw input is routed as it is needed: one event at a time, or further ahead while a filter
        // passes over what is routed. Routing may post messages of its own (WM_MOUSELEAVE).
        for (;;)
        {
            if (TakeFrom(ui.input, msg, hwnd, first, last, take))
            {
                found = true;
                // The key state changes only when input is removed, so peeking does not alter what
                // later key lookups see.
                if (take) UpdateKeyStateFromMessage(*msg);
                break;
            }
            if (ui.rawInput.empty()) break;
            RouteNextInput();
            // Posted messages are checked again after each routed event, so a WM_MOUSELEAVE raised
            // by routing comes before any later input.
            if ((found = TakeFrom(ui.posted, msg, hwnd, first, last, take))) break;
        }
    }
    if (!found) found = TakePaint(msg, hwnd, first, last);
    if (!found && MatchesRange(WM_TIMER, first, last)) found = TakeDueTimer(hwnd, msg, take);
    if (found && take)
    {
        // Only removed messages become current for GetMessageTime and GetMessagePos.
        ui.current = *msg;
        if (msg->message >= WM_MOUSEFIRST && msg->message <= WM_MOUSELAST) ui.current.pt = msg->pt;
    }
    return found ? TRUE : FALSE;
}

BOOL GetMessageW(LPMSG msg, HWND hwnd, UINT first, UINT last)
{
    // Gives -1 for a null MSG or an unknown window filter, and FALSE only for WM_QUIT.
    if (!msg) return -1;
    if (hwnd && hwnd != reinterpret_cast<HWND>(-1) && !LookupWindow(hwnd)) return -1;
    for (;;)
    {
        if (PeekMessageW(msg, hwnd, first, last, PM_REMOVE)) return msg->message == WM_QUIT ? FALSE : TRUE;
        // WM_QUIT is retrieved whatever the filter.
        if (Ui().quit) continue;
        // With nothing queued it waits for work. When only non-matching messages are queued, it
        // waits on the display or the idle handler, and otherwise ends the process.
        if (QueueIdle())
            WaitForWork();
        else if (!PeekMessageW(msg, hwnd, first, last, PM_NOREMOVE))
        {
            // Only messages outside the filter wait: the original would block until a matching one
            // comes, which here can only come from the idle handler.
            UiState& ui = Ui();
            if (Display().Wait(NextTimerDue())) continue;
            if (ui.idleHandler && ui.idleHandler()) continue;
            IdleForever();
        }
    }
}

BOOL WaitMessage()
{
    WaitForWork();
    return TRUE;
}

BOOL TranslateMessage(const MSG* msg)
{
    if (!msg) return FALSE;
    const UINT m = msg->message;
    // Key-ups return TRUE without posting anything, and other messages return FALSE.
    if (m != WM_KEYDOWN && m != WM_SYSKEYDOWN) return m == WM_KEYUP || m == WM_SYSKEYUP;
    UiState& ui = Ui();
    const UINT charMessage = m == WM_KEYDOWN ? WM_CHAR : WM_SYSCHAR;
    // Truncating lParam to 32 bits drops the VK_PACKET character from the posted character
    // messages' lParam.
    const LPARAM lParam = static_cast<LPARAM>(static_cast<uint32_t>(msg->lParam));
    WCHAR chars[4];
    int count = 0;
    if (msg->wParam == VK_PACKET)
    {
        chars[0] = PacketChar(*msg);
        count = 1;
    }
    else
    {
        const UINT scan = (static_cast<UINT>(msg->lParam) >> 16) & 0xFF;
        // Characters come from the tracked key state ui.keys; ToUnicode gives at most one, and a
        // key that types nothing posts nothing but still returns TRUE.
        count = ToUnicode(static_cast<UINT>(msg->wParam), scan, ui.keys, chars, 4, 0);
    }
    // The characters come next, before anything else posted.
    for (int i = count - 1; i >= 0; --i)
        ui.posted.push_front(MSG{msg->hwnd, charMessage, chars[i], lParam, msg->time, msg->pt});
    return TRUE;
}

LRESULT DispatchMessageW(const MSG* msg)
{
    if (!msg) return 0;
    UiState& ui = Ui();
    ++Counters().dispatched;
    // A WM_TIMER with a nonzero lParam calls its TIMERPROC directly with the clock, even when the
    // window is null.
    if (msg->message == WM_TIMER && msg->lParam)
    {
        auto proc = reinterpret_cast<TIMERPROC>(msg->lParam);
        proc(msg->hwnd, WM_TIMER, msg->wParam, static_cast<DWORD>(ui.clock));
        return 0;
    }
    Window* w = FindWindowObject(msg->hwnd);
    if (!w) return 0;
    if (msg->message != WM_PAINT) return Send(w, msg->message, msg->wParam, msg->lParam);
    ++Counters().paintMessages;
    w->paintCalled = false;
    HWND hwnd = msg->hwnd;
    LRESULT r = Send(w, WM_PAINT, 0, 0);
    // The original keeps sending WM_PAINT until the window validates; here a procedure that never
    // called BeginPaint has its window validated, so that pumping until idle cannot spin.
    if ((w = FindWindowObject(hwnd)) && !w->paintCalled && NeedsPaint(w))
    {
        PAINTSTRUCT ps;
        BeginPaint(hwnd, &ps);
        EndPaint(hwnd, &ps);
    }
    return r;
}

void PostQuitMessage(int exitCode)
{
    // Only a flag is set and nothing is queued; a repeated call overwrites the exit code.
    Ui().quit = true;
    Ui().quitCode = exitCode;
}

LONG GetMessageTime()
{
    return static_cast<LONG>(Ui().current.time);
}

DWORD GetMessagePos()
{
    const POINT p = Ui().current.pt;
    // MAKELONG keeps x in the low word and y in the high word, each truncated to 16 bits.
    return static_cast<DWORD>(MAKELONG(p.x, p.y));
}

DWORD GetQueueStatus(UINT flags)
{
    UiState& ui = Ui();
    UINT status = 0;
    if (!ui.posted.empty()) status |= QS_POSTMESSAGE;
    auto inputKind = [&](UINT message)
    {
        if (message >= WM_KEYFIRST && message <= WM_KEYLAST) return QS_KEY;
        return message == WM_MOUSEMOVE ? QS_MOUSEMOVE : QS_MOUSEBUTTON;
    };
    for (const MSG& m : ui.input)
        status |= inputKind(m.message);
    // Raw moves count as mouse moves, keys and chars as keys, and every other kind as a mouse
    // button.
    for (const RawInput& r : ui.rawInput)
        status |= r.kind == RawKind::Move                               ? QS_MOUSEMOVE
                  : (r.kind == RawKind::Key || r.kind == RawKind::Char) ? QS_KEY
                                                                        : QS_MOUSEBUTTON;
    for (Window* w : ui.paintSet)
        if (IsVisible(w) && NeedsPaint(w)) status |= QS_PAINT;
    if (NextTimerDue() <= ui.clock) status |= QS_TIMER;
    status &= flags;
    // Both words carry the same bits, masked by flags; nothing tracks what is new since the last
    // call.
    return MAKELONG(status, status);
}

BOOL GetInputState()
{
    return !Ui().rawInput.empty() || !Ui().input.empty();
}

BOOL InSendMessage()
{
    return FALSE; // one thread: every sent message comes from it
}

// Names are matched exactly, and a repeated name gets the same id. New names get ids from 0xC400
// upward in registration order, and the table lasts for the process. Null or empty names give 0,
// as do names past 0xFFFF.
UINT RegisterWindowMessageW(LPCWSTR name)
{
    if (!name || !*name) return 0;
    static std::map<std::u16string, UINT> table;
    auto it = table.find(name);
    if (it != table.end()) return it->second;
    const UINT id = 0xC000 + 0x400 + static_cast<UINT>(table.size());
    if (id > 0xFFFF) return 0;
    table.emplace(name, id);
    return id;
}
