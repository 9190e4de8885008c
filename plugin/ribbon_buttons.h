#pragma once
// The ids of the plugin's ribbon buttons and items, as the viewer handed them out.

#include <array>
#include <cstdint>

struct RibbonButtons
{
    int32_t btn_topics = 0;
    int32_t btn_new_topic = 0;
    int32_t btn_user = 0;
    int32_t btn_import_export = 0;
    int32_t btn_save = 0;
    int32_t btn_load = 0;
    int32_t btn_set_color = 0;
    int32_t btn_custom = 0;
    int32_t btn_cutom_no_alpha = 0;
    int32_t btn_original = 0;
    int32_t btn_last_selection = 0;
    int32_t btn_default_state = 0;
    int32_t btn_replace_default_state = 0;

    // The buttons that need a model, in the order they are enabled and disabled.
    std::array<int32_t, 5> ModelButtons() const
    {
        return {btn_topics, btn_set_color, btn_default_state, btn_save, btn_load};
    }
};
