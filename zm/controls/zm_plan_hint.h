#pragma once
// The plan chart's own hint window for clipped cell texts: white, without a border.

#include "platform/controls/controls.h"

namespace ZM
{

class THint : public THintWindow
{
public:
    explicit THint(TComponent* owner);
    // Whether the window is on screen.
    bool Showing();

protected:
    void CreateParams(TCreateParams& params) override;
    void Paint() override;
};

} // namespace ZM
