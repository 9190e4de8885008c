/*
 * Bars own their link lists and attach themselves to at most one dock control, which is told
 * through BarsChanged whenever links change or visibility flips. TdxBars owns its bars and
 * destroys them when they are deleted or when it is destroyed itself.
 */
#include "platform/dx/dx_bars.h"

#include "platform/dx/dx_bar_dock_control.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/sysutils.h"

TdxBar::TdxBar(TdxBarManager* manager) : m_manager(manager), m_links(std::make_unique<TdxBarItemLinks>())
{
    // The link list calls back into the bar, so the bar detaches from its dock before the links
    // are freed.
    m_links->OnChange = [this]
    {
        if (m_dock) m_dock->BarsChanged();
    };
}

TdxBar::~TdxBar()
{
    SetDockControl(nullptr);
    m_links.reset();
}

void TdxBar::SetDockControl(TdxBarDockControl* value)
{
    if (value == m_dock) return;
    // The bar leaves its old dock before joining the new one, so it is never listed in two docks.
    if (m_dock) m_dock->RemoveBar(this);
    m_dock = value;
    if (m_dock) m_dock->AddBar(this);
}

void TdxBar::SetVisible(bool value)
{
    if (value == m_visible) return;
    m_visible = value;
    if (m_dock) m_dock->BarsChanged();
}

TdxBars::~TdxBars()
{
    // Bars are destroyed last first.
    while (!m_bars.empty())
        m_bars.pop_back();
}

TdxBar* TdxBars::Items(int index) const
{
    // Out-of-range indexes throw EListError naming the index.
    if (index < 0 || index >= Count())
        throw EListError(u"List index out of bounds (" + IntToStr(index) + u")");
    return m_bars[static_cast<size_t>(index)].get();
}

TdxBar* TdxBars::Add()
{
    m_bars.push_back(std::make_unique<TdxBar>(m_manager));
    return m_bars.back().get();
}

void TdxBars::Delete(int index)
{
    // Checks the index through Items, which throws before anything is erased.
    Items(index);
    m_bars.erase(m_bars.begin() + index);
}
