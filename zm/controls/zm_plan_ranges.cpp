/*
 * Maintains the plan chart's visible window over rows and days and keeps the scroll bars and
 * repaint in step with it. Setters go through Store or an equal check, so only a real change calls
 * Update. Update recomputes last from the client size, pulls first back when the page runs past
 * the end, pushes the range to the scroll bar and invalidates the affected panes. Scroll turns
 * scroll-bar codes into a new first, clamped by ClampFirst.
 */
#include "zm/controls/zm_plan_ranges.h"

#include <algorithm>

#include "zm/controls/zm_plan_core.h"

namespace ZM
{

void TRange::updateScroll()
{
    // The scroll range runs from begin to end, the page size is the number of visible units, and
    // the position is first.
    plan->SetPlanScroll(bar, getBegin(), getEnd(), last - first + 1, first);
}

int TRange::ClampFirst(int value) const
{
    // Keeps a full page inside the range: with begin 0, end 100, first 10 and last 29, values
    // above 81 become 81; a range shorter than the page gives begin.
    return std::max(getBegin(), std::min(value, getEnd() - (last - first)));
}

bool TRange::Store(int& field, int value)
{
    if (value == field) return false;
    field = value;
    Update();
    return true;
}

void TRange::Scroll(int /*position*/, int code)
{
    // Starts from the bar's current position, not from first.
    int p = plan->GetPlanScrollPos(bar, false);
    switch (code)
    {
    case kLineUp:
        p -= step;
        break;
    case kLineDown:
        p += step;
        break;
    case kPageUp:
        // Paging moves by the number of visible units.
        p -= last - first + 1;
        break;
    case kPageDown:
        p += last - first + 1;
        break;
    case kThumbPosition:
    case kThumbTrack:
        // The message carries only 16 bits of the position; the bar's track position has all 32.
        p = plan->GetPlanScrollPos(bar, true);
        break;
    case kTop:
        p = getBegin();
        break;
    case kBottom:
        p = getEnd();
        break;
    default:
        break;
    }
    setFirst(ClampFirst(p));
    plan->HidePlanHint();
}

TRows::TRows(TPlanCore* plan) : TRange(plan)
{
    bar = kBarVert;
}

TRows::~TRows() = default;

void TRows::Update()
{
    // Visible rows come from the space under the header; once the rows run out, first is pulled
    // back, so a count of 10, first 5 and room for 20 rows give first 0 and last 10.
    last = first + (plan->clientHeight() - plan->headerHeight()) / height;
    if (Count() < last)
    {
        first = std::max(0, first + Count() - last);
        last = Count();
    }
    plan->SetPlanScroll(bar, 0, Count(), last - first + 1, first);
    plan->InvalidateGrid();
    plan->InvalidateGantt();
}

void TRows::setFirst(int value)
{
    Store(first, value);
}

void TRows::setHeight(int value)
{
    Store(height, std::max(1, value)); // a stored 0 would divide by zero
}

void TRows::setMargin(int value)
{
    Store(margin, value);
}

void TRows::Clear()
{
    m_index.clear();
    m_rows.clear();
}

TRow* TRows::Add(Smp_Node_Ex* node)
{
    auto row = std::make_unique<TRow>(this, node);
    row->index = Count();
    m_index[node] = row->index;
    m_rows.push_back(std::move(row));
    return m_rows.back().get();
}

int TRows::GetRow(Smp_Node_Ex* node) const
{
    auto it = m_index.find(node);
    return it == m_index.end() ? -1 : it->second;
}

TDays::TDays(TPlanCore* plan) : TRange(plan)
{
    bar = kBarHorz;
}

void TDays::Update()
{
    if (first < begin) first = begin;
    const int span = plan->clientWidth() - plan->gridWidth() - lead;
    // Days shown equal pixels times days per column divided by column width, computed in 64 bits
    // against overflow: 760 pixels in weeks (step 7) at width 19 give 280 days.
    last = first + static_cast<int>(static_cast<long long>(span) * step / width);
    if (end < last)
    {
        first = std::max(begin, first + end - last);
        last = first + static_cast<int>(static_cast<long long>(span) * step / width);
    }
    plan->SetPlanScroll(bar, begin, end, last - first + 1, first);
    plan->InvalidateGantt();
}

void TDays::setBegin(int value)
{
    if (value == begin) return;
    // first moves by the same amount as begin, keeping its offset from begin.
    first += value - begin;
    begin = value;
    Update();
}

void TDays::setEnd(int value)
{
    Store(end, value);
}

void TDays::setFirst(int value)
{
    Store(first, value);
}

void TDays::setWidth(int value)
{
    value = std::max(1, value); // a stored 0 would divide by zero
    if (value == width) return;
    // lead, the space subtracted from the day area, follows the width within 20 to 75 and is set
    // before Store so that Update already uses it.
    lead = std::clamp(value, 20, 75);
    Store(width, value);
}

void TDays::setViewType(TViewType type, bool force)
{
    if (type == viewType && !force) return;
    viewType = type;
    // step is days per column, 1, 7 or 28; force reruns Update for an unchanged type.
    step = type == vtDays ? 1 : type == vtWeeks ? 7 : 28;
    Update();
}

} // namespace ZM
