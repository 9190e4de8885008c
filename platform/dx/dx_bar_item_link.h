#pragma once
// TdxBarItemLink: one showing of an item in a bar, a menu or a sub-item. ItemRect is where the
// control that shows it placed it (client coordinates); it is empty until that control has been
// built, so a menu reports no heights before its first showing.

#include "platform/gfx/types.h"
#include "platform/rtl/object.h"

class TdxBarItem;
class TdxBarItemLinks;

class TdxBarItemLink : public TObject
{
public:
    explicit TdxBarItemLink(TdxBarItemLinks* owner) : m_owner(owner) {}
    ~TdxBarItemLink() override;

    TdxBarItemLinks* Owner() const { return m_owner; }
    TdxBarItem* Item() const { return m_item; }
    void SetItem(TdxBarItem* value);
    bool BeginGroup() const { return m_beginGroup; }
    void SetBeginGroup(bool value);
    bool Visible() const { return m_visible; }
    void SetVisible(bool value);
    int Index() const;
    // Shown: a visible link of an item that is always visible.
    bool IsShown() const;

    TRect ItemRect() const { return m_rect; }
    void SetItemRect(const TRect& value) { m_rect = value; }

private:
    TdxBarItemLinks* m_owner;
    TdxBarItem* m_item = nullptr;
    bool m_beginGroup = false;
    bool m_visible = true;
    TRect m_rect;
};
