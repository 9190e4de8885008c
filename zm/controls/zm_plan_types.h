#pragma once
// The plain records of the plan chart: works, cell and editor values, link ends, date labels and
// the enumerations they use.

#include "platform/gfx/graphics.h"
#include "platform/rtl/date_time.h"
#include "platform/rtl/ustring.h"
#include "zm/controls/zm_plan_column.h"

class Smp_Node_Ex;

namespace ZM
{

class TRow;
class TLink;

// Colour value of a work without a colour of its own.
constexpr TColor kNoColor = static_cast<TColor>(0x1FFFFFFF);

enum TViewType
{
    vtDays = 1,  // one unit per day under a week header
    vtWeeks = 2, // one unit per week under a month header
    vtFourWeeks = 3
};

// A handle of a work: its start or its end.
enum THandleType
{
    htStart = 0,
    htEnd = 1
};

// The answers of the handle hit tests: a handle (as THandleType), inside the bar, or nothing.
enum THandleHit : int
{
    hhStart = htStart,
    hhEnd = htEnd,
    hhInside = 2,
    hhNothing = 3
};

inline bool IsHandle(int hit)
{
    return hit == hhStart || hit == hhEnd;
}

// A work's kind: a summary bar has no handles.
enum TWorkKind : int
{
    wkNormal = 0,
    wkSummary = 1
};

// What a handle hit test looks for: any work (a dragged link is dropped), the selected work only
// (mouse down, idle cursor), any work with a wide tolerance (a link is being dragged).
enum TMouseAction
{
    maDrop = 0,
    maSelected = 1,
    maLinking = 2
};

enum TLinkType
{
    ltStart = 0,
    ltStop = 1
};

// One bar of a row; covers the days [begin, end); end == begin is a milestone.
struct TWork
{
    TWork(int begin, int end, TColor color) : begin(begin), end(end), color(color) {}

    int begin;
    int end;
    TColor color;
    int kind = wkNormal; // TWorkKind
    TRow* row = nullptr;
    void* data = nullptr;
    int earliestStart = 0;
    int deadline = 0;
    bool critical = false;

    bool IsMilestone() const { return begin == end; }
    // Repaints the time axis when the work is in view.
    void Invalidate();
    bool getVisible() const;
    TRect Rect(int shift) const;
    TPoint GetHandlePoint(THandleType type) const;
};

struct TEditorValue
{
    explicit TEditorValue(TEditorType type = etNone) : type(type) {}

    TEditorType type;
    UnicodeString text;
    int number = 0;
    TDateTime date;
    bool checked = false;

    bool operator!=(const TEditorValue& other) const;
};

// Cell flag bits.
enum : unsigned short
{
    cfText = 0x0001,
    cfBackground = 0x0002,
    cfCustomBackground = 0x0004,
    cfBorders = 0x0008,
    cfHeader = 0x0020,
    cfFocused = 0x0040,
    cfRowSelected = 0x0080,
    cfDisabled = 0x0100,
    cfDefault = cfText | cfBackground | cfBorders
};

struct TCell : TEditorValue
{
    TCell(TRow* row, TColumn* column);
    // The same record for the next column of the row.
    void Init(TColumn* column, TColor background);

    TColumn* column;
    TRow* row;
    TRect rect;
    TColor textColor = static_cast<TColor>(0);
    TColor color = static_cast<TColor>(0xFFFFFF);
    int format = 0;
    TFontStyles fontStyle;
    unsigned short flags = cfDefault;
};

struct TLinkPoint
{
    TLinkType type = ltStart;
    int day = 0;
    int row = -1;
    Smp_Node_Ex* node = nullptr;
    struct TWork* work = nullptr;
};

struct TLinkButton
{
    TRect rect;
    const TLink* link;
};

struct TDateLabel
{
    TColor color;
    TDateTime date;
};

} // namespace ZM
