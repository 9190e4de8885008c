#pragma once
// TdxBarButton: a command button; with bsChecked it keeps a pressed state (Down) that a click
// toggles, and buttons of one GroupIndex (> 0) of a manager are down one at a time (with AllowAllUp
// the down one may be released too). bsDropDown shows an arrow part that opens DropDownMenu.

#include "platform/dx/dx_bar_item.h"

class TdxBarCustomPopupMenu;

enum TdxBarButtonStyle
{
    bsDefault,
    bsChecked,
    bsDropDown
};

enum TdxBarPaintStyle
{
    psStandard,
    psCaption,
    psCaptionInMenu,
    psCaptionGlyph
};

class TdxBarButton : public TdxBarItem
{
public:
    explicit TdxBarButton(TComponent* owner) : TdxBarItem(owner) {}

    TdxBarButtonStyle ButtonStyle() const { return m_style; }
    void SetButtonStyle(TdxBarButtonStyle value);
    bool Down() const { return m_down; }
    // Down in a group releases the others of the group.
    void SetDown(bool value);
    int GroupIndex() const { return m_groupIndex; }
    void SetGroupIndex(int value);
    bool AllowAllUp() const { return m_allowAllUp; }
    void SetAllowAllUp(bool value) { m_allowAllUp = value; }
    bool CloseSubMenuOnClick() const { return m_closeSubMenuOnClick; }
    void SetCloseSubMenuOnClick(bool value) { m_closeSubMenuOnClick = value; }
    TdxBarPaintStyle PaintStyle() const { return m_paintStyle; }
    void SetPaintStyle(TdxBarPaintStyle value);
    TdxBarCustomPopupMenu* DropDownMenu() const { return m_dropDownMenu; }
    void SetDropDownMenu(TdxBarCustomPopupMenu* value);

    // A checked button toggles (in a group: goes down, or up only with AllowAllUp), then OnClick.
    void Click() override;
    bool ClosesMenuOnClick() const override { return m_closeSubMenuOnClick; }

protected:
    void Notification(TComponent* component, TOperation operation) override;

private:
    TdxBarButtonStyle m_style = bsDefault;
    bool m_down = false;
    int m_groupIndex = 0;
    bool m_allowAllUp = false;
    bool m_closeSubMenuOnClick = true;
    TdxBarPaintStyle m_paintStyle = psStandard;
    TdxBarCustomPopupMenu* m_dropDownMenu = nullptr;
};

// A button drawn large: its LargeImageIndex (of the manager's LargeImages, else its Images) above
// the caption on a bar, a tall row in a menu.
class TdxBarLargeButton : public TdxBarButton
{
public:
    explicit TdxBarLargeButton(TComponent* owner) : TdxBarButton(owner) {}
    int LargeImageIndex() const { return m_largeImageIndex; }
    void SetLargeImageIndex(int value);

private:
    int m_largeImageIndex = -1;
};
