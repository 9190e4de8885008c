#include "platform/controls/hint_window_class_scope.h"

#include "platform/controls/forms.h"

namespace pal
{

namespace
{

// The live scopes, the one installed last first. Only scopes point here and into the chain.
HintWindowClassScope* g_newest = nullptr;

} // namespace

HintWindowClassScope::HintWindowClassScope(THintWindowClass hintClass) : m_class(hintClass), m_older(g_newest)
{
    g_newest = this;
}

HintWindowClassScope::~HintWindowClassScope()
{
    for (HintWindowClassScope** at = &g_newest; *at; at = &(*at)->m_older)
        if (*at == this)
        {
            *at = m_older;
            return;
        }
}

THintWindowClass HintWindowClassScope::Current()
{
    for (const HintWindowClassScope* scope = g_newest; scope; scope = scope->m_older)
        if (scope->m_class) return scope->m_class;
    return TApplication::HintWindowClass;
}

} // namespace pal
