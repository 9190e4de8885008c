/*
 * Each sub-item owns a link list made with it and freed when it is destroyed.
 */
#include "platform/dx/dx_bar_sub_item.h"

#include "platform/dx/dx_bar_manager.h"

TdxBarSubItem::TdxBarSubItem(TComponent* owner)
    : TdxBarItem(owner), m_links(std::make_unique<TdxBarItemLinks>())
{
}

TdxBarSubItem::~TdxBarSubItem()
{
    m_links.reset();
}
