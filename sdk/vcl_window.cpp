/*
 * Ties each window to its plugin object. Construction copies the plugin's host handle and id and
 * enters the window in the plugin's set of made windows; destruction removes it from that set and
 * from any register. The copied id then drives the theme colour and every text lookup.
 * Localization walks the child controls depth first, translating non-empty text and hints, and
 * then the parent's components, of which only exact TMenuItem and TAction are translated.
 */
#include "sdk/vcl_window.h"

#include "platform/controls/actnlist.h"
#include "platform/controls/menus.h"
#include "platform/rtl/exceptions.h"
#include "sdk/designed_text.h"
#include "sdk/vcl_plugin_base.h"
#include "sdk/viewer_api.h"
#include "sdk/viewer_theme.h"

namespace vcl
{

Window::Window(PluginBase* plugin) : Frame()
{
    CopyFromPlugin(plugin);
}

Window::Window(PluginBase* plugin, int dummy) : Frame(dummy)
{
    CopyFromPlugin(plugin);
}

// unregisterWindow also clears m_register. A plugin destroyed first nulls both pointers in its
// destructor, so a window that outlives it touches neither.
Window::~Window()
{
    if (m_register) m_register->unregisterWindow(this);
    if (m_plugin) m_plugin->m_made.erase(this);
}

void Window::CopyFromPlugin(PluginBase* plugin)
{
    m_plugin = plugin;
    // Without a plugin, the host window and pid stay null.
    if (!plugin) return;
    plugin->m_made.insert(this);
    m_hostWindow = plugin->host_window;
    m_pid = plugin->pid;
}

void Window::onGuiColorsChange(bool)
{
    SetColor(viewer::GuiColorOf(m_pid, viewer::GuiColor::Window));
}

void Window::localize()
{
    localizeControl(this);
}

void Window::setControlCaptionAndHint(TControlAccess* control)
{
    if (!control) return;
    // An empty text or hint is skipped, so a control without a key keeps its empty string.
    if (!control->Text().IsEmpty()) control->SetText(TextOfDesignedKey(m_pid, control->Text()));
    if (!control->Hint().IsEmpty()) control->SetHint(TextOfDesignedKey(m_pid, control->Hint()));
}

namespace
{

template <class T>
void TranslateCaptionAndHint(void* pid, T* item)
{
    if (!item->Caption().IsEmpty()) item->SetCaption(TextOfDesignedKey(pid, item->Caption()));
    if (!item->Hint().IsEmpty()) item->SetHint(TextOfDesignedKey(pid, item->Hint()));
}

} // namespace

void Window::setComponentCaptionAndHint(TComponent* component)
{
    if (!component) return;
    if (component->ClassIs<TMenuItem>())
        TranslateCaptionAndHint(m_pid, static_cast<TMenuItem*>(component));
    else if (component->ClassIs<TAction>())
        TranslateCaptionAndHint(m_pid, static_cast<TAction*>(component));
}

void Window::localizeControl(TWinControl* parent)
{
    if (!parent) return;
    // Counts are read again on every step: a translation may add or remove children.
    for (int i = 0; i < parent->ControlCount(); ++i)
    {
        TControl* child = parent->Controls(i);
        setControlCaptionAndHint(child);
        if (auto* windowed = dynamic_cast<TWinControl*>(child)) localizeControl(windowed);
    }
    for (int i = 0; i < parent->ComponentCount(); ++i)
        setComponentCaptionAndHint(parent->Components(i));
}

TWinControl* Window::getActiveControl()
{
    TCustomForm* form = GetParentForm(this);
    return form ? form->ActiveControl() : nullptr;
}

void Window::setActiveControl(TWinControl* control)
{
    if (!control) return;
    // Climbs from the control until it reaches a form or a null parent, returning at the first
    // hidden or disabled control; the form itself is not checked.
    for (TWinControl* c = control; c && !dynamic_cast<TCustomForm*>(c); c = c->Parent())
        if (!c->Visible() || !c->Enabled()) return;
    TCustomForm* form = GetParentForm(this);
    if (!form) return;
    try
    {
        form->SetActiveControl(control);
    }
    catch (const Exception&)
    {
        // A control that cannot take the focus now is left as it is.
    }
}

} // namespace vcl
