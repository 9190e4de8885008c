/*
 * Replaces the class library's hint window with one whose window class lacks CS_DROPSHADOW, so
 * hints cast no shadow.
 */
#include "plugin/hint_window_no_shadow.h"

#include "platform/ui/winuser.h"

THintWindow* THintWindowNoShadow::Create(TComponent* owner)
{
    return make<THintWindowNoShadow>(owner);
}

void THintWindowNoShadow::CreateParams(TCreateParams& params)
{
    THintWindow::CreateParams(params);
    params.WindowClass.style &= ~CS_DROPSHADOW;
}
