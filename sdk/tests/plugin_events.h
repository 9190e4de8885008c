/*
 * Holds one ordered list of event names for tests to compare with the events a loaded plugin
 * registers. A vector compares element by element, so both the names and their order must match.
 */
#pragma once
// The sixteen events the plugin registers on load, in the order it registers them.

#include <string>
#include <vector>

// Declared inline so that every file including this header shares one definition. Handlers such as
// on_button_click and on_plugin_load are not in the list.
inline const std::vector<std::string> kPluginEvents = {"on_measure_change",
                                                       "on_model_load",
                                                       "on_model_clear",
                                                       "on_save_tlf",
                                                       "on_selection_change",
                                                       "on_hover",
                                                       "on_draw",
                                                       "on_draw_object_click",
                                                       "on_context_menu",
                                                       "on_gallery_item_context_menu",
                                                       "on_tab_change",
                                                       "on_tab_sheet_placement",
                                                       "on_tab_sheet_change",
                                                       "on_plugin_message",
                                                       "on_property_change",
                                                       "on_object_list_changed"};
