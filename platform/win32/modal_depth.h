#pragma once
// How many modal loops run now, nested: the message loops of modal forms and menus, and message
// boxes and common dialogs while they are open (the headless stand-ins answer those without a loop
// of their own, yet the program is as blocked as the original's is by theirs). Nothing here exists
// on the original platform.

namespace pal
{

// 0 outside any modal loop.
int ModalDepth();

// Counts one modal loop while it lives.
class ModalDepthScope
{
public:
    ModalDepthScope();
    ~ModalDepthScope();
    ModalDepthScope(const ModalDepthScope&) = delete;
    ModalDepthScope& operator=(const ModalDepthScope&) = delete;
};

} // namespace pal
