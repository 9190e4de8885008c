#pragma once
// TZMForm: the class library's form under the library's dialogs. There are no stored layouts, so
// both constructors build an empty form; the bool one is the class library's "new" constructor.

#include "platform/controls/forms.h"

class TZMForm : public TForm
{
public:
    explicit TZMForm(TComponent* owner) : TForm(owner) {}
    TZMForm(TComponent* owner, bool dummy) : TForm(owner, dummy ? 1 : 0) {}
};
