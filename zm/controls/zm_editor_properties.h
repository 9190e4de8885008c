#pragma once
// Published colour properties of the editors (a colour by its index in the editor's set_color)
// and their registration for the component streaming.

#include <initializer_list>
#include <vector>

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

// An editor's published properties: those before its colours, the colours (text and background,
// normal and active; with borders, the normal and active border), those after them.
template <class C>
std::vector<pal::PropInfo> zm_properties_with_colors(std::initializer_list<pal::PropInfo> before,
                                                     bool borders, std::initializer_list<pal::PropInfo> after)
{
    std::vector<pal::PropInfo> all(before);
    all.push_back(zm_color_property<C>(u"ColorNormFrgr", 0, clWindowText));
    all.push_back(zm_color_property<C>(u"ColorNormBkgr", 1, clWindow));
    all.push_back(zm_color_property<C>(u"ColorActvFrgr", 2, clWindowText));
    all.push_back(zm_color_property<C>(u"ColorActvBkgr", 3, clWindow));
    if (borders)
    {
        all.push_back(zm_color_property<C>(u"ColorNormBorder", 4, cl3DDkShadow));
        all.push_back(zm_color_property<C>(u"ColorActvBorder", 5, cl3DDkShadow));
    }
    all.insert(all.end(), after);
    return all;
}
