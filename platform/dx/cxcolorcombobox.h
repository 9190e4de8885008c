#pragma once
// The suite's colour combo box unit.

#include "platform/dx/cx_color_combo_box.h"
