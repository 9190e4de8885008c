#pragma once
// The viewer's own windows in the window system: the main window, a top-level window that the
// plugins' forms and boxes are owned by, and the 3D view, its child, whose screen rectangle is the
// one get_view_rect reports. The view paints the picture of the scene the renderer draws.

#include <cstdint>
#include <functional>

#include "platform/ui/winuser.h"

namespace talmora
{

class HostWindows
{
public:
    // Draws the view: width x height x 3 bytes, red, green, blue, the bottom row first.
    using Renderer = std::function<void(uint32_t width, uint32_t height, uint8_t* rgb)>;

    // Creates and shows both windows, the view at viewRect (screen coordinates). beforePaint runs
    // whenever the view is about to paint, in whatever message loop: the viewer draws the frame
    // it was asked for there.
    HostWindows(const RECT& viewRect, Renderer renderer, std::function<void()> beforePaint = {});
    ~HostWindows();
    HostWindows(const HostWindows&) = delete;
    HostWindows& operator=(const HostWindows&) = delete;

    HWND Main() const { return m_main; }
    HWND View() const { return m_view; }
    // Moves the view to a new screen rectangle; the main window grows to hold it.
    void PlaceView(const RECT& viewRect);
    // The view's screen rectangle as the window system has it.
    RECT ViewRect() const;
    // Paints the view again at the next pump.
    void InvalidateView();

private:
    static LRESULT CALLBACK ViewProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
    void PaintView(HWND hwnd);

    HWND m_main = nullptr;
    HWND m_view = nullptr;
    Renderer m_renderer;
    std::function<void()> m_beforePaint;
};

} // namespace talmora
