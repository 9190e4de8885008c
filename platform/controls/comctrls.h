#pragma once
// The class library's ComCtrls unit (the parts built so far).

#include "platform/controls/list_view.h"
