// The rows of a tree grid counted from a forest (collapsed, hidden and excluded nodes, the limit of
// top-level rows) and the watch that keeps the rows from pointing at deleted nodes.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "zm/base/smp_tree.h"
#include "zm/controls/zm_tree_rows.h"

namespace
{

struct NamedRow : Smp_Node
{
    explicit NamedRow(std::string n) : name(std::move(n)) {}
    std::string name;
};

// a (b, c (d)), e (f), g, h, i: every branch expanded.
class TreeRowsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        for (const char* n : {"a", "e", "g", "h", "i"})
            top.push_back(Add(tree.add_root(new NamedRow(n))));
        Add(top[0]->add_last_child(new NamedRow("b")));
        Smp_Node* c = Add(top[0]->add_last_child(new NamedRow("c")));
        Add(c->add_last_child(new NamedRow("d")));
        Add(top[1]->add_last_child(new NamedRow("f")));
        for (Smp_Node* n = tree.get_first_root(); n; n = n->get_next())
            n->set_expanded(true);
    }
    Smp_Node* Add(Smp_Node* n) { return n; }
    Smp_Node* Node(const std::string& name)
    {
        for (Smp_Node* n = tree.get_first_root(); n; n = n->get_next())
            if (static_cast<NamedRow*>(n)->name == name) return n;
        return nullptr;
    }
    std::string Rows(const std::vector<void*>& items)
    {
        std::string s;
        for (void* p : items)
            s += p ? static_cast<NamedRow*>(static_cast<Smp_Node*>(p))->name : std::string("-");
        return s;
    }
    std::string Count(std::vector<Smp_Node*> roots, int rootCount = 0,
                      const std::function<bool(Smp_Node*)>& include = nullptr)
    {
        std::vector<void*> items;
        int topCount = 0;
        int n = 0;
        for (Smp_Node* r : roots)
            n += AppendTreeRows(r, rootCount, topCount, include, items);
        EXPECT_EQ(n, static_cast<int>(items.size()));
        return Rows(items);
    }

    Smp_Tree tree;
    std::vector<Smp_Node*> top;
};

TEST_F(TreeRowsTest, OneRootEntryCountsTheWholeForest)
{
    EXPECT_EQ(Count({top[0]}), "abcdefghi");
    EXPECT_EQ(Count({}), "");
    EXPECT_EQ(Count({nullptr}), "");
    // A root below the top level counts its level and deeper, through its following siblings.
    EXPECT_EQ(Count({Node("b")}), "bcd");
}

TEST_F(TreeRowsTest, CollapsedHiddenAndExcludedNodesAreNotRows)
{
    Node("c")->set_expanded(false);
    EXPECT_EQ(Count({top[0]}), "abcefghi");
    top[0]->set_expanded(false);
    EXPECT_EQ(Count({top[0]}), "aefghi");
    top[0]->set_expanded(true);
    Node("c")->set_expanded(true);
    // A childless node is not entered; a hidden one is skipped with its branch.
    top[1]->set_childless(true);
    Node("c")->set_hidden(true);
    EXPECT_EQ(Count({top[0]}), "abeghi");
    // A hidden root gives way to its first following sibling that is not hidden.
    top[0]->set_hidden(true);
    top[1]->set_hidden(true);
    EXPECT_EQ(Count({top[0]}), "ghi");
    top[0]->set_hidden(false);
    top[1]->set_hidden(false);
    top[1]->set_childless(false);
    Node("c")->set_hidden(false);
    EXPECT_EQ(Count({top[0]}, 0, [](Smp_Node* n) { return static_cast<NamedRow*>(n)->name != "c"; }),
              "abdefghi");
}

TEST_F(TreeRowsTest, RootCountLimitsTheTopLevelRows)
{
    EXPECT_EQ(Count({top[0]}, 2), "abcdef");
    EXPECT_EQ(Count({top[0]}, 1), "abcd");
    EXPECT_EQ(Count({top[0]}, 9), "abcdefghi");
    // An excluded top-level node does not count.
    EXPECT_EQ(Count({top[0]}, 2, [](Smp_Node* n) { return static_cast<NamedRow*>(n)->name != "a"; }),
              "bcdefg");
    // One limit over every entry of the roots.
    EXPECT_EQ(Count({Node("g"), Node("i")}, 2), "gh");
    EXPECT_EQ(Count({Node("i"), Node("g")}, 2), "ig");
}

TEST_F(TreeRowsTest, DeletedNodesLeaveTheRowsAndTheRoots)
{
    std::vector<void*> items(2, nullptr); // two fixed rows
    std::vector<Smp_Node*> roots{top[0], top[2]};
    int changes = 0;
    {
        TreeRowWatch watch(items, roots, [&] { ++changes; });
        int topCount = 0;
        AppendTreeRows(top[0], 0, topCount, nullptr, items);
        watch.Index(2);
        EXPECT_FALSE(watch.Stale());
        ASSERT_EQ(Rows(items), "--abcdefghi");

        // A node that is no row (collapsed away) changes nothing.
        Node("c")->set_expanded(false);
        std::vector<void*> shown;
        int t = 0;
        AppendTreeRows(top[0], 0, t, nullptr, shown);
        delete new NamedRow("elsewhere");
        EXPECT_EQ(changes, 0);

        // A branch goes: each of its rows is emptied, and the change is told once.
        delete Node("c");
        EXPECT_EQ(Rows(items), "--ab--efghi");
        EXPECT_EQ(changes, 1);
        EXPECT_TRUE(watch.Stale());
        // A root goes: it leaves the roots as well.
        delete top[2];
        EXPECT_EQ(Rows(items), "--ab--ef-hi");
        EXPECT_EQ(roots, (std::vector<Smp_Node*>{top[0]}));
        EXPECT_EQ(changes, 1);

        // Counted again, the rows are whole.
        items.resize(2);
        topCount = 0;
        for (Smp_Node* r : roots)
            AppendTreeRows(r, 0, topCount, nullptr, items);
        watch.Index(2);
        EXPECT_FALSE(watch.Stale());
        EXPECT_EQ(Rows(items), "--abefhi");
        delete Node("h");
        EXPECT_EQ(Rows(items), "--abef-i");
        EXPECT_EQ(changes, 2);
    }
    // The watch is gone: deletions reach nothing.
    delete Node("i");
    EXPECT_EQ(changes, 2);
}

} // namespace
