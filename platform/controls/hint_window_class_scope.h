#pragma once
// Installs a hint-window class while the scope lives: the application and the suite's bars make
// their hint windows through the class installed last, else through TApplication::HintWindowClass.
// A scope takes its class out when it ends, in whatever order scopes end, so that no hint window
// is made by code that has gone (a plugin library unloaded) and no owner puts back a class that
// another has replaced since.

#include "platform/controls/controls.h"

namespace pal
{

class HintWindowClassScope
{
public:
    explicit HintWindowClassScope(THintWindowClass hintClass);
    ~HintWindowClassScope();
    HintWindowClassScope(const HintWindowClassScope&) = delete;
    HintWindowClassScope& operator=(const HintWindowClassScope&) = delete;

    // The class installed last, else TApplication::HintWindowClass.
    static THintWindowClass Current();

private:
    THintWindowClass m_class;
    // The scope installed before this one.
    HintWindowClassScope* m_older;
};

} // namespace pal
