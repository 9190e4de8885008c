#pragma once
// Published colour properties of the editors (a colour by its index in the editor's set_color)
// and their registration for the component streaming.

#include "platform/gfx/color.h"
#include "platform/rtl/class_registry.h"
#include "platform/rtl/published.h"

// The window API's RegisterClass macro would hide the streaming's template of that name.
#pragma push_macro("RegisterClass")
#undef RegisterClass
template <class T>
void zm_register_class()
{
    RegisterClass<T>();
}
#pragma pop_macro("RegisterClass")

template <class C>
pal::PropInfo zm_color_property(const char16_t* name, int index, TColor byDefault)
{
    return pal::Publish<C>::Integer(
               name, [index](const C& c) { return c.get_color(index); },
               [index](C& c, TColor value) { c.set_color(index, value); })
        .Default(static_cast<int>(byDefault))
        .Idents(u"TColor");
}
