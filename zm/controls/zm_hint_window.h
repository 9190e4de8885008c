#pragma once
// ZM_HintWindow: the common grids' one hint window for clipped cell texts: white, without a
// border, the text centred on one line or word-wrapped from the top left.

#include "platform/controls/controls.h"

class ZM_HintWindow : public THintWindow
{
public:
    explicit ZM_HintWindow(TComponent* owner);

    // Paints the window alone when set (Sender: the window).
    TNotifyEvent OnPaintHint;
    // The text is wrapped (it was wider than the screen).
    bool multiLine = false;

    // Whether the window is on screen.
    bool Showing();

protected:
    void CreateParams(TCreateParams& params) override;
    void Paint() override;

    // How far below the top the text's rectangle starts.
    int textTop = 0;
};
