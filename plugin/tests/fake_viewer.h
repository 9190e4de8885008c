/*
 * A test double that stands in for the viewer. Plant points Current at one FakeViewer and fills
 * the viewer:: function pointers with lambdas that capture nothing, so each lambda reaches its
 * data only through that shared static. A test sets fields such as objects, selected, picture or
 * clicked, then drives the plugin. Afterwards it checks what came back: calls, labels, enabled,
 * captions, needSave and viewState. Plant must run before the plugin makes its first call, and
 * only the most recently planted fake is reachable.
 */
#pragma once
// A small fake of the viewer's API for the plugin object's tests: the functions the plugin core
// calls are planted in place of the bound ones and work on one FakeViewer; every call is logged.
// Texts answer their key, so a test sees which text was asked for.

#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "sdk/tests/api_pointer_guard.h"
#include "sdk/viewer_api.h"

struct FakeViewer
{
    // Raw bytes that get_view_state hands out; set_view_state and set_camera_pos replace them
    // whole.
    std::vector<uint8_t> viewState;
    std::vector<uint64_t> objects;
    std::vector<uint64_t> selected;
    std::vector<viewer::CuttingPlane> planes;
    // Maps an object id to its guid; get_object_info2 returns pointers into these strings, so an
    // entry must not be erased or reassigned while the plugin still uses such a pointer.
    std::map<uint64_t, std::u16string> guids;
    double unitFactor = 1.0;
    RECT viewRect{0, 0, 0, 0};
    // Rows of width x 3 bytes, the bottom line first; empty: the render fails.
    std::vector<uint8_t> picture;
    bool clicked = false;
    viewer::RelativePos clickedPos{};
    std::u16string loadedPath;
    bool fileAdded = false;
    bool needSave = false;
    // Names of the logged calls in call order. The colour calls append their arguments in hex, and
    // Count matches entries exactly.
    std::vector<std::string> calls;
    std::vector<LabelInfo> labels;
    // Text overrides keyed by text key; get_text fills a missing or empty entry with the key
    // itself.
    std::map<std::string, std::u16string> texts;
    std::map<int32_t, bool> enabled;
    std::map<int32_t, std::u16string> captions;
    // The id the plugin passes for "every selected object" (its selected_id).
    static constexpr uint64_t kSelectedId = 0xFFFFFFFFFFFFFFFEull;

    // A function-local static gives every planted lambda the same pointer without a separate
    // definition in this header.
    static FakeViewer*& Current()
    {
        static FakeViewer* current = nullptr;
        return current;
    }
    static FakeViewer& V() { return *Current(); }
    void Log(const std::string& call) { calls.push_back(call); }
    // Uppercase hex without leading zeros, e.g. 255 gives "FF"; 24 chars hold the 16 digits of any
    // uint64_t plus the terminator.
    static std::string Hex(uint64_t value)
    {
        char text[24];
        std::snprintf(text, sizeof text, "%llX", static_cast<unsigned long long>(value));
        return text;
    }
    size_t Count(const std::string& call) const
    {
        size_t n = 0;
        for (const std::string& c : calls)
            n += c == call;
        return n;
    }

    // Serves the viewer's two-call protocol. A null buffer asks only for the total, so with 5
    // items it returns 5; with a buffer and count 3 it copies the first 3 and returns 3.
    template <class T>
    static uint32_t List(const std::vector<T>& items, T* buffer, uint32_t count)
    {
        if (!buffer) return static_cast<uint32_t>(items.size());
        uint32_t n = std::min<uint32_t>(count, static_cast<uint32_t>(items.size()));
        std::copy(items.begin(), items.begin() + n, buffer);
        return n;
    }

    // Plants the fake for the guard's lifetime.
    void Plant()
    {
        Current() = this;
        // The returned pointer lives inside the texts map, whose nodes never move. Each byte of
        // the key is widened on its own, so only ASCII keys come back unchanged.
        viewer::p_get_text = [](void*, const char* key) -> const char16_t*
        {
            std::u16string& text = V().texts[key];
            if (text.empty()) text.assign(key, key + std::strlen(key));
            return text.c_str();
        };
        viewer::p_get_view_state = [](void*, int32_t, void* buffer, uint32_t size) -> uint32_t
        { return List(V().viewState, static_cast<uint8_t*>(buffer), size); };
        viewer::p_set_view_state = [](void*, int32_t, const void* buffer, uint32_t size)
        {
            V().viewState.assign(static_cast<const uint8_t*>(buffer),
                                 static_cast<const uint8_t*>(buffer) + size);
            V().Log("set_view_state");
        };
        viewer::p_get_all_objects = [](void*, uint64_t* buffer, uint32_t count)
        { return List(V().objects, buffer, count); };
        viewer::p_get_selected = [](void*, uint64_t* buffer, uint32_t count)
        { return List(V().selected, buffer, count); };
        viewer::p_get_cutting_planes = [](void*, viewer::CuttingPlane* buffer, uint32_t count)
        { return List(V().planes, buffer, count); };
        viewer::p_get_unit_factor = [](void*) { return V().unitFactor; };
        // Every slot is zeroed first, so an id without a guid gets a null guid and default fields.
        viewer::p_get_object_info2 =
            [](void*, const uint64_t* ids, viewer::ObjectInfo2* infos, uint32_t count)
        {
            for (uint32_t i = 0; i < count; ++i)
            {
                auto it = V().guids.find(ids[i]);
                infos[i] = {};
                infos[i].id = ids[i];
                infos[i].guid = it == V().guids.end() ? nullptr : it->second.c_str();
            }
        };
        // Linear search that narrows each guid char16_t to char before comparing; no match yields
        // 0.
        viewer::p_calculate_object_id = [](void*, const char* guid) -> uint64_t
        {
            for (const auto& [id, text] : V().guids)
                if (std::string(text.begin(), text.end()) == guid) return id;
            return 0;
        };
        // Only deselecting kSelectedId empties the selection; every other call is only logged.
        viewer::p_select = [](void*, uint64_t id, bool selected)
        {
            if (id == kSelectedId && !selected) V().selected.clear();
            V().Log("select");
        };
        // The whole selection is replaced by ids; the mode argument is ignored.
        viewer::p_select_many = [](void*, const uint64_t* ids, uint32_t count, int32_t)
        {
            V().selected.assign(ids, ids + count);
            V().Log("select_many");
        };
        viewer::p_set_visible_object = [](void*, uint64_t, int32_t) { V().Log("set_visible_object"); };
        viewer::p_set_visible_many_objects = [](void*, const uint64_t*, uint32_t, int32_t)
        { V().Log("set_visible_many_objects"); };
        viewer::p_set_camera_pos = [](void*, const viewer::CameraPos* camera)
        {
            // The camera's first value becomes the view state, as a real viewer's would change.
            V().viewState.assign(reinterpret_cast<const uint8_t*>(camera),
                                 reinterpret_cast<const uint8_t*>(camera) + sizeof(double));
            V().Log("set_camera_pos");
        };
        viewer::p_invalidate = [](void*) { V().Log("invalidate"); };
        // Keeps just the latest flag, so tests see the last state the plugin reported.
        viewer::p_need_save_tlf = [](void*, bool changed) { V().needSave = changed; };
        // Logs the narrowed target name and always reports delivery.
        viewer::p_send_plugin_massage = [](void*, const char16_t* target, viewer::PluginMessage*)
        {
            V().Log("message " + std::string(target, target + std::char_traits<char16_t>::length(target)));
            return true;
        };
        viewer::p_get_view_rect = [](void*, RECT* rect) { *rect = V().viewRect; };
        viewer::p_set_screenshot_style = [](void*, int32_t) {};
        // Fails unless picture has exactly width*height*3 bytes; a 4x2 shot needs 24.
        viewer::p_render_screenshot = [](void*, uint32_t width, uint32_t height, uint8_t* buffer)
        {
            if (V().picture.size() != size_t(width) * height * 3) return false;
            std::memcpy(buffer, V().picture.data(), V().picture.size());
            return true;
        };
        viewer::p_draw_label = [](void*, const LabelInfo* label) { V().labels.push_back(*label); };
        // pos is written only when clicked, so an unclicked query leaves the caller's value alone.
        viewer::p_get_clicked_pos = [](void*, viewer::RelativePos* pos)
        {
            if (V().clicked) *pos = V().clickedPos;
            return V().clicked;
        };
        viewer::p_get_loaded_ifc_path = [](void*) { return V().loadedPath.c_str(); };
        viewer::p_file_was_added = [](void*) { return V().fileAdded; };
        // Gives each index its own colour: 0 yields 0x010203, 1 yields 0x020406.
        viewer::p_get_gui_color = [](void*, int32_t index) { return 0x010203 * (index + 1); };
        viewer::p_enable_button = [](void*, int32_t id, bool enabled) { V().enabled[id] = enabled; };
        viewer::p_set_button_text = [](void*, int32_t id, const char16_t* text, const char16_t*)
        { V().captions[id] = text; };
        // For example, id 42 with colour 0xFF0000 and flag true logs "set_object_color 2A FF0000
        // true".
        viewer::p_set_object_color = [](void*, uint64_t id, uint32_t color, bool flag)
        { V().Log("set_object_color " + Hex(id) + " " + Hex(color) + (flag ? " true" : " false")); };
        viewer::p_set_object_color_rgb = [](void*, uint64_t id, uint32_t color, bool flag)
        { V().Log("set_object_color_rgb " + Hex(id) + " " + Hex(color) + (flag ? " true" : " false")); };
        viewer::p_set_object_default_color = [](void*, uint64_t id, bool flag)
        { V().Log("set_object_default_color " + Hex(id) + (flag ? " true" : " false")); };
        viewer::p_clear_measure = [](void*) { V().Log("clear_measure"); };
        viewer::p_add_context_button = [](void*, int32_t id)
        { V().Log("add_context_button " + std::to_string(id)); };
    }

    ApiPointerGuard guard;
};
