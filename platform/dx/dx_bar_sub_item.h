#pragma once
// TdxBarSubItem: an item with links of its own, shown as a sub-menu (below it on a bar, beside it
// in a menu). OnPopup runs each time the sub-menu opens.

#include <memory>

#include "platform/dx/dx_bar_item.h"
#include "platform/dx/dx_bar_item_links.h"

class TdxBarSubItem : public TdxBarItem
{
public:
    explicit TdxBarSubItem(TComponent* owner);
    ~TdxBarSubItem() override;
    TdxBarItemLinks* ItemLinks() const { return m_links.get(); }
    // Opening its sub-menu is no choice.
    bool ClosesMenuOnClick() const override { return false; }
    void DoPopup()
    {
        if (OnPopup) OnPopup(this);
    }

    TNotifyEvent OnPopup;

private:
    std::unique_ptr<TdxBarItemLinks> m_links;
};
