#pragma once
// Legibility of text on a fill: the contrast ratio of two colours by their relative luminance
// (1 to 21; 4.5 is the usual floor for body text). Nothing here exists on the original platform.

#include "platform/gfx/color.h"

namespace pal
{
constexpr double kReadableContrast = 4.5;
double ContrastRatio(TColor a, TColor b);
// The text colour itself where it reads on the background (a ratio of at least 4.5), else that
// colour mixed toward black or white (whichever reads better there) just as far as needed.
TColor ReadableTextColor(TColor text, TColor background);
} // namespace pal
