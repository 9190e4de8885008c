/*
 * Hit tests and repaint helpers for one plan row. Each method reaches the chart through
 * rows->plan, whose cx maps a day to a pixel, and scans works in insertion order.
 * GetHandlesFromCursor builds on GetNearestWork, which finds the closest start or end pixel, and
 * then chooses between a handle, the inside of the bar and nothing.
 */
#include "zm/controls/zm_plan_row.h"

#include <climits>
#include <cstdlib>

#include "zm/controls/zm_plan_core.h"

namespace ZM
{

TWork* TRow::AddWork(int begin, int end, TColor color)
{
    return AddWork(TWork(begin, end, color));
}

TWork* TRow::AddWork(const TWork& work)
{
    works.push_back(work);
    works.back().row = this;
    return &works.back();
}

TWork* TRow::GetWork(const TLinkPoint& point)
{
    for (TWork& w : works)
        if (w.begin == point.day || w.end == point.day) return &w;
    return nullptr;
}

TWork* TRow::GetWorkFromCursor(int x)
{
    TPlanCore* plan = rows->plan;
    for (TWork& w : works)
    {
        // The selected work gets a wider grab zone. A milestone also gains half a row height on
        // each side, so a zero-length bar can still be hit. The first work in order that matches
        // wins.
        int t = &w == plan->getSelectedWork() ? 20 : 2;
        if (w.IsMilestone()) t += plan->rowHeight() / 2;
        if (plan->cx(w.begin) - t < x && x < plan->cx(w.end) + t) return &w;
    }
    return nullptr;
}

int TRow::GetNearestWork(int x, int& distance, TWork*& work, bool selectedOnly)
{
    TPlanCore* plan = rows->plan;
    int code = hhNothing;
    distance = INT_MAX;
    work = nullptr;
    for (TWork& w : works)
    {
        if (selectedOnly && &w != plan->getSelectedWork()) continue;
        int ds = std::abs(plan->cx(w.begin) - x);
        // Strict comparisons keep the earlier candidate on a tie. For a milestone, whose start and
        // end share a pixel, the answer is hhStart.
        if (ds < distance)
        {
            distance = ds;
            work = &w;
            code = hhStart;
        }
        int de = std::abs(plan->cx(w.end) - x);
        if (de < distance)
        {
            distance = de;
            work = &w;
            code = hhEnd;
        }
    }
    return code;
}

int TRow::GetHandlesFromCursor(int x, TWork*& work, TMouseAction action)
{
    TPlanCore* plan = rows->plan;
    int distance = 0;
    int code = GetNearestWork(x, distance, work, action == maSelected);
    if (code == hhNothing) return hhNothing;
    const int l = plan->cx(work->begin), r = plan->cx(work->end);
    // Pixels from a handle that still grab it: wide while linking, a third of a short bar.
    constexpr int kLinkingTolerance = 60;
    constexpr int kHandleTolerance = 20;
    constexpr int kShortBar = 60;
    constexpr int kShortBarParts = 3;
    int tolerance;
    if (action == maLinking)
        tolerance = kLinkingTolerance;
    else
        tolerance = work->IsMilestone() || r - l > kShortBar ? kHandleTolerance : (r - l) / kShortBarParts;
    // A summary bar never yields a handle, only hhInside or nothing.
    if (work->kind != wkSummary && distance < tolerance) return code;
    if (l < x && x < r) return hhInside;
    // Clearing work means hhNothing always comes with a null work, as it does from GetNearestWork.
    work = nullptr;
    return hhNothing;
}

bool TRow::getVisible() const
{
    return index >= rows->first && index <= rows->last;
}

int TRow::getTop() const
{
    return rows->plan->y(index);
}

void TRow::Invalidate()
{
    TPlanCore* plan = rows->plan;
    int top = plan->y(index);
    // The rectangle starts one pixel above the row top and spans the full client width, grid
    // included. InvalidateGantt below starts at gridWidth and leaves the grid alone.
    plan->InvalidateRect(0, top - 1, plan->clientWidth(), top + plan->rowHeight());
}

void TRow::InvalidateGantt()
{
    TPlanCore* plan = rows->plan;
    int top = plan->y(index);
    plan->InvalidateRect(plan->gridWidth(), top, plan->clientWidth(), top + plan->rowHeight());
}

bool TRow::HasNormalWork() const
{
    for (const TWork& w : works)
        if (w.kind == wkNormal) return true;
    return false;
}

} // namespace ZM
