/*
 * Setters of bar buttons, each calling Changed only on a real change. SetDown and SetGroupIndex
 * keep at most one button of a group down by scanning the manager's items. Click toggles a checked
 * button before the base click runs.
 */
#include "platform/dx/dx_bar_button.h"

#include "platform/dx/dx_bar_manager.h"
#include "platform/dx/dx_bar_popup_menu.h"

void TdxBarButton::SetButtonStyle(TdxBarButtonStyle value)
{
    if (value == m_style) return;
    m_style = value;
    Changed();
}

void TdxBarButton::SetDown(bool value)
{
    if (value == m_down) return;
    m_down = value;
    // Other members of the group are released through m_down directly, so their own SetDown does
    // not rescan the group; each still gets Changed.
    if (m_down && m_groupIndex > 0 && BarManager())
        for (int i = 0; i < BarManager()->ItemCount(); ++i)
        {
            auto* other = dynamic_cast<TdxBarButton*>(BarManager()->Items(i));
            if (other && other != this && other->m_groupIndex == m_groupIndex && other->m_down)
            {
                other->m_down = false;
                other->Changed();
            }
        }
    Changed();
}

void TdxBarButton::SetGroupIndex(int value)
{
    if (value == m_groupIndex) return;
    m_groupIndex = value;
    // A group keeps one button down.
    if (m_down && m_groupIndex > 0)
    {
        // Clearing m_down first lets SetDown(true) pass its equality check and release the other
        // members of the new group.
        m_down = false;
        SetDown(true);
    }
}

void TdxBarButton::SetPaintStyle(TdxBarPaintStyle value)
{
    if (value == m_paintStyle) return;
    m_paintStyle = value;
    Changed();
}

void TdxBarButton::SetDropDownMenu(TdxBarCustomPopupMenu* value)
{
    // The free notification moves to the new menu, so Notification can clear the pointer when that
    // menu is destroyed.
    if (m_dropDownMenu) m_dropDownMenu->RemoveFreeNotification(this);
    m_dropDownMenu = value;
    if (m_dropDownMenu) m_dropDownMenu->FreeNotification(this);
    Changed();
}

void TdxBarButton::Notification(TComponent* component, TOperation operation)
{
    TdxBarItem::Notification(component, operation);
    if (operation == opRemove && component == m_dropDownMenu) m_dropDownMenu = nullptr;
}

void TdxBarButton::Click()
{
    if (m_style == bsChecked)
    {
        // Example: a grouped button without AllowAllUp stays down when clicked again, while an
        // ungrouped one toggles up.
        if (!m_down)
            SetDown(true);
        else if (m_groupIndex == 0 || m_allowAllUp)
            SetDown(false);
    }
    TdxBarItem::Click();
}

void TdxBarLargeButton::SetLargeImageIndex(int value)
{
    if (value == m_largeImageIndex) return;
    m_largeImageIndex = value;
    Changed();
}
