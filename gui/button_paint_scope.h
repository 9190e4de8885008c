#pragma once
// ButtonPaintScope: the topics window's painters for the in-house toolbar buttons, installed as the
// class-wide paint routines while the scope lives. Buttons of other forms keep the routines that
// were installed before; the scope puts those back when it ends, unless someone replaced its own.

#include "zm/controls/zm_custom_button.h"

class TCustomForm;

class ButtonPaintScope
{
public:
    // The window's routines, for its own buttons.
    struct Painters
    {
        ZM_ButtonPaintRoutine normal, hover, down;
    };

    ButtonPaintScope(TCustomForm* form, Painters painters);
    ~ButtonPaintScope();
    ButtonPaintScope(const ButtonPaintScope&) = delete;
    ButtonPaintScope& operator=(const ButtonPaintScope&) = delete;

private:
    void DrawNormal(ZM_custom_button* button, TCanvas* canvas);
    void DrawHover(ZM_custom_button* button, TCanvas* canvas);
    void DrawDown(ZM_custom_button* button, TCanvas* canvas);
    // The window's routine for its own buttons, else the one installed before.
    void Draw(ZM_custom_button* button, TCanvas* canvas, const ZM_ButtonPaintRoutine& own,
              const ZM_ButtonPaintRoutine& before);

    TCustomForm* m_form;
    Painters m_own;
    Painters m_before;
};
