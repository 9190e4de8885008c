/*
 * Keeps the live scopes in a singly linked list, newest first, through a global head and each
 * scope's m_older link. Constructing pushes a scope at the head, and destruction unlinks it
 * wherever it sits. For tries the button's form first, then the scope without a form.
 */
#include "zm/controls/zm_button_theme_scope.h"

#include "platform/controls/forms.h"

namespace
{

// The live scopes, the one installed last first. Only scopes point here and into the chain.
ZM_ButtonThemeScope* g_newest = nullptr;

} // namespace

ZM_ButtonThemeScope::ZM_ButtonThemeScope(const ZM_ButtonTheme& theme, const TCustomForm* form)
    : m_theme(theme), m_form(form), m_older(g_newest)
{
    g_newest = this;
}

ZM_ButtonThemeScope::~ZM_ButtonThemeScope()
{
    // The walk keeps the address of the link that points at each scope, so unlinking the head and
    // an inner scope is the same assignment. A scope not found leaves the list as it was.
    for (ZM_ButtonThemeScope** at = &g_newest; *at; at = &(*at)->m_older)
        if (*at == this)
        {
            *at = m_older;
            return;
        }
}

const ZM_ButtonTheme* ZM_ButtonThemeScope::Installed(const TCustomForm* form)
{
    for (const ZM_ButtonThemeScope* scope = g_newest; scope; scope = scope->m_older)
        if (scope->m_form == form) return &scope->m_theme;
    return nullptr;
}

const ZM_ButtonTheme* ZM_ButtonThemeScope::For(ZM_custom_button* button)
{
    if (!g_newest) return nullptr;
    if (const TCustomForm* form = GetParentForm(button))
        if (const ZM_ButtonTheme* own = Installed(form)) return own;
    return Installed(nullptr);
}
