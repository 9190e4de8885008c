#pragma once
// The plain colours the drawing tests paint and look for.

#include "platform/win32/windows.h"

namespace test_colors
{
constexpr COLORREF kWhite = RGB(255, 255, 255), kBlack = RGB(0, 0, 0), kRed = RGB(255, 0, 0),
                   kGreen = RGB(0, 255, 0), kBlue = RGB(0, 0, 255), kYellow = RGB(255, 255, 0);
} // namespace test_colors
