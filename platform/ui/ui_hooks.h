#pragma once
// The window system's own controls, for the test kit and the display backends: the clock, input
// injected at the bottom of the message path, pumping, snapshots of what is on screen, monitors.
// Nothing here exists on the original platform.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/ui/winuser.h"
#include "platform/win32/modal_depth.h"

namespace pal
{

// ---- The clock --------------------------------------------------------------------------------
// The window system's time in milliseconds: message times, timers, double clicks, hover. It only
// moves when told to (or when a display backend waits), so tests decide what has elapsed.
uint64_t ClockNow();
// Moves the clock on; timers that fall due are queued (one WM_TIMER per timer, as the original).
void AdvanceClock(uint64_t milliseconds);
// Moves the clock on in steps, to each timer as it falls due, pumping until idle after each step,
// so that a timer of 100 ms fires ten times in RunClock(1000).
void RunClock(uint64_t milliseconds);
// The earliest time a timer falls due, or UINT64_MAX.
uint64_t NextTimerDue();
// GetTickCount, GetTickCount64 and Sleep on this clock (Sleep moves it on without pumping), or
// again on the monotonic clock. The test kit's UI fixture turns it on for each test.
void SetTicksFollowClock(bool follow);

// ---- Pumping ----------------------------------------------------------------------------------
// Retrieves and dispatches (with TranslateMessage) everything there is to do now: posted messages,
// input, paints and due timers, without waiting. WM_QUIT is left in the queue. Answers the number of
// messages dispatched; stops after maxMessages (a message loop that reposts itself forever).
size_t PumpUntilIdle(size_t maxMessages = 1000000);
// How PumpUntilIdle and ModalLoop hand on a message: by default TranslateMessage and
// DispatchMessageW; the class library installs its application's message processing here.
using PumpDispatcher = std::function<void(MSG& msg)>;
PumpDispatcher SetPumpDispatcher(PumpDispatcher dispatcher);
// True when nothing waits: no posted or input message, no window to paint, no timer due.
bool QueueIdle();
// The quit request seen by GetMessage, if any (PostQuitMessage's code), and clearing it.
bool QuitRequested(int* exitCode = nullptr);
void ClearQuit();

// When GetMessage or WaitMessage would wait and the display cannot deliver anything, this handler
// runs; it answers true when it made something to do (posted a message, moved the clock). Without
// a handler, or when it answers false, the process ends with kIdleForeverExitCode after a message
// on standard error, instead of hanging. Returns the previous handler.
constexpr int kIdleForeverExitCode = 72;
using IdleHandler = std::function<bool()>;
IdleHandler SetIdleHandler(IdleHandler handler);

// A nested message loop for a modal form or menu (owner), counted in ModalDepth: runs the
// modal-start handler, then waits and dispatches until done() answers true (checked before each
// wait) or WM_QUIT arrives (then it is put back for the outer loop and the answer is false). Each
// message goes to filter first, which may consume it (answer true), as modal menus need.
bool ModalLoop(HWND owner, const std::function<bool()>& done, const std::function<bool(MSG&)>& filter = {});
// Runs when a modal loop starts, so that a test kit can give its scripted answer (post input, set
// controls, close the form); the argument is the loop's owner window.
using ModalStartHandler = std::function<void(HWND owner)>;
ModalStartHandler SetModalStartHandler(ModalStartHandler handler);

// ---- Input ------------------------------------------------------------------------------------
// Injected input goes to the raw input queue; it is routed when retrieved (capture, WM_NCHITTEST,
// focus) exactly as the original routes hardware input. Points are screen coordinates.
enum class MouseButton
{
    Left,
    Right,
    Middle
};
void InjectMouseMove(POINT screen);
void InjectMouseButton(MouseButton button, bool down, POINT screen);
// delta in WHEEL_DELTA units (120 per notch); goes to the focused window (else the active one).
void InjectMouseWheel(int delta, POINT screen, bool horizontal = false);
// A key going down (repeating when it is already down) or up; the keyboard state follows.
void InjectKey(UINT vk, bool down);
// A character typed without a key of the layout (any UTF-16 unit, Polish letters included): a
// WM_KEYDOWN/WM_KEYUP pair of VK_PACKET that TranslateMessage turns into WM_CHAR.
void InjectChar(char16_t ch);
// Typing text: characters of the US layout as key strokes (Shift as needed), others as InjectChar;
// "\r" or "\n" is Enter, "\t" is Tab.
void InjectText(std::u16string_view text);
// The character of a VK_PACKET key message (0 for other messages).
char16_t PacketChar(const MSG& msg);
// Forgets the keyboard and mouse-button state and pending input (between tests).
void ResetInput();
POINT CursorPosition();
// The resource number of a standard cursor (32512 for IDC_ARROW, ...), 0 for others.
int CursorResourceId(HCURSOR cursor);

// ---- Screen -------------------------------------------------------------------------------------
// Monitors of the virtual desktop; the first is the primary one. Default: one of 1920x1080 with a
// work area without the 40-pixel task bar at the bottom.
struct MonitorLayout
{
    RECT rect;
    RECT work;
};
void SetMonitors(const std::vector<MonitorLayout>& monitors);
const std::vector<MonitorLayout>& Monitors();

// ---- Pictures ---------------------------------------------------------------------------------
// The visible top-level windows composed bottom to top over the desktop colour, with the caret, as a
// new 32-bit bitmap of the virtual screen (the caller deletes it). Paints nothing: pump first.
HBITMAP SnapshotScreen();
// The part of the screen a window covers (its window rectangle), as above.
HBITMAP SnapshotWindow(HWND hwnd);
// The snapshot of a window (null: the screen) written as a PNG file.
bool SaveSnapshotPng(HWND hwnd, const std::u16string& fileName);

// ---- Counters for tests and benchmarks ----------------------------------------------------------
struct UiCounters
{
    uint64_t paintMessages = 0;   // WM_PAINT dispatched
    uint64_t eraseMessages = 0;   // WM_ERASEBKGND sent
    uint64_t ncPaintMessages = 0; // WM_NCPAINT sent
    uint64_t dispatched = 0;      // messages dispatched
};
UiCounters& Counters();

// Destroys every window left (between tests) and forgets focus, capture, timers and the queue.
void ResetWindowSystem();

} // namespace pal
