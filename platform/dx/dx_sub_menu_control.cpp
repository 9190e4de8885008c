/*
 * Shows popup menus of bar item links as modal popup windows that do not take activation, and
 * returns the link the user chose. Track lays the links out into a MenuWindow on its own stack,
 * places and creates the window, then runs the MenuLoop until Close sets done. MenuWndProc and
 * OwnKey turn mouse and key input into hot tracking, choices and inline editing of edit items. A
 * sub-item opens a nested Track from OpenSubMenu with the current menu as parent, and a choice or
 * dismiss-all climbs back up through each level's dismissAll. The exported Dx functions reach an
 * open menu through its window handle.
 */
#include "platform/dx/dx_sub_menu_control.h"

#include <algorithm>
#include <memory>

#include "platform/controls/control_windows.h"
#include "platform/controls/forms.h"
#include "platform/controls/menu_loop.h"
#include "platform/controls/menus.h"
#include "platform/dx/dx_bar_edit.h"
#include "platform/dx/dx_bar_item_links.h"
#include "platform/dx/dx_bar_manager.h"
#include "platform/dx/dx_bar_sub_item.h"
#include "platform/dx/dx_line_editing.h"
#include "platform/ui/ui_hooks.h"

namespace pal
{
namespace
{
// Menus are never narrower than this, even when every link measures smaller.
constexpr int kMinWidth = 120;
constexpr UINT_PTR kSubMenuTimer = 1;
// Milliseconds the pointer must rest on a sub-item before its sub-menu opens.
constexpr UINT kSubMenuDelay = 300;

struct MenuWindow : DxBarView, MenuLoop
{
    // A copy of the caller's request; links, look and manager are read from it for layout and
    // painting.
    DxMenuRequest request;
    std::vector<TdxBarItemLink*> links; // shown links, in order
    // Rects of the separator lines drawn before links that begin a group.
    std::vector<TRect> groupLines;
    // The menu that opened this one, or nullptr at the top level; AncestorAt walks this chain.
    MenuWindow* parent = nullptr;
    bool pressed = false;
    // Set by Close; the Run predicate in Track stops the loop once it is true.
    bool done = false;
    // When true, the menus above also close after this one returns.
    bool dismissAll = false;
    TdxBarItemLink* chosen = nullptr;
    // The link whose sub-menu is open; it is painted as dropped and stops a second sub-menu from
    // opening.
    TdxBarItemLink* openSub = nullptr;
    DxLineEditing editing;
    // Index of a sub-item waiting for the hover timer, or -1.
    int pendingSub = -1;

    void ManagerChanged() override;

    // The MenuLoop entry callbacks index links directly, so an index is a position among the shown
    // links only.
    int EntryCount() const override { return static_cast<int>(links.size()); }
    UnicodeString EntryCaption(int i) const override
    {
        return links[static_cast<size_t>(i)]->Item()->Caption();
    }
    bool EntrySelectable(int i) const override { return DxSelectable(links[static_cast<size_t>(i)]); }
    bool EntryEnabled(int i) const override { return links[static_cast<size_t>(i)]->Item()->Enabled(); }
    bool EntryOpensSubMenu(int i) const override
    {
        return dynamic_cast<TdxBarSubItem*>(links[static_cast<size_t>(i)]->Item()) != nullptr;
    }
    TRect EntryRect(int i) const override { return links[static_cast<size_t>(i)]->ItemRect(); }
    void ChooseEntry(int index, bool byKey) override;
    void Dismiss(bool all) override;

protected:
    bool OwnKey(MSG& msg) override;
    void HotChanged() override
    {
        // A press does not carry over to a newly highlighted entry.
        pressed = false;
        InvalidateRect(Window(), nullptr, FALSE);
    }
};

MenuWindow* FindMenu(HWND hwnd)
{
    // Returns nullptr once the window no longer has a MenuWindow loop; ChooseEntry and OpenSubMenu
    // check this after calls that may close the menu.
    return dynamic_cast<MenuWindow*>(FindMenuLoop(hwnd));
}

TSize Layout(const DxMenuRequest& request, std::vector<TdxBarItemLink*>* shown, std::vector<TRect>* lines)
{
    TCanvas canvas(MeasureDC());
    std::vector<TdxBarItemLink*> links;
    int width = kMinWidth;
    for (int i = 0; i < request.links->Count(); ++i)
    {
        TdxBarItemLink* link = request.links->Items(i);
        // Every link's rect is cleared first, so hidden links keep an empty rect and LinkAt never
        // hits them.
        link->SetItemRect(TRect());
        if (!link->IsShown()) continue;
        links.push_back(link);
        // The width is that of the widest shown link, but at least kMinWidth.
        width = std::max(width, static_cast<int>(DxLinkSize(&canvas, request.look, link, DxPlace::Menu).cx));
    }
    // Items start at y = 1 and x = 1, inside the one-pixel menu frame.
    int y = 1;
    for (size_t i = 0; i < links.size(); ++i)
    {
        // A group line goes above each link that begins a group, except the first shown link.
        if (i > 0 && links[i]->BeginGroup())
        {
            const int h = DxGroupLineSize(DxPlace::Menu);
            if (lines) lines->emplace_back(1, y, 1 + width, y + h);
            y += h;
        }
        const TSize size = DxLinkSize(&canvas, request.look, links[i], DxPlace::Menu);
        links[i]->SetItemRect(TRect(1, y, 1 + width, y + size.cy));
        y += size.cy;
    }
    // The measuring DC is detached before the canvas goes out of scope.
    canvas.SetHandle(nullptr);
    if (shown) *shown = links;
    // Adds two pixels of width for the side frames and one more row at the bottom. Example: two
    // links 22 high with a group line of height h between them get rects at 1..23 and 23+h..45+h,
    // and the height is 46+h.
    return TSize(width + 2, y + 1);
}

void Relayout(MenuWindow& m)
{
    // The hot entry is remembered by its link, because a new layout can change which links are
    // shown and so their indices.
    TdxBarItemLink* hotLink = m.Hot() >= 0 && m.Hot() < static_cast<int>(m.links.size())
                                  ? m.links[static_cast<size_t>(m.Hot())]
                                  : nullptr;
    m.groupLines.clear();
    const TSize size = Layout(m.request, &m.links, &m.groupLines);
    auto it = std::find(m.links.begin(), m.links.end(), hotLink);
    // Hot is restored at the link's new index, or cleared when the link is no longer shown.
    m.SetHot(it == m.links.end() ? -1 : static_cast<int>(it - m.links.begin()));
    // The window keeps its position and only takes the new size.
    SetWindowPos(m.Window(), nullptr, 0, 0, size.cx, size.cy, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    InvalidateRect(m.Window(), nullptr, FALSE);
}

void MenuWindow::ManagerChanged()
{
    // Manager changes before the window exists are ignored, since Track lays the menu out when it
    // creates it.
    if (Window()) Relayout(*this);
}

int LinkAt(MenuWindow& m, int x, int y)
{
    // Hit test in client coordinates; group lines are not entries, so a point on one gives -1.
    for (size_t i = 0; i < m.links.size(); ++i)
        if (m.links[i]->ItemRect().Contains(TPoint(x, y))) return static_cast<int>(i);
    return -1;
}

void Paint(MenuWindow& m)
{
    PAINTSTRUCT ps{};
    HDC dc = BeginPaint(m.Window(), &ps);
    RECT client;
    GetClientRect(m.Window(), &client);
    // Painted off screen, then copied: no flicker while hot-tracking.
    HDC mem = CreateCompatibleDC(dc);
    HBITMAP bitmap = CreateCompatibleBitmap(dc, client.right, client.bottom);
    HGDIOBJ old = SelectObject(mem, bitmap);
    TCanvas canvas(mem);
    // The background, gutter and frame are drawn first, then the group lines, then each link.
    m.request.look.skin->DrawMenuBackground(mem, client, DxMenuGutter(m.request.look));
    for (const TRect& line : m.groupLines)
        DxDrawGroupLine(mem, m.request.look, line, DxPlace::Menu);
    for (size_t i = 0; i < m.links.size(); ++i)
    {
        DxLinkState state;
        // An entry shows as hot only when it is selectable, and as pressed only while it is hot.
        state.hot = static_cast<int>(i) == m.Hot() && DxSelectable(m.links[i]);
        state.pressed = state.hot && m.pressed;
        state.dropped = m.links[i] == m.openSub;
        const TRect r = m.links[i]->ItemRect();
        // Each link is clipped to its own rect, and SaveDC/RestoreDC remove the clip before the
        // next link.
        const int saved = SaveDC(mem);
        IntersectClipRect(mem, r.left, r.top, r.right, r.bottom);
        DxDrawLink(&canvas, m.request.look, m.links[i], r, DxPlace::Menu, state);
        RestoreDC(mem, saved);
    }
    canvas.SetHandle(nullptr);
    // The finished bitmap is copied to the screen in one step; then the memory DC gets its old
    // bitmap back before both are deleted.
    BitBlt(dc, 0, 0, client.right, client.bottom, mem, 0, 0, SRCCOPY);
    SelectObject(mem, old);
    DeleteObject(bitmap);
    DeleteDC(mem);
    EndPaint(m.Window(), &ps);
}

void EndEditing(MenuWindow& m, bool accept)
{
    // Repaints only when End reports that an edit was under way.
    if (m.editing.End(accept)) InvalidateRect(m.Window(), nullptr, FALSE);
}

void Close(MenuWindow& m, TdxBarItemLink* chosen, bool all)
{
    // Typed text is committed before the menu closes.
    EndEditing(m, true);
    // Close only marks the menu as closed; the running loop sees done and Track returns chosen.
    m.chosen = chosen;
    m.done = true;
    m.dismissAll = all;
}

void OpenSubMenu(MenuWindow& m, int index, bool selectFirst);

void MenuWindow::Dismiss(bool all)
{
    Close(*this, nullptr, all);
}

void MenuWindow::ChooseEntry(int index, bool byKey)
{
    MenuWindow& m = *this;
    // Out-of-range indices, unselectable links and disabled items are ignored.
    if (index < 0 || index >= static_cast<int>(m.links.size())) return;
    TdxBarItemLink* link = m.links[static_cast<size_t>(index)];
    TdxBarItem* item = link->Item();
    if (!DxSelectable(link) || !item->Enabled()) return;
    if (dynamic_cast<TdxBarSubItem*>(item))
    {
        // A keyboard choice opens the sub-menu with its first entry selected.
        OpenSubMenu(m, index, byKey);
        return;
    }
    if (auto* edit = dynamic_cast<TdxBarEdit*>(item))
    {
        // Choosing the item already being edited commits the text and stops editing. Choosing
        // another edit item commits the current edit and starts editing the new item.
        if (m.editing.Item() == edit)
        {
            EndEditing(m, true);
            return;
        }
        EndEditing(m, true);
        m.editing.Start(edit);
        InvalidateRect(m.Window(), nullptr, FALSE);
        return;
    }
    if (!item->ClosesMenuOnClick())
    {
        // Stays open: the click runs now and the menu shows its result.
        const HWND window = m.Window();
        // Click may close the menus and destroy this window, so the saved handle is checked
        // through FindMenu before m is used again.
        item->Click();
        if (!FindMenu(window)) return;
        // When closeAfterChoice is set, the whole chain closes with no chosen link, since the
        // click has already run.
        if (m.closeAfterChoice)
            Close(m, nullptr, true);
        else
            InvalidateRect(window, nullptr, FALSE);
        return;
    }
    // Every level closes and the link becomes the result of the outermost Track.
    Close(m, link, true);
}

bool MenuWindow::OwnKey(MSG& msg)
{
    MenuWindow& m = *this;
    // Returning true consumes the message; false lets MenuLoop handle navigation.
    if (msg.message == WM_KEYDOWN || msg.message == WM_SYSKEYDOWN)
    {
        if (m.editing.Item())
        {
            if (msg.wParam == VK_ESCAPE)
            {
                // Esc in an edit box takes its text back and leaves the menus: one key closes
                // what was opened to type there.
                EndEditing(m, false);
                Close(m, nullptr, true);
                return true;
            }
            // Keys the editor handles itself are consumed and the menu repaints.
            if (m.editing.Key(static_cast<WORD>(msg.wParam)))
            {
                InvalidateRect(m.Window(), nullptr, FALSE);
                return true;
            }
            switch (msg.wParam)
            {
            case VK_UP:
            case VK_DOWN:
            case VK_HOME:
            case VK_END:
                // Moving on keeps the typed text.
                EndEditing(m, true);
                // Returning false hands the key to the loop so the highlight moves.
                return false;
            default:
                TranslateMessage(&msg); // the character comes as WM_CHAR
                return true;
            }
        }
        // Space chooses the hot entry as a keyboard choice, so a sub-item opens with its first
        // entry selected.
        if (msg.wParam == VK_SPACE)
        {
            ChooseEntry(Hot(), true);
            return true;
        }
        return false;
    }
    // Characters matter only while an edit item is active, and they are consumed even when Type
    // refuses them.
    if (msg.message == WM_CHAR && m.editing.Item())
    {
        if (m.editing.Type(static_cast<char16_t>(msg.wParam))) InvalidateRect(m.Window(), nullptr, FALSE);
        return true;
    }
    return false;
}

// Whether a screen point lies on one of the menus above m.
MenuWindow* AncestorAt(MenuWindow& m, POINT screen)
{
    // Checks the nearest ancestor first; window rects are in screen coordinates, the same as
    // screen.
    for (MenuWindow* p = m.parent; p; p = p->parent)
    {
        RECT r;
        GetWindowRect(p->Window(), &r);
        if (PtInRect(&r, screen)) return p;
    }
    return nullptr;
}

LRESULT CALLBACK MenuWndProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    MenuWindow* m = FindMenu(hwnd);
    if (!m) return DefWindowProcW(hwnd, msg, wParam, lParam);
    // Coordinates are sign-extended through short, because while the mouse is captured a pointer
    // left of or above the window gives negative values.
    const int x = static_cast<short>(LOWORD(lParam)), y = static_cast<short>(HIWORD(lParam));
    POINT screen{x, y};
    // Only mouse messages carry client coordinates in lParam, so only those are converted to
    // screen.
    if (msg >= WM_MOUSEFIRST && msg <= WM_MOUSELAST) ClientToScreen(hwnd, &screen);
    RECT client;
    GetClientRect(hwnd, &client);
    const bool inside = PtInRect(&client, POINT{x, y});
    switch (msg)
    {
    case WM_PAINT:
        Paint(*m);
        return 0;
    case WM_ERASEBKGND:
        // Paint covers the whole client area, so the erase is skipped to avoid flicker.
        return 1;
    case WM_MOUSEACTIVATE:
        // Clicks leave activation where it was, so the owner form keeps focus.
        return MA_NOACTIVATE;
    case WM_MOUSEMOVE:
    {
        if (!inside)
        {
            // Back over the menu that opened this one, away from the sub-item: this one closes.
            if (MenuWindow* p = AncestorAt(*m, screen); p == m->parent && p)
            {
                POINT pc = screen;
                ScreenToClient(p->Window(), &pc);
                const int i = LinkAt(*p, pc.x, pc.y);
                if (i >= 0 && p->links[static_cast<size_t>(i)] != p->openSub) Close(*m, nullptr, false);
            }
            return 0;
        }
        const int i = LinkAt(*m, x, y);
        // Moving onto empty space or onto the same entry leaves hot and any pending timer
        // unchanged.
        if (i != m->Hot() && i >= 0)
        {
            m->SetHot(i);
            // A new hot entry cancels any pending sub-menu, then restarts the delay if the new
            // entry is a sub-item.
            KillTimer(hwnd, kSubMenuTimer);
            m->pendingSub = -1;
            if (dynamic_cast<TdxBarSubItem*>(m->links[static_cast<size_t>(i)]->Item()))
            {
                m->pendingSub = i;
                SetTimer(hwnd, kSubMenuTimer, kSubMenuDelay, nullptr);
            }
        }
        return 0;
    }
    case WM_TIMER:
        if (wParam == kSubMenuTimer)
        {
            KillTimer(hwnd, kSubMenuTimer);
            // The sub-menu opens only if the pointer is still on the same entry when the delay
            // ends.
            if (m->pendingSub >= 0 && m->pendingSub == m->Hot()) m->ChooseEntry(m->pendingSub, false);
            m->pendingSub = -1;
        }
        return 0;
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
        if (!inside)
        {
            // A press on a menu above closes this one and goes there; elsewhere it dismisses all.
            if (MenuWindow* p = AncestorAt(*m, screen))
            {
                (void)p;
                // Only this level closes, and a mouse move is posted to the parent menu's window.
                Close(*m, nullptr, false);
                PostMessageW(m->parent->Window(), WM_MOUSEMOVE, 0, 0);
            }
            else
                Close(*m, nullptr, true);
            return 0;
        }
        // pressed is set only over an entry; the choice itself waits for the button release.
        m->pressed = LinkAt(*m, x, y) >= 0;
        InvalidateRect(hwnd, nullptr, FALSE);
        return 0;
    case WM_LBUTTONUP:
    case WM_RBUTTONUP:
    {
        m->pressed = false;
        if (!inside) return 0;
        const int i = LinkAt(*m, x, y);
        if (i >= 0)
        {
            // A click on the entry being edited is ignored, so editing continues.
            if (m->editing.Item() && m->links[static_cast<size_t>(i)]->Item() == m->editing.Item()) return 0;
            m->SetHot(i);
            m->ChooseEntry(i, false);
        }
        return 0;
    }
    case WM_CAPTURECHANGED:
        // Another window took the mouse (not a sub-menu of this one): the menus close.
        if (reinterpret_cast<HWND>(lParam) != hwnd && !FindMenuLoop(reinterpret_cast<HWND>(lParam)))
            Close(*m, nullptr, true);
        return 0;
    default:
        break;
    }
    return DefWindowProcW(hwnd, msg, wParam, lParam);
}

TPoint Place(const DxMenuRequest& r, TSize size)
{
    // Fallback work area used if SystemParametersInfoW does not fill it in.
    RECT work{0, 0, 1920, 1040};
    SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
    int x = r.at.x, y = r.at.y;
    // A menu that would pass the owner's right bound is aligned to that bound's right edge, but
    // never placed left of its left edge.
    if (r.ownerBounds && x + size.cx > r.ownerBounds->right)
        x = std::max<int>(r.ownerBounds->left, r.ownerBounds->right - size.cx);
    // A menu that would pass the bottom of the work area flips above the anchor, moving up by
    // ownerHeight plus its own height.
    if (y + size.cy > work.bottom) y = r.at.y - r.ownerHeight - size.cy;
    // A menu that would pass the right edge swings left of the anchor, and a negative ownerWidth
    // counts as 0. Example: anchor x 1800, ownerWidth 80, width 200 and work right 1920 give x =
    // 1680, so the menu ends at 1880.
    if (x + size.cx > work.right) x = r.at.x - size.cx + (r.ownerWidth < 0 ? 0 : r.ownerWidth);
    // A final clamp keeps the menu in the work area; the max pins a menu larger than the area to
    // its left or top edge.
    x = std::clamp<int>(x, work.left, std::max<int>(work.left, work.right - size.cx));
    y = std::clamp<int>(y, work.top, std::max<int>(work.top, work.bottom - size.cy));
    return TPoint(x, y);
}

TdxBarItemLink* Track(const DxMenuRequest& request, MenuWindow* parent, bool selectFirst, bool* dismissAll);

void OpenSubMenu(MenuWindow& m, int index, bool selectFirst)
{
    TdxBarItemLink* link = m.links[static_cast<size_t>(index)];
    auto* sub = static_cast<TdxBarSubItem*>(link->Item());
    // Only one sub-menu can be open per level.
    if (m.openSub) return;
    EndEditing(m, true);
    // The sub-item's popup hook runs before its links are laid out.
    sub->DoPopup();
    DxMenuRequest request = m.request;
    request.links = sub->ItemLinks();
    RECT wr;
    GetWindowRect(m.Window(), &wr);
    const TRect r = link->ItemRect();
    // Anchored 2 pixels inside the parent's right edge, with y offset by -1 so the sub-menu's
    // first item, at y = 1, lines up with the link.
    request.at = TPoint(wr.right - 2, wr.top + r.top - 1);
    // A negative owner width makes Place treat the owner width as 0 when it swings the menu left;
    // no owner bounds constrain the sub-menu.
    request.ownerWidth = -(wr.right - wr.left);
    request.ownerHeight = 0;
    request.ownerBounds = nullptr;
    m.openSub = link;
    InvalidateRect(m.Window(), nullptr, FALSE);
    bool all = false;
    // Blocks in a nested loop until the sub-menu closes.
    TdxBarItemLink* chosen = Track(request, &m, selectFirst, &all);
    // This menu may have been closed while the sub-menu ran; in that case m must not be touched.
    if (!FindMenu(m.Window())) return;
    m.openSub = nullptr;
    InvalidateRect(m.Window(), nullptr, FALSE);
    // The sub-menu's window held capture, so this menu takes it back to keep tracking.
    if (GetCapture() != m.Window()) SetCapture(m.Window());
    // A choice or a dismiss-all below closes this level too and passes the link up.
    if (chosen || all) Close(m, chosen, true);
}

void RegisterClass()
{
    EnsureWindowClass(u"TdxBarSubMenuControl", MenuWndProc, CS_SAVEBITS | CS_DROPSHADOW);
}

TdxBarItemLink* Track(const DxMenuRequest& request, MenuWindow* parent, bool selectFirst, bool* dismissAll)
{
    // Lives on this stack frame for the whole modal run; the window procedure reaches it through
    // FindMenuLoop.
    MenuWindow m;
    m.request = request;
    m.parent = parent;
    const TSize size = Layout(request, &m.links, &m.groupLines);
    // A menu with no shown links returns nullptr without creating a window.
    if (m.links.empty()) return nullptr;
    RegisterClass();
    const TPoint at = Place(request, size);
    // WS_EX_NOACTIVATE on a popup owned by the application window keeps activation with the owner
    // form.
    HWND hwnd = CreateWindowExW(WS_EX_TOOLWINDOW | WS_EX_TOPMOST | WS_EX_NOACTIVATE, u"TdxBarSubMenuControl",
                                u"", WS_POPUP, at.x, at.y, size.cx, size.cy,
                                Application ? Application->Handle() : nullptr, nullptr, nullptr, nullptr);
    if (!hwnd) return nullptr;
    // Registered as a manager view so ManagerChanged lays the menu out again when the manager
    // changes.
    if (request.manager) request.manager->AddView(&m);
    // Removes the view on every exit after AddView, including an exception thrown out of Run.
    struct Cleanup
    {
        MenuWindow& m;
        ~Cleanup()
        {
            if (m.request.manager) m.request.manager->RemoveView(&m);
        }
    } cleanup{m};
    // Runs until Close sets done.
    m.Run(hwnd, parent, selectFirst, [&m] { return m.done; });
    // Commits any edit still open when the loop ends.
    EndEditing(m, true);
    if (dismissAll) *dismissAll = m.dismissAll;
    return m.chosen;
}

} // namespace

TSize DxLayoutMenu(const DxMenuRequest& request)
{
    // Measures without keeping the shown list or the group lines, though it still clears and sets
    // the links' item rects.
    return Layout(request, nullptr, nullptr);
}

TdxBarItemLink* DxTrackMenu(const DxMenuRequest& request)
{
    // A top-level menu: no parent, no first entry pre-selected, and dismissAll is not reported.
    return Track(request, nullptr, false, nullptr);
}

HWND DxOpenMenuWindow()
{
    // Walks from the innermost menu loop outward and returns the window of the first one that is a
    // bar menu.
    for (MenuLoop* m = InnermostMenu(); m; m = m->ParentMenu())
        if (dynamic_cast<MenuWindow*>(m)) return m->Window();
    return nullptr;
}

TdxBarItemLinks* DxMenuLinks(HWND menuWindow)
{
    MenuWindow* m = FindMenu(menuWindow);
    return m ? m->request.links : nullptr;
}

void DxChooseMenuLink(HWND menuWindow, TdxBarItemLink* link)
{
    MenuWindow* m = FindMenu(menuWindow);
    if (!m) return;
    // A null link closes every level without a choice.
    if (!link)
    {
        Close(*m, nullptr, true);
        return;
    }
    auto it = std::find(m->links.begin(), m->links.end(), link);
    // A link not shown in this menu is ignored; a shown one is chosen as if it were clicked.
    if (it != m->links.end()) m->ChooseEntry(static_cast<int>(it - m->links.begin()), false);
}
} // namespace pal
