#pragma once
// A control made in code at its designed place: named, given its bounds and alignment, and only
// then put on its parent, so that aligned controls line up in the order they are made and at
// their designed sizes.

#include "platform/controls/controls.h"

template <class T>
T* NewControl(TComponent* owner, TWinControl* parent, const char16_t* name, int left, int top, int width,
              int height, TAlign align = alNone)
{
    T* control = make<T>(owner);
    control->SetName(name);
    control->SetBounds(left, top, width, height);
    control->SetAlign(align);
    control->SetParent(parent);
    return control;
}
