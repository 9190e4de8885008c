/*
 * Implements a linked tree node. Each node points to its parent, first and last child and previous
 * and next sibling, and carries its level and its Smp_Tree; the linking methods keep that tree's
 * node count and first root up to date. Insertions link a node or branch, then renumber levels and
 * count nodes into the tree through update_node_tree_and_level. remove_prev_next_links undoes
 * those links, and the destructor uses it too, so deleting a node detaches it. Walks follow
 * pre-order (a node, its children, then its next sibling). A process-wide observer list is called
 * for each node being destroyed while the list exists.
 */
#include "zm/base/smp_node.h"

#include <algorithm>
#include <cstdlib>
#include <new>
#include <utility>
#include <vector>

#include "zm/base/smp_tree.h"
#include "zm/base/zm_error.h"

namespace
{

// Pre-order successor of n inside the branch of root.
Smp_Node* BranchNext(const Smp_Node* n, const Smp_Node* root)
{
    // Children come first. Otherwise the walk climbs until it finds a node with a next sibling,
    // stopping at root so it never leaves the branch; a root without children gives null at once.
    if (n->m_first_child) return n->m_first_child;
    while (n && n != root)
    {
        if (n->m_next) return n->m_next;
        n = n->m_parent;
    }
    return nullptr;
}

struct DeleteObserver
{
    SMP_DELETE_OBSERVER observer;
    void* context;
};

// A plain pointer, valid while the library is loaded: nodes of static trees may be deleted after
// other statics are gone, and then find no list.
std::vector<DeleteObserver>* g_observers = nullptr;

// Frees the list when the library's statics go (also when a plugin library is unloaded).
struct ObserverListOwner
{
    ~ObserverListOwner() { delete std::exchange(g_observers, nullptr); }
} g_observerListOwner;

std::vector<DeleteObserver>& DeleteObservers()
{
    // The list is created on first use. After ObserverListOwner has freed it, a later add or
    // remove creates it again.
    if (!g_observers) g_observers = new std::vector<DeleteObserver>;
    return *g_observers;
}

} // namespace

void Smp_Node::add_delete_observer(SMP_DELETE_OBSERVER observer, void* context)
{
    // A null observer is ignored. The same pair may be added twice and is then called twice.
    if (observer) DeleteObservers().push_back(DeleteObserver{observer, context});
}

void Smp_Node::remove_delete_observer(SMP_DELETE_OBSERVER observer, void* context)
{
    auto& list = DeleteObservers();
    // Every entry with this observer and context is removed, so a pair added twice goes at once; a
    // pair not in the list changes nothing.
    list.erase(std::remove_if(list.begin(), list.end(),
                              [&](const DeleteObserver& o)
                              { return o.observer == observer && o.context == context; }),
               list.end());
}

Smp_Node::~Smp_Node()
{
    // By index, without a copy: deleting a large tree stays cheap. Observers do not remove one
    // another while they are told.
    if (g_observers)
    {
        const auto& observers = *g_observers;
        for (size_t i = 0; i < observers.size(); ++i)
            observers[i].observer(this, observers[i].context);
    }
    // Leaves first, without recursion, so that deep branches cannot exhaust the stack.
    Smp_Node* n = m_first_child;
    // The loop descends to a leaf, deletes it, then returns to the leaf's parent, or to this
    // node's new first child when the leaf was a child of this node. Each delete runs this
    // destructor on a childless node, and its remove_prev_next_links unlinks it from the parent.
    // The parent's first child therefore moves on, and the parent becomes a leaf once it is
    // emptied.
    while (n)
    {
        while (n->m_first_child)
            n = n->m_first_child;
        Smp_Node* parent = n->m_parent;
        delete n;
        n = parent == this ? m_first_child : parent;
    }
    remove_prev_next_links();
}

// ---- Walks ----

Smp_Node* Smp_Node::get_next() const
{
    if (m_first_child) return m_first_child;
    return get_next_parental_node();
}

Smp_Node* Smp_Node::get_next_parental_node() const
{
    for (const Smp_Node* n = this; n; n = n->m_parent)
        if (n->m_next) return n->m_next;
    return nullptr;
}

Smp_Node* Smp_Node::get_prev() const
{
    // Gives the pre-order predecessor: the deepest last descendant of the previous sibling, else
    // the parent, so a first root gets null.
    if (m_prev) return m_prev->get_last_last_child();
    return m_parent;
}

Smp_Node* Smp_Node::get_prev_parental_node() const
{
    // Returns the previous sibling of the nearest node (this one or an ancestor) that has one;
    // unlike get_prev, it does not descend into that sibling.
    for (const Smp_Node* n = this; n; n = n->m_parent)
        if (n->m_prev) return n->m_prev;
    return nullptr;
}

Smp_Node* Smp_Node::get_first_sibling() const
{
    if (m_parent) return m_parent->m_first_child;
    const Smp_Node* n = this;
    while (n->m_prev)
        n = n->m_prev;
    return const_cast<Smp_Node*>(n);
}

Smp_Node* Smp_Node::get_last_sibling() const
{
    if (m_parent) return m_parent->m_last_child;
    const Smp_Node* n = this;
    while (n->m_next)
        n = n->m_next;
    return const_cast<Smp_Node*>(n);
}

Smp_Node* Smp_Node::get_last_last_child() const
{
    const Smp_Node* n = this;
    while (n->m_last_child)
        n = n->m_last_child;
    return const_cast<Smp_Node*>(n);
}

Smp_Node* Smp_Node::get_main_parent() const
{
    const Smp_Node* n = this;
    while (n->m_parent)
        n = n->m_parent;
    return const_cast<Smp_Node*>(n);
}

bool Smp_Node::has_parent(const Smp_Node* other) const
{
    if (!other) return false;
    // Only strict ancestors count, so has_parent(this) is false.
    for (const Smp_Node* n = m_parent; n; n = n->m_parent)
        if (n == other) return true;
    return false;
}

uint32_t Smp_Node::get_children_count() const
{
    uint32_t count = 0;
    for (const Smp_Node* c = m_first_child; c; c = c->m_next)
        ++count;
    return count;
}

Smp_Node* Smp_Node::get_child_no(uint32_t n) const
{
    // Children are numbered from 1; 0 and numbers past the last child give null.
    if (n == 0) return nullptr;
    Smp_Node* c = m_first_child;
    for (uint32_t i = 1; c && i < n; ++i)
        c = c->m_next;
    return c;
}

Smp_Node* Smp_Node::get_next_visible()
{
    Smp_Node* candidate;
    // Children are entered only when the node is not SMP_CHILDLESS and is expanded. A hidden
    // candidate is skipped together with its whole branch, because the step from it is
    // get_next_parental_node.
    if (!(m_flags & SMP_CHILDLESS) && get_expanded() && m_first_child)
        candidate = m_first_child;
    else
        candidate = get_next_parental_node();
    while (candidate && (candidate->m_flags & SMP_HIDDEN))
        candidate = candidate->get_next_parental_node();
    return candidate;
}

bool Smp_Node::visible() const
{
    // Only a collapsed ancestor makes a node invisible here; SMP_HIDDEN is not checked.
    for (Smp_Node* n = m_parent; n; n = n->m_parent)
        if (!n->get_expanded()) return false;
    return true;
}

int Smp_Node::get_level_connection(int level)
{
    // At the node's own level the result is 0x01, plus 0x10 when it has children and is expanded.
    // One level up it is 0x02, plus 0x10 for a next sibling and 0x08 when a parent or previous
    // sibling exists. Further up it is 0x04 when the ancestor one level below the asked level has
    // a next sibling, or when there is no such ancestor.
    if (level == m_level) return 0x01 | (m_first_child && get_expanded() ? 0x10 : 0);
    if (level == m_level - 1) return 0x02 | (m_next ? 0x10 : 0) | (m_parent || m_prev ? 0x08 : 0);
    Smp_Node* n = m_parent;
    while (n && n->m_level > level + 1)
        n = n->m_parent;
    return !n || n->m_next ? 0x04 : 0;
}

// ---- Insertion ----

void Smp_Node::update_node_tree_and_level(uint16_t level, Smp_Tree* tree)
{
    // Only the top node takes its level from the argument; each node below takes its parent's
    // level plus one. Every node of the branch is counted once into the tree.
    m_level = level;
    m_tree = tree;
    if (tree) ++tree->m_count;
    for (Smp_Node* n = BranchNext(this, this); n; n = BranchNext(n, this))
    {
        n->m_level = static_cast<uint16_t>(n->m_parent->m_level + 1);
        n->m_tree = tree;
        if (tree) ++tree->m_count;
    }
}

Smp_Node* Smp_Node::add_next(Smp_Node* node)
{
    if (!node) return node;
    // The node goes between this one and its old next sibling. When this was the last child, the
    // parent's last-child link moves to the new node; for a root, only sibling links change.
    node->m_parent = m_parent;
    node->m_prev = this;
    node->m_next = m_next;
    if (m_next)
        m_next->m_prev = node;
    else if (m_parent)
        m_parent->m_last_child = node;
    m_next = node;
    node->update_node_tree_and_level(m_level, m_tree);
    return node;
}

Smp_Node* Smp_Node::add_prev(Smp_Node* node)
{
    if (!node) return node;
    node->m_parent = m_parent;
    node->m_next = this;
    node->m_prev = m_prev;
    // The previous sibling's link, or else the parent's first-child link, or else the tree's first
    // root when this node held it, moves to the new node.
    if (m_prev)
        m_prev->m_next = node;
    else if (m_parent)
        m_parent->m_first_child = node;
    else if (m_tree && m_tree->m_first_root == this)
        m_tree->m_first_root = node;
    m_prev = node;
    node->update_node_tree_and_level(m_level, m_tree);
    return node;
}

Smp_Node* Smp_Node::add_first_child(Smp_Node* node)
{
    if (!node) return node;
    // When children exist, the insertion goes through add_prev on the first child, which updates
    // m_first_child.
    if (m_first_child) return m_first_child->add_prev(node);
    node->m_parent = this;
    node->m_prev = node->m_next = nullptr;
    m_first_child = m_last_child = node;
    node->update_node_tree_and_level(static_cast<uint16_t>(m_level + 1), m_tree);
    return node;
}

Smp_Node* Smp_Node::add_last_child(Smp_Node* node)
{
    if (!node) return node;
    // A node with following siblings brings its chain along.
    Smp_Node* last = node;
    for (Smp_Node* n = node; n; n = n->m_next)
    {
        n->m_parent = this;
        last = n;
    }
    node->m_prev = m_last_child;
    if (m_last_child)
        m_last_child->m_next = node;
    else
        m_first_child = node;
    m_last_child = last;
    node->update_node_tree_and_level(static_cast<uint16_t>(m_level + 1), m_tree);
    return node;
}

Smp_Node* Smp_Node::add_first_sibling(Smp_Node* node)
{
    return get_first_sibling()->add_prev(node);
}

Smp_Node* Smp_Node::add_last_sibling(Smp_Node* node)
{
    return get_last_sibling()->add_next(node);
}

Smp_Node* Smp_Node::add_to_as(Smp_Node* node, int position)
{
    switch (position)
    {
    case ADDND_ROOT:
        // A root position is handed to the tree. Without a tree, or for an unknown position, the
        // node is returned untouched.
        if (m_tree) m_tree->add_root(node);
        break;
    case ADDND_FIRST_CHILD:
        add_first_child(node);
        break;
    case ADDND_LAST_CHILD:
        add_last_child(node);
        break;
    case ADDND_PREV:
        add_prev(node);
        break;
    case ADDND_NEXT:
        add_next(node);
        break;
    case ADDND_FIRST_SIBLING:
        add_first_sibling(node);
        break;
    case ADDND_LAST_SIBLING:
        add_last_sibling(node);
        break;
    default:
        break;
    }
    return node;
}

Smp_Node* Smp_Node::move_to_as(Smp_Node* node, int position)
{
    if (!node) return node;
    // Unlinking first resets level and tree for the node's branch, so add_to_as renumbers and
    // recounts it at its new place.
    node->remove_prev_next_links();
    return add_to_as(node, position);
}

// ---- Removal ----

void Smp_Node::remove_prev_next_links()
{
    if (m_prev)
        m_prev->m_next = m_next;
    else if (m_parent)
        m_parent->m_first_child = m_next;
    else if (m_tree && m_tree->m_first_root == this)
        m_tree->m_first_root = m_next;
    if (m_next)
        m_next->m_prev = m_prev;
    else if (m_parent)
        m_parent->m_last_child = m_prev;
    m_parent = m_prev = m_next = nullptr;
    // The tree count changes only outside an update. A single node is subtracted, never below
    // zero; a branch makes the tree recount after m_tree is cleared.
    if (m_tree && m_tree->m_update_count == 0)
    {
        if (!m_first_child)
        {
            if (m_tree->m_count) --m_tree->m_count;
        }
        else
        {
            Smp_Tree* tree = m_tree;
            m_tree = nullptr; // this branch is out already
            tree->calc_size();
        }
    }
    // Sets level 0 and no tree for the whole branch, which now stands alone.
    update_node_tree_and_level(0, nullptr);
}

Smp_Node* Smp_Node::remove_all_childs_links()
{
    // Only direct children change. They keep their sibling links among themselves, so the returned
    // first child heads a chain that add_last_child can take whole; deeper descendants and the
    // tree count are left as they are.
    Smp_Node* first = m_first_child;
    for (Smp_Node* c = first; c; c = c->m_next)
    {
        c->m_parent = nullptr;
        c->m_tree = nullptr;
        c->m_level = 0;
    }
    m_first_child = m_last_child = nullptr;
    return first;
}

void Smp_Node::del_all_children()
{
    // Each delete unlinks the child through its destructor, so m_first_child moves on until no
    // child is left.
    while (m_first_child)
        delete m_first_child;
}

// ---- Flags ----

VISIBLE_3_type Smp_Node::get_extern_visibility_3()
{
    return get_visible_3();
}
void Smp_Node::set_extern_visibility_3(VISIBLE_3_type value)
{
    set_visible_3(value);
}
bool Smp_Node::get_expanded()
{
    return m_flags & SMP_EXPANDED;
}
void Smp_Node::set_expanded(bool expanded)
{
    SetFlag(SMP_EXPANDED, expanded);
}

void Smp_Node::change_state()
{
    // A node marked SMP_CHILDLESS keeps its expanded state here.
    if (m_flags & SMP_CHILDLESS) return;
    set_expanded(!get_expanded());
}

void Smp_Node::expand()
{
    // Expands this node and every ancestor, which makes the node visible() by that rule.
    for (Smp_Node* n = this; n; n = n->m_parent)
        n->set_expanded(true);
}

void Smp_Node::show_all()
{
    // get_next runs past the end of this branch, so SMP_HIDDEN is cleared on this node and on
    // every node after it in pre-order, to the end of the tree.
    for (Smp_Node* n = this; n; n = n->get_next())
        n->SetFlag(SMP_HIDDEN, false);
}

VISIBLE_3_type Smp_Node::check_branch_visibility_3()
{
    // VISIBLE_3_NONE counts as no value. One distinct other value is kept, and two different ones
    // give VISIBLE_3_MIXED. Children are evaluated first and store their own results, then this
    // node's own value joins the merge.
    unsigned result = VISIBLE_3_NONE;
    auto combine = [&result](unsigned v)
    {
        if (v == VISIBLE_3_NONE) return;
        if (result == VISIBLE_3_NONE)
            result = v;
        else if (result != v)
            result = VISIBLE_3_MIXED;
    };
    for (Smp_Node* c = m_first_child; c; c = c->m_next)
        combine(c->check_branch_visibility_3());
    combine(get_extern_visibility_3());
    set_visible_3(static_cast<VISIBLE_3_type>(result));
    return static_cast<VISIBLE_3_type>(result);
}

// ---- Copies ----

Smp_Node* Smp_Node::create_copy_node(SMP_COPY_CALLBACK)
{
    // As written here, no copy is made, so create_copy_branch returns null unless this method
    // yields a node.
    return nullptr;
}

Smp_Node* Smp_Node::create_copy_branch(SMP_COPY_CALLBACK callback)
{
    Smp_Node* copy = create_copy_node(callback);
    // Without a copy of this node its children's copies would have nothing to hang on.
    if (!copy) return nullptr;
    // The callback sees each original with its copy before the copy's children are added. Children
    // whose copy is null are left out.
    if (callback) callback(this, copy);
    for (Smp_Node* c = m_first_child; c; c = c->m_next)
        if (Smp_Node* cc = c->create_copy_branch(callback)) copy->add_last_child(cc);
    return copy;
}

// ---- Sorting ----

void Smp_Node::RelinkChildren(Smp_Node** nodes, size_t count)
{
    // Requires count >= 1, since nodes[0] is read. Parent links stay as they are because the nodes
    // are already this node's children, only reordered.
    for (size_t i = 0; i < count; ++i)
    {
        nodes[i]->m_prev = i ? nodes[i - 1] : nullptr;
        nodes[i]->m_next = i + 1 < count ? nodes[i + 1] : nullptr;
    }
    m_first_child = nodes[0];
    m_last_child = nodes[count - 1];
}

namespace
{
template <typename SortChild, typename SortArray>
void SortChildren(Smp_Node* parent, bool recursive, SortChild sortChild, SortArray sortArray,
                  std::vector<Smp_Node*>& nodes)
{
    // With no children there is nothing to do. With one child there is no sort, only the child's
    // own branch when recursive.
    if (!parent->m_first_child) return;
    if (!parent->m_first_child->m_next)
    {
        if (recursive) sortChild(parent->m_first_child);
        return;
    }
    try
    {
        for (Smp_Node* c = parent->m_first_child; c; c = c->m_next)
        {
            // Each child's branch is sorted while the children are collected, before this level is
            // sorted.
            if (recursive) sortChild(c);
            nodes.push_back(c);
        }
    }
    catch (const std::bad_alloc&)
    {
        // An allocation failure while collecting ends the program through
        // dispaly_out_of_memory_and_exit.
        dispaly_out_of_memory_and_exit();
    }
    sortArray(nodes);
}
} // namespace

void Smp_Node::sort_branch(SMP_COMPARE compare, bool recursive)
{
    if (!compare) return;
    std::vector<Smp_Node*> nodes;
    SortChildren(
        this, recursive, [&](Smp_Node* c) { c->sort_branch(compare, true); },
        [&](std::vector<Smp_Node*>& v)
        {
            // qsort passes compare pointers to the array's elements, which are Smp_Node** values,
            // and equal nodes may change order. Nested calls always pass true, so a recursive sort
            // reaches every depth.
            std::qsort(v.data(), v.size(), sizeof(Smp_Node*), compare);
            RelinkChildren(v.data(), v.size());
        },
        nodes);
}

void Smp_Node::sort_branch_stable(const SMP_LESS& less, bool recursive)
{
    if (!less) return;
    std::vector<Smp_Node*> nodes;
    SortChildren(
        this, recursive, [&](Smp_Node* c) { c->sort_branch_stable(less, true); },
        [&](std::vector<Smp_Node*>& v)
        {
            // std::stable_sort keeps nodes that less leaves unordered in their present order.
            std::stable_sort(v.begin(), v.end(), [&](Smp_Node* a, Smp_Node* b) { return less(a, b); });
            RelinkChildren(v.data(), v.size());
        },
        nodes);
}
