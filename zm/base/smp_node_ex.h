#pragma once
// A tree node with a user data pointer, which the node never frees.

#include "zm/base/smp_node.h"

class Smp_Node_Ex;

// Called with the source node, its new copy and the caller's data.
typedef void (*SMP_COPY_CALLBACK_EX)(Smp_Node_Ex* source, Smp_Node_Ex* copy, void* data);

class Smp_Node_Ex : public Smp_Node
{
public:
    Smp_Node_Ex() = default;
    explicit Smp_Node_Ex(void* data) : m_data(data) {}
    ~Smp_Node_Ex() override = default;

    // The base class copies nothing: null.
    virtual Smp_Node_Ex* create_copy_node_ex(SMP_COPY_CALLBACK_EX callback, void* data);
    virtual Smp_Node_Ex* create_copy_branch_ex(SMP_COPY_CALLBACK_EX callback, void* data);

    void* m_data = nullptr;
};
