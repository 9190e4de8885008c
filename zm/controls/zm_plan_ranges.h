#pragma once
// The plan chart's two scroll ranges: the rows (vertical) and the days (horizontal).

#include <memory>
#include <unordered_map>
#include <vector>

#include "zm/controls/zm_plan_row.h"

namespace ZM
{

class TPlanCore;

class TRange
{
public:
    explicit TRange(TPlanCore* plan) : plan(plan) {}
    virtual ~TRange() = default;

    // First and last from the client size, the scroll bar, the repaint.
    virtual void Update() = 0;
    virtual int getBegin() const = 0;
    virtual int getEnd() const = 0;
    virtual void setBegin(int value) = 0;
    virtual void setEnd(int value) = 0;
    virtual void setFirst(int value) = 0;

    void updateScroll();
    // A scroll-bar message: code from the low word of wParam, position from its high word (thumb
    // positions are taken from the bar's 32-bit track position instead).
    void Scroll(int position, int code);
    // The first visible unit clamped so that the page stays within the range.
    int ClampFirst(int value) const;
    // Stores a changed value and runs Update; true when it changed.
    bool Store(int& field, int value);

    int first = 0;
    int last = 0;
    int bar;
    int step = 1;
    TPlanCore* plan;
};

class TRows : public TRange
{
public:
    explicit TRows(TPlanCore* plan);
    ~TRows() override;

    void Update() override;
    int getBegin() const override { return 0; }
    int getEnd() const override { return Count(); }
    void setBegin(int) override {}
    void setEnd(int) override {}
    void setFirst(int value) override;
    void setHeight(int value);
    void setMargin(int value);

    void Clear();
    TRow* Add(Smp_Node_Ex* node);
    int GetRow(Smp_Node_Ex* node) const;
    int Count() const { return static_cast<int>(m_rows.size()); }
    TRow* operator[](int index) const { return m_rows[index].get(); }
    TRow* At(int index) const { return index >= 0 && index < Count() ? m_rows[index].get() : nullptr; }

    int height = 24;
    int margin = 4;

private:
    std::vector<std::unique_ptr<TRow>> m_rows;
    std::unordered_map<Smp_Node_Ex*, int> m_index;
};

class TDays : public TRange
{
public:
    explicit TDays(TPlanCore* plan);

    void Update() override;
    int getBegin() const override { return begin; }
    int getEnd() const override { return end; }
    void setBegin(int value) override;
    void setEnd(int value) override;
    void setFirst(int value) override;
    void setWidth(int value);
    void setViewType(TViewType type, bool force);

    int width = 19;
    int lead = 20;
    int begin = 0;
    int end = 0;
    TViewType viewType = vtDays;
};

} // namespace ZM
