/*
 * Declares a link between two works' ends with its lag and display flags, an owning list of such
 * links, and a list of clickable button rectangles that map a cursor point back to a link.
 */
#pragma once
// Links between works, the chart's link list and the clickable link buttons.

#include <vector>

#include "zm/controls/zm_plan_types.h"

namespace ZM
{

class TPlanCore;

class TLink
{
public:
    TLink(Smp_Node_Ex* fromNode, Smp_Node_Ex* toNode);

    void setSelected(bool value);
    bool getSelected() const { return selected; }
    TColor getColor() const;
    void Invalidate();
    TRect GetButtonRect(bool source) const;

    // Each end carries its node, its resolved row and work, its day, and whether it is a start or
    // stop end.
    TLinkPoint from;
    TLinkPoint to;
    // The number of days added to from.day to place the arrow's end.
    int lag = 0;
    TColor color = static_cast<TColor>(0x808080);
    bool error = false;
    TPlanCore* plan = nullptr;
    bool split = false;
    bool critical = false;
    bool showFreeDays = false;

private:
    // Changed only through setSelected, which repaints the link.
    bool selected = false;
};

class TLinks
{
public:
    explicit TLinks(TPlanCore* plan) : m_plan(plan) {}
    TLinks(const TLinks&) = delete;
    TLinks& operator=(const TLinks&) = delete;
    ~TLinks();

    // Takes ownership; resolves the ends' rows and works.
    TLink* Add(TLink* link);
    void SelectLinks(TWork* work);
    void Clear();
    int Count() const { return static_cast<int>(m_links.size()); }
    TLink* operator[](int index) const { return m_links[index]; }

private:
    TPlanCore* m_plan;
    // Owned: the links are deleted in Clear and in the destructor.
    std::vector<TLink*> m_links;
};

class TLinkButtons
{
public:
    void Add(const TLink* link, const TRect& rect) { m_buttons.push_back({rect, link}); }
    const TLink* GetLinkFromCursor(int x, int y) const;
    void Clear() { m_buttons.clear(); }
    int Count() const { return static_cast<int>(m_buttons.size()); }

private:
    // Each button pairs a rectangle with a link it does not own.
    std::vector<TLinkButton> m_buttons;
};

} // namespace ZM
