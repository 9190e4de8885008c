/*
 * Binds a reference to each of those Plugin members, so a test reads or writes the plugin's own
 * data through it; the Data overloads build one from a reference, a pointer or a unique_ptr. It
 * holds only references and must not outlive the Plugin.
 */
#pragma once
// The plugin object's own data, which the tests set up and look at directly.

#include <memory>

#include "plugin/plugin.h"

struct PluginTestAccess
{
    // Declared first because every reference below is initialised from it.
    Plugin& plugin;
    int32_t& btn_topics = plugin.btn_topics;
    int32_t& btn_new_topic = plugin.btn_new_topic;
    int32_t& btn_user = plugin.btn_user;
    int32_t& btn_import_export = plugin.btn_import_export;
    int32_t& btn_save = plugin.btn_save;
    int32_t& btn_load = plugin.btn_load;
    int32_t& btn_set_color = plugin.btn_set_color;
    int32_t& btn_custom = plugin.btn_custom;
    int32_t& btn_cutom_no_alpha = plugin.btn_cutom_no_alpha;
    int32_t& btn_original = plugin.btn_original;
    int32_t& btn_last_selection = plugin.btn_last_selection;
    int32_t& btn_default_state = plugin.btn_default_state;
    int32_t& btn_replace_default_state = plugin.btn_replace_default_state;
    std::vector<uint64_t>& all_object_ids = plugin.all_object_ids;
    User& user = plugin.user;
    TopicSession& session = plugin.m_session;
    Topic*& active_topic = plugin.active_topic;
    bool& label_pos_requested = plugin.label_pos_requested;
    std::vector<uint64_t>& last_selection = plugin.last_selection;
    std::vector<uint8_t>& default_view_state = plugin.default_view_state;
    LabelInfo& label_info = plugin.label_info;
    bool& missing_guids = plugin.missing_guids;
};

inline PluginTestAccess Data(Plugin& plugin)
{
    return PluginTestAccess{plugin};
}

// The pointer is dereferenced, so it must not be null.
inline PluginTestAccess Data(Plugin* plugin)
{
    return PluginTestAccess{*plugin};
}

inline PluginTestAccess Data(const std::unique_ptr<Plugin>& plugin)
{
    return PluginTestAccess{*plugin};
}
