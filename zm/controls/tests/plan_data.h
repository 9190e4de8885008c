/*
 * Keeps a plan's data in the test. Add stores each PlanTask in tasks, wraps it in a tree node
 * whose data points at the task, and appends the node to nodes, so one index names the same task
 * in tasks, nodes and linkSpecs. Bind installs three handlers on a plan: works come from the row
 * node's task, links from linkSpecs, and cell texts from the column's ID. The links handler
 * captures this, so the PlanData must outlive the plan's calls to it.
 */
#pragma once
// A small plan owner for the chart's tests, gallery and benchmark: a tree of tasks, each with one
// work (or none), links between tasks, and the cell texts of three columns (name, start, days).

#include <memory>
#include <vector>

#include "platform/rtl/date_time.h"
#include "zm/base/smp_tree.h"
#include "zm/controls/zm_plan.h"
#include "zm/controls/zm_plan_calendar.h"

struct PlanTask
{
    UnicodeString name;
    int begin = 0;
    int end = 0; // end < begin: no work
    TColor color = static_cast<TColor>(0xE0A060);
    int kind = 0;
    int earliestStart = 0;
    int deadline = 0;
    bool critical = false;
    bool disabled = false;
};

struct PlanLinkSpec
{
    int from;
    int to;
    ZM::TLinkType fromType = ZM::ltStop;
    ZM::TLinkType toType = ZM::ltStart;
    int lag = 0x7FFFFFFF; // default: the arrow ends at the target's end
    bool split = false;
    bool critical = false;
    bool showFreeDays = false;
};

class PlanData
{
public:
    // A task under parent (null: a root); parents are expanded.
    Smp_Node_Ex* Add(Smp_Node_Ex* parent, const PlanTask& task)
    {
        // Each task sits in its own heap object, so the node's data pointer stays valid when the
        // vector grows.
        tasks.push_back(std::make_unique<PlanTask>(task));
        auto* node = new Smp_Node_Ex(tasks.back().get());
        if (parent)
        {
            parent->add_last_child(node);
            parent->set_expanded(true);
        }
        else
            tree.add_root(node);
        nodes.push_back(node);
        return node;
    }
    // No bounds check: index is the order of Add calls.
    PlanTask* Task(int index) { return tasks[index].get(); }
    // Only the first root is returned, so a tree with several roots shows just the first.
    Smp_Node_Ex* Root() const { return static_cast<Smp_Node_Ex*>(tree.get_first_root()); }

    // Three columns: a fixed name column drawing the tree, a start column and a numbered days column.
    static void AddColumns(ZM::TPlan* plan)
    {
        ZM::TColumns* c = plan->Columns();
        ZM::TColumn* name = c->Add(u"Zadanie", 150, true);
        name->setDrawTree(true);
        name->Editor = ZM::etText;
        ZM::TColumn* start = c->Add(u"Początek", 70, true);
        start->Editor = ZM::etNumber;
        c->Add(u"Dni", 40, true)->Editor = ZM::etNumber;
    }

    void Bind(ZM::TPlan* plan)
    {
        plan->OnGetWorks = [](TObject*, ZM::TRow* row)
        {
            auto* t = static_cast<PlanTask*>(row->node->m_data);
            // end < begin gives a row without a work; end == begin still adds a work of zero
            // length, such as Odbiór at 16..16.
            if (t->end < t->begin) return;
            ZM::TWork* w = row->AddWork(t->begin, t->end, t->color);
            w->kind = t->kind;
            w->data = t;
            w->earliestStart = t->earliestStart;
            w->deadline = t->deadline;
            w->critical = t->critical;
        };
        plan->OnGetLinks = [this](TObject*, ZM::TLinks& links)
        {
            for (const PlanLinkSpec& s : linkSpecs)
            {
                PlanTask* a = Task(s.from);
                PlanTask* b = Task(s.to);
                auto* l = new ZM::TLink(nodes[s.from], nodes[s.to]);
                l->from.type = s.fromType;
                // The day follows the link end's type: ltStart takes the task's begin, any other
                // type its end.
                l->from.day = s.fromType == ZM::ltStart ? a->begin : a->end;
                l->to.type = s.toType;
                l->to.day = s.toType == ZM::ltStart ? b->begin : b->end;
                // The sentinel makes lag the gap between the two days: Fundamenty ending at 9
                // linked to Ściany starting at 9 gives lag 0.
                l->lag = s.lag == 0x7FFFFFFF ? l->to.day - l->from.day : s.lag;
                l->split = s.split;
                l->critical = s.critical;
                l->showFreeDays = s.showFreeDays;
                links.Add(l);
            }
        };
        plan->OnCellSetData = [](TObject*, ZM::TCell& cell)
        {
            auto* t = static_cast<PlanTask*>(cell.row->node->m_data);
            if (t->disabled) cell.flags |= ZM::cfDisabled;
            // A cell without a column maps to -1 and falls to default, leaving text and format
            // untouched.
            switch (cell.column ? cell.column->ID() : -1)
            {
            case 0:
                cell.text = t->name;
                break;
            case 1:
                // Tasks without a work leave the start and days cells empty but still
                // right-aligned.
                if (t->end >= t->begin) cell.text = ZM::StringPrintf(u"%d", t->begin);
                cell.format = DT_RIGHT;
                break;
            case 2:
                // Days is end - begin: Fundamenty from 2 to 9 shows "7".
                if (t->end >= t->begin) cell.text = ZM::StringPrintf(u"%d", t->end - t->begin);
                cell.format = DT_RIGHT;
                break;
            default:
                break;
            }
        };
    }

    Smp_Tree tree;
    std::vector<std::unique_ptr<PlanTask>> tasks;
    std::vector<Smp_Node_Ex*> nodes;
    std::vector<PlanLinkSpec> linkSpecs;
};
