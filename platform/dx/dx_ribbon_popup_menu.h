#pragma once
// TdxRibbonPopupMenu: a popup menu drawn in its ribbon's colour scheme and accent.

#include "platform/dx/dx_bar_popup_menu.h"

class TdxRibbon;

class TdxRibbonPopupMenu : public TdxBarPopupMenu
{
public:
    explicit TdxRibbonPopupMenu(TComponent* owner) : TdxBarPopupMenu(owner) {}
    TdxRibbon* Ribbon() const { return m_ribbon; }
    void SetRibbon(TdxRibbon* value);
    pal::DxLinkLook Look() const override;

protected:
    void Notification(TComponent* component, TOperation operation) override;

private:
    TdxRibbon* m_ribbon = nullptr;
};
