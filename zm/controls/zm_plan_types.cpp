/*
 * Geometry and comparison for the plan records. A work or cell finds its chart through its row's
 * rows->plan, and every method returns early or an empty value when that chain is missing, as for
 * a work not yet added to a row. TCell::Init reuses one cell record column by column along a row.
 */
#include "zm/controls/zm_plan_types.h"

#include "zm/controls/zm_plan_core.h"

namespace ZM
{
namespace
{
TPlanCore* PlanOf(const TRow* row)
{
    return row && row->rows ? row->rows->plan : nullptr;
}
} // namespace

void TWork::Invalidate()
{
    TPlanCore* plan = PlanOf(row);
    if (!plan) return;
    const TRows& rows = plan->getRows();
    // Only a work in the visible row range that also overlaps the visible days causes a repaint.
    if (row->index < rows.first || row->index > rows.last || !getVisible()) return;
    plan->InvalidateGantt();
}

bool TWork::getVisible() const
{
    TPlanCore* plan = PlanOf(row);
    if (!plan) return false;
    return begin <= plan->getDays().last && end >= plan->getDays().first;
}

TRect TWork::Rect(int shift) const
{
    TPlanCore* plan = PlanOf(row);
    if (!plan) return TRect();
    const int margin = plan->getRows().margin;
    const int top = plan->cy(row->index);
    // The bar is inset by half the margin plus 3 pixels at top and bottom. A milestone's right
    // edge is the next day's pixel, so it is drawn one day wide.
    return TRect(plan->cx(begin + shift) - 1, top + margin / 2 + 3,
                 IsMilestone() ? plan->cx(end + shift + 1) : plan->cx(end + shift),
                 top + plan->rowHeight() - margin / 2 - 3);
}

TPoint TWork::GetHandlePoint(THandleType type) const
{
    TPlanCore* plan = PlanOf(row);
    if (!plan) return TPoint();
    return TPoint(plan->cx(type == htStart ? begin : end) - 1, plan->y(row->index) + plan->rowHeight() / 2);
}

bool TEditorValue::operator!=(const TEditorValue& other) const
{
    if (type != other.type) return true;
    // Values of different types always differ. For an unlisted type such as etNone, two values are
    // never equal.
    switch (type)
    {
    case etText:
    case etMultiLine:
        return !(text == other.text);
    case etNumber:
        return number != other.number;
    case etDateTime:
        return date.Val != other.date.Val;
    case etBool:
        return checked != other.checked;
    default:
        return true;
    }
}

TCell::TCell(TRow* row, TColumn* column) : column(column), row(row)
{
    TPlanCore* plan = PlanOf(row);
    if (plan)
    {
        rect.top = plan->y(row->index);
        rect.bottom = rect.top + plan->rowHeight();
    }
    if (column)
    {
        rect.left = column->left;
        rect.right = column->left + column->Width();
    }
}

void TCell::Init(TColumn* next, TColor background)
{
    textColor = static_cast<TColor>(0);
    color = background;
    format = 0;
    column = next;
    text = UnicodeString();
    date = TDateTime();
    flags = cfDefault;
    fontStyle = TFontStyles();
    // The rect's top and bottom stay from the constructor because the row is unchanged; only the
    // column edges move.
    if (next)
    {
        rect.left = next->left;
        rect.right = next->left + next->Width();
    }
}

} // namespace ZM
