#pragma once
// Support for tests on a real X server: a second connection that plays the user and the window
// manager (XTEST input, moves, close requests, captures), pumping while the server answers, and
// commands run while the window system keeps serving the display.

#include <chrono>
#include <cstdlib>
#include <deque>
#include <functional>
#include <future>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "platform/ui/display_backend.h"
#include "platform/ui/ui_hooks.h"
#include "platform/ui/x11_display.h"

namespace x11test
{

// Why a test cannot run here, or empty when an X display is there.
inline std::string MissingDisplay()
{
    const char* display = std::getenv("DISPLAY");
    if (!display || !*display)
        return "no X display (DISPLAY is not set): the X11 display tests need an X server such as Xvfb";
    return {};
}

// Whether the X server is the tests' own (started for them), so that they may change its
// keyboard layout.
inline bool OwnServer()
{
    const char* own = std::getenv("AMBRELON_OWN_X_SERVER");
    return own && std::string(own) == "1";
}

// How long a wait for a state may take before the test fails: only a guard against a state that
// never comes, far above what a loaded machine needs.
constexpr int kGuardMs = 60000;

// Pumps the window system and waits on the display until done() or the guard's time is up.
inline bool PumpUntil(const std::function<bool()>& done, int timeoutMs = kGuardMs)
{
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;)
    {
        pal::X11Sync();
        pal::PumpUntilIdle();
        if (done()) return true;
        if (std::chrono::steady_clock::now() > until) return false;
        if (pal::QueueIdle()) pal::Display().Wait(pal::ClockNow() + 20);
    }
}

// Our side of the display has settled: what we drew and asked for has reached the server, what
// the server sent back (input included) has been handled, and nothing is left to do (no message,
// paint or due timer).
inline bool Drained()
{
    pal::X11Sync();
    pal::Display().Wait(pal::ClockNow());
    return pal::QueueIdle();
}
inline bool Quiet()
{
    return PumpUntil(Drained);
}

// Pumps for a while, for tests that something does not happen in that time.
inline void Settle(int milliseconds)
{
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
    PumpUntil([&] { return std::chrono::steady_clock::now() > until; }, milliseconds + 1000);
}

// Runs a shell command while the window system keeps serving the display (a command that asks
// our windows for something, like the clipboard); answers its standard output.
inline std::string RunWhilePumping(const std::string& command, int* status = nullptr)
{
    auto result = std::async(std::launch::async,
                             [command]
                             {
                                 std::string out;
                                 FILE* pipe = popen(command.c_str(), "r");
                                 if (!pipe) return std::make_pair(-1, out);
                                 char buffer[4096];
                                 size_t n;
                                 while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0)
                                     out.append(buffer, n);
                                 return std::make_pair(pclose(pipe), out);
                             });
    PumpUntil([&] { return result.wait_for(std::chrono::milliseconds(0)) == std::future_status::ready; });
    auto [code, out] = result.get();
    if (status) *status = code;
    return out;
}

// The second connection: the user's hands and the window manager. Kept apart from Xlib's headers,
// whose names (Screen, Time) the class library's headers also use.
class Tester
{
public:
    Tester();
    ~Tester();
    Tester(const Tester&) = delete;
    Tester& operator=(const Tester&) = delete;

    bool Connected() const { return m_dpy != nullptr; }

    void MoveTo(POINT p);
    void Button(unsigned button, bool down);
    void Click(POINT p, unsigned button = 1);
    // Keys by their key symbols (X11/keysym.h).
    void Key(unsigned long keySym, bool down);
    // A key pressed with modifiers held (in order, released in reverse).
    void Stroke(unsigned long keySym, const std::vector<unsigned long>& modifiers = {});

    bool Viewable(unsigned long window);
    bool OverrideRedirect(unsigned long window);
    // Gives a key symbol that no key of the keyboard has (an emoji: 0x1000000 + its code point) a
    // key of its own, so that Key and Stroke can type it; false when no key is free. Changes the
    // server's keyboard: only for the tests' own server.
    bool MapSpareKey(unsigned long keySym);

    // The window manager's requests.
    void Move(unsigned long window, int x, int y);
    // Raised to the top, as a window manager does when a person brings a window forward.
    void Raise(unsigned long window);
    void RequestClose(unsigned long window);
    // What a person asks a running window manager for: minimise (WM_CHANGE_STATE), restore (a map
    // request, as from a task bar).
    void Minimise(unsigned long window);
    void Restore(unsigned long window);
    // Whether a window manager runs on the screen (it redirects the root window's children).
    bool WindowManagerRunning();
    // The minimum size of a window's WM_NORMAL_HINTS; false when it publishes none.
    bool MinSizeHint(unsigned long window, int* width, int* height);

    // A property of a window holding one atom or window ("ATOM", "WINDOW"); 0 when absent.
    unsigned long Property(unsigned long window, const char* name, const char* type);
    unsigned long AtomOf(const char* name);
    // Whether upper is stacked above lower on the screen (their frames, under a window manager).
    bool StackedAbove(unsigned long upper, unsigned long lower);
    // Where a window is on the screen, and the whole of what holds it there: the frame a window
    // manager put it in, borders included, or the window itself without one.
    bool ScreenRect(unsigned long window, RECT* rect);
    bool FrameRect(unsigned long window, RECT* rect);
    // A top-level window of the screen by its title (_NET_WM_NAME or WM_NAME), 0 when none.
    unsigned long FindWindow(const std::string& title);
    int ScreenWidth();
    int ScreenHeight();
    // The pixels of a window (0x00RRGGBB, row by row); empty when it cannot be read.
    std::vector<uint32_t> Capture(unsigned long window, int width, int height);
    // The whole screen as a PNG file.
    bool SaveScreenPng(const std::string& fileName);

private:
    void* m_dpy;
};

// A window manager on the display while the object lives: twm, minimising by unmapping, without
// title bars or borders (our windows draw their own frames) unless asked for them, as a person's
// twm draws them. Not running() when twm is not installed.
class WindowManager
{
public:
    enum class Frames
    {
        OwnOnly, // only the frames our windows draw
        TitleBarsAndBorders,
    };
    // configFile: where its configuration is written.
    explicit WindowManager(const std::string& configFile, Frames frames = Frames::OwnOnly);
    ~WindowManager();
    WindowManager(const WindowManager&) = delete;
    WindowManager& operator=(const WindowManager&) = delete;

    bool Running() const { return m_pid > 0; }

private:
    int m_pid = -1;
};

// Answers a test's modal loops in turn while the object lives: each action runs once the loop's
// window is shown (waitShown); a loop nobody expected is dismissed with Esc and fails the test.
class ModalAnswers
{
public:
    ModalAnswers(Tester& tester, std::function<void(HWND)> waitShown);
    ~ModalAnswers();
    ModalAnswers(const ModalAnswers&) = delete;
    ModalAnswers& operator=(const ModalAnswers&) = delete;

    void Push(std::function<void(HWND)> action) { m_actions.push_back(std::move(action)); }
    bool Done() const { return m_actions.empty(); }

private:
    Tester& m_tester;
    std::function<void(HWND)> m_waitShown;
    std::deque<std::function<void(HWND)>> m_actions;
    pal::ModalStartHandler m_previous;
};

} // namespace x11test
