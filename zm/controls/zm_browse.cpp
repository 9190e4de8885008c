/*
 * Shows text lines from the GetTextLine callback on a string grid. Lines are read either all at
 * once (fill) or one by one as rows are first painted (prepare, with g_notRead marks). add_line
 * splits each line into a text layer in column 0 and a frame-graphics layer in column 1.
 * reset_cols_width turns the widest line into columns of m_stepWidth pixels, which serve only as
 * horizontal scroll steps. DrawCell paints each row once as a whole strip: first the text, offset
 * by the scroll position, then each frame character. A frame character is looked up in kFrames and
 * drawn as arms by draw_line or as a block by draw_rect. Update switches the colours when the
 * focus changes.
 */
#include "zm/controls/zm_browse.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace
{
// The not-read mark in the object slot of column 0.
TObject g_notRead;

// Shown as the single line when no GetTextLine callback is set.
const char kNoData[] = "Brak funkcji danych !";

// The codes is_graphics treats as frame characters while FullGrahics is set; kReducedSet is used
// otherwise.
const unsigned char kFullSet[] = {0xDA, 0xC2, 0xBF, 0xC3, 0xC5, 0xB4, 0xC0, 0xC1, 0xD9, 0xB3, 0xC4,
                                  0xC9, 0xCB, 0xBB, 0xCC, 0xCE, 0xB9, 0xC8, 0xCA, 0xBC, 0xBA, 0xCD,
                                  0xD5, 0xD1, 0xB8, 0xC6, 0xD8, 0xB5, 0xD3, 0xD0, 0xBD, 0xC7, 0xD7,
                                  0xB6, 0xD6, 0xD2, 0xB7, 0xD4, 0xCF, 0xBE, 0xDB, 0xDD};
// Without the codes that are Polish letters in Windows-1250; EE and E9 stand in for B3 and BF.
const unsigned char kReducedSet[] = {0xEE, 0xE9, 0xDA, 0xC2, 0xC3, 0xC5, 0xB4, 0xC0, 0xC1, 0xD9,
                                     0xC4, 0xC9, 0xCB, 0xBB, 0xCC, 0xCE, 0xC8, 0xBC, 0xBA, 0xCD,
                                     0xD5, 0xB8, 0xD8, 0xB5, 0xD0, 0xBD, 0xC7, 0xD7, 0xB6, 0xD6,
                                     0xD2, 0xB7, 0xD4, 0xCF, 0xBE, 0xDB, 0xDD, 0xB2};

// Arms left, right, top, bottom (-1: none), or a block (block >= 0).
struct FrameChar
{
    unsigned char code;
    // Each arm value is a COOPERANT_type handed to draw_line for that side; block is a
    // DRAW_RECT_type handed to draw_rect.
    int arms[4];
    int block;
};

// A graphics code without an entry here is skipped by draw_graphics.
const FrameChar kFrames[] = {
    {0xB3, {-1, -1, 4, 4}, -1},  {0xEE, {-1, -1, 4, 4}, -1},   {0xC4, {1, 1, -1, -1}, -1},
    {0xDA, {-1, 1, -1, 4}, -1},  {0xBF, {1, -1, -1, 4}, -1},   {0xE9, {1, -1, -1, 4}, -1},
    {0xC0, {-1, 1, 4, -1}, -1},  {0xD9, {1, -1, 4, -1}, -1},   {0xC3, {-1, 1, 4, 4}, -1},
    {0xB4, {1, -1, 4, 4}, -1},   {0xC2, {1, 1, -1, 4}, -1},    {0xC1, {1, 1, 4, -1}, -1},
    {0xC5, {1, 1, 4, 4}, -1},    {0xBA, {-1, -1, 16, 16}, -1}, {0xCD, {10, 10, -1, -1}, -1},
    {0xC9, {-1, 9, -1, 15}, -1}, {0xBB, {11, -1, -1, 17}, -1}, {0xC8, {-1, 11, 17, -1}, -1},
    {0xBC, {9, -1, 15, -1}, -1}, {0xCC, {-1, 8, 17, 15}, -1},  {0xB9, {6, -1, 15, 17}, -1},
    {0xCB, {11, 9, -1, 14}, -1}, {0xCA, {9, 11, 12, -1}, -1},  {0xCE, {6, 8, 12, 14}, -1},
    {0xD5, {-1, 10, -1, 3}, -1}, {0xB8, {10, -1, -1, 3}, -1},  {0xD4, {-1, 10, 5, -1}, -1},
    {0xBE, {10, -1, 5, -1}, -1}, {0xC6, {-1, 8, 4, 4}, -1},    {0xB5, {6, -1, 4, 4}, -1},
    {0xD1, {10, 10, -1, 5}, -1}, {0xCF, {10, 10, 3, -1}, -1},  {0xD8, {10, 10, 3, 5}, -1},
    {0xD6, {-1, 0, -1, 16}, -1}, {0xB7, {2, -1, -1, 16}, -1},  {0xD3, {-1, 0, 16, -1}, -1},
    {0xBD, {2, -1, 16, -1}, -1}, {0xC7, {-1, 2, 16, 16}, -1},  {0xB6, {0, -1, 16, 16}, -1},
    {0xD2, {1, 1, -1, 16}, -1},  {0xD0, {1, 1, 16, -1}, -1},   {0xD7, {0, 2, 16, 16}, -1},
    {0xDB, {-1, -1, -1, -1}, 4}, {0xDD, {-1, -1, -1, -1}, 0},
};

// Linear search; null for a code without an entry.
const FrameChar* FindFrame(unsigned char code)
{
    for (const FrameChar& f : kFrames)
        if (f.code == code) return &f;
    return nullptr;
}

int Mid(int a, int b)
{
    // Midpoint rounded up: Mid(0, 7) is 4 and Mid(0, 8) is also 4.
    return (a + b + 1) / 2;
}

int CeilDiv(int a, int b)
{
    // Ceiling division for positive b, so CeilDiv(304, 20) is 16; for b of zero or less it returns
    // a unchanged.
    return b > 0 ? (a + b - 1) / b : a;
}
} // namespace

ZM_browse::ZM_browse(TComponent* owner) : TStringGrid(owner)
{
    SetColCount(2);
    SetRowCount(1);
    SetFixedRows(0);
    SetFixedCols(0);
    SetGridLineWidth(0);
    // With default drawing off, cell painting is left to DrawCell.
    SetDefaultDrawing(false);
    SetOptions(TGridOptions{goThumbTracking});
    // The brush draw_rect fills blocks with; Update keeps its colour equal to the foreground.
    m_blockBrush = std::make_unique<TBrush>();
    m_blockBrush->SetColor(clWindowText);
}

ZM_browse::~ZM_browse() = default;

void ZM_browse::Register()
{
    // Design-time palette "ZM": nothing to do at run time.
}

bool ZM_browse::is_graphics(unsigned char c) const
{
    if (FullGrahics) return std::find(std::begin(kFullSet), std::end(kFullSet), c) != std::end(kFullSet);
    return std::find(std::begin(kReducedSet), std::end(kReducedSet), c) != std::end(kReducedSet);
}

// ---- Lines -------------------------------------------------------------------------------------

void ZM_browse::clear()
{
    // Back to one empty row of two columns (text and graphics), with any unread mark cleared.
    SetRowCount(1);
    SetColCount(2);
    SetCells(0, 0, UnicodeString());
    SetCells(1, 0, UnicodeString());
    SetObjects(0, 0, nullptr);
    m_longestRow = 0;
}

void ZM_browse::prepare(void* userData, int fixedWidth, int rows)
{
    clear();
    m_userData = userData;
    // A negative width becomes 0, which means the columns follow the lines; at least one row is
    // kept.
    m_fixedWidth = std::max(fixedWidth, 0);
    SetRowCount(std::max(rows, 1));
    if (GetTextLine)
    {
        // Every row starts with the g_notRead mark; read_line_data reads a row only while the row
        // carries it.
        for (int row = 0; row < RowCount(); ++row)
            SetObjects(0, row, &g_notRead);
        // The columns of a fixed width are known before any line is read.
        if (m_fixedWidth > 0) reset_cols_width(AnsiString(), 0);
    }
    else
        add_line(kNoData, 0);
}

void ZM_browse::fill(void* userData, int rows)
{
    clear();
    m_fixedWidth = 0;
    m_userData = userData;
    // A rows value of 0 or less means reading goes on until the callback returns false.
    if (rows > 0) SetRowCount(rows);
    if (!GetTextLine)
    {
        add_line(kNoData, 0);
        return;
    }
    int n = 0;
    while (rows <= 0 || n < rows)
    {
        AnsiString line;
        if (!GetTextLine(this, n, line, m_userData)) break;
        add_line(line, n);
        ++n;
    }
    // The row count shrinks to the lines actually read, keeping at least one row.
    SetRowCount(std::max(n, 1));
}

void ZM_browse::add_line(const AnsiString& line, int row)
{
    if (row < 0) return;
    // Row 0 starts a new text: sizes are taken from the current font, and the column count and the
    // longest row start over.
    if (row == 0)
    {
        set_default_dimentions();
        SetColCount(2);
        m_longestRow = 0;
    }
    if (row >= RowCount()) SetRowCount(row + 1);
    // The raw line sets the width before the split. With a fixed width only row 0 reaches
    // reset_cols_width, which then measures the fixed number of characters.
    if (m_fixedWidth == 0 || row == 0) reset_cols_width(line, row);
    AnsiString text = line;
    AnsiString graphics;
    if (DrawFrames)
    {
        graphics = line;
        std::string& t = text.str();
        std::string& g = graphics.str();
        // Each character lands in exactly one layer, so both layers keep the length and positions
        // of the line. A frame character becomes a space in the text; any other character becomes
        // a space in the graphics. For 'ab', one frame character and 'c', the text is 'ab c' and
        // the graphics holds the frame code at index 2 with spaces elsewhere.
        for (size_t i = 0; i < t.size(); ++i)
        {
            auto c = static_cast<unsigned char>(t[i]);
            if (is_graphics(c))
                t[i] = ' ';
            else
                g[i] = ' ';
        }
    }
    // ChangeText may rewrite both layers before they are stored.
    if (ChangeText) ChangeText(this, row, text, graphics);
    if (DrawFrames) SetCells(1, row, UnicodeString(graphics));
    SetCells(0, row, UnicodeString(text));
    // The stored layers may differ from the raw line after ChangeText, so both are measured again;
    // the width only grows.
    if (m_fixedWidth == 0)
    {
        reset_cols_width(text, row);
        reset_cols_width(graphics, row);
    }
}

void ZM_browse::read_line_data(int row)
{
    // Only rows still carrying the unread mark are read, so a row is fetched at most once.
    if (row < 0 || row >= RowCount() || Objects(0, row) != &g_notRead) return;
    AnsiString line;
    // A missing callback or a failed read gives an empty line.
    if (!GetTextLine || !GetTextLine(this, row, line, m_userData)) line = AnsiString();
    // The mark is cleared before storing, so the row counts as read even when its line is empty.
    SetObjects(0, row, nullptr);
    add_line(line, row);
}

// ---- Dimensions --------------------------------------------------------------------------------

void ZM_browse::set_default_dimentions()
{
    // Row height is the text height plus 4 pixels, and the scroll step starts at the same value.
    int h = Canvas()->TextHeight(u"Wy") + 4;
    m_stepWidth = h;
    SetDefaultRowHeight(h);
    SetDefaultColWidth(m_stepWidth);
}

void ZM_browse::reset_rows_height()
{
    set_default_dimentions();
}

void ZM_browse::set_letters_dimentions()
{
    m_charWidth = Canvas()->TextWidth(u"W");
    m_charHeight = Canvas()->TextHeight(u"W");
    TPen* pen = Canvas()->Pen();
    pen->SetMode(pmCopy);
    pen->SetStyle(psSolid);
    // The frame pen width follows the letter height: 13 pixels gives 13/15 rounded to 1, and 30
    // pixels gives 2. Bold doubles it.
    int w = std::max(1, static_cast<int>(std::lround(m_charHeight / 15.0)));
    if (Canvas()->Font()->Style().Contains(fsBold)) w *= 2;
    pen->SetWidth(w);
}

void ZM_browse::reset_cols_width(const AnsiString& line, int row)
{
    int width;
    if (m_fixedWidth > 0)
    {
        // With a fixed width only row 0 sets the columns, measured as that many W characters.
        if (row != 0) return;
        width = Canvas()->TextWidth(UnicodeString(std::u16string(static_cast<size_t>(m_fixedWidth), u'W')));
    }
    else
        width = Canvas()->TextWidth(UnicodeString(line));
    width += 4;
    int needed = CeilDiv(width, m_stepWidth);
    // Columns only grow: a line that needs no more columns than exist changes nothing.
    // m_longestRow keeps the row that last widened the grid.
    if (ColCount() >= needed) return;
    m_longestRow = row;
    // Kept to at most 20 columns. A 604-pixel line with a 20-pixel step would need 31 columns, so
    // the step grows to CeilDiv(604, 20) = 31 and the count becomes CeilDiv(604, 31) = 20.
    if (needed > 20)
    {
        m_stepWidth = CeilDiv(width, 20);
        needed = CeilDiv(width, m_stepWidth);
    }
    SetColCount(needed);
    SetDefaultColWidth(m_stepWidth);
}

void ZM_browse::set_font(TFont* font)
{
    // The canvas font must change before letter and row sizes are measured; the column width is
    // then measured again from the longest row's text layer.
    Font()->Assign(font);
    Canvas()->Font()->Assign(font);
    set_letters_dimentions();
    reset_rows_height();
    AnsiString longest = AnsiString(Cells(0, m_longestRow));
    reset_cols_width(longest, m_longestRow);
}

void ZM_browse::CreateWnd()
{
    TStringGrid::CreateWnd();
    // Measures again with the window's canvas and applies the colours once the handle exists.
    set_font(Font());
    Update();
}

// ---- Colours -----------------------------------------------------------------------------------

void ZM_browse::set_color(int index, TColor color)
{
    // Indexes 0 to 3 are normal foreground, normal background, active foreground and active
    // background; any other index is ignored.
    if (index < 0 || index > 3) return;
    m_colors[index] = color;
    Update();
}

void ZM_browse::Update()
{
    // The active pair (indexes 2 and 3) applies only while the window exists and has the focus.
    bool active = HandleAllocated() && TStringGrid::Focused();
    TColor fore = active ? m_colors[2] : m_colors[0];
    TColor back = active ? m_colors[3] : m_colors[1];
    TCanvas* canvas = Canvas();
    // When the control and the canvas already use the chosen colours, nothing changes and no
    // repaint is asked for.
    if (Color() == back && canvas->Brush()->Color() == back && Font()->Color() == fore &&
        canvas->Font()->Color() == fore)
        return;
    if (Color() != back || canvas->Brush()->Color() != back)
    {
        SetColor(back);
        canvas->Brush()->SetColor(back);
    }
    if (Font()->Color() != fore && canvas->Font()->Color() != fore)
    {
        Font()->SetColor(fore);
        canvas->Font()->Assign(Font());
        canvas->Pen()->SetColor(fore);
        // Blocks are filled in the text colour.
        m_blockBrush->SetStyle(bsSolid);
        m_blockBrush->SetColor(fore);
    }
    Invalidate();
}

void ZM_browse::DoEnter()
{
    TStringGrid::DoEnter();
    Update();
}

void ZM_browse::DoExit()
{
    TStringGrid::DoExit();
    Update();
}

// ---- Painting ----------------------------------------------------------------------------------

bool ZM_browse::check_draw(int col, int row)
{
    // A cell is painted when it is the leftmost visible column or does not directly follow the
    // last painted cell of the same row. When cells 0, 1 and 2 of row 5 come in order, cell 0
    // paints the whole row and cells 1 and 2 are skipped.
    bool paint = col == LeftCol() || !(row == m_drawRow && col == m_drawNextCol);
    m_drawRow = row;
    m_drawNextCol = col + 1;
    int visible = CeilDiv(ClientWidth(), m_stepWidth);
    // Past the visible columns the expected next cell is dropped, so the next pass paints again.
    if (m_drawNextCol >= LeftCol() + visible) m_drawNextCol = -1;
    return paint;
}

TRect ZM_browse::prepare_row_rect(const TRect& rect)
{
    TRect r = rect;
    // The rect reaches to the client edge, so one cell paints the whole visible strip of its row.
    r.right = std::max(static_cast<int>(r.right), ClientWidth());
    return r;
}

void ZM_browse::prepare_draw(const UnicodeString&, const TRect& rect, int, int)
{
    Canvas()->FillRect(rect);
}

void ZM_browse::draw_text(const UnicodeString& text, const TRect& rect, int col, int)
{
    TCanvas* canvas = Canvas();
    int oldMode = SetBkMode(canvas->Handle(), TRANSPARENT);
    // Shifting left by left_move(col) puts character 0 at the row's scrolled origin, whichever
    // column starts the row, with a 2-pixel margin.
    canvas->TextRect(rect, rect.left - left_move(col) + 2, rect.top + 2, text);
    SetBkMode(canvas->Handle(), oldMode);
}

void ZM_browse::DrawCell(int col, int row, const TRect& rect, TGridDrawState state)
{
    if (ComponentState().Contains(csDesigning))
    {
        TStringGrid::DrawCell(col, row, rect, state);
        return;
    }
    // A lazily prepared row is read on its first paint.
    read_line_data(row);
    // A skipped cell is already covered by the row strip painted from an earlier cell.
    if (!check_draw(col, row)) return;
    TRect r = prepare_row_rect(rect);
    UnicodeString text = Cells(0, row);
    prepare_draw(text, r, col, row);
    draw_text(text, r, col, row);
    if (DrawFrames) draw_graphics(AnsiString(Cells(1, row)), r, col);
}

void ZM_browse::draw_graphics(const AnsiString& graphics, const TRect& rect, int col)
{
    const std::string& g = graphics.str();
    int clientWidth = ClientWidth();
    for (size_t i = 0; i < g.size(); ++i)
    {
        // Character i sits i character widths from the same origin as the text. A character past
        // the right edge ends the loop, and one lying wholly to the left is skipped.
        int left = rect.left + static_cast<int>(i) * m_charWidth - left_move(col);
        if (left >= clientWidth) break;
        if (left + m_charWidth < 0) continue;
        const FrameChar* f = FindFrame(static_cast<unsigned char>(g[i]));
        if (!f) continue;
        // The cell box is one character wide and the letter height plus 3 pixels tall.
        TRect cell(left, rect.top, left + m_charWidth - 1, rect.top + m_charHeight + 3);
        if (f->block >= 0)
        {
            draw_rect(cell, f->block);
            continue;
        }
        for (int side = 0; side < 4; ++side)
            if (f->arms[side] >= 0) draw_line(cell, side, f->arms[side]);
    }
}

// One arm from the middle of an edge (side 0 left, 1 right, 2 top, 3 bottom) to the centre.
void ZM_browse::draw_line(const TRect& cell, int side, COOPERANT_type type)
{
    TCanvas* canvas = Canvas();
    const int w = canvas->Pen()->Width();
    const int cx = Mid(cell.left, cell.right);
    const int cy = Mid(cell.top, cell.bottom);
    const bool horizontal = side < 2;
    // Start on the edge, and the direction towards the centre.
    const int start = side == 0 ? cell.left : side == 1 ? cell.right : side == 2 ? cell.top : cell.bottom;
    // dir points from the edge towards the centre: +1 from the left or top, -1 from the right or
    // bottom.
    const int dir = (side == 0 || side == 2) ? 1 : -1;
    // The drawing primitive leaves out its end point: with a 1-pixel pen move it one more on.
    const int extra = w == 1 ? dir : 0;
    auto line = [&](int offset, int end)
    {
        if (horizontal)
        {
            canvas->MoveTo(start, cy + offset);
            canvas->LineTo(end + extra, cy + offset);
        }
        else
        {
            canvas->MoveTo(cx + offset, start);
            canvas->LineTo(cx + offset, end + extra);
        }
    };
    const int centre = horizontal ? cx : cy;
    // Types 3-5 and 12-17 are the vertical forms of 0-2 and 6-11.
    const bool verticalType = (type >= 3 && type <= 5) || type >= 12;
    // An arm whose type belongs to the other orientation is not drawn.
    if (verticalType == horizontal) return;
    const int base = type >= 12 ? type - 6 : type >= 3 && type <= 5 ? type - 3 : type;
    switch (base)
    {
    case 0:
    case 1:
    case 2: // one line
        // One line on the axis, ending w before, at or after the centre for base 0, 1 or 2. A left
        // arm of type 1 with a 1-pixel pen runs from cell.left to cx + 1.
        line(0, centre + w * (base - 1));
        break;
    case 6:
    case 8: // two lines ending alike
        // Two lines, w to either side of the axis, both ending at centre - w for base 6 or centre
        // + w for base 8.
        line(-w, centre + w * (base - 7));
        line(w, centre + w * (base - 7));
        break;
    case 9:
    case 10:
    case 11: // two lines ending crosswise
        // The line at -w ends at centre + w*(base-10) and the line at +w at the mirror point. For
        // 9 they end at centre - w and centre + w, for 11 the reverse, and for 10 both end at the
        // centre.
        line(-w, centre + w * (base - 10));
        line(w, centre - w * (base - 10));
        break;
    default: // 7 and 13: nothing
        break;
    }
}

void ZM_browse::draw_rect(const TRect& cell, DRAW_RECT_type type)
{
    // Widened by one pixel because FillRect leaves out the right and bottom edges, so the block
    // meets the next cell.
    TRect r(cell.left, cell.top, cell.right + 1, cell.bottom + 1);
    int halfW = r.Width() / 2;
    int halfH = r.Height() / 2;
    switch (type)
    {
    case 0:
        r.right = r.left + halfW;
        break;
    case 1:
        r.left = r.right - halfW;
        break;
    case 2:
        r.bottom = r.top + halfH;
        break;
    case 3:
        r.top = r.bottom - halfH;
        break;
    default:
        break;
    }
    TBrush* brush = Canvas()->Brush();
    // The canvas brush colour is put back, so later cell backgrounds keep the normal colour.
    TColor keep = brush->Color();
    brush->SetColor(m_blockBrush->Color());
    Canvas()->FillRect(r);
    brush->SetColor(keep);
}

// ---- Keys --------------------------------------------------------------------------------------

void ZM_browse::KeyDown(WORD& key, TShiftState shift)
{
    // The arrows scroll the view: the current row is the top row.
    if (Row() != TopRow()) SetRow(TopRow());
    bool ctrl = shift.Contains(ssCtrl);
    // Up and Down gain Ctrl, and Page Up or Page Down with Ctrl lose it, before the grid handles
    // the key.
    if ((key == VK_UP || key == VK_DOWN) && !ctrl)
        shift << ssCtrl;
    else if ((key == VK_PRIOR || key == VK_NEXT) && ctrl)
        shift >> ssCtrl;
    else if (key == VK_RIGHT)
    {
        // Summed in 64 bits, with negative widths counted as 0. Right moves on only while the
        // columns from LeftCol onwards are wider than the client area.
        int64_t width = 0;
        for (int c = LeftCol(); c < ColCount(); ++c)
            width += std::max(ColWidths(c), 0);
        if (width > ClientWidth())
        {
            int left = LeftCol() + 1;
            SetCol(std::min(Col() + 1, ColCount() - 1));
            SetLeftCol(left);
        }
        // Cleared so the grid does not also handle the key.
        key = 0;
    }
    else if (key == VK_LEFT)
    {
        // Left stops at column 0.
        if (LeftCol() > 0)
        {
            int left = LeftCol() - 1;
            SetCol(std::max(Col() - 1, 0));
            SetLeftCol(left);
        }
        key = 0;
    }
    TStringGrid::KeyDown(key, shift);
}
