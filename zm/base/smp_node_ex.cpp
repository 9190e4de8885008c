#include "zm/base/smp_node_ex.h"

Smp_Node_Ex* Smp_Node_Ex::create_copy_node_ex(SMP_COPY_CALLBACK_EX, void*)
{
    return nullptr;
}

Smp_Node_Ex* Smp_Node_Ex::create_copy_branch_ex(SMP_COPY_CALLBACK_EX callback, void* data)
{
    Smp_Node_Ex* copy = create_copy_node_ex(callback, data);
    // Without a copy of this node its children's copies would have nothing to hang on.
    if (!copy) return nullptr;
    if (callback) callback(this, copy, data);
    for (Smp_Node* c = m_first_child; c; c = c->m_next)
        if (Smp_Node_Ex* cc = static_cast<Smp_Node_Ex*>(c)->create_copy_branch_ex(callback, data))
            copy->add_last_child(cc);
    return copy;
}
