// The viewer's API as tables: one line per function, export name, result, parameters (pid first)
// and the argument list that forwards them. Include after defining
//   VIEWER_FN(result, name, params, args)      wrapper with C linkage
//   VIEWER_FN_NS(result, name, params, args)   wrapper in namespace viewer (a C name it cannot take)
//   VIEWER_FN_OWN(result, name, params, args)  wrapper written by hand
// No include guard: the tables are expanded more than once.

#include "sdk/viewer_records.h"

// The functions that the plugin calls.
#define VIEWER_API_CALLED                                                                                    \
    VIEWER_FN(uint64_t, get_selected_id, (void* pid), (pid))                                                 \
    VIEWER_FN(uint64_t, get_all_objects_id, (void* pid), (pid))                                              \
    VIEWER_FN(uint32_t, get_all_objects, (void* pid, uint64_t* buffer, uint32_t count),                      \
              (pid, buffer, count))                                                                          \
    VIEWER_FN(uint32_t, get_selected, (void* pid, uint64_t* buffer, uint32_t count), (pid, buffer, count))   \
    VIEWER_FN(uint32_t, get_childs, (void* pid, uint64_t id, uint64_t* buffer, uint32_t count),              \
              (pid, id, buffer, count))                                                                      \
    VIEWER_FN(void, get_object_state,                                                                        \
              (void* pid, const uint64_t* ids, viewer::ObjectState* states, uint32_t count),                 \
              (pid, ids, states, count))                                                                     \
    VIEWER_FN(void, get_object_info,                                                                         \
              (void* pid, const uint64_t* ids, viewer::ObjectInfo* infos, uint32_t count),                   \
              (pid, ids, infos, count))                                                                      \
    VIEWER_FN(void, get_object_info2,                                                                        \
              (void* pid, const uint64_t* ids, viewer::ObjectInfo2* infos, uint32_t count),                  \
              (pid, ids, infos, count))                                                                      \
    VIEWER_FN(uint64_t, get_project, (void* pid, uint64_t id), (pid, id))                                    \
    VIEWER_FN(uint64_t, calculate_object_id, (void* pid, const char* guid), (pid, guid))                     \
    VIEWER_FN_OWN(double, get_unit_factor, (void* pid), (pid))                                               \
    VIEWER_FN(bool, get_object_color, (void* pid, uint64_t id, uint32_t* color), (pid, id, color))           \
    VIEWER_FN(void, set_object_color, (void* pid, uint64_t id, uint32_t color, bool flag),                   \
              (pid, id, color, flag))                                                                        \
    VIEWER_FN(void, set_object_color_rgb, (void* pid, uint64_t id, uint32_t color, bool flag),               \
              (pid, id, color, flag))                                                                        \
    VIEWER_FN(void, set_object_default_color, (void* pid, uint64_t id, bool flag), (pid, id, flag))          \
    VIEWER_FN(void, set_object_active, (void* pid, uint64_t id, bool active, bool flag),                     \
              (pid, id, active, flag))                                                                       \
    VIEWER_FN(void, set_visible, (void* pid, uint64_t id, int32_t visible), (pid, id, visible))              \
    VIEWER_FN(void, set_visible_object, (void* pid, uint64_t id, int32_t visible), (pid, id, visible))       \
    VIEWER_FN(void, set_visible_many_objects,                                                                \
              (void* pid, const uint64_t* ids, uint32_t count, int32_t visible), (pid, ids, count, visible)) \
    VIEWER_FN_NS(void, select, (void* pid, uint64_t id, bool selected), (pid, id, selected))                 \
    VIEWER_FN(void, select_many, (void* pid, const uint64_t* ids, uint32_t count, int32_t mode),             \
              (pid, ids, count, mode))                                                                       \
    VIEWER_FN(void, zoom_to, (void* pid, uint64_t id), (pid, id))                                            \
    VIEWER_FN(void, invalidate, (void* pid), (pid))                                                          \
    VIEWER_FN(void, get_direction_camera, (void* pid, viewer::DirectionCamera* camera), (pid, camera))       \
    VIEWER_FN(void, set_direction_camera, (void* pid, const viewer::DirectionCamera* camera), (pid, camera)) \
    VIEWER_FN(void, set_camera_pos, (void* pid, const viewer::CameraPos* camera), (pid, camera))             \
    VIEWER_FN(uint32_t, get_cutting_planes, (void* pid, viewer::CuttingPlane* planes, uint32_t count),       \
              (pid, planes, count))                                                                          \
    VIEWER_FN(void, set_cutting_planes, (void* pid, const viewer::CuttingPlane* planes, uint32_t count),     \
              (pid, planes, count))                                                                          \
    VIEWER_FN(uint32_t, get_view_state, (void* pid, int32_t kind, void* buffer, uint32_t size),              \
              (pid, kind, buffer, size))                                                                     \
    VIEWER_FN(void, set_view_state, (void* pid, int32_t kind, const void* buffer, uint32_t size),            \
              (pid, kind, buffer, size))                                                                     \
    VIEWER_FN(void, get_view_rect, (void* pid, RECT* rect), (pid, rect))                                     \
    VIEWER_FN(void, set_screenshot_style, (void* pid, int32_t style), (pid, style))                          \
    VIEWER_FN(bool, render_screenshot, (void* pid, uint32_t width, uint32_t height, uint8_t* buffer),        \
              (pid, width, height, buffer))                                                                  \
    VIEWER_FN(void, draw_line, (void* pid, const viewer::Line* line), (pid, line))                           \
    VIEWER_FN(void, draw_label, (void* pid, const LabelInfo* label), (pid, label))                           \
    VIEWER_FN(bool, get_clicked_pos, (void* pid, viewer::RelativePos* pos), (pid, pos))                      \
    VIEWER_FN(uint32_t, get_draw_object_id, (void* pid), (pid))                                              \
    VIEWER_FN(void, clear_measure, (void* pid), (pid))                                                       \
    VIEWER_FN(const char16_t*, get_loaded_ifc_path, (void* pid), (pid))                                      \
    VIEWER_FN(bool, file_was_added, (void* pid), (pid))                                                      \
    VIEWER_FN(bool, begin_read_tlf, (void* pid, const char16_t* name), (pid, name))                          \
    VIEWER_FN(int32_t, read_tlf, (void* pid, void* buffer, uint32_t size), (pid, buffer, size))              \
    VIEWER_FN(uint32_t, get_tlf_size, (void* pid), (pid))                                                    \
    VIEWER_FN(bool, begin_write_tlf, (void* pid, const char16_t* name), (pid, name))                         \
    VIEWER_FN(bool, write_tlf, (void* pid, const void* buffer, uint32_t size), (pid, buffer, size))          \
    VIEWER_FN(void, need_save_tlf, (void* pid, bool changed), (pid, changed))                                \
    VIEWER_FN(bool, send_plugin_massage,                                                                     \
              (void* pid, const char16_t* target, viewer::PluginMessage* message), (pid, target, message))   \
    VIEWER_FN(const char16_t*, get_language, (void* pid), (pid))                                             \
    VIEWER_FN(bool, load_texts, (void* pid, const char16_t* path), (pid, path))                              \
    VIEWER_FN(const char16_t*, get_text, (void* pid, const char* key), (pid, key))                           \
    VIEWER_FN(int32_t, get_gui_color, (void* pid, int32_t index), (pid, index))                              \
    VIEWER_FN(int32_t, get_gui_theme, (void* pid), (pid))                                                    \
    VIEWER_FN(bool, is_touch_mode, (void* pid), (pid))                                                       \
    VIEWER_FN(int32_t, create_group, (void* pid, int32_t kind, const char16_t* caption),                     \
              (pid, kind, caption))                                                                          \
    VIEWER_FN(void, begin_control_group, (void* pid), (pid))                                                 \
    VIEWER_FN(int32_t, create_button, (void* pid, int32_t group, viewer::EventCallback callback),            \
              (pid, group, callback))                                                                        \
    VIEWER_FN(int32_t, create_dropdown_button, (void* pid, int32_t group, viewer::EventCallback callback),   \
              (pid, group, callback))                                                                        \
    VIEWER_FN(int32_t, create_sub_button, (void* pid, int32_t group, bool flag), (pid, group, flag))         \
    VIEWER_FN(int32_t, create_sub_button2,                                                                   \
              (void* pid, int32_t group, bool flag, viewer::EventCallback callback),                         \
              (pid, group, flag, callback))                                                                  \
    VIEWER_FN(void, add_button, (void* pid, int32_t parent, int32_t child), (pid, parent, child))            \
    VIEWER_FN(void, add_separator, (void* pid, int32_t parent, int32_t kind), (pid, parent, kind))           \
    VIEWER_FN(void, set_button_text, (void* pid, int32_t id, const char16_t* caption, const char16_t* hint), \
              (pid, id, caption, hint))                                                                      \
    VIEWER_FN(void, set_button_image, (void* pid, int32_t id, const char16_t* path), (pid, id, path))        \
    VIEWER_FN(void, set_button_small_image, (void* pid, int32_t id, const char16_t* path), (pid, id, path))  \
    VIEWER_FN(void, enable_button, (void* pid, int32_t id, bool enabled), (pid, id, enabled))                \
    VIEWER_FN(int32_t, clicked_button, (void* pid), (pid))                                                   \
    VIEWER_FN(void, add_context_button, (void* pid, int32_t id), (pid, id))                                  \
    VIEWER_FN(bool, item_command, (void* pid, const char16_t* item, const char16_t* command),                \
              (pid, item, command))                                                                          \
    VIEWER_FN(void, on_measure_change, (void* pid, viewer::EventCallback callback), (pid, callback))         \
    VIEWER_FN(void, on_model_load, (void* pid, viewer::EventCallback callback), (pid, callback))             \
    VIEWER_FN(void, on_model_clear, (void* pid, viewer::EventCallback callback), (pid, callback))            \
    VIEWER_FN(void, on_save_tlf, (void* pid, viewer::EventCallback callback), (pid, callback))               \
    VIEWER_FN(void, on_selection_change, (void* pid, viewer::EventCallback callback), (pid, callback))       \
    VIEWER_FN(void, on_hover, (void* pid, viewer::EventCallback callback), (pid, callback))                  \
    VIEWER_FN(void, on_draw, (void* pid, viewer::EventCallback callback), (pid, callback))                   \
    VIEWER_FN(void, on_draw_object_click, (void* pid, viewer::EventCallback callback), (pid, callback))      \
    VIEWER_FN(void, on_context_menu, (void* pid, viewer::EventCallback callback), (pid, callback))           \
    VIEWER_FN(void, on_gallery_item_context_menu, (void* pid, viewer::EventCallback callback),               \
              (pid, callback))                                                                               \
    VIEWER_FN(void, on_tab_change, (void* pid, viewer::EventCallback callback), (pid, callback))             \
    VIEWER_FN(void, on_tab_sheet_placement, (void* pid, viewer::TabSheetPlacementCallback callback),         \
              (pid, callback))                                                                               \
    VIEWER_FN(void, on_tab_sheet_change, (void* pid, viewer::TabSheetChangeCallback callback),               \
              (pid, callback))                                                                               \
    VIEWER_FN(void, on_plugin_message, (void* pid, viewer::PluginMessageCallback callback), (pid, callback)) \
    VIEWER_FN(void, on_property_change, (void* pid, viewer::EventCallback callback), (pid, callback))        \
    VIEWER_FN(void, on_object_list_changed, (void* pid, viewer::EventCallback callback), (pid, callback))

// The functions that are bound but that no operation of the plugin calls.
#define VIEWER_API_OTHER                                                                                     \
    VIEWER_FN(void, set_color, (void* pid, uint64_t id, uint32_t color), (pid, id, color))                   \
    VIEWER_FN(void, set_color_object, (void* pid, uint64_t id, uint32_t color), (pid, id, color))            \
    VIEWER_FN(void, set_default_color, (void* pid, uint64_t id), (pid, id))                                  \
    VIEWER_FN(void, use_selection_color, (void* pid, bool use), (pid, use))                                  \
    VIEWER_FN(void, treat_openings_as_normal_objects, (void* pid, bool normal), (pid, normal))               \
    VIEWER_FN(void, set_visible_many, (void* pid, const uint64_t* ids, uint32_t count, int32_t visible),     \
              (pid, ids, count, visible))                                                                    \
    VIEWER_FN(void, set_object_edge_color, (void* pid, uint64_t id, uint32_t color), (pid, id, color))       \
    VIEWER_FN(void, set_object_edge_default_color, (void* pid, uint64_t id), (pid, id))                      \
    VIEWER_FN(void, set_object_visible, (void* pid, uint64_t id, bool visible), (pid, id, visible))          \
    VIEWER_FN(void, unselect_openings, (void* pid), (pid))                                                   \
    VIEWER_FN(void, apply_select_rules, (void* pid), (pid))                                                  \
    VIEWER_FN_OWN(void, zoom_to_in_view, (void* pid, uint64_t id), (pid, id))                                \
    VIEWER_FN(void, zoom_to_box, (void* pid, const viewer::Vector3d* low, const viewer::Vector3d* high),     \
              (pid, low, high))                                                                              \
    VIEWER_FN(void, get_camera_pos, (void* pid, viewer::CameraPos* camera), (pid, camera))                   \
    VIEWER_FN(double, get_draw_time, (void* pid), (pid))                                                     \
    VIEWER_FN(uint32_t, get_visible, (void* pid, uint64_t* buffer, uint32_t count), (pid, buffer, count))    \
    VIEWER_FN(uint32_t, get_active, (void* pid, uint64_t* buffer, uint32_t count), (pid, buffer, count))     \
    VIEWER_FN(uint64_t, get_current_product, (void* pid), (pid))                                             \
    VIEWER_FN(bool, is_visible, (void* pid, uint64_t id), (pid, id))                                         \
    VIEWER_FN(bool, is_transparent, (void* pid, uint64_t id), (pid, id))                                     \
    VIEWER_FN(bool, is_selected, (void* pid, uint64_t id), (pid, id))                                        \
    VIEWER_FN(bool, is_active, (void* pid, uint64_t id), (pid, id))                                          \
    VIEWER_FN(bool, has_representation, (void* pid, uint64_t id), (pid, id))                                 \
    VIEWER_FN(bool, get_bounds, (void* pid, uint64_t id, viewer::Vector3d* low, viewer::Vector3d* high),     \
              (pid, id, low, high))                                                                          \
    VIEWER_FN(void, get_offset, (void* pid, uint64_t id, viewer::Vector3d* offset), (pid, id, offset))       \
    VIEWER_FN(void, set_offset, (void* pid, uint64_t id, const viewer::Vector3d* offset), (pid, id, offset)) \
    VIEWER_FN(void, set_user_data, (void* pid, uint64_t id, uint64_t data), (pid, id, data))                 \
    VIEWER_FN(uint64_t, get_user_data, (void* pid, uint64_t id), (pid, id))                                  \
    VIEWER_FN(uint64_t, get_building, (void* pid, uint64_t id), (pid, id))                                   \
    VIEWER_FN(uint64_t, get_storey, (void* pid, uint64_t id), (pid, id))                                     \
    VIEWER_FN(uint64_t, get_parent, (void* pid, uint64_t id), (pid, id))                                     \
    VIEWER_FN(uint32_t, get_object_materials, (void* pid, uint64_t id, uint64_t* buffer, uint32_t count),    \
              (pid, id, buffer, count))                                                                      \
    VIEWER_FN(uint32_t, get_object_materials2, (void* pid, uint64_t id, uint64_t* buffer, uint32_t count),   \
              (pid, id, buffer, count))                                                                      \
    VIEWER_FN(uint32_t, get_object_materials3, (void* pid, uint64_t id, uint64_t* buffer, uint32_t count),   \
              (pid, id, buffer, count))                                                                      \
    VIEWER_FN(uint64_t, get_object_type_style, (void* pid, uint64_t id), (pid, id))                          \
    VIEWER_FN(uint64_t, get_object_type_style2, (void* pid, uint64_t id, int32_t kind), (pid, id, kind))     \
    VIEWER_FN(uint32_t, get_layers, (void* pid, uint64_t* buffer, uint32_t count), (pid, buffer, count))     \
    VIEWER_FN(uint32_t, get_layer_objects, (void* pid, uint64_t layer, uint64_t* buffer, uint32_t count),    \
              (pid, layer, buffer, count))                                                                   \
    VIEWER_FN(uint32_t, get_zones, (void* pid, uint64_t* buffer, uint32_t count), (pid, buffer, count))      \
    VIEWER_FN(uint32_t, get_zones2, (void* pid, uint64_t id, uint64_t* buffer, uint32_t count),              \
              (pid, id, buffer, count))                                                                      \
    VIEWER_FN(uint32_t, get_zone_objects, (void* pid, uint64_t zone, uint64_t* buffer, uint32_t count),      \
              (pid, zone, buffer, count))                                                                    \
    VIEWER_FN(uint32_t, get_systems, (void* pid, uint64_t* buffer, uint32_t count), (pid, buffer, count))    \
    VIEWER_FN(uint32_t, get_system_objects, (void* pid, uint64_t system, uint64_t* buffer, uint32_t count),  \
              (pid, system, buffer, count))                                                                  \
    VIEWER_FN(uint32_t, get_groups, (void* pid, uint64_t* buffer, uint32_t count), (pid, buffer, count))     \
    VIEWER_FN(uint32_t, get_group_objects, (void* pid, uint64_t group, uint64_t* buffer, uint32_t count),    \
              (pid, group, buffer, count))                                                                   \
    VIEWER_FN(uint32_t, get_property_sets, (void* pid, uint64_t id, uint64_t* buffer, uint32_t count),       \
              (pid, id, buffer, count))                                                                      \
    VIEWER_FN(uint32_t, get_properties, (void* pid, uint64_t set, uint64_t* buffer, uint32_t count),         \
              (pid, set, buffer, count))                                                                     \
    VIEWER_FN(uint32_t, get_properties2,                                                                     \
              (void* pid, uint64_t id, uint64_t set, uint64_t* buffer, uint32_t count),                      \
              (pid, id, set, buffer, count))                                                                 \
    VIEWER_FN(uint32_t, filter_properties,                                                                   \
              (void* pid, const char16_t* filter, uint64_t* buffer, uint32_t count),                         \
              (pid, filter, buffer, count))                                                                  \
    VIEWER_FN(void, select_property, (void* pid, uint64_t property), (pid, property))                        \
    VIEWER_FN(uint32_t, get_object_properties, (void* pid, uint64_t id, uint64_t* buffer, uint32_t count),   \
              (pid, id, buffer, count))                                                                      \
    VIEWER_FN(uint32_t, get_material_properties,                                                             \
              (void* pid, uint64_t material, uint64_t* buffer, uint32_t count),                              \
              (pid, material, buffer, count))                                                                \
    VIEWER_FN(uint32_t, get_type_style_properties,                                                           \
              (void* pid, uint64_t style, uint64_t* buffer, uint32_t count), (pid, style, buffer, count))    \
    VIEWER_FN(bool, delete_object_property_or_set,                                                           \
              (void* pid, uint64_t id, const char16_t* set, const char16_t* property),                       \
              (pid, id, set, property))                                                                      \
    VIEWER_FN(                                                                                               \
        bool, add_or_change_object_property,                                                                 \
        (void* pid, uint64_t id, const char16_t* set, const char16_t* property, const char16_t* value),      \
        (pid, id, set, property, value))                                                                     \
    VIEWER_FN(uint32_t, get_classifications, (void* pid, uint64_t* buffer, uint32_t count),                  \
              (pid, buffer, count))                                                                          \
    VIEWER_FN(uint32_t, get_classification_references,                                                       \
              (void* pid, uint64_t classification, uint64_t* buffer, uint32_t count),                        \
              (pid, classification, buffer, count))                                                          \
    VIEWER_FN(uint32_t, get_object_classification_references,                                                \
              (void* pid, uint64_t id, uint64_t* buffer, uint32_t count), (pid, id, buffer, count))          \
    VIEWER_FN(const char16_t*, get_classification_data, (void* pid, uint64_t classification, int32_t field), \
              (pid, classification, field))                                                                  \
    VIEWER_FN(const char16_t*, get_classification_reference_data,                                            \
              (void* pid, uint64_t reference, int32_t field), (pid, reference, field))                       \
    VIEWER_FN(uint32_t, get_projects_offsets, (void* pid, viewer::Vector3d* buffer, uint32_t count),         \
              (pid, buffer, count))                                                                          \
    VIEWER_FN(bool, first_geometry, (void* pid, uint64_t id), (pid, id))                                     \
    VIEWER_FN(bool, get_total_geometry_bounds, (void* pid, viewer::Vector3d* low, viewer::Vector3d* high),   \
              (pid, low, high))                                                                              \
    VIEWER_FN(uint32_t, get_geometry, (void* pid, viewer::Vector3d* buffer, uint32_t count),                 \
              (pid, buffer, count))                                                                          \
    VIEWER_FN(uint32_t, get_geometry_color, (void* pid), (pid))                                              \
    VIEWER_FN(uint32_t, get_geometry_edges, (void* pid, viewer::Vector3d* buffer, uint32_t count),           \
              (pid, buffer, count))                                                                          \
    VIEWER_FN(bool, next_geometry, (void* pid), (pid))                                                       \
    VIEWER_FN(double, get_measure, (void* pid, int32_t kind), (pid, kind))                                   \
    VIEWER_FN(uint32_t, get_measure_objects, (void* pid, uint64_t* buffer, uint32_t count),                  \
              (pid, buffer, count))                                                                          \
    VIEWER_FN(uint32_t, get_measure_elements, (void* pid, viewer::Vector3d* buffer, uint32_t count),         \
              (pid, buffer, count))                                                                          \
    VIEWER_FN(void, set_measure_type, (void* pid, int32_t type), (pid, type))                                \
    VIEWER_FN(double, get_volume, (void* pid, uint64_t id), (pid, id))                                       \
    VIEWER_FN(bool, get_centroid, (void* pid, uint64_t id, viewer::Vector3d* centroid), (pid, id, centroid)) \
    VIEWER_FN(double, get_total_area, (void* pid, uint64_t id), (pid, id))                                   \
    VIEWER_FN(uint32_t, get_measure_state, (void* pid, void* buffer, uint32_t size), (pid, buffer, size))    \
    VIEWER_FN(void, set_measure_state, (void* pid, const void* buffer, uint32_t size), (pid, buffer, size))  \
    VIEWER_FN(uint32_t, get_measure_count, (void* pid), (pid))                                               \
    VIEWER_FN(uint32_t, get_detailed_measure_state, (void* pid, int32_t index, void* buffer, uint32_t size), \
              (pid, index, buffer, size))                                                                    \
    VIEWER_FN(void, set_detailed_measure_state,                                                              \
              (void* pid, int32_t index, const void* buffer, uint32_t size), (pid, index, buffer, size))     \
    VIEWER_FN(uint32_t, construct_measure_state,                                                             \
              (void* pid, const viewer::Vector3d* points, uint32_t count, void* buffer, uint32_t size),      \
              (pid, points, count, buffer, size))                                                            \
    VIEWER_FN(uint32_t, change_measure_state_density,                                                        \
              (void* pid, void* buffer, uint32_t size, double density), (pid, buffer, size, density))        \
    VIEWER_FN(int32_t, get_plugin_status, (void* pid, const char16_t* plugin), (pid, plugin))                \
    VIEWER_FN(const char16_t*, get_project_path, (void* pid), (pid))                                         \
    VIEWER_FN(uint32_t, get_loaded_ifc_files_count, (void* pid), (pid))                                      \
    VIEWER_FN(const char16_t*, get_loaded_ifc_filename, (void* pid, uint32_t index), (pid, index))           \
    VIEWER_FN(bool, load_ifc, (void* pid, const char16_t* path), (pid, path))                                \
    VIEWER_FN(bool, add_ifc, (void* pid, const char16_t* path), (pid, path))                                 \
    VIEWER_FN(bool, can_clear_model, (void* pid), (pid))                                                     \
    VIEWER_FN(bool, save_file, (void* pid), (pid))                                                           \
    VIEWER_FN(bool, need_save_changes, (void* pid), (pid))                                                   \
    VIEWER_FN(bool, get_clicked_normal, (void* pid, viewer::Vector3d* normal), (pid, normal))                \
    VIEWER_FN(bool, get_hovered_pos, (void* pid, viewer::RelativePos* pos), (pid, pos))                      \
    VIEWER_FN(bool, get_dropped_pos, (void* pid, viewer::RelativePos* pos), (pid, pos))                      \
    VIEWER_FN(void, set_hover_objects, (void* pid, const uint64_t* ids, uint32_t count), (pid, ids, count))  \
    VIEWER_FN(void, set_draw_object_id, (void* pid, uint32_t id), (pid, id))                                 \
    VIEWER_FN(void, draw_point, (void* pid, const viewer::Vector3d* point, uint32_t color),                  \
              (pid, point, color))                                                                           \
    VIEWER_FN(void, draw_sphere, (void* pid, const viewer::Vector3d* center, double radius, uint32_t color), \
              (pid, center, radius, color))                                                                  \
    VIEWER_FN(uint64_t, create_intersection_solid, (void* pid, uint64_t first, uint64_t second),             \
              (pid, first, second))                                                                          \
    VIEWER_FN(void, delete_solid, (void* pid, uint64_t solid), (pid, solid))                                 \
    VIEWER_FN(void, draw_solid, (void* pid, uint64_t solid, uint32_t color), (pid, solid, color))            \
    VIEWER_FN(double, get_solid_volume, (void* pid, uint64_t solid), (pid, solid))                           \
    VIEWER_FN(double, get_solid_area, (void* pid, uint64_t solid), (pid, solid))                             \
    VIEWER_FN(bool, get_solid_center_point, (void* pid, uint64_t solid, viewer::Vector3d* center),           \
              (pid, solid, center))                                                                          \
    VIEWER_FN(void, zoom_to_solids, (void* pid, const uint64_t* solids, uint32_t count),                     \
              (pid, solids, count))                                                                          \
    VIEWER_FN(void, zoom_to_objects, (void* pid, const uint64_t* ids, uint32_t count), (pid, ids, count))    \
    VIEWER_FN(int32_t, load_icon_image, (void* pid, const char16_t* path), (pid, path))                      \
    VIEWER_FN(void, draw_icon, (void* pid, int32_t icon, const viewer::Vector3d* point), (pid, icon, point)) \
    VIEWER_FN(bool, get_element_pos, (void* pid, uint64_t id, viewer::Vector3d* point), (pid, id, point))    \
    VIEWER_FN(void, set_drag_mode, (void* pid, int32_t mode), (pid, mode))                                   \
    VIEWER_FN(uint64_t, create_user_object, (void* pid, const char16_t* name), (pid, name))                  \
    VIEWER_FN(void, delete_user_object, (void* pid, uint64_t id), (pid, id))                                 \
    VIEWER_FN(void, add_geometry_user_object,                                                                \
              (void* pid, uint64_t id, const viewer::Vector3d* points, uint32_t count, uint32_t color),      \
              (pid, id, points, count, color))                                                               \
    VIEWER_FN(void, delete_geometry_user_object, (void* pid, uint64_t id), (pid, id))                        \
    VIEWER_FN(void, set_geometry_edges_user_object,                                                          \
              (void* pid, uint64_t id, const viewer::Vector3d* points, uint32_t count),                      \
              (pid, id, points, count))                                                                      \
    VIEWER_FN(bool, save_file_as, (void* pid, const char16_t* path), (pid, path))                            \
    VIEWER_FN(const char16_t*, get_entity_type_name, (void* pid, uint64_t id), (pid, id))                    \
    VIEWER_FN(uint64_t, get_object_below_mouse, (void* pid), (pid))                                          \
    VIEWER_FN(int32_t, create_tab_sheet, (void* pid, const char16_t* caption, HWND window),                  \
              (pid, caption, window))                                                                        \
    VIEWER_FN(void, activate_tab_sheet, (void* pid, int32_t sheet), (pid, sheet))                            \
    VIEWER_FN(void, close_tab_sheet, (void* pid, int32_t sheet), (pid, sheet))                               \
    VIEWER_FN(void, show_tab_sheet, (void* pid, int32_t sheet, bool show), (pid, sheet, show))               \
    VIEWER_FN(bool, is_active_tab_sheet, (void* pid, int32_t sheet), (pid, sheet))                           \
    VIEWER_FN(int32_t, create_tab, (void* pid, const char16_t* caption), (pid, caption))                     \
    VIEWER_FN(void, show_group, (void* pid, int32_t group, bool show), (pid, group, show))                   \
    VIEWER_FN(int32_t, create_small_button, (void* pid, int32_t group, viewer::EventCallback callback),      \
              (pid, group, callback))                                                                        \
    VIEWER_FN(int32_t, create_checkbox, (void* pid, int32_t group, viewer::EventCallback callback),          \
              (pid, group, callback))                                                                        \
    VIEWER_FN(int32_t, create_radio_button, (void* pid, int32_t group, viewer::EventCallback callback),      \
              (pid, group, callback))                                                                        \
    VIEWER_FN(void, set_button_shortcut, (void* pid, int32_t id, const char16_t* shortcut),                  \
              (pid, id, shortcut))                                                                           \
    VIEWER_FN(void, set_button_state, (void* pid, int32_t id, int32_t state), (pid, id, state))              \
    VIEWER_FN(void, set_button_down, (void* pid, int32_t id, bool down), (pid, id, down))                    \
    VIEWER_FN(void, set_button_guid, (void* pid, int32_t id, const char16_t* guid), (pid, id, guid))         \
    VIEWER_FN(void, show_button, (void* pid, int32_t id, bool show), (pid, id, show))                        \
    VIEWER_FN(void, clear_context_menu, (void* pid), (pid))                                                  \
    VIEWER_FN(int32_t, create_gallery_button, (void* pid, int32_t group, viewer::EventCallback callback),    \
              (pid, group, callback))                                                                        \
    VIEWER_FN(void, set_gallery_style, (void* pid, int32_t gallery, int32_t style), (pid, gallery, style))   \
    VIEWER_FN(int32_t, create_gallery_category, (void* pid, int32_t gallery), (pid, gallery))                \
    VIEWER_FN(void, set_gallery_category_text, (void* pid, int32_t category, const char16_t* text),          \
              (pid, category, text))                                                                         \
    VIEWER_FN(void, set_gallery_category_style, (void* pid, int32_t category, int32_t style),                \
              (pid, category, style))                                                                        \
    VIEWER_FN(void, delete_gallery_category, (void* pid, int32_t category), (pid, category))                 \
    VIEWER_FN(int32_t, create_gallery_item, (void* pid, int32_t category), (pid, category))                  \
    VIEWER_FN(void, set_gallery_item_text,                                                                   \
              (void* pid, int32_t item, const char16_t* caption, const char16_t* hint),                      \
              (pid, item, caption, hint))                                                                    \
    VIEWER_FN(void, set_gallery_item_image, (void* pid, int32_t item, const char16_t* path),                 \
              (pid, item, path))                                                                             \
    VIEWER_FN(void, delete_gallery_item, (void* pid, int32_t item), (pid, item))                             \
    VIEWER_FN(void, clear_gallery, (void* pid, int32_t gallery), (pid, gallery))                             \
    VIEWER_FN(bool, is_center_view, (void* pid), (pid))                                                      \
    VIEWER_FN(int32_t, get_active_tab, (void* pid), (pid))                                                   \
    VIEWER_FN(int32_t, message_box,                                                                          \
              (void* pid, const char16_t* text, const char16_t* caption, uint32_t type),                     \
              (pid, text, caption, type))                                                                    \
    VIEWER_FN(void, set_open_dialog_params,                                                                  \
              (void* pid, const char16_t* filter, const char16_t* folder, bool multi),                       \
              (pid, filter, folder, multi))                                                                  \
    VIEWER_FN(bool, open_file_dialog, (void* pid), (pid))                                                    \
    VIEWER_FN(uint32_t, get_open_dialog_file_count, (void* pid), (pid))                                      \
    VIEWER_FN(const char16_t*, get_open_dialog_file_nr, (void* pid, uint32_t index), (pid, index))           \
    VIEWER_FN(void, set_save_dialog_params, (void* pid, const char16_t* filter, const char16_t* folder),     \
              (pid, filter, folder))                                                                         \
    VIEWER_FN(void, set_save_dialog_default_extension, (void* pid, const char16_t* extension),               \
              (pid, extension))                                                                              \
    VIEWER_FN(bool, save_dialog, (void* pid), (pid))                                                         \
    VIEWER_FN(const char16_t*, get_save_dialog_name, (void* pid), (pid))                                     \
    VIEWER_FN(void, show_progress_bar, (void* pid, bool show, const char16_t* caption),                      \
              (pid, show, caption))                                                                          \
    VIEWER_FN(void, update_progress_bar, (void* pid, int32_t percent), (pid, percent))                       \
    VIEWER_FN(void, show_ifc_structure_grid, (void* pid, bool show), (pid, show))                            \
    VIEWER_FN(void, set_ribbon_state, (void* pid, int32_t state), (pid, state))                              \
    VIEWER_FN(void, set_grids_state, (void* pid, int32_t state), (pid, state))                               \
    VIEWER_FN(void, set_item_value, (void* pid, const char16_t* item, const char16_t* value),                \
              (pid, item, value))                                                                            \
    VIEWER_FN(const char16_t*, get_item_value, (void* pid, const char16_t* item), (pid, item))               \
    VIEWER_FN(bool, get_2d_bounds, (void* pid, uint64_t id, RECT* bounds), (pid, id, bounds))                \
    VIEWER_FN(bool, project_to_2d, (void* pid, const viewer::Vector3d* point, POINT* result),                \
              (pid, point, result))                                                                          \
    VIEWER_FN(void, recalc_cross_sections, (void* pid), (pid))                                               \
    VIEWER_FN_NS(void, cross_sections_style, (void* pid, int32_t style), (pid, style))                       \
    VIEWER_FN(void, close_application, (void* pid), (pid))                                                   \
    VIEWER_FN(int32_t, debug_test, (void* pid, int32_t value), (pid, value))
