/*
 * Loads plugin libraries with dlopen, checks that they export the eight required entry points, and
 * calls their event callbacks by name. It loads IFC models and TLF projects into three shared
 * tables that must stay in step: m_objects (objects by id), m_order (load order) and m_byGuid. A
 * plugin's pid is its LoadedPlugin pointer, and every pid is checked against a process-wide set
 * before use, so calls with an unloaded plugin's pid find nothing. View state, overlay lines and
 * labels, ribbon buttons, project entries, sent messages and logged calls live on the host, and
 * DumpJson writes all of it out as one JSON document.
 */
#include "host/talmora_host.h"

#include <dlfcn.h>
#include <sys/stat.h>
#include <zlib.h>

#include <algorithm>
#include <filesystem>
#include <new>
#include <utility>

#include "host/json_writer.h"
#include "host/step_file.h"
#include "host/tlf_file.h"
#include "host/view_renderer.h"
#include "host/window_driver.h"
#include "platform/controls/forms.h"
#include "platform/rtl/codepage.h"
#include "platform/testkit/ui_driver.h"
#include "platform/testkit/viewer_theme_colors.h"
#include "platform/ui/ui_hooks.h"
#include "platform/win32/common_dialogs.h"
#include "platform/win32/message_box.h"
#include "sdk/viewer_api_list.h"

namespace talmora
{

namespace
{

// Holds every LoadedPlugin currently loaded, across all hosts in the process, as a function-local
// static. LoadPlugin inserts a plugin only after its exports are bound, and UnloadEvery erases it
// before dlclose, so membership means the plugin's code is still mapped.
std::set<LoadedPlugin*>& LivePlugins()
{
    static std::set<LoadedPlugin*> live;
    return live;
}

// Each byte goes through unsigned char, so bytes above 127 never reach std::tolower as negative
// values.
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
    // Only the file name is kept, and its last extension is removed: "/opt/x/Korvane.DLL" gives
    // "Korvane.DLL", the dot at index 7 is cut, and the key is "korvane". The test dot > 0 keeps a
    // name such as ".hidden" whole, and "a.b.so" becomes "a.b".
    std::string name = std::filesystem::path(file).filename().string();
    size_t dot = name.rfind('.');
    if (dot != std::string::npos && dot > 0) name.erase(dot);
    return LowerCase(std::move(name));
}

bool HasExtension(const std::string& path, const char* extension)
{
    // The extension comes back with its dot and is lowered, so "model.TLF" matches ".tlf"; the
    // argument must be given in lower case with its dot.
    return LowerCase(std::filesystem::path(path).extension().string()) == extension;
}

// An array of plain values under a name.
template <typename List>
void WriteValues(JsonWriter& json, const char* name, const List& values)
{
    // Each element is written with an empty key, which makes it an array member.
    json.BeginArray(name);
    for (const auto& value : values)
        json.Value("", value);
    json.EndArray();
}

// The functions the host exports, by name.
const std::set<std::string>& ExportedFunctions()
{
// VIEWER_API_CALLED lists the API through three macros; all three are defined here to turn the
// name into a string followed by a comma, so the expansion becomes the set's initializer list. The
// set is built once, on the first call, and the macros are undefined again so they do not reach
// later code.
#define VIEWER_FN(result, name, params, args) #name,
#define VIEWER_FN_OWN VIEWER_FN
#define VIEWER_FN_NS VIEWER_FN
    static const std::set<std::string> names = {VIEWER_API_CALLED};
#undef VIEWER_FN
#undef VIEWER_FN_NS
#undef VIEWER_FN_OWN
    return names;
}

// The same file under two names (links, "." and ".." in the path) counts once.
bool SameFile(const std::string& a, const std::string& b)
{
    // The error_code overload does not throw; a path that does not exist or cannot be queried
    // makes equivalent return false, so a missing file never counts as the same.
    std::error_code error;
    return std::filesystem::equivalent(a, b, error);
}

uint32_t Checksum(const uint8_t* data, size_t size)
{
    // crc32 with a null buffer returns zlib's starting value for a new checksum.
    uLong crc = crc32(0L, Z_NULL, 0);
    while (size > 0)
    {
        // crc32 takes a uInt length, so the data goes in chunks of at most 1 GiB; a 3 GiB buffer
        // takes three calls and the running value carries across them.
        uInt chunk = static_cast<uInt>(std::min<size_t>(size, 1u << 30));
        crc = crc32(crc, data, chunk);
        data += chunk;
        size -= chunk;
    }
    return static_cast<uint32_t>(crc);
}

// The folder part of an entry name ("ambrelon/comments.xml" -> "ambrelon/"); empty for none.
std::string EntryFolder(const std::string& name)
{
    // Only the first slash counts, so "a/b/c.xml" gives the top folder "a/".
    size_t slash = name.find('/');
    return slash == std::string::npos ? std::string() : name.substr(0, slash + 1);
}

// A colour word as text: "#RRGGBBAA".
std::string ColorText(uint32_t color)
{
    // The lowest byte is printed first: 0x11223344 becomes "#44332211". The buffer fits '#', eight
    // hex digits and the terminating zero.
    char text[12];
    std::snprintf(text, sizeof text, "#%02X%02X%02X%02X", color & 0xFF, (color >> 8) & 0xFF,
                  (color >> 16) & 0xFF, color >> 24);
    return text;
}

// A stable colour per IFC type name, so that pictures tell walls from slabs.
uint32_t TypeColor(const std::string& type)
{
    // The type name's hash modulo the eight entries picks the colour, so one name gets the same
    // colour each time within a run.
    static const uint32_t kPalette[] = {0x7FA6C8, 0x6FB88C, 0xC8A05A, 0xB07AA1,
                                        0x5AA3B0, 0xA0A070, 0x8C8CD0, 0xD08C6E};
    return kPalette[std::hash<std::string>{}(type) % (sizeof kPalette / sizeof kPalette[0])];
}

// The 3D view in screen coordinates at the start: below the ribbon, right of the side panels.
constexpr RECT kInitialViewRect{240, 160, 1040, 760};

} // namespace

// Converts UTF-8 to UTF-16 through the platform layer.
std::u16string Talmora::pal_u16(const std::string& s)
{
    return pal::FromUtf8(s);
}

Talmora::Talmora(std::ostream& log) : m_log(log)
{
    // The camera starts at (10, -10, 10) and looks toward the origin; each direction component is
    // ±1/√3, so the direction is a unit vector, and +Z is up.
    m_view.camera.view_point = {10.0, -10.0, 10.0};
    m_view.camera.direction = {-0.57735026918962573, 0.57735026918962573, -0.57735026918962573};
    m_view.camera.up = {0.0, 0.0, 1.0};
    m_view.camera.zoom = 1.0;
    m_view.camera.fov = 60;
    // The plugins' forms need the class library's application; a host in a process that has one
    // (a test) uses it.
    m_ownsApplication = !Application;
    // Whether an application already existed is recorded before this call creates one, and only a
    // host that created it shuts it down again.
    pal::EnsureApplication();
    // Timers, double clicks and the plugins' tick counts all run on the window system's clock,
    // which only the script moves on.
    pal::SetTicksFollowClock(true);
    // The first callback renders the scene into an RGB buffer of the given size. The second runs
    // Draw only when a redraw is pending and no Draw is running, so an invalidation raised from
    // inside on_draw does not re-enter it.
    m_windows = std::make_unique<HostWindows>(
        kInitialViewRect,
        [this](uint32_t width, uint32_t height, uint8_t* rgb) { RenderView(width, height, rgb); },
        [this]
        {
            if (redrawPending && !m_drawing) Draw();
        });
}

Talmora::~Talmora()
{
    // Plugins are unloaded first, while the windows and the application still exist, because their
    // unload handlers and CloseFormsOf use them; the application goes last, and only when this
    // host created it.
    UnloadEvery();
    m_windows.reset();
    if (m_ownsApplication) pal::ShutdownApplication();
}

LoadedPlugin* Talmora::PluginOfPid(void* pid)
{
    // A pid is the LoadedPlugin pointer handed to the plugin at load. It is only dereferenced
    // after the live set confirms it, so an unloaded or foreign pid yields null.
    auto* plugin = static_cast<LoadedPlugin*>(pid);
    return LivePlugins().count(plugin) ? plugin : nullptr;
}

LoadedPlugin& Talmora::LoadPlugin(const std::string& given)
{
    // With a folder in it, so that the loader never searches its library path for a bare name.
    std::error_code error;
    // The error_code overload of absolute reports failure in error instead of throwing; the path
    // is then normalized so that "." and ".." parts do not defeat the duplicate checks below.
    const std::string path = std::filesystem::absolute(given, error).lexically_normal().string();
    // A plugin counts as loaded twice when it is the same file or has the same key, so
    // "a/korvane.so" and "b/KORVANE.dll" collide.
    for (const auto& loaded : m_plugins)
        if (SameFile(loaded->path, path) || PluginKey(loaded->file) == PluginKey(path))
            throw HostError("plugin '" + path + "' is already loaded (as '" + loaded->path + "')");
    // Clears any pending loader error, so the message read after a failed dlopen belongs to that
    // call.
    dlerror();
    // RTLD_NOW resolves every symbol at load, so a library with unresolved symbols fails here
    // rather than at its first call; RTLD_LOCAL keeps its symbols from resolving other libraries.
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
    // Stores the address, null when missing, into the typed pointer and remembers the last missing
    // name. All eight names are looked up before the check, so the error names the last one
    // missing.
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
    // The library is closed before throwing and was never put in the live set, so a rejected file
    // leaves nothing behind.
    if (!complete)
    {
        dlclose(handle);
        throw HostError("'" + path + "' is not a Talmora plugin: it does not export " + missing);
    }
    // The plugin is made live and owned before any of its code runs, so calls it makes back into
    // the host from get_api_verion or on_plugin_load can resolve its pid.
    LoadedPlugin* p = plugin.get();
    LivePlugins().insert(p);
    m_plugins.push_back(std::move(plugin));

    // The host offers API 5.36, and the plugin writes its own version into p->version.
    const viewer::ApiVersion hostVersion{5, 36};
    e.get_api_verion(&hostVersion, &p->version);
    // The info is zero-initialized, so any text pointer the plugin does not set stays null.
    viewer::PluginInfo info{};
    e.get_plugin_info(&info);
    // A null text becomes nullopt rather than an empty string, so the dump can write null for it.
    auto field = [](const char16_t* text)
    { return text ? std::optional<std::u16string>(text) : std::nullopt; };
    p->info = {field(info.name),    field(info.company),     field(info.web_page),
               field(info.contact), field(info.description), field(info.data_dir)};
    // The plugin receives its pid, false and the main window. The registered events and texts are
    // logged only after this call returns, so they show what the plugin set up while loading.
    e.on_plugin_load(p, false, MainWindow());

    // A missing field is logged as an empty string.
    auto text = [](const std::optional<std::u16string>& value) { return pal::ToUtf8(value.value_or(u"")); };
    m_log << "plugin " << p->file << ": " << text(p->info.name) << " (api " << p->version.major_version << "."
          << p->version.minor_version << ")\n";
    m_log << "  company: " << text(p->info.company) << ", web: " << text(p->info.webPage)
          << ", contact: " << text(p->info.contact) << "\n";
    if (p->info.description) m_log << "  description: " << text(p->info.description) << "\n";
    m_log << "  data folder: " << text(p->info.dataFolder) << "\n";
    m_log << "  registered events:";
    for (const std::string& event : p->registered)
        m_log << ' ' << event;
    m_log << "\n  texts: " << p->texts.Size() << " from " << (p->textsPath.empty() ? "(none)" : p->textsPath)
          << "\n";
    // The reference points into m_plugins and stays valid until the plugin is unloaded.
    return *p;
}

void Talmora::UnloadPlugins()
{
    // pal::ModalDepth counts the modal windows open now; any depth above zero refuses the unload
    // and changes nothing.
    if (pal::ModalDepth() > 0)
        throw HostError("the plugins cannot be unloaded while a modal window (a dialog, message box, menu "
                        "or file dialog) is open: it blocks the viewer's window; unload after it closes");
    UnloadEvery();
}

void Talmora::UnloadEvery()
{
    // Plugins are unloaded last-loaded first. For each one, on_plugin_unload runs while its code
    // is still mapped, then its buttons and groups go, then it leaves the live set, then its forms
    // are freed.
    while (!m_plugins.empty())
    {
        LoadedPlugin* p = m_plugins.back().get();
        p->exports.on_plugin_unload();
        // erase returns the next iterator, so the walk continues without skipping entries.
        for (auto it = buttons.begin(); it != buttons.end();)
            it = it->second.owner == p ? buttons.erase(it) : std::next(it);
        for (auto it = groups.begin(); it != groups.end();)
            it = it->second.owner == p ? groups.erase(it) : std::next(it);
        LivePlugins().erase(p);
        CloseFormsOf(p);
        // The handle is copied first because pop_back destroys the LoadedPlugin; dlclose comes
        // last, after nothing of the plugin is used any more.
        void* handle = p->handle;
        m_plugins.pop_back();
        dlclose(handle);
    }
}

void Talmora::CloseFormsOf(LoadedPlugin* plugin)
{
    // Forms whose class the plugin's code defines cannot outlive it: the application would free
    // them after the library is gone. The plugin should have freed them; the host does it instead.
    Dl_info pluginInfo{};
    // dladdr on the plugin's on_plugin_load gives the base address of the plugin's library;
    // without a Screen or that address, no form can be matched and nothing is freed.
    if (!Screen || !dladdr(reinterpret_cast<void*>(plugin->exports.on_plugin_load), &pluginInfo)) return;
    // The forms are walked from the last to the first, so freeing a form does not shift the
    // indices still to be visited.
    for (int i = Screen->FormCount() - 1; i >= 0; --i)
    {
        TCustomForm* form = Screen->Forms(i);
        Dl_info formInfo{};
        // The form's dynamic type lives where its virtual table is.
        if (!dladdr(*reinterpret_cast<void**>(form), &formInfo) || formInfo.dli_fbase != pluginInfo.dli_fbase)
            continue;
        // The form's name is read before Free, while the object still exists.
        m_log << "plugin " << plugin->file << " left the form '" << form->Name().utf8() << "' open; freed\n";
        form->Free();
        // Freeing one form can free forms it owns and shrink the list by more than one. With 5
        // forms at i = 4, if three go, the count is 2; i is clamped to 2, and the loop's decrement
        // makes it 1.
        if (i > Screen->FormCount()) i = Screen->FormCount();
    }
}

void Talmora::AddFakePlugin(const std::string& name)
{
    // operator[] creates an empty inbox when the name is new and leaves an existing inbox as it
    // is.
    fakeInboxes[name];
}

bool Talmora::SendMessage(const std::string& sender, const std::string& target,
                          viewer::PluginMessage* message)
{
    // A record of every call goes into messages, whether or not it is delivered.
    ReceivedMessage record;
    record.sender = sender;
    record.target = target;
    record.type = message->type;
    record.payload1 = message->payload1;
    record.payload2 = message->payload2;
    record.payload3 = message->payload3;
    // The first loaded plugin whose key matches the target takes the message. If it has no
    // on_plugin_message callback, the message is recorded as undelivered and the fake inboxes are
    // not tried.
    for (const auto& plugin : m_plugins)
        if (PluginKey(plugin->file) == PluginKey(target))
        {
            auto it = plugin->callbacks.find("on_plugin_message");
            if (it != plugin->callbacks.end())
            {
                // The sender's UTF-16 name lives in this local, which lasts until the callback
                // returns.
                std::u16string senderName = pal::FromUtf8(sender);
                reinterpret_cast<viewer::PluginMessageCallback>(it->second)(senderName.c_str(), message);
                record.delivered = true;
            }
            messages.push_back(record);
            return record.delivered;
        }
    // A fake plugin always counts as delivered; the record goes both into its inbox and into the
    // general list.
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
    std::error_code error;
    // With the error_code overloads, a path that cannot be queried counts as missing or as not a
    // file instead of throwing.
    if (!std::filesystem::exists(path, error)) throw HostError("missing file '" + path + "'");
    if (!std::filesystem::is_regular_file(path, error)) throw HostError("not a file: '" + path + "'");
    std::string absolute = std::filesystem::absolute(path).lexically_normal().string();
    // The same file under another name is refused, so one model never enters the scene twice.
    for (const SceneModel& loaded : m_models)
        if (SameFile(loaded.path, absolute)) throw HostError("model '" + path + "' is already in the scene");
    SceneModel scene;
    scene.path = absolute;
    try
    {
        // The model gets its place in the scene, counting from 1, as the second argument of
        // IfcModel::Load.
        scene.model =
            std::make_unique<IfcModel>(IfcModel::Load(path, static_cast<uint32_t>(m_models.size() + 1)));
    }
    catch (const StepError& e)
    {
        // Only StepError is rewrapped with the file's name; other exceptions pass through
        // unchanged.
        throw HostError("cannot read model '" + path + "': " + e.what());
    }
    // The reference stays valid after scene is moved into m_models, because the IfcModel lives
    // behind the unique_ptr.
    const IfcModel& model = *scene.model;
    for (const IfcObject& o : model.Objects())
    {
        HostObject& object = m_objects[o.id];
        object.ifc = o;
        object.project = model.ProjectId();
        object.name = pal::FromUtf8(o.name);
        object.type = pal::FromUtf8(o.type);
        object.guid = pal::FromUtf8(o.guid);
        m_order.push_back(o.id);
        // emplace does not replace an existing key, so when two objects share a GUID the first one
        // loaded keeps it; empty GUIDs are never indexed.
        if (!o.guid.empty()) m_byGuid.emplace(o.guid, o.id);
    }
    m_log << (add ? "added model " : "model ") << std::filesystem::path(path).filename().string() << ": "
          << model.Objects().size() << " objects\n";
    for (const std::string& warning : model.Warnings())
        m_log << "  warning: " << warning << "\n";
    m_models.push_back(std::move(scene));
}

void Talmora::RemoveModelsFrom(size_t first)
{
    // first is an index into m_models; an index at or past the end removes nothing.
    if (first >= m_models.size()) return;
    std::set<uint64_t> gone;
    for (size_t i = first; i < m_models.size(); ++i)
        for (const IfcObject& o : m_models[i].model->Objects())
        {
            gone.insert(o.id);
            auto guid = m_byGuid.find(o.guid);
            // A GUID entry is dropped only when it points to this object, so a GUID held by an
            // object of an earlier model stays findable.
            if (guid != m_byGuid.end() && guid->second == o.id) m_byGuid.erase(guid);
            m_objects.erase(o.id);
        }
    // remove_if keeps the remaining ids in their load order.
    m_order.erase(
        std::remove_if(m_order.begin(), m_order.end(), [&](uint64_t id) { return gone.count(id) != 0; }),
        m_order.end());
    m_models.erase(m_models.begin() + static_cast<std::ptrdiff_t>(first), m_models.end());
}

void Talmora::CloseModel()
{
    // With no model loaded, nothing happens and on_model_clear is not fired.
    if (m_models.empty()) return;
    // The event fires before anything is cleared, so handlers can still query the model that is
    // going away.
    FireEvent("on_model_clear");
    m_models.clear();
    m_objects.clear();
    m_order.clear();
    m_byGuid.clear();
    // A fresh ViewState keeps only the camera; the selection, visibility, values, colours and
    // planes return to their defaults.
    ViewState fresh;
    fresh.camera = m_view.camera;
    m_view = std::move(fresh);
    lines.clear();
    labels.clear();
    projectEntries.clear();
    loadedPath.clear();
}

void Talmora::OpenProject(const std::string& path, bool add)
{
    TlfFile project;
    try
    {
        // TlfError is rewrapped with the project's path; other exceptions pass through.
        project = TlfFile::Read(path);
    }
    catch (const TlfError& e)
    {
        throw HostError("cannot read project '" + path + "': " + e.what());
    }
    if (project.modelPaths.empty()) throw HostError("cannot read project '" + path + "': it holds no model");
    // Paths are stored absolute; those of older files are taken from the project's folder.
    std::vector<std::string> modelPaths;
    // Every model path is resolved and checked before the current scene is closed, so a project
    // with a missing model leaves the scene untouched.
    for (const std::string& stored : project.modelPaths)
    {
        std::filesystem::path modelPath = stored;
        // A relative path is joined to the project's folder: project "/p/x.tlf" with the stored
        // path "m.ifc" gives "/p/m.ifc".
        if (modelPath.is_relative()) modelPath = std::filesystem::path(path).parent_path() / modelPath;
        std::error_code error;
        if (!std::filesystem::is_regular_file(modelPath, error))
            throw HostError("cannot open project '" + path + "': its model '" + modelPath.string() +
                            "' is missing");
        modelPaths.push_back(modelPath.string());
    }
    if (!add) CloseModel();
    // A model that cannot be read takes the project's other models out again: nothing half-loaded.
    const size_t first = m_models.size();
    try
    {
        for (const std::string& modelPath : modelPaths)
            LoadModelFile(modelPath, add);
    }
    catch (...)
    {
        // The models loaded so far are removed, and the same exception is rethrown.
        RemoveModelsFrom(first);
        throw;
    }
    if (!add) ZoomTo(kAllObjectsId);
    // Entries are assigned by name, so when a project is added, an entry that is already present
    // takes the added project's data.
    for (auto& [name, data] : project.entries)
        projectEntries[name] = std::move(data);
    // The loaded path changes when the scene is replaced, or when something is added to an empty
    // scene.
    if (!add || loadedPath.empty()) loadedPath = pal::FromUtf8(path);
    // projectLoading is true only while on_model_load runs, and readEntry is reset afterwards.
    projectLoading = true;
    fileWasAdded = add;
    FireEvent("on_model_load");
    fileWasAdded = false;
    projectLoading = false;
    readEntry = nullptr;
    if (!add) needSave = false;
    // Moving the entries' data out leaves the map's size unchanged, so the count logged is still
    // the project's.
    m_log << "project " << std::filesystem::path(path).filename().string() << (add ? " added" : " opened")
          << " with " << project.modelPaths.size() << " models and " << project.entries.size()
          << " entries\n";
}

void Talmora::OpenFile(const std::string& path, bool add)
{
    // The extension test ignores case, so ".TLF" also opens as a project.
    if (HasExtension(path, ".tlf"))
    {
        OpenProject(path, add);
        return;
    }
    // The sequence follows OpenProject for a single model; if the load throws after CloseModel,
    // the scene stays empty.
    if (!add) CloseModel();
    LoadModelFile(path, add);
    if (!add) ZoomTo(kAllObjectsId);
    if (!add || loadedPath.empty()) loadedPath = pal::FromUtf8(path);
    fileWasAdded = add;
    FireEvent("on_model_load");
    fileWasAdded = false;
}

void Talmora::SaveProject(const std::string& path)
{
    if (m_models.empty()) throw HostError("no model to save in a project");
    // A project saved over one of the scene's model files is refused before anything changes.
    for (const SceneModel& model : m_models)
        if (SameFile(model.path, path))
            throw HostError("'" + path + "' is a model of the scene; a project is not saved over it");
    writeEntry.clear();
    writtenEntries.clear();
    // The entries are moved, never copied: a save holds each entry once beside the file it writes.
    std::map<std::string, std::vector<uint8_t>> kept = std::move(projectEntries);
    projectEntries.clear();
    // The plugins take the changed mark back for what they saved; a refused or failed save of
    // theirs leaves the project changed.
    const bool changedBefore = needSave;
    // projectSaving is true only while on_save_tlf runs.
    projectSaving = true;
    FireEvent("on_save_tlf");
    projectSaving = false;
    writeEntry.clear();
    // A folder that some plugin wrote to in this save holds only what it wrote now.
    std::set<std::string> rewritten;
    // When a plugin writes "ambrelon/comments.xml", every kept entry under "ambrelon/" is dropped,
    // so an old "ambrelon/old.xml" is not carried into the new file.
    for (const std::string& name : writtenEntries)
        if (!EntryFolder(name).empty()) rewritten.insert(EntryFolder(name));
    TlfFile file;
    std::vector<std::string> taken;
    try
    {
        // A kept entry goes into the file unless it was written again or its folder was rewritten;
        // taken lists these names so they can be moved back if the write fails.
        for (auto& [name, data] : kept)
            if (!writtenEntries.count(name) && !rewritten.count(EntryFolder(name)))
            {
                taken.push_back(name);
                file.entries[name] = std::move(data);
            }
        // Each written entry's data is moved from projectEntries into the file.
        for (const std::string& name : writtenEntries)
            file.entries[name] = std::move(projectEntries[name]);
        for (const SceneModel& model : m_models)
            file.modelPaths.push_back(model.path);
        file.Write(path);
    }
    catch (const std::exception& e)
    {
        // The project file and the entries stay as they were; the viewer goes on.
        for (const std::string& name : taken)
            if (auto back = file.entries.find(name); back != file.entries.end())
                kept[name] = std::move(back->second);
        projectEntries = std::move(kept);
        needSave = changedBefore;
        writtenEntries.clear();
        // Running out of memory is reported with the file's path; other errors keep their own
        // message.
        throw HostError(dynamic_cast<const std::bad_alloc*>(&e) ? "out of memory while saving '" + path + "'"
                                                                : std::string(e.what()));
    }
    // On success the entries just written become the project's entries; needSave is left to the
    // plugins.
    projectEntries = std::move(file.entries);
    writtenEntries.clear();
    loadedPath = pal::FromUtf8(path);
    m_log << "project " << std::filesystem::path(path).filename().string() << " saved with "
          << file.modelPaths.size() << " models and " << projectEntries.size() << " entries\n";
}

bool Talmora::IsEventName(const std::string& event)
{
    // The events are what the registration functions of the API are named after.
    return event.compare(0, 3, "on_") == 0 && ExportedFunctions().count(event) != 0;
}

void Talmora::FireEvent(const std::string& event)
{
    // An unknown name throws before any callback is called.
    if (!IsEventName(event)) throw HostError("unknown event '" + event + "'");
    // The plugins are copied first, so a callback that loads a plugin and grows m_plugins does not
    // disturb this loop.
    std::vector<LoadedPlugin*> plugins;
    for (const auto& plugin : m_plugins)
        plugins.push_back(plugin.get());
    for (LoadedPlugin* plugin : plugins)
    {
        auto it = plugin->callbacks.find(event);
        if (it == plugin->callbacks.end()) continue;
        // Callbacks are stored untyped and cast per event: the tab-sheet events receive a zeroed
        // struct, on_plugin_message is reached only through SendMessage, and every other event
        // takes no arguments.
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

void Talmora::ChangeSelection(const std::vector<uint64_t>& ids)
{
    // on_selection_change fires even when the new selection equals the old one.
    m_view.selected.clear();
    for (uint64_t id : ids)
        m_view.Select(id, true);
    FireEvent("on_selection_change");
}

void Talmora::ClickInView(const viewer::RelativePos& pos, bool addToSelection)
{
    // The click position is stored before the selection changes, so handlers can read where the
    // click was.
    clickedPos = pos;
    std::vector<uint64_t> selection;
    // An id of 0 is empty space: a plain click there clears the selection, and a Ctrl+click there
    // keeps it. With {5, 7} selected, Ctrl+click on 5 gives {7} and on 9 gives {5, 7, 9}.
    if (addToSelection)
    {
        // Ctrl+click: the object joins the selection, or leaves it when it was in it.
        selection = m_view.selected;
        auto it = std::find(selection.begin(), selection.end(), pos.id);
        if (it != selection.end())
            selection.erase(it);
        else if (pos.id)
            selection.push_back(pos.id);
    }
    else if (pos.id)
        selection.push_back(pos.id);
    ChangeSelection(selection);
}

void Talmora::DropDrawnDuringDraw()
{
    // Only what was added during an on_draw is removed, so each Draw replaces those items, and
    // anything added outside on_draw stays until ClearOverlay.
    lines.erase(std::remove_if(lines.begin(), lines.end(), [](const DrawnLine& l) { return l.duringDraw; }),
                lines.end());
    labels.erase(
        std::remove_if(labels.begin(), labels.end(), [](const DrawnLabel& l) { return l.duringDraw; }),
        labels.end());
}

void Talmora::ClearOverlay()
{
    lines.clear();
    labels.clear();
}

void Talmora::Draw()
{
    DropDrawnDuringDraw();
    // The pending mark is cleared before the event, so a redraw requested during on_draw schedules
    // another Draw.
    redrawPending = false;
    ++drawCount;
    // m_drawing stops the window callback from starting a Draw inside this one; on an exception
    // the flag is reset and the view is not invalidated.
    m_drawing = true;
    try
    {
        FireEvent("on_draw");
    }
    catch (...)
    {
        m_drawing = false;
        throw;
    }
    m_drawing = false;
    m_windows->InvalidateView();
}

void Talmora::RequestRedraw()
{
    // Only marks the redraw as pending; Draw runs later, from the window callback or from Pump.
    redrawPending = true;
    m_windows->InvalidateView();
}

void Talmora::Pump(uint64_t milliseconds)
{
    testkit::InputDriver input;
    // Input is processed, a pending redraw runs, the window clock moves on by the given time, and
    // a redraw requested while waiting runs before the final pump; with 0 ms there is no wait.
    input.Pump();
    if (redrawPending) Draw();
    if (milliseconds) input.Wait(milliseconds);
    if (redrawPending) Draw();
    input.Pump();
}

void Talmora::SetViewRect(const RECT& rect)
{
    m_windows->PlaceView(rect);
}

void Talmora::ChangeColors()
{
    // Every plugin is told, in load order.
    for (const auto& plugin : m_plugins)
        plugin->exports.on_gui_colors_change();
}

void Talmora::ClickButton(int32_t id)
{
    auto it = buttons.find(id);
    if (it == buttons.end()) throw HostError("no button " + std::to_string(id));
    // The checks run in order: missing, then disabled, then without a command; each one throws
    // with the item's caption.
    if (!it->second.enabled)
        throw HostError("the item '" + pal::ToUtf8(it->second.caption) + "' is disabled");
    if (!it->second.callback)
        throw HostError("the item '" + pal::ToUtf8(it->second.caption) + "' has no command");
    // The id is stored before the callback, so the command can ask which item was clicked.
    clickedButton = id;
    it->second.callback();
}

std::vector<int32_t> Talmora::BuildContextMenu()
{
    contextMenu.clear();
    // The flag is set only while on_context_menu runs, so items added then go into contextMenu;
    // the caller receives a copy.
    buildingContextMenu = true;
    FireEvent("on_context_menu");
    buildingContextMenu = false;
    return contextMenu;
}

bool Talmora::RunItemCommand(const std::string& item, const std::string& command)
{
    // Every command is recorded, including commands that are not "click" and unknown items.
    itemCommands.push_back(item + " " + command);
    if (command != "click") return false;
    viewer::DirectionCamera& camera = m_view.camera;
    // Sets the direction and up vector, then fits the camera to the whole scene.
    auto look = [&](viewer::Vector3d direction, viewer::Vector3d up)
    {
        camera.direction = direction;
        camera.up = up;
        ZoomTo(kAllObjectsId);
    };
    // k is 1/√3, so {-k, k, -k} is a unit vector.
    const double k = 0.57735026918962573;
    // The stand-in has no offsets and no storey isolation: those two commands change nothing.
    if (item == "btn_clear_all_offsets" || item == "btn_storey_reset") return true;
    // Switching the projection keeps the direction and fits the model again.
    if (item == "btn_perspective")
    {
        camera.fov = 60;
        camera.zoom = 1.0;
        ZoomTo(kAllObjectsId);
    }
    else if (item == "btn_oblique")
    {
        // A field of view of 0 selects the oblique projection; the zoom is kept.
        camera.fov = 0;
        ZoomTo(kAllObjectsId);
    }
    else if (item == "btn_view_default")
        look({-k, k, -k}, {0, 0, 1});
    else if (item == "btn_view_front")
        look({0, 1, 0}, {0, 0, 1});
    else if (item == "btn_view_back")
        look({0, -1, 0}, {0, 0, 1});
    else if (item == "btn_reset")
        ZoomTo(kAllObjectsId);
    else
        return false;
    return true;
}

std::vector<SceneItem> Talmora::SceneItems() const
{
    std::vector<uint64_t> ids;
    std::vector<uint32_t> colors;
    // Only objects without children are drawn, in load order, each coloured by its IFC type. at
    // throws when an id in m_order has no entry in m_objects.
    for (uint64_t id : m_order)
    {
        const HostObject& object = m_objects.at(id);
        if (!object.ifc.children.empty()) continue;
        ids.push_back(id);
        colors.push_back(TypeColor(object.ifc.type));
    }
    return ViewRenderer::Layout(ids, colors);
}

void Talmora::ZoomTo(uint64_t id)
{
    // The target is recorded even when the camera does not move.
    zoomedTo = id;
    std::vector<SceneItem> items = SceneItems();
    std::vector<uint64_t> wanted = Expand(id);
    std::set<uint64_t> inside(wanted.begin(), wanted.end());
    // The drawn items are narrowed to the object and everything below it; a storey, for example,
    // keeps the walls and slabs it contains.
    items.erase(
        std::remove_if(items.begin(), items.end(), [&](const SceneItem& i) { return !inside.count(i.id); }),
        items.end());
    // When none of them is drawn, the camera stays as it was.
    if (!items.empty()) m_view.camera = ViewRenderer::Fit(m_view.camera, items);
}

uint64_t Talmora::ObjectIdOfGuid(const std::string& guid) const
{
    auto it = m_byGuid.find(guid);
    // An unknown GUID gives 0.
    return it == m_byGuid.end() ? 0 : it->second;
}

const HostObject* Talmora::Object(uint64_t id) const
{
    auto it = m_objects.find(id);
    // The pointer goes into m_objects and is invalid once its model is removed or the scene is
    // closed.
    return it == m_objects.end() ? nullptr : &it->second;
}

int32_t Talmora::FindButtonByKey(const std::string& key, bool inContextMenu, std::string* error)
{
    // Only plugins whose texts hold the key are searched, and only the buttons each of them owns.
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
            // A caption matches when it equals the text or continues it with " (": the text
            // "Export" matches "Export (3)" but not "Exports".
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
    // Only names the host exports can carry a fault.
    if (!ExportedFunctions().count(function)) throw HostError("unknown function '" + function + "'");
    // Setting None removes the entry, so FaultOf falls back to no fault.
    if (fault == Fault::None)
        m_faults.erase(function);
    else
        m_faults[function] = fault;
}

void Talmora::Log(const std::string& call)
{
    // The log keeps at most kKeptCalls entries; once full, the oldest goes and the drop is
    // counted.
    if (m_calls.size() == kKeptCalls)
    {
        m_calls.pop_front();
        ++m_droppedCalls;
    }
    // Cut between UTF-8 characters.
    size_t keep = std::min(call.size(), kKeptCallBytes);
    // A byte of the form 10xxxxxx continues a UTF-8 character, so the cut moves back to the
    // character's first byte. With a limit of 10 and a three-byte character at bytes 8 to 10, keep
    // goes 10, 9, 8 and keeps 8 bytes.
    while (keep < call.size() && keep > 0 && (static_cast<unsigned char>(call[keep]) & 0xC0) == 0x80)
        --keep;
    m_calls.push_back(call.substr(0, keep));
}

Fault Talmora::FaultOf(const char* function) const
{
    // No map lookup happens while no fault is set.
    if (m_faults.empty()) return Fault::None;
    auto it = m_faults.find(function);
    return it == m_faults.end() ? Fault::None : it->second;
}

void Talmora::SetTheme(int32_t theme)
{
    m_theme = theme;
    // Overrides belong to the old theme and are dropped before the plugins are told.
    m_colorOverrides.clear();
    ChangeColors();
}

void Talmora::SetGuiColor(int32_t index, int32_t color)
{
    // An override does not notify the plugins; only SetTheme does.
    m_colorOverrides[index] = color;
}

int32_t Talmora::GuiColor(int32_t index) const
{
    auto it = m_colorOverrides.find(index);
    if (it != m_colorOverrides.end()) return it->second;
    // Without an override, the colour comes from the active theme's table.
    return testkit::ViewerThemeColor(m_theme, index);
}

uint32_t Talmora::AllObjects(uint64_t* buffer, uint32_t count) const
{
    // A null buffer or a count of 0 asks for the total; otherwise at most count ids are copied and
    // the number copied is returned. Selected and Children answer the same way.
    if (!buffer || count == 0) return static_cast<uint32_t>(m_order.size());
    uint32_t n = std::min<uint32_t>(count, static_cast<uint32_t>(m_order.size()));
    std::copy_n(m_order.begin(), n, buffer);
    return n;
}

uint32_t Talmora::Selected(uint64_t* buffer, uint32_t count) const
{
    if (!buffer || count == 0) return static_cast<uint32_t>(m_view.selected.size());
    uint32_t n = std::min<uint32_t>(count, static_cast<uint32_t>(m_view.selected.size()));
    std::copy_n(m_view.selected.begin(), n, buffer);
    return n;
}

uint32_t Talmora::Children(uint64_t id, uint64_t* buffer, uint32_t count) const
{
    std::vector<uint64_t> children;
    // All objects give each model's project id; the selection gives the selected ids; an unknown
    // id gives none.
    if (id == kAllObjectsId)
    {
        for (const SceneModel& model : m_models)
            children.push_back(model.model->ProjectId());
    }
    else if (id == kSelectedId)
        children = m_view.selected;
    else if (const HostObject* object = Object(id))
        children = object->ifc.children;
    if (!buffer || count == 0) return static_cast<uint32_t>(children.size());
    uint32_t n = std::min<uint32_t>(count, static_cast<uint32_t>(children.size()));
    std::copy_n(children.begin(), n, buffer);
    return n;
}

std::vector<uint64_t> Talmora::Expand(uint64_t id) const
{
    // All objects expand to the load order as it is, without a walk.
    if (id == kAllObjectsId) return m_order;
    std::vector<uint64_t> roots = id == kSelectedId ? m_view.selected : std::vector<uint64_t>{id};
    std::vector<uint64_t> out;
    std::set<uint64_t> seen;
    // An object stands for itself and everything below it in the decomposition.
    std::vector<uint64_t> stack(roots.rbegin(), roots.rend());
    while (!stack.empty())
    {
        uint64_t next = stack.back();
        stack.pop_back();
        const HostObject* object = Object(next);
        // Unknown ids are skipped, and seen keeps an object listed once when the selection holds
        // both it and one of its ancestors.
        if (!object || !seen.insert(next).second) continue;
        out.push_back(next);
        stack.insert(stack.end(), object->ifc.children.rbegin(), object->ifc.children.rend());
    }
    return out;
}

void Talmora::RenderView(uint32_t width, uint32_t height, uint8_t* buffer) const
{
    Overlay overlay;
    for (const DrawnLine& l : lines)
        overlay.lines.push_back({{l.line.start.x, l.line.start.y, l.line.start.z},
                                 {l.line.end.x, l.line.end.y, l.line.end.z},
                                 l.line.color});
    for (const DrawnLabel& l : labels)
        overlay.labels.push_back({l.id, {l.x, l.y, l.z}, l.color, l.title, l.text, l.bottom != 0});
    ViewRenderer::Render(m_view, SceneItems(), overlay, width, height, buffer);
}

bool Talmora::RenderScreenshot(uint32_t width, uint32_t height, uint8_t* buffer)
{
    // Each side must be from 1 to 16384 pixels; the buffer must hold width × height × 3 bytes.
    if (!buffer || width == 0 || height == 0 || width > 16384 || height > 16384) return false;
    RenderView(width, height, buffer);
    // The checksum covers exactly the RGB bytes rendered, so equal pictures give equal checksums.
    screenshots.push_back({width, height, screenshotStyle, Checksum(buffer, size_t(width) * height * 3)});
    return true;
}

double Talmora::UnitFactor() const
{
    // The first model's factor stands for the scene, and 1 when there is no model.
    return m_models.empty() ? 1.0 : m_models.front().model->UnitFactor();
}

namespace
{

// A point is written as a three-number array under its key.
void WritePoint(JsonWriter& json, const char* key, double x, double y, double z)
{
    json.BeginArray(key).Value("", x).Value("", y).Value("", z).EndArray();
}

// A missing text is written as null, so it differs from an empty string.
void WriteOptional(JsonWriter& json, const char* key, const std::optional<std::u16string>& text)
{
    if (text)
        json.Value(key, *text);
    else
        json.Null(key);
}

// The messages a dump shows: the last ones sent.
constexpr size_t kDumpedMessages = 50;

} // namespace

// The whole state as one document, its sections one after another in the order scripts read them.
void Talmora::DumpJson(std::ostream& out) const
{
    JsonWriter json(out);
    // An object that cannot be found is written by its decimal id instead of a GUID.
    auto guidOf = [&](uint64_t id)
    {
        const HostObject* o = Object(id);
        return o ? o->ifc.guid : std::to_string(id);
    };
    auto guids = [&](const char* key, const auto& ids)
    {
        json.BeginArray(key);
        for (uint64_t id : ids)
            json.Value("", guidOf(id));
        json.EndArray();
    };
    json.BeginObject();
    json.Value("language", m_language);
    // The window handle is written as an integer.
    json.Value("main_window", static_cast<uint64_t>(reinterpret_cast<uintptr_t>(MainWindow())));
    WriteRect(json, "view_rect", ViewRect());
    json.BeginArray("plugins");
    for (const auto& plugin : m_plugins)
    {
        json.BeginObject();
        json.Value("file", plugin->file);
        WriteOptional(json, "name", plugin->info.name);
        WriteOptional(json, "company", plugin->info.company);
        WriteOptional(json, "web_page", plugin->info.webPage);
        WriteOptional(json, "contact", plugin->info.contact);
        WriteOptional(json, "description", plugin->info.description);
        WriteOptional(json, "data_dir", plugin->info.dataFolder);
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
    for (const SceneModel& model : m_models)
        json.Value("", model.path);
    json.EndArray();
    json.Value("object_count", static_cast<uint64_t>(m_order.size()));
    json.Value("unit_factor", UnitFactor());
    json.BeginArray("unit_factors"); // per model, in the order loaded
    for (const SceneModel& model : m_models)
        json.Value("", model.model->UnitFactor());
    json.EndArray();
    json.BeginArray("objects");
    for (uint64_t id : m_order)
    {
        const HostObject& o = m_objects.at(id);
        json.BeginObject();
        json.Value("id", id).Value("guid", o.ifc.guid).Value("type", o.ifc.type).Value("name", o.ifc.name);
        json.Value("parent", o.ifc.parent);
        // Each object's value and active state come from the view state.
        json.Value("value", m_view.ValueOf(id)).Value("active", m_view.IsActive(id));
        json.EndObject();
    }
    json.EndArray();
    json.EndObject();

    json.BeginObject("view");
    guids("selected", m_view.selected);
    json.Value("default_value", m_view.defaultValue);
    std::vector<uint64_t> hidden;
    // Hidden objects are found by asking the view about every object in load order.
    for (uint64_t id : m_order)
        if (!m_view.IsVisible(id)) hidden.push_back(id);
    guids("hidden", hidden);
    json.BeginArray("values");
    for (const auto& [id, value] : m_view.values)
        json.BeginObject().Value("guid", guidOf(id)).Value("value", value).EndObject();
    json.EndArray();
    guids("inactive", m_view.inactive);
    json.BeginArray("colors");
    for (const auto& [id, color] : m_view.colors)
        json.BeginObject()
            .Value("guid", guidOf(id))
            .Value("color", color)
            .Value("rgba", ColorText(color))
            .EndObject();
    json.EndArray();
    const viewer::DirectionCamera& c = m_view.camera;
    json.BeginObject("camera");
    WritePoint(json, "view_point", c.view_point.x, c.view_point.y, c.view_point.z);
    WritePoint(json, "direction", c.direction.x, c.direction.y, c.direction.z);
    WritePoint(json, "up", c.up.x, c.up.y, c.up.z);
    json.Value("zoom", c.zoom).Value("fov", c.fov);
    json.EndObject();
    json.BeginArray("clipping_planes");
    for (const viewer::CuttingPlane& p : m_view.planes)
    {
        json.BeginObject();
        WritePoint(json, "direction", p.direction.x, p.direction.y, p.direction.z);
        WritePoint(json, "location", p.location.x, p.location.y, p.location.z);
        json.EndObject();
    }
    json.EndArray();
    json.Value("zoomed_to", zoomedTo);
    json.Value("measure_clears", measureClears);
    json.EndObject();

    json.BeginObject("screenshots");
    json.Value("style", screenshotStyle);
    json.BeginArray("rendered");
    for (const Screenshot& shot : screenshots)
        json.BeginObject()
            .Value("width", shot.width)
            .Value("height", shot.height)
            .Value("style", shot.style)
            .Value("checksum", shot.checksum)
            .EndObject();
    json.EndArray();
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
    json.BeginArray("entries");
    for (const auto& [name, data] : projectEntries)
        json.BeginObject().Value("name", name).Value("size", static_cast<uint64_t>(data.size())).EndObject();
    json.EndArray();
    json.EndObject();

    json.BeginArray("messages");
    // Only the last kDumpedMessages are written: with 120 messages the loop starts at index 70.
    for (size_t i = messages.size() > kDumpedMessages ? messages.size() - kDumpedMessages : 0;
         i < messages.size(); ++i)
    {
        const ReceivedMessage& m = messages[i];
        json.BeginObject()
            .Value("sender", m.sender)
            .Value("target", m.target)
            .Value("type", m.type)
            .Value("payload1", m.payload1)
            .Value("payload2", m.payload2)
            .Value("payload3", m.payload3)
            .Value("delivered", m.delivered)
            .EndObject();
    }
    json.EndArray();
    // last_reply is written only when a reply exists; otherwise the key is absent.
    if (lastReply)
        json.BeginObject("last_reply")
            .Value("type", lastReply->type)
            .Value("payload1", lastReply->payload1)
            .Value("payload2", lastReply->payload2)
            .Value("payload3", lastReply->payload3)
            .EndObject();
    json.BeginArray("message_boxes");
    // Message boxes and file dialogs come from the platform layer's record of what was shown.
    for (const pal::ShownMessageBox& box : pal::ShownMessageBoxes())
        json.BeginObject()
            .Value("caption", box.caption)
            .Value("text", box.text)
            .Value("type", static_cast<uint64_t>(box.type))
            .Value("answer", box.answer)
            .Value("owned_by_main_window", box.owner == MainWindow())
            .EndObject();
    json.EndArray();
    json.BeginArray("file_dialogs");
    for (const pal::ShownFileDialog& dialog : pal::ShownFileDialogs())
    {
        json.BeginObject()
            .Value("save", dialog.save)
            .Value("title", dialog.title)
            .Value("filter", dialog.filter)
            .Value("file_name", dialog.fileName)
            .Value("cancelled", dialog.answer.cancel);
        WriteValues(json, "paths", dialog.answer.paths);
        json.Value("filter_index", static_cast<uint64_t>(dialog.answer.filterIndex));
        json.Value("owner", static_cast<uint64_t>(reinterpret_cast<uintptr_t>(dialog.owner)));
        json.Value("owned_by_main_window", dialog.owner == MainWindow()).EndObject();
    }
    json.EndArray();

    json.BeginObject("draw");
    json.Value("count", drawCount);
    json.Value("line_count", static_cast<uint64_t>(lines.size()));
    json.BeginArray("lines");
    for (const DrawnLine& l : lines)
    {
        json.BeginObject();
        WritePoint(json, "start", l.line.start.x, l.line.start.y, l.line.start.z);
        WritePoint(json, "end", l.line.end.x, l.line.end.y, l.line.end.z);
        json.Value("color", l.line.color).Value("rgba", ColorText(l.line.color));
        json.BeginArray("flags")
            .Value("", l.line.flag1)
            .Value("", l.line.flag2)
            .Value("", l.line.flag3)
            .EndArray();
        json.Value("during_draw", l.duringDraw);
        json.EndObject();
    }
    json.EndArray();
    json.BeginArray("labels");
    for (const DrawnLabel& l : labels)
    {
        // Unlike guidOf, a label on an unknown object gets an empty GUID.
        json.BeginObject()
            .Value("id", l.id)
            .Value("guid", Object(l.id) ? Object(l.id)->ifc.guid : std::string());
        WritePoint(json, "position", l.x, l.y, l.z);
        json.Value("color", l.color).Value("title", l.title).Value("text", l.text);
        json.Value("style", l.style).Value("bottom", l.bottom).Value("during_draw", l.duringDraw);
        json.EndObject();
    }
    json.EndArray();
    json.EndObject();
    // The window tree is written as its own section, under the same open object.
    WindowDriver::WriteWindows(json, MainWindow());
    WriteValues(json, "item_commands", itemCommands);
    WriteValues(json, "calls", m_calls);
    // The number of calls dropped from the bounded log shows how many are missing from "calls".
    json.Value("calls_dropped", m_droppedCalls);
    json.EndObject();
}

} // namespace talmora
