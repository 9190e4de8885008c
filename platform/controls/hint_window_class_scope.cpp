#include "platform/controls/hint_window_class_scope.h"

#include <algorithm>
#include <vector>

#include "platform/controls/forms.h"

namespace pal
{

// Hears of its windows' destruction, whoever frees them.
class HintWindowClassScope::Windows : public TComponent
{
public:
    Windows() : TComponent(nullptr) {}

    void Add(THintWindow* window)
    {
        m_live.push_back(window);
        FreeNotification(window);
    }

    void FreeAll()
    {
        // Each window leaves the list as it goes (Notification).
        while (!m_live.empty())
            m_live.back()->Free();
    }

protected:
    void Notification(TComponent* component, TOperation operation) override
    {
        TComponent::Notification(component, operation);
        if (operation == opRemove) std::erase(m_live, component);
    }

private:
    std::vector<TComponent*> m_live;
};

namespace
{

// The live scopes, the one installed last first. Only scopes point here and into the chain.
HintWindowClassScope* g_newest = nullptr;

} // namespace

HintWindowClassScope::HintWindowClassScope(THintWindowClass hintClass)
    : m_class(hintClass), m_older(g_newest), m_windows(MakeOwned<Windows>())
{
    g_newest = this;
}

HintWindowClassScope::~HintWindowClassScope()
{
    for (HintWindowClassScope** at = &g_newest; *at; at = &(*at)->m_older)
        if (*at == this)
        {
            *at = m_older;
            break;
        }
    m_windows->FreeAll();
}

THintWindow* HintWindowClassScope::Make(TComponent* owner)
{
    for (HintWindowClassScope* scope = g_newest; scope; scope = scope->m_older)
        if (scope->m_class)
        {
            THintWindow* window = scope->m_class(owner);
            scope->m_windows->Add(window);
            return window;
        }
    return TApplication::HintWindowClass(owner);
}

} // namespace pal
