#pragma once
// The plugin's central object: it answers every event of the viewer, owns the topic store, the
// user's default lists and identity, and keeps the plugin's entries in the viewer's project file.

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "model/default_config.h"
#include "model/file_format.h"
#include "model/tl_comment_file.h"
#include "model/user.h"
#include "platform/controls/controls.h"
#include "platform/rtl/memory_stream.h"
#include "platform/rtl/object.h"
#include "platform/rtl/ustring.h"
#include "sdk/vcl_zm_plugin_base.h"

class TLFReader;
class TLFWriter;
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
    // An empty name becomes "unknown".
    void SetUserName(const UnicodeString& name);
    // Marks the plugin's data and the viewer's project as changed (true) or saved (false). With
    // true the active topic counts as edited: the topics window stamps it when it next shows it.
    void DataWasChanged(bool changed);
    // The same, with the topic that was really edited (null: none, as for a new or imported one).
    void DataWasChanged(bool changed, Topic* edited);
    // The empty notice to the sibling plugin.
    void DisableKorvane();
    void SetButtonsState(bool disable);
    void UpdateTopicButtonCaption();
    bool IsDarkTheme();
    bool IsWhiteTheme();
    void SetupGridColors(ZM_common_grid* grid);
    void SetupPanelColors(ZM_Panel* panel);
    void SetupSplitterColors(ZM_splitter* splitter);

    // While a modal dialog of the plugin is open, events that would delete or replace topics under
    // it wait until the last such dialog closes. Dialogs open one of these around ShowModal.
    class ModalScope
    {
    public:
        explicit ModalScope(Plugin& plugin);
        ~ModalScope();
        ModalScope(const ModalScope&) = delete;
        ModalScope& operator=(const ModalScope&) = delete;

    private:
        Plugin& m_plugin;
    };
    bool InModalDialog() const { return m_modalDepth > 0; }

    // ---- Capture, views and the 3D label (plugin_view.cpp) ----
    Topic* CreateAndUpdateTopic();
    void UpdateTopic(Topic* topic, bool screenshot);
    // The capture of a topic being made (created or imported): the data are marked changed, but
    // no topic counts as edited.
    void CaptureNewTopic(Topic* topic, bool screenshot);
    Comment* CreateCommentForTopic(Topic* topic);
    // A PNG of the 3D view (owned by the caller), positioned at its end; null without a picture.
    TMemoryStream* GetScreenShot();
    void SetViewFromTopic(Topic* topic);
    void SetViewerFromActiveComment(Topic* topic);
    void BeginUpdateTooltipPos(Topic* topic);
    void UpdateTooltip(Topic* topic, bool show);
    void RemoveTooltip(Topic* topic);
    void UpdateLabel();
    void GetViewState(std::vector<uint8_t>& state);
    void SetViewState(const std::vector<uint8_t>& state);
    // Null when the viewer has no view state.
    std::vector<uint8_t>* GetViewerState();
    void GetLastSelected();
    static uint32_t get_color(int32_t index);

    // ---- Commands (plugin_commands.cpp) ----
    // Opens the topics window or brings it to the front, with the topic selected when not null.
    void ShowFormTopics(Topic* topic);
    // The load and save commands with their dialogs; false when the user declined a question, so
    // that the command's final step is skipped.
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

    // ---- Messages of other plugins (plugin_messages.cpp) ----
    void DeleteTopicsWithPluginTag(int64_t tag);

    // Prefix of every entry the plugin keeps in the project file and in its own containers.
    static const UnicodeString TlfSubDirectory;

    int32_t btn_topics = 0;
    int32_t btn_new_topic = 0;
    int32_t btn_user = 0;
    int32_t btn_import_export = 0;
    int32_t btn_save = 0;
    int32_t btn_load = 0;
    int32_t btn_set_color = 0;
    int32_t btn_custom = 0;
    int32_t btn_cutom_no_alpha = 0;
    int32_t btn_original = 0;
    int32_t btn_last_selection = 0;
    int32_t btn_default_state = 0;
    int32_t btn_replace_default_state = 0;
    std::vector<uint64_t> all_object_ids;
    FileFormat load_format = FileFormat::OwnDocument;
    User user;
    std::unique_ptr<TLCommentFile> comment_file;
    Topic* active_topic = nullptr;
    bool label_pos_requested = false;
    std::vector<uint64_t> last_selection;
    std::vector<uint8_t> default_view_state;
    bool data_changed = false;
    LabelInfo label_info{};
    UnicodeString label_title;
    UnicodeString label_text;
    TObjectPtr<DefaultConfig> default_config;
    int32_t document_version = 2;
    bool missing_guids = false;

private:
    // The colour commands: the dialog with alpha or the one without, then the selection step.
    void SetColorOfSelection(bool alpha);
    // Keeps the selected objects as the last selection and clears the selection.
    void KeepAndClearSelection();
    void ShowDefaultView();
    void ShowUserDialog();
    // Captures the view into the topic without marking anything.
    void CaptureView(Topic* topic, bool screenshot);
    // Sends the sibling notice, then redraws.
    void NoticeAndRedraw();
    // The store's replacement: everything pointing into the old one is forgotten.
    void ReplaceCommentFile(std::unique_ptr<TLCommentFile> store);
    std::unique_ptr<TLCommentFile> NewCommentFile() const;
    // A topic's view: its stored view state or its active comment's viewpoint.
    void ShowViewOf(Topic* topic, bool viewpoint);
    // Runs the action now, or when the last modal dialog closes.
    void RunOrDefer(std::function<void()> action);
    // The entries read into a new store; null after a reported failure.
    std::unique_ptr<TLCommentFile> ReadEntries(TLFReader& reader);
    bool LoadDocument(TLCommentFile& store, TMemoryStream* stream);
    // The error box of the storage operations.
    void ShowError(const char* key);

    THintWindowClass m_previousHintWindowClass = nullptr;
    int m_modalDepth = 0;
    std::vector<std::function<void()>> m_deferred;
    // A model load that came while a dialog was open: the store read from it and the model's
    // objects, put in place when the dialog closes.
    std::unique_ptr<TLCommentFile> m_pendingStore;
    std::vector<uint64_t> m_pendingObjects;
    bool m_pendingProject = false;
};
