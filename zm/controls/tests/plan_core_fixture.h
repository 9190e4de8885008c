/*
 * Drives a TPlanCore without a window, keeping whatever the core asks of a window in public fields
 * a test can read: invalidated rectangles, scroll-bar settings per bar and hint hides. The
 * constructor adds one fixed column unless gridWidth is 0 or less, gives columns and colors to the
 * core through SetParts, then sets the client size. ClearMarks resets the repaint flag and the
 * invalidation list between steps.
 */
#pragma once
// A plan core without a window: records invalidations and scroll-bar settings, with fixed-width
// columns and a chosen client size.

#include <vector>

#include "zm/controls/tests/plan_columns_owner.h"
#include "zm/controls/zm_colors.h"
#include "zm/controls/zm_plan_core.h"

class TestPlanCore : public ZM::TPlanCore
{
public:
    struct Scroll
    {
        int min, max, page, position;
    };

    explicit TestPlanCore(int gridWidth = 100, int clientWidth = 600, int clientHeight = 400)
        : columns(&owner, TCollectionItemClass::Of<ZM::TColumn>())
    {
        if (gridWidth > 0) columns.Add(u"Name", gridWidth, true);
        SetParts(&columns, &colors);
        SetPlanClientSize(clientWidth, clientHeight);
    }
    void Resize(int width, int height) { SetPlanClientSize(width, height); }

    void InvalidatePlanRect(const TRect& rect) override { invalidated.push_back(rect); }
    void SetPlanScroll(int bar, int min, int max, int page, int position) override
    {
        // bar indexes a two-element array, so it must be 0 or 1.
        scroll[bar] = {min, max, page, position};
    }
    int GetPlanScrollPos(int bar, bool track) override
    {
        // With track true the answer is trackPos, which only the test writes; otherwise it is the
        // last position the core set through SetPlanScroll.
        return track ? trackPos[bar] : scroll[bar].position;
    }
    void HidePlanHint() override { ++hintHidden; }
    TSize LinkImageSize() const override { return imageSize; }

    void SelectWork(ZM::TWork* work) { m_selectedWork = work; }
    bool NeedsRepaint() const { return m_needRepaint; }
    void ClearMarks()
    {
        m_needRepaint = false;
        invalidated.clear();
    }

    ColumnsOwner owner;
    ZM::TColumns columns;
    ZM_Colors colors;
    std::vector<TRect> invalidated;
    Scroll scroll[2] = {};
    int trackPos[2] = {};
    int hintHidden = 0;
    TSize imageSize{16, 16};
};
