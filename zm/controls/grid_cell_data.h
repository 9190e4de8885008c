#pragma once
// GridCellData: the record that describes one grid cell each time it is painted, measured,
// edited or exported. The grid fills it with defaults and hands it to the application's
// OnCellData event, which writes texts, flags and colour overrides into it.

#include <cstdint>
#include <optional>

#include "zm/base/smp_node.h"
#include "zm/controls/grid_cell_services.h"
#include "zm/controls/grid_types.h"
#include "zm/controls/text_elem.h"

class ZM_standard_grid;

typedef int GRID_CELL_TYPE;

enum GridCheckboxState : int
{
    GCS_UNCHECKED = 0,
    GCS_CHECKED = 1,
    GCS_GRAYED = 2,
    GCS_NONE = 3
};

enum GridCheckboxButton : int
{
    GCB_NONE = 0,
    GCB_SPACE = 1,
    GCB_LEFT = 2,
    GCB_RIGHT = 3,
    GCB_MIDDLE = 4
};

// State flags.
enum : int
{
    GCS_SELECTED = 0x0001,
    GCS_FOCUSED = 0x0002,
    GCS_FIXED = 0x0004,
    GCS_UNAVAILABLE = 0x0008,
    GCS_EDITABLE = 0x0010,
    GCS_MERGED = 0x0020,
    GCS_BOLD = 0x0040,
    GCS_ERROR = 0x0080,
    GCS_HIGHLIGHTED = 0x0100,
    GCS_TREE_COLUMN = 0x0200,
    GCS_STRIKEOUT = 0x0800,
    GCS_CHECKBOX = 0x1000,
    GCS_EDITOR_RECT = 0x2000,
    GCS_ITALIC = 0x4000,
    GCS_LINK = 0x8000
};

// Draw flags.
enum : int
{
    GDF_TEXT = 0x01,
    GDF_BACKGROUND = 0x02,
    GDF_BOTTOM_LINE = 0x08,
    GDF_RIGHT_LINE = 0x20,
    GDF_DEFAULT = 63
};

constexpr TColor GRID_NO_COLOR = static_cast<TColor>(0x1FFFFFFF);

struct GridCellData
{
    GridCellData();

    int col = 0;
    int colId = 0;
    int row = 0;
    UnicodeString text;
    UnicodeString text2; // drawn below text in element 18's font and colour
    TRect rect;
    GRID_CELL_TYPE cellType = 0;
    int stateFlags = 0;
    int textFlags = 0;
    int drawFlags = 0;
    bool editing = false;
    TColor textColor = GRID_NO_COLOR;
    TColor backgroundColor = GRID_NO_COLOR;
    TColor borderColor = GRID_NO_COLOR;
    int fontSize = 0;
    GridCheckboxState checkState = GCS_UNCHECKED;
    bool checkEnabled = true;
    GridCheckboxButton checkButton = GCB_NONE;
    int64_t value = 0;
    // The value a date editor opens on (our own addition); without one it reads the text as a
    // date, which loses what the text does not show.
    std::optional<TDateTime> dateTime;
    TEXT_ELEM textElem{};
    TGridDrawState drawState;
    ZM_standard_grid* grid = nullptr;

    // What the record asks of its grid; set by init, null without a grid.
    GridCellServices* services = nullptr;

    void init(ZM_standard_grid* grid, int col, int row, const TRect& rect, TGridDrawState drawState);
    // The same with services other than the grid's own (a grid's stand-in).
    void init(GridCellServices* services, ZM_standard_grid* grid, int col, int row, const TRect& rect,
              TGridDrawState drawState);
    void initCellState();
    void initCellType();
    void initTextFormat();

    void AddStateFlag(long mask) { stateFlags |= static_cast<int>(mask); }
    void RemoveStateFlag(long mask) { stateFlags &= ~static_cast<int>(mask); }
    bool IsStateFlag(long mask) const { return (stateFlags & mask) == mask; }
    void AddTextFlag(long mask) { textFlags |= static_cast<int>(mask); }
    void RemoveTextFlag(long mask) { textFlags &= ~static_cast<int>(mask); }
    bool IsTextFlag(long mask) const { return (textFlags & mask) == mask; }
    void AddDrawFlag(long mask) { drawFlags |= static_cast<int>(mask); }
    void RemoveDrawFlag(long mask) { drawFlags &= ~static_cast<int>(mask); }
    bool IsDrawFlag(long mask) const { return (drawFlags & mask) == mask; }
    void EnableEditor();
    void DisableEditor();

    int getTextElemIndex() const;
    void UpdateFontAndColors();
    void setCanvasFont(TCanvas* canvas);
    TColor GetTextColor() const;
    TColor GetBorderColor(TColor fallback) const;
    void SetEmptyText(const UnicodeString& message);
    void SetMergedCell(bool asSelected);
    void CheckIsTextLink();
    void InvokeCustomEditor();

    // The text elements of records without a grid (the default table).
    static TEXT_ELEM* DefaultTextElemTable;

private:
    GridCellServices* Services() const { return services; }
};

// Cell measuring.
int calcCellHeight(HDC hdc, ZM_FONT* font, int width, int minLines, const UnicodeString& text, long flags);
int calcCellHeight(HDC hdc, int width, int margin, long flags, const UnicodeString& text);
int calcCellWidth(HDC hdc, ZM_FONT* font, const UnicodeString& text, bool withButton, bool withMargin,
                  long flags, TRect* io);
bool PointInGridRect(long col, long row, TGridRect rect);
int set_visible_3_image_index(VISIBLE_3_type value);
