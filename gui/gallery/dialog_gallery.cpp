/*
 * Draws each dialog of the topics window in each theme and saves it as a PNG. A DialogGallery
 * builds one Plugin whose settings live in a new temporary folder and points the viewer's text
 * hook at a small English table. For each dialog, it first registers a handler with the
 * ModalScript and then opens the dialog modally. The handler saves the picture and clicks Cancel,
 * so the modal call returns and the next dialog can follow. The destructor tears down the colour
 * form, then the plugin, then the folder.
 */
#include "gui/gallery/dialog_gallery.h"

#include <stdlib.h>

#include <map>
#include <memory>
#include <stdexcept>
#include <string>

#include "gui/custom_colors_file.h"
#include "gui/edit_document_reference.h"
#include "gui/frm_color.h"
#include "gui/frm_edit_checklist.h"
#include "platform/controls/stdctrls.h"
#include "platform/win32/module.h"
#include "plugin/plugin.h"
#include "sdk/update_design.h"
#include "sdk/vcl_zm_window.h"
#include "sdk/viewer_api.h"
#include "zm/controls/zm_multi_edit.h"

namespace
{

// The English texts the dialogs ask for.
const char16_t* DialogText(void*, const char* key)
{
    // Built once on first use. A key missing from the table gets an empty text rather than null,
    // so a dialog always receives a string it can show.
    static const std::map<std::string, const char16_t*> texts = {
        {"btn_ok", u"OK"},
        {"btn_cancel", u"Cancel"},
        {"caption.edit_labels", u"Edit labels"},
        {"caption.edit_related_topic", u"Related topics"},
        {"document_reference", u"Document reference"},
        {"is_external", u"External document"},
    };
    const auto it = texts.find(key);
    return it != texts.end() ? it->second : u"";
}

// Owns the plugin for all three themes and counts every picture written. The input driver and
// script are borrowed and must outlive it.
class DialogGallery
{
public:
    DialogGallery(const std::filesystem::path& folder, testkit::InputDriver& input,
                  testkit::ModalScript& script)
        : m_folder(folder), m_input(input), m_script(script)
    {
        // The plugin's settings go to a folder of the gallery's own.
        std::string pattern = (std::filesystem::temp_directory_path() / "ambrelon-gallery-XXXXXX").string();
        // mkdtemp replaces the trailing XXXXXX inside the buffer, so on success pattern holds the
        // created folder's path. On failure, nothing is set and construction stops.
        if (!mkdtemp(pattern.data())) throw std::runtime_error("no temporary folder");
        m_settings = pattern;
        // Both the local and the common settings point at the same folder. They are set before the
        // plugin is constructed below.
        setenv("AMBRELON_LOCAL_APPDATA", m_settings.c_str(), 1);
        setenv("AMBRELON_COMMON_APPDATA", m_settings.c_str(), 1);
        // The address of a static variable lies inside this program's own image, and
        // ModuleFromAddress looks the module up from it.
        static int anchor;
        m_plugin = std::make_unique<Plugin>(pal::ModuleFromAddress(&anchor));
        m_plugin->RecreateCommentFile();
        viewer::p_get_text = DialogText;
    }
    ~DialogGallery()
    {
        // The colour form may exist only because Colors asked for it. The field is nulled before
        // Destroy runs, and the form goes before the plugin that holds it.
        if (m_plugin->frm_color) std::exchange(m_plugin->frm_color, nullptr)->Destroy();
        m_plugin.reset();
        std::error_code ec;
        // The error_code overload keeps the destructor from throwing if removal fails.
        std::filesystem::remove_all(m_settings, ec);
    }

    // theme indexes names, so 0 gives "_white", 1 "_blue" and 2 "_dark".
    void Run(int theme)
    {
        static const char* const names[] = {"white", "blue", "dark"};
        const std::string suffix = std::string("_") + names[theme];
        // A fresh UpdateDesign for each run picks up the theme that setTheme has just chosen. It
        // is dropped again after the owner form is deleted.
        m_plugin->updateDesign = std::make_unique<vcl_zm::UpdateDesign>(nullptr);
        TForm* owner = TForm::CreateNew(Application);
        owner->SetPosition(poDesigned);
        owner->SetBounds(100, 100, 700, 600);
        owner->Show();

        // Each call returns only after its handler has clicked Cancel, so the three dialogs open
        // one after another.
        CheckList(owner, "check_list" + suffix);
        DocumentReferences(owner, "document_reference" + suffix);
        Colors("color_dialog" + suffix);

        owner->Hide();
        delete owner;
        m_plugin->updateDesign.reset();
    }
    int Count() const { return m_count; }

private:
    // Pump lets pending paint messages run first, so the PNG shows the finished dialog. A failed
    // write throws rather than being counted.
    void Save(TCustomForm* form, const std::string& name)
    {
        m_input.Pump();
        const std::filesystem::path file = m_folder / (name + ".png");
        if (!testkit::SaveControlPng(form, UnicodeString(file.u16string())))
            throw std::runtime_error("cannot write " + file.string());
        ++m_count;
    }

    void CheckList(TForm* owner, const std::string& name)
    {
        const std::vector<UnicodeString> labels = {u"Architecture", u"Structure",  u"Heating",
                                                   u"Ventilation",  u"Electrical", u"Fire safety"};
        // The third entry is not among labels, so the picture shows how the dialog treats a
        // selected value missing from the list.
        std::vector<UnicodeString> selection = {u"Structure", u"Electrical", u"Acoustics (old label)"};
        // Registered before Execute, because Execute is modal and returns only after the handler
        // clicks Cancel. The by-reference captures stay valid because the handler runs inside
        // Execute.
        m_script.OnNextForm(u"frm_edit_checklist",
                            [&](TCustomForm* form)
                            {
                                auto* dialog = static_cast<Tfrm_edit_checklist*>(form);
                                dialog->checkList->SetItemIndex(1);
                                Save(form, name);
                                m_input.Click(dialog->buttonCancel);
                            });
        Tfrm_edit_checklist::Execute(owner, m_plugin.get(), labels, selection, false);
    }

    void DocumentReferences(TForm* owner, const std::string& name)
    {
        ::DocumentReferences references;
        // One web address and one relative file path, with the third argument true and false
        // respectively.
        references.push_back(std::make_unique<DocumentReference>(
            u"https://www.example.com/fire-protection.pdf", u"Fire protection requirements", true));
        references.push_back(
            std::make_unique<DocumentReference>(u"plans/level 2.dwg", u"Plan of level 2, rev. C", false));
        m_script.OnNextForm(u"TEditDocumentReference",
                            [&](TCustomForm* form)
                            {
                                auto* dialog = static_cast<TEditDocumentReference*>(form);
                                // Clicks at (40, 6) inside the reference list before the picture
                                // is taken.
                                m_input.Click(dialog->ReferencedDocumentList, 40, 6);
                                Save(form, name);
                                m_input.Click(dialog->buttonCancel);
                            });
        TEditDocumentReference::execute(owner, m_plugin.get(), &references);
    }

    void Colors(const std::string& name)
    {
        // The same colour form object is destroyed in the destructor through the plugin's
        // frm_color field.
        Tfrm_color* holder = Tfrm_color::Instance(m_plugin.get());
        // Only the first three slots are filled; the rest stay zero from the value-initialisation.
        CustomColorSlots slots{};
        slots[0] = 0xFF1E90FFu;
        slots[1] = 0x80FF4500u;
        slots[2] = 0xFF2E8B57u;
        // Both dialogs get the same custom colours and current colour, and each is shown once.
        for (TdxColorDialog* dialog : {holder->dlg, holder->dlg_transparent})
        {
            dialog->WriteCustomColors(slots);
            // The same value as slot 1, so the current colour also appears among the custom ones.
            dialog->SetColor(0x80FF4500u);
            m_script.OnNextForm(u"dxColorDialogForm",
                                [&](TCustomForm* form)
                                {
                                    // dlg is saved with the suffix "_alpha" and dlg_transparent
                                    // with "_opaque".
                                    Save(form, name + (dialog == holder->dlg ? "_alpha" : "_opaque"));
                                    // The colour dialog's Cancel button is found by its caption,
                                    // since it is not a known field.
                                    m_input.Click(testkit::Find<TButton>(form, u"Cancel"));
                                });
            dialog->Execute();
        }
    }

    std::filesystem::path m_folder;
    testkit::InputDriver& m_input;
    testkit::ModalScript& m_script;
    std::string m_settings;
    std::unique_ptr<Plugin> m_plugin;
    int m_count = 0;
};

} // namespace

// Themes run dark, blue, white. setTheme goes before Run, so each run's UpdateDesign sees the new
// theme. With four pictures per run, a full pass returns 12.
int DialogPictures(const std::filesystem::path& folder, testkit::InputDriver& input,
                   testkit::ModalScript& script, const std::function<void(int theme)>& setTheme)
{
    DialogGallery gallery(folder, input, script);
    for (int theme : {2, 1, 0})
    {
        setTheme(theme);
        gallery.Run(theme);
    }
    return gallery.Count();
}
