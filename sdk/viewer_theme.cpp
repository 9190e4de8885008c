/*
 * Turns the viewer's raw theme and colour queries into typed values, and infers the theme from the
 * grid background colour.
 */
#include "sdk/viewer_theme.h"

#include "sdk/viewer_api.h"

namespace viewer
{

Theme GuiTheme(void* pid)
{
    return static_cast<Theme>(get_gui_theme(pid));
}

TColor GuiColorOf(void* pid, GuiColor index)
{
    return static_cast<TColor>(get_gui_color(pid, static_cast<int32_t>(index)));
}

std::optional<Theme> ThemeByGridBackground(void* pid)
{
    switch (static_cast<int32_t>(GuiColorOf(pid, GuiColor::GridBackground)))
    {
    case 0xC1C1C1:
        return Theme::Black;
    case 0xFFFFFF:
        return Theme::White;
    default:
        // Blue is never returned here.
        return std::nullopt;
    }
}

} // namespace viewer
