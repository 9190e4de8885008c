/*
 * Repaints the grid. The Invalidate functions turn cell ranges into pixel boxes through BoxRect
 * and invalidate only those boxes. The sizing and moving hooks invalidate the whole control,
 * because Paint draws those lines itself. Paint splits the grid into the fixed corner, the fixed
 * row band, the fixed column band and the scrolling area. DrawCells paints each part, and then
 * Paint fills the space past the last cells and draws any sizing or moving line that m_gridState
 * calls for.
 */
#include "platform/controls/grids.h"

#include "platform/controls/grid_axis.h"

using pal::PointInGridRect;

// ---- TCustomGrid: invalidation

void TCustomGrid::InvalidateRect(const TGridRect& rect)
{
    if (!HandleAllocated()) return;
    TRect r = BoxRect(rect.Left, rect.Top, rect.Right, rect.Bottom);
    // An empty box is skipped, except one of zero width with height, which gains width from the
    // grid line added next.
    if (r.IsEmpty() && !(r.Width() == 0 && r.Height() > 0)) return;
    // The lines after the cells belong to them.
    r.right += m_gridLineWidth;
    r.bottom += m_gridLineWidth;
    ::InvalidateRect(m_handle, &r, FALSE);
}

void TCustomGrid::InvalidateCell(int col, int row)
{
    InvalidateRect({col, row, col, row});
}

void TCustomGrid::InvalidateRow(int row)
{
    if (!HandleAllocated()) return;
    // A row is invalidated from column 0 to one column past the visible ones.
    InvalidateRect({0, row, m_topLeft.X + VisibleColCount() + 1, row});
}

void TCustomGrid::InvalidateCol(int col)
{
    if (!HandleAllocated()) return;
    InvalidateRect({col, 0, col, m_topLeft.Y + VisibleRowCount() + 1});
}

void TCustomGrid::InvalidateGrid()
{
    Invalidate();
}

void TCustomGrid::DrawMove()
{
    // The destination line is painted by Paint; only the band around it changes.
    Invalidate();
}

void TCustomGrid::DrawSizingLine()
{
    Invalidate();
}

// ---- Painting

TGridDrawState TCustomGrid::CellDrawState(int col, int row, bool fixed)
{
    TGridDrawState state;
    if (fixed) state << gdFixed;
    // Fixed cells carry only gdFixed; focus and selection apply to scrolling cells.
    if (!fixed)
    {
        if (IsActiveControl() && row == m_current.Y && col == m_current.X) state << gdFocused;
        if (PointInGridRect(col, row, Selection())) state << gdSelected;
    }
    return state;
}

void TCustomGrid::DrawCells(int firstCol, int firstRow, int startX, int startY, int stopX, int stopY,
                            TGridDrawState includeState, const TGridDrawInfo& di)
{
    TCanvas* canvas = Canvas();
    HDC dc = canvas->Handle();
    // In the fixed area the lines are black when their option is set, and otherwise take the fixed
    // color and so blend in. Scrolling lines are silver, or the grid color when they are turned
    // off.
    bool fixedArea = includeState.Contains(gdFixed);
    int lineW = di.Horz.EffectiveLineWidth;
    int lineH = di.Vert.EffectiveLineWidth;
    TColor vertLine = fixedArea ? (m_options.Contains(goFixedVertLine) ? clBlack : m_fixedColor)
                                : (m_options.Contains(goVertLine) ? clSilver : m_color);
    TColor horzLine = fixedArea ? (m_options.Contains(goFixedHorzLine) ? clBlack : m_fixedColor)
                                : (m_options.Contains(goHorzLine) ? clSilver : m_color);
    int y = startY;
    // Rows and columns stop at the pixel limit or at the last cell, whichever comes first.
    for (int row = firstRow; y < stopY && row < m_rowCount; ++row)
    {
        int h = ExtentOf(row, false);
        // A hidden row or column (negative extent) is skipped and takes no space.
        if (h < 0) continue;
        int x = startX;
        for (int col = firstCol; x < stopX && col < m_colCount; ++col)
        {
            int w = ExtentOf(col, true);
            if (w < 0) continue;
            TRect where(x, y, x + w, y + h);
            TRect withLines(x, y, x + w + lineW, y + h + lineH);
            // Cells outside the clip region are not drawn, but x still advances past them.
            if (RectVisible(dc, &withLines))
            {
                bool fixed = fixedArea || col < m_fixedCols || row < m_fixedRows;
                TGridDrawState state = CellDrawState(col, row, fixed) + includeState;
                // With default drawing, the font and background are set and filled before
                // DrawCell. A selected cell is highlighted unless it is the focused cell, in which
                // case it is highlighted only with goDrawFocusSelected or goRowSelect.
                if (m_defaultDrawing)
                {
                    canvas->Font()->Assign(Font());
                    if (state.Contains(gdFixed))
                        canvas->Brush()->SetColor(m_fixedColor);
                    else if (state.Contains(gdSelected) &&
                             (!state.Contains(gdFocused) || m_options.Contains(goDrawFocusSelected) ||
                              m_options.Contains(goRowSelect)))
                    {
                        canvas->Brush()->SetColor(clHighlight);
                        canvas->Font()->SetColor(clHighlightText);
                    }
                    else
                        canvas->Brush()->SetColor(m_color);
                    canvas->FillRect(where);
                }
                DrawCell(col, row, where, state);
                // The raised 3D edge is drawn on fixed cells only when both line widths are
                // positive.
                if (m_defaultDrawing && state.Contains(gdFixed) && m_ctl3D && lineW > 0 && lineH > 0)
                {
                    RECT edge = where;
                    DrawEdge(dc, &edge, BDR_RAISEDINNER, BF_RECT);
                }
                // No cell focus rectangle is drawn under row select, where Paint draws one across
                // the row, or when the editor is always shown.
                if (m_defaultDrawing && state.Contains(gdFocused) && !m_options.Contains(goRowSelect) &&
                    !(m_options.Contains(goEditing) && m_options.Contains(goAlwaysShowEditor)))
                    canvas->DrawFocusRect(where);
                if (lineW > 0)
                {
                    canvas->Brush()->SetColor(vertLine);
                    // The vertical line runs the cell height plus the horizontal line width, so
                    // the corner where the lines cross is filled.
                    canvas->FillRect(TRect(where.right, y, where.right + lineW, y + h + lineH));
                }
                if (lineH > 0)
                {
                    canvas->Brush()->SetColor(horzLine);
                    canvas->FillRect(TRect(x, where.bottom, x + w + lineW, where.bottom + lineH));
                }
            }
            x += w + lineW;
        }
        y += h + lineH;
    }
}

void TCustomGrid::PaintRegions(const TGridDrawInfo& di, const TRegionPainter& paint)
{
    // The four regions are the fixed corner, then the fixed rows across the columns scrolled from
    // m_topLeft.X, then the fixed columns down the rows scrolled from m_topLeft.Y, and last the
    // scrolling cells, which get no gdFixed.
    TGridDrawState fixed{gdFixed};
    int hFix = di.Horz.FixedBoundary;
    int vFix = di.Vert.FixedBoundary;
    paint(0, 0, 0, 0, hFix, vFix, fixed);
    paint(m_topLeft.X, 0, hFix, 0, di.Horz.GridBoundary, vFix, fixed);
    paint(0, m_topLeft.Y, 0, vFix, hFix, di.Vert.GridBoundary, fixed);
    paint(m_topLeft.X, m_topLeft.Y, hFix, vFix, di.Horz.GridBoundary, di.Vert.GridBoundary, TGridDrawState());
}

void TCustomGrid::Paint()
{
    TGridDrawInfo di;
    CalcDrawInfo(di);
    PaintRegions(di, [&](int c, int r, int x1, int y1, int x2, int y2, TGridDrawState state)
                 { DrawCells(c, r, x1, y1, x2, y2, state, di); });
    TCanvas* canvas = Canvas();
    if (m_options.Contains(goRowSelect) && m_defaultDrawing && IsActiveControl())
    {
        // Under row select the focus rectangle spans the current row from the first scrolling
        // column to the last column.
        TRect r = BoxRect(m_fixedCols, m_current.Y, m_colCount - 1, m_current.Y);
        if (!r.IsEmpty()) canvas->DrawFocusRect(r);
    }
    canvas->Brush()->SetColor(m_color);
    // The area to the right of and below the last drawn cells is filled with the grid color.
    if (di.Horz.GridBoundary < di.Horz.GridExtent)
        canvas->FillRect(TRect(di.Horz.GridBoundary, 0, di.Horz.GridExtent, di.Vert.GridBoundary));
    if (di.Vert.GridBoundary < di.Vert.GridExtent)
        canvas->FillRect(TRect(0, di.Vert.GridBoundary, di.Horz.GridExtent, di.Vert.GridExtent));
    canvas->Brush()->SetColor(clBlack);
    // The sizing line is 1 pixel wide; the moving line is 2 pixels, centred on m_movingLine.
    if (m_sizingLine >= 0 && m_gridState == gsColSizing)
        canvas->FillRect(TRect(m_sizingLine, 0, m_sizingLine + 1, di.Vert.GridExtent));
    if (m_sizingLine >= 0 && m_gridState == gsRowSizing)
        canvas->FillRect(TRect(0, m_sizingLine, di.Horz.GridExtent, m_sizingLine + 1));
    if (m_movingLine >= 0 && m_gridState == gsColMoving)
        canvas->FillRect(TRect(m_movingLine - 1, 0, m_movingLine + 1, di.Vert.GridExtent));
    if (m_movingLine >= 0 && m_gridState == gsRowMoving)
        canvas->FillRect(TRect(0, m_movingLine - 1, di.Horz.GridExtent, m_movingLine + 1));
}
