#pragma once
// The suite's check list box unit.

#include "platform/dx/cx_check_list_box.h"
