#pragma once
// Installs a hint-window class while the scope lives: the application and the suite's bars make
// their hint windows through Make, which uses the class installed last, else
// TApplication::HintWindowClass. A scope takes its class out when it ends, in whatever order scopes
// end, and frees every window made through its class, so that no hint window is made or kept by
// code that has gone (a plugin library unloaded) and no owner puts back a class that another has
// replaced since.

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

    // A hint window of the class installed last, else of TApplication::HintWindowClass. One made
    // through a scope's class is freed when that scope ends: its owner hears of it as of any owned
    // component, and any other holder asks FreeNotification and makes a new one when it next needs
    // one.
    static THintWindow* Make(TComponent* owner);

private:
    class Windows;

    THintWindowClass m_class;
    // The scope installed before this one.
    HintWindowClassScope* m_older;
    // The live windows made through m_class.
    TObjectPtr<Windows> m_windows;
};

} // namespace pal
