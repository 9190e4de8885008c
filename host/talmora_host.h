#pragma once
// The stand-in Talmora: models, view, ribbon, texts, project file and the plugins it loaded. The
// exported viewer API (host_api.cpp) and the script runner work on it. One host is current per
// process; each loaded plugin has its own pid, which leads back to the host. The view follows the
// viewer: an object's state is its visibility value (with a default for all objects) and its
// active flag, selection keeps its order, and pictures of the view (view_renderer.h) show the
// camera, colours, selection, visibility and clipping planes.

#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <optional>
#include <ostream>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "host/host_windows.h"
#include "host/ifc_model.h"
#include "host/text_table.h"
#include "host/view_renderer.h"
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
    int controlGroup = 1;       // the control group of its group it was made in (from 1)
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

// A 3D label or overlay line. Those drawn during a draw event belong to that draw and are drawn
// again by the next; those drawn outside one stay until the view state is replaced, the
// measurement is cleared or the model closes, as the viewer keeps them.
struct DrawnLabel
{
    uint32_t color = 0;
    uint64_t id = 0;
    double x = 0, y = 0, z = 0;
    std::u16string title;
    std::u16string text;
    int32_t style = 0;
    int32_t bottom = 0;
    bool duringDraw = false;
};

struct DrawnLine
{
    viewer::Line line{};
    bool duringDraw = false;
};

// What a plugin tells of itself; a field the plugin left null is absent.
struct PluginInformation
{
    std::optional<std::u16string> name;
    std::optional<std::u16string> company;
    std::optional<std::u16string> webPage;
    std::optional<std::u16string> contact;
    std::optional<std::u16string> description;
    std::optional<std::u16string> dataFolder;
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
    PluginInformation info;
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

// A model of the scene: its file and what was read from it.
struct SceneModel
{
    std::string path; // absolute, bytes as the file system has them
    std::unique_ptr<IfcModel> model;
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

    // Plugins. Loading a library that is already loaded is refused (HostError).
    LoadedPlugin& LoadPlugin(const std::string& path);
    // Refused (HostError) while a modal loop runs, which a plugin's code is under: the viewer's
    // window is blocked then, as the real viewer's is by a plugin's dialog, box or menu.
    void UnloadPlugins();
    const std::vector<std::unique_ptr<LoadedPlugin>>& Plugins() const { return m_plugins; }
    void AddFakePlugin(const std::string& name);
    // A message from a named sender to a plugin (loaded or fake); true when delivered.
    bool SendMessage(const std::string& sender, const std::string& target, viewer::PluginMessage* message);

    // Models and project files. Adding a project adds its models and lets the plugins read its
    // entries.
    void OpenFile(const std::string& path, bool add);
    // Refuses to write over a model file of the scene.
    void SaveProject(const std::string& path);
    void CloseModel();
    const std::vector<SceneModel>& Models() const { return m_models; }

    // Events to every plugin that registered for them; an unknown event name is a HostError.
    void FireEvent(const std::string& event);
    static bool IsEventName(const std::string& event);
    void ChangeSelection(const std::vector<uint64_t>& ids);
    // A click in the 3D view: the clicked point becomes what get_clicked_pos reports and the
    // object (if any) the selection, or with addToSelection added to it (taken out when it was in
    // it); the plugins hear of the selection change.
    void ClickInView(const viewer::RelativePos& pos, bool addToSelection = false);
    void Draw();
    // A new frame is drawn when the view next paints, in whatever message loop runs then (a
    // plugin's menu or dialog included), or at the next Pump.
    void RequestRedraw();
    // Runs the window system's queue to idle as the viewer's message loop would (posted messages,
    // input, timers due, paints) and a pending redraw; with a time, moves the window system's clock
    // on by it, firing the timers that fall due in order.
    void Pump(uint64_t milliseconds = 0);
    void ChangeColors();
    void ClickButton(int32_t id);
    std::vector<int32_t> BuildContextMenu();
    // The viewer's own ribbon commands (item_command); false for an unknown item or command.
    bool RunItemCommand(const std::string& item, const std::string& command);
    // Fits the camera to the objects of a group or object id.
    void ZoomTo(uint64_t id);
    void ClearOverlay();

    // Lookups for scripts.
    uint64_t ObjectIdOfGuid(const std::string& guid) const;
    const HostObject* Object(uint64_t id) const;
    // The button or context-menu item whose caption is the text of the key in its plugin's table.
    int32_t FindButtonByKey(const std::string& key, bool contextMenu, std::string* error);

    void SetLanguage(const std::string& code) { m_language = pal_u16(code); }
    // An unknown function name is a HostError.
    void SetFault(const std::string& function, Fault fault);
    void SetTheme(int32_t theme);
    void SetGuiColor(int32_t index, int32_t color);
    void SetTouchMode(bool on) { m_touchMode = on; }
    void SetClickedPos(const viewer::RelativePos& pos) { clickedPos = pos; }
    // Moves the 3D view window; the main window grows to hold it.
    void SetViewRect(const RECT& rect);

    void DumpJson(std::ostream& out) const;
    // The record of the plugins' calls keeps the latest kKeptCalls, each cut to kKeptCallBytes,
    // whatever the length of a session: what `dump` writes.
    static constexpr size_t kKeptCalls = 10000;
    static constexpr size_t kKeptCallBytes = 200;
    void Log(const std::string& call);
    const std::deque<std::string>& Calls() const { return m_calls; }
    // The calls made that the record no longer holds.
    uint64_t DroppedCalls() const { return m_droppedCalls; }
    Fault FaultOf(const char* function) const;

    // State behind the API.
    uint32_t AllObjects(uint64_t* buffer, uint32_t count) const;
    uint32_t Selected(uint64_t* buffer, uint32_t count) const;
    uint32_t Children(uint64_t id, uint64_t* buffer, uint32_t count) const;
    // A group id to its objects, an object to itself and the objects below it; nothing for an
    // unknown id.
    std::vector<uint64_t> Expand(uint64_t id) const;
    ViewState& View() { return m_view; }
    const ViewState& View() const { return m_view; }
    // The 3D view's window rectangle on the screen.
    RECT ViewRect() const { return m_windows->ViewRect(); }
    // The main window the plugins' dialogs and message boxes belong to: a top-level window of the
    // window system with the 3D view as its child.
    HWND MainWindow() const { return m_windows->Main(); }
    HWND ViewWindow() const { return m_windows->View(); }
    // The cubes the view draws: every object without children, in the scene's order. Drawing,
    // picking and the orbit's pivot all take this one layout.
    std::vector<SceneItem> SceneItems() const;
    bool RenderScreenshot(uint32_t width, uint32_t height, uint8_t* buffer);
    // The picture of the view with the overlay, as the view window shows it; records nothing.
    void RenderView(uint32_t width, uint32_t height, uint8_t* buffer) const;
    // Metres per length unit of the model the question concerns. The viewer answers for the
    // first model loaded, whatever the others use; 1.0 without a model.
    double UnitFactor() const;
    bool Drawing() const { return m_drawing; }

    std::u16string loadedPath;
    bool fileWasAdded = false;
    bool needSave = false;
    int32_t clickedButton = 0;
    uint32_t drawObjectId = 0;
    int32_t screenshotStyle = 0;
    struct Screenshot
    {
        uint32_t width = 0;
        uint32_t height = 0;
        int32_t style = 0;
        uint32_t checksum = 0; // CRC-32 of the picture's bytes
    };
    std::vector<Screenshot> screenshots; // every picture rendered, in order
    bool redrawPending = false;
    int drawCount = 0;
    std::optional<viewer::RelativePos> clickedPos;
    std::vector<DrawnLine> lines;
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

    // Project entries: every entry of the opened project is kept and saved again, except those of
    // a folder ("name/...") that some plugin rewrote in this save; readable while a project loads,
    // writable while one saves.
    bool projectLoading = false;
    bool projectSaving = false;
    std::map<std::string, std::vector<uint8_t>> projectEntries;
    const std::vector<uint8_t>* readEntry = nullptr;
    size_t readOffset = 0;
    std::string writeEntry;
    std::set<std::string> writtenEntries; // in the save under way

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
    void OpenProject(const std::string& path, bool add);
    void DropDrawnDuringDraw();
    void RemoveModelsFrom(size_t first);
    void UnloadEvery();
    void CloseFormsOf(LoadedPlugin* plugin);

    std::ostream& m_log;
    std::vector<std::unique_ptr<LoadedPlugin>> m_plugins;
    std::vector<SceneModel> m_models;
    std::map<uint64_t, HostObject> m_objects;
    std::vector<uint64_t> m_order;
    std::map<std::string, uint64_t> m_byGuid;
    ViewState m_view;
    bool m_ownsApplication = false;
    std::unique_ptr<HostWindows> m_windows;
    std::u16string m_language = u"en";
    bool m_touchMode = false;
    int32_t m_theme = 0;
    bool m_drawing = false;
    std::map<int32_t, int32_t> m_colorOverrides;
    std::map<std::string, Fault> m_faults;
    std::deque<std::string> m_calls;
    uint64_t m_droppedCalls = 0;
};

} // namespace talmora
