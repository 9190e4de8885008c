#pragma once
// TdxBarStatic: a text on a bar or in a menu; it cannot be chosen.

#include "platform/dx/dx_bar_item.h"

class TdxBarStatic : public TdxBarItem
{
public:
    explicit TdxBarStatic(TComponent* owner) : TdxBarItem(owner) {}
    void Click() override {}
    bool ClosesMenuOnClick() const override { return false; }
};
