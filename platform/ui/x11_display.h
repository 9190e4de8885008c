#pragma once
// The X11 display: each top-level window of the window system is an X window on the server named
// by DISPLAY, its surface reaches the screen as images of its changed parts, and the server's input
// and window-manager requests come back as the window system's input and messages. Chosen at run
// time by a program that wants a real display; the headless display stays the default.

#include <string>

#include "platform/ui/winuser.h"

namespace pal
{

// Connects to the X server (displayName, else $DISPLAY) and installs the X11 display. False, with
// the reason in *error, when there is no display to connect to or it cannot be used.
bool UseX11Display(std::string* error, const char* displayName = nullptr);
// Whether the X11 display is the one installed.
bool X11DisplayInUse();
// The X window that shows a top-level window (0 when it has none, or without the X11 display).
unsigned long X11WindowOf(HWND topLevel);
// Sends everything drawn and asked for to the server and waits until it has handled it.
void X11Sync();

} // namespace pal
