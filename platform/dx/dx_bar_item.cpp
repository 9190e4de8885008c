/*
 * Registers an item in its manager's item list and tracks the links that show it. Property setters
 * store a value and call Changed only when it really changed. Changed repaints through the
 * manager's views when there is a manager, otherwise through the list of each link directly.
 */
#include "platform/dx/dx_bar_item.h"

#include <algorithm>

#include "platform/dx/dx_bar_item_links.h"
#include "platform/dx/dx_bar_manager.h"

TdxBarItem::TdxBarItem(TComponent* owner) : TComponent(owner)
{
    // An item owned by a manager joins that manager's list at once.
    if (auto* manager = dynamic_cast<TdxBarManager*>(owner)) SetBarManager(manager);
}

TdxBarItem::~TdxBarItem()
{
    // Each link's destructor calls SetItem(nullptr), which erases it from m_links, so this loop
    // shrinks the vector until it is empty.
    while (!m_links.empty())
        delete m_links.back(); // takes itself out of its list and of m_links
    SetBarManager(nullptr);
}

void TdxBarItem::SetBarManager(TdxBarManager* value)
{
    // Returning on the same manager keeps the item from being listed twice in one manager.
    if (value == m_manager) return;
    if (m_manager)
    {
        auto& items = m_manager->m_items;
        items.erase(std::remove(items.begin(), items.end(), this), items.end());
    }
    m_manager = value;
    if (m_manager) m_manager->m_items.push_back(this);
}

void TdxBarItem::SetCaption(const UnicodeString& value)
{
    if (value == m_caption) return;
    m_caption = value;
    Changed();
}

void TdxBarItem::SetEnabled(bool value)
{
    if (value == m_enabled) return;
    m_enabled = value;
    Changed();
}

void TdxBarItem::SetVisible(TdxBarItemVisible value)
{
    if (value == m_visible) return;
    m_visible = value;
    Changed();
}

void TdxBarItem::SetImageIndex(int value)
{
    if (value == m_imageIndex) return;
    m_imageIndex = value;
    Changed();
}

void TdxBarItem::Click()
{
    if (OnClick) OnClick(this);
}

void TdxBarItem::Changed()
{
    // No repaint is requested while the item is being destroyed.
    if (ComponentState().Contains(csDestroying)) return;
    // Without a manager, each list holding a link of the item raises its own OnChange.
    if (m_manager)
        m_manager->Changed();
    else
        for (TdxBarItemLink* link : m_links)
            if (link->Owner()) link->Owner()->Changed();
}
