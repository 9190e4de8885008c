#include "zm/base/zm_window_config.h"

#include <algorithm>
#include <limits>

ZM_window_config::ZM_window_config(TCollection* collection) : TCollectionItem(collection) {}

const pal::PropertyTable& ZM_window_config::StaticProperties()
{
    using P = pal::Publish<ZM_window_config>;
    static const pal::PropertyTable table(
        nullptr,
        {
            P::AnsiString(u"Id", &ZM_window_config::Id, &ZM_window_config::SetId),
            P::Integer(u"Left", &ZM_window_config::Left, &ZM_window_config::SetLeft),
            P::Integer(u"Top", &ZM_window_config::Top, &ZM_window_config::SetTop),
            P::Integer(u"Width", &ZM_window_config::Width, &ZM_window_config::SetWidth),
            P::Integer(u"Height", &ZM_window_config::Height, &ZM_window_config::SetHeight),
            P::Enumeration(u"WindowState", &ZM_window_config::WindowState, &ZM_window_config::SetWindowState,
                           {u"wsNormal", u"wsMinimized", u"wsMaximized"})
                .Default(wsNormal),
            P::AnsiString(u"Data", &ZM_window_config::Data, &ZM_window_config::SetData),
        });
    return table;
}

void ZM_window_config::Assign(TPersistent* source)
{
    if (auto* other = dynamic_cast<ZM_window_config*>(source))
        pal::AssignPublished(*this, *other);
    else
        TCollectionItem::Assign(source);
}

namespace
{

// Stored values come from a file and may lie anywhere in the int range: all arithmetic on them is
// done in 64 bits and the result brought back into the range of an int.
int ClampToInt(long long v)
{
    return static_cast<int>(
        std::clamp<long long>(v, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

// The new edge of a form of the given extent so that KeepVisible pixels of it stay between
// the desktop's low and high edges.
int KeepOnDesktop(long long stored, long long extent, long long low, long long high)
{
    const long long keep = ZM_window_config::KeepVisible;
    if (stored + extent - keep < low) return ClampToInt(low + keep - extent);
    if (stored + keep > high) return ClampToInt(high - keep);
    return ClampToInt(stored);
}

} // namespace

AnsiString ZM_window_config::get(FormGeometry& form) const
{
    if (m_width != NotSet) form.Width = m_width;
    if (m_height != NotSet) form.Height = m_height;
    Place(form);
    return m_data;
}

void ZM_window_config::Place(FormGeometry& form) const
{
    if (m_left != NotSet)
        form.Left = KeepOnDesktop(m_left, form.Width, form.Desktop.left, form.Desktop.right);
    if (m_top != NotSet) form.Top = KeepOnDesktop(m_top, form.Height, form.Desktop.top, form.Desktop.bottom);
    form.WindowState = m_windowState;
}

void ZM_window_config::set(const FormGeometry& form, const AnsiString& data)
{
    if (!form.PlacementRead) return;
    constexpr UINT kShowNormal = 1;
    constexpr UINT kShowMaximized = 3;
    if (form.ShowCmd == kShowNormal)
    {
        m_left = form.Left;
        m_top = form.Top;
        m_width = form.Width;
        m_height = form.Height;
    }
    else
    {
        // Minimised or maximised: the size the form gets back when it is restored.
        const RECT& r = form.NormalPosition;
        m_left = r.left;
        m_top = r.top;
        m_width = ClampToInt(static_cast<long long>(r.right) - r.left);
        m_height = ClampToInt(static_cast<long long>(r.bottom) - r.top);
    }
    m_windowState = form.ShowCmd == kShowMaximized ? wsMaximized : wsNormal;
    m_data = data;
}
