#pragma once
// The suite's graphics unit.

#include "platform/dx/cx_alpha_bitmap.h"
#include "platform/dx/cx_image_list.h"
