#pragma once
// The state of the plan chart that its parts share (rows, days, links, selection, client size)
// with the coordinate mapping, apart from the window that shows it. The chart control derives
// from it and answers the window hooks; tests can drive the parts on their own.
//
// Mapping (integer arithmetic, quotients toward zero):
//   x(d) = gridWidth + lead + (d - first) * width / step   cx: x clamped to [gridWidth - lead, ClientWidth +
//   lead] y(r) = headerHeight + (r - firstRow) * rowHeight        cy: y clamped to [headerHeight - 10,
//   ClientHeight + 10]

#include <memory>

#include "zm/controls/zm_plan_columns.h"
#include "zm/controls/zm_plan_links.h"
#include "zm/controls/zm_plan_ranges.h"

class ZM_Colors;

namespace ZM
{

// Scroll bars and scroll codes, numbered as the window system numbers them.
enum : int
{
    kBarHorz = 0,
    kBarVert = 1,
    kLineUp = 0,
    kLineDown = 1,
    kPageUp = 2,
    kPageDown = 3,
    kThumbPosition = 4,
    kThumbTrack = 5,
    kTop = 6,
    kBottom = 7
};

class TPlanCore
{
public:
    TPlanCore();
    virtual ~TPlanCore();
    TPlanCore(const TPlanCore&) = delete;
    TPlanCore& operator=(const TPlanCore&) = delete;

    TColumns* getColumnList() const { return m_columns; }
    ZM_Colors* getColorList() const { return m_colors; }
    TRows& getRows() { return *m_rows; }
    TDays& getDays() { return *m_days; }
    TLinks& getLinks() { return *m_links; }
    TLinkButtons& getLinkButtons() { return m_linkButtons; }

    int gridWidth() const;
    int headerHeight() const;
    int rowHeight() const { return m_rows->height; }
    int clientWidth() const { return m_clientWidth; }
    int clientHeight() const { return m_clientHeight; }

    int x(int day) const;
    int cx(int day) const;
    int y(int row) const;
    int cy(int row) const;
    int DayToPixel(int day) const { return cx(day); }
    int DayToPixel(int day, bool clamped) const { return clamped ? cx(day) : x(day); }
    int RowToPixel(int row) const { return cy(row); }
    int PixelToDay(int px) const;
    int PixelToRow(int py) const;

    void InvalidateGantt();
    void InvalidateGrid();
    void InvalidateRow(int index);
    void InvalidateRect(const TPoint& a, const TPoint& b);
    void InvalidateRect(const TPoint& p, int halfSize);
    void InvalidateRect(int left, int top, int right, int bottom);

    TWork* getSelectedWork() const { return m_selectedWork; }
    TRow* getSelectedRow() const { return m_selectedRow; }
    TColumn* getSelectedColumn() const { return m_selectedColumn; }
    const TLink* getCurrentLink() const { return m_currentLink; }
    void clearCurrentLink() { m_currentLink = nullptr; }
    // Sets the full-repaint mark: the next paint redraws the back buffer.
    void MarkRepaint() { m_needRepaint = true; }

    // Window hooks.
    virtual void InvalidatePlanRect(const TRect& rect) = 0;
    virtual void SetPlanScroll(int bar, int min, int max, int page, int position) = 0;
    // The bar's position, or its 32-bit track position while the thumb is dragged.
    virtual int GetPlanScrollPos(int bar, bool track) = 0;
    virtual void HidePlanHint() = 0;
    // Size of one image of the link images (0 x 0 without images).
    virtual TSize LinkImageSize() const = 0;

protected:
    void SetPlanClientSize(int width, int height)
    {
        m_clientWidth = width;
        m_clientHeight = height;
    }
    void SetParts(TColumns* columns, ZM_Colors* colors)
    {
        m_columns = columns;
        m_colors = colors;
    }

    std::unique_ptr<TRows> m_rows;
    std::unique_ptr<TDays> m_days;
    std::unique_ptr<TLinks> m_links;
    TLinkButtons m_linkButtons;
    TRow* m_selectedRow = nullptr;
    TColumn* m_selectedColumn = nullptr;
    TWork* m_selectedWork = nullptr;
    const TLink* m_currentLink = nullptr;
    bool m_needRepaint = false;

private:
    TColumns* m_columns = nullptr;
    ZM_Colors* m_colors = nullptr;
    int m_clientWidth = 0;
    int m_clientHeight = 0;
};

} // namespace ZM
