#pragma once
// The class library's graphics unit: colours, fonts, pens, brushes, canvases, bitmaps, pictures.

#include "platform/gfx/bitmap.h"
#include "platform/gfx/brush.h"
#include "platform/gfx/canvas.h"
#include "platform/gfx/color.h"
#include "platform/gfx/font.h"
#include "platform/gfx/graphic.h"
#include "platform/gfx/pen.h"
#include "platform/gfx/picture.h"
#include "platform/gfx/png_image.h"
#include "platform/gfx/types.h"
#include "platform/gfx/wingdi.h"
