/*
 * Shows rows of tree nodes as a grid of columns, with a Gantt chart of works and links to the
 * right. setRoot rebuilds the rows from the visible nodes through the OnGetNodeVisible, OnGetWorks
 * and OnGetLinks events, and it keeps the selection by node, data or work. Draw renders everything
 * into the off-screen bitmap m_buffer: header, grid rows, then, clipped right of gridWidth, the
 * day background, works, pin, links and handles. PaintMessage copies the dirty rectangle from the
 * buffer and draws the current mouse operation straight onto the window on top of it. Zoom picks
 * days, weeks or four-week steps, and the header layout follows that view type. Property setters
 * mark the buffer for a redraw through RepaintAll or InvalidateGantt.
 */
#include "zm/controls/zm_plan.h"

#include <algorithm>
#include <cmath>

#include "platform/rtl/date_time.h"
#include "platform/rtl/dateutils.h"
#include "zm/base/zm_localization.h"
#include "zm/controls/zm_draw.h"
#include "zm/controls/zm_plan_calendar.h"
#include "zm/controls/zm_plan_clip_rect.h"
#include "zm/controls/zm_static.h"

namespace ZM
{
namespace
{
constexpr TColor kWhite = static_cast<TColor>(0xFFFFFF);
constexpr TColor kBlack = static_cast<TColor>(0x000000);
constexpr TColor kRed = static_cast<TColor>(0x0000FF);
constexpr TColor kGrey = static_cast<TColor>(0x808080);
constexpr TColor kCriticalWork = static_cast<TColor>(0x525EFF);
constexpr TColor kCriticalLine = static_cast<TColor>(0x1E2DFF);
// Width of the column button that takes the left end of the first visible column's header cell.
constexpr int kColumnButtonWidth = 16;

// Moves the pen and draws to the end point. As in GDI, LineTo leaves the end pixel unpainted.
void Line(HDC dc, int x1, int y1, int x2, int y2)
{
    MoveToEx(dc, x1, y1, nullptr);
    LineTo(dc, x2, y2);
}
} // namespace

bool TPlan::useWinScrolling = false;

TPlan::TPlan(TComponent* owner)
    : TCustomControl(owner), m_colorsObject(std::make_unique<ZM_Colors>()),
      m_columnsObject(std::make_unique<TColumns>(this, TCollectionItemClass::Of<TColumn>())),
      m_buffer(std::make_unique<TBitmap>())
{
    // The parts are handed over before onColorsChange runs below, which reads the colours object.
    SetParts(m_columnsObject.get(), m_colorsObject.get());
    SetParentColor(false);
    SetColor(kWhite);
    SetParentCtl3D(false);
    SetCtl3D(false);
    SetBorderWidth(1);
    SetTabStop(true);
    TControlStyle style = ControlStyle();
    // csOpaque marks the client as fully painted by the control itself. Together with the drawing
    // into the buffer, this avoids erasing the background first.
    style << csOpaque << csCaptureMouse << csDoubleClicks;
    SetControlStyle(style);
    m_buffer->SetPixelFormat(pf32bit);
    // Every later change of Colors recomputes the header and line colours. The direct call below
    // computes them once at construction.
    m_colorsObject->OnChange = TNotifyEvent(this, &TPlan::onColorsChange);
    onColorsChange(nullptr);
    m_hint = new THint(this);
    SetBounds(Left(), Top(), 400, 200);
}

TPlan::~TPlan() = default;

void TPlan::BeforeDestruction()
{
    // Saves the column layout under the key given to Init, and only when that key is non-empty.
    if (!m_layoutKey.IsEmpty()) m_columnsObject->Save(m_layoutKey);
    deleteTimer();
    // Links are cleared before rows because they point at works stored inside the rows (from.work,
    // to.work).
    m_links->Clear();
    m_rows->Clear();
    m_selectedRow = nullptr;
    m_selectedWork = nullptr;
    m_selectedColumn = nullptr;
    TCustomControl::BeforeDestruction();
}

const pal::PropertyTable& TPlan::StaticProperties()
{
    using P = pal::Publish<TPlan>;
    // Makes a getter and setter pair tied to one image slot. The slots are 0 link button, 1 pin, 2
    // checked, 3 unchecked and 4 deadline, matching their use in the drawing code.
    auto image = [](int i)
    {
        return std::make_pair([i](const TPlan& p) { return p.getImageIndex(i); },
                              [i](TPlan& p, int v) { p.setImageIndex(i, v); });
    };
    auto [li, sl] = image(0);
    auto [pi, sp] = image(1);
    auto [ci, sc] = image(2);
    auto [ui, su] = image(3);
    auto [di, sd] = image(4);
    static const pal::PropertyTable table(
        &TCustomControl::StaticProperties(),
        {
            P::Object(u"Colors", &TPlan::Colors, &TPlan::setColors),
            P::Object(u"Columns", &TPlan::Columns, &TPlan::setColumns),
            P::Set(
                u"Options", [](const TPlan& p) { return p.m_options; },
                [](TPlan& p, TOptions v) { p.setOptions(v); }, {u"opDrawWorks", u"opDrawLinks"})
                .Default(TOptions{opDrawWorks, opDrawLinks}),
            P::Integer(u"LinkImage", li, sl).Default(-1),
            P::Integer(u"PinImage", pi, sp).Default(-1),
            P::Integer(u"CheckedImage", ci, sc).Default(-1),
            P::Integer(u"UnCheckedImage", ui, su).Default(-1),
            P::Integer(u"DeadlineImage", di, sd).Default(-1),
        });
    return table;
}

// ---- Properties ------------------------------------------------------------------------------------

void TPlan::RepaintAll()
{
    // MarkRepaint makes the next paint redraw the buffer. The window is invalidated without
    // erasing because Draw covers it, and without a window only the mark is set.
    MarkRepaint();
    if (HandleAllocated()) ::InvalidateRect(Handle(), nullptr, FALSE);
}

void TPlan::Invalidate()
{
    MarkRepaint();
    TCustomControl::Invalidate();
}

void TPlan::setColors(ZM_Colors* value)
{
    m_colorsObject->Assign(value);
    RepaintAll();
}

void TPlan::setColumns(TColumns* value)
{
    // A null collection leaves the current columns unchanged but still repaints.
    if (value) m_columnsObject->Assign(value);
    RepaintAll();
}

void TPlan::setOptions(TOptions value)
{
    if (value == m_options) return;
    m_options = value;
    RepaintAll();
}

void TPlan::setPopup(int index, TPopupMenu* menu)
{
    // Only slots 0 to 4 are taken, and setting the same menu again does nothing. FreeNotification
    // makes Notification clear the slot when the menu is destroyed.
    if (index < 0 || index >= 5 || m_popups[index] == menu) return;
    if (m_popups[index]) m_popups[index]->RemoveFreeNotification(this);
    m_popups[index] = menu;
    if (menu) menu->FreeNotification(this);
}

void TPlan::setImages(TCustomImageList* value)
{
    if (value == m_images) return;
    m_images = value;
    if (value) value->FreeNotification(this);
    RepaintAll();
}

void TPlan::setCheckImages(TCustomImageList* value)
{
    if (value == m_checkImages) return;
    m_checkImages = value;
    if (value) value->FreeNotification(this);
    RepaintAll();
}

void TPlan::setImageIndex(int index, int value)
{
    if (index < 0 || index >= 5 || m_imageIndexes[index] == value) return;
    m_imageIndexes[index] = value;
    RepaintAll();
}

// On removal, matching popup slots are cleared. The image lists go through their setters, so a
// repaint follows.
void TPlan::Notification(TComponent* component, TOperation operation)
{
    TCustomControl::Notification(component, operation);
    if (operation != opRemove) return;
    for (TPopupMenu*& popup : m_popups)
        if (popup == component) popup = nullptr;
    if (component == m_images) setImages(nullptr);
    if (component == m_checkImages) setCheckImages(nullptr);
}

void TPlan::onColorsChange(TObject*)
{
    // The header gradient ends are derived from the colours. The grid lines use GradientHi, and
    // the dark lines are that colour offset by -15.
    m_colorsObject->AdjustGradientColors(m_headerHi, m_headerLo);
    m_lineColor = m_colorsObject->get_colors(ZM_Colors::GradientHi);
    m_darkLineColor = OffsetColor(m_lineColor, -15);
    RepaintAll();
}

void TPlan::setStartDate(const TDateTime& value)
{
    // Negative dates clamp to 0. A start date of 0 makes the weekday, month and quarter lookups
    // below fall back to fixed 7, 28 and 84 day cycles.
    TDateTime v = value.Val < 0 ? TDateTime(0.0) : value;
    if (v.Val == m_startDate.Val) return;
    m_startDate = v;
    InvalidateGantt();
}

void TPlan::setWithoutDate(bool value)
{
    if (value == m_withoutDate) return;
    m_withoutDate = value;
    InvalidateGantt();
}

void TPlan::setDateFormat(const UnicodeString& value)
{
    if (value == m_dateFormat) return;
    m_dateFormat = value;
    InvalidateGantt();
}

void TPlan::SetDateLabels(const TDateTime& first, const TDateTime& second)
{
    m_dateLabels.clear();
    // A date of 0 adds no label. The second label is drawn at the day after the second date (Val +
    // 1), so it marks that day's end.
    if (first.Val != 0) m_dateLabels.push_back({static_cast<TColor>(0xEDDD59), first});
    if (second.Val != 0) m_dateLabels.push_back({static_cast<TColor>(0x3749D3), TDateTime(second.Val + 1)});
    InvalidateGantt();
}

// ---- Building --------------------------------------------------------------------------------------

bool TPlan::Init(const UnicodeString& layoutKey)
{
    m_layoutKey = layoutKey;
    // The key is also used by BeforeDestruction to save the layout, and the result is whatever the
    // collection's Load answers.
    return m_columnsObject->Load(layoutKey);
}

void TPlan::setRoot(Smp_Node_Ex* root)
{
    // The editor and hint are dismissed before the rows they may show are cleared.
    HideEditor(false);
    ReleaseHint();
    m_root = root;
    // Draw returns at once while this is set, so no half-built row list is painted.
    m_updating = true;
    // The selection is kept by node identity or, failing that, by the node's m_data. The selected
    // work is kept by its data pointer, because the old rows and works are freed by Clear.
    Smp_Node_Ex* keptNode = m_selectedRow ? m_selectedRow->node : nullptr;
    void* keptData = keptNode ? keptNode->m_data : nullptr;
    void* keptWork = m_selectedWork ? m_selectedWork->data : nullptr;
    m_selectedWork = nullptr;
    m_selectedRow = nullptr;
    m_selectedDay = -1;
    m_rows->Clear();
    m_links->Clear();
    m_currentLink = nullptr;
    m_linkButtons.Clear();

    // Walks the tree in visible order from root. A node hidden by OnGetNodeVisible gets no row,
    // and its following nodes are still visited.
    for (Smp_Node* n = root; n; n = n->get_next_visible())
    {
        auto* node = static_cast<Smp_Node_Ex*>(n);
        bool visible = true;
        if (OnGetNodeVisible) OnGetNodeVisible(this, node, visible);
        if (!visible) continue;
        TRow* row = m_rows->Add(node);
        if (OnGetWorks) OnGetWorks(this, row);
        if (node == keptNode || (keptData && keptData == node->m_data))
        {
            m_selectedRow = row;
            if (keptWork)
                for (TWork& w : row->works)
                    if (w.data == keptWork)
                    {
                        m_selectedWork = &w;
                        break;
                    }
        }
    }
    // If the kept row is gone, the first row is selected. With no rows the selection stays null.
    if (!m_selectedRow && m_rows->Count() > 0) m_selectedRow = (*m_rows)[0];
    if (!m_selectedColumn && !m_selectedWork) m_selectedColumn = m_columnsObject->First(false);
    if (OnGetLinks)
    {
        OnGetLinks(this, *m_links);
        for (int i = 0; i < m_links->Count(); ++i)
        {
            TLink* l = (*m_links)[i];
            // Marks exactly the links that touch the selected work as selected, and calls the
            // setter only when the state differs.
            const bool selected =
                m_selectedWork && (l->from.work == m_selectedWork || l->to.work == m_selectedWork);
            if (selected != l->getSelected()) l->setSelected(selected);
        }
        m_currentLink = nullptr;
    }
    m_updating = false;
    // Rows are updated only after m_updating is cleared.
    m_rows->Update();
}

void TPlan::Zoom()
{
    TDays& d = *m_days;
    const int n = d.getEnd() - d.getBegin();
    // An empty day range returns before the divisions below.
    if (n == 0) return;
    const int a = clientWidth() - gridWidth();
    // a is the width in pixels right of the grid. Example: a = 800 and n = 100 give a/n = 8, so
    // days at 8 px each. a = 300 gives 3 px per day, so weeks at 21 px. a = 50 gives weeks at 3,
    // not over 4, so four-week steps at 14 px.
    if (a / n > 4)
    {
        // Day width is capped at 50 px, and four-week steps never go below 3 px.
        d.width = d.lead = std::min(a / n, 50);
        d.viewType = vtDays;
        d.step = 1;
    }
    else if (7 * a / n > 4)
    {
        d.width = d.lead = 7 * a / n;
        d.viewType = vtWeeks;
        d.step = 7;
    }
    else
    {
        d.width = d.lead = std::max(28 * a / n, 3);
        d.viewType = vtFourWeeks;
        d.step = 28;
    }
    d.Update();
}

// ---- Lookups ---------------------------------------------------------------------------------------

Smp_Node_Ex* TPlan::getNode(int index) const
{
    // Null when At gives no row for the index.
    TRow* row = m_rows->At(index);
    return row ? row->node : nullptr;
}

TRow* TPlan::GetRow(int py)
{
    const int index = PixelToRow(py);
    // Null for rows above the first visible row or past the last row, as well as for pixels below
    // the rows.
    if (index < m_rows->first || index >= m_rows->Count()) return nullptr;
    return (*m_rows)[index];
}

TColumn* TPlan::GetCol(int px)
{
    // Pixels right of the grid belong to the chart. Both column edges count, so a shared edge
    // pixel goes to the earlier column in collection order.
    if (px > gridWidth()) return nullptr;
    for (int i = 0; i < m_columnsObject->Count(); ++i)
    {
        TColumn* c = m_columnsObject->getItem(i);
        if (c->Visible() && c->left <= px && px <= c->left + c->Width()) return c;
    }
    return nullptr;
}

bool TPlan::CellRect(int column, int row, TRect& rect)
{
    // Only rows inside the visible window give a rectangle. The column index counts hidden columns
    // too.
    if (row < m_rows->first || row > m_rows->last || row >= m_rows->Count()) return false;
    if (column < 0 || column >= m_columnsObject->Count()) return false;
    TColumn* c = m_columnsObject->getItem(column);
    rect = TRect(c->left, y(row), c->left + c->Width(), y(row) + rowHeight());
    return true;
}

void TPlan::IterateVisibleRows(const Closure<void(TRow*)>& visit)
{
    // Stops after the first row below the client area, and always at the last row.
    for (int i = std::max(0, m_rows->first); i < m_rows->Count(); ++i)
    {
        visit((*m_rows)[i]);
        if (y(i) > clientHeight()) break;
    }
}

UnicodeString TPlan::DayName(int day) const
{
    // Widths over 13 px get the long day name, and narrower days get a number.
    return ZM::DayName(m_startDate, day, m_days->width > 13 ? dtfLong : dtfNumber);
}

UnicodeString TPlan::WeekName(int day) const
{
    const int w = m_days->width;
    // In the day view the week name is long from 14 px, short from 10 px and a number below that.
    // Other views show the week of the year only from 15 px, and an empty text below.
    if (m_days->viewType == vtDays)
        return ZM::WeekName(m_startDate, day,
                            w >= 14   ? dtfLong
                            : w >= 10 ? dtfShort
                                      : dtfNumber,
                            m_withoutDate);
    if (w < 15) return UnicodeString();
    return WeekOfYear(m_startDate, day);
}

UnicodeString TPlan::MonthName(int day) const
{
    const int w = m_days->width;
    // 11 px or less gives a number, 12 to 18 px gives the short name, and more gives the long
    // name.
    return ZM::MonthName(m_startDate, day, w <= 11 ? dtfNumber : w > 18 ? dtfLong : dtfShort, m_withoutDate);
}

UnicodeString TPlan::QuarterName(int day) const
{
    const int w = m_days->width;
    // 13 px or less gives a number, 14 to 18 px gives the short name, and more gives the long
    // name.
    return ZM::QuarterName(m_startDate, day,
                           w <= 13  ? dtfNumber
                           : w > 18 ? dtfLong
                                    : dtfShort,
                           m_withoutDate);
}

UnicodeString TPlan::DayNumber(int day) const
{
    // Day 0 is shown as number 1.
    return NumberedText(static_cast<int>(TextId::schedule_day_no_short), day + 1);
}

bool TPlan::IsWorkingDay(int day)
{
    if (OnWorkingDay) return OnWorkingDay(this, day);
    // Without the event, the first five days of each seven counted from day 0 are working days.
    // Since % keeps the sign, a negative day such as -2 gives -2 and counts as working.
    return day % 7 < 5;
}

int TPlan::TextWidth(const UnicodeString& text)
{
    // The back buffer's canvas with the control's font: measuring needs no window.
    m_buffer->Canvas()->Font()->Assign(Font());
    return MeasureTextWidth(m_buffer->Canvas(), text);
}

int TPlan::WeekdayIndex(int day) const
{
    // DayOfTheWeek counts Monday as 1, so this gives 0 for Monday through 6 for Sunday. Without a
    // start date, day 0 takes index 0.
    if (m_startDate.Val != 0) return DayOfTheWeek(DateOfDay(m_startDate, day)) - 1;
    return day % 7;
}

bool TPlan::IsFirstOfMonth(int day) const
{
    // Without a start date every 28th day starts a month, and every 84th day starts a quarter.
    if (m_startDate.Val == 0) return day % 28 == 0;
    return DayOf(DateOfDay(m_startDate, day)) == 1;
}

bool TPlan::IsFirstOfQuarter(int day) const
{
    if (m_startDate.Val == 0) return day % 84 == 0;
    unsigned short yy, mm, dd;
    DateOfDay(m_startDate, day).DecodeDate(&yy, &mm, &dd);
    // True on the first of January, April, July and October.
    return dd == 1 && (mm - 1) % 3 == 0;
}

// ---- Window hooks ----------------------------------------------------------------------------------

void TPlan::InvalidatePlanRect(const TRect& rect)
{
    if (!HandleAllocated()) return;
    RECT r = rect;
    ::InvalidateRect(Handle(), &r, FALSE);
}

void TPlan::SetPlanScroll(int bar, int min, int max, int page, int position)
{
    if (!HandleAllocated()) return;
    SCROLLINFO si{};
    si.cbSize = sizeof(si);
    si.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
    si.nMin = min;
    si.nMax = max;
    // nPage is unsigned, so a negative page is sent as 0.
    si.nPage = static_cast<UINT>(std::max(0, page));
    si.nPos = position;
    SetScrollInfo(Handle(), bar, &si, TRUE);
}

int TPlan::GetPlanScrollPos(int bar, bool track)
{
    // Without a window, the position is the first visible row or day kept by the model.
    if (!HandleAllocated()) return bar == SB_VERT ? m_rows->first : m_days->first;
    SCROLLINFO si{};
    si.cbSize = sizeof(si);
    si.fMask = SIF_POS | SIF_TRACKPOS;
    GetScrollInfo(Handle(), bar, &si);
    // track gives the thumb position while it is dragged, and otherwise the settled position.
    return track ? si.nTrackPos : si.nPos;
}

void TPlan::HidePlanHint()
{
    ReleaseHint();
}

TSize TPlan::LinkImageSize() const
{
    return m_images ? TSize(m_images->Width(), m_images->Height()) : TSize(0, 0);
}

void TPlan::CreateParams(TCreateParams& params)
{
    TCustomControl::CreateParams(params);
    params.Style |= WS_HSCROLL | WS_VSCROLL;
    // Drops CS_HREDRAW and CS_VREDRAW so a change of size does not invalidate the whole client.
    params.WindowClass.style &= ~static_cast<UINT>(CS_HREDRAW | CS_VREDRAW);
}

void TPlan::Resize()
{
    SetPlanClientSize(ClientWidth(), ClientHeight());
    // The buffer only grows. 800×600 followed by a 600×700 client becomes 800×700, so shrinking
    // never reallocates it.
    if (m_buffer->Width() < clientWidth() || m_buffer->Height() < clientHeight())
        m_buffer->SetSize(std::max(m_buffer->Width(), clientWidth()),
                          std::max(m_buffer->Height(), clientHeight()));
    m_rows->Update();
    m_days->Update();
    TCustomControl::Resize();
}

// ---- Painting --------------------------------------------------------------------------------------

void TPlan::PaintMessage(TMessage& message)
{
    PAINTSTRUCT ps{};
    HDC dc = BeginPaint(Handle(), &ps);
    // The buffer is redrawn only when no drag is running, or in the hint and day-drag states, or
    // after a MarkRepaint. During other drags the old image is reused and only the overlay below
    // changes.
    if (m_mouseState == msIdle || m_mouseState == msHeaderHint || m_mouseState == msDragDays || m_needRepaint)
    {
        Draw(TRect(ps.rcPaint));
        m_needRepaint = false;
    }
    const RECT& r = ps.rcPaint;
    // Copies just the invalid rectangle from the buffer. Draw ignores its rectangle and redraws
    // the whole buffer.
    BitBlt(dc, r.left, r.top, r.right - r.left, r.bottom - r.top, m_buffer->Canvas()->Handle(), r.left, r.top,
           SRCCOPY);
    // The overlay goes onto the window after the copy and not into the buffer, so the next copy
    // wipes it.
    if (m_mouseState != msIdle) DrawDynamicState(dc);
    EndPaint(Handle(), &ps);
    message.Result = 0;
}

void TPlan::NcPaint()
{
    HDC dc = GetWindowDC(Handle());
    if (!dc) return;
    RECT wr;
    GetWindowRect(Handle(), &wr);
    const int w = wr.right - wr.left, h = wr.bottom - wr.top;
    // A one-pixel frame: BorderLo on the top and left, BorderHi on the bottom and right, in window
    // coordinates.
    const TColor lo = m_colorsObject->get_colors(ZM_Colors::BorderLo);
    const TColor hi = m_colorsObject->get_colors(ZM_Colors::BorderHi);
    FastHorzLine(dc, 0, 0, w, lo);
    FastVertLine(dc, 0, 0, h, lo);
    FastHorzLine(dc, 0, h - 1, w, hi);
    FastVertLine(dc, w - 1, 0, h, hi);
    ReleaseDC(Handle(), dc);
}

void TPlan::Draw(const TRect&)
{
    // During a setRoot rebuild the buffer keeps its previous image.
    if (m_updating) return;
    TCanvas* canvas = m_buffer->Canvas();
    if (m_buffer->Width() < clientWidth() || m_buffer->Height() < clientHeight())
        m_buffer->SetSize(std::max(m_buffer->Width(), clientWidth()),
                          std::max(m_buffer->Height(), clientHeight()));
    canvas->Font()->Assign(Font());
    HDC dc = canvas->Handle();
    // Starts with no clip region so the header and rows can draw across the whole buffer.
    SelectClipRgn(dc, nullptr);
    DrawHeader(canvas);
    IterateVisibleRows([this, canvas](TRow* row) { DrawRow(canvas, row); });
    // When the visible window runs past the last row, the rest below the rows is filled with
    // Color.
    if (m_rows->last >= m_rows->Count())
        FastFillRect(canvas, TRect(0, y(m_rows->last), clientWidth(), clientHeight()), Color());
    const int gw = gridWidth();
    if (gw < clientWidth())
    {
        // The day background, header included, is clipped to the right of the grid. Works, links
        // and handles are clipped below the header as well, so bars never cover it.
        TClipRect clip(canvas->Handle(), gw, 0, clientWidth(), clientHeight());
        DrawGanttBackground(canvas);
        clip.Reset(gw, headerHeight(), clientWidth(), clientHeight());
        if (m_options.Contains(opDrawWorks))
            IterateVisibleRows([this, canvas](TRow* row) { DrawWorks(canvas, row); });
        DrawSelectedDay(canvas);
        if (m_options.Contains(opDrawLinks)) DrawLinks(canvas);
        DrawHandles(canvas);
        clip.removeClipRect();
    }
}

void TPlan::DrawHeader(TCanvas* canvas)
{
    bool first = true;
    const int h = headerHeight();
    m_columnButton = TRect(); // none while every column is hidden
    for (int i = 0; i < m_columnsObject->Count(); ++i)
    {
        TColumn* c = m_columnsObject->getItem(i);
        if (!c->Visible()) continue;
        TRect cell(c->left, 0, c->left + c->Width(), h);
        if (first)
        {
            m_columnButton = TRect(c->left, 0, c->left + kColumnButtonWidth, h);
            DrawColumnButton(canvas, m_columnButton, m_columnButtonPressed, m_colorsObject.get());
            // The first visible column's caption starts after the button. A column narrower than
            // the button shows no caption.
            cell.left += kColumnButtonWidth;
            first = false;
        }
        if (cell.left < cell.right) DrawColumn(canvas, cell, c->Caption());
    }
}

void TPlan::DrawColumn(TCanvas* canvas, const TRect& rect, const UnicodeString& caption)
{
    HDC dc = canvas->Handle();
    TRect r = rect;
    DrawBorders(dc, r, m_colorsObject.get(), true);
    r.Inflate(-1, -1);
    DrawGradient(dc, r, m_headerHi, m_headerLo);
    r.Inflate(-1, -1);
    DrawTextDC(dc, 0, kBlack, r, caption, DT_CENTER | DT_VCENTER | DT_WORDBREAK);
}

void TPlan::DrawHeaderText(TCanvas* canvas, const TRect& rect, const UnicodeString& text)
{
    // An empty text or a cell with no width draws nothing.
    if (text.IsEmpty() || rect.right <= rect.left) return;
    HDC dc = canvas->Handle();
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, ColorToRGB(kBlack));
    RECT r = rect;
    DrawTextW(dc, text.c_str(), text.Length(), &r, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
}

void TPlan::DrawRow(TCanvas* canvas, TRow* row)
{
    TCell cell(row, nullptr);
    for (int i = 0; i < m_columnsObject->Count(); ++i)
    {
        TColumn* c = m_columnsObject->getItem(i);
        if (!c->Visible()) continue;
        // Editable columns (Editor other than etNone) get a white background, and the others get
        // the Background colour.
        cell.Init(c, c->Editor != etNone ? kWhite : m_colorsObject->get_colors(ZM_Colors::Background));
        // In the selected row, Init's flags are replaced by one of two fixed sets, chosen by
        // whether this is the selected column.
        if (row == m_selectedRow) cell.flags = c == m_selectedColumn ? 0xCB : 0x8B;
        DrawCell(canvas, cell);
    }
}

void TPlan::CellSetData(TCell& cell)
{
    if (OnCellSetData) OnCellSetData(this, cell);
    // A date column's cell given a date and no text shows the date as it types back into its editor.
    if (cell.column && cell.column->Editor == etDateTime && cell.text.IsEmpty() && cell.date.Val != 0)
        cell.text = pal::FormatTypableDateTime(u"ddddd", cell.date, FormatSettings);
}

TCell TPlan::FilledCell(TRow* row, TColumn* column)
{
    // Set up like a cell of DrawRow but without the selection flags. A null column gets the
    // Background colour.
    TCell cell(row, column);
    cell.Init(column, column && column->Editor != etNone ? kWhite
                                                         : m_colorsObject->get_colors(ZM_Colors::Background));
    CellSetData(cell);
    return cell;
}

void TPlan::DrawCell(TCanvas* canvas, TCell& cell)
{
    CellSetData(cell);
    HDC dc = canvas->Handle();
    TRect r = cell.rect;
    TColor background = cell.color;
    // Only a disabled cell whose colour is exactly white takes the Background colour.
    if ((cell.flags & cfDisabled) && ColorToRGB(background) == 0xFFFFFF)
        background = m_colorsObject->get_colors(ZM_Colors::Background);
    const bool header = cell.flags & cfHeader;
    // Borders take one pixel on the right and bottom, and header cells also take one on the left
    // and top.
    if (cell.flags & cfBorders)
    {
        DrawBorders(dc, r, m_colorsObject.get(), header);
        r.right -= 1;
        r.bottom -= 1;
        if (header)
        {
            r.left += 1;
            r.top += 1;
        }
    }
    // The order of choice is header gradient, then focus glass, then row selection glass mixed
    // with the cell colour, then a plain fill.
    if (cell.flags & cfBackground)
    {
        ZM_Colors* c = m_colorsObject.get();
        if (header)
            DrawGradient(dc, r, m_headerHi, m_headerLo);
        else if (cell.flags & cfFocused)
            DrawGlass(canvas, r, c->get_colors(ZM_Colors::FocusGradientHi),
                      c->get_colors(ZM_Colors::FocusGradientMid), c->get_colors(ZM_Colors::FocusGradientLo));
        else if (cell.flags & cfRowSelected)
            DrawGlass(canvas, r, MixColors(background, c->get_colors(ZM_Colors::SelGradientHi), 0),
                      MixColors(background, c->get_colors(ZM_Colors::SelGradientMid), 0),
                      MixColors(background, c->get_colors(ZM_Colors::SelGradientLo), 0));
        else
            FastFillRect(dc, r, background);
    }
    // The custom background gets the rectangle already reduced by the borders and is drawn over
    // the standard fill.
    if ((cell.flags & cfCustomBackground) && OnDrawBackground) OnDrawBackground(this, canvas, r, cell);
    if (cell.flags & cfText)
    {
        if (cell.column && cell.column->DrawTree() && cell.row && cell.row->node)
        {
            // The next row's node, or null at the last row, is passed to DrawTreeStructure along
            // with the root.
            TRow* next = m_rows->At(cell.row->index + 1);
            DrawTreeStructure(canvas->Handle(), r, cell.row->node, next ? next->node : nullptr, m_root, false,
                              m_rows->margin, false);
            // Text is indented by the node's offset measured from the root's level, or from level
            // 0 without a root.
            r.left += GetNodeOffset(cell.row->node, m_root ? m_root->m_level : 0, true);
        }
        r.top += m_rows->margin;
        canvas->Font()->SetStyle(cell.fontStyle);
        // Focused cells always use black text, whatever textColor says.
        DrawTextDC(canvas->Handle(), 6, (cell.flags & cfFocused) ? kBlack : cell.textColor, r, cell.text,
                   cell.format);
        canvas->Font()->SetStyle(TFontStyles());
        if (m_images && cell.column && cell.column->Editor == etBool)
        {
            // Boolean columns draw image slot 2 when checked and slot 3 when not, centred in the
            // cell. An index outside the list draws nothing.
            const int index = cell.checked ? getImageIndex(2) : getImageIndex(3);
            if (index >= 0 && index < m_images->Count())
                m_images->Draw(canvas, (r.left + r.right - m_images->Width()) / 2,
                               (r.top + r.bottom - m_images->Height()) / 2, index,
                               !(cell.flags & cfDisabled));
        }
    }
}

void TPlan::DrawGanttBackground(TCanvas* canvas)
{
    HDC dc = canvas->Handle();
    const int gw = gridWidth(), lead = m_days->lead, h = headerHeight();
    int bottom = clientHeight();
    // When rows end above the bottom, the chart stops one pixel above the first empty row position
    // with a dark line.
    if (m_rows->last >= m_rows->Count())
    {
        bottom = y(m_rows->last) - 1;
        FastHorzLine(dc, gw, bottom, clientWidth(), m_darkLineColor);
    }
    // The lead strip between the grid and the first day is white, with a line at its right edge.
    FastFillRect(dc, gw, 0, gw + lead, bottom, kWhite);
    FastVertLine(dc, gw + lead - 1, 0, bottom, m_lineColor);
    const TRect r(gw + lead, 0, clientWidth(), bottom);
    switch (m_days->viewType)
    {
    case vtDays:
        DrawWeekHeader(canvas, r);
        break;
    case vtWeeks:
        DrawMonthHeader(canvas, r);
        break;
    default:
        DrawQuarterHeader(canvas, r);
        break;
    }
    // The handle is fetched again after the header drawing, which works through the canvas.
    dc = canvas->Handle();
    FastHorzLine(dc, gw, h / 2 - 1, clientWidth(), m_lineColor);
    FastHorzLine(dc, gw, h - 1, clientWidth(), m_lineColor);
    // Only when the selected row is in the visible window, lines mark its top and bottom across
    // the chart.
    if (m_selectedRow && m_selectedRow->index >= m_rows->first && m_selectedRow->index <= m_rows->last)
    {
        const TColor c = OffsetColor(m_darkLineColor, -30);
        const int top = y(m_selectedRow->index);
        FastHorzLine(dc, gw, top - 1, clientWidth(), c);
        FastHorzLine(dc, gw, top + rowHeight() - 1, clientWidth(), c);
    }
    if (m_days->viewType == vtDays && m_mouseState == msHeaderHint) DrawHint(canvas);
    for (const TDateLabel& label : m_dateLabels)
        DrawDateLine(canvas, static_cast<int>(std::trunc(label.date.Val - m_startDate.Val)), label.color);
    if (showBillingPeriod) DrawBillingPeriod(canvas, billingBegin, billingEnd, billingColor);
}

void TPlan::DrawWeekHeader(TCanvas* canvas, const TRect& r)
{
    HDC dc = canvas->Handle();
    const int w = m_days->width, h = headerHeight();
    const TColor freeDay = OffsetColor(m_colorsObject->get_colors(ZM_Colors::Background), 5);
    int x = r.left;
    for (int d = m_days->first; d <= m_days->last; ++d, x += w)
    {
        // Working days are white. Free days use the Background colour offset by 5, and index 6
        // (Sunday) gets the dark closing line.
        FastFillRect(dc, x, r.top, x + w - 1, r.bottom, IsWorkingDay(d) ? kWhite : freeDay);
        FastVertLine(dc, x + w - 1, r.top, r.bottom, WeekdayIndex(d) == 6 ? m_darkLineColor : m_lineColor);
    }
    // Day names fill the lower half of the header only when days are wider than 9 px.
    if (w > 9)
    {
        x = gridWidth() + m_days->lead;
        for (int d = m_days->first; d <= m_days->last; ++d, x += w)
            DrawHeaderText(canvas, TRect(x, h / 2, x + w, h), DayName(d));
    }
    // Week boxes start on the Monday before the first visible day, so a partly visible week still
    // gets its whole box. For first day 10 with weekday index 3, the boxes start at day 7, three
    // widths to the left.
    const int c = WeekdayIndex(m_days->first);
    x = gridWidth() + m_days->lead - c * w;
    for (int d = m_days->first - c; d <= m_days->last; d += 7, x += 7 * w)
    {
        const TRect week(x, 0, x + 7 * w, h / 2 - 1);
        FastFillRect(canvas->Handle(), week, kWhite);
        FastVertLine(canvas->Handle(), week.right - 1, week.top, week.bottom, m_darkLineColor);
        DrawHeaderText(canvas, week, WeekName(d));
    }
}

void TPlan::DrawMonthHeader(TCanvas* canvas, const TRect& r)
{
    const int h = headerHeight();
    FastFillRect(canvas->Handle(), r, kWhite);
    const int w = m_days->width;
    const TDateTextFormat f = w <= 11 ? dtfNumber : w > 18 ? dtfLong : dtfShort;
    int ws = m_days->first, ms = m_days->first;
    // Scans 28 days past the last visible day so the month still running at the right edge gets
    // its closing line and label.
    for (int d = m_days->first; d <= m_days->last + 28; ++d)
    {
        const int next = d + 1;
        // A week box closes after its Sunday and is labelled by that Sunday.
        if (WeekdayIndex(d) == 6)
        {
            const TRect week(cx(ws), h / 2, cx(next), h);
            FastVertLine(canvas->Handle(), week.right - 1, h / 2, r.bottom, m_lineColor);
            DrawHeaderText(canvas, week, WeekName(d));
            ws = next;
        }
        // A month box closes before the first of the next month and is named by its last day d.
        if (IsFirstOfMonth(next))
        {
            const TRect month(cx(ms), 0, cx(next), h / 2 - 1);
            FastVertLine(canvas->Handle(), month.right - 1, 0, r.bottom, m_darkLineColor);
            DrawHeaderText(canvas, month, ZM::MonthName(m_startDate, d, f, m_withoutDate));
            ms = next;
        }
    }
}

void TPlan::DrawQuarterHeader(TCanvas* canvas, const TRect& r)
{
    const int h = headerHeight();
    FastFillRect(canvas->Handle(), r, kWhite);
    const int w = m_days->width;
    const TDateTextFormat f = w <= 13 ? dtfNumber : w > 18 ? dtfLong : dtfShort;
    const int stop = m_days->last + 84;
    int qs = m_days->first;
    // Each outer pass finds the next quarter start i, drawing light lines at month starts on the
    // way. It then closes the quarter begun at qs and names it by its last day, i - 1.
    for (int s = m_days->first;;)
    {
        int i = s + 1;
        for (;; ++i)
        {
            // The scan runs to about 84 days past the last visible day so the quarter covering the
            // right edge is closed.
            if (i - 2 >= stop) return;
            if (IsFirstOfQuarter(i)) break;
            if (IsFirstOfMonth(i)) FastVertLine(canvas->Handle(), cx(i), h / 2, r.bottom, m_lineColor);
        }
        FastVertLine(canvas->Handle(), cx(i), 0, r.bottom, m_darkLineColor);
        DrawHeaderText(canvas, TRect(cx(qs), 0, cx(i), h / 2 - 1),
                       ZM::QuarterName(m_startDate, i - 1, f, m_withoutDate));
        qs = i;
        if (i - 1 >= stop) return;
        s = i;
    }
}

void TPlan::DrawHint(TCanvas* canvas)
{
    // A bubble over the week box of the hint day, with a point of height k reaching down to that
    // day's centre.
    const int h = m_hintDay, c = WeekdayIndex(h), w = m_days->width;
    const TPoint p(cx(h) + w / 2, headerHeight() / 2 + 7);
    const TRect week(cx(h - c), 0, cx(h - c + 7) - 1, headerHeight() / 2 - 1);
    const int k = p.y - week.bottom;
    canvas->Pen()->SetColor(m_darkLineColor);
    canvas->Pen()->SetWidth(1);
    canvas->Pen()->SetStyle(psSolid);
    canvas->Brush()->SetColor(m_hintColor);
    canvas->Brush()->SetStyle(bsSolid);
    // The point's base is kept inside the week box.
    const int right = std::min(p.x + k, week.right - 1), left = std::max(p.x - k, week.left);
    const TPoint points[] = {
        TPoint(week.left - 1, week.top - 1),
        TPoint(week.right, week.top - 1),
        TPoint(week.right, week.bottom),
        TPoint(right, week.bottom),
        TPoint((right + left) / 2, week.bottom + k),
        TPoint(left, week.bottom),
        TPoint(week.left - 1, week.bottom),
    };
    canvas->Polygon(points, 6);
    canvas->Font()->SetStyle(TFontStyles() << fsBold);
    DrawHeaderText(canvas, week, m_hintText);
    canvas->Font()->SetStyle(TFontStyles());
}

void TPlan::DrawDateLine(TCanvas* canvas, int day, TColor color)
{
    // Days outside the visible range draw nothing. The line runs from just below a 10-pixel dot at
    // mid-header down to the end of the rows.
    if (day < m_days->first || day > m_days->last) return;
    const int x = cx(day), m = headerHeight() / 2;
    const int bottom = m_rows->last >= m_rows->Count() ? y(m_rows->last) - 1 : clientHeight();
    canvas->Brush()->SetColor(color);
    canvas->Brush()->SetStyle(bsSolid);
    canvas->Pen()->SetColor(OffsetColor(color, -30));
    canvas->Pen()->SetWidth(1);
    canvas->Pen()->SetStyle(psSolid);
    canvas->FillRect(TRect(x - 1, m + 3, x + 1, bottom));
    canvas->Ellipse(x - 5, m - 4, x + 5, m + 6);
}

void TPlan::DrawBillingPeriod(TCanvas* canvas, int begin, int end, TColor color)
{
    // Drawn when the period overlaps the visible days: a thin bar at mid-header with a circle at
    // each end.
    if (end < m_days->first || begin > m_days->last) return;
    const int x1 = cx(begin), x2 = cx(end), m = headerHeight() / 2;
    canvas->Brush()->SetColor(color);
    canvas->Brush()->SetStyle(bsSolid);
    canvas->Pen()->SetColor(OffsetColor(color, -30));
    canvas->Pen()->SetWidth(1);
    canvas->Pen()->SetStyle(psSolid);
    canvas->FillRect(TRect(x1 - 1, m - 1, x2 - 2, m + 1));
    canvas->Ellipse(x1 - 5, m - 5, x1 + 5, m + 5);
    canvas->Ellipse(x2 - 6, m - 5, x2 + 4, m + 5);
}

void TPlan::DrawSelectedDay(TCanvas* canvas)
{
    // The pin needs the pin flag, a selected day and row, and the image list. It uses image slot 1
    // with its bottom at the row's vertical middle.
    if (!m_pin || m_selectedDay == -1 || !m_selectedRow || !m_images) return;
    const int index = getImageIndex(1);
    if (index < 0 || index >= m_images->Count()) return;
    m_images->Draw(canvas, cx(m_selectedDay), y(m_selectedRow->index) + rowHeight() / 2 - m_images->Height(),
                   index);
}

void TPlan::DrawWorks(TCanvas* canvas, TRow* row)
{
    for (const TWork& w : row->works)
        DrawWork(canvas, w);
}

TColor TPlan::getProperWorkColor(const TWork& work, int day)
{
    // The selected work uses the selection colour and a critical work uses the critical colour. On
    // non-working days the colour is mixed with white.
    const TColor c = &work == m_selectedWork ? m_colorsObject->get_colors(ZM_Colors::SelGradientMid)
                     : work.critical         ? kCriticalWork
                                             : work.color;
    return IsWorkingDay(day) ? c : MixColors(c, kWhite, 0);
}

void TPlan::DrawWork(TCanvas* canvas, const TWork& work)
{
    // Works entirely outside the visible days are skipped.
    if (work.begin > m_days->last || work.end < m_days->first) return;
    const TRect b = work.Rect(0);
    const int L = b.left, T = b.top, R = b.right, Bo = b.bottom;
    const bool selected = &work == m_selectedWork;
    HDC dc;
    if (work.kind == wkSummary)
    {
        // Summary milestones are not drawn. Other summaries draw a bracket hatched with a diagonal
        // brush.
        if (work.IsMilestone()) return;
        const int t2 = T + 3, a = Bo - 6, r = R - 1;
        const TPoint points[] = {TPoint(L, t2),         TPoint(r, t2),    TPoint(r, a),
                                 TPoint(r - 4, Bo - 2), TPoint(r - 8, a), TPoint(L + 8, a),
                                 TPoint(L + 4, Bo - 2), TPoint(L, a)};
        canvas->Pen()->SetWidth(1);
        canvas->Pen()->SetStyle(psSolid);
        canvas->Brush()->SetStyle(bsFDiagonal);
        dc = canvas->Handle();
        // With kNoColor the hatch uses a shade of that colour on a transparent background.
        // Otherwise it uses the work colour offset by -40 over the colour offset by +20.
        if (work.color == kNoColor)
        {
            const TColor c = OffsetColor(kNoColor, -45);
            canvas->Brush()->SetColor(c);
            canvas->Pen()->SetColor(c);
            dc = canvas->Handle();
            SetBkMode(dc, TRANSPARENT);
        }
        else
        {
            const TColor c = OffsetColor(work.color, -40);
            canvas->Brush()->SetColor(c);
            canvas->Pen()->SetColor(c);
            dc = canvas->Handle();
            SetBkMode(dc, OPAQUE);
            SetBkColor(dc, ColorToRGB(OffsetColor(work.color, 20)));
        }
        Polygon(dc, points, 8);
        canvas->Brush()->SetStyle(bsSolid);
        return;
    }
    if (work.IsMilestone())
    {
        TColor brush, pen;
        if (selected)
        {
            brush = m_colorsObject->get_colors(ZM_Colors::SelGradientMid);
            pen = m_colorsObject->get_colors(ZM_Colors::FocusGradientMid);
        }
        else if (work.critical)
        {
            brush = kCriticalWork;
            pen = kCriticalLine;
        }
        else
            brush = pen = kGrey;
        canvas->Brush()->SetStyle(bsSolid);
        canvas->Brush()->SetColor(brush);
        canvas->Pen()->SetStyle(psSolid);
        canvas->Pen()->SetWidth(1);
        canvas->Pen()->SetColor(pen);
        // A milestone is a diamond at its begin x, a third of a row in size.
        DrawDiamond(canvas->Handle(), L, (T + Bo) / 2, rowHeight() / 3);
        return;
    }
    const TColor c = selected        ? m_colorsObject->get_colors(ZM_Colors::SelGradientMid)
                     : work.critical ? kCriticalWork
                                     : work.color;
    dc = canvas->Handle();
    if (m_days->viewType == vtDays)
    {
        // In the day view the bar is filled day by day so free days can take the lighter colour.
        // It starts no further left than one day before the first visible day, which the clip
        // trims. Begin 3 and end 6 fill days 3, 4 and 5.
        const int d0 = std::max(work.begin, m_days->first - 1);
        const int stop = std::min(m_days->last + 1, work.end);
        const int x0 = cx(d0), w = m_days->width;
        for (int d = d0, k = 0; d < stop; ++d, ++k)
            FastFillRect(dc, x0 + k * w, T, x0 + k * w + w, Bo, getProperWorkColor(work, d));
    }
    else
        FastFillRect(dc, b, c);
    // The outline is the fill colour offset by -50.
    DrawRectangle(dc, b, OffsetColor(c, -50));
    const int deadlineImage = getImageIndex(4);
    if (m_images && deadlineImage >= 0 && deadlineImage < m_images->Count())
    {
        const int iw = m_images->Width(), ih = m_images->Height();
        const int iy = (T + Bo - ih) / 2;
        // A value of 0 means no date. The earliest-start image is centred in the day before
        // earliestStart, and the deadline image is centred in the deadline day.
        if (work.earliestStart != 0)
            m_images->Draw(canvas, (cx(work.earliestStart - 1) + cx(work.earliestStart) - iw) / 2, iy,
                           deadlineImage);
        if (work.deadline != 0)
            m_images->Draw(canvas, (cx(work.deadline) + cx(work.deadline + 1) - iw) / 2, iy, deadlineImage);
    }
    auto hatch = [&](TBrushStyle style, const TRect& r)
    {
        canvas->Pen()->SetColor(kRed);
        canvas->Pen()->SetWidth(1);
        canvas->Pen()->SetStyle(psSolid);
        canvas->Brush()->SetColor(kRed);
        canvas->Brush()->SetStyle(style);
        SetBkMode(canvas->Handle(), TRANSPARENT);
        canvas->Rectangle(r);
        canvas->Brush()->SetStyle(bsSolid);
    };
    // Red hatching covers the part of the bar before the earliest start (forward diagonal) and the
    // part after the deadline (backward diagonal), each limited to the bar.
    if (work.earliestStart != 0 && work.begin < work.earliestStart)
        hatch(bsFDiagonal, TRect(cx(work.begin) - 1, T, cx(std::min(work.earliestStart, work.end)), Bo));
    if (work.deadline != 0 && work.deadline < work.end)
        hatch(bsBDiagonal, TRect(cx(std::max(work.deadline, work.begin)) - 1, T, cx(work.end), Bo));
}

void TPlan::DrawHandles(TCanvas* canvas)
{
    // The selected work gets black handles, one at its begin for a milestone and one at each end
    // otherwise.
    const TWork* w = m_selectedWork;
    if (!w || !w->row) return;
    HDC dc = canvas->Handle();
    const int m = cy(w->row->index) + rowHeight() / 2;
    const int b = cx(w->begin);
    if (w->IsMilestone())
        FastFillRect(dc, b - 3, m - 2, b + 2, m + 3, kBlack);
    else
    {
        FastFillRect(dc, b - 4, m - 2, b + 1, m + 3, kBlack);
        const int e = cx(w->end);
        FastFillRect(dc, e - 2, m - 2, e + 3, m + 3, kBlack);
    }
}

void TPlan::DrawLinks(TCanvas* canvas)
{
    // m_linkButtons is rebuilt on every draw. Unselected links are drawn in the first pass and
    // selected ones in the second, so selected links lie on top.
    m_linkButtons.Clear();
    for (int pass = 0; pass < 2; ++pass)
        for (int i = 0; i < m_links->Count(); ++i)
        {
            const TLink* l = (*m_links)[i];
            if (l->getSelected() == (pass == 1)) DrawLink(canvas, l);
        }
}

void TPlan::DrawLink(TCanvas* canvas, const TLink* link)
{
    const TLinkPoint &from = link->from, &to = link->to;
    const TRows& rows = *m_rows;
    const TDays& days = *m_days;
    // Links with an unknown row (-1) are skipped, as are links with both ends above, below, before
    // or after the visible window.
    if (from.row == -1 || to.row == -1) return;
    if (from.row < rows.first && to.row < rows.first) return;
    if (from.row > rows.last && to.row > rows.last) return;
    if (from.day < days.first && to.day < days.first) return;
    if (from.day > days.last && to.day > days.last) return;
    const int h = rowHeight();
    const TPoint p1(cx(from.day) - 1, cy(from.row) + h / 2);
    // The arrow ends at the start day plus lag in the target row, not at the target day. tx keeps
    // the target day for the dotted extension in DrawArrow.
    const TPoint p2(cx(from.day + link->lag) - 1, cy(to.row) + h / 2);
    const int tx = cx(to.day);
    const bool up = to.row < from.row;
    int type;
    // Picks the route: 0 goes down then across, 1 goes across then down, and 2 steps out by o,
    // runs across, then goes down. Example: stop to start with lag 0 and the target below gives 0,
    // and with the target above gives 1.
    if (from.type == ltStop && to.type == ltStop)
        type = link->lag >= 0 ? 1 : 0;
    else if (from.type == ltStop && to.type == ltStart)
        type = link->lag < 0 ? 2 : up ? 1 : 0;
    else if (from.type == ltStart && to.type == ltStop)
        type = link->lag > 0 ? 2 : 0;
    else
        type = link->lag < 0 ? 1 : 0;
    // With h = 20 and the target below, type 2 gives -9 and the other types give -8. With the
    // target above they give 11 and 8.
    const int o = type == 2 ? (up ? h : -h) / 2 + 1 : up ? h / 2 - 2 : 2 - h / 2;
    DrawArrow(canvas, type, link, p1, p2, tx, o);
}

void TPlan::DrawArrow(TCanvas* canvas, int type, const TLink* link, TPoint p1, TPoint p2, int tx, int o)
{
    const bool up = link->to.row < link->from.row;
    // s and v are the 2-pixel diagonal corners, turned by the lag's sign and by the direction.
    const int s = link->lag < 0 ? 2 : -2, v = up ? 2 : -2;
    const bool freeDays = link->showFreeDays && m_days->viewType == vtDays;
    const TColor color = link->getColor();
    // Selected links and links with an error are drawn 2 px wide.
    const int penWidth = link->getSelected() || link->error ? 2 : 1;
    canvas->Pen()->SetColor(color);
    canvas->Pen()->SetStyle(psSolid);
    canvas->Pen()->SetWidth(penWidth);
    canvas->Brush()->SetColor(color);
    canvas->Brush()->SetStyle(bsSolid);
    // A split link stays in one row. It draws no start square, type 0 only sets the head along the
    // row top, and dotted lines are added below.
    const bool split = link->split && link->from.row == link->to.row;
    const int half = (rowHeight() - m_rows->margin) / 2;
    if (!split)
    {
        const int e = link->from.type == ltStop ? 1 : 0;
        canvas->FillRect(TRect(p1.x - 2 + e, p1.y - 2, p1.x + 2 + e, p1.y + 2));
    }
    canvas->MoveTo(p1.x, p1.y);
    auto freeStep = [&](int x, int yy)
    {
        if (freeDays) DrawWorkingDaysLine(canvas, x, yy, link);
    };
    TPoint headFrom, headTo = p2;
    switch (type)
    {
    case 0:
        if (!split)
        {
            canvas->LineTo(p1.x, p2.y + v);
            canvas->LineTo(p1.x - s, p2.y);
            canvas->LineTo(p2.x - s, p2.y);
            freeStep(p2.x - s, p2.y);
            headFrom = TPoint(p1.x, p1.x == p2.x ? p1.y : p2.y);
        }
        else
        {
            const int yt = p1.y + 4 - half;
            headFrom = TPoint(p1.x, yt);
            headTo = TPoint(p2.x, yt);
        }
        break;
    case 1:
        canvas->LineTo(p2.x + s, p1.y);
        freeStep(p2.x + s, p1.y);
        canvas->LineTo(p2.x, p1.y - v);
        canvas->LineTo(p2.x, p2.y);
        headFrom = TPoint(p2.x, p1.y);
        break;
    case 2:
        canvas->LineTo(p1.x, p1.y + v - o);
        canvas->LineTo(p1.x - s, p1.y - o);
        canvas->LineTo(p2.x + s, p1.y - o);
        freeStep(p2.x + s, p1.y - o);
        canvas->LineTo(p2.x, p1.y - v - o);
        canvas->LineTo(p2.x, p2.y);
        headFrom = TPoint(p2.x, p1.y);
        break;
    default:
        return;
    }
    canvas->Pen()->SetWidth(1);
    DrawArrowHead(canvas->Handle(), headFrom.x, headFrom.y, headTo.x, headTo.y, 20);
    canvas->Pen()->SetWidth(penWidth);
    // When the lag moves the arrow off the target day, a dotted line joins the head to that day.
    if (p2.x != tx)
    {
        canvas->Pen()->SetStyle(psDot);
        canvas->Pen()->SetWidth(1);
        canvas->Brush()->SetStyle(bsClear);
        HDC dc = canvas->Handle();
        SetBkMode(dc, TRANSPARENT);
        canvas->MoveTo(p2.x, p2.y);
        canvas->LineTo(tx, p2.y);
        canvas->Pen()->SetStyle(psSolid);
        canvas->Brush()->SetStyle(bsSolid);
    }
    if (split)
    {
        HDC dc = canvas->Handle();
        HGDIOBJ old = SelectObject(dc, link->getSelected() ? Static::yellow_dot_pen : Static::gray_dot_pen);
        SetBkMode(dc, TRANSPARENT);
        for (int yb : {p1.y + 3 - half, p1.y - 4 + half})
            Line(dc, p1.x, yb, p2.x, yb);
        SelectObject(dc, old);
    }
    if (link->getSelected() && m_images)
    {
        // The button rectangle of a selected link is recorded in m_linkButtons together with the
        // link.
        const TRect r = link->GetButtonRect(m_selectedRow && link->to.row == m_selectedRow->index);
        const int index = getImageIndex(0);
        if (index >= 0 && index < m_images->Count()) m_images->Draw(canvas, r.left, r.top, index);
        m_linkButtons.Add(link, r);
    }
}

void TPlan::DrawWorkingDaysLine(TCanvas* canvas, int x, int yy, const TLink* link)
{
    canvas->Pen()->SetWidth(1);
    canvas->Pen()->SetStyle(psDot);
    canvas->Brush()->SetStyle(bsSolid);
    canvas->Brush()->SetColor(OffsetColor(m_colorsObject->get_colors(ZM_Colors::GradientHi), 5));
    HDC dc = canvas->Handle();
    SetBkMode(dc, OPAQUE);
    SetBkColor(dc, ColorToRGB(OffsetColor(m_colorsObject->get_colors(ZM_Colors::GradientHi), 5)));
    // Walks the days from the start day across the lag, in either direction, and marks non-working
    // days with dotted segments. Selected links get a second segment one pixel higher.
    const int a = link->from.day, b = link->from.day + link->lag;
    for (int d = std::min(a, b); d < std::max(a, b); ++d)
    {
        if (IsWorkingDay(d)) continue;
        if (link->getSelected())
        {
            const int end = IsWorkingDay(d + 1) ? cx(d + 1) - 1 : cx(d + 2) - 1;
            Line(dc, cx(d) + 1, yy - 1, end, yy - 1);
        }
        const int d2 = IsWorkingDay(d + 1) ? d : d + 1;
        Line(dc, cx(d) + 1, yy, cx(d2 + 1) - 1, yy);
        // Two free days in a row are drawn as one segment. With the default rule, day 5 merges
        // with day 6 and the loop goes on at day 7.
        d = d2;
    }
    // Restores the link's pen and moves to (x, yy) so the caller's next LineTo continues the path.
    canvas->Pen()->SetStyle(psSolid);
    canvas->Brush()->SetStyle(bsSolid);
    canvas->Brush()->SetColor(link->getColor());
    canvas->Pen()->SetWidth(link->getSelected() || link->error ? 2 : 1);
    canvas->MoveTo(x, yy);
}

void TPlan::DrawDynamicState(HDC dc)
{
    // Drawn straight on the window's device context, so this never enters the buffer.
    TCanvas canvas(dc);
    const int gw = gridWidth(), h = headerHeight();
    switch (m_mouseState)
    {
    case msLink:
    {
        TClipRect clip(dc, gw, h, clientWidth(), clientHeight());
        const TPoint s(cx(m_linkStartDay), cy(m_linkStartRow) + rowHeight() / 2);
        const TPoint m(cx(m_linkDay), cy(m_linkRow) + rowHeight() / 2);
        // While linking, an elbow arrow runs from the start day to the current day. A small square
        // marks a snapped end.
        if (s != m)
        {
            canvas.Pen()->SetColor(kBlack);
            canvas.Brush()->SetColor(kBlack);
            canvas.MoveTo(s.x, s.y);
            canvas.LineTo(s.x, m.y);
            canvas.LineTo(m.x, m.y);
            DrawArrowHead(canvas.Handle(), s.x, m.x == s.x ? s.y : m.y, m.x, m.y, 20);
        }
        if (m_snapped) FastFillRect(canvas.Handle(), m.x - 4, m.y - 3, m.x + 3, m.y + 4, kBlack);
        break;
    }
    case msMoveWork:
    {
        // A move with no shift draws nothing. Otherwise it shows the outline at the shifted
        // position and the shift as signed days, for example -2.
        if (!m_selectedWork || m_dayShift == 0) break;
        TClipRect clip(dc, gw, h, clientWidth(), clientHeight());
        HDC cdc = canvas.Handle();
        SetBkMode(cdc, TRANSPARENT);
        TRect b = m_selectedWork->Rect(m_dayShift);
        if (m_selectedWork->IsMilestone())
        {
            canvas.Pen()->SetColor(kBlack);
            canvas.Brush()->SetStyle(bsClear);
            DrawDiamond(canvas.Handle(), b.left, (b.top + b.bottom) / 2, rowHeight() / 3);
            b.left += rowHeight() / 2;
        }
        else
        {
            DrawRectangle(cdc, b, kBlack);
            b.left += m_grabOffset;
            b.right = clientWidth();
        }
        UnicodeString text = StringPrintf(u"%d", m_dayShift);
        RECT r = b;
        cdc = canvas.Handle();
        SetBkMode(cdc, TRANSPARENT);
        SetTextColor(cdc, ColorToRGB(kBlack));
        DrawTextW(cdc, text.c_str(), text.Length(), &r, DT_SINGLELINE | DT_VCENTER);
        break;
    }
    case msResizeColumn:
    case msMoveColumn:
    {
        const bool resize = m_mouseState == msResizeColumn;
        canvas.Pen()->SetColor(kBlack);
        canvas.Pen()->SetStyle(resize ? psDot : psSolid);
        canvas.Pen()->SetWidth(resize ? 1 : 3);
        // A column resize shows a dotted 1 px line, and a column move shows a 3 px insert line,
        // each down to the last visible row.
        const int x = resize ? m_resizeLine : m_insertLine;
        canvas.MoveTo(x, 0);
        canvas.LineTo(x, y(m_rows->last));
        break;
    }
    default:
        break;
    }
}

} // namespace ZM

namespace ZM
{
TPlan* TColumns::getPlan() const
{
    // Null when the collection's owner is not a TPlan.
    return dynamic_cast<TPlan*>(GetOwner());
}
} // namespace ZM
