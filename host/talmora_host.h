#pragma once
// The stand-in Talmora: models, view, ribbon, texts, project file and the plugins it loaded. The
// exported viewer API (host_api.cpp) and the script runner work on it. One host is current per
// process; each loaded plugin has its own pid, which leads back to the host.

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <ostream>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "host/ifc_model.h"
#include "host/text_table.h"
#include "host/view_state.h"
#include "sdk/viewer_records.h"

namespace talmora
{

class HostError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

// The ids that stand for groups, outside the range of model objects.
constexpr uint64_t kAllObjectsId = 0xFFFFFFFF00000001ull;
constexpr uint64_t kSelectedId = 0xFFFFFFFF00000002ull;

struct HostObject
{
    IfcObject ifc;
    uint64_t project = 0;
    std::u16string name;
    std::u16string type;
    std::u16string guid;
};

struct RibbonButton
{
    int32_t id = 0;
    int32_t group = 0;  // -1: an item placed under another button
    int32_t parent = 0; // the button it was placed under, 0 none
    std::string kind;   // "button", "dropdown", "sub", "sub2"
    std::u16string caption;
    std::u16string hint;
    bool hasHint = false;
    std::u16string image;
    std::u16string smallImage;
    bool enabled = true;
    viewer::EventCallback callback = nullptr;
    std::vector<int32_t> items; // children in order; 0 is a separator
    struct LoadedPlugin* owner = nullptr;
};

struct RibbonGroup
{
    int32_t id = 0;
    std::u16string caption;
    int controlGroups = 1;
    struct LoadedPlugin* owner = nullptr;
};

struct ReceivedMessage
{
    std::string sender;
    std::string target;
    int32_t type = 0;
    uint64_t payload1 = 0;
    uint64_t payload2 = 0;
    uint64_t payload3 = 0;
    bool delivered = false;
};

struct DrawnLabel
{
    uint32_t color = 0;
    uint64_t id = 0;
    double x = 0, y = 0, z = 0;
    std::u16string title;
    std::u16string text;
    int32_t bottom = 0;
};

// One plugin the host loaded. Its address is the pid the plugin gets.
struct LoadedPlugin
{
    class Talmora* host = nullptr;
    std::string path;
    std::string file; // the file name, as plugins name each other
    void* handle = nullptr;
    struct Exports
    {
        void (*get_api_verion)(const viewer::ApiVersion*, viewer::ApiVersion*) = nullptr;
        void (*get_plugin_info)(viewer::PluginInfo*) = nullptr;
        void (*on_plugin_load)(void*, bool, HWND) = nullptr;
        void (*on_plugin_unload)() = nullptr;
        void (*on_gui_colors_change)() = nullptr;
        int32_t (*on_drag_enter)(const char*, int32_t, int32_t) = nullptr;
        int32_t (*on_drag_over)(int32_t, int32_t, int32_t) = nullptr;
        int32_t (*on_drop)(const char*, int32_t, int32_t, int32_t) = nullptr;
    } exports;
    viewer::ApiVersion version{};
    std::u16string info[6]; // name, company, web page, contact, description, data folder
    bool infoPresent[6] = {};
    std::vector<std::string> registered; // event names in registration order
    std::map<std::string, void*> callbacks;
    TextTable texts;
    std::string textsPath;
    int32_t currentGroup = 0;
};

enum class Fault
{
    None,
    Fail,  // the function answers its failure value and does nothing
    Throw, // the function raises an exception (set_visible_many_objects documents one)
};

class Talmora
{
public:
    explicit Talmora(std::ostream& log);
    ~Talmora();

    Talmora(const Talmora&) = delete;
    Talmora& operator=(const Talmora&) = delete;

    // The host that a pid leads to; null for a pid no live host gave out.
    static LoadedPlugin* PluginOfPid(void* pid);

    // Plugins.
    LoadedPlugin& LoadPlugin(const std::string& path);
    void UnloadPlugins();
    const std::vector<std::unique_ptr<LoadedPlugin>>& Plugins() const { return m_plugins; }
    void AddFakePlugin(const std::string& name);
    // A message from a named sender to a plugin (loaded or fake); true when delivered.
    bool SendMessage(const std::string& sender, const std::string& target, viewer::PluginMessage* message);

    // Models and project files.
    void OpenFile(const std::string& path, bool add);
    void SaveProject(const std::string& path);
    void CloseModel();

    // Events to every plugin that registered for them.
    void FireEvent(const std::string& event);
    void ChangeSelection(const std::set<uint64_t>& ids);
    void Draw();
    void Pump();
    void ChangeColors();
    void ClickButton(int32_t id);
    std::vector<int32_t> BuildContextMenu();

    // Lookups for scripts.
    uint64_t ObjectIdOfGuid(const std::string& guid) const;
    const HostObject* Object(uint64_t id) const;
    // The button or context-menu item whose caption is the text of the key in its plugin's table.
    int32_t FindButtonByKey(const std::string& key, bool contextMenu, std::string* error);

    void SetLanguage(const std::string& code) { m_language = pal_u16(code); }
    void SetFault(const std::string& function, Fault fault);
    void SetTheme(int32_t theme);
    void SetGuiColor(int32_t index, int32_t color);
    void SetTouchMode(bool on) { m_touchMode = on; }
    void SetClickedPos(const viewer::RelativePos& pos) { clickedPos = pos; }
    void SetViewRect(const RECT& rect) { m_viewRect = rect; }

    void DumpJson(std::ostream& out) const;
    void Log(const std::string& call) { m_calls.push_back(call); }
    const std::vector<std::string>& Calls() const { return m_calls; }
    Fault FaultOf(const char* function) const;

    // State behind the API.
    uint32_t AllObjects(uint64_t* buffer, uint32_t count) const;
    uint32_t Selected(uint64_t* buffer, uint32_t count) const;
    uint32_t Children(uint64_t id, uint64_t* buffer, uint32_t count) const;
    std::vector<uint64_t> Expand(uint64_t id) const; // a group id to its objects, else the object
    ViewState& View() { return m_view; }
    const ViewState& View() const { return m_view; }
    const RECT& ViewRect() const { return m_viewRect; }
    bool RenderScreenshot(uint32_t width, uint32_t height, uint8_t* buffer) const;
    double UnitFactor() const;

    std::u16string loadedPath;
    bool fileWasAdded = false;
    bool needSave = false;
    int32_t clickedButton = 0;
    uint32_t drawObjectId = 0;
    int32_t screenshotStyle = 0;
    bool redrawPending = false;
    std::optional<viewer::RelativePos> clickedPos;
    std::vector<viewer::Line> lines;
    std::vector<DrawnLabel> labels;
    std::vector<std::string> itemCommands;
    int measureClears = 0;
    uint64_t zoomedTo = 0;
    std::vector<int32_t> contextMenu;
    bool buildingContextMenu = false;

    // Ribbon.
    std::map<int32_t, RibbonGroup> groups;
    std::map<int32_t, RibbonButton> buttons;
    int32_t nextId = 1;

    // Project entries: readable while a project loads, writable while one saves.
    bool projectLoading = false;
    bool projectSaving = false;
    std::map<std::string, std::vector<uint8_t>> projectEntries;
    const std::vector<uint8_t>* readEntry = nullptr;
    size_t readOffset = 0;
    std::string writeEntry;

    std::u16string LanguageCode() const { return m_language; }
    bool TouchMode() const { return m_touchMode; }
    int32_t Theme() const { return m_theme; }
    int32_t GuiColor(int32_t index) const;

    std::map<std::string, std::vector<ReceivedMessage>> fakeInboxes;
    std::vector<ReceivedMessage> messages; // every message sent, in order
    std::optional<viewer::PluginMessage> lastReply;

private:
    static std::u16string pal_u16(const std::string& s);
    void LoadModelFile(const std::string& path, bool add);

    std::ostream& m_log;
    std::vector<std::unique_ptr<LoadedPlugin>> m_plugins;
    std::vector<std::unique_ptr<IfcModel>> m_models;
    std::map<uint64_t, HostObject> m_objects;
    std::vector<uint64_t> m_order;
    std::map<std::string, uint64_t> m_byGuid;
    ViewState m_view;
    RECT m_viewRect{0, 0, 800, 600};
    std::u16string m_language = u"en";
    bool m_touchMode = false;
    int32_t m_theme = 0;
    std::map<int32_t, int32_t> m_colorOverrides;
    std::map<std::string, Fault> m_faults;
    std::vector<std::string> m_calls;
};

} // namespace talmora
