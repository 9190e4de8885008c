#pragma once
// The viewer's themes (get_gui_theme) and the indices of its interface colours (get_gui_color).
// The names say where the plugin uses each colour; the colours themselves are the viewer's.

#include <cstdint>
#include <optional>

#include "platform/gfx/color.h"

namespace viewer
{

// Values the viewer gives outside these three are kept as they come: some callers tell them apart.
enum class Theme : int32_t
{
    White = 0,
    Blue = 1,
    Black = 2,
};

enum class GuiColor : int32_t
{
    Face = 0,    // forms and panels without a colour tag
    Window = 1,  // forms and panels tagged 1, splitters, grid header rows
    Bar = 2,     // panels tagged 2: the bottom bars of dialogs
    Caption = 3, // panels tagged 3: caption bars with white text
    BorderHi = 4,
    BorderLo = 5,
    GridBackground = 6,
    GridLine = 7,
    HeaderBorderHi = 8,
    HeaderBorderLo = 9,
    Text = 10,
    GradientHi = 11,
    GradientLo = 12,
    FocusGradientHi = 13,
    FocusGradientMid = 14,
    FocusGradientLo = 15,
    SelGradientHi = 16,
    SelGradientMid = 17,
    SelGradientLo = 18,
};

inline constexpr int32_t kGuiColorCount = 19;

// The colour of a panel or form tagged 1, 2 or 3: the tag is the colour's index.
inline GuiColor TaggedGuiColor(int tag)
{
    return static_cast<GuiColor>(tag);
}

// The viewer's current theme; 0 (white) without the function.
Theme GuiTheme(void* pid);
// One of the viewer's interface colours; 0 without the function.
TColor GuiColorOf(void* pid, GuiColor index);
// The theme as the grid background tells it (0xC1C1C1 in the black theme, white in the white
// one), for the plugin's own theme questions, which go by that colour; other colours tell none.
std::optional<Theme> ThemeByGridBackground(void* pid);

} // namespace viewer
