/*
 * Keeps the links between plan rows, with their colour, selection and repaint area, and the hit
 * test for link buttons. TLinks owns each added link, resolves each end's row and work from the
 * plan's rows when Add runs, and gives the link its plan pointer. A link without a plan has no
 * button rect and repaints nothing. SelectLinks and Clear both reset the plan's current link.
 */
#include "zm/controls/zm_plan_links.h"

#include <algorithm>

#include "zm/controls/zm_colors.h"
#include "zm/controls/zm_draw.h"
#include "zm/controls/zm_plan_core.h"

namespace ZM
{

TLink::TLink(Smp_Node_Ex* fromNode, Smp_Node_Ex* toNode)
{
    from.node = fromNode;
    to.node = toNode;
}

void TLink::setSelected(bool value)
{
    // An unchanged value returns early, so only links whose selection flips are repainted.
    if (value == selected) return;
    selected = value;
    Invalidate();
}

TColor TLink::getColor() const
{
    // Precedence is error, then the focus colour offset by -10 when selected, then critical, then
    // the link's own colour; selection is skipped when the plan has no colour list.
    if (error) return static_cast<TColor>(0x0000FF);
    if (selected && plan && plan->getColorList())
        return OffsetColor(plan->getColorList()->get_colors(ZM_Colors::FocusGradientMid), -10);
    if (critical) return static_cast<TColor>(0x1E2DFF);
    return color;
}

void TLink::Invalidate()
{
    // Unresolved ends (row -1) have no position, so nothing is invalidated.
    if (!plan || from.row < 0 || to.row < 0) return;
    // The arrow ends at from.day + lag, which may lie outside the span of the two ends.
    const int days[] = {from.day, to.day, from.day + lag};
    int left = plan->cx(days[0]), right = left;
    for (int d : days)
    {
        left = std::min(left, plan->cx(d));
        right = std::max(right, plan->cx(d));
    }
    const int top1 = plan->cy(from.row), top2 = plan->cy(to.row);
    const int top = std::min(top1, top2), bottom = std::max(top1, top2) + plan->rowHeight();
    // The area spans the leftmost and rightmost of the three days and both rows down to the lower
    // row's bottom, grown by 5 pixels on each side.
    plan->InvalidateRect(left - 5, top - 5, right + 5, bottom + 5);
}

TRect TLink::GetButtonRect(bool source) const
{
    if (!plan) return TRect();
    const TLinkPoint& p = source ? from : to;
    const TSize size = plan->LinkImageSize();
    const int w = size.cx, h = size.cy;
    TRect r(plan->cx(p.day), plan->cy(p.row), plan->cx(p.day) + w, plan->cy(p.row) + h);
    int dx, dy;
    // Stop-end buttons sit 4 pixels right of the day's x, and start-end buttons sit wholly left of
    // it with a 6-pixel gap. The vertical offset is 4 in the plain case, otherwise half the image
    // height plus 8, which is 16 for a 16-pixel image.
    if (p.type == ltStop)
    {
        dx = 4;
        dy = to.day >= from.day ? 4 : h / 2 + 8;
    }
    else
    {
        dx = -(w + 6);
        dy = to.day - from.day <= 0 && to.day - from.day == lag ? 4 : h / 2 + 8;
    }
    r.Offset(dx, dy);
    return r;
}

TLinks::~TLinks()
{
    for (TLink* l : m_links)
        delete l;
}

TLink* TLinks::Add(TLink* link)
{
    if (!link) return nullptr;
    m_links.push_back(link);
    TRows& rows = m_plan->getRows();
    for (TLinkPoint* p : {&link->from, &link->to})
    {
        // An end whose node has no row gets row -1 and no work; DrawLink and Invalidate then skip
        // the link.
        p->row = rows.GetRow(p->node);
        p->work = p->row >= 0 ? rows[p->row]->GetWork(*p) : nullptr;
    }
    link->plan = m_plan;
    return link;
}

void TLinks::SelectLinks(TWork* work)
{
    for (TLink* l : m_links)
        l->setSelected(work && (l->from.work == work || l->to.work == work));
    m_plan->clearCurrentLink();
}

void TLinks::Clear()
{
    for (TLink* l : m_links)
        delete l;
    m_links.clear();
    m_plan->clearCurrentLink();
}

const TLink* TLinkButtons::GetLinkFromCursor(int x, int y) const
{
    for (const TLinkButton& b : m_buttons)
        if (x >= b.rect.left && x < b.rect.right && y >= b.rect.top && y < b.rect.bottom) return b.link;
    return nullptr;
}

} // namespace ZM
