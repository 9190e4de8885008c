#pragma once
// The plan chart's own hint window for clipped cell texts: the grids' hint window with the text
// two pixels lower.

#include "zm/controls/zm_hint_window.h"

namespace ZM
{

class THint : public ZM_HintWindow
{
public:
    explicit THint(TComponent* owner) : ZM_HintWindow(owner) { textTop = 2; }
};

} // namespace ZM
