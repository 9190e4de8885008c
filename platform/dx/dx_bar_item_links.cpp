/*
 * Connects items to ordered lists. Each link is recorded in its item's link vector and in its
 * owner list, and it removes itself from both when deleted. Lists report changes through OnChange,
 * which the update lock can hold back while a batch of edits is made.
 */
#include "platform/dx/dx_bar_item_links.h"

#include <algorithm>

#include "platform/dx/dx_bar_item.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/sysutils.h"

// ---- TdxBarItemLink --------------------------------------------------------------------------------

TdxBarItemLink::~TdxBarItemLink()
{
    // The link leaves its item's vector and then its owner's vector, so neither keeps a pointer to
    // a deleted link.
    SetItem(nullptr);
    if (m_owner) m_owner->Forget(this);
}

void TdxBarItemLink::SetItem(TdxBarItem* value)
{
    if (value == m_item) return;
    if (m_item)
    {
        auto& links = m_item->m_links;
        links.erase(std::remove(links.begin(), links.end(), this), links.end());
    }
    m_item = value;
    if (m_item) m_item->m_links.push_back(this);
    // Every item change, including the one made by the destructor, notifies the owner list.
    if (m_owner) m_owner->Changed();
}

void TdxBarItemLink::SetBeginGroup(bool value)
{
    if (value == m_beginGroup) return;
    m_beginGroup = value;
    if (m_owner) m_owner->Changed();
}

void TdxBarItemLink::SetVisible(bool value)
{
    if (value == m_visible) return;
    m_visible = value;
    if (m_owner) m_owner->Changed();
}

int TdxBarItemLink::Index() const
{
    return m_owner ? m_owner->IndexOf(this) : -1;
}

bool TdxBarItemLink::IsShown() const
{
    // Only ivAlways counts: items set to ivNever or ivInCustomizing never show.
    return m_visible && m_item && m_item->Visible() == ivAlways;
}

// ---- TdxBarItemLinks -------------------------------------------------------------------------------

TdxBarItemLinks::~TdxBarItemLinks()
{
    // OnChange is cleared and the lock is taken with no matching End, so deleting the links here
    // notifies no one.
    OnChange = nullptr;
    m_lock.Begin();
    Clear();
}

TdxBarItemLink* TdxBarItemLinks::Items(int index) const
{
    // Delete reaches links through this check, so a bad index throws EListError before anything is
    // deleted.
    if (index < 0 || index >= Count())
        throw EListError(u"List index out of bounds (" + IntToStr(index) + u")");
    return m_links[static_cast<size_t>(index)];
}

TdxBarItemLink* TdxBarItemLinks::Add()
{
    m_links.push_back(new TdxBarItemLink(this));
    Changed();
    return m_links.back();
}

TdxBarItemLink* TdxBarItemLinks::AddItem(TdxBarItem* item)
{
    return Insert(Count(), item);
}

TdxBarItemLink* TdxBarItemLinks::Insert(int index, TdxBarItem* item)
{
    // Out-of-range indexes are clamped: -3 inserts at the front, and Count()+5 appends.
    index = std::clamp(index, 0, Count());
    auto* link = new TdxBarItemLink(this);
    m_links.insert(m_links.begin() + index, link);
    // The Changed call that SetItem makes is held by the lock until EndUpdate.
    BeginUpdate();
    link->SetItem(item);
    EndUpdate();
    Changed();
    return link;
}

void TdxBarItemLinks::Delete(int index)
{
    delete Items(index); // the link takes itself out of the list
}

void TdxBarItemLinks::Clear()
{
    BeginUpdate();
    // Each deleted link calls Forget, which removes it from m_links.
    while (!m_links.empty())
        delete m_links.back();
    EndUpdate();
}

int TdxBarItemLinks::IndexOf(const TdxBarItemLink* link) const
{
    auto it = std::find(m_links.begin(), m_links.end(), link);
    return it == m_links.end() ? -1 : static_cast<int>(it - m_links.begin());
}

TdxBarItemLink* TdxBarItemLinks::FindByItem(const TdxBarItem* item) const
{
    for (TdxBarItemLink* link : m_links)
        if (link->Item() == item) return link;
    return nullptr;
}

void TdxBarItemLinks::EndUpdate()
{
    if (m_lock.End()) Changed();
}

void TdxBarItemLinks::Changed()
{
    if (m_lock.Change() && OnChange) OnChange();
}

void TdxBarItemLinks::Forget(TdxBarItemLink* link)
{
    // Removes every occurrence of the link, then reports the change.
    m_links.erase(std::remove(m_links.begin(), m_links.end(), link), m_links.end());
    Changed();
}
