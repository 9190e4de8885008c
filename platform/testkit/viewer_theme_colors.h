#pragma once
// The interface colours (class-library colours, 0x00BBGGRR) that the stand-in viewer gives for
// get_gui_color indices 0 to 18 in its three themes: white, blue, black. The host answers from
// it, and the galleries paint the plugin's windows with it.

#include <cstdint>

namespace testkit
{

inline constexpr int kViewerThemeColorCount = 19;

inline constexpr int32_t kViewerThemeColors[3][kViewerThemeColorCount] = {
    {0xF0F0F0, 0xFFFFFF, 0xF5F5F5, 0x000000, 0xDCDCDC, 0xA0A0A0, 0xFFFFFF, 0xE0E0E0, 0xE8E8E8, 0xC8C8C8,
     0x000000, 0xFAFAFA, 0xF0F0F0, 0xD77800, 0xFFFFFF, 0x808080, 0x000000, 0xC0C0C0, 0xF3D9B5},
    {0xF7E4D5, 0xFBF1E9, 0xF3DECC, 0x5B3A1E, 0xE9CFB8, 0xC19A7B, 0xFFFFFF, 0xE5CDB9, 0xF1E2D5, 0xD2B59C,
     0x5B3A1E, 0xFCF3EC, 0xF3E1D2, 0xB66B2B, 0xFFFFFF, 0x8A6A50, 0x000000, 0xC9AE95, 0xE8C7A6},
    {0x3C3C3C, 0x2D2D2D, 0x333333, 0x5A4632, 0x505050, 0x1E1E1E, 0xC1C1C1, 0x5A5A5A, 0x464646, 0x282828,
     0xF0F0F0, 0x4A4A4A, 0x3A3A3A, 0xE0A060, 0x2D2D2D, 0x909090, 0xFFFFFF, 0x606060, 0x7A5A3A},
};

// The colour of an index in a theme (1 blue, 2 black, any other white); 0 outside the table.
inline int32_t ViewerThemeColor(int theme, int32_t index)
{
    if (index < 0 || index >= kViewerThemeColorCount) return 0;
    return kViewerThemeColors[theme == 1 || theme == 2 ? theme : 0][index];
}

} // namespace testkit
