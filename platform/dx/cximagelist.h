#pragma once
// The suite's image list (part of its graphics unit).

#include "platform/dx/cx_image_list.h"
