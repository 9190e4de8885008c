#pragma once
// The suite's popup menus: TdxBarCustomPopupMenu with its links, shown by Popup or PopupEx; it
// runs OnPopup first, blocks until the menu closes (see dx_sub_menu_control.h), runs OnCloseUp and
// then the chosen item's click, as the class library's menus do. CreateBarControl lays the menu out
// without showing it; until then (or the first showing) its links report empty rectangles.
// TdxBarPopupMenu paints in its bar manager's skin; TdxRibbonPopupMenu in its ribbon's colour
// scheme and accent when it has a ribbon.

#include <memory>

#include "platform/dx/dx_bar_item_links.h"
#include "platform/dx/dx_bar_painter.h"
#include "platform/rtl/classes.h"

class TdxBarManager;
class TdxBarItem;
class TControl;

class TdxBarCustomPopupMenu : public TComponent
{
public:
    explicit TdxBarCustomPopupMenu(TComponent* owner);
    ~TdxBarCustomPopupMenu() override;

    TdxBarManager* BarManager() const { return m_manager; }
    void SetBarManager(TdxBarManager* value);
    TdxBarItemLinks* ItemLinks() const { return m_links.get(); }

    void Popup(int X, int Y);
    // The menu at (X, Y) beside an owner of the given size (see pal::DxMenuRequest); AOwnerBounds
    // (screen) keeps a wide menu from running past the owner's right edge. AAdjustHorzPos and
    // AAnimated are taken for the call's shape only: the menu is always kept on the screen and
    // never animated. AOwnerControl is not used.
    void PopupEx(int X, int Y, int AOwnerWidth, int AOwnerHeight, bool AAdjustHorzPos,
                 const TRect* AOwnerBounds, bool AAnimated = false, TControl* AOwnerControl = nullptr);
    // Lays the links out as the menu shows them (their ItemRect), without showing it.
    void CreateBarControl();
    bool HasBarControl() const { return m_built; }
    bool Visible() const { return m_open; }
    // The item chosen at the last showing, or null (dismissed).
    TdxBarItem* LastChosen() const { return m_lastChosen; }

    virtual pal::DxLinkLook Look() const;

    TNotifyEvent OnPopup;
    TNotifyEvent OnCloseUp;

protected:
    void Notification(TComponent* component, TOperation operation) override;

private:
    TdxBarManager* m_manager = nullptr;
    std::unique_ptr<TdxBarItemLinks> m_links;
    TdxBarItem* m_lastChosen = nullptr;
    bool m_built = false;
    bool m_open = false;
};

class TdxBarPopupMenu : public TdxBarCustomPopupMenu
{
public:
    explicit TdxBarPopupMenu(TComponent* owner) : TdxBarCustomPopupMenu(owner) {}
};
