/*
 * Runs the viewer interactively in a window on the X display. Main parses the arguments, builds
 * the host, loads the plugins, opens the model, runs the optional session script and then enters
 * Run's message loop. WindowApp takes over the host's main and view windows by swapping their
 * window procedures; these reach the instance through s_app and forward whatever they don't handle
 * to the saved procedures. It adds a ribbon panel and a status bar, which a 100 ms timer
 * refreshes, and the ribbon is rebuilt only when its signature changes and no command or menu is
 * running. In the view, a drag orbits, a click picks, the wheel zooms and a right-click opens a
 * context menu.
 */
#include "host/window_app.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <filesystem>
#include <functional>
#include <stdexcept>
#include <tuple>

#include "host/ribbon_button_view.h"
#include "host/script_runner.h"
#include "host/vector_math.h"
#include "host/view_renderer.h"
#include "platform/controls/dialogs.h"
#include "platform/controls/extctrls.h"
#include "platform/controls/forms.h"
#include "platform/controls/menus.h"
#include "platform/controls/screen_dialogs.h"
#include "platform/controls/stdctrls.h"
#include "platform/rtl/codepage.h"
#include "platform/rtl/user_locale.h"
#include "platform/ui/display_backend.h"
#include "platform/ui/ui_hooks.h"
#include "platform/ui/wheel_routing.h"
#include "platform/ui/x11_display.h"

namespace talmora
{

namespace
{

// The static window procedures find the instance here; while it is null, messages go to
// DefWindowProcW.
WindowApp* s_app = nullptr; // one viewer window per process

using viewer::Vector3d;

// Rodrigues' rotation of v about the unit axis.
Vector3d Rotate(const Vector3d& v, const Vector3d& axis, double angle)
{
    const double c = std::cos(angle), s = std::sin(angle);
    // The axis must be of unit length. Turning (1,0,0) about z by 90° gives (0,1,0).
    return Add(Add(Scale(v, c), Scale(Cross(axis, v), s)), Scale(axis, Dot(axis, v) * (1 - c)));
}
Vector3d Unit(const Vector3d& v)
{
    const double length = std::sqrt(Dot(v, v));
    // Unlike the renderer's Unit, this one returns a near-zero vector unchanged.
    return length > 1e-12 ? Scale(v, 1.0 / length) : v;
}

// The viewer's own ribbon commands (the plugins' ids are positive).
constexpr int32_t kOpenId = -101;
constexpr int32_t kSaveId = -102;
constexpr int32_t kSaveAsId = -103;

bool HasTlfExtension(const std::string& path)
{
    std::string ext = std::filesystem::path(path).extension().string();
    // Compared in lower case, so "Plan.TLF" counts as a project.
    std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return std::tolower(c); });
    return ext == ".tlf";
}

// Input a person gives the viewer's own windows.
bool IsUserInput(UINT message)
{
    // Mouse moves are left out, so they still reach the windows while a modal form blocks clicks
    // and keys.
    return message == WM_CLOSE || message == WM_KEYDOWN || message == WM_CONTEXTMENU ||
           (message >= WM_MOUSEFIRST && message <= WM_MOUSELAST && message != WM_MOUSEMOVE);
}

// Radians of turn per pixel dragged.
constexpr double kOrbitPerPixel = 0.01;
// How far a press may move and still be a click.
constexpr int kClickSlop = 3;

std::u16string StatusText(const Talmora& host)
{
    // Called first with no buffer to size the vector, then to fill it; the second answer trims the
    // vector.
    std::vector<uint64_t> selected(host.Selected(nullptr, 0));
    if (!selected.empty())
        selected.resize(host.Selected(selected.data(), static_cast<uint32_t>(selected.size())));
    if (host.Models().empty()) return u"No model open";
    if (selected.empty()) return u"Nothing selected";
    std::u16string text = pal::FromUtf8(std::to_string(selected.size())) + u" selected";
    if (const HostObject* o = host.Object(selected.front()))
        text += u": " + o->name + u" (" + o->type + u")" + (selected.size() > 1 ? u", ..." : u"");
    return text;
}

} // namespace

void WindowApp::PrintUsage(std::ostream& out)
{
    out << "  --window [MODEL] [--plugin LIB]... [--script FILE]\n"
           "      the viewer in a window on the X display ($DISPLAY): the plugins loaded, the model\n"
           "      opened and the session script run in it; ends when the window is closed\n";
}

int WindowApp::Main(const std::vector<std::string>& args, std::ostream& out, std::ostream& err)
{
    std::string model, script;
    std::vector<std::string> plugins;
    for (size_t i = 0; i < args.size(); ++i)
    {
        const std::string& a = args[i];
        // --plugin may be repeated, and each one adds a library; a repeated --script keeps the
        // last file.
        if ((a == "--plugin" || a == "--script") && i + 1 < args.size())
            (a == "--plugin" ? plugins.emplace_back() : script) = args[++i];
        else if (!a.empty() && a[0] != '-' && model.empty())
            model = a;
        else
        {
            // An option without its value, an unknown option or a second model ends with the usage
            // text and code 2.
            err << "talmora --window: unexpected '" << a << "'\n";
            PrintUsage(err);
            return 2;
        }
    }
    std::string error;
    // Before any window exists: the windows are made on the display in use.
    if (!pal::UseX11Display(&error))
    {
        err << "talmora --window: cannot show the viewer's window: " << error << "\n";
        return 2;
    }
    // Dates and the calendar on screen follow the user's locale.
    pal::AssignDateTimeSettings(FormatSettings, pal::UserTimeSettings());
    int code = 0;
    try
    {
        Talmora host(out);
        for (const std::string& plugin : plugins)
            host.LoadPlugin(plugin);
        WindowApp app(host);
        if (!model.empty()) host.OpenFile(model, false);
        if (!script.empty())
        {
            // While the script runs, its boxes and dialogs take its queued answers or fail loudly.
            app.m_screenDialogs.reset();
            ScriptRunner runner(host, out);
            try
            {
                runner.RunFile(script);
            }
            catch (const std::exception& e)
            {
                // The window stays for the person to see where the session stopped.
                err << e.what() << "\n";
                app.m_status->SetCaption(u" " + pal::FromUtf8(e.what()));
                code = 1;
            }
        }
        // Screen dialogs come back for the person once the script is done, whether it finished or
        // failed.
        if (!app.m_screenDialogs) app.m_screenDialogs = std::make_unique<pal::ScreenDialogs>();
        const int closed = app.Run();
        // A script failure's code 1 wins over the code the window closes with.
        code = code ? code : closed;
    }
    catch (const std::exception& e)
    {
        err << e.what() << "\n";
        code = 1;
    }
    // Reached only after the host and its windows are gone, because they live inside the try
    // block.
    pal::SetDisplayBackend(nullptr);
    return code;
}

WindowApp::WindowApp(Talmora& host) : m_host(host), m_main(host.MainWindow()), m_view(host.ViewWindow())
{
    // Set before the window procedures are swapped, since they find the instance only through
    // s_app.
    s_app = this;
    m_screenDialogs = std::make_unique<pal::ScreenDialogs>();
    pal::SetWheelFollowsPointer(true);
    // The Project group's buttons are kept here rather than in the host, under the negative ids
    // that RunButton handles itself.
    for (const auto& [id, caption, hint] :
         {std::tuple{kOpenId, u"Open...", u"Opens a project or a model (Ctrl+O)"},
          std::tuple{kSaveId, u"Save", u"Saves the project (Ctrl+S)"},
          std::tuple{kSaveAsId, u"Save as...", u"Saves the project under another name (Ctrl+Shift+S)"}})
    {
        RibbonButton button;
        button.id = id;
        button.kind = "button";
        button.caption = caption;
        button.hint = hint;
        button.hasHint = true;
        m_ownButtons.push_back(button);
    }
    // SetWindowLongPtrW returns the previous procedure; it is kept for forwarding and restored by
    // the destructor.
    m_mainProc = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrW(m_main, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&WindowApp::MainProc)));
    m_viewProc = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrW(m_view, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&WindowApp::ViewProc)));
    m_ribbon = make<TPanel>(nullptr);
    m_ribbon->SetParentWindow(m_main);
    m_ribbon->SetShowCaption(false);
    m_status = make<TPanel>(nullptr);
    m_status->SetParentWindow(m_main);
    m_status->SetAlignment(taLeftJustify);
    m_status->SetBevelOuter(bvLowered);
    m_ticker = make<TTimer>(nullptr);
    m_ticker->SetInterval(100);
    m_ticker->SetOnTimer(
        [this](TObject*)
        {
            UpdateRibbon();
            UpdateStatus();
        });
    SetWindowPos(m_main, nullptr, 40, 40, 1200, 800, SWP_NOZORDER);
    // Laid out and filled before the window is shown, so it never appears without its ribbon.
    Layout();
    UpdateRibbon();
    UpdateStatus();
    ShowWindow(m_main, SW_SHOW);
    SetForegroundWindow(m_main);
}

WindowApp::~WindowApp()
{
    // The timer goes first, so it cannot refresh a ribbon that is being torn down. The button
    // records are cleared before the ribbon that owns their controls is deleted.
    delete m_ticker;
    delete m_menu;
    m_buttons.clear();
    delete m_ribbon;
    delete m_status;
    // Procedures are restored only on windows that still exist. s_app is cleared last, so any
    // later message goes to DefWindowProcW.
    if (IsWindow(m_view)) SetWindowLongPtrW(m_view, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(m_viewProc));
    if (IsWindow(m_main)) SetWindowLongPtrW(m_main, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(m_mainProc));
    m_screenDialogs.reset();
    pal::SetWheelFollowsPointer(false);
    s_app = nullptr;
}

int WindowApp::Run()
{
    for (;;)
    {
        // Each turn lets the host do its work and handles the queued messages before checking for
        // a quit.
        m_host.Pump();
        pal::PumpUntilIdle();
        int code = 0;
        if (pal::QuitRequested(&code))
        {
            pal::ClearQuit();
            return code;
        }
        // The application's own processing takes WM_QUIT off the queue.
        if (Application && Application->Terminated()) return 0;
        // Blocks for the next message only when no redraw is pending, so a requested frame is
        // drawn without waiting for input.
        if (!m_host.redrawPending) WaitMessage();
    }
}

void WindowApp::Layout()
{
    RECT client;
    GetClientRect(m_main, &client);
    const int width = client.right, height = client.bottom;
    m_ribbon->SetBounds(0, 0, width, kRibbonHeight);
    // The status bar's top never rises above the ribbon's bottom, and the view keeps at least one
    // pixel of height.
    m_status->SetBounds(0, std::max(kRibbonHeight, height - kStatusHeight), width, kStatusHeight);
    SetWindowPos(m_view, nullptr, 0, kRibbonHeight, width,
                 std::max(1, height - kRibbonHeight - kStatusHeight), SWP_NOZORDER | SWP_NOACTIVATE);
    ViewChanged();
}

std::string WindowApp::RibbonSignature() const
{
    // Everything the ribbon shows goes into one string. Any change to a caption, state, image,
    // hint or item list makes it differ from the string last shown, which forces a rebuild.
    std::string s;
    for (const auto& [id, group] : m_host.groups)
        s += "g" + std::to_string(id) + pal::ToUtf8(group.caption) + "\n";
    for (const auto& [id, button] : m_host.buttons)
    {
        s += "b" + std::to_string(id) + ":" + std::to_string(button.group) + "/" +
             std::to_string(button.controlGroup) + button.kind + (button.enabled ? "+" : "-") +
             pal::ToUtf8(button.caption) + "|" + pal::ToUtf8(button.hint) + "|" + pal::ToUtf8(button.image) +
             "|" + pal::ToUtf8(button.smallImage) + "|";
        for (int32_t item : button.items)
            s += std::to_string(item) + ",";
        s += "\n";
    }
    return s;
}

void WindowApp::UpdateRibbon()
{
    // While a command or menu is running, a rebuild would delete the controls whose handlers are
    // active, so it waits for a later tick.
    if (m_running > 0) return;
    const std::string signature = RibbonSignature();
    if (signature == m_ribbonShown) return;
    m_ribbonShown = signature;
    m_buttons.clear();
    // Deleted from the last one, so ControlCount falls by one with each deletion.
    while (m_ribbon->ControlCount() > 0)
        delete m_ribbon->Controls(m_ribbon->ControlCount() - 1);
    int x = kGroupGap;
    std::vector<const RibbonButton*> own;
    for (const RibbonButton& b : m_ownButtons)
        own.push_back(&b);
    // The Project group always comes first, followed by one group per host group holding the
    // buttons that name it.
    AddGroup(x, u"Project", own);
    for (const auto& [groupId, group] : m_host.groups)
    {
        std::vector<const RibbonButton*> shown;
        for (const auto& [id, button] : m_host.buttons)
            if (button.group == groupId) shown.push_back(&button);
        AddGroup(x, group.caption, shown);
    }
}

void WindowApp::AddGroup(int& x, const std::u16string& caption,
                         const std::vector<const RibbonButton*>& buttons)
{
    using Parts = RibbonButtonView::Parts;
    TGroupBox* box = make<TGroupBox>(m_ribbon);
    box->SetParent(m_ribbon);
    box->SetCaption(caption);
    // The first control group stands in large buttons, the later ones in columns of small ones.
    int bx = 6, row = 0, columnWidth = 0;
    for (const RibbonButton* b : buttons)
    {
        // A control group of 0 or 1 gives large buttons.
        const bool large = b->controlGroup <= 1;
        // "sub" only opens its items, "sub2" runs and then opens them, and "dropdown" is split. A
        // kind with items falls back to a plain command when its list is empty.
        const Parts parts = b->kind == "sub" ? Parts::Items
                            : b->kind == "sub2"
                                ? (b->items.empty() ? Parts::Command : Parts::CommandThenItems)
                            : b->kind == "dropdown" ? (b->items.empty() ? Parts::Command : Parts::Split)
                                                    : Parts::Command;
        RibbonButtonView* view = make<RibbonButtonView>(box, large, parts);
        view->SetParent(box);
        view->SetCaption(b->caption);
        view->SetEnabled(b->enabled);
        view->SetIcon(large ? b->image : b->smallImage);
        if (b->hasHint && !b->hint.empty())
        {
            view->SetHint(b->hint);
            view->SetShowHint(true);
        }
        const int32_t id = b->id;
        if (parts != Parts::Items) view->OnCommand = [this, id] { RunButton(id); };
        if (parts != Parts::Command)
            view->OnItems = [this, id, view]
            {
                const TPoint p = view->DropPoint();
                ShowItems(id, POINT{p.x, p.y});
            };
        const int width = view->NeededWidth();
        if (large)
        {
            // A large button that follows an unfinished column of small ones starts past that
            // column.
            if (row > 0) bx += columnWidth + 2;
            row = 0;
            columnWidth = 0;
            // Large buttons are at least 56 pixels wide.
            view->SetBounds(bx, 16, std::max(width, 56), RibbonButtonView::kLargeHeight);
            bx += view->Width() + 2;
        }
        else
        {
            view->SetBounds(bx, 16 + row * RibbonButtonView::kSmallHeight, width,
                            RibbonButtonView::kSmallHeight);
            columnWidth = std::max(columnWidth, width);
            // After kSmallRows buttons the column is full, and the next button starts to the right
            // of its widest member.
            if (++row == kSmallRows)
            {
                bx += columnWidth + 2;
                row = 0;
                columnWidth = 0;
            }
        }
        m_buttons.push_back({id, b->caption, view});
    }
    if (row > 0) bx += columnWidth + 2;
    // A group is at least kGroupMinWidth wide, however few buttons it has.
    const int width = std::max(kGroupMinWidth, bx + 4);
    box->SetBounds(x, 2, width, kRibbonHeight - 6);
    // Columns of small buttons share their widest one's width.
    for (Shown& shown : m_buttons)
        if (shown.control->Parent() == box && shown.control->Height() == RibbonButtonView::kSmallHeight)
        {
            // Only this box's small buttons take part; controls of other boxes are filtered out by
            // their parent.
            int widest = shown.control->Width();
            for (const Shown& other : m_buttons)
                if (other.control->Parent() == box && other.control->Left() == shown.control->Left())
                    widest = std::max(widest, other.control->Width());
            shown.control->SetWidth(widest);
        }
    x += width + kGroupGap;
}

void WindowApp::ShowItems(int32_t id, POINT screen)
{
    auto it = m_host.buttons.find(id);
    // An unknown button, or one without items, shows no menu.
    if (it == m_host.buttons.end() || it->second.items.empty()) return;
    // The previous menu is deleted first, so at most one popup menu is kept.
    delete m_menu;
    m_menu = make<TPopupMenu>(nullptr);
    for (int32_t itemId : it->second.items)
    {
        TMenuItem* item = make<TMenuItem>(m_menu);
        auto found = m_host.buttons.find(itemId);
        // An item id of 0, or one the host has no button for, becomes a separator.
        if (itemId == 0 || found == m_host.buttons.end())
            item->SetCaption(u"-");
        else
        {
            item->SetCaption(found->second.caption);
            item->SetEnabled(found->second.enabled);
            if (found->second.hasHint) item->SetHint(found->second.hint);
            item->OnClick = [this, itemId](TObject*) { RunButton(itemId); };
        }
        m_menu->Items()->Add(item);
    }
    // The button's hint would cover the menu's first item.
    if (Application) Application->CancelHint();
    // Counted as running while the menu is up, so the ribbon timer leaves its buttons alone. The
    // count is also restored on the exception path.
    ++m_running;
    try
    {
        m_menu->Popup(screen.x, screen.y);
    }
    catch (...)
    {
        --m_running;
        throw;
    }
    --m_running;
}

void WindowApp::UpdateStatus()
{
    const UnicodeString text = u" " + StatusText(m_host);
    // Compared first, so the 100 ms timer changes nothing while the text stays the same.
    if (m_status->Caption() != text) m_status->SetCaption(text);
    // The title names the model open.
    std::u16string title = u"Talmora";
    if (!m_host.Models().empty())
        title +=
            u" - " + pal::FromUtf8(std::filesystem::path(m_host.Models().front().path).filename().string());
    WCHAR shown[512] = {};
    GetWindowTextW(m_main, shown, 512);
    if (title != shown) SetWindowTextW(m_main, title.c_str());
}

bool WindowApp::ButtonRect(const std::u16string& caption, RECT* screen) const
{
    // The first shown button with this caption wins; the rectangle is in screen coordinates.
    for (const Shown& b : m_buttons)
    {
        if (b.caption != caption) continue;
        const TPoint origin = b.control->ClientToScreen(TPoint(0, 0));
        *screen = RECT{origin.x, origin.y, origin.x + b.control->Width(), origin.y + b.control->Height()};
        return true;
    }
    return false;
}

void WindowApp::RunButton(int32_t id)
{
    // Counted so that the ribbon is not rebuilt under the command. An exception is shown in the
    // status bar, and the count still drops.
    ++m_running;
    try
    {
        if (id == kOpenId)
            OpenCommand();
        else if (id == kSaveId)
            SaveCommand();
        else if (id == kSaveAsId)
            SaveAsCommand();
        else
            m_host.ClickButton(id);
    }
    catch (const std::exception& e)
    {
        Report(e);
    }
    --m_running;
    // Any command may have changed the scene, so a new frame is requested.
    ViewChanged();
}

void WindowApp::Report(const std::exception& e)
{
    m_status->SetCaption(u" " + pal::FromUtf8(e.what()));
}

bool WindowApp::Shortcut(WPARAM key)
{
    // GetKeyState is negative while a key is down: Ctrl must be held and Alt must not be.
    if (GetKeyState(VK_CONTROL) >= 0 || GetKeyState(VK_MENU) < 0) return false;
    const bool shift = GetKeyState(VK_SHIFT) < 0;
    // Ctrl+O opens, Ctrl+S saves and Ctrl+Shift+S saves under a new name; Ctrl+Shift+O is not
    // taken.
    if (key == 'O' && !shift)
        RunButton(kOpenId);
    else if (key == 'S')
        RunButton(shift ? kSaveAsId : kSaveId);
    else
        return false;
    return true;
}

bool WindowApp::SaveChangesFirst(const std::u16string& question)
{
    // With nothing unsaved, the caller goes on without asking.
    if (!m_host.needSave) return true;
    switch (MessageBoxW(m_main, question.c_str(), u"Talmora", MB_YESNOCANCEL | MB_ICONWARNING))
    {
    case IDYES:
        // The caller goes on only if the save succeeded, and a cancelled Save as dialog also
        // counts as not saved.
        return SaveCommand();
    case IDNO:
        return true;
    default:
        // Cancel, or a box that was closed, stops the caller.
        return false;
    }
}

bool WindowApp::OpenCommand()
{
    if (!SaveChangesFirst(
            u"The project has changes that are not saved.\nSave them before opening another file?"))
        return false;
    auto dialog = MakeOwned<TOpenDialog>(nullptr);
    dialog->SetTitle(u"Open");
    dialog->SetFilter(u"Projects and models (*.tlf, *.ifc)|*.tlf;*.ifc|Projects (*.tlf)|*.tlf|"
                      u"IFC models (*.ifc)|*.ifc|All files|*");
    dialog->SetOptions(TOpenOptions{ofFileMustExist});
    if (!dialog->Execute()) return false;
    try
    {
        m_host.OpenFile(pal::ToUtf8(dialog->FileName().c_str()), false);
    }
    catch (const std::exception& e)
    {
        Report(e);
        return false;
    }
    UpdateStatus();
    return true;
}

bool WindowApp::SaveCommand()
{
    const std::string path = pal::ToUtf8(m_host.loadedPath);
    // A project not loaded from a .tlf file, such as an opened .ifc model, is saved through Save
    // as, so the model file is not written over.
    if (path.empty() || !HasTlfExtension(path)) return SaveAsCommand();
    try
    {
        m_host.SaveProject(path);
    }
    catch (const std::exception& e)
    {
        Report(e);
        return false;
    }
    return true;
}

bool WindowApp::SaveAsCommand()
{
    if (m_host.Models().empty())
    {
        Report(std::runtime_error("no model is open: there is no project to save"));
        return false;
    }
    auto dialog = MakeOwned<TSaveDialog>(nullptr);
    dialog->SetTitle(u"Save project as");
    dialog->SetFilter(u"Projects (*.tlf)|*.tlf");
    dialog->SetDefaultExt(u"tlf");
    dialog->SetOptions(TOpenOptions{ofOverwritePrompt});
    const std::filesystem::path current(pal::ToUtf8(m_host.loadedPath));
    if (!current.empty())
    {
        dialog->SetInitialDir(pal::FromUtf8(current.parent_path().string()));
        // Offers the current file's folder and name with .tlf: /data/house.ifc suggests house.tlf
        // in /data.
        dialog->SetFileName(pal::FromUtf8(current.stem().string() + ".tlf"));
    }
    if (!dialog->Execute()) return false;
    try
    {
        m_host.SaveProject(pal::ToUtf8(dialog->FileName().c_str()));
    }
    catch (const std::exception& e)
    {
        Report(e);
        return false;
    }
    UpdateStatus();
    return true;
}

bool WindowApp::CloseCommand()
{
    if (!SaveChangesFirst(u"The project has changes that are not saved.\nSave them before closing?"))
        return false;
    // Only posts the quit; Run's loop returns once it sees it.
    PostQuitMessage(0);
    return true;
}

// The view's picture changed: the viewer draws a new frame, and every frame it draws asks the
// plugins for their lines and labels (on_draw) before the view is painted again.
void WindowApp::ViewChanged()
{
    m_host.RequestRedraw();
}

uint64_t WindowApp::ObjectAt(POINT client) const
{
    RECT r;
    GetClientRect(m_view, &r);
    // The hit test uses the view's client size as the picture size.
    return ViewRenderer::ObjectAt(m_host.View(), m_host.SceneItems(), static_cast<uint32_t>(r.right),
                                  static_cast<uint32_t>(r.bottom), client.x, client.y);
}

Vector3d WindowApp::Pivot() const
{
    Vector3d pivot{0, 0, 0};
    const std::vector<SceneItem> items = m_host.SceneItems();
    // The mean of the cube centres; with no items the pivot is the origin and no division takes
    // place.
    for (const SceneItem& item : items)
        pivot = Add(pivot, Scale(item.centre, 1.0 / static_cast<double>(items.size())));
    return pivot;
}

void WindowApp::Orbit(int dx, int dy)
{
    const Vector3d pivot = Pivot();
    viewer::DirectionCamera& camera = m_host.View().camera;
    const Vector3d worldUp{0, 0, 1};
    Vector3d offset = Sub(camera.view_point, pivot);
    Vector3d direction = Unit(camera.direction);
    Vector3d up = Unit(camera.up);
    // Dragging 10 pixels to the right gives a yaw of -0.1 radian about world z. Position,
    // direction and up turn together, so the pivot keeps its place on screen.
    const double yaw = -dx * kOrbitPerPixel;
    offset = Rotate(offset, worldUp, yaw);
    direction = Rotate(direction, worldUp, yaw);
    up = Rotate(up, worldUp, yaw);
    const Vector3d right = Unit(Cross(direction, up));
    const double pitch = -dy * kOrbitPerPixel;
    // Pitch turns about the camera's right vector. It is refused when the new direction would come
    // within about 11.5 degrees of straight up or down, where the cosine reaches 0.98.
    const Vector3d pitched = Rotate(direction, right, pitch);
    // Never over the top: the view keeps its way up.
    if (std::abs(Dot(pitched, worldUp)) < 0.98)
    {
        offset = Rotate(offset, right, pitch);
        direction = pitched;
        up = Rotate(up, right, pitch);
    }
    camera.view_point = Add(pivot, offset);
    camera.direction = direction;
    camera.up = up;
    ViewChanged();
}

void WindowApp::Zoom(int notches)
{
    viewer::DirectionCamera& camera = m_host.View().camera;
    if (camera.fov > 0)
    {
        // A tenth of the way to the middle of the scene per notch.
        const Vector3d pivot = Pivot();
        // The distance along the view to the pivot, at least 1, so the camera still moves even
        // when the pivot is behind it. Each notch covers a tenth: 20 units away, one notch forward
        // moves 2 units.
        const double distance = std::max(1.0, Dot(Sub(pivot, camera.view_point), Unit(camera.direction)));
        camera.view_point = Add(camera.view_point, Scale(Unit(camera.direction), distance * 0.1 * notches));
    }
    else
        camera.zoom *= std::pow(1.1, notches);
    ViewChanged();
}

void WindowApp::ShowContextMenu(POINT screen)
{
    std::vector<int32_t> ids;
    try
    {
        // If a plugin fails to build its items, the error is shown and the menu still offers Zoom
        // to fit.
        ids = m_host.BuildContextMenu();
    }
    catch (const std::exception& e)
    {
        m_status->SetCaption(u" " + pal::FromUtf8(e.what()));
    }
    delete m_menu;
    m_menu = make<TPopupMenu>(nullptr);
    auto add = [this](const std::u16string& caption, std::function<void()> action)
    {
        TMenuItem* item = make<TMenuItem>(m_menu);
        item->SetCaption(caption);
        if (action) item->OnClick = [action](TObject*) { action(); };
        m_menu->Items()->Add(item);
    };
    add(u"Zoom to fit",
        [this]
        {
            m_host.ZoomTo(kAllObjectsId);
            ViewChanged();
        });
    // A separator goes between the viewer's own item and the plugins' items, only when the plugins
    // supplied any.
    if (!ids.empty()) add(u"-", nullptr);
    for (int32_t id : ids)
    {
        auto it = m_host.buttons.find(id);
        if (id == 0 || it == m_host.buttons.end())
            add(u"-", nullptr);
        else
            add(it->second.caption, [this, id] { RunButton(id); });
    }
    m_menu->Popup(screen.x, screen.y);
}

LRESULT CALLBACK WindowApp::MainProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    WindowApp* app = s_app;
    if (!app) return DefWindowProcW(hwnd, message, wParam, lParam);
    // A modal form or box of a plugin has the say until it ends, as the owner it disables would.
    if (pal::ModalDepth() > 0 && IsUserInput(message)) return 0;
    switch (message)
    {
    case WM_CLOSE:
        // Closing the main window ends the program; the host takes the windows down.
        app->CloseCommand();
        // Returns 0 without forwarding, so the window's own close handling never runs.
        // CloseCommand posts the quit, or does nothing when the person cancels.
        return 0;
    case WM_KEYDOWN:
        if (app->Shortcut(wParam)) return 0;
        break;
    case WM_MOUSEWHEEL:
    {
        // The wheel goes to the focused window; over the view it zooms.
        RECT view;
        GetWindowRect(app->m_view, &view);
        const POINT p{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
        // Wheel positions are in screen coordinates, as is the view's window rectangle.
        if (PtInRect(&view, p))
        {
            // Integer division: less than a full WHEEL_DELTA turns no notch.
            app->Zoom(GET_WHEEL_DELTA_WPARAM(wParam) / WHEEL_DELTA);
            return 0;
        }
        break;
    }
    case WM_GETMINMAXINFO:
    {
        // The saved procedure fills in its limits first; these lines only raise the minimum size.
        const LRESULT r = CallWindowProcW(app->m_mainProc, hwnd, message, wParam, lParam);
        auto* info = reinterpret_cast<MINMAXINFO*>(lParam);
        info->ptMinTrackSize.x = std::max<LONG>(info->ptMinTrackSize.x, 480);
        info->ptMinTrackSize.y = std::max<LONG>(info->ptMinTrackSize.y, kRibbonHeight + kStatusHeight + 160);
        return r;
    }
    case WM_SIZE:
    {
        const LRESULT r = CallWindowProcW(app->m_mainProc, hwnd, message, wParam, lParam);
        // A minimized window has no client area worth laying out.
        if (wParam != SIZE_MINIMIZED) app->Layout();
        return r;
    }
    default:
        break;
    }
    return CallWindowProcW(app->m_mainProc, hwnd, message, wParam, lParam);
}

LRESULT CALLBACK WindowApp::ViewProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    WindowApp* app = s_app;
    return app ? app->OnViewMessage(hwnd, message, wParam, lParam)
               : DefWindowProcW(hwnd, message, wParam, lParam);
}

LRESULT WindowApp::OnViewMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (pal::ModalDepth() > 0 && IsUserInput(message)) return 0;
    const POINT p{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
    switch (message)
    {
    case WM_LBUTTONDOWN:
        SetFocus(hwnd);
        // Capture keeps moves and the release arriving after the pointer leaves the view.
        SetCapture(hwnd);
        m_dragging = true;
        m_dragged = false;
        m_dragFrom = p;
        return 0;
    case WM_MOUSEMOVE:
        if (m_dragging && (wParam & MK_LBUTTON))
        {
            const int dx = p.x - m_dragFrom.x, dy = p.y - m_dragFrom.y;
            // Until the pointer leaves the 3-pixel square around the press, it is still a click.
            // After that, each move orbits by its distance from the previous position.
            if (!m_dragged && std::abs(dx) <= kClickSlop && std::abs(dy) <= kClickSlop) return 0;
            m_dragged = true;
            m_dragFrom = p;
            Orbit(dx, dy);
        }
        return 0;
    case WM_LBUTTONUP:
        if (!m_dragging) return 0;
        m_dragging = false;
        ReleaseCapture();
        // A release without a drag is a pick: the object under the pointer, or 0 for the
        // background, with the Ctrl state passed along.
        if (!m_dragged)
        {
            viewer::RelativePos pos{};
            pos.id = ObjectAt(p);
            try
            {
                m_host.ClickInView(pos, (wParam & MK_CONTROL) != 0);
            }
            catch (const std::exception& e)
            {
                m_status->SetCaption(u" " + pal::FromUtf8(e.what()));
            }
            ViewChanged();
            UpdateStatus();
        }
        return 0;
    case WM_CAPTURECHANGED:
        // Losing the capture ends the drag, so the following release is ignored.
        m_dragging = false;
        break;
    case WM_KEYDOWN:
        if (Shortcut(wParam)) return 0;
        break;
    case WM_MOUSEWHEEL:
        Zoom(GET_WHEEL_DELTA_WPARAM(wParam) / WHEEL_DELTA);
        return 0;
    case WM_CONTEXTMENU:
    {
        POINT screen{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
        // (-1, -1) means the menu was asked for from the keyboard, so it opens at the pointer.
        if (screen.x == -1 && screen.y == -1) GetCursorPos(&screen);
        ShowContextMenu(screen);
        return 0;
    }
    default:
        break;
    }
    return CallWindowProcW(m_viewProc, hwnd, message, wParam, lParam);
}

} // namespace talmora
