#pragma once
// The module of the test program itself.

#include "platform/win32/module.h"

inline HINSTANCE OwnModule()
{
    static int anchor;
    return pal::ModuleFromAddress(&anchor);
}
