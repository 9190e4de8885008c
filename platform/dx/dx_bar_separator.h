#pragma once
// TdxBarSeparator: in a menu a group caption (its Caption on a band across the menu), on a bar a
// line with the caption beside it. It cannot be chosen.

#include "platform/dx/dx_bar_item.h"

class TdxBarSeparator : public TdxBarItem
{
public:
    explicit TdxBarSeparator(TComponent* owner) : TdxBarItem(owner) {}
    bool ShowCaption() const { return m_showCaption; }
    void SetShowCaption(bool value);
    void Click() override {}
    bool ClosesMenuOnClick() const override { return false; }

private:
    bool m_showCaption = true;
};
