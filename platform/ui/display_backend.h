#pragma once
// What the window system asks of a display. The headless backend (the default) keeps everything in
// memory; a backend for a real display maps each top-level window's surface onto a native window,
// turns expose events into invalidations and native input into the pal::Inject* calls of
// ui_hooks.h, and waits for native events in Wait.

#include <cairo.h>

#include <cstdint>
#include <optional>
#include <string>

#include "platform/ui/winuser.h"

namespace pal
{

class DisplayBackend
{
public:
    virtual ~DisplayBackend() = default;

    // A top-level window got a surface, or its surface was replaced (resize). The surface is the
    // window's cairo image surface, window rectangle sized.
    virtual void SurfaceChanged(HWND topLevel, cairo_surface_t* surface) = 0;
    // Shown or hidden, moved (screen rectangle), z-order changed, destroyed.
    virtual void VisibilityChanged(HWND topLevel, bool visible) = 0;
    virtual void Moved(HWND topLevel, const RECT& screenRect) = 0;
    virtual void Restacked(HWND topLevel) = 0;
    virtual void Destroyed(HWND topLevel) = 0;
    // Pixels of a top-level window changed (window coordinates) after painting.
    virtual void Flush(HWND topLevel, const RECT& changed) = 0;
    virtual void CursorChanged(HCURSOR cursor) = 0;
    // Waits for native events until the clock reaches deadlineMs (UINT64_MAX: no deadline).
    // Answers true when something arrived (it was queued through the Inject* calls) or when the
    // clock moved on; false when nothing can ever arrive (the headless backend without a deadline).
    virtual bool Wait(uint64_t deadlineMs) = 0;
    // The clipboard got new contents here (text: its Unicode text, null when it holds none).
    virtual void ClipboardChanged(const std::u16string* text) { (void)text; }
    // The text another program holds on the display's clipboard; nothing when this process holds
    // it or nothing can be read, and the window system's own contents stand.
    virtual std::optional<std::u16string> ForeignClipboardText() { return std::nullopt; }
};

// The backend in use (headless until another is installed). Installing takes ownership; null
// restores the headless one.
DisplayBackend& Display();
void SetDisplayBackend(DisplayBackend* backend);

} // namespace pal
