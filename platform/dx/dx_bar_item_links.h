#pragma once
// TdxBarItemLinks: the ordered links of a bar, a popup menu or a sub-item. The control showing
// them listens to OnChange (after EndUpdate when updates are held).

#include <functional>
#include <memory>
#include <vector>

#include "platform/dx/dx_bar_item_link.h"
#include "platform/dx/dx_update_lock.h"

class TdxBarItem;

class TdxBarItemLinks : public TObject
{
public:
    TdxBarItemLinks() = default;
    ~TdxBarItemLinks() override;

    int Count() const { return static_cast<int>(m_links.size()); }
    // EListError for a bad index.
    TdxBarItemLink* Items(int index) const;
    // A new link at the end (of no item until SetItem).
    TdxBarItemLink* Add();
    TdxBarItemLink* AddItem(TdxBarItem* item);
    TdxBarItemLink* Insert(int index, TdxBarItem* item);
    void Delete(int index);
    void Clear();
    int IndexOf(const TdxBarItemLink* link) const;
    // The first link of the item, or null.
    TdxBarItemLink* FindByItem(const TdxBarItem* item) const;

    void BeginUpdate() { m_lock.Begin(); }
    void EndUpdate();
    void Changed();

    std::function<void()> OnChange;

private:
    friend class TdxBarItemLink;
    void Forget(TdxBarItemLink* link);
    std::vector<TdxBarItemLink*> m_links;
    pal::DxUpdateLock m_lock;
};
