#pragma once
// A node of the library's intrusive ordered forest (Smp_Tree). Nodes carry their own links,
// their depth and a byte of display flags. A node owns its children; deleting a node deletes its
// branch. Nodes are created with new and handed to an insertion, which takes ownership.

#include <cstdint>
#include <functional>

class Smp_Tree;
class Smp_Node;

// Insertion positions of add_to_as and move_to_as, relative to the anchor node.
enum ADDND_type
{
    ADDND_ROOT = 0,          // as a root after the last root of the anchor's tree
    ADDND_FIRST_CHILD = 1,   // as first child of the anchor
    ADDND_LAST_CHILD = 2,    // as last child
    ADDND_PREV = 3,          // directly before the anchor
    ADDND_NEXT = 4,          // directly after the anchor
    ADDND_FIRST_SIBLING = 5, // as first sibling of the anchor
    ADDND_LAST_SIBLING = 6,  // as last sibling
};

// Tri-state visibility: two plain states, mixed, and no state (takes no part in the combination).
enum VISIBLE_3_type : unsigned
{
    VISIBLE_3_STATE_0 = 0,
    VISIBLE_3_STATE_1 = 1,
    VISIBLE_3_MIXED = 2,
    VISIBLE_3_NONE = 3,
};

// Flag bits of Smp_Node::m_flags; bits 0-1 hold the cached VISIBLE_3_type.
enum : uint8_t
{
    SMP_VISIBLE_3_MASK = 0x03,
    SMP_HIDDEN = 0x04,
    SMP_CHILDLESS = 0x08,
    SMP_EXPANDED = 0x10,
    SMP_CHECKED = 0x20,
};

// Called with the source node and its new copy.
typedef void (*SMP_COPY_CALLBACK)(Smp_Node* source, Smp_Node* copy);
// qsort comparator over pointers to node pointers.
typedef int (*SMP_COMPARE)(const void* a, const void* b);
// Answers whether the first node goes before the second.
using SMP_LESS = std::function<bool(const Smp_Node* a, const Smp_Node* b)>;
// Told of every node at the start of its destruction (the node is still linked, its subclass part
// already gone): views that keep node pointers drop them.
typedef void (*SMP_DELETE_OBSERVER)(Smp_Node* node, void* context);

class Smp_Node
{
public:
    Smp_Node() = default;
    Smp_Node(const Smp_Node&) = delete;
    Smp_Node& operator=(const Smp_Node&) = delete;
    // Deletes the children, then detaches the node.
    virtual ~Smp_Node();

    virtual void sort_branch(SMP_COMPARE compare, bool recursive);
    // The base class copies nothing: null.
    virtual Smp_Node* create_copy_node(SMP_COPY_CALLBACK callback);
    virtual Smp_Node* create_copy_branch(SMP_COPY_CALLBACK callback);
    virtual VISIBLE_3_type get_extern_visibility_3();
    virtual void set_extern_visibility_3(VISIBLE_3_type value);
    virtual bool get_expanded();
    virtual void set_expanded(bool expanded);

    // Links and walks (pre-order: a node, then its children's branches in order).
    Smp_Node* get_next() const;
    Smp_Node* get_next_parental_node() const;
    Smp_Node* get_prev() const;
    Smp_Node* get_prev_parental_node() const;
    Smp_Node* get_first_sibling() const;
    Smp_Node* get_last_sibling() const;
    Smp_Node* get_last_last_child() const;
    Smp_Node* get_main_parent() const;
    bool has_parent(const Smp_Node* other) const;
    uint32_t get_children_count() const;
    // 1-based; null for 0 or beyond the last child.
    Smp_Node* get_child_no(uint32_t n) const;
    Smp_Node* get_next_visible();
    bool visible() const;
    int get_level_connection(int level);

    // Insertion; each returns the inserted (detached) node.
    Smp_Node* add_next(Smp_Node* node);
    Smp_Node* add_prev(Smp_Node* node);
    Smp_Node* add_first_child(Smp_Node* node);
    Smp_Node* add_last_child(Smp_Node* node);
    Smp_Node* add_first_sibling(Smp_Node* node);
    Smp_Node* add_last_sibling(Smp_Node* node);
    Smp_Node* add_to_as(Smp_Node* node, int position);
    Smp_Node* move_to_as(Smp_Node* node, int position);
    void update_node_tree_and_level(uint16_t level, Smp_Tree* tree);

    // Removal.
    void remove_prev_next_links();
    Smp_Node* remove_all_childs_links();
    void del_all_children();

    // Flags.
    void set_hidden(bool on) { SetFlag(SMP_HIDDEN, on); }
    void set_childless(bool on) { SetFlag(SMP_CHILDLESS, on); }
    void set_checked(bool on) { SetFlag(SMP_CHECKED, on); }
    bool is_hidden() const { return m_flags & SMP_HIDDEN; }
    bool is_childless() const { return m_flags & SMP_CHILDLESS; }
    bool is_checked() const { return m_flags & SMP_CHECKED; }
    void change_state();
    void expand();
    void show_all();
    // Stores the value in bits 0-1 without masking it.
    void set_visible_3(VISIBLE_3_type value)
    {
        m_flags = static_cast<uint8_t>((m_flags & ~SMP_VISIBLE_3_MASK) | value);
    }
    VISIBLE_3_type get_visible_3() const { return static_cast<VISIBLE_3_type>(m_flags & SMP_VISIBLE_3_MASK); }
    VISIBLE_3_type check_branch_visibility_3();

    void sort_branch_stable(const SMP_LESS& less, bool recursive);

    static void add_delete_observer(SMP_DELETE_OBSERVER observer, void* context);
    static void remove_delete_observer(SMP_DELETE_OBSERVER observer, void* context);

    Smp_Node* m_parent = nullptr;
    Smp_Node* m_first_child = nullptr;
    Smp_Node* m_last_child = nullptr;
    Smp_Node* m_prev = nullptr;
    Smp_Node* m_next = nullptr;
    Smp_Tree* m_tree = nullptr;
    uint16_t m_level = 0;
    uint8_t m_flags = 0;

protected:
    void SetFlag(uint8_t bit, bool on)
    {
        m_flags = static_cast<uint8_t>(on ? (m_flags | bit) : (m_flags & ~bit));
    }
    // Relinks the children in the order of the array.
    void RelinkChildren(Smp_Node** nodes, size_t count);
};
