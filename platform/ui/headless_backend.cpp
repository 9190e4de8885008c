// The headless display: surfaces stay in memory, nothing arrives from outside, and waiting never
// moves the clock (tests move it).

#include <memory>

#include "platform/ui/display_backend.h"
#include "platform/ui/window.h"
#include "platform/win32/handle_table.h"

namespace pal
{

namespace
{

// Every notification is accepted and ignored, and Wait reports false at once.
class HeadlessBackend final : public DisplayBackend
{
public:
    void SurfaceChanged(HWND, cairo_surface_t*) override {}
    void VisibilityChanged(HWND, bool) override {}
    void Moved(HWND, const RECT&) override {}
    void Restacked(HWND) override {}
    void Destroyed(HWND) override {}
    void Flush(HWND, const RECT&) override {}
    void CursorChanged(HCURSOR) override {}
    bool Wait(uint64_t) override { return false; }
};

// Holds the backend passed to SetDisplayBackend. As a function-local static it exists before its
// first use, whatever the order of start-up.
std::unique_ptr<DisplayBackend>& Installed()
{
    static std::unique_ptr<DisplayBackend> backend;
    return backend;
}

} // namespace

// Falls back to a function-local headless instance whenever nothing is installed, so callers
// always get a usable backend.
DisplayBackend& Display()
{
    static HeadlessBackend headless;
    return Installed() ? *Installed() : static_cast<DisplayBackend&>(headless);
}

void SetDisplayBackend(DisplayBackend* backend)
{
    // Takes ownership: reset deletes the backend installed before, and a null pointer returns
    // Display to the headless one.
    Installed().reset(backend);
}

void ResetWindowSystem()
{
    UiState& ui = Ui();
    // Handles are copied first because DestroyWindow changes the desktop's child list while it is
    // being walked.
    std::vector<HWND> tops;
    for (Window* t : ui.desktop->children)
        tops.push_back(t->hwnd);
    // IsWindow skips windows already gone, because destroying one window can take others with it.
    for (HWND t : tops)
        if (IsWindow(t)) DestroyWindow(t);
    // A second sweep over every window handle catches windows that are not under the desktop. The
    // desktop itself is kept.
    for (void* h : HandleTable::Instance().Handles(HandleKind::Window))
        if (h != ui.desktop->hwnd && IsWindow(static_cast<HWND>(h))) DestroyWindow(static_cast<HWND>(h));
    ui.posted.clear();
    ui.quit = false;
    ui.timers.clear();
    ui.focus = ui.active = ui.capture = nullptr;
    ui.modalWindows.clear();
    ResetInput();
    ui.cursor = {0, 0};
}

} // namespace pal
