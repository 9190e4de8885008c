/*
 * Hosts docked toolbars in one strip. Bars register through AddBar and RemoveBar, and the first
 * bar's manager supplies the skin, images and font. Layout turns each visible bar into a row of
 * link rectangles kept in m_links, m_rows and m_groupLines, and Paint draws from those lists.
 * Mouse and key handlers track hot, pressed and dropped indexes into m_links and end in Activate,
 * OpenMenuOf or an item's Click. A timer shows the hot item's short hint, and an edit item takes
 * keys through m_editing while the control has focus.
 */
#include "platform/dx/dx_bar_dock_control.h"

#include <algorithm>
#include <utility>

#include "platform/controls/forms.h"
#include "platform/controls/hint_window_class_scope.h"
#include "platform/dx/dx_bar_button.h"
#include "platform/dx/dx_bar_edit.h"
#include "platform/dx/dx_bar_popup_menu.h"
#include "platform/dx/dx_bar_sub_item.h"
#include "platform/dx/dx_bars.h"
#include "platform/dx/dx_sub_menu_control.h"

namespace
{
// Id of the one-shot timer that delays the hint.
constexpr UINT_PTR kHintTimer = 1;
constexpr int kRowPadding = 2;

// The short hint is the part before the first "|"; Pos is 1-based and 0 when absent, so
// "Save|Saves the file" gives "Save" and a hint without "|" is kept whole.
UnicodeString ShortHint(const UnicodeString& hint)
{
    const int bar = hint.Pos(u"|");
    return bar == 0 ? hint : hint.SubString(1, bar - 1);
}

// An item has a menu when it is a sub item, or a drop-down button with a menu assigned.
bool HasMenu(TdxBarItem* item)
{
    if (dynamic_cast<TdxBarSubItem*>(item)) return true;
    auto* button = dynamic_cast<TdxBarButton*>(item);
    return button && button->ButtonStyle() == bsDropDown && button->DropDownMenu();
}
} // namespace

TdxBarDockControl::TdxBarDockControl(TComponent* owner) : TCustomControl(owner)
{
    SetTabStop(false);
    SetBounds(0, 0, 200, 26);
    SetShowHint(true);
}

TdxBarDockControl::~TdxBarDockControl()
{
    // The hint window is hidden and deleted, and each bar's m_dock is cleared so no bar still
    // points at this control.
    HideLinkHint();
    delete std::exchange(m_hint, nullptr);
    for (TdxBar* bar : std::vector<TdxBar*>(m_bars))
        bar->m_dock = nullptr;
    if (m_manager) m_manager->RemoveView(this);
}

void TdxBarDockControl::AddBar(TdxBar* bar)
{
    m_bars.push_back(bar);
    if (!m_manager)
    {
        // The manager comes from the first bar added while none is set; later bars do not change
        // it.
        m_manager = bar->BarManager();
        if (m_manager) m_manager->AddView(this);
    }
    BarsChanged();
}

void TdxBarDockControl::RemoveBar(TdxBar* bar)
{
    m_bars.erase(std::remove(m_bars.begin(), m_bars.end(), bar), m_bars.end());
    // The manager may be going: without bars the control no longer listens to it.
    if (m_bars.empty() && m_manager)
    {
        m_manager->RemoveView(this);
        m_manager = nullptr;
    }
    BarsChanged();
}

void TdxBarDockControl::BarsChanged()
{
    // No layout while this control is being destroyed or while the manager's update lock is held.
    if (ComponentState().Contains(csDestroying)) return;
    if (m_manager && m_manager->IsUpdateLocked()) return;
    Layout();
    Invalidate();
}

pal::DxLinkLook TdxBarDockControl::Look() const
{
    pal::DxLinkLook look;
    // Without a manager, the shared white skin and the control's own font are used.
    look.skin = m_manager ? m_manager->Skin() : pal::DxSharedSkin(pal::DxSkinKind::White);
    look.images = m_manager ? m_manager->Images() : nullptr;
    look.largeImages = m_manager ? m_manager->LargeImages() : nullptr;
    look.font = m_manager ? m_manager->Font() : Font();
    return look;
}

void TdxBarDockControl::Layout()
{
    // Guards against re-entry: SetHeight at the end can reach Resize, and Resize calls BarsChanged
    // and then Layout.
    if (m_layingOut) return;
    m_layingOut = true;
    // The hot link is remembered by pointer, so its new index can be found after the lists are
    // rebuilt.
    TdxBarItemLink* hot = HotLink();
    m_links.clear();
    m_rows.clear();
    m_groupLines.clear();
    TCanvas* canvas = Canvas();
    const pal::DxLinkLook look = Look();
    int y = 0;
    for (TdxBar* bar : m_bars)
    {
        if (!bar->Visible()) continue;
        TdxBarItemLinks* links = bar->ItemLinks();
        int x = kRowPadding + 4, height = 22;
        std::vector<std::pair<TdxBarItemLink*, TSize>> row;
        for (int i = 0; i < links->Count(); ++i)
        {
            TdxBarItemLink* link = links->Items(i);
            // Hidden links are left with an empty rectangle.
            link->SetItemRect(TRect());
            if (!link->IsShown()) continue;
            const TSize size = pal::DxLinkSize(canvas, look, link, pal::DxPlace::Bar);
            row.emplace_back(link, size);
            // First pass: the row height is the tallest shown item, at least 22.
            height = std::max<int>(height, size.cy);
        }
        for (size_t i = 0; i < row.size(); ++i)
        {
            // A group line goes before an item that begins a group, except the first item of the
            // row.
            if (i > 0 && row[i].first->BeginGroup())
            {
                const int w = pal::DxGroupLineSize(pal::DxPlace::Bar);
                m_groupLines.emplace_back(x, y + kRowPadding, x + w, y + kRowPadding + height);
                x += w;
            }
            // Small items sit centred in a row that a large button makes taller.
            const int h = std::min<int>(row[i].second.cy, height), top = y + kRowPadding + (height - h) / 2;
            row[i].first->SetItemRect(TRect(x, top, x + row[i].second.cx, top + h));
            m_links.push_back(row[i].first);
            x += row[i].second.cx;
        }
        // A row spans at least the client width and adds 2 px of padding above and below, so a 22
        // px row takes 26 px.
        m_rows.emplace_back(0, y, std::max(ClientWidth(), x), y + height + 2 * kRowPadding);
        y += height + 2 * kRowPadding;
    }
    auto it = std::find(m_links.begin(), m_links.end(), hot);
    m_hot = it == m_links.end() ? -1 : static_cast<int>(it - m_links.begin());
    // A press is dropped when the hot link no longer exists.
    if (m_hot < 0) m_pressed = -1;
    // The control's height follows the rows; with no visible bar it keeps its current height.
    if (y > 0 && y != Height()) SetHeight(y);
    m_layingOut = false;
}

void TdxBarDockControl::Resize()
{
    TCustomControl::Resize();
    BarsChanged();
}

TdxBarItemLink* TdxBarDockControl::LinkAt(int x, int y) const
{
    for (TdxBarItemLink* link : m_links)
        if (link->ItemRect().Contains(TPoint(x, y))) return link;
    return nullptr;
}

TdxBarItemLink* TdxBarDockControl::HotLink() const
{
    // -1, or an index past the list, gives null.
    return m_hot >= 0 && m_hot < static_cast<int>(m_links.size()) ? m_links[static_cast<size_t>(m_hot)]
                                                                  : nullptr;
}

void TdxBarDockControl::SetHotLink(TdxBarItemLink* link)
{
    auto it = std::find(m_links.begin(), m_links.end(), link);
    SetHot(it == m_links.end() ? -1 : static_cast<int>(it - m_links.begin()), false);
}

void TdxBarDockControl::Paint()
{
    TCanvas* canvas = Canvas();
    HDC dc = canvas->Handle();
    const pal::DxLinkLook look = Look();
    const TRect client = ClientRect();
    // With no rows, the background fills the whole client area.
    if (m_rows.empty()) look.skin->DrawBarBackground(dc, client);
    for (const TRect& row : m_rows)
        look.skin->DrawBarBackground(dc, TRect(client.left, row.top, client.right, row.bottom));
    for (const TRect& line : m_groupLines)
        pal::DxDrawGroupLine(dc, look, line, pal::DxPlace::Bar);
    for (size_t i = 0; i < m_links.size(); ++i)
    {
        pal::DxLinkState state;
        const bool hot = static_cast<int>(i) == m_hot;
        // Only selectable links draw hot; pressed also needs hot, so a press dragged off its link
        // draws unpressed.
        state.hot = hot && pal::DxSelectable(m_links[i]);
        state.pressed = state.hot && m_pressed == static_cast<int>(i);
        state.arrowHot = hot && m_arrowHot;
        state.dropped = m_dropped == static_cast<int>(i);
        const TRect r = m_links[i]->ItemRect();
        // Each link is clipped to its rectangle, with the DC state saved and restored around it.
        const int saved = SaveDC(dc);
        IntersectClipRect(dc, r.left, r.top, r.right, r.bottom);
        pal::DxDrawLink(canvas, look, m_links[i], r, pal::DxPlace::Bar, state);
        RestoreDC(dc, saved);
    }
}

void TdxBarDockControl::SetHot(int index, bool arrow)
{
    if (index == m_hot && arrow == m_arrowHot) return;
    const bool moved = index != m_hot;
    m_hot = index;
    m_arrowHot = arrow;
    Invalidate();
    // A change of the arrow part alone only repaints; the hint is hidden and its timer restarted
    // only when the hot link moves.
    if (!moved) return;
    HideLinkHint();
    if (HandleAllocated()) KillTimer(Handle(), kHintTimer);
    TdxBarItemLink* link = HotLink();
    // The timer starts only for a non-empty short hint with hints enabled in the application and
    // the manager; its delay is HintPause, at least 1 ms.
    if (link && link->Item() && !ShortHint(link->Item()->Hint()).IsEmpty() && Application &&
        Application->ShowHint() && (!m_manager || m_manager->ShowHint()) && HandleAllocated())
        SetTimer(Handle(), kHintTimer, static_cast<UINT>(std::max(Application->HintPause(), 1)), nullptr);
}

void TdxBarDockControl::ShowLinkHint()
{
    TdxBarItemLink* link = HotLink();
    if (!link || !link->Item()) return;
    const UnicodeString text = ShortHint(link->Item()->Hint());
    if (text.IsEmpty()) return;
    if (!m_hint)
    {
        m_hint = pal::HintWindowClassScope::Make(nullptr);
        // The scope of its class may free it first (a plugin unloaded).
        m_hint->FreeNotification(this);
    }
    // The hint is at most 300 px wide and placed 2 px below the item, in screen coordinates.
    TRect r = m_hint->CalcHintRect(300, text, nullptr);
    const TRect item = link->ItemRect();
    const TPoint at = ClientToScreen(TPoint(item.left, item.bottom + 2));
    r.Offset(at.x, at.y);
    m_hint->ActivateHint(r, text);
}

UnicodeString TdxBarDockControl::ShownHint() const
{
    // The text of the hint window while it is visible, else empty.
    return m_hint && m_hint->HandleAllocated() && IsWindowVisible(m_hint->Handle()) ? m_hint->Caption()
                                                                                    : UnicodeString();
}

void TdxBarDockControl::HideLinkHint()
{
    // Hiding releases only the window handle; the hint object is kept for reuse.
    if (m_hint && m_hint->HandleAllocated()) m_hint->ReleaseHandle();
}

void TdxBarDockControl::Notification(TComponent* component, TOperation operation)
{
    TCustomControl::Notification(component, operation);
    if (operation == opRemove && component == m_hint) m_hint = nullptr;
}

void TdxBarDockControl::WndProc(TMessage& message)
{
    switch (message.Msg)
    {
    case WM_TIMER:
        if (message.WParam == kHintTimer)
        {
            // Killed on its first tick, so the hint shows once per hover.
            KillTimer(Handle(), kHintTimer);
            ShowLinkHint();
            return;
        }
        break;
    case CM_MOUSELEAVE:
        HideLinkHint();
        if (HandleAllocated()) KillTimer(Handle(), kHintTimer);
        // The hot link stays while a press is held or the control has focus.
        if (m_pressed < 0 && !Focused()) SetHot(-1, false);
        break;
    case WM_GETDLGCODE:
        // Arrow keys are always wanted; during editing all keys and characters are too.
        message.Result = DLGC_WANTARROWS | (m_editing.Item() ? DLGC_WANTALLKEYS | DLGC_WANTCHARS : 0);
        return;
    default:
        break;
    }
    TCustomControl::WndProc(message);
}

void TdxBarDockControl::MouseMove(TShiftState shift, int x, int y)
{
    TCustomControl::MouseMove(shift, x, y);
    TdxBarItemLink* link = LinkAt(x, y);
    auto it = std::find(m_links.begin(), m_links.end(), link);
    const int index = link ? static_cast<int>(it - m_links.begin()) : -1;
    bool arrow = false;
    if (link)
    {
        auto* button = dynamic_cast<TdxBarButton*>(link->Item());
        arrow = button && button->ButtonStyle() == bsDropDown &&
                pal::DxDropArrowPart(link->ItemRect()).Contains(TPoint(x, y));
    }
    // While a press is held, moving onto another link does not change which link is hot.
    if (m_pressed >= 0 && index != m_pressed)
    {
        // Dragged off the pressed link: it shows unpressed until the mouse comes back.
        SetHot(m_pressed, false);
        if (index != m_pressed) m_hot = -1, Invalidate();
        return;
    }
    SetHot(index, arrow);
}

void TdxBarDockControl::MouseDown(TMouseButton button, TShiftState shift, int x, int y)
{
    TCustomControl::MouseDown(button, shift, x, y);
    // Also the hint still waiting for its time: it would come over what the click opens. The link
    // shows it again once the mouse has left it and come back.
    HideLinkHint();
    if (HandleAllocated()) KillTimer(Handle(), kHintTimer);
    if (button != mbLeft) return;
    TdxBarItemLink* link = LinkAt(x, y);
    auto it = std::find(m_links.begin(), m_links.end(), link);
    // A click on no link, or on one that cannot be used, ends any edit and accepts it.
    if (!link || !pal::DxSelectable(link) || !link->Item()->Enabled())
    {
        EndEditing(true);
        return;
    }
    const int index = static_cast<int>(it - m_links.begin());
    TdxBarItem* item = link->Item();
    if (auto* edit = dynamic_cast<TdxBarEdit*>(item))
    {
        // The first click on an edit starts editing and takes focus for the keys; clicking the
        // same edit again keeps editing.
        if (m_editing.Item() != edit)
        {
            m_editing.Start(edit);
            if (CanFocus()) SetFocus();
        }
        SetHot(index, false);
        return;
    }
    EndEditing(true);
    auto* dropButton = dynamic_cast<TdxBarButton*>(item);
    const bool arrowPart = dropButton && dropButton->ButtonStyle() == bsDropDown &&
                           pal::DxDropArrowPart(link->ItemRect()).Contains(TPoint(x, y));
    if (dynamic_cast<TdxBarSubItem*>(item) || arrowPart)
    {
        // Menus open on the press, as a toolbar's do.
        OpenMenuOf(index);
        return;
    }
    // Plain items are pressed on mouse down and activated only on mouse up over the same link.
    m_pressed = index;
    SetHot(index, false);
    Invalidate();
}

void TdxBarDockControl::MouseUp(TMouseButton button, TShiftState shift, int x, int y)
{
    TCustomControl::MouseUp(button, shift, x, y);
    if (button != mbLeft || m_pressed < 0) return;
    const int pressed = m_pressed;
    m_pressed = -1;
    TdxBarItemLink* link = LinkAt(x, y);
    Invalidate();
    // Example: press link 2 and release over link 3, and nothing runs; the size check covers a
    // list shortened by a layout in between.
    if (link && pressed < static_cast<int>(m_links.size()) && m_links[static_cast<size_t>(pressed)] == link)
        Activate(pressed, false, false);
}

void TdxBarDockControl::Activate(int index, bool fromKey, bool arrowPart)
{
    if (index < 0 || index >= static_cast<int>(m_links.size())) return;
    TdxBarItemLink* link = m_links[static_cast<size_t>(index)];
    TdxBarItem* item = link->Item();
    // Checked again because the key path does not go through MouseDown's checks.
    if (!pal::DxSelectable(link) || !item->Enabled()) return;
    if (auto* edit = dynamic_cast<TdxBarEdit*>(item))
    {
        // Activating an edit toggles editing on and off.
        if (m_editing.Item() == edit)
            EndEditing(true);
        else
            m_editing.Start(edit);
        return;
    }
    // From the keys, only Down (arrowPart) opens a drop-down button's menu; Enter and Space click
    // it.
    if (dynamic_cast<TdxBarSubItem*>(item) || (fromKey && arrowPart && HasMenu(item)))
    {
        OpenMenuOf(index);
        return;
    }
    item->Click();
}

void TdxBarDockControl::OpenMenuOf(int index)
{
    TdxBarItemLink* link = m_links[static_cast<size_t>(index)];
    TdxBarItem* item = link->Item();
    const TRect r = link->ItemRect();
    const TPoint below = ClientToScreen(TPoint(r.left, r.bottom));
    // m_dropped makes the link draw dropped, and Update paints that now, before the menu is
    // tracked.
    m_dropped = index;
    SetHot(index, false);
    Invalidate();
    Update();
    if (auto* sub = dynamic_cast<TdxBarSubItem*>(item))
    {
        sub->DoPopup();
        pal::DxMenuRequest request;
        request.links = sub->ItemLinks();
        request.manager = m_manager;
        request.look = Look();
        request.at = below;
        request.ownerWidth = r.Width();
        request.ownerHeight = r.Height();
        TdxBarItemLink* chosen = nullptr;
        try
        {
            chosen = pal::DxTrackMenu(request);
        }
        catch (...)
        {
            // The dropped state is cleared on the exception path as well as the normal one.
            m_dropped = -1;
            throw;
        }
        m_dropped = -1;
        Invalidate();
        // The chosen item is clicked only after the menu has closed and the dropped look is
        // cleared.
        if (chosen && chosen->Item()) chosen->Item()->Click();
        return;
    }
    auto* button = static_cast<TdxBarButton*>(item);
    try
    {
        button->DropDownMenu()->PopupEx(below.x, below.y, r.Width(), r.Height(), true, nullptr);
    }
    catch (...)
    {
        m_dropped = -1;
        throw;
    }
    m_dropped = -1;
    Invalidate();
}

void TdxBarDockControl::Step(int dir)
{
    const int n = static_cast<int>(m_links.size());
    if (n == 0) return;
    int i = m_hot;
    for (int k = 0; k < n; ++k)
    {
        // Example: with 4 links, hot 3 and dir +1, the next index tried is 0; from -1 the search
        // starts at the first or the last link.
        i = i < 0 ? (dir > 0 ? 0 : n - 1) : (i + dir + n) % n;
        if (pal::DxSelectable(m_links[static_cast<size_t>(i)])) break;
    }
    SetHot(i, false);
}

void TdxBarDockControl::EndEditing(bool accept)
{
    m_editing.End(accept);
}

void TdxBarDockControl::KeyDown(WORD& key, TShiftState shift)
{
    TCustomControl::KeyDown(key, shift);
    if (m_editing.Item())
    {
        // While editing, every key goes to the editor first, and navigation below is skipped.
        if (m_editing.Key(key)) key = 0;
        return;
    }
    switch (key)
    {
    case VK_RIGHT:
        Step(1);
        break;
    case VK_LEFT:
        Step(-1);
        break;
    case VK_HOME:
        // Home and End reset the hot index so Step starts from the first or last selectable link.
        m_hot = -1;
        Step(1);
        break;
    case VK_END:
        m_hot = -1;
        Step(-1);
        break;
    case VK_RETURN:
    case VK_SPACE:
        Activate(m_hot, true, false);
        break;
    case VK_DOWN:
        // Down opens the hot link's menu only when it has one.
        if (HotLink() && HasMenu(HotLink()->Item())) Activate(m_hot, true, true);
        break;
    case VK_ESCAPE:
        SetHot(-1, false);
        break;
    default:
        return;
    }
    key = 0;
}

void TdxBarDockControl::KeyPress(WideChar& key)
{
    TCustomControl::KeyPress(key);
    if (m_editing.Type(key)) key = 0;
}

void TdxBarDockControl::DoExit()
{
    // Losing focus accepts the edit and clears the hot link.
    EndEditing(true);
    SetHot(-1, false);
    TCustomControl::DoExit();
}
