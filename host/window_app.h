#pragma once
// The viewer for a person: its main window on a real display, with the ribbon of its own project
// commands and the plugins' groups and buttons above the 3D view and a status line with the
// selection below it. The view is turned by dragging, zoomed with the wheel, picks an object with
// a click and opens the context menu of the plugins' items with a right click. Message boxes and
// file dialogs are shown on screen; the project is opened and saved with Ctrl+O, Ctrl+S and
// Ctrl+Shift+S, and unsaved changes are offered for saving before they would be lost.

#include <cstdint>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "host/talmora_host.h"

class TPanel;
class TPopupMenu;
class TTimer;
class TObject;
class TControl;
namespace pal
{
class ScreenDialogs;
}

namespace talmora
{

class WindowApp
{
public:
    // The layout of the main window's client area (pixels).
    static constexpr int kRibbonHeight = 92;
    static constexpr int kStatusHeight = 22;
    static constexpr int kGroupGap = 4;
    // The narrowest a ribbon group is drawn.
    static constexpr int kGroupMinWidth = 96;
    // Small ribbon buttons stand in columns of this many.
    static constexpr int kSmallRows = 3;

    // `talmora --window [MODEL] [--plugin LIB]... [--script FILE]` (args after --window): the viewer
    // on the X display, the plugins loaded, the model opened and the session script run in it;
    // ends when the main window is closed. Exit codes as the program's: 1 failed, 2 bad usage or
    // no display.
    static int Main(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);
    static void PrintUsage(std::ostream& out);

    explicit WindowApp(Talmora& host);
    ~WindowApp();
    WindowApp(const WindowApp&) = delete;
    WindowApp& operator=(const WindowApp&) = delete;

    // Handles the window system's messages until the main window is closed or WM_QUIT comes.
    int Run();
    // The ribbon shows the plugins' groups and buttons as they are now.
    void UpdateRibbon();
    // The status line tells the selection.
    void UpdateStatus();
    // The ribbon button with this caption (its client rectangle in screen coordinates); false when
    // there is none.
    bool ButtonRect(const std::u16string& caption, RECT* screen) const;

    // The object under a point of the view (client coordinates), 0 for none.
    uint64_t ObjectAt(POINT client) const;

    // The viewer's own commands. Open and close ask first when the project has unsaved changes
    // (Save / Don't save / Cancel); false when the person cancelled or the step failed.
    bool OpenCommand();
    bool SaveCommand();
    bool SaveAsCommand();
    bool CloseCommand();

private:
    static LRESULT CALLBACK MainProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
    static LRESULT CALLBACK ViewProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT OnViewMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
    void Layout();
    void RunButton(int32_t id);
    void ShowItems(int32_t id, POINT screen);
    // Ctrl+O, Ctrl+S, Ctrl+Shift+S; true when the key was one of them.
    bool Shortcut(WPARAM key);
    // Unsaved changes are saved, dropped or kept (cancel: false).
    bool SaveChangesFirst(const std::u16string& question);
    void Report(const std::exception& e);
    void AddGroup(int& x, const std::u16string& caption, const std::vector<const RibbonButton*>& buttons);
    void ShowContextMenu(POINT screen);
    void Orbit(int dx, int dy);
    void Zoom(int notches);
    void ViewChanged();
    // The middle of the scene, which the view turns around.
    viewer::Vector3d Pivot() const;
    std::string RibbonSignature() const;

    Talmora& m_host;
    HWND m_main = nullptr;
    HWND m_view = nullptr;
    WNDPROC m_mainProc = nullptr;
    WNDPROC m_viewProc = nullptr;
    TPanel* m_ribbon = nullptr;
    TPanel* m_status = nullptr;
    TPopupMenu* m_menu = nullptr;
    TTimer* m_ticker = nullptr;
    std::string m_ribbonShown;
    struct Shown
    {
        int32_t id;
        std::u16string caption;
        TControl* control;
    };
    std::vector<Shown> m_buttons;
    // Ribbon commands running: the ribbon is not rebuilt under the button that runs one.
    int m_running = 0;
    std::vector<RibbonButton> m_ownButtons;
    std::unique_ptr<pal::ScreenDialogs> m_screenDialogs;
    bool m_dragging = false;
    bool m_dragged = false;
    POINT m_dragFrom{};
};

} // namespace talmora
