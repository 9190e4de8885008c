/*
 * Builds and reads the record that describes one grid cell. init resets every field and derives
 * the state flags, cell type and text format from the draw state. The application may then change
 * fields. UpdateFontAndColors picks a text element from the grid's table or the class-wide
 * default, then layers state colours and explicit overrides on it, and setCanvasFont applies that
 * element's font and the style flags to a canvas. Every call that needs the grid goes through the
 * services pointer set by init and copes with a null one. The free functions measure text through
 * DrawText in DT_CALCRECT mode.
 */
#include "zm/controls/grid_cell_data.h"

#include "zm/controls/zm_colors.h"
#include "zm/controls/zm_draw.h"
#include "zm/controls/zm_standard_grid.h"

// Used whenever a record has no services or its services return a null table.
TEXT_ELEM* GridCellData::DefaultTextElemTable = default_text_elem;

GridCellData::GridCellData()
{
    // A default-constructed record draws nothing until init sets GDF_DEFAULT.
    drawFlags = 0;
}

void GridCellData::init(ZM_standard_grid* g, int c, int r, const TRect& cellRect, TGridDrawState state)
{
    // The grid serves as its own services.
    init(g, g, c, r, cellRect, state);
}

void GridCellData::init(GridCellServices* s, ZM_standard_grid* g, int c, int r, const TRect& cellRect,
                        TGridDrawState state)
{
    services = s;
    col = c;
    colId = c;
    row = r;
    grid = g;
    rect = cellRect;
    drawState = state;
    drawFlags = GDF_DEFAULT;
    value = 0;
    dateTime.reset();
    editing = false;
    text = UnicodeString();
    text2 = UnicodeString();
    // GRID_NO_COLOR means no override, so UpdateFontAndColors keeps the table's colours.
    textColor = backgroundColor = borderColor = GRID_NO_COLOR;
    fontSize = 0;
    checkState = GCS_UNCHECKED;
    checkEnabled = true;
    checkButton = GCB_NONE;
    // Order matters: initCellState and initCellType read the drawState and row assigned above.
    initCellState();
    initCellType();
    initTextFormat();
}

void GridCellData::initCellState()
{
    // Fixed wins over focused, and focused over selected, so a fixed cell gets only GCS_FIXED even
    // when it has the focus.
    if (drawState.Contains(gdFixed))
        stateFlags = GCS_FIXED;
    else if (drawState.Contains(gdFocused))
        stateFlags = GCS_SELECTED | GCS_FOCUSED;
    else if (drawState.Contains(gdSelected))
    {
        GridCellServices* s = Services();
        // With row selection in a focused grid, every selected cell also gets GCS_FOCUSED, so the
        // whole current row takes the focused colours.
        stateFlags = s && s->RowSelect() && s->Focused() ? GCS_SELECTED | GCS_FOCUSED : GCS_SELECTED;
    }
    else
        stateFlags = 0;
}

void GridCellData::initCellType()
{
    // Only fixed cells of row 0 get type 1; all others start as 0.
    cellType = row == 0 && drawState.Contains(gdFixed) ? 1 : 0;
}

void GridCellData::initTextFormat()
{
    textFlags = DT_WORDBREAK;
}

void GridCellData::EnableEditor()
{
    RemoveStateFlag(GCS_UNAVAILABLE);
    AddStateFlag(GCS_EDITABLE);
}

void GridCellData::DisableEditor()
{
    RemoveStateFlag(GCS_EDITABLE);
    AddStateFlag(GCS_UNAVAILABLE);
}

int GridCellData::getTextElemIndex() const
{
    static const int map[] = {1, 9, 9, 17, 15, 14, 5, 2, 11, 19};
    // Types outside 1..10, including the initial 0, use element 9; type 1 maps to element 1.
    return cellType >= 1 && cellType <= 10 ? map[cellType - 1] : 9;
}

void GridCellData::UpdateFontAndColors()
{
    GridCellServices* s = Services();
    // Indices up to 19 are read, so the table needs at least 20 entries.
    TEXT_ELEM* table = s && s->TextElemTable() ? s->TextElemTable() : DefaultTextElemTable;
    textElem = table[getTextElemIndex()];
    // Later steps overwrite earlier ones.
    if (IsStateFlag(GCS_UNAVAILABLE))
    {
        textElem.backColor = table[8].backColor;
        // The unavailable font colour applies only to type 0 cells.
        if (cellType == 0) textElem.fontColor = table[8].fontColor;
    }
    if (IsStateFlag(GCS_FIXED))
    {
        textElem.fontColor = table[1].fontColor;
        textElem.backColor = table[1].backColor;
    }
    if (IsStateFlag(GCS_SELECTED))
    {
        textElem.fontColor = table[4].fontColor;
        textElem.backColor = table[4].backColor;
    }
    if (IsStateFlag(GCS_FOCUSED))
    {
        textElem.fontColor = table[3].fontColor;
        textElem.backColor = table[3].backColor;
    }
    if (IsStateFlag(GCS_LINK)) textElem.fontColor = static_cast<TColor>(0xFF0000);
    // Explicit overrides come last, so they beat every state colour; a focused cell with
    // backgroundColor set keeps element 3's font colour but takes that background.
    if (textColor != GRID_NO_COLOR) textElem.fontColor = textColor;
    if (backgroundColor != GRID_NO_COLOR) textElem.backColor = backgroundColor;
}

void GridCellData::setCanvasFont(TCanvas* canvas)
{
    if (!canvas) return;
    GridCellServices* s = Services();
    ZM_FONT* entry = s ? s->FontEntry(textElem.fontIndex) : nullptr;
    // Without a font entry the canvas keeps its current font, and only style and size change.
    if (entry && entry->font) canvas->Font()->Assign(entry->font);
    // Style flags are only added to the font's own style, never removed.
    TFontStyles style = canvas->Font()->Style();
    if (IsStateFlag(GCS_BOLD)) style << fsBold;
    if (IsStateFlag(GCS_ITALIC)) style << fsItalic;
    if (IsStateFlag(GCS_STRIKEOUT)) style << fsStrikeOut;
    if (IsStateFlag(GCS_LINK)) style << fsUnderline;
    canvas->Font()->SetStyle(style);
    if (fontSize != 0) canvas->Font()->SetSize(fontSize);
}

TColor GridCellData::GetTextColor() const
{
    if (IsStateFlag(GCS_ERROR))
    {
        GridCellServices* s = Services();
        ZM_Colors* colors = s ? s->Colors() : nullptr;
        // The error colour replaces the element colour and any textColor override.
        return colors ? colors->get_colors(ZM_Colors::ErrorColor) : static_cast<TColor>(0x0000FF);
    }
    return textElem.fontColor;
}

TColor GridCellData::GetBorderColor(TColor fallback) const
{
    return borderColor != GRID_NO_COLOR ? borderColor : fallback;
}

void GridCellData::SetEmptyText(const UnicodeString& message)
{
    // Sums every column plus its grid line, so the cell spans the whole grid: three 64-pixel
    // columns with 1-pixel lines give 195.
    int width = 0;
    if (GridCellServices* s = Services())
        for (int c = 0; c < s->ColCount(); ++c)
            width += s->ColWidth(c) + s->GridLineWidth();
    rect.left = 0;
    rect.right = width;
    cellType = 8;
    // Replaces every state flag, which also drops any selection or focus.
    stateFlags = GCS_UNAVAILABLE;
    text = message;
    text2 = UnicodeString();
    AddTextFlag(DT_CENTER);
}

void GridCellData::SetMergedCell(bool asSelected)
{
    AddStateFlag(GCS_MERGED);
    GridCellServices* s = Services();
    // Selection is copied only when asked for and the row is the current one.
    if (asSelected && s && s->IsCurrentRow(row))
    {
        AddStateFlag(GCS_SELECTED);
        if (s->Focused()) AddStateFlag(GCS_FOCUSED);
    }
}

void GridCellData::CheckIsTextLink()
{
    const UnicodeString t = text.Trim();
    // Pos is 1-based, so 1 means the trimmed text starts with the scheme.
    if (t.Pos(u"http://") == 1 || t.Pos(u"https://") == 1) AddStateFlag(GCS_LINK);
}

void GridCellData::InvokeCustomEditor()
{
    if (GridCellServices* s = Services()) s->InvokeCustomEditor(*this);
}

int calcCellHeight(HDC hdc, ZM_FONT* font, int width, int minLines, const UnicodeString& text, long flags)
{
    if (!font) return 0;
    // Empty text gets one line's height plus 4 without measuring.
    if (text.IsEmpty()) return font->height + 4;
    int h = DrawTextDC(hdc, font->charWidth, clBlack, TRect(0, 0, width, 20), text,
                       flags | DT_CALCRECT | DT_EDITCONTROL);
    // Raises short results to minLines: with height 16, one measured line and minLines 3, 16/16 =
    // 1 < 3 gives 52.
    if (font->height > 0 && h / font->height < minLines) h = minLines * font->height + 4;
    return h;
}

int calcCellHeight(HDC hdc, int width, int margin, long flags, const UnicodeString& text)
{
    return DrawTextDC(hdc, margin, clBlack, TRect(0, 0, width, 20), text, flags | DT_CALCRECT);
}

int calcCellWidth(HDC hdc, ZM_FONT* font, const UnicodeString& text, bool withButton, bool withMargin,
                  long flags, TRect* io)
{
    // Without a rect, text is measured against a near-unbounded width.
    TRect r = io ? *io : TRect(0, 0, 0x7FFFFFFF, 0x7FFFFFFF);
    const int margin = font ? font->charWidth : 0;
    // The margin is taken off before measuring and added back after, so a 200-wide rect with an
    // 8-pixel margin wraps at 192 yet still returns 200 wide.
    if (withMargin) r.right -= margin;
    DrawTextW(hdc, text.c_str(), text.Length(), &r, static_cast<UINT>(flags | DT_CALCRECT | DT_EDITCONTROL));
    if (withButton) r.right += 10;
    if (withMargin) r.right += margin;
    if (io) *io = r;
    // Returns the right edge, which is the width only when the rect starts at 0.
    return r.right;
}

bool PointInGridRect(long col, long row, TGridRect rect)
{
    // Both corners are inclusive.
    return col >= rect.Left && col <= rect.Right && row >= rect.Top && row <= rect.Bottom;
}

int set_visible_3_image_index(VISIBLE_3_type value)
{
    // Values above 3 clamp to 3.
    return value <= 3 ? static_cast<int>(value) : 3;
}
