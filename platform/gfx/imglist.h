#pragma once
// The class library's image-list unit.

#include "platform/gfx/graphics.h"
#include "platform/gfx/image_list.h"
