// The geometry store on real forms: the form's bounds, the screen's desktop and the window
// placement of its handle.

#include <algorithm>

#include "platform/controls/forms.h"
#include "zm/base/zm_window_config.h"
#include "zm/base/zm_windows_config.h"

namespace
{

FormGeometry ReadForm(TForm* form)
{
    FormGeometry g;
    g.Left = form->Left();
    g.Top = form->Top();
    g.Width = form->Width();
    g.Height = form->Height();
    g.WindowState = form->WindowState();
    const TRect desktop = Screen ? Screen->DesktopRect() : TRect();
    g.Desktop = RECT{desktop.left, desktop.top, desktop.right, desktop.bottom};
    return g;
}

} // namespace

AnsiString ZM_window_config::get(TForm* form) const
{
    if (!form) return m_data;
    // A stored size comes from a file: like the system does for a window, it is kept between 0
    // and the largest size a window may be dragged to.
    if (m_width != NotSet) form->SetWidth(std::clamp(m_width, 0, GetSystemMetrics(SM_CXMAXTRACK)));
    if (m_height != NotSet) form->SetHeight(std::clamp(m_height, 0, GetSystemMetrics(SM_CYMAXTRACK)));
    // The size the form took (its constraints may differ from the stored one) places it.
    FormGeometry g = ReadForm(form);
    Place(g);
    form->SetBounds(g.Left, g.Top, form->Width(), form->Height());
    form->SetWindowState(g.WindowState);
    return m_data;
}

void ZM_window_config::set(TForm* form, const AnsiString& data)
{
    if (!form) return;
    FormGeometry g = ReadForm(form);
    WINDOWPLACEMENT placement{};
    placement.length = sizeof placement;
    g.PlacementRead = GetWindowPlacement(form->Handle(), &placement) != FALSE;
    g.ShowCmd = placement.showCmd;
    g.NormalPosition = placement.rcNormalPosition;
    set(g, data);
}

AnsiString ZM_windows_config::construct_form(const AnsiString& id, TForm* form) const
{
    const ZM_window_config* item = find_item(id);
    return item ? item->get(form) : AnsiString();
}

void ZM_windows_config::destruct_form(const AnsiString& id, TForm* form, const AnsiString& data)
{
    if (!id.IsEmpty()) StoreItem(id)->set(form, data);
}

AnsiString ZM_windows_config::construct_main(TForm* form)
{
    return MainItem()->get(form);
}

void ZM_windows_config::destruct_main(TForm* form, const AnsiString& data)
{
    if (m_main) m_main->set(form, data);
}
