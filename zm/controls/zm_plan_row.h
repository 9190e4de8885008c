#pragma once
// A row of the plan chart: one visible tree node and its works.

#include <deque>

#include "zm/controls/zm_plan_types.h"

namespace ZM
{

class TRows;

class TRow
{
public:
    TRow(TRows* rows, Smp_Node_Ex* node) : node(node), rows(rows) {}

    TWork* AddWork(int begin, int end, TColor color);
    TWork* AddWork(const TWork& work);
    // The first work whose begin or end is the point's day.
    TWork* GetWork(const TLinkPoint& point);
    TWork* GetWorkFromCursor(int x);
    // hhStart, hhEnd, or hhNothing (distance INT_MAX, work null).
    int GetNearestWork(int x, int& distance, TWork*& work, bool selectedOnly);
    // A THandleHit.
    int GetHandlesFromCursor(int x, TWork*& work, TMouseAction action);
    bool getVisible() const;
    int getTop() const;
    void Invalidate();
    void InvalidateGantt();
    bool HasNormalWork() const;

    Smp_Node_Ex* node;
    TRows* rows;
    // A deque: pointers to works (selection, link ends) stay valid while works are added.
    std::deque<TWork> works;
    int index = 0;
};

} // namespace ZM
