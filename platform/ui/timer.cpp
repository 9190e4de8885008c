// The window system's clock and the timers on it.

#include <algorithm>

#include "platform/ui/window.h"
#include "platform/win32/kernel.h"

namespace pal
{

uint64_t ClockNow()
{
    return Ui().clock;
}

void AdvanceClock(uint64_t milliseconds)
{
    Ui().clock += milliseconds;
}

void SetTicksFollowClock(bool follow)
{
    // Routes the platform's ticks through the window clock: the first function reads Ui().clock,
    // and the second advances it by the given milliseconds. Passing null detaches it.
    static const TickSource windowClock{[] { return Ui().clock; },
                                        [](uint32_t milliseconds) { Ui().clock += milliseconds; }};
    SetTickSource(follow ? &windowClock : nullptr);
}

uint64_t NextTimerDue()
{
    UiState& ui = Ui();
    // UINT64_MAX means nothing is pending, which RunClock treats as beyond any end.
    uint64_t due = UINT64_MAX;
    for (const Timer& t : ui.timers)
        due = std::min(due, t.due);
    if (ui.hoverTrack) due = std::min(due, ui.hoverDue);
    return due;
}

// Steps the clock from due time to due time instead of jumping to the end, pumping messages at
// each step, so a timer due several times within the span is handled each time. Example: at clock
// 0 with a 100 ms timer, RunClock(250) stops at 100 and 200, then sets the clock to 250.
void RunClock(uint64_t milliseconds)
{
    UiState& ui = Ui();
    const uint64_t end = ui.clock + milliseconds;
    PumpUntilIdle();
    for (;;)
    {
        const uint64_t next = NextTimerDue();
        if (next > end) break;
        // The max keeps the clock from going backwards when a timer is already overdue.
        ui.clock = std::max(ui.clock, next);
        PumpUntilIdle();
    }
    ui.clock = end;
    PumpUntilIdle();
}

void KillWindowTimers(HWND hwnd)
{
    auto& list = Ui().timers;
    list.erase(std::remove_if(list.begin(), list.end(),
                              [&](const Timer& t) { return t.hwnd == hwnd && !t.internal; }),
               list.end());
}

static void RunInternalTimers()
{
    UiState& ui = Ui();
    // Uses an index rather than iterators, and copies the action, because an action may add timers
    // and reallocate the vector. The timer is rescheduled before its action runs.
    for (size_t i = 0; i < ui.timers.size(); ++i)
    {
        if (!ui.timers[i].internal || ui.timers[i].due > ui.clock) continue;
        ui.timers[i].due = ui.clock + ui.timers[i].interval;
        std::function<void()> action = ui.timers[i].internal;
        action();
    }
}

bool TakeDueTimer(HWND filter, MSG* msg, bool remove)
{
    UiState& ui = Ui();
    const Timer* best = nullptr;
    for (const Timer& t : ui.timers)
    {
        // Internal timers never become WM_TIMER messages. With a filter, only timers of that
        // window or its descendants qualify, and the earliest due one wins.
        if (t.internal || t.due > ui.clock) continue;
        if (filter && t.hwnd != filter && !IsChild(filter, t.hwnd)) continue;
        if (!best || t.due < best->due) best = &t;
    }
    if (!best) return false;
    *msg = MSG{
        best->hwnd, WM_TIMER, best->id, reinterpret_cast<LPARAM>(best->proc), static_cast<DWORD>(ui.clock),
        ui.cursor};
    // Peeking leaves the timer due. Removing reschedules it one interval from now, so a timer late
    // by several intervals yields a single message.
    if (remove) const_cast<Timer*>(best)->due = ui.clock + best->interval;
    return true;
}

UINT_PTR SetInternalTimer(UINT interval, std::function<void()> action)
{
    UiState& ui = Ui();
    Timer t;
    t.id = ++ui.nextTimerId;
    // Intervals below USER_TIMER_MINIMUM are raised to it.
    t.interval = std::max<UINT>(interval, USER_TIMER_MINIMUM);
    t.due = ui.clock + t.interval;
    t.internal = std::move(action);
    ui.timers.push_back(std::move(t));
    return ui.timers.back().id;
}

void KillInternalTimer(UINT_PTR id)
{
    auto& list = Ui().timers;
    list.erase(
        std::remove_if(list.begin(), list.end(), [&](const Timer& t) { return t.internal && t.id == id; }),
        list.end());
}

void CheckHover()
{
    RunInternalTimers(); // the system's own timers run whatever a message filter asks for
    UiState& ui = Ui();
    // Hover fires only once: tracking is cleared before anything is posted, and nothing is posted
    // if the point cannot be converted for that window.
    if (!ui.hoverTrack || ui.clock < ui.hoverDue) return;
    HWND hwnd = ui.hoverTrack;
    ui.hoverTrack = nullptr;
    POINT p = ui.cursor;
    if (!ScreenToClient(hwnd, &p)) return;
    WPARAM keys = 0;
    // Bit 0x80 of a key state marks the key as pressed; it maps onto the message's MK_ flags.
    if (ui.asyncKeys[VK_LBUTTON] & 0x80) keys |= MK_LBUTTON;
    if (ui.asyncKeys[VK_RBUTTON] & 0x80) keys |= MK_RBUTTON;
    if (ui.asyncKeys[VK_MBUTTON] & 0x80) keys |= MK_MBUTTON;
    if (ui.asyncKeys[VK_SHIFT] & 0x80) keys |= MK_SHIFT;
    if (ui.asyncKeys[VK_CONTROL] & 0x80) keys |= MK_CONTROL;
    Post(hwnd, WM_MOUSEHOVER, keys, MAKELPARAM(p.x, p.y));
}

} // namespace pal

using namespace pal;

UINT_PTR SetTimer(HWND hwnd, UINT_PTR id, UINT elapse, TIMERPROC proc)
{
    if (hwnd && !LookupWindow(hwnd)) return 0;
    UiState& ui = Ui();
    elapse = std::clamp<UINT>(elapse, USER_TIMER_MINIMUM, USER_TIMER_MAXIMUM);
    // A timer with the same window and id is reset rather than duplicated. A windowless timer with
    // id 0 never matches, so each such call makes a new timer.
    auto it = std::find_if(ui.timers.begin(), ui.timers.end(),
                           [&](const Timer& t)
                           { return !t.internal && t.hwnd == hwnd && t.id == id && (hwnd || id != 0); });
    if (it == ui.timers.end())
    {
        Timer t;
        t.hwnd = hwnd;
        // A windowless timer given no id takes a fresh one from nextTimerId and returns it.
        t.id = hwnd ? id : (id ? id : ++ui.nextTimerId);
        ui.timers.push_back(t);
        it = ui.timers.end() - 1;
    }
    it->interval = elapse;
    it->proc = proc;
    it->due = ui.clock + elapse;
    // A window timer reports its id, or 1 when the id was 0.
    return hwnd ? (id ? id : 1) : it->id;
}

// Only timers set through SetTimer can match here; internal timers are skipped.
BOOL KillTimer(HWND hwnd, UINT_PTR id)
{
    auto& list = Ui().timers;
    auto it = std::find_if(list.begin(), list.end(),
                           [&](const Timer& t) { return !t.internal && t.hwnd == hwnd && t.id == id; });
    if (it == list.end()) return FALSE;
    list.erase(it);
    return TRUE;
}
