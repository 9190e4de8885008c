/*
 * Gives the window tests one window procedure that logs every message and then lets a per-window
 * handler answer before DefWindowProcW. Log and Handlers are function-local statics, so every test
 * in the program shares them. The UiTest fixture resets the window system and clears both in SetUp
 * and TearDown, so a test sees only its own windows and messages. Got and Sequence filter that log
 * after the fact, while Top, Child and Click create windows and inject input through the window
 * system under test.
 */
#pragma once
// A window class that records its messages, with per-window handlers, and a fixture that leaves
// the window system empty before and after each test.

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/ui/ui_hooks.h"
#include "platform/win32/windows.h"

namespace uitest
{

// One logged call of RecordingProc, kept in arrival order, including calls sent from inside other
// handlers.
struct Rec
{
    HWND hwnd;
    UINT msg;
    WPARAM wp;
    LPARAM lp;
};

using Handler = std::function<std::optional<LRESULT>(HWND, UINT, WPARAM, LPARAM)>;

inline std::vector<Rec>& Log()
{
    static std::vector<Rec> log;
    return log;
}

inline std::map<HWND, Handler>& Handlers()
{
    static std::map<HWND, Handler> handlers;
    return handlers;
}

// Logs before dispatch, so a message a handler answers is still recorded. A handler returning a
// value skips the default procedure; nullopt passes the message on.
inline LRESULT CALLBACK RecordingProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp)
{
    Log().push_back(Rec{hwnd, msg, wp, lp});
    auto it = Handlers().find(hwnd);
    if (it != Handlers().end())
    {
        // Copied because the handler may assign Handlers()[hwnd] while it runs, which would
        // otherwise destroy the callable being executed.
        Handler h = it->second; // the handler may replace itself
        if (auto r = h(hwnd, msg, wp, lp)) return *r;
    }
    return DefWindowProcW(hwnd, msg, wp, lp);
}

constexpr const char16_t* kClass = u"UiTestWindow";
constexpr const char16_t* kDblClass = u"UiTestDblWindow";

// Runs once per program. Both classes share RecordingProc and differ only in CS_DBLCLKS, which is
// set on the same structure after the first registration.
inline void RegisterClasses()
{
    static bool done = false;
    if (done) return;
    done = true;
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof wc;
    wc.lpfnWndProc = RecordingProc;
    wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
    wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    wc.lpszClassName = kClass;
    RegisterClassExW(&wc);
    wc.style = CS_DBLCLKS;
    wc.lpszClassName = kDblClass;
    RegisterClassExW(&wc);
}

// Messages of one kind that a window got.
inline std::vector<Rec> Got(HWND hwnd, UINT msg)
{
    std::vector<Rec> out;
    for (const Rec& r : Log())
        if (r.hwnd == hwnd && r.msg == msg) out.push_back(r);
    return out;
}

// The order of the listed messages as they arrived (any window when hwnd is null).
inline std::vector<std::pair<HWND, UINT>> Sequence(std::initializer_list<UINT> kinds, HWND hwnd = nullptr)
{
    std::vector<std::pair<HWND, UINT>> out;
    for (const Rec& r : Log())
        if ((!hwnd || r.hwnd == hwnd) && std::find(kinds.begin(), kinds.end(), r.msg) != kinds.end())
            out.emplace_back(r.hwnd, r.msg);
    return out;
}

class UiTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        RegisterClasses();
        pal::ResetWindowSystem();
        Handlers().clear();
        Log().clear();
    }
    void TearDown() override
    {
        pal::SetTicksFollowClock(false);
        pal::ResetWindowSystem();
        Handlers().clear();
        Log().clear();
    }

    static HWND Top(int x, int y, int w, int h, DWORD style = WS_POPUP | WS_VISIBLE,
                    const char16_t* cls = kClass, DWORD ex = 0)
    {
        return CreateWindowExW(ex, cls, u"top", style, x, y, w, h, nullptr, nullptr, nullptr, nullptr);
    }
    static HWND Child(HWND parent, int x, int y, int w, int h, DWORD style = WS_CHILD | WS_VISIBLE,
                      const char16_t* cls = kClass, DWORD ex = 0)
    {
        return CreateWindowExW(ex, cls, u"child", style, x, y, w, h, parent, nullptr, nullptr, nullptr);
    }
    static void Click(POINT p, pal::MouseButton b = pal::MouseButton::Left)
    {
        pal::InjectMouseMove(p);
        pal::InjectMouseButton(b, true, p);
        pal::InjectMouseButton(b, false, p);
    }
};

// The colour of a pixel of a bitmap.
inline COLORREF Pixel(HBITMAP bmp, int x, int y)
{
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, bmp);
    const COLORREF c = GetPixel(dc, x, y);
    SelectObject(dc, old);
    DeleteDC(dc);
    return c;
}

// Creates the ui folder under AMBRELON_TEST_OUTPUT and widens the path by copying each byte into a
// char16_t, so only ASCII paths come through unchanged.
inline std::u16string OutputFile(const std::string& name)
{
    const std::filesystem::path dir = std::filesystem::path(AMBRELON_TEST_OUTPUT) / "ui";
    std::filesystem::create_directories(dir);
    const std::string p = (dir / name).string();
    return std::u16string(p.begin(), p.end());
}

} // namespace uitest
