// The viewer API that the stand-in Talmora exports from its program for plugins to bind by name.
// Every call is logged; a fault set for a function makes it answer its failure value and do
// nothing (set_visible_many_objects may instead raise, as the real viewer does for objects it does
// not have).

#include <algorithm>
#include <cstring>
#include <type_traits>

#include "host/talmora_host.h"
#include "platform/rtl/codepage.h"
#include "sdk/viewer_api.h"

using talmora::Fault;
using talmora::LoadedPlugin;
using talmora::Talmora;

namespace
{

// Null arguments are logged as "(null)" so a missing string still shows in the log.
std::string Narrow(const char16_t* text)
{
    return text ? pal::ToUtf8(text) : std::string("(null)");
}

// 24 bytes hold "0x", up to sixteen hex digits and the terminator; 255 becomes "0xff".
std::string Hex(uint64_t value)
{
    char buffer[24];
    std::snprintf(buffer, sizeof buffer, "0x%llx", static_cast<unsigned long long>(value));
    return buffer;
}

// Puts the object into the set or takes it out.
void Mark(std::set<uint64_t>& set, uint64_t id, bool in)
{
    // Inserting a member or erasing a non-member changes nothing, so repeated calls give the same
    // set.
    if (in)
        set.insert(id);
    else
        set.erase(id);
}

// The visibility values set_visible and its relatives give.
int32_t ValueOfVisible(int32_t visible)
{
    // Any non-zero value counts as visible: 2 or -1 both give 1.
    return visible ? 1 : 0;
}

// Sane sizes for buffers the plugin hands over.
constexpr uint32_t kMaxCount = 1u << 24;

} // namespace

// Looks up the host of pid, logs the call and applies an injected fault.
#define HOST_CALL(name, detail, failure)                                                                     \
    LoadedPlugin* plugin = Talmora::PluginOfPid(pid);                                                        \
    if (!plugin) return failure;                                                                             \
    Talmora& host = *plugin->host;                                                                           \
    host.Log(std::string(#name) + (detail));                                                                 \
    if (host.FaultOf(#name) != Fault::None) return failure;

#define NOTHING

// Unmangled names let plugins bind each function by its plain name.
extern "C"
{

    // Like every call through HOST_CALL, an unknown pid answers the failure value without a log
    // line, and a set fault answers it after logging; here that value is 0.
    uint64_t get_selected_id(void* pid)
    {
        HOST_CALL(get_selected_id, "", 0)
        return talmora::kSelectedId;
    }

    uint64_t get_all_objects_id(void* pid)
    {
        HOST_CALL(get_all_objects_id, "", 0)
        return talmora::kAllObjectsId;
    }

    // A plugin passes a null buffer and zero count to learn the total, then calls again with a
    // buffer of that size.
    uint32_t get_all_objects(void* pid, uint64_t* buffer, uint32_t count)
    {
        HOST_CALL(get_all_objects, " " + std::to_string(count), 0)
        return host.AllObjects(buffer, count);
    }

    uint32_t get_selected(void* pid, uint64_t* buffer, uint32_t count)
    {
        HOST_CALL(get_selected, " " + std::to_string(count), 0)
        return host.Selected(buffer, count);
    }

    uint32_t get_childs(void* pid, uint64_t id, uint64_t* buffer, uint32_t count)
    {
        HOST_CALL(get_childs, " " + Hex(id) + " " + std::to_string(count), 0)
        return host.Children(id, buffer, count);
    }

    // Null arrays and counts above kMaxCount are refused before anything is written. Each entry is
    // zeroed first, so ids the host does not know answer all zeros.
    void get_object_state(void* pid, const uint64_t* ids, viewer::ObjectState* states, uint32_t count)
    {
        HOST_CALL(get_object_state, " " + std::to_string(count), NOTHING)
        if (!ids || !states || count > kMaxCount) return;
        for (uint32_t i = 0; i < count; ++i)
        {
            states[i] = viewer::ObjectState{};
            // The value is the object's visibility, the flag its active state.
            if (host.Object(ids[i]))
            {
                states[i].value = host.View().ValueOf(ids[i]);
                states[i].flag = host.View().IsActive(ids[i]) ? 1 : 0;
            }
        }
    }

    // name and type_name point into the host's object record rather than into copies; unknown ids
    // keep only their id.
    void get_object_info(void* pid, const uint64_t* ids, viewer::ObjectInfo* infos, uint32_t count)
    {
        HOST_CALL(get_object_info, " " + std::to_string(count), NOTHING)
        if (!ids || !infos || count > kMaxCount) return;
        for (uint32_t i = 0; i < count; ++i)
        {
            infos[i] = viewer::ObjectInfo{};
            infos[i].id = ids[i];
            if (const talmora::HostObject* o = host.Object(ids[i]))
            {
                infos[i].name = o->name.c_str();
                infos[i].type_name = o->type.c_str();
                infos[i].parent = o->ifc.parent;
            }
        }
    }

    // Filled the same way as get_object_info, adding the project, entity id and GlobalId pointers.
    void get_object_info2(void* pid, const uint64_t* ids, viewer::ObjectInfo2* infos, uint32_t count)
    {
        HOST_CALL(get_object_info2, " " + std::to_string(count), NOTHING)
        if (!ids || !infos || count > kMaxCount) return;
        for (uint32_t i = 0; i < count; ++i)
        {
            infos[i] = viewer::ObjectInfo2{};
            infos[i].id = ids[i];
            if (const talmora::HostObject* o = host.Object(ids[i]))
            {
                infos[i].project = o->project;
                infos[i].type_name = o->type.c_str();
                infos[i].name = o->name.c_str();
                infos[i].entity_id = o->ifc.entity;
                infos[i].guid = o->guid.c_str();
            }
        }
    }

    // An unknown id answers 0, the same as the failure value.
    uint64_t get_project(void* pid, uint64_t id)
    {
        HOST_CALL(get_project, " " + Hex(id), 0)
        const talmora::HostObject* o = host.Object(id);
        return o ? o->project : 0;
    }

    // A null GlobalId is logged as "(null)" and answers 0 without a lookup.
    uint64_t calculate_object_id(void* pid, const char* guid)
    {
        HOST_CALL(calculate_object_id, std::string(" ") + (guid ? guid : "(null)"), 0)
        return guid ? host.ObjectIdOfGuid(guid) : 0;
    }

    // The failure value is 1.0, not 0, so a plugin that multiplies by it keeps its sizes under a
    // fault.
    double get_unit_factor(void* pid)
    {
        HOST_CALL(get_unit_factor, "", 1.0)
        return host.UnitFactor();
    }

    // False covers both an object with no colour of its own and a null out pointer; nothing is
    // written in either case.
    bool get_object_color(void* pid, uint64_t id, uint32_t* color)
    {
        HOST_CALL(get_object_color, " " + Hex(id), false)
        auto it = host.View().colors.find(id);
        if (it == host.View().colors.end() || !color) return false;
        *color = it->second;
        return true;
    }

    // Every id that Expand gives for the object takes the colour; the flag is only logged.
    void set_object_color(void* pid, uint64_t id, uint32_t color, bool flag)
    {
        HOST_CALL(set_object_color, " " + Hex(id) + " " + Hex(color) + (flag ? " true" : " false"), NOTHING)
        for (uint64_t object : host.Expand(id))
            host.View().colors[object] = color;
    }

    // Setting the top byte makes the alpha full: 0x00332211 is stored as 0xFF332211.
    void set_object_color_rgb(void* pid, uint64_t id, uint32_t color, bool flag)
    {
        HOST_CALL(set_object_color_rgb, " " + Hex(id) + " " + Hex(color) + (flag ? " true" : " false"),
                  NOTHING)
        // The colour without its transparency: fully opaque.
        for (uint64_t object : host.Expand(id))
            host.View().colors[object] = color | 0xFF000000u;
    }

    // Removing the entry makes get_object_color answer false for these objects afterwards.
    void set_object_default_color(void* pid, uint64_t id, bool)
    {
        HOST_CALL(set_object_default_color, " " + Hex(id), NOTHING)
        for (uint64_t object : host.Expand(id))
            host.View().colors.erase(object);
    }

    // The set holds the inactive objects, so active = true takes them out.
    void set_object_active(void* pid, uint64_t id, bool active, bool)
    {
        HOST_CALL(set_object_active, " " + Hex(id) + (active ? " true" : " false"), NOTHING)
        for (uint64_t object : host.Expand(id))
            Mark(host.View().inactive, object, !active);
    }

    // For the all-objects id, only the default value changes and the per-object values stay as
    // they are.
    void set_visible(void* pid, uint64_t id, int32_t visible)
    {
        HOST_CALL(set_visible, " " + Hex(id) + " " + std::to_string(visible), NOTHING)
        if (id == talmora::kAllObjectsId)
            host.View().SetDefaultValue(ValueOfVisible(visible));
        else
            for (uint64_t object : host.Expand(id))
                host.View().SetValue(object, ValueOfVisible(visible));
    }

    // Only the object itself changes, without Expand, and unknown ids are ignored.
    void set_visible_object(void* pid, uint64_t id, int32_t visible)
    {
        HOST_CALL(set_visible_object, " " + Hex(id) + " " + std::to_string(visible), NOTHING)
        if (host.Object(id)) host.View().SetValue(id, ValueOfVisible(visible));
    }

    // The prologue is written out here instead of using HOST_CALL, because this function tells a
    // failing fault from a throwing one.
    void set_visible_many_objects(void* pid, const uint64_t* ids, uint32_t count, int32_t visible)
    {
        LoadedPlugin* plugin = Talmora::PluginOfPid(pid);
        if (!plugin) return;
        Talmora& host = *plugin->host;
        host.Log("set_visible_many_objects " + std::to_string(count) + " " + std::to_string(visible));
        Fault fault = host.FaultOf("set_visible_many_objects");
        // Both fault kinds act before any object changes.
        if (fault == Fault::Fail) return;
        if (fault == Fault::Throw) throw std::runtime_error("set_visible_many_objects: fault injected");
        if (!ids || count > kMaxCount) return;
        // Unknown ids are counted and skipped, so the known ones still change.
        uint32_t missing = 0;
        for (uint32_t i = 0; i < count; ++i)
        {
            if (!host.Object(ids[i]))
            {
                ++missing;
                continue;
            }
            // An aggregate goes with its parts, as for one object.
            for (uint64_t object : host.Expand(ids[i]))
                host.View().SetValue(object, ValueOfVisible(visible));
        }
        // The one exception the viewer lets out of its API: objects the model does not have. It
        // comes after the known objects were changed; a plugin must rely neither on that order nor
        // on the opposite one.
        if (missing)
            throw std::runtime_error("set_visible_many_objects: " + std::to_string(missing) +
                                     " objects are not in the model");
    }

    // The assembler name exports the function as select, while its C++ name keeps the definition
    // apart from the C library's select declaration.
    void TalmoraSelect(void* pid, uint64_t id, bool selected) __asm__("select");
    void TalmoraSelect(void* pid, uint64_t id, bool selected)
    {
        HOST_CALL(select, " " + Hex(id) + (selected ? " true" : " false"), NOTHING)
        talmora::ViewState& view = host.View();
        // With either pseudo-id, deselecting clears the whole selection. Selecting with the
        // all-objects id selects every object Expand gives, and selecting with the selection id
        // changes nothing.
        if (id == talmora::kSelectedId || id == talmora::kAllObjectsId)
        {
            if (!selected)
                view.selected.clear();
            else if (id == talmora::kAllObjectsId)
                for (uint64_t object : host.Expand(id))
                    view.Select(object, true);
            return;
        }
        // A real id changes the selection only when the host knows the object.
        if (host.Object(id)) view.Select(id, selected);
    }

    // Mode 0 replaces the selection, 1 removes the objects from it, 2 adds them.
    void select_many(void* pid, const uint64_t* ids, uint32_t count, int32_t mode)
    {
        // Mode 0 clears first and then adds, and mode 1 removes. Any other value, such as 2 or 5,
        // adds, because only mode 1 deselects. Unknown ids are skipped.
        HOST_CALL(select_many, " " + std::to_string(count) + " " + std::to_string(mode), NOTHING)
        if (!ids || count > kMaxCount) return;
        talmora::ViewState& view = host.View();
        if (mode == 0) view.selected.clear();
        for (uint32_t i = 0; i < count; ++i)
            if (host.Object(ids[i])) view.Select(ids[i], mode != 1);
    }

    void zoom_to(void* pid, uint64_t id)
    {
        HOST_CALL(zoom_to, " " + Hex(id), NOTHING)
        host.ZoomTo(id);
    }

    void invalidate(void* pid)
    {
        HOST_CALL(invalidate, "", NOTHING)
        host.RequestRedraw();
    }

    // The whole record is copied; a null pointer is ignored.
    void get_direction_camera(void* pid, viewer::DirectionCamera* camera)
    {
        HOST_CALL(get_direction_camera, "", NOTHING)
        if (camera) *camera = host.View().camera;
    }

    void set_direction_camera(void* pid, const viewer::DirectionCamera* camera)
    {
        HOST_CALL(set_direction_camera, "", NOTHING)
        if (camera) host.View().camera = *camera;
    }

    // The legacy record: view point, direction and up vector, then the zoom; the flag marks an
    // orthogonal view.
    void set_camera_pos(void* pid, const viewer::CameraPos* camera)
    {
        // The fields are written straight into the host's camera: values 0 to 2 are the view
        // point, 3 to 5 the direction, 6 to 8 the up vector and 9 the zoom. A set flag gives a
        // field of view of 0 and a clear one gives 60.
        HOST_CALL(set_camera_pos, "", NOTHING)
        if (!camera) return;
        viewer::DirectionCamera& c = host.View().camera;
        const double* v = camera->values;
        c.view_point = {v[0], v[1], v[2]};
        c.direction = {v[3], v[4], v[5]};
        c.up = {v[6], v[7], v[8]};
        c.zoom = v[9];
        c.fov = camera->flag ? 0 : 60;
    }

    // A null buffer or zero count answers the total. Otherwise at most count planes are copied:
    // with 3 planes and count 2, the first 2 are copied and 2 is answered.
    uint32_t get_cutting_planes(void* pid, viewer::CuttingPlane* planes, uint32_t count)
    {
        HOST_CALL(get_cutting_planes, " " + std::to_string(count), 0)
        const auto& all = host.View().planes;
        if (!planes || count == 0) return static_cast<uint32_t>(all.size());
        uint32_t n = std::min<uint32_t>(count, static_cast<uint32_t>(all.size()));
        std::copy_n(all.begin(), n, planes);
        return n;
    }

    // A null buffer with zero count clears every plane. More than 1024 planes, or a null buffer
    // with a count, leave the planes as they were.
    void set_cutting_planes(void* pid, const viewer::CuttingPlane* planes, uint32_t count)
    {
        HOST_CALL(set_cutting_planes, " " + std::to_string(count), NOTHING)
        if ((!planes && count) || count > 1024) return;
        host.View().planes.assign(planes, planes + count);
    }

    // A null buffer or zero size answers the needed size. A buffer that is too small answers 0 and
    // gets nothing, not a partial block. The kind is only logged.
    uint32_t get_view_state(void* pid, int32_t kind, void* buffer, uint32_t size)
    {
        HOST_CALL(get_view_state, " " + std::to_string(kind) + " " + std::to_string(size), 0)
        std::vector<uint8_t> block = host.View().Serialize();
        if (!buffer || size == 0) return static_cast<uint32_t>(block.size());
        if (size < block.size()) return 0;
        std::memcpy(buffer, block.data(), block.size());
        return static_cast<uint32_t>(block.size());
    }

    // A block that does not parse leaves the view as it was, with a log line.
    void set_view_state(void* pid, int32_t kind, const void* buffer, uint32_t size)
    {
        HOST_CALL(set_view_state, " " + std::to_string(kind) + " " + std::to_string(size), NOTHING)
        std::optional<talmora::ViewState> state =
            talmora::ViewState::Parse(static_cast<const uint8_t*>(buffer), size);
        if (!state)
        {
            host.Log("set_view_state: not a view state, ignored");
            return;
        }
        host.View() = std::move(*state);
        // A restored view brings no overlay of its own: the old one goes.
        host.ClearOverlay();
    }

    void get_view_rect(void* pid, RECT* rect)
    {
        HOST_CALL(get_view_rect, "", NOTHING)
        if (rect) *rect = host.ViewRect();
    }

    // The style is only stored for later screenshots.
    void set_screenshot_style(void* pid, int32_t style)
    {
        HOST_CALL(set_screenshot_style, " " + std::to_string(style), NOTHING)
        host.screenshotStyle = style;
    }

    bool render_screenshot(void* pid, uint32_t width, uint32_t height, uint8_t* buffer)
    {
        HOST_CALL(render_screenshot, " " + std::to_string(width) + "x" + std::to_string(height), false)
        return host.RenderScreenshot(width, height, buffer);
    }

    // Each line records whether it came during a draw, as Drawing() tells.
    void draw_line(void* pid, const viewer::Line* line)
    {
        HOST_CALL(draw_line, "", NOTHING)
        if (line) host.lines.push_back({*line, host.Drawing()});
    }

    // Null title and text become empty, so every stored label has both strings.
    void draw_label(void* pid, const LabelInfo* label)
    {
        HOST_CALL(draw_label, "", NOTHING)
        if (!label) return;
        talmora::DrawnLabel drawn;
        drawn.color = label->color;
        drawn.id = label->id;
        drawn.x = label->x;
        drawn.y = label->y;
        drawn.z = label->z;
        drawn.title = label->title ? label->title : u"";
        drawn.text = label->text ? label->text : u"";
        drawn.style = label->style;
        drawn.bottom = label->bottom;
        drawn.duringDraw = host.Drawing();
        host.labels.push_back(std::move(drawn));
    }

    // False when no click was recorded or the out pointer is null.
    bool get_clicked_pos(void* pid, viewer::RelativePos* pos)
    {
        HOST_CALL(get_clicked_pos, "", false)
        if (!host.clickedPos || !pos) return false;
        *pos = *host.clickedPos;
        return true;
    }

    uint32_t get_draw_object_id(void* pid)
    {
        HOST_CALL(get_draw_object_id, "", 0)
        return host.drawObjectId;
    }

    // Only the number of clears is counted.
    void clear_measure(void* pid)
    {
        HOST_CALL(clear_measure, "", NOTHING)
        ++host.measureClears;
    }

    // The pointer is into the host's own path string.
    const char16_t* get_loaded_ifc_path(void* pid)
    {
        HOST_CALL(get_loaded_ifc_path, "", nullptr)
        return host.loadedPath.c_str();
    }

    bool file_was_added(void* pid)
    {
        HOST_CALL(file_was_added, "", false)
        return host.fileWasAdded;
    }

    // The read cursor is reset before any check, so a failed begin leaves no entry open for
    // read_tlf. Entries are found only while a project is loading.
    bool begin_read_tlf(void* pid, const char16_t* name)
    {
        HOST_CALL(begin_read_tlf, " " + Narrow(name), false)
        host.readEntry = nullptr;
        host.readOffset = 0;
        if (!host.projectLoading || !name) return false;
        auto it = host.projectEntries.find(pal::ToUtf8(name));
        if (it == host.projectEntries.end()) return false;
        host.readEntry = &it->second;
        return true;
    }

    // Reads continue from the cursor. n is the smallest of what is left, the size asked and
    // INT32_MAX, so it always fits the result. With a 10-byte entry, offset 6 and size 8, four
    // bytes are copied, the offset reaches 10, and the next call answers 0.
    int32_t read_tlf(void* pid, void* buffer, uint32_t size)
    {
        HOST_CALL(read_tlf, " " + std::to_string(size), 0)
        if (!host.projectLoading || !host.readEntry || (!buffer && size)) return 0;
        size_t left = host.readEntry->size() - host.readOffset;
        size_t n = std::min<size_t>({left, size, static_cast<size_t>(INT32_MAX)});
        if (n) std::memcpy(buffer, host.readEntry->data() + host.readOffset, n);
        host.readOffset += n;
        return static_cast<int32_t>(n);
    }

    // The whole entry's size, whatever has already been read.
    uint32_t get_tlf_size(void* pid)
    {
        HOST_CALL(get_tlf_size, "", 0)
        return host.projectLoading && host.readEntry ? static_cast<uint32_t>(host.readEntry->size()) : 0;
    }

    // The entry being written is cleared first, so a failed begin stops further write_tlf calls.
    // Empty names and names over 4096 bytes are refused. An existing entry of that name is
    // emptied, so writing it again replaces it.
    bool begin_write_tlf(void* pid, const char16_t* name)
    {
        HOST_CALL(begin_write_tlf, " " + Narrow(name), false)
        host.writeEntry.clear();
        if (!host.projectSaving || !name || !*name) return false;
        std::string key = pal::ToUtf8(name);
        if (key.size() > 4096) return false;
        host.writeEntry = key;
        host.writtenEntries.insert(key);
        host.projectEntries[key].clear();
        return true;
    }

    // Data is appended to the entry opened by begin_write_tlf. An append that would take it past
    // UINT32_MAX bytes is refused whole, so get_tlf_size always fits.
    bool write_tlf(void* pid, const void* buffer, uint32_t size)
    {
        HOST_CALL(write_tlf, " " + std::to_string(size), false)
        if (!host.projectSaving || host.writeEntry.empty() || (!buffer && size)) return false;
        std::vector<uint8_t>& entry = host.projectEntries[host.writeEntry];
        if (entry.size() + size > UINT32_MAX) return false;
        const auto* bytes = static_cast<const uint8_t*>(buffer);
        entry.insert(entry.end(), bytes, bytes + size);
        return true;
    }

    // The flag is stored as given; a later false clears an earlier true.
    void need_save_tlf(void* pid, bool changed)
    {
        HOST_CALL(need_save_tlf, changed ? " true" : " false", NOTHING)
        host.needSave = changed;
    }

    // The sender is the calling plugin's file; a null target or message answers false without
    // delivery.
    bool send_plugin_massage(void* pid, const char16_t* target, viewer::PluginMessage* message)
    {
        HOST_CALL(send_plugin_massage, " " + Narrow(target), false)
        if (!target || !message) return false;
        return host.SendMessage(plugin->file, pal::ToUtf8(target), message);
    }

    // The thread_local string keeps the returned pointer valid after return, until the next call
    // on the same thread.
    const char16_t* get_language(void* pid)
    {
        HOST_CALL(get_language, "", nullptr)
        static thread_local std::u16string code;
        code = host.LanguageCode();
        return code.c_str();
    }

    // The path is stored only when the texts loaded.
    bool load_texts(void* pid, const char16_t* path)
    {
        HOST_CALL(load_texts, " " + Narrow(path), false)
        if (!path) return false;
        std::string file = pal::ToUtf8(path);
        if (!plugin->texts.Load(file)) return false;
        plugin->textsPath = file;
        return true;
    }

    // A null key is looked up as the empty key.
    const char16_t* get_text(void* pid, const char* key)
    {
        HOST_CALL(get_text, std::string(" ") + (key ? key : "(null)"), nullptr)
        return plugin->texts.Text(key ? key : "");
    }

    int32_t get_gui_color(void* pid, int32_t index)
    {
        HOST_CALL(get_gui_color, " " + std::to_string(index), 0)
        return host.GuiColor(index);
    }

    int32_t get_gui_theme(void* pid)
    {
        HOST_CALL(get_gui_theme, "", 0)
        return host.Theme();
    }

    bool is_touch_mode(void* pid)
    {
        HOST_CALL(is_touch_mode, "", false)
        return host.TouchMode();
    }

    // Groups and buttons draw from the same counter, so no group id equals a button id. The new
    // group becomes the plugin's current one for begin_control_group.
    int32_t create_group(void* pid, int32_t kind, const char16_t* caption)
    {
        HOST_CALL(create_group, " " + std::to_string(kind) + " " + Narrow(caption), 0)
        talmora::RibbonGroup group;
        group.id = host.nextId++;
        group.caption = caption ? caption : u"";
        group.owner = plugin;
        plugin->currentGroup = group.id;
        host.groups[group.id] = group;
        return group.id;
    }

    // Each call starts a new control group in the current group; with no current group it does
    // nothing.
    void begin_control_group(void* pid)
    {
        HOST_CALL(begin_control_group, "", NOTHING)
        auto it = host.groups.find(plugin->currentGroup);
        if (it != host.groups.end()) ++it->second.controlGroups;
    }

} // extern "C"

namespace
{

// A button takes the group's count of control groups at its creation, so a button made after the
// second begin_control_group gets 2. A group of -1 gives 1. A group that is unknown or belongs to
// another plugin answers 0, the same as the failure value.
int32_t NewButton(Talmora& host, LoadedPlugin* plugin, int32_t group, const char* kind,
                  viewer::EventCallback callback)
{
    // A button goes into one of the plugin's groups, or (-1) waits to be placed under another.
    int controlGroup = 1;
    if (group != -1)
    {
        auto it = host.groups.find(group);
        if (it == host.groups.end() || it->second.owner != plugin) return 0;
        controlGroup = it->second.controlGroups;
    }
    talmora::RibbonButton button;
    button.controlGroup = controlGroup;
    button.id = host.nextId++;
    button.group = group;
    button.kind = kind;
    button.callback = callback;
    button.owner = plugin;
    host.buttons[button.id] = button;
    return button.id;
}

// Null for unknown ids and for other plugins' buttons, so every call below changes only the
// caller's own buttons.
talmora::RibbonButton* OwnButton(Talmora& host, LoadedPlugin* plugin, int32_t id)
{
    auto it = host.buttons.find(id);
    return it != host.buttons.end() && it->second.owner == plugin ? &it->second : nullptr;
}

} // namespace

extern "C"
{

    int32_t create_button(void* pid, int32_t group, viewer::EventCallback callback)
    {
        HOST_CALL(create_button, " " + std::to_string(group), 0)
        return NewButton(host, plugin, group, "button", callback);
    }

    int32_t create_dropdown_button(void* pid, int32_t group, viewer::EventCallback callback)
    {
        HOST_CALL(create_dropdown_button, " " + std::to_string(group), 0)
        return NewButton(host, plugin, group, "dropdown", callback);
    }

    // A sub button carries no callback; its boolean is ignored.
    int32_t create_sub_button(void* pid, int32_t group, bool)
    {
        HOST_CALL(create_sub_button, " " + std::to_string(group), 0)
        return NewButton(host, plugin, group, "sub", nullptr);
    }

    int32_t create_sub_button2(void* pid, int32_t group, bool, viewer::EventCallback callback)
    {
        HOST_CALL(create_sub_button2, " " + std::to_string(group), 0)
        return NewButton(host, plugin, group, "sub2", callback);
    }

    // Adding a button to itself, or one that already has a parent, changes nothing. The items keep
    // the order the children were added.
    void add_button(void* pid, int32_t parent, int32_t child)
    {
        HOST_CALL(add_button, " " + std::to_string(parent) + " " + std::to_string(child), NOTHING)
        talmora::RibbonButton* p = OwnButton(host, plugin, parent);
        talmora::RibbonButton* c = OwnButton(host, plugin, child);
        if (!p || !c || p == c || c->parent) return;
        c->parent = parent;
        p->items.push_back(child);
    }

    // A 0 among the items marks a separator; the kind is only logged.
    void add_separator(void* pid, int32_t parent, int32_t kind)
    {
        HOST_CALL(add_separator, " " + std::to_string(parent) + " " + std::to_string(kind), NOTHING)
        if (talmora::RibbonButton* p = OwnButton(host, plugin, parent)) p->items.push_back(0);
    }

    // hasHint tells a null hint from an empty one, since both store an empty string.
    void set_button_text(void* pid, int32_t id, const char16_t* caption, const char16_t* hint)
    {
        HOST_CALL(set_button_text, " " + std::to_string(id) + " " + Narrow(caption), NOTHING)
        if (talmora::RibbonButton* b = OwnButton(host, plugin, id))
        {
            b->caption = caption ? caption : u"";
            b->hasHint = hint != nullptr;
            b->hint = hint ? hint : u"";
        }
    }

    void set_button_image(void* pid, int32_t id, const char16_t* path)
    {
        HOST_CALL(set_button_image, " " + std::to_string(id) + " " + Narrow(path), NOTHING)
        if (talmora::RibbonButton* b = OwnButton(host, plugin, id)) b->image = path ? path : u"";
    }

    void set_button_small_image(void* pid, int32_t id, const char16_t* path)
    {
        HOST_CALL(set_button_small_image, " " + std::to_string(id) + " " + Narrow(path), NOTHING)
        if (talmora::RibbonButton* b = OwnButton(host, plugin, id)) b->smallImage = path ? path : u"";
    }

    void enable_button(void* pid, int32_t id, bool enabled)
    {
        HOST_CALL(enable_button, " " + std::to_string(id) + (enabled ? " true" : " false"), NOTHING)
        if (talmora::RibbonButton* b = OwnButton(host, plugin, id)) b->enabled = enabled;
    }

    int32_t clicked_button(void* pid)
    {
        HOST_CALL(clicked_button, "", 0)
        return host.clickedButton;
    }

    // Ignored unless the host is building a context menu and the button belongs to the caller.
    void add_context_button(void* pid, int32_t id)
    {
        HOST_CALL(add_context_button, " " + std::to_string(id), NOTHING)
        if (host.buildingContextMenu && OwnButton(host, plugin, id)) host.contextMenu.push_back(id);
    }

    // Null arguments reach RunItemCommand as the text "(null)", as Narrow gives them.
    bool item_command(void* pid, const char16_t* item, const char16_t* command)
    {
        HOST_CALL(item_command, " " + Narrow(item) + " " + Narrow(command), false)
        return host.RunItemCommand(Narrow(item), Narrow(command));
    }

// Each registration appends the name, keeping the order of calls even when a name repeats. It also
// stores the callback under that name as an untyped pointer, replacing an earlier one.
#define HOST_REGISTRATION(name, type)                                                                        \
    void name(void* pid, type callback)                                                                      \
    {                                                                                                        \
        HOST_CALL(name, "", NOTHING)                                                                         \
        plugin->registered.push_back(#name);                                                                 \
        plugin->callbacks[#name] = reinterpret_cast<void*>(callback);                                        \
    }
    // The last three take callback types of their own and are stored the same way.
    HOST_REGISTRATION(on_measure_change, viewer::EventCallback)
    HOST_REGISTRATION(on_model_load, viewer::EventCallback)
    HOST_REGISTRATION(on_model_clear, viewer::EventCallback)
    HOST_REGISTRATION(on_save_tlf, viewer::EventCallback)
    HOST_REGISTRATION(on_selection_change, viewer::EventCallback)
    HOST_REGISTRATION(on_hover, viewer::EventCallback)
    HOST_REGISTRATION(on_draw, viewer::EventCallback)
    HOST_REGISTRATION(on_draw_object_click, viewer::EventCallback)
    HOST_REGISTRATION(on_context_menu, viewer::EventCallback)
    HOST_REGISTRATION(on_gallery_item_context_menu, viewer::EventCallback)
    HOST_REGISTRATION(on_tab_change, viewer::EventCallback)
    HOST_REGISTRATION(on_tab_sheet_placement, viewer::TabSheetPlacementCallback)
    HOST_REGISTRATION(on_tab_sheet_change, viewer::TabSheetChangeCallback)
    HOST_REGISTRATION(on_plugin_message, viewer::PluginMessageCallback)
    HOST_REGISTRATION(on_property_change, viewer::EventCallback)
    HOST_REGISTRATION(on_object_list_changed, viewer::EventCallback)
#undef HOST_REGISTRATION

} // extern "C"

// Every function the plugin calls is exported with the plugin's own signature.
#define VIEWER_FN(result, name, params, args)                                                                \
    static_assert(std::is_same_v<decltype(&::name), viewer::name##_t>);
// Functions marked as the host's own get the same signature check.
#define VIEWER_FN_OWN VIEWER_FN
// These entries expand to nothing here, so they get no check.
#define VIEWER_FN_NS(result, name, params, args)
// The list expands into one compile-time check for each function, so an export whose type differs
// from the plugin's declaration stops the build. select is checked below, by its C++ name.
VIEWER_API_CALLED
#undef VIEWER_FN
#undef VIEWER_FN_NS
#undef VIEWER_FN_OWN
static_assert(std::is_same_v<decltype(&TalmoraSelect), viewer::select_t>);
