#pragma once
// The suite's colour dialog unit.

#include "platform/dx/cx_resource_strings.h"
#include "platform/dx/dx_color_dialog.h"
#include "platform/dx/dx_color_dialog_form.h"
