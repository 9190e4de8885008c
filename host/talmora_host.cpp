#include "host/talmora_host.h"

#include <dlfcn.h>

#include <algorithm>
#include <filesystem>
#include <utility>

#include "host/json_writer.h"
#include "host/step_file.h"
#include "host/tlf_file.h"
#include "platform/rtl/codepage.h"

namespace talmora
{

namespace
{

std::set<LoadedPlugin*>& LivePlugins()
{
    static std::set<LoadedPlugin*> live;
    return live;
}

std::string LowerCase(std::string text)
{
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

// Plugins name each other by file name; the extension and letter case do not count, so that
// "korvane.dll" reaches a plugin loaded from "korvane.so".
std::string PluginKey(const std::string& file)
{
    std::string name = std::filesystem::path(file).filename().string();
    size_t dot = name.rfind('.');
    if (dot != std::string::npos && dot > 0) name.erase(dot);
    return LowerCase(std::move(name));
}

bool HasExtension(const std::string& path, const char* extension)
{
    return LowerCase(std::filesystem::path(path).extension().string()) == extension;
}

// An array of plain values under a name.
template <typename List>
void WriteValues(JsonWriter& json, const char* name, const List& values)
{
    json.BeginArray(name);
    for (const auto& value : values)
        json.Value("", value);
    json.EndArray();
}

// Class-library colours (0x00BBGGRR) of the three themes: white, blue, black.
const int32_t kThemeColors[3][19] = {
    {0xF0F0F0, 0xFFFFFF, 0xF5F5F5, 0x000000, 0xDCDCDC, 0xA0A0A0, 0xFFFFFF, 0xE0E0E0, 0xE8E8E8, 0xC8C8C8,
     0x000000, 0xFAFAFA, 0xF0F0F0, 0xD77800, 0xFFFFFF, 0x808080, 0x000000, 0xC0C0C0, 0xF3D9B5},
    {0xF7E4D5, 0xFBF1E9, 0xF3DECC, 0x5B3A1E, 0xE9CFB8, 0xC19A7B, 0xFFFFFF, 0xE5CDB9, 0xF1E2D5, 0xD2B59C,
     0x5B3A1E, 0xFCF3EC, 0xF3E1D2, 0xB66B2B, 0xFFFFFF, 0x8A6A50, 0x000000, 0xC9AE95, 0xE8C7A6},
    {0x3C3C3C, 0x2D2D2D, 0x333333, 0xF0F0F0, 0x505050, 0x1E1E1E, 0xC1C1C1, 0x5A5A5A, 0x464646, 0x282828,
     0xF0F0F0, 0x4A4A4A, 0x3A3A3A, 0xE0A060, 0x2D2D2D, 0x909090, 0xFFFFFF, 0x606060, 0x7A5A3A},
};

} // namespace

std::u16string Talmora::pal_u16(const std::string& s)
{
    return pal::FromUtf8(s);
}

Talmora::Talmora(std::ostream& log) : m_log(log)
{
    m_view.camera.view_point = {10.0, -10.0, 10.0};
    m_view.camera.direction = {-0.57735026918962573, 0.57735026918962573, -0.57735026918962573};
    m_view.camera.up = {0.0, 0.0, 1.0};
    m_view.camera.zoom = 1.0;
    m_view.camera.fov = 60;
}

Talmora::~Talmora()
{
    UnloadPlugins();
}

LoadedPlugin* Talmora::PluginOfPid(void* pid)
{
    auto* plugin = static_cast<LoadedPlugin*>(pid);
    return LivePlugins().count(plugin) ? plugin : nullptr;
}

LoadedPlugin& Talmora::LoadPlugin(const std::string& path)
{
    dlerror();
    void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle)
    {
        const char* error = dlerror();
        throw HostError("cannot load plugin '" + path + "': " + (error ? error : "unknown error"));
    }
    auto plugin = std::make_unique<LoadedPlugin>();
    plugin->host = this;
    plugin->path = path;
    plugin->file = std::filesystem::path(path).filename().string();
    plugin->handle = handle;
    bool complete = true;
    std::string missing;
    auto bind = [&](auto& pointer, const char* name)
    {
        void* address = dlsym(handle, name);
        if (!address)
        {
            complete = false;
            missing = name;
        }
        pointer = reinterpret_cast<std::remove_reference_t<decltype(pointer)>>(address);
    };
    LoadedPlugin::Exports& e = plugin->exports;
    bind(e.get_api_verion, "get_api_verion");
    bind(e.get_plugin_info, "get_plugin_info");
    bind(e.on_plugin_load, "on_plugin_load");
    bind(e.on_plugin_unload, "on_plugin_unload");
    bind(e.on_gui_colors_change, "on_gui_colors_change");
    bind(e.on_drag_enter, "on_drag_enter");
    bind(e.on_drag_over, "on_drag_over");
    bind(e.on_drop, "on_drop");
    if (!complete)
    {
        dlclose(handle);
        throw HostError("'" + path + "' is not a Talmora plugin: it does not export " + missing);
    }
    LoadedPlugin* p = plugin.get();
    LivePlugins().insert(p);
    m_plugins.push_back(std::move(plugin));

    const viewer::ApiVersion hostVersion{5, 36};
    e.get_api_verion(&hostVersion, &p->version);
    viewer::PluginInfo info{};
    e.get_plugin_info(&info);
    const char16_t* fields[6] = {info.name,    info.company,     info.web_page,
                                 info.contact, info.description, info.data_dir};
    for (int i = 0; i < 6; ++i)
    {
        p->infoPresent[i] = fields[i] != nullptr;
        p->info[i] = fields[i] ? fields[i] : u"";
    }
    e.on_plugin_load(p, false, nullptr);

    m_log << "plugin " << p->file << ": " << pal::ToUtf8(p->info[0]) << " (api " << p->version.major_version
          << "." << p->version.minor_version << ")\n";
    m_log << "  company: " << pal::ToUtf8(p->info[1]) << ", web: " << pal::ToUtf8(p->info[2])
          << ", contact: " << pal::ToUtf8(p->info[3]) << "\n";
    if (p->infoPresent[4]) m_log << "  description: " << pal::ToUtf8(p->info[4]) << "\n";
    m_log << "  data folder: " << pal::ToUtf8(p->info[5]) << "\n";
    m_log << "  registered events:";
    for (const std::string& event : p->registered)
        m_log << ' ' << event;
    m_log << "\n  texts: " << p->texts.Size() << " from " << (p->textsPath.empty() ? "(none)" : p->textsPath)
          << "\n";
    return *p;
}

void Talmora::UnloadPlugins()
{
    while (!m_plugins.empty())
    {
        LoadedPlugin* p = m_plugins.back().get();
        p->exports.on_plugin_unload();
        for (auto it = buttons.begin(); it != buttons.end();)
            it = it->second.owner == p ? buttons.erase(it) : std::next(it);
        for (auto it = groups.begin(); it != groups.end();)
            it = it->second.owner == p ? groups.erase(it) : std::next(it);
        LivePlugins().erase(p);
        void* handle = p->handle;
        m_plugins.pop_back();
        dlclose(handle);
    }
}

void Talmora::AddFakePlugin(const std::string& name)
{
    fakeInboxes[name];
}

bool Talmora::SendMessage(const std::string& sender, const std::string& target,
                          viewer::PluginMessage* message)
{
    ReceivedMessage record;
    record.sender = sender;
    record.target = target;
    record.type = message->type;
    record.payload1 = message->payload1;
    record.payload2 = message->payload2;
    record.payload3 = message->payload3;
    for (const auto& plugin : m_plugins)
        if (PluginKey(plugin->file) == PluginKey(target))
        {
            auto it = plugin->callbacks.find("on_plugin_message");
            if (it != plugin->callbacks.end())
            {
                std::u16string senderName = pal::FromUtf8(sender);
                reinterpret_cast<viewer::PluginMessageCallback>(it->second)(senderName.c_str(), message);
                record.delivered = true;
            }
            messages.push_back(record);
            return record.delivered;
        }
    for (auto& [name, inbox] : fakeInboxes)
        if (PluginKey(name) == PluginKey(target))
        {
            record.delivered = true;
            inbox.push_back(record);
            messages.push_back(record);
            return true;
        }
    messages.push_back(record);
    return false;
}

void Talmora::LoadModelFile(const std::string& path, bool add)
{
    if (!std::filesystem::exists(path)) throw HostError("missing file '" + path + "'");
    std::unique_ptr<IfcModel> model;
    try
    {
        model = std::make_unique<IfcModel>(IfcModel::Load(path, static_cast<uint32_t>(m_models.size() + 1)));
    }
    catch (const StepError& e)
    {
        throw HostError("cannot read model '" + path + "': " + e.what());
    }
    for (const IfcObject& o : model->Objects())
    {
        HostObject& object = m_objects[o.id];
        object.ifc = o;
        object.project = model->ProjectId();
        object.name = pal::FromUtf8(o.name);
        object.type = pal::FromUtf8(o.type);
        object.guid = pal::FromUtf8(o.guid);
        m_order.push_back(o.id);
        if (!o.guid.empty()) m_byGuid.emplace(o.guid, o.id);
    }
    m_log << (add ? "added model " : "model ") << std::filesystem::path(path).filename().string() << ": "
          << model->Objects().size() << " objects\n";
    m_models.push_back(std::move(model));
}

void Talmora::CloseModel()
{
    if (m_models.empty()) return;
    FireEvent("on_model_clear");
    m_models.clear();
    m_objects.clear();
    m_order.clear();
    m_byGuid.clear();
    m_view.selected.clear();
    m_view.hidden.clear();
    m_view.colors.clear();
    m_view.inactive.clear();
    m_view.planes.clear();
    loadedPath.clear();
}

void Talmora::OpenFile(const std::string& path, bool add)
{
    if (HasExtension(path, ".tlf"))
    {
        if (add) throw HostError("a project cannot be added to a model: '" + path + "'");
        TlfFile project;
        try
        {
            project = TlfFile::Read(path);
        }
        catch (const TlfError& e)
        {
            throw HostError(e.what());
        }
        std::filesystem::path modelPath = pal::ToUtf8(pal::FromUtf8(project.modelPath));
        if (modelPath.is_relative()) modelPath = std::filesystem::path(path).parent_path() / modelPath;
        CloseModel();
        LoadModelFile(modelPath.string(), false);
        loadedPath = pal::FromUtf8(path);
        projectEntries = std::move(project.entries);
        projectLoading = true;
        fileWasAdded = false;
        FireEvent("on_model_load");
        projectLoading = false;
        readEntry = nullptr;
        projectEntries.clear();
        needSave = false;
        m_log << "project " << std::filesystem::path(path).filename().string() << " opened\n";
        return;
    }
    if (!add) CloseModel();
    LoadModelFile(path, add);
    if (!add || loadedPath.empty()) loadedPath = pal::FromUtf8(path);
    fileWasAdded = add;
    FireEvent("on_model_load");
    fileWasAdded = false;
}

void Talmora::SaveProject(const std::string& path)
{
    if (m_models.empty()) throw HostError("no model to save in a project");
    projectEntries.clear();
    writeEntry.clear();
    projectSaving = true;
    FireEvent("on_save_tlf");
    projectSaving = false;
    writeEntry.clear();
    TlfFile file;
    file.modelPath = std::filesystem::absolute(m_models.front()->Path()).string();
    file.entries = std::move(projectEntries);
    projectEntries.clear();
    try
    {
        file.Write(path);
    }
    catch (const TlfError& e)
    {
        throw HostError(e.what());
    }
    loadedPath = pal::FromUtf8(path);
    needSave = false;
    m_log << "project " << std::filesystem::path(path).filename().string() << " saved with "
          << file.entries.size() << " entries\n";
}

void Talmora::FireEvent(const std::string& event)
{
    std::vector<LoadedPlugin*> plugins;
    for (const auto& plugin : m_plugins)
        plugins.push_back(plugin.get());
    for (LoadedPlugin* plugin : plugins)
    {
        auto it = plugin->callbacks.find(event);
        if (it == plugin->callbacks.end()) continue;
        if (event == "on_tab_sheet_placement")
        {
            viewer::TabSheetPlacement placement{};
            reinterpret_cast<viewer::TabSheetPlacementCallback>(it->second)(&placement);
        }
        else if (event == "on_tab_sheet_change")
        {
            viewer::TabSheetChange change{};
            reinterpret_cast<viewer::TabSheetChangeCallback>(it->second)(&change);
        }
        else if (event != "on_plugin_message")
            reinterpret_cast<viewer::EventCallback>(it->second)();
    }
}

void Talmora::ChangeSelection(const std::set<uint64_t>& ids)
{
    m_view.selected = ids;
    FireEvent("on_selection_change");
}

void Talmora::Draw()
{
    lines.clear();
    labels.clear();
    redrawPending = false;
    FireEvent("on_draw");
}

void Talmora::Pump()
{
    if (redrawPending) Draw();
}

void Talmora::ChangeColors()
{
    for (const auto& plugin : m_plugins)
        plugin->exports.on_gui_colors_change();
}

void Talmora::ClickButton(int32_t id)
{
    auto it = buttons.find(id);
    if (it == buttons.end()) throw HostError("no button " + std::to_string(id));
    if (!it->second.enabled)
        throw HostError("the item '" + pal::ToUtf8(it->second.caption) + "' is disabled");
    if (!it->second.callback)
        throw HostError("the item '" + pal::ToUtf8(it->second.caption) + "' has no command");
    clickedButton = id;
    it->second.callback();
}

std::vector<int32_t> Talmora::BuildContextMenu()
{
    contextMenu.clear();
    buildingContextMenu = true;
    FireEvent("on_context_menu");
    buildingContextMenu = false;
    return contextMenu;
}

uint64_t Talmora::ObjectIdOfGuid(const std::string& guid) const
{
    auto it = m_byGuid.find(guid);
    return it == m_byGuid.end() ? 0 : it->second;
}

const HostObject* Talmora::Object(uint64_t id) const
{
    auto it = m_objects.find(id);
    return it == m_objects.end() ? nullptr : &it->second;
}

int32_t Talmora::FindButtonByKey(const std::string& key, bool inContextMenu, std::string* error)
{
    bool known = false;
    for (const auto& plugin : m_plugins)
    {
        if (!plugin->texts.Has(key)) continue;
        known = true;
        std::u16string text = plugin->texts.Text(key);
        for (const auto& [id, button] : buttons)
        {
            if (button.owner != plugin.get()) continue;
            if (inContextMenu && std::find(contextMenu.begin(), contextMenu.end(), id) == contextMenu.end())
                continue;
            const std::u16string& caption = button.caption;
            if (caption == text ||
                (caption.size() > text.size() + 2 && caption.compare(0, text.size(), text) == 0 &&
                 caption.compare(text.size(), 2, u" (") == 0))
                return id;
        }
    }
    *error = known ? std::string("no ") + (inContextMenu ? "context-menu item" : "ribbon item") +
                         " shows the text of key '" + key + "'"
                   : "unknown key '" + key + "'";
    return 0;
}

void Talmora::SetFault(const std::string& function, Fault fault)
{
    if (fault == Fault::None)
        m_faults.erase(function);
    else
        m_faults[function] = fault;
}

Fault Talmora::FaultOf(const char* function) const
{
    if (m_faults.empty()) return Fault::None;
    auto it = m_faults.find(function);
    return it == m_faults.end() ? Fault::None : it->second;
}

void Talmora::SetTheme(int32_t theme)
{
    m_theme = theme;
    m_colorOverrides.clear();
    ChangeColors();
}

void Talmora::SetGuiColor(int32_t index, int32_t color)
{
    m_colorOverrides[index] = color;
}

int32_t Talmora::GuiColor(int32_t index) const
{
    auto it = m_colorOverrides.find(index);
    if (it != m_colorOverrides.end()) return it->second;
    if (index < 0 || index >= 19) return 0;
    int theme = m_theme == 1 || m_theme == 2 ? m_theme : 0;
    return kThemeColors[theme][index];
}

uint32_t Talmora::AllObjects(uint64_t* buffer, uint32_t count) const
{
    if (!buffer || count == 0) return static_cast<uint32_t>(m_order.size());
    uint32_t n = std::min<uint32_t>(count, static_cast<uint32_t>(m_order.size()));
    std::copy_n(m_order.begin(), n, buffer);
    return n;
}

uint32_t Talmora::Selected(uint64_t* buffer, uint32_t count) const
{
    if (!buffer || count == 0) return static_cast<uint32_t>(m_view.selected.size());
    uint32_t n = 0;
    for (uint64_t id : m_view.selected)
    {
        if (n == count) break;
        buffer[n++] = id;
    }
    return n;
}

uint32_t Talmora::Children(uint64_t id, uint64_t* buffer, uint32_t count) const
{
    std::vector<uint64_t> children;
    if (id == kAllObjectsId)
    {
        for (const auto& model : m_models)
            children.push_back(model->ProjectId());
    }
    else if (id == kSelectedId)
        children.assign(m_view.selected.begin(), m_view.selected.end());
    else if (const HostObject* object = Object(id))
        children = object->ifc.children;
    if (!buffer || count == 0) return static_cast<uint32_t>(children.size());
    uint32_t n = std::min<uint32_t>(count, static_cast<uint32_t>(children.size()));
    std::copy_n(children.begin(), n, buffer);
    return n;
}

std::vector<uint64_t> Talmora::Expand(uint64_t id) const
{
    if (id == kAllObjectsId) return m_order;
    if (id == kSelectedId) return std::vector<uint64_t>(m_view.selected.begin(), m_view.selected.end());
    if (m_objects.count(id)) return {id};
    return {};
}

bool Talmora::RenderScreenshot(uint32_t width, uint32_t height, uint8_t* buffer) const
{
    if (!buffer || width == 0 || height == 0 || width > 16384 || height > 16384) return false;
    // A plain picture that depends only on the view: sky above, ground below, a red line along
    // the top edge, one dark pixel column per hidden object at the left. The buffer holds the
    // bottom row first.
    const viewer::DirectionCamera& c = m_view.camera;
    uint8_t sky[3] = {static_cast<uint8_t>(100 + static_cast<int>(c.direction.x * 50)),
                      static_cast<uint8_t>(160 + static_cast<int>(c.direction.y * 50)),
                      static_cast<uint8_t>(200 + static_cast<int>(c.direction.z * 50))};
    const uint8_t ground[3] = {128, 128, 128};
    const uint8_t top[3] = {255, 0, 0};
    const uint8_t dark[3] = {40, 40, 40};
    size_t hiddenColumns = std::min<size_t>(m_view.hidden.size(), width);
    for (uint32_t row = 0; row < height; ++row)
    {
        uint32_t y = height - 1 - row; // picture row, 0 at the top
        for (uint32_t x = 0; x < width; ++x)
        {
            const uint8_t* color = y == 0 ? top : x < hiddenColumns ? dark : y < height / 2 ? sky : ground;
            uint8_t* pixel = buffer + (static_cast<size_t>(row) * width + x) * 3;
            pixel[0] = color[0];
            pixel[1] = color[1];
            pixel[2] = color[2];
        }
    }
    return true;
}

double Talmora::UnitFactor() const
{
    return m_models.empty() ? 1.0 : m_models.front()->UnitFactor();
}

void Talmora::DumpJson(std::ostream& out) const
{
    JsonWriter json(out);
    json.BeginObject();
    json.Value("language", m_language);
    json.BeginArray("plugins");
    for (const auto& plugin : m_plugins)
    {
        json.BeginObject();
        json.Value("file", plugin->file);
        json.Value("name", plugin->info[0]);
        json.Value("company", plugin->info[1]);
        json.Value("web_page", plugin->info[2]);
        json.Value("contact", plugin->info[3]);
        if (plugin->infoPresent[4])
            json.Value("description", plugin->info[4]);
        else
            json.Null("description");
        json.Value("data_dir", plugin->info[5]);
        json.BeginArray("api_version");
        json.Value("", plugin->version.major_version).Value("", plugin->version.minor_version);
        json.EndArray();
        WriteValues(json, "registered_events", plugin->registered);
        json.Value("texts_file", plugin->textsPath);
        json.Value("text_count", static_cast<uint64_t>(plugin->texts.Size()));
        json.EndObject();
    }
    json.EndArray();

    json.BeginObject("model");
    json.Value("path", loadedPath);
    json.BeginArray("files");
    for (const auto& model : m_models)
        json.Value("", model->Path());
    json.EndArray();
    json.Value("object_count", static_cast<uint64_t>(m_order.size()));
    json.Value("unit_factor", UnitFactor());
    json.BeginArray("objects");
    for (uint64_t id : m_order)
    {
        const HostObject& o = m_objects.at(id);
        json.BeginObject();
        json.Value("id", id).Value("guid", o.ifc.guid).Value("type", o.ifc.type).Value("name", o.ifc.name);
        json.Value("parent", o.ifc.parent);
        json.EndObject();
    }
    json.EndArray();
    json.EndObject();

    auto guidsOf = [&](const char* key, const std::set<uint64_t>& ids)
    {
        json.BeginArray(key);
        for (uint64_t id : ids)
        {
            const HostObject* o = Object(id);
            json.Value("", o ? o->ifc.guid : std::to_string(id));
        }
        json.EndArray();
    };
    json.BeginObject("view");
    guidsOf("selected", m_view.selected);
    guidsOf("hidden", m_view.hidden);
    guidsOf("inactive", m_view.inactive);
    json.BeginArray("colors");
    for (const auto& [id, color] : m_view.colors)
    {
        const HostObject* o = Object(id);
        json.BeginObject()
            .Value("guid", o ? o->ifc.guid : std::to_string(id))
            .Value("color", color)
            .EndObject();
    }
    json.EndArray();
    const viewer::DirectionCamera& c = m_view.camera;
    json.BeginObject("camera");
    json.BeginArray("view_point")
        .Value("", c.view_point.x)
        .Value("", c.view_point.y)
        .Value("", c.view_point.z);
    json.EndArray();
    json.BeginArray("direction").Value("", c.direction.x).Value("", c.direction.y).Value("", c.direction.z);
    json.EndArray();
    json.BeginArray("up").Value("", c.up.x).Value("", c.up.y).Value("", c.up.z).EndArray();
    json.Value("zoom", c.zoom).Value("fov", c.fov);
    json.EndObject();
    json.BeginArray("clipping_planes");
    for (const viewer::CuttingPlane& p : m_view.planes)
    {
        json.BeginArray();
        for (double v :
             {p.direction.x, p.direction.y, p.direction.z, p.location.x, p.location.y, p.location.z})
            json.Value("", v);
        json.EndArray();
    }
    json.EndArray();
    json.Value("zoomed_to", zoomedTo);
    json.EndObject();

    json.BeginObject("ribbon");
    json.BeginArray("groups");
    for (const auto& [id, group] : groups)
        json.BeginObject()
            .Value("id", id)
            .Value("caption", group.caption)
            .Value("control_groups", group.controlGroups)
            .EndObject();
    json.EndArray();
    json.BeginArray("buttons");
    for (const auto& [id, b] : buttons)
    {
        json.BeginObject()
            .Value("id", id)
            .Value("kind", b.kind)
            .Value("group", b.group)
            .Value("parent", b.parent);
        json.Value("caption", b.caption);
        if (b.hasHint)
            json.Value("hint", b.hint);
        else
            json.Null("hint");
        json.Value("image", b.image).Value("small_image", b.smallImage).Value("enabled", b.enabled);
        WriteValues(json, "items", b.items);
        json.EndObject();
    }
    json.EndArray();
    WriteValues(json, "context_menu", contextMenu);
    json.EndObject();

    json.BeginObject("project");
    json.Value("need_save", needSave);
    json.EndObject();

    json.BeginArray("messages");
    for (const ReceivedMessage& m : messages)
        json.BeginObject()
            .Value("sender", m.sender)
            .Value("target", m.target)
            .Value("type", m.type)
            .Value("delivered", m.delivered)
            .EndObject();
    json.EndArray();
    if (lastReply)
        json.BeginObject("last_reply")
            .Value("type", lastReply->type)
            .Value("payload1", lastReply->payload1)
            .Value("payload2", lastReply->payload2)
            .Value("payload3", lastReply->payload3)
            .EndObject();

    json.BeginObject("draw");
    json.Value("line_count", static_cast<uint64_t>(lines.size()));
    json.BeginArray("labels");
    for (const DrawnLabel& l : labels)
        json.BeginObject()
            .Value("id", l.id)
            .Value("title", l.title)
            .Value("text", l.text)
            .Value("bottom", l.bottom)
            .EndObject();
    json.EndArray();
    json.EndObject();
    WriteValues(json, "item_commands", itemCommands);
    WriteValues(json, "calls", m_calls);
    json.EndObject();
}

} // namespace talmora
