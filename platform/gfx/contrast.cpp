/*
 * Measures text legibility by relative luminance: each sRGB channel is linearised, weighted and
 * summed, and the lighter luminance plus 0.05 is divided by the darker one plus 0.05.
 * ReadableTextColor keeps a colour that already reaches 4.5; otherwise it mixes it toward black or
 * white in sixteenths until it does.
 */
#include "platform/gfx/contrast.h"

#include <algorithm>
#include <cmath>

namespace pal
{
namespace
{
double Luminance(TColor color)
{
    const int rgb = ColorToRGB(color);
    auto channel = [](int value)
    {
        const double c = value / 255.0;
        return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    };
    // Red is the low byte, since TColor stores 0x00BBGGRR. System colours are resolved before the
    // bytes are split.
    return 0.2126 * channel(rgb & 0xFF) + 0.7152 * channel((rgb >> 8) & 0xFF) +
           0.0722 * channel((rgb >> 16) & 0xFF);
}
} // namespace

double ContrastRatio(TColor a, TColor b)
{
    const double la = Luminance(a), lb = Luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

TColor ReadableTextColor(TColor text, TColor background)
{
    if (ContrastRatio(text, background) >= kReadableContrast) return text;
    // Mixed toward black or white, whichever the background leaves more room for, in small steps:
    // the hue stays as far as legibility allows.
    const int rgb = ColorToRGB(text);
    const int target = ContrastRatio(clBlack, background) >= ContrastRatio(clWhite, background) ? 0 : 255;
    for (int step = 1; step <= 16; ++step)
    {
        auto mix = [&](int shift)
        {
            const int c = (rgb >> shift) & 0xFF;
            // Each step moves every channel another sixteenth toward the target. For example, at
            // step 8 a channel of 100 heading for 255 becomes 100 + 155 * 8 / 16 = 177.
            return (c + (target - c) * step / 16) << shift;
        };
        const TColor mixed = static_cast<TColor>(mix(0) | mix(8) | mix(16));
        if (ContrastRatio(mixed, background) >= kReadableContrast) return mixed;
    }
    // Step 16 already yields pure black or white, so this returns the colour the last step tried.
    return static_cast<TColor>(target ? 0xFFFFFF : 0);
}
} // namespace pal
