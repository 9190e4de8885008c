/*
 * Popup menus keep their own link list and take their look from a bar manager, or for ribbon menus
 * from the ribbon's colour scheme. They open through the blocking DxTrackMenu, which returns the
 * chosen link or null. Free notifications clear the manager or ribbon pointer when that component
 * is destroyed, so Look never reaches a freed one.
 */
#include "platform/dx/dx_bar_popup_menu.h"

#include "platform/dx/dx_bar_item.h"
#include "platform/dx/dx_bar_manager.h"
#include "platform/dx/dx_ribbon.h"
#include "platform/dx/dx_ribbon_popup_menu.h"
#include "platform/dx/dx_sub_menu_control.h"

TdxBarCustomPopupMenu::TdxBarCustomPopupMenu(TComponent* owner)
    : TComponent(owner), m_links(std::make_unique<TdxBarItemLinks>())
{
    // An owning bar manager becomes the menu's manager at once.
    if (auto* manager = dynamic_cast<TdxBarManager*>(owner)) SetBarManager(manager);
}

TdxBarCustomPopupMenu::~TdxBarCustomPopupMenu()
{
    m_links.reset();
}

void TdxBarCustomPopupMenu::SetBarManager(TdxBarManager* value)
{
    // Unregisters from the old manager and registers with the new one, so only the current
    // manager's removal clears the pointer.
    if (m_manager) m_manager->RemoveFreeNotification(this);
    m_manager = value;
    if (m_manager) m_manager->FreeNotification(this);
}

void TdxBarCustomPopupMenu::Notification(TComponent* component, TOperation operation)
{
    TComponent::Notification(component, operation);
    if (operation == opRemove && component == m_manager) m_manager = nullptr;
}

pal::DxLinkLook TdxBarCustomPopupMenu::Look() const
{
    pal::DxLinkLook look;
    // Without a manager the shared white skin is used with no images and the canvas font.
    look.skin = m_manager ? m_manager->Skin() : pal::DxSharedSkin(pal::DxSkinKind::White);
    if (m_manager)
    {
        look.images = m_manager->Images();
        look.largeImages = m_manager->LargeImages();
        look.font = m_manager->Font();
    }
    return look;
}

void TdxBarCustomPopupMenu::CreateBarControl()
{
    pal::DxMenuRequest request;
    request.links = m_links.get();
    request.look = Look();
    // Only lays the links out, giving them their rectangles; nothing is shown.
    pal::DxLayoutMenu(request);
    m_built = true;
}

void TdxBarCustomPopupMenu::Popup(int X, int Y)
{
    PopupEx(X, Y, 0, 0, true, nullptr, false, nullptr);
}

void TdxBarCustomPopupMenu::PopupEx(int X, int Y, int AOwnerWidth, int AOwnerHeight, bool,
                                    const TRect* AOwnerBounds, bool, TControl*)
{
    // A call while the menu is already open is ignored.
    if (m_open) return;
    if (OnPopup) OnPopup(this);
    pal::DxMenuRequest request;
    request.links = m_links.get();
    request.manager = m_manager;
    request.look = Look();
    request.at = TPoint(X, Y);
    request.ownerWidth = AOwnerWidth;
    request.ownerHeight = AOwnerHeight;
    request.ownerBounds = AOwnerBounds;
    m_open = true;
    m_built = true;
    TdxBarItemLink* chosen = nullptr;
    try
    {
        chosen = pal::DxTrackMenu(request);
    }
    catch (...)
    {
        // The open flag is cleared before the exception goes on, so the menu can be shown again.
        m_open = false;
        throw;
    }
    m_open = false;
    // OnCloseUp runs before the chosen item's Click, and both run after the menu is marked closed.
    m_lastChosen = chosen ? chosen->Item() : nullptr;
    if (OnCloseUp) OnCloseUp(this);
    if (m_lastChosen) m_lastChosen->Click();
}

void TdxRibbonPopupMenu::SetRibbon(TdxRibbon* value)
{
    if (m_ribbon) m_ribbon->RemoveFreeNotification(this);
    m_ribbon = value;
    if (m_ribbon) m_ribbon->FreeNotification(this);
}

void TdxRibbonPopupMenu::Notification(TComponent* component, TOperation operation)
{
    TdxBarPopupMenu::Notification(component, operation);
    if (operation == opRemove && component == m_ribbon) m_ribbon = nullptr;
}

pal::DxLinkLook TdxRibbonPopupMenu::Look() const
{
    pal::DxLinkLook look = TdxBarPopupMenu::Look();
    if (m_ribbon)
    {
        // The ribbon's scheme and accent replace the manager's skin; images and font still come
        // from the manager.
        look.skin = m_ribbon->ColorScheme();
        look.accent = m_ribbon->ColorSchemeAccent();
    }
    return look;
}
