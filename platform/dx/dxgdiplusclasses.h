#pragma once
// The suite's image classes unit.

#include "platform/dx/dx_png_image.h"
