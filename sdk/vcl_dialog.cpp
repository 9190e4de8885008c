#include "sdk/vcl_dialog.h"

#include "platform/ui/winuser.h"
#include "sdk/designed_text.h"
#include "sdk/viewer_api.h"

namespace vcl
{

Dialog::Dialog(PluginBase* plugin, TForm* parent) : Window(plugin)
{
    HWND owner = parent ? parent->Handle() : m_hostWindow;
    // The class library makes the owner the dialog's parent window and clears WS_CHILD again in
    // CreateParams; the stand-in's forms take a parent window as embedding, and a top-level form's
    // owner is its popup parent. A handle that is no window (yet) would fail the creation.
    if (owner && IsWindow(owner)) SetPopupParentWindow(owner);
}

Dialog::Dialog(PluginBase* plugin, int dummy) : Window(plugin, dummy) {}

void Dialog::CreateParams(TCreateParams& params)
{
    Window::CreateParams(params);
    params.Style &= ~static_cast<DWORD>(WS_CHILD);
}

void Dialog::setPosition(Position position)
{
    RECT rect{};
    get_view_rect(m_pid, &rect);
    switch (position)
    {
    case Center:
        SetLeft((rect.left + rect.right) / 2 - Width() / 2);
        SetTop((rect.top + rect.bottom) / 2 - Height() / 2);
        break;
    case TopCenter:
        SetLeft((rect.left + rect.right) / 2 - Width() / 2);
        SetTop(rect.top + 20);
        break;
    case TopLeft:
        SetLeft(rect.left + 20);
        SetTop(rect.top + 20);
        break;
    }
}

void Dialog::localize()
{
    SetCaption(TextOfDesignedKey(m_pid, Caption()));
    localizeControl(this);
}

} // namespace vcl
