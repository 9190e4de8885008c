/*
 * Counts nested modal scopes in one atomic counter: each ModalDepthScope adds one while it lives.
 */
#include "platform/win32/modal_depth.h"

#include <atomic>

namespace pal
{

namespace
{

std::atomic<int> g_depth{0};

} // namespace

int ModalDepth()
{
    return g_depth.load();
}

ModalDepthScope::ModalDepthScope()
{
    ++g_depth;
}

ModalDepthScope::~ModalDepthScope()
{
    --g_depth;
}

} // namespace pal
