/*
 * Tab-strip controls painted from the skin of an owned TcxLookAndFeel. TcxCustomTabControl lays
 * out tabs left to right from their text widths and paints them. It turns clicks and arrow keys
 * into SetTabIndex, which runs the TabIndexChanged hook and then OnChange; subclasses supply
 * TabCount and TabCaption. TcxTabControl reads these from an owned TcxTabs list whose edits call
 * back TabsChanged. TcxPageControl reads them from sheet pointers it does not own; the sheets
 * register through SetPageControl, and ShowActive leaves only the sheet at the tab index visible.
 */
#include "platform/dx/cx_tab_control.h"

#include <algorithm>

#include "platform/controls/control_windows.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/sysutils.h"

namespace
{
// Horizontal pixels between neighbouring tabs.
constexpr int kTabGap = 2;
}

// ---- TcxTab, TcxTabs ----------------------------------------------------------------------------

void TcxTab::SetCaption(const UnicodeString& value)
{
    m_caption = value;
    // Every caption change, including the one inside Add, reaches TabsChanged, which clamps the
    // tab index and repaints.
    m_owner->Changed();
}

int TcxTab::Index() const
{
    // The tab is matched by identity, so a tab not in its owner's list answers -1.
    for (int i = 0; i < m_owner->Count(); ++i)
        if (m_owner->Tabs(i) == this) return i;
    return -1;
}

TcxTab* TcxTabs::Tabs(int index) const
{
    if (index < 0 || index >= Count())
        throw EListError(u"List index out of bounds (" + IntToStr(index) + u")");
    return m_tabs[static_cast<size_t>(index)].get();
}

TcxTab* TcxTabs::Add(const UnicodeString& caption)
{
    m_tabs.push_back(std::make_unique<TcxTab>(this));
    m_tabs.back()->SetCaption(caption);
    return m_tabs.back().get();
}

void TcxTabs::Delete(int index)
{
    // Called only for its range check, so an invalid index throws before anything is erased.
    Tabs(index);
    m_tabs.erase(m_tabs.begin() + index);
    Changed();
}

void TcxTabs::Clear()
{
    // Destroys every tab; TabsChanged then moves the tab index to -1.
    m_tabs.clear();
    Changed();
}

// ---- TcxCustomTabControl ---------------------------------------------------------------------------

TcxCustomTabControl::TcxCustomTabControl(TComponent* owner)
    : TCustomControl(owner), m_lookAndFeel(std::make_unique<TcxLookAndFeel>())
{
    // The look and feel is owned by this control, so the captured this lives as long as the
    // handler can run.
    m_lookAndFeel->OnChanged = [this](TcxLookAndFeel*) { Invalidate(); };
    SetTabStop(true);
    SetBounds(0, 0, 289, 193);
}

TcxCustomTabControl::~TcxCustomTabControl() = default;

int TcxCustomTabControl::TabHeight()
{
    // Measured on the measuring DC with the control's font, so it works before the control has a
    // window; the canvas lets go of that DC before it is destroyed.
    TCanvas canvas(pal::MeasureDC());
    canvas.Font()->Assign(Font());
    // Eight pixels of padding: text 13 px high gives a tab 21 px high.
    const int h = canvas.TextHeight(u"Mg") + 8;
    canvas.SetHandle(nullptr);
    return h;
}

TRect TcxCustomTabControl::TabRect(int index)
{
    // An out-of-range index gives an empty rect, which no point is inside.
    if (index < 0 || index >= TabCount()) return TRect();
    // Measured off screen: the layout is asked for before the control has a window.
    TCanvas canvas(pal::MeasureDC());
    canvas.Font()->Assign(Font());
    int x = 2;
    const int h = TabHeight();
    TRect result;
    for (int i = 0; i < TabCount(); ++i)
    {
        // The width is the text width plus 16, at least 30. Example: captions 10 and 40 px wide
        // place tab 0 at x 2..32 and tab 1 at x 34..90.
        const int w = std::max(canvas.TextWidth(TabCaption(i)) + 16, 30);
        if (i == index)
        {
            result = TRect(x, 2, x + w, 2 + h);
            break;
        }
        x += w + kTabGap;
    }
    canvas.SetHandle(nullptr);
    return result;
}

int TcxCustomTabControl::IndexOfTabAt(int x, int y)
{
    for (int i = 0; i < TabCount(); ++i)
        if (TabRect(i).Contains(TPoint(x, y))) return i;
    return -1;
}

void TcxCustomTabControl::SetTabIndex(int value)
{
    // -1 (no tab) is allowed; the current value returns early, so no OnChange fires.
    if (value < -1 || value >= TabCount() || value == m_tabIndex) return;
    m_tabIndex = value;
    // The hook runs before the repaint and OnChange, so a page control has already swapped the
    // visible sheet when the handler runs.
    TabIndexChanged();
    Invalidate();
    if (OnChange) OnChange(this);
}

void TcxCustomTabControl::TabsChanged()
{
    // Clamps after removals and inserts without firing OnChange. Example: index 3 with 2 tabs left
    // becomes 1; with none it becomes -1; a -1 becomes 0 once a tab exists.
    if (m_tabIndex >= TabCount()) m_tabIndex = TabCount() - 1;
    if (m_tabIndex < 0 && TabCount() > 0) m_tabIndex = 0;
    Invalidate();
}

void TcxCustomTabControl::AdjustClientRect(TRect& rect)
{
    TCustomControl::AdjustClientRect(rect);
    // The client area starts below the strip and is inset one pixel left, right and bottom, inside
    // the frame that Paint draws.
    rect.top += TabHeight() + 2;
    rect.Inflate(-1, 0);
    rect.bottom -= 1;
}

void TcxCustomTabControl::Paint()
{
    TCanvas* canvas = Canvas();
    HDC dc = canvas->Handle();
    const pal::DxSkinColors& c = m_lookAndFeel->Skin()->Colors();
    const TRect client = ClientRect();
    const int h = TabHeight();
    // Strip background, page body, then a frame whose top edge at h + 1 forms the line under the
    // tabs.
    pal::DxFillRect(dc, TRect(0, 0, client.right, h + 2), c.tabBack);
    pal::DxFillRect(dc, TRect(0, h + 2, client.right, client.bottom), c.formBack);
    pal::DxFrameRect(dc, TRect(0, h + 1, client.right, client.bottom), c.tabBorder);
    canvas->Font()->Assign(Font());
    canvas->Brush()->SetStyle(bsClear);
    for (int i = 0; i < TabCount(); ++i)
    {
        TRect r = TabRect(i);
        const bool active = i == m_tabIndex;
        if (active)
        {
            // The active tab is raised one pixel. Its bottom edge is then refilled with the body
            // colour, so it opens into the page with no line between.
            r.top -= 1;
            pal::DxFillRect(dc, TRect(r.left, r.top, r.right, r.bottom + 1), c.formBack);
            pal::DxFrameRect(dc, TRect(r.left, r.top, r.right, r.bottom + 1), c.tabBorder, c.rounded);
            pal::DxFillRect(dc, TRect(r.left + 1, r.bottom - 1, r.right - 1, r.bottom + 1), c.formBack);
            // A two-pixel accent along the top of the active tab: the selection colour on rounded
            // skins, else the hot-checked border colour.
            pal::DxFillRect(dc, TRect(r.left + 1, r.top, r.right - 1, r.top + 2),
                            c.rounded ? c.selection : c.hotChecked.border);
        }
        else
        {
            // Inactive tabs start two pixels lower and get a vertical gradient blended toward the
            // border colour.
            pal::DxGradientV(dc, TRect(r.left, r.top + 2, r.right, r.bottom), c.tabBack,
                             pal::DxBlend(c.tabBack, c.tabBorder, 25));
            pal::DxFrameRect(dc, TRect(r.left, r.top + 2, r.right, r.bottom + 1),
                             pal::DxBlend(c.tabBack, c.tabBorder, 70), c.rounded);
        }
        canvas->Font()->SetColor(Enabled() ? c.tabText : c.menuDisabledText);
        const std::u16string text = TabCaption(i).u16();
        // Inactive captions move down two pixels with their lower top.
        RECT tr{r.left, r.top + (active ? 0 : 2), r.right, r.bottom};
        dc = canvas->Handle();
        // DrawTextW is a raw GDI call, so the background mode and text colour are set on the DC
        // itself.
        SetBkMode(dc, TRANSPARENT);
        SetTextColor(dc, static_cast<COLORREF>(ColorToRGB(Enabled() ? c.tabText : c.menuDisabledText)));
        DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &tr,
                  DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
        // The focus rectangle shows only on the active tab while focused; WndProc repaints on
        // focus changes so it appears and disappears.
        if (active && Focused())
        {
            TRect f(r.left + 3, r.top + 3, r.right - 3, r.bottom - 2);
            canvas->DrawFocusRect(f);
        }
    }
}

void TcxCustomTabControl::MouseDown(TMouseButton button, TShiftState shift, int x, int y)
{
    TCustomControl::MouseDown(button, shift, x, y);
    if (button != mbLeft) return;
    const int i = IndexOfTabAt(x, y);
    if (i < 0) return;
    // Only a click that hits a tab takes the focus.
    if (CanFocus()) SetFocus();
    SetTabIndex(i);
}

void TcxCustomTabControl::KeyDown(WORD& key, TShiftState shift)
{
    TCustomControl::KeyDown(key, shift);
    const int n = TabCount();
    if (n == 0) return;
    // Wraps around: with 3 tabs, Right from 2 goes to 0 and Left from 0 goes to (0 - 1 + 3) % 3 =
    // 2.
    if (key == VK_RIGHT || (key == VK_TAB && shift.Contains(ssCtrl) && !shift.Contains(ssShift)))
        SetTabIndex((m_tabIndex + 1) % n);
    else if (key == VK_LEFT || (key == VK_TAB && shift.Contains(ssCtrl) && shift.Contains(ssShift)))
        SetTabIndex((m_tabIndex - 1 + n) % n);
    else
        return;
    // The key is cleared only when handled; other keys return earlier and stay untouched.
    key = 0;
}

void TcxCustomTabControl::WndProc(TMessage& message)
{
    if (message.Msg == WM_GETDLGCODE)
    {
        // Asks for arrow keys to be delivered here rather than used for dialog navigation.
        message.Result = DLGC_WANTARROWS;
        return;
    }
    if (message.Msg == WM_SETFOCUS || message.Msg == WM_KILLFOCUS) Invalidate();
    TCustomControl::WndProc(message);
}

// ---- TcxTabControl -------------------------------------------------------------------------------

TcxTabControl::TcxTabControl(TComponent* owner)
    : TcxCustomTabControl(owner), m_tabs(std::make_unique<TcxTabs>(this))
{
}

// ---- TcxTabSheet, TcxPageControl -------------------------------------------------------------------

TcxTabSheet::TcxTabSheet(TComponent* owner) : TCustomControl(owner)
{
    // Sheets start hidden until ShowActive shows the active one; alClient fills the area that
    // AdjustClientRect leaves below the strip.
    SetVisible(false);
    SetAlign(alClient);
}

TcxTabSheet::~TcxTabSheet()
{
    // Leaves its page control, so the control's list keeps no pointer to a destroyed sheet.
    SetPageControl(nullptr);
}

void TcxTabSheet::SetPageControl(TcxPageControl* value)
{
    if (value == m_pageControl) return;
    // The old control lets go first; the new one appends the sheet, so a sheet that joins takes
    // the last tab.
    if (m_pageControl) m_pageControl->RemovePage(this);
    m_pageControl = value;
    if (m_pageControl)
    {
        SetParent(m_pageControl);
        m_pageControl->InsertPage(this);
    }
}

int TcxTabSheet::PageIndex() const
{
    if (!m_pageControl) return -1;
    for (int i = 0; i < m_pageControl->PageCount(); ++i)
        if (m_pageControl->Pages(i) == this) return i;
    return -1;
}

void TcxTabSheet::Paint()
{
    const TcxLookAndFeel* lf = m_pageControl ? m_pageControl->LookAndFeel() : nullptr;
    // A sheet without a page control paints with the white palette.
    const pal::DxSkinColors& c = lf ? lf->Skin()->Colors() : pal::DxSkinPalette(pal::DxSkinKind::White);
    pal::DxFillRect(Canvas()->Handle(), ClientRect(), c.formBack);
}

void TcxTabSheet::WndProc(TMessage& message)
{
    TCustomControl::WndProc(message);
    // The base class handles the message first, so the new Caption is in place when the tabs
    // relayout.
    if (message.Msg == CM_TEXTCHANGED && m_pageControl) m_pageControl->TabsChanged();
}

TcxPageControl::TcxPageControl(TComponent* owner) : TcxCustomTabControl(owner) {}

TcxPageControl::~TcxPageControl()
{
    // Iterates a copy and only clears each sheet's back pointer, so sheets destroyed later do not
    // call RemovePage on this control.
    for (TcxTabSheet* page : std::vector<TcxTabSheet*>(m_pages))
        page->m_pageControl = nullptr;
}

TcxTabSheet* TcxPageControl::Pages(int index) const
{
    if (index < 0 || index >= PageCount())
        throw EListError(u"List index out of bounds (" + IntToStr(index) + u")");
    return m_pages[static_cast<size_t>(index)];
}

TcxTabSheet* TcxPageControl::ActivePage() const
{
    // Null when no tab is current.
    return m_tabIndex >= 0 && m_tabIndex < PageCount() ? m_pages[static_cast<size_t>(m_tabIndex)] : nullptr;
}

void TcxPageControl::SetActivePage(TcxTabSheet* page)
{
    auto it = std::find(m_pages.begin(), m_pages.end(), page);
    // A page that does not belong to this control is ignored.
    if (it != m_pages.end()) SetTabIndex(static_cast<int>(it - m_pages.begin()));
}

UnicodeString TcxPageControl::TabCaption(int index) const
{
    return m_pages[static_cast<size_t>(index)]->Caption();
}

void TcxPageControl::InsertPage(TcxTabSheet* page)
{
    m_pages.push_back(page);
    // TabsChanged clamps the index, then ShowActive makes visibility match. Example: the first
    // sheet inserted moves the index from -1 to 0 and is shown; removing the active last of three
    // sheets (index 2) shows index 1. OnChange does not fire.
    TabsChanged();
    ShowActive();
}

void TcxPageControl::RemovePage(TcxTabSheet* page)
{
    m_pages.erase(std::remove(m_pages.begin(), m_pages.end(), page), m_pages.end());
    TabsChanged();
    ShowActive();
}

void TcxPageControl::TabIndexChanged()
{
    ShowActive();
}

void TcxPageControl::ShowActive()
{
    for (size_t i = 0; i < m_pages.size(); ++i)
        m_pages[i]->SetVisible(static_cast<int>(i) == m_tabIndex);
}
