#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "zm/base/smp_tree.h"

namespace
{

// A node with a name, copyable, to watch order and copies.
class NamedNode : public Smp_Node
{
public:
    explicit NamedNode(std::string name, int* deleted = nullptr) : m_name(std::move(name)), m_deleted(deleted)
    {
    }
    ~NamedNode() override
    {
        if (m_deleted) ++*m_deleted;
    }
    Smp_Node* create_copy_node(SMP_COPY_CALLBACK) override { return new NamedNode(m_name + "'"); }
    std::string m_name;
    int* m_deleted;
};

std::string Name(const Smp_Node* n)
{
    return n ? static_cast<const NamedNode*>(n)->m_name : "null";
}

// Pre-order names with levels: "a0 b1 c1".
std::string Walk(const Smp_Tree& t)
{
    std::string s;
    for (Smp_Node* n = t.get_first_root(); n; n = n->get_next())
        s += (s.empty() ? "" : " ") + Name(n) + std::to_string(n->m_level);
    return s;
}

NamedNode* N(const char* name)
{
    return new NamedNode(name);
}

// r1 (a (a1 a2) b) r2 (c)
struct Forest
{
    Smp_Tree tree;
    Smp_Node *r1, *a, *a1, *a2, *b, *r2, *c;
    Forest()
    {
        r1 = tree.add_root(N("r1"));
        a = r1->add_last_child(N("a"));
        a1 = a->add_last_child(N("a1"));
        a2 = a->add_last_child(N("a2"));
        b = r1->add_last_child(N("b"));
        r2 = tree.add_root(N("r2"));
        c = r2->add_first_child(N("c"));
    }
};

TEST(SmpTree, BuildCountAndLevels)
{
    Forest f;
    EXPECT_EQ(Walk(f.tree), "r10 a1 a12 a22 b1 r20 c1");
    EXPECT_EQ(f.tree.get_count(), 7u);
    EXPECT_EQ(f.tree.get_last_root(), f.r2);
    EXPECT_EQ(f.tree.tree_get_last_child(nullptr), f.r2);
    EXPECT_EQ(f.tree.tree_get_last_child(f.r1), f.b);
    EXPECT_EQ(f.a1->m_tree, &f.tree);
    // A prepared branch brings every node into the count with the right levels.
    Smp_Node* x = N("x");
    x->add_last_child(N("x1"))->add_last_child(N("x2"));
    EXPECT_EQ(x->m_tree, nullptr);
    f.b->add_last_child(x);
    EXPECT_EQ(f.tree.get_count(), 10u);
    EXPECT_EQ(Walk(f.tree), "r10 a1 a12 a22 b1 x2 x13 x24 r20 c1");
    Smp_Node* first = f.tree.add_first_root(N("r0"));
    EXPECT_EQ(f.tree.get_first_root(), first);
    EXPECT_EQ(f.tree.get_count(), 11u);
}

TEST(SmpTree, InsertionPositions)
{
    struct Case
    {
        int position;
        const char* walk;
    } cases[] = {
        {ADDND_ROOT, "r10 a1 a12 a22 b1 r20 c1 n0"},
        {ADDND_FIRST_CHILD, "r10 a1 n2 a12 a22 b1 r20 c1"},
        {ADDND_LAST_CHILD, "r10 a1 a12 a22 n2 b1 r20 c1"},
        {ADDND_PREV, "r10 n1 a1 a12 a22 b1 r20 c1"},
        {ADDND_NEXT, "r10 a1 a12 a22 n1 b1 r20 c1"},
        {ADDND_FIRST_SIBLING, "r10 n1 a1 a12 a22 b1 r20 c1"},
        {ADDND_LAST_SIBLING, "r10 a1 a12 a22 b1 n1 r20 c1"},
        {7, "r10 a1 a12 a22 b1 r20 c1"},
    };
    for (const Case& c : cases)
    {
        Forest f;
        NamedNode* n = N("n");
        EXPECT_EQ(f.a->add_to_as(n, c.position), n);
        EXPECT_EQ(Walk(f.tree), c.walk) << c.position;
        if (c.position == 7) delete n;
    }
    // Position 0 needs a tree.
    Smp_Node loose;
    NamedNode* n = N("n");
    loose.add_to_as(n, ADDND_ROOT);
    EXPECT_EQ(n->m_tree, nullptr);
    delete n;
    // Before the first root: the new first root.
    Forest f;
    f.r1->add_prev(N("r0"));
    EXPECT_EQ(Name(f.tree.get_first_root()), "r0");
    f.r2->add_first_sibling(N("f"));
    EXPECT_EQ(Name(f.tree.get_first_root()), "f");
    EXPECT_EQ(f.tree.get_count(), 9u);
}

TEST(SmpTree, Walks)
{
    Forest f;
    EXPECT_EQ(f.b->get_prev(), f.a2); // the deep end of the previous sibling's branch
    EXPECT_EQ(f.a1->get_prev(), f.a); // a first child: its parent
    EXPECT_EQ(f.r1->get_prev(), nullptr);
    EXPECT_EQ(f.r2->get_prev(), f.b);
    EXPECT_EQ(f.a2->get_next(), f.b);
    EXPECT_EQ(f.b->get_next(), f.r2);
    EXPECT_EQ(f.c->get_next(), nullptr);
    EXPECT_EQ(f.a->get_next_parental_node(), f.b);
    EXPECT_EQ(f.a2->get_next_parental_node(), f.b);
    EXPECT_EQ(f.c->get_next_parental_node(), nullptr);
    EXPECT_EQ(f.a1->get_prev_parental_node(), nullptr); // a1, a and r1 have no previous sibling
    EXPECT_EQ(f.a2->get_prev_parental_node(), f.a1);
    EXPECT_EQ(f.c->get_prev_parental_node(), f.r1);
    EXPECT_EQ(f.r2->get_first_sibling(), f.r1);
    EXPECT_EQ(f.r1->get_last_sibling(), f.r2);
    EXPECT_EQ(f.a2->get_first_sibling(), f.a1);
    EXPECT_EQ(f.r1->get_last_last_child(), f.b);
    EXPECT_EQ(f.c->get_last_last_child(), f.c);
    EXPECT_EQ(f.a2->get_main_parent(), f.r1);
    EXPECT_TRUE(f.a2->has_parent(f.r1));
    EXPECT_FALSE(f.a2->has_parent(f.a2));
    EXPECT_FALSE(f.a2->has_parent(f.r2));
    EXPECT_EQ(f.r1->get_children_count(), 2u);
    EXPECT_EQ(f.r1->get_child_no(0), nullptr);
    EXPECT_EQ(f.r1->get_child_no(1), f.a);
    EXPECT_EQ(f.r1->get_child_no(2), f.b);
    EXPECT_EQ(f.r1->get_child_no(3), nullptr);
}

TEST(SmpTree, DetachCountsAndUpdates)
{
    Forest f;
    f.a2->remove_prev_next_links(); // a leaf: minus one
    EXPECT_EQ(f.tree.get_count(), 6u);
    EXPECT_EQ(f.a->m_last_child, f.a1);
    EXPECT_EQ(f.a2->m_tree, nullptr);
    delete f.a2;
    f.a->remove_prev_next_links(); // a branch: recount
    EXPECT_EQ(f.tree.get_count(), 4u);
    EXPECT_EQ(f.r1->m_first_child, f.b);
    EXPECT_EQ(f.a1->m_level, 1u);
    EXPECT_EQ(f.a1->m_tree, nullptr);
    delete f.a;
    f.tree.begin_update();
    f.tree.begin_update();
    f.c->remove_prev_next_links();
    EXPECT_EQ(f.tree.get_count(), 4u); // stale while an update is open
    f.tree.end_update();
    EXPECT_EQ(f.tree.get_count(), 4u);
    f.tree.end_update();
    EXPECT_EQ(f.tree.get_count(), 3u);
    delete f.c;
    // Detaching the first root moves the tree's first root on.
    f.r1->remove_prev_next_links();
    EXPECT_EQ(f.tree.get_first_root(), f.r2);
    EXPECT_EQ(f.tree.get_count(), 1u);
    delete f.r1;
}

TEST(SmpTree, MoveAndRemoveAllChildLinks)
{
    Forest f;
    f.r2->move_to_as(f.a, ADDND_LAST_CHILD);
    EXPECT_EQ(Walk(f.tree), "r10 b1 r20 c1 a1 a12 a22");
    EXPECT_EQ(f.tree.get_count(), 7u);
    Smp_Node* first = f.r2->remove_all_childs_links();
    EXPECT_EQ(first, f.c);
    EXPECT_EQ(f.c->m_next, f.a); // the children stay chained
    EXPECT_EQ(f.a->m_parent, nullptr);
    EXPECT_EQ(f.r2->m_first_child, nullptr);
    // The chain goes back as one: every member gets the parent, the first one the levels.
    f.b->add_last_child(first);
    EXPECT_EQ(f.b->m_first_child, f.c);
    EXPECT_EQ(f.b->m_last_child, f.a);
    EXPECT_EQ(f.a->m_parent, f.b);
    EXPECT_EQ(f.c->m_level, 2u);
}

TEST(SmpTree, DeletingFreesWholeBranches)
{
    int deleted = 0;
    {
        Smp_Tree t;
        Smp_Node* r = t.add_root(new NamedNode("r", &deleted));
        Smp_Node* n = r;
        for (int i = 0; i < 20000; ++i) // deep: deletion must not recurse per level
            n = n->add_last_child(new NamedNode("d", &deleted));
        r->add_last_child(new NamedNode("x", &deleted));
        Smp_Node* s = t.add_root(new NamedNode("s", &deleted));
        s->add_last_child(new NamedNode("s1", &deleted));
        s->del_all_children();
        EXPECT_EQ(deleted, 1);
        EXPECT_EQ(s->m_first_child, nullptr);
    }
    EXPECT_EQ(deleted, 20004);
    Smp_Tree t;
    t.add_root(N("a"))->add_last_child(N("b"));
    t.add_root(N("c"));
    t.del_all_nodes();
    EXPECT_EQ(t.get_first_root(), nullptr);
    EXPECT_EQ(t.get_count(), 0u);
    t.add_root(N("again"));
    EXPECT_EQ(t.get_count(), 1u);
}

TEST(SmpTree, VisibleRows)
{
    Forest f;
    auto rows = [&f]()
    {
        std::string s;
        for (Smp_Node* n = f.r1; n; n = n->get_next_visible())
            s += Name(n) + " ";
        return s;
    };
    EXPECT_EQ(rows(), "r1 r2 ");
    f.r1->set_expanded(true);
    EXPECT_EQ(rows(), "r1 a b r2 ");
    f.a->expand();
    EXPECT_EQ(rows(), "r1 a a1 a2 b r2 ");
    f.a->set_childless(true); // never entered
    EXPECT_EQ(rows(), "r1 a b r2 ");
    f.a->set_childless(false);
    f.a->set_hidden(true); // skipped with its branch
    EXPECT_EQ(rows(), "r1 b r2 ");
    f.a1->set_hidden(true);
    f.a->change_state();
    EXPECT_FALSE(f.a->get_expanded());
    f.a->change_state();
    EXPECT_TRUE(f.a->get_expanded());
    f.c->set_childless(true);
    f.c->change_state(); // a childless node does not change
    EXPECT_FALSE(f.c->get_expanded());
    EXPECT_TRUE(f.a2->visible());
    EXPECT_FALSE(f.c->visible());
    EXPECT_TRUE(f.r2->visible());
    // show_all of a node unhides it and everything after it in the forest.
    f.r2->set_hidden(true);
    f.a1->show_all();
    EXPECT_TRUE(f.a->is_hidden());
    EXPECT_FALSE(f.a1->is_hidden());
    EXPECT_FALSE(f.r2->is_hidden());
    f.tree.show_all();
    EXPECT_FALSE(f.a->is_hidden());
    f.b->set_checked(true);
    EXPECT_TRUE(f.b->is_checked());
    EXPECT_EQ(f.b->m_flags, SMP_CHECKED);
}

TEST(SmpTree, LevelConnections)
{
    Forest f;
    f.a->set_expanded(true);
    Smp_Node* c1 = f.c->add_last_child(N("c1"));
    struct Case
    {
        Smp_Node* node;
        int level;
        int bits;
    } cases[] = {
        {f.a, 1, 0x11},   // own column, expanded with children
        {f.b, 1, 0x01},   // own column, no children
        {f.a, 0, 0x1A},   // left of it: into the node, on downwards, from above
        {f.b, 0, 0x0A},   // the last child: no line downwards
        {f.r1, -1, 0x12}, // a first root with a next root
        {f.c, 0, 0x0A},   // a first child: its parent is above
        {f.a1, 0, 0x04},  // a (level 1) has a next sibling: a line passes through
        {f.a2, -1, 0x04}, // r1 has a next root
        {c1, 0, 0x00},    // c has no next sibling
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.node->get_level_connection(c.level), c.bits) << Name(c.node) << " " << c.level;
}

TEST(SmpTree, TriStateVisibility)
{
    Forest f;
    for (Smp_Node* n : {f.r1, f.a, f.a1, f.a2, f.b, f.r2, f.c})
        n->set_extern_visibility_3(VISIBLE_3_NONE);
    EXPECT_EQ(f.c->check_branch_visibility_3(), VISIBLE_3_NONE); // a leaf without a state
    f.a1->set_extern_visibility_3(VISIBLE_3_STATE_0);
    f.a2->set_extern_visibility_3(VISIBLE_3_STATE_1);
    EXPECT_EQ(f.a->check_branch_visibility_3(), VISIBLE_3_MIXED);
    EXPECT_EQ(f.a->get_visible_3(), VISIBLE_3_MIXED);
    // A plain node's own state is the cached one: clear it before combining again.
    f.a->set_extern_visibility_3(VISIBLE_3_NONE);
    f.a2->set_extern_visibility_3(VISIBLE_3_STATE_0);
    EXPECT_EQ(f.r1->check_branch_visibility_3(), VISIBLE_3_STATE_0);
    // The value is stored unmasked; the other flags stay.
    f.b->set_hidden(true);
    f.b->set_visible_3(VISIBLE_3_STATE_1);
    EXPECT_TRUE(f.b->is_hidden());
    EXPECT_EQ(f.b->get_extern_visibility_3(), VISIBLE_3_STATE_1);
}

int CompareNames(const void* x, const void* y)
{
    return Name(*static_cast<Smp_Node* const*>(x)).compare(Name(*static_cast<Smp_Node* const*>(y)));
}

TEST(SmpTree, Sorting)
{
    Smp_Tree t;
    Smp_Node* z = t.add_root(N("z"));
    Smp_Node* y = t.add_root(N("y"));
    z->add_last_child(N("c"));
    Smp_Node* b = z->add_last_child(N("b"));
    z->add_last_child(N("a"));
    b->add_last_child(N("b2"));
    b->add_last_child(N("b1"));
    Smp_Node* only = y->add_last_child(N("only"));
    only->add_last_child(N("o2"));
    only->add_last_child(N("o1"));
    t.sort(CompareNames);
    EXPECT_EQ(Walk(t), "z0 a1 b1 b12 b22 c1 y0 only1 o12 o22"); // roots keep their order
    EXPECT_EQ(z->m_first_child->m_prev, nullptr);
    EXPECT_EQ(z->m_last_child->m_next, nullptr);
    EXPECT_EQ(Name(z->m_last_child), "c");
    t.sort_stable([](const Smp_Node* p, const Smp_Node* q) { return Name(p) > Name(q); });
    EXPECT_EQ(Walk(t), "z0 c1 b1 b22 b12 a1 y0 only1 o22 o12");
    // Non-recursive sorting leaves the grandchildren.
    z->sort_branch(CompareNames, false);
    EXPECT_EQ(Walk(t), "z0 a1 b1 b22 b12 c1 y0 only1 o22 o12");
    z->sort_branch(nullptr, true); // nothing without a comparator
    EXPECT_EQ(Walk(t), "z0 a1 b1 b22 b12 c1 y0 only1 o22 o12");
}

TEST(SmpTree, Copies)
{
    Smp_Node plain;
    plain.add_last_child(new Smp_Node);
    EXPECT_EQ(plain.create_copy_branch(nullptr), nullptr); // the base copies nothing

    Forest f;
    static int calls;
    calls = 0;
    Smp_Node* copy = f.a->create_copy_branch([](Smp_Node*, Smp_Node*) { ++calls; });
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(calls, 3);
    EXPECT_EQ(Name(copy), "a'");
    EXPECT_EQ(Name(copy->m_first_child), "a1'");
    EXPECT_EQ(Name(copy->m_last_child), "a2'");
    EXPECT_EQ(copy->m_first_child->m_level, 1u);
    EXPECT_EQ(copy->m_tree, nullptr);
    f.tree.add_root(copy);
    EXPECT_EQ(f.tree.get_count(), 10u);

    Smp_Node_Ex ex(&calls);
    EXPECT_EQ(ex.m_data, &calls);
    EXPECT_EQ(ex.create_copy_branch_ex(nullptr, nullptr), nullptr);
}

TEST(SmpTree, Iterator)
{
    Forest f;
    auto walk = [](Smp_Node* start, bool siblings)
    {
        Smp_Node_Iterator<Smp_Node> it(start, siblings);
        std::string s;
        for (Smp_Node* n = it.next(); n; n = it.next())
            s += Name(n) + " ";
        return s;
    };
    EXPECT_EQ(walk(f.a, false), "a1 a2 ");
    EXPECT_EQ(walk(f.a, true), "a1 a2 b ");
    EXPECT_EQ(walk(f.r1, true), "a a1 a2 b r2 c ");
    EXPECT_EQ(walk(f.b, false), "");

    class SkipA2 : public Smp_Node_Iterator<Smp_Node>
    {
    public:
        using Smp_Node_Iterator::Smp_Node_Iterator;
        bool is_valid_curr_node() override { return Name(m_curr) != "a2"; }
    } it(f.r1);
    std::string s;
    for (Smp_Node* n = it.next(); n; n = it.next())
        s += Name(n) + " ";
    EXPECT_EQ(s, "a a1 b ");
}

} // namespace
