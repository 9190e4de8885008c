#pragma once
// The plugin's central object: it answers every event of the viewer, owns the user's topics
// (TopicSession), what the view shows of them (ViewState), default lists and identity, and keeps
// the plugin's entries in the viewer's project file.

#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "archive/file_format.h"
#include "model/default_config.h"
#include "model/tl_comment_file.h"
#include "model/user.h"
#include "platform/controls/controls.h"
#include "platform/controls/hint_window_class_scope.h"
#include "platform/rtl/memory_stream.h"
#include "platform/rtl/object.h"
#include "platform/rtl/ustring.h"
#include "platform/xml/xml_intf.h"
#include "plugin/bcf_exporter.h"
#include "plugin/command_scope.h"
#include "plugin/entry_storage.h"
#include "plugin/plugin_viewer_port.h"
#include "plugin/ribbon_buttons.h"
#include "plugin/topic_session.h"
#include "plugin/view_state.h"
#include "plugin/window_makers.h"
#include "sdk/vcl_zm_plugin_base.h"

class DocumentReference;
class FileTLFReader;
class FileTLFWriter;
class TLFReader;
class TLFWriter;
class Viewpoint;
class ColorWindow;
class TopicsWindow;
class UserSettings;
class ZM_common_grid;
class ZM_Panel;
class ZM_splitter;

// The class the plugin object builds on.
using PluginBaseClass = vcl_zm::PluginBase;

class Plugin : public PluginBaseClass
{
public:
    explicit Plugin(HINSTANCE module);
    ~Plugin() override;

    void get_plugin_info(viewer::PluginInfo* info) override;
    void on_plugin_load(void* pid, bool flag, HWND window) override;
    void on_plugin_unload() override;
    void on_gui_colors_change() override;
    void on_model_load() override;
    void on_save_tlf() override;
    void on_selection_change() override;
    void on_hover() override;
    void on_draw() override;
    void on_plugin_message(const char16_t* sender, viewer::PluginMessage* message) override;
    void on_context_menu() override;
    void on_button_click(int32_t id) override;

    // ---- The object (plugin.cpp) ----
    void RecreateCommentFile();
    UnicodeString DefaultCfgPath() const;
    UnicodeString UserCfgPath() const;
    // "user.cfg" read; when it could not be and was set aside, the user is told first.
    TObjectPtr<UserSettings> ReadUserSettings();
    // An empty name becomes "unknown".
    void SetUserName(const UnicodeString& name);
    // The user may edit every topic and comment, not only their own.
    void SetEditAll(bool editAll);
    // Marks the plugin's data and the viewer's project as changed (true) or saved (false). An
    // edit of a topic goes through the store, which stamps it.
    void DataWasChanged(bool changed);
    // The empty notice to the sibling plugin.
    void DisableKorvane();
    void SetButtonsState(bool disable);
    void UpdateTopicButtonCaption();
    bool IsDarkTheme();
    bool IsWhiteTheme();
    void SetupGridColors(ZM_common_grid* grid);
    void SetupPanelColors(ZM_Panel* panel);
    void SetupSplitterColors(ZM_splitter* splitter);

    // Every loop of the plugin (a dialog, a question box, a popup menu, a file dialog) runs through
    // a CommandScope, which holds what its command acts on. The scope a loop opens, for a caller
    // that cannot hand its loop over: events that would free or replace topics wait while any such
    // scope is open. End lets what waited run; a scope left without End (an exception) leaves that
    // to the next loop's end or event.
    class ModalScope
    {
    public:
        explicit ModalScope(Plugin& plugin);
        ~ModalScope();
        ModalScope(const ModalScope&) = delete;
        ModalScope& operator=(const ModalScope&) = delete;
        void End();

    private:
        Plugin& m_plugin;
        bool m_open = true;
    };
    bool InModalDialog() const { return m_modalDepth > 0; }

    // ---- Capture, views and the 3D label (plugin_view.cpp) ----
    Topic* CreateAndUpdateTopic();
    void UpdateTopic(Topic* topic, bool screenshot);
    // The capture of a topic being made (created or imported): the data are marked changed, but
    // no topic counts as edited.
    void CaptureNewTopic(Topic* topic, bool screenshot);
    Comment* CreateCommentForTopic(Topic* topic);
    // A PNG of the 3D view, positioned at its end; null without a picture.
    std::unique_ptr<TMemoryStream> GetScreenShot();
    void SetViewFromTopic(Topic* topic);
    void SetViewerFromActiveComment(Topic* topic);
    void BeginUpdateTooltipPos(Topic* topic);
    void UpdateTooltip(Topic* topic, bool show);
    void RemoveTooltip(Topic* topic);
    void UpdateLabel();
    void GetViewState(std::vector<uint8_t>& state);
    void SetViewState(const std::vector<uint8_t>& state);
    // Null when the viewer has no view state.
    std::unique_ptr<std::vector<uint8_t>> GetViewerState();
    void GetLastSelected();
    static uint32_t get_color(int32_t index);

    // ---- Commands (plugin_commands.cpp) ----
    // Opens the topics window or brings it to the front, with the topic selected when not null.
    void ShowFormTopics(Topic* topic);
    // The load and save commands with their dialogs (plugin_file_commands.cpp); false when the
    // user declined a question, so that the command's final step is skipped.
    bool LoadCommand();
    bool SaveCommand();

    // ---- The plugin's entries (plugin_storage.cpp) ----
    // Reads the entries into a store of their own, which replaces the current one; after a
    // failure (reported) the current store stays as it was and the answer is false.
    bool LoadCommentsFromTLF(TLFReader* reader);
    // Adds the own topics document's topics to the store; false (reported) when its version is
    // refused. An unreadable document raises.
    bool LoadCommentsFile(TMemoryStream* stream);
    bool SaveCommentsToTLF(TLFWriter* writer);
    void SaveCommentsFile(TMemoryStream* stream);
    void UpdateCommitedStatus();
    static void ThrowIfFalse(bool value);

    // ---- BCF import (plugin_bcf_import.cpp) ----
    // Replaces the topics with those of a BCF archive (1.0, 2.0 or 2.1) opened with an empty
    // entry prefix, applying its viewpoints to the view and capturing them back; reports to the
    // user itself. An archive refused as a whole (unsafe or damaged entries, a version it cannot
    // read, topics inside an extra folder) changes nothing.
    void LoadBCF(FileTLFReader* reader);
    // ---- BCF export (plugin_bcf_export.cpp) ----
    // Writes every topic into a new BCF archive at the path: FileFormat::Bcf_1_0, Bcf_2_0 or
    // Bcf_2_1. The file is replaced only by a complete archive; after a failure (reported), or when
    // the model or the topics changed while its question waited, it stays as it was and the answer
    // is false.
    bool ExportBCF(const UnicodeString& path, FileFormat format);

    // Prefix of every entry the plugin keeps in the project file and in its own containers.
    static const UnicodeString TlfSubDirectory;

    // ---- What the windows read ----
    // The user's topics: the store, its changed mark and its stamps.
    const TopicSession& Session() const { return m_session; }
    // The user's topic store (null only while the plugin is unloaded).
    TLCommentFile* Store() const { return m_session.Store(); }
    const User& CurrentUser() const { return user; }
    // The active topic, its label and the views kept.
    const ViewState& View() const { return m_view; }
    // The last BCF import met viewpoints naming objects the model lacks.
    bool MissingGuids() const { return missing_guids; }
    // Every object of the scene.
    const std::vector<uint64_t>& AllObjectIds() const { return all_object_ids; }
    DefaultConfig* Defaults() const { return default_config.get(); }

    // The ribbon's buttons; the viewer hands out their ids when the plugin loads.
    RibbonButtons buttons;

    // ---- The plugin's windows, made by the window layer's makers ----
    // How the windows of the layer above are made; given when the library loads.
    WindowMakers windowMakers;
    // The topics window; null until it is first opened.
    TopicsWindow* frm_topics = nullptr;
    // The holder of the colour dialogs; null until the first colour command.
    ColorWindow* frm_color = nullptr;

private:
    friend class CommandScope;

    // Runs one loop and whatever must see the same topics right after it; answers the loop's
    // answer. Events that would free or replace topics wait while any loop runs and take effect,
    // in the order they came, when the outermost returns: here, not in a destructor, so that an
    // exception of theirs goes on to the message handler that opened the loop.
    int Modal(const std::function<int()>& loop);

    std::vector<uint64_t> all_object_ids;
    FileFormat load_format = FileFormat::OwnDocument;
    User user;
    ViewState m_view;
    TObjectPtr<DefaultConfig> default_config;
    int32_t document_version = 2;
    // The last BCF import met viewpoints naming objects the model lacks.
    bool missing_guids = false;

    // The colour commands: the dialog with alpha or the one without, then the selection step.
    void SetColorOfSelection(bool alpha);
    // Keeps the selected objects as the last selection and clears the selection.
    void KeepAndClearSelection();
    void ShowDefaultView();
    void ShowUserDialog();
    // Captures the view into the topic of the store without marking anything.
    void CaptureView(TLCommentFile& store, Topic* topic, bool screenshot);
    // Visibility, colours, selection and clipping planes of the view into the viewpoint.
    void CaptureComponents(Viewpoint& viewpoint);
    // Sends the sibling notice, then redraws.
    void NoticeAndRedraw();
    // Ends the topics window's open editor with its text kept: before the user, or what the user
    // may edit, changes.
    void KeepOpenEdits();
    // The store's replacement: everything pointing into the old one is forgotten.
    void ReplaceCommentFile(std::unique_ptr<TLCommentFile> store);
    std::unique_ptr<TLCommentFile> NewCommentFile() const;
    // A topic's view: its stored view state or its active comment's viewpoint.
    void ShowViewOf(Topic* topic, bool viewpoint);
    // What a read of topics tells the user once what it read is in place (or waits to be): one
    // message box of paragraphs, the error icon when one of them tells of an error.
    struct ReadReport
    {
        UnicodeString text;
        bool error = false;
        void Add(const UnicodeString& paragraph, bool isError);
    };
    void Tell(const ReadReport& report);
    // Renewed GUIDs, told beside whatever else the read tells.
    void AddRenewals(ReadReport& report, bool renewed);
    // The text of `key` over a list of topics, given by title and GUID: the first few, one a line.
    UnicodeString TopicsParagraph(const char* key,
                                  const std::vector<std::pair<UnicodeString, UnicodeString>>& topics);
    // Runs the action now, or when the last loop returns.
    void RunOrDefer(std::function<void()> action);
    // Runs what waited for the loops, once none runs.
    void RunHeldBack();
    // The entries read into a new store; null after a failure (for a project's entries, the report
    // says that they are kept). A named own container the user chose is refused without its
    // document: it would only take the user's topics away.
    std::unique_ptr<TLCommentFile> ReadEntries(TLFReader& reader, bool project, ReadReport& report,
                                               const UnicodeString& container = UnicodeString());
    bool SaveEntries(TLCommentFile& store, TLFWriter& writer);
    // The store that events act on: that of a model load waiting for a dialog, else the user's.
    TLCommentFile& CurrentStore();
    // The error box of the storage operations.
    void ShowError(const char* key);
    // The scene as the viewer shows it now.
    CommandScope::Scene CurrentScene();
    // The plugin's question on the viewer's window: true for Yes.
    bool AskYesNo(const UnicodeString& text);
    // A message box of the plugin on the viewer's window, a loop of a command on no topic.
    int ShowMessage(const UnicodeString& text, UINT type);
    // What the user is told of a settings file set aside as it was read: which file, why, where
    // it went and what is used instead (the text of the key `instead`); empty when it was read.
    UnicodeString SetAsideText(const ZM_config& settings, const char* instead);
    // The text, when there is one, in the plugin's warning box.
    void TellSetAside(const UnicodeString& text);
    // The load command's reading of the chosen file; what it tells comes last.
    void LoadFile(const UnicodeString& fileName);
    // The BCF import without its report; true when the archive's topics took the user's place.
    bool ImportBCF(FileTLFReader& reader, ReadReport& report);
    // The save command's writing for the dialog's name and filter index; false when the user
    // declined to overwrite.
    bool SaveFile(CommandScope& scope, const UnicodeString& chosenName, int filterIndex);
    // The export within the command's scope, its question one more loop of it.
    bool ExportBCF(CommandScope& scope, const UnicodeString& path, FileFormat format);
    // What the BCF exchange uses of the viewer.
    PluginViewerPort m_viewerPort{*this};
    TopicSession m_session;
    EntryStorage m_entryStorage{document_version};
    BcfExporter m_exporter{m_viewerPort};

    std::unique_ptr<pal::HintWindowClassScope> m_hintWindowClass;
    int m_modalDepth = 0;
    std::vector<std::function<void()>> m_deferred;
    // A model load that came while a dialog was open, put in place when the dialog closes: the
    // store read from it (later events already act on it) and what goes with it.
    struct PendingLoad
    {
        std::unique_ptr<TLCommentFile> store;
        std::vector<uint64_t> objects;
        bool project = false;
        bool unreadEntries = false;
        bool changed = false;
        Topic* active = nullptr;
    };
    std::unique_ptr<PendingLoad> m_pending;
    // The project holds entries of the plugin that could not be read.
    bool m_unreadEntries = false;
    // Every model load the plugin heard of: a project opened again is another scene.
    uint64_t m_modelLoads = 0;
};
