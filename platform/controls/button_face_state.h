#pragma once
// The hot and pressed state of a button face, shared by the standard buttons and the buttons
// built on other controls: hot while the mouse is over the face, pressed while a press holds it.

#include "platform/controls/controls.h"

namespace pal
{

class ButtonFaceState
{
public:
    bool Hot() const { return m_hot; }
    bool Pressed() const { return m_pressed; }

    // CM_MOUSEENTER makes the face hot and CM_MOUSELEAVE cold; false for any other message.
    bool TrackMouse(UINT message)
    {
        if (message != CM_MOUSEENTER && message != CM_MOUSELEAVE) return false;
        m_hot = message == CM_MOUSEENTER;
        return true;
    }
    void SetPressed(bool value) { m_pressed = value; }
    // Ends a press; whether the face was pressed.
    bool Release()
    {
        const bool was = m_pressed;
        m_pressed = false;
        return was;
    }

private:
    bool m_hot = false;
    bool m_pressed = false;
};

} // namespace pal
