#pragma once
// The PNG image unit.

#include "platform/gfx/graphics.h"
#include "platform/gfx/png_image.h"
