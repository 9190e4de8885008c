// A small plugin for the viewer-in-a-window tests: a ribbon group with a button that opens the
// plugin's own window (owned by the viewer's main window), an item of the view's context menu, and
// a label and a line drawn over the view. What ran is written to the file named by
// RIBBON_PROBE_LOG, one line each.

#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/controls/forms.h"
#include "platform/controls/stdctrls.h"
#include "sdk/cpp_plugin_base.h"
#include "sdk/dll_entry.h"
#include "sdk/viewer_api.h"

namespace
{

// Appends one line to the file named by RIBBON_PROBE_LOG, opening and closing it on each call so
// every line is on disk when the tests read it; it does nothing when the variable is unset or
// empty, or when the file cannot be opened.
void Note(const std::string& line)
{
    const char* path = std::getenv("RIBBON_PROBE_LOG");
    if (!path || !*path) return;
    if (FILE* f = std::fopen(path, "a"))
    {
        std::fprintf(f, "%s\n", line.c_str());
        std::fclose(f);
    }
}

// The ribbon buttons made on load give ids that the click, context-menu and selection handlers
// work with.
class RibbonProbe : public cpp::PluginBase
{
public:
    explicit RibbonProbe(HINSTANCE module) : cpp::PluginBase(module, u"ribbon_probe") {}

    void on_plugin_load(void* hostPid, bool flag, HWND window) override
    {
        cpp::PluginBase::on_plugin_load(hostPid, flag, window);
        // All three buttons share button_callback, so on_button_click tells them apart only by
        // comparing its id with these stored ones.
        const int32_t group = create_group(pid, 0, u"Probe");
        m_open = create_button(pid, group, button_callback);
        set_button_text(pid, m_open, u"Open window", u"Opens the probe's window");
        m_other = create_button(pid, group, button_callback);
        set_button_text(pid, m_other, u"Count", u"Counts its clicks");
        m_context = create_sub_button2(pid, group, false, button_callback);
        set_button_text(pid, m_context, u"Probe item", u"");
        Note("loaded");
    }

    // m_window is null unless the window was ever opened, and deleting null does nothing.
    void on_plugin_unload() override { delete m_window; }

    void on_button_click(int32_t id) override
    {
        if (id == m_open)
            OpenWindow();
        else if (id == m_other)
            Note("count " + std::to_string(++m_count));
        else if (id == m_context)
            Note("context item");
    }

    // The probe's item is added again each time the view's context menu is built.
    void on_context_menu() override { add_context_button(pid, m_context); }

    void on_draw() override
    {
        LabelInfo label{};
        label.color = 0x0000C0;
        label.x = 0;
        label.y = 0;
        label.z = 1;
        label.title = u"Probe";
        label.text = u"label";
        draw_label(pid, &label);
        viewer::Line line{};
        line.end.x = 10;
        line.end.y = 10;
        line.end.z = 6;
        line.color = 0xC00000;
        draw_line(pid, &line);
    }

    void on_selection_change() override
    {
        uint64_t ids[4] = {};
        // At most four ids fit the buffer; only the returned count is logged.
        const uint32_t count = get_selected(pid, ids, 4);
        Note("selected " + std::to_string(count));
    }

private:
    void OpenWindow()
    {
        // The form is built on the first open only; later clicks show the same form again.
        if (!m_window)
        {
            m_window = TForm::CreateNew(nullptr);
            m_window->SetCaption(u"Probe window");
            m_window->SetPosition(poDesigned);
            m_window->SetBounds(420, 300, 360, 200);
            // Ties the form to the host's window, which the tests see as WM_TRANSIENT_FOR on the
            // main window.
            m_window->SetPopupParentWindow(host_window);
            TLabel* text = make<TLabel>(m_window);
            text->SetParent(m_window);
            text->SetBounds(16, 16, 320, 20);
            text->SetCaption(u"The probe plugin's own window.");
        }
        m_window->Show();
        Note("window opened");
    }

    int32_t m_open = 0, m_other = 0, m_context = 0;
    int m_count = 0;
    TForm* m_window = nullptr;
};

} // namespace

cpp::PluginBase* CreatePlugin(HINSTANCE module)
{
    return new RibbonProbe(module);
}
