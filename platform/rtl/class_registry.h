#pragma once
// The class registry of the component streaming: the reader creates child components (and a
// root when it is given none) by the class name the stream carries.
//
//   RegisterClass<TMyPanel>();     // TMyPanel(TComponent* owner) must exist

#include <typeinfo>

#include "platform/rtl/component.h"
#include "platform/rtl/object.h"
#include "platform/rtl/ustring.h"

struct TComponentClass
{
    TComponent* (*Create)(TComponent* owner) = nullptr;
    const std::type_info* Type = nullptr;
    explicit operator bool() const { return Create != nullptr; }
};

namespace pal
{
void RegisterComponentClass(const UnicodeString& name, TComponentClass cls);
void UnRegisterComponentClass(const UnicodeString& name);
} // namespace pal

// The window API's RegisterClass macro, where it is defined already, would rename this template.
#pragma push_macro("RegisterClass")
#undef RegisterClass
template <class T>
void RegisterClass()
{
    pal::RegisterComponentClass(
        pal::ClassNameOf(typeid(T)),
        TComponentClass{[](TComponent* owner) -> TComponent* { return make<T>(owner); }, &typeid(T)});
}

template <class T>
void UnRegisterClass()
{
    pal::UnRegisterComponentClass(pal::ClassNameOf(typeid(T)));
}
#pragma pop_macro("RegisterClass")

// By class name ignoring case; an empty class when none is registered.
TComponentClass GetClass(const UnicodeString& className);
// The same, raising EClassNotFound "Class %s not found" when none is registered.
TComponentClass FindClass(const UnicodeString& className);
