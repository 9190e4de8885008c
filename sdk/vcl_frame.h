#pragma once
// The root of the SDK's form bases: a class-library form without an owner component.

#include "platform/controls/forms.h"

namespace vcl
{

class Frame : public TForm
{
public:
    // The form from its designed layout (forms are built in code here, so the layout is what the
    // derived class's constructor adds).
    Frame();
    // A new empty form: the class library's constructor that loads no layout.
    explicit Frame(int dummy);

    // Takes the look of the viewer's theme; nothing here.
    virtual void updateLook();
};

} // namespace vcl
