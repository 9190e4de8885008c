/*
 * A white hint window without a border. It paints either through OnPaintHint or by itself, drawing
 * a framed rectangle and the caption centred on one line or word-wrapped.
 */
#include "zm/controls/zm_hint_window.h"

ZM_HintWindow::ZM_HintWindow(TComponent* owner) : THintWindow(owner)
{
    SetColor(clWhite);
}

bool ZM_HintWindow::Showing()
{
    // HandleAllocated is checked first, so asking never reaches Handle() for a window that has
    // none.
    return HandleAllocated() && IsWindowVisible(Handle());
}

void ZM_HintWindow::CreateParams(TCreateParams& params)
{
    THintWindow::CreateParams(params);
    params.Style &= ~static_cast<DWORD>(WS_BORDER);
}

void ZM_HintWindow::Paint()
{
    if (OnPaintHint)
    {
        OnPaintHint(this);
        return;
    }
    TCanvas* canvas = Canvas();
    TRect r = ClientRect();
    canvas->Rectangle(r);
    r.top += textTop;
    UnicodeString text = Caption();
    RECT t = r;
    HDC dc = canvas->Handle();
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, ColorToRGB(canvas->Font()->Color()));
    UINT flags = multiLine ? DT_EDITCONTROL | DT_WORDBREAK : DT_SINGLELINE | DT_VCENTER | DT_CENTER;
    DrawTextW(dc, text.c_str(), text.Length(), &t, flags);
}
