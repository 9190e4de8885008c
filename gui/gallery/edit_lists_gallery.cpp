/*
 * Draws the value-list editor in each theme and saves the pictures as PNGs. It loads key=text
 * lines from lang.en into a shared map and replaces the viewer's colour, theme and text hooks for
 * the run, then restores them. For each theme, Show registers a script handler and opens the
 * editor modally; the handler drives the grid with clicks and keys, saves pictures and closes the
 * editor with Escape. The white pass, run last, also changes the plugin's lists and the shared
 * text map to capture edge cases.
 */
#include "gui/gallery/edit_lists_gallery.h"

#include <cstdlib>
#include <fstream>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>

#include "gui/frm_edit_lists.h"
#include "platform/controls/menus.h"
#include "platform/rtl/codepage.h"
#include "platform/testkit/temp_folder.h"
#include "platform/testkit/viewer_theme_colors.h"
#include "platform/win32/module.h"
#include "plugin/plugin.h"
#include "sdk/update_design.h"
#include "sdk/viewer_api.h"
#include "zm/controls/zm_common_grid.h"
#include "zm/controls/zm_custom_button.h"
#include "zm/controls/zm_edits.h"

namespace
{

// Read by ThemeColor and ThemeIndex. ThemePictures sets it before making the UpdateDesign that
// queries them.
int g_listsTheme = 0;

int32_t ThemeColor(void*, int32_t index)
{
    return testkit::ViewerThemeColor(g_listsTheme, index);
}

int32_t ThemeIndex(void*)
{
    return g_listsTheme;
}

// The plugin's English texts, as the viewer would load them ("key=text" lines).
std::map<std::string, std::u16string>& Texts()
{
    static std::map<std::string, std::u16string> texts;
    return texts;
}

const char16_t* ListsText(void*, const char* key)
{
    // A null key maps to the "" entry. A key with no text, e.g. "column_no" after it is erased, is
    // stored as its own text, so the pointer returned refers to a string the map keeps.
    std::u16string& text = Texts()[key ? key : ""];
    if (text.empty() && key) text = pal::FromUtf8(key);
    return text.c_str();
}

void LoadTexts(const std::filesystem::path& file)
{
    std::ifstream in(file);
    if (!in) throw std::runtime_error("cannot read " + file.string());
    // Each line splits at its first '=', so a text may itself contain '='. Lines with no '=' or a
    // leading '=' are skipped, and a later line with the same key overwrites an earlier one. For
    // example, "btn_ok=OK" gives key "btn_ok" and text "OK".
    for (std::string line; std::getline(in, line);)
        if (size_t eq = line.find('='); eq != std::string::npos && eq > 0)
            Texts()[line.substr(0, eq)] = pal::FromUtf8(line.substr(eq + 1));
}

class Pictures
{
public:
    Pictures(const std::filesystem::path& folder, testkit::InputDriver& input, testkit::ModalScript& script)
        : m_folder(folder), m_input(input), m_script(script)
    {
    }

    int Run()
    {
        // The texts and settings folders are ready before the plugin is constructed, and the hooks
        // are replaced before any dialog asks for them.
        LoadTexts(std::filesystem::path(AMBRELON_PLUGIN_DATA_DIR) / "lang.en");
        // Separate subfolders of one temporary directory, unlike the dialog gallery's shared
        // folder.
        setenv("AMBRELON_LOCAL_APPDATA", (m_settings.Path() + "/local").c_str(), 1);
        setenv("AMBRELON_COMMON_APPDATA", (m_settings.Path() + "/common").c_str(), 1);
        // The current hooks are kept so they can be put back after the run, leaving the gui
        // gallery's own colour and theme hooks for the dialog pictures.
        const auto keptColor = viewer::p_get_gui_color;
        const auto keptTheme = viewer::p_get_gui_theme;
        const auto keptText = viewer::p_get_text;
        viewer::p_get_gui_color = ThemeColor;
        viewer::p_get_gui_theme = ThemeIndex;
        viewer::p_get_text = ListsText;
        static int anchor;
        m_plugin = std::make_unique<Plugin>(pal::ModuleFromAddress(&anchor));
        m_plugin->RecreateCommentFile();
        static const char* const names[] = {"white", "blue", "dark"};
        // Dark, blue, then white, so the white-only cases at the end of ThemePictures run last.
        for (int theme : {2, 1, 0})
            ThemePictures(theme, names[theme]);
        m_plugin.reset();
        viewer::p_get_gui_color = keptColor;
        viewer::p_get_gui_theme = keptTheme;
        viewer::p_get_text = keptText;
        return m_count;
    }

private:
    void ThemePictures(int theme, const std::string& name)
    {
        g_listsTheme = theme;
        // Constructed after g_listsTheme is set, and alive for every dialog shown in this pass.
        vcl_zm::UpdateDesign design(nullptr);
        const std::string prefix = "edit_lists_" + name + "_";

        m_plugin->RecreateCommentFile();
        Show(TopicList::TopicStatus,
             [&](Tfrm_edit_lists* d)
             {
                 // Selects the cell of column id 2 in row 2 before the first picture.
                 Click(d, 2, 2);
                 Save(d, prefix + "statuses");
                 const TPoint name = Cell(d, 1, 3);
                 // A double click on the name in row 3 opens the cell editor.
                 m_input.DoubleClick(d->grid, name.x, name.y);
                 // Waiting past the double-click time keeps the following input from being paired
                 // with the double click.
                 m_input.Wait(GetDoubleClickTime() + 10);
                 // Ctrl+A selects the existing name, so the typed text replaces it.
                 m_input.Press('A', TShiftState() << ssCtrl);
                 m_input.Type(u"Waiting for the architect");
                 Save(d, prefix + "editing");
                 // Escape ends the edit, but the editor stays open for the default-menu picture.
                 m_input.Press(VK_ESCAPE);
                 // Registered before the click that opens the menu. The shot is the dialog's
                 // bounds grown to cover the menu plus 4 pixels; for example, a dialog right edge
                 // of 600 and a menu right of 720 give 724. The left and top edges never move.
                 m_script.OnMenu(
                     [&](HWND menu, TMenuItem*)
                     {
                         RECT r{};
                         GetWindowRect(menu, &r);
                         TRect shot = d->BoundsRect();
                         shot.right = std::max<int>(shot.right, r.right + 4);
                         shot.bottom = std::max<int>(shot.bottom, r.bottom + 4);
                         SaveRect(shot, prefix + "default_menu");
                         // Given no item, so the menu closes without choosing a default.
                         pal::ChoosePopupMenuItem(menu, nullptr);
                     });
                 m_input.Click(d->buttonDefault);
                 // The cursor leaves the dialog, and then Escape closes it so execute returns.
                 m_input.MoveToScreen(TPoint(5, 5));
                 m_input.Press(VK_ESCAPE);
             });
        // Only the white pass, the last one, goes on to the extra cases.
        if (theme != 0) return;
        // A default for labels is set before the label list is shown.
        m_plugin->Store()->DefaultValues[TopicList::Label] = u"Mechanical";
        Show(TopicList::Label,
             [&](Tfrm_edit_lists* d)
             {
                 Save(d, prefix + "labels");
                 m_input.Press(VK_ESCAPE);
             });
        // The stage list is emptied so the editor opens with no rows. It stays empty for the rest
        // of the run.
        m_plugin->Store()->Lists[TopicList::Stage].clear();
        Show(TopicList::Stage,
             [&](Tfrm_edit_lists* d)
             {
                 Save(d, prefix + "empty");
                 m_input.Press(VK_ESCAPE);
             });
        // A language file without the column texts: the headers show their keys, wider than
        // designed; a name edited, the columns stay in view.
        const std::map<std::string, std::u16string> kept = Texts();
        // With these keys gone, ListsText returns each key as its own header text.
        for (const char* key : {"column_no", "column_name", "column_def_value"})
            Texts().erase(key);
        Show(TopicList::TopicStatus,
             [&](Tfrm_edit_lists* d)
             {
                 Save(d, prefix + "header_keys");
                 const TPoint name = Cell(d, 1, 2);
                 m_input.DoubleClick(d->grid, name.x, name.y);
                 m_input.Wait(GetDoubleClickTime() + 10);
                 m_input.Type(u" now");
                 // Return keeps the edit, unlike the Escape used for the first editing picture.
                 m_input.Press(VK_RETURN);
                 Save(d, prefix + "header_keys_edited");
                 m_input.Press(VK_ESCAPE);
             });
        // Headers of 13 and 35 characters: the name column keeps its width, the longer header is
        // cut; then the dialog at its smallest, a name opened by a double click.
        Texts()["column_no"] = u"Numer pozycji";
        Texts()["column_name"] = u"Nazwa";
        Texts()["column_def_value"] = u"Wartość domyślna dla nowych tematów";
        Show(TopicList::TopicStatus,
             [&](Tfrm_edit_lists* d)
             {
                 Save(d, prefix + "long_headers");
                 // Asks for a 1×1 size; the next picture shows whatever size the form settles on.
                 d->SetBounds(d->Left(), d->Top(), 1, 1);
                 const TPoint name = Cell(d, 1, 2);
                 m_input.DoubleClick(d->grid, name.x, name.y);
                 m_input.Wait(GetDoubleClickTime() + 10);
                 Save(d, prefix + "long_headers_smallest");
                 // The first Escape ends the open cell edit, and the second closes the editor.
                 m_input.Press(VK_ESCAPE);
                 m_input.Press(VK_ESCAPE);
             });
        // Restores the texts loaded from lang.en, undoing the erasures and replacements above.
        Texts() = kept;
    }

    // The handler is registered before the modal execute, which returns only after the handler
    // closes the editor, so capturing answer by reference is enough.
    void Show(TopicList::Enum kind, const std::function<void(Tfrm_edit_lists*)>& answer)
    {
        m_script.OnNextForm(u"frm_edit_lists",
                            [&](TCustomForm* form) { answer(static_cast<Tfrm_edit_lists*>(form)); });
        Tfrm_edit_lists::execute(nullptr, m_plugin.get(), kind);
    }
    // get_col_nr turns a column id into its current column number. The cell rectangle's centre is
    // in grid coordinates, as the input driver's grid clicks take them.
    static TPoint Cell(Tfrm_edit_lists* d, int colId, int row)
    {
        return d->grid->CellRect(d->grid->get_col_nr(colId), row).CenterPoint();
    }
    void Click(Tfrm_edit_lists* d, int colId, int row)
    {
        const TPoint p = Cell(d, colId, row);
        m_input.Click(d->grid, p.x, p.y);
        // Waits past the double-click time so a following click on the grid is not read as a
        // double click.
        m_input.Wait(GetDoubleClickTime() + 10);
    }
    void Save(TCustomForm* form, const std::string& name) { SaveRect(form->BoundsRect(), name); }
    // screen is in screen coordinates. Save passes a form's BoundsRect, and the menu shot passes a
    // rectangle grown around a menu window.
    void SaveRect(const TRect& screen, const std::string& name)
    {
        m_input.Pump();
        const std::filesystem::path file = m_folder / (name + ".png");
        if (!testkit::SaveScreenPng(screen, UnicodeString(file.u16string())))
            throw std::runtime_error("cannot write " + file.string());
        ++m_count;
    }

    std::filesystem::path m_folder;
    testkit::InputDriver& m_input;
    testkit::ModalScript& m_script;
    TempDirectory m_settings{"ambrelon-gallery"};
    std::unique_ptr<Plugin> m_plugin;
    int m_count = 0;
};

} // namespace

// A temporary Pictures object does the whole run and returns its count.
int SaveEditListsPictures(const std::filesystem::path& folder, testkit::InputDriver& input,
                          testkit::ModalScript& script)
{
    return Pictures(folder, input, script).Run();
}
