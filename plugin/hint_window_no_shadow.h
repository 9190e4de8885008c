#pragma once
// The hint window of the plugin's forms: the class library's, without the drop shadow.

#include "platform/controls/controls.h"

class THintWindowNoShadow : public THintWindow
{
public:
    explicit THintWindowNoShadow(TComponent* owner) : THintWindow(owner) {}

    // The application's hint-window class.
    static THintWindow* Create(TComponent* owner);

protected:
    void CreateParams(TCreateParams& params) override;
};
