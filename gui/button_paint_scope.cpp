/*
 * Swaps the three class-wide ZM_custom_button paint routines for this scope's member routines
 * while the scope lives, and remembers the routines it replaced. Each paint call checks the
 * button's parent form: buttons of the scope's form get the window's painters, and buttons of any
 * other form get the routines that were installed before. The destructor restores a slot only if
 * that slot still points at this scope, so a routine installed later by someone else stays in
 * place.
 */
#include "gui/button_paint_scope.h"

#include "platform/controls/forms.h"

namespace
{

// The order here (normal, hover, down) matches the fields of m_before, and the destructor pairs
// the two by index.
ZM_ButtonPaintRoutine* const kRoutines[] = {&ZM_custom_button::m_draw_normal, &ZM_custom_button::m_draw_hover,
                                            &ZM_custom_button::m_draw_down};

} // namespace

ButtonPaintScope::ButtonPaintScope(TCustomForm* form, Painters painters)
    : m_form(form),
      m_own(std::move(painters)), m_before{ZM_custom_button::m_draw_normal, ZM_custom_button::m_draw_hover,
                                           ZM_custom_button::m_draw_down}
{
    ZM_custom_button::m_draw_normal = ZM_ButtonPaintRoutine(this, &ButtonPaintScope::DrawNormal);
    ZM_custom_button::m_draw_hover = ZM_ButtonPaintRoutine(this, &ButtonPaintScope::DrawHover);
    ZM_custom_button::m_draw_down = ZM_ButtonPaintRoutine(this, &ButtonPaintScope::DrawDown);
}

ButtonPaintScope::~ButtonPaintScope()
{
    ZM_ButtonPaintRoutine* before[] = {&m_before.normal, &m_before.hover, &m_before.down};
    // A slot whose routine no longer belongs to this object was replaced after construction, so it
    // is left alone.
    for (size_t i = 0; i < std::size(kRoutines); ++i)
        if (kRoutines[i]->Object() == this) *kRoutines[i] = *before[i];
}

void ButtonPaintScope::DrawNormal(ZM_custom_button* button, TCanvas* canvas)
{
    Draw(button, canvas, m_own.normal, m_before.normal);
}

void ButtonPaintScope::DrawHover(ZM_custom_button* button, TCanvas* canvas)
{
    Draw(button, canvas, m_own.hover, m_before.hover);
}

void ButtonPaintScope::DrawDown(ZM_custom_button* button, TCanvas* canvas)
{
    Draw(button, canvas, m_own.down, m_before.down);
}

void ButtonPaintScope::Draw(ZM_custom_button* button, TCanvas* canvas, const ZM_ButtonPaintRoutine& own,
                            const ZM_ButtonPaintRoutine& before)
{
    // An empty routine draws nothing; when the window's own painter is empty, the earlier routine
    // is not used as a fallback.
    const ZM_ButtonPaintRoutine& routine = GetParentForm(button) == m_form ? own : before;
    if (routine) routine(button, canvas);
}
