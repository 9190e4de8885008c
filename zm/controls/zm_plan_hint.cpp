/*
 * Draws a borderless white hint: WS_BORDER is removed at creation, and Paint frames the client
 * rectangle, then centres the caption on one line two pixels lower, in the canvas font colour over
 * a transparent background.
 */
#include "zm/controls/zm_plan_hint.h"

namespace ZM
{

THint::THint(TComponent* owner) : THintWindow(owner)
{
    SetColor(clWhite);
}

bool THint::Showing()
{
    return HandleAllocated() && IsWindowVisible(Handle());
}

void THint::CreateParams(TCreateParams& params)
{
    THintWindow::CreateParams(params);
    params.Style &= ~static_cast<DWORD>(WS_BORDER);
}

void THint::Paint()
{
    TRect r = ClientRect();
    Canvas()->Rectangle(r);
    r.top += 2;
    UnicodeString text = Caption();
    RECT t = r;
    HDC dc = Canvas()->Handle();
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, ColorToRGB(Canvas()->Font()->Color()));
    DrawTextW(dc, text.c_str(), text.Length(), &t, DT_SINGLELINE | DT_VCENTER | DT_CENTER);
}

} // namespace ZM
