/*
 * Tests the plugin object's window register and lifecycle. registerWindow keeps a set with no null
 * and no duplicate, and a window sits in at most one register. on_plugin_unload frees each
 * registered window once. A window freed by hand leaves its register, and one that outlives its
 * plugin object forgets it. Theme changes reach only registered windows. Further tests cover
 * user-over-shipped file lookup, message boxes by text key, and loading and unloading, which
 * create and drop the updater and localizer and balance the dx initialisation count.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "platform/dx/dx_png_image.h"
#include "platform/dx/dx_ribbon_skin.h"
#include "platform/dx/dxcore.h"
#include "platform/testkit/temp_folder.h"
#include "platform/testkit/ui_test.h"
#include "platform/win32/message_box.h"
#include "sdk/localizer.h"
#include "sdk/tests/fake_viewer.h"
#include "sdk/tests/window_plugin.h"
#include "sdk/update_design.h"
#include "sdk/vcl_zm_window.h"
#include "zm/base/zm_localization.h"
#include "zm/controls/zm_button_theme_scope.h"
#include "zm/controls/zm_column_grid.h"
#include "zm/controls/zm_standard_grid.h"

namespace
{

// A window that counts its destructions and theme changes.
class CountingWindow : public vcl::Window
{
public:
    // Counts destructions in a static counter that the fixture resets, and records the touch flag
    // of each theme change it receives.
    explicit CountingWindow(vcl::PluginBase* plugin) : vcl::Window(plugin, 0) {}
    ~CountingWindow() override { ++destroyed; }
    // The base class reacts first, so Color() already shows the new theme once the touch flag is
    // recorded.
    void onGuiColorsChange(bool touch) override
    {
        vcl::Window::onGuiColorsChange(touch);
        touches.push_back(touch);
    }
    std::vector<bool> touches;
    static inline int destroyed = 0;
};

class WindowLayersTest : public testkit::UiTest
{
protected:
    void SetUp() override
    {
        testkit::UiTest::SetUp();
        CountingWindow::destroyed = 0;
    }
    FakeViewer fake;
    WindowPlugin plugin;
};

// A null window and a second registration are ignored, and a second unregister does nothing.
// destroyed is 2: b freed by hand plus a freed at unload.
TEST_F(WindowLayersTest, TheRegisterKeepsOneEntryPerWindowAndNoNull)
{
    auto* a = make<CountingWindow>(&plugin);
    auto* b = make<CountingWindow>(&plugin);
    plugin.registerWindow(nullptr);
    plugin.registerWindow(a);
    plugin.registerWindow(a);
    plugin.registerWindow(b);
    EXPECT_EQ(plugin.windows().size(), 2u);
    EXPECT_EQ(plugin.windows().count(nullptr), 0u);
    plugin.unregisterWindow(b);
    plugin.unregisterWindow(b);
    EXPECT_EQ(plugin.windows().size(), 1u);
    b->Free();
    plugin.on_plugin_unload();
    EXPECT_EQ(CountingWindow::destroyed, 2);
    EXPECT_TRUE(plugin.windows().empty());
}

// Three windows freed at unload plus the early one make 4; a second unload frees nothing more.
TEST_F(WindowLayersTest, UnloadDestroysTheRegisteredWindowsOnce)
{
    for (int i = 0; i < 3; ++i)
        plugin.registerWindow(make<CountingWindow>(&plugin));
    // A window destroyed before unload leaves the register by itself.
    auto* early = make<CountingWindow>(&plugin);
    plugin.registerWindow(early);
    early->Free();
    EXPECT_EQ(plugin.windows().size(), 3u);
    plugin.on_plugin_unload();
    EXPECT_EQ(CountingWindow::destroyed, 4);
    EXPECT_TRUE(plugin.windows().empty());
    plugin.on_plugin_unload();
    EXPECT_EQ(CountingWindow::destroyed, 4);
}

// The lower address is taken as outer so that it comes first in the register, as the ASSERT
// checks. Unloading frees outer, which takes inner with it, yet each is destroyed once.
TEST_F(WindowLayersTest, AWindowInsideAnotherIsDestroyedOnceAtUnload)
{
    // Held by its parent, or by its owner; the outer window comes first in the register in both.
    for (bool parented : {true, false})
    {
        SCOPED_TRACE(parented ? "parent" : "owner");
        CountingWindow::destroyed = 0;
        auto* a = make<CountingWindow>(&plugin);
        auto* b = make<CountingWindow>(&plugin);
        CountingWindow* outer = std::min(a, b);
        CountingWindow* inner = std::max(a, b);
        if (parented)
            inner->SetParent(outer);
        else
            outer->InsertComponent(inner);
        plugin.registerWindow(inner);
        plugin.registerWindow(outer);
        ASSERT_EQ(*plugin.windows().begin(), outer);
        plugin.on_plugin_unload();
        EXPECT_EQ(CountingWindow::destroyed, 2);
        EXPECT_TRUE(plugin.windows().empty());
    }
}

// Registering with another plugin object takes the window out of the first register.
TEST_F(WindowLayersTest, AWindowLeavesTheRegisterThatHoldsItWhicheverPluginItWasMadeFor)
{
    WindowPlugin other;
    auto* window = make<CountingWindow>(&plugin);
    plugin.registerWindow(window);
    other.registerWindow(window);
    EXPECT_TRUE(plugin.windows().empty()) << "one register at a time";
    ASSERT_EQ(other.windows().count(window), 1u);
    window->Free();
    EXPECT_TRUE(other.windows().empty());
    // The next theme change and unload of the register's plugin meet no freed window.
    other.vcl::PluginBase::on_gui_colors_change();
    other.on_plugin_unload();
    EXPECT_EQ(CountingWindow::destroyed, 1);
}

// In both cases the window's plugin() turns null once its plugin object is destroyed, and the
// window can then be freed on its own.
TEST_F(WindowLayersTest, AWindowThatOutlivesItsPluginObjectForgetsIt)
{
    // Never registered, or registered with the plugin object that goes.
    for (bool registered : {false, true})
    {
        SCOPED_TRACE(registered ? "registered" : "never registered");
        auto gone = std::make_unique<WindowPlugin>();
        auto* window = make<CountingWindow>(gone.get());
        if (registered) gone->registerWindow(window);
        gone.reset();
        EXPECT_EQ(window->plugin(), nullptr);
        window->Free();
    }
    EXPECT_EQ(CountingWindow::destroyed, 2);
}

TEST_F(WindowLayersTest, EveryWayInAndOutOfTheRegistersKeepsEachWindowsRecordInStep)
{
    // Steps on two plugin objects and three windows made for the first; after each step the
    // registers hold what the steps put there, and a theme change reaches exactly those windows.
    // Whatever is left then goes, the plugin objects first or the windows first: a record that
    // fell out of step with its register would be met freed.
    enum class Op
    {
        // Register moves a window into the step's register, Unregister takes it out, FreeWindow
        // frees it, and EndPlugin destroys the plugin object. Recolour sends a theme change, and
        // Unload frees the register's windows.
        Register,
        Unregister,
        FreeWindow,
        EndPlugin,
        Recolour,
        Unload
    };
    struct Step
    {
        Op op;
        int plugin;
        int window;
    };
    const struct
    {
        const char* name;
        std::vector<Step> steps;
    } cases[] = {
        {"moved to the other register",
         {{Op::Register, 0, 0}, {Op::Register, 1, 0}, {Op::Recolour, 0, 0}, {Op::Recolour, 1, 0}}},
        {"taken out of a register that does not hold it",
         {{Op::Register, 1, 0}, {Op::Unregister, 0, 0}, {Op::FreeWindow, 0, 0}, {Op::Recolour, 1, 0}}},
        {"its register goes, another takes it",
         {{Op::Register, 1, 1},
          {Op::EndPlugin, 1, 0},
          {Op::Register, 0, 1},
          {Op::FreeWindow, 0, 1},
          {Op::Recolour, 0, 0}}},
        {"its maker goes, another register holds it",
         {{Op::Register, 1, 2}, {Op::EndPlugin, 0, 0}, {Op::Recolour, 1, 0}, {Op::Unload, 1, 0}}},
        {"registered again after an unload",
         {{Op::Register, 0, 0},
          {Op::Register, 0, 1},
          {Op::Unload, 0, 0},
          {Op::Register, 0, 2},
          {Op::Unregister, 0, 2},
          {Op::Register, 1, 2},
          {Op::Recolour, 1, 0}}},
        {"each window in and out",
         {{Op::Register, 0, 0},
          {Op::Register, 0, 1},
          {Op::Register, 1, 2},
          {Op::Unregister, 0, 1},
          {Op::Register, 1, 1},
          {Op::Register, 0, 2},
          {Op::FreeWindow, 0, 1},
          {Op::Unload, 0, 0},
          {Op::Recolour, 1, 0}}},
    };
    for (const auto& c : cases)
        for (bool pluginsFirst : {true, false})
        {
            SCOPED_TRACE(std::string(c.name) +
                         (pluginsFirst ? ", plugin objects go first" : ", windows go first"));
            CountingWindow::destroyed = 0;
            std::unique_ptr<WindowPlugin> plugins[2] = {std::make_unique<WindowPlugin>(),
                                                        std::make_unique<WindowPlugin>()};
            CountingWindow* windows[3];
            for (CountingWindow*& w : windows)
                w = make<CountingWindow>(plugins[0].get());
            std::set<vcl::Window*> expected[2];
            // Drops a window from both expected sets and nulls its slot, so later steps and the
            // final cleanup skip it.
            auto gone = [&](vcl::Window* w)
            {
                for (auto& set : expected)
                    set.erase(w);
                for (CountingWindow*& live : windows)
                    if (live == w) live = nullptr;
            };
            for (const Step& step : c.steps)
            {
                WindowPlugin* plugin = plugins[step.plugin].get();
                CountingWindow* window = windows[step.window];
                ASSERT_NE(plugin, nullptr);
                switch (step.op)
                {
                case Op::Register:
                    ASSERT_NE(window, nullptr);
                    plugin->registerWindow(window);
                    // Registering takes the window out of the other register, so the model removes
                    // it there too.
                    expected[1 - step.plugin].erase(window);
                    expected[step.plugin].insert(window);
                    break;
                case Op::Unregister:
                    plugin->unregisterWindow(window);
                    expected[step.plugin].erase(window);
                    break;
                case Op::FreeWindow:
                    gone(window);
                    window->Free();
                    break;
                case Op::EndPlugin:
                    plugins[step.plugin].reset();
                    // Only the register goes: its windows stay alive and are freed at the end.
                    expected[step.plugin].clear();
                    break;
                case Op::Recolour:
                {
                    // Touch counts before the change; afterwards each live window must have gained
                    // one touch exactly when the model has it in this register.
                    std::vector<size_t> before;
                    for (CountingWindow* w : windows)
                        before.push_back(w ? w->touches.size() : 0);
                    plugin->vcl::PluginBase::on_gui_colors_change();
                    for (size_t i = 0; i < 3; ++i)
                        if (windows[i])
                        {
                            EXPECT_EQ(windows[i]->touches.size(),
                                      before[i] + expected[step.plugin].count(windows[i]))
                                << "window " << i;
                        }
                    break;
                }
                case Op::Unload:
                    // Iterates over a copy, because gone erases from the set being walked.
                    for (vcl::Window* w : std::set<vcl::Window*>(expected[step.plugin]))
                        gone(w);
                    plugin->on_plugin_unload();
                    break;
                }
                // After every step, each live plugin object's register must equal the model's set.
                for (int p = 0; p < 2; ++p)
                    if (plugins[p])
                    {
                        EXPECT_EQ(plugins[p]->windows(), expected[p]) << "plugin " << p;
                    }
            }
            auto endPlugins = [&]
            {
                for (auto& plugin : plugins)
                    plugin.reset();
            };
            if (pluginsFirst) endPlugins();
            for (CountingWindow* w : windows)
                if (w) w->Free();
            // Resets whatever is left; in the plugins-first order both are already null here.
            endPlugins();
            // Each of the three windows is destroyed exactly once, whichever way it went.
            EXPECT_EQ(CountingWindow::destroyed, 3) << "each window once";
        }
}

// A theme change asks the viewer for touch mode once, not once per window, and passes the answer
// and colour 1 to each registered window.
TEST_F(WindowLayersTest, AThemeChangeAsksForTouchModeOnceAndRecoloursEveryWindow)
{
    std::vector<CountingWindow*> windows;
    for (int i = 0; i < 3; ++i)
    {
        windows.push_back(make<CountingWindow>(&plugin));
        plugin.registerWindow(windows.back());
    }
    fake.touch = true;
    fake.colors[1] = 0x336699;
    fake.log.clear();
    plugin.vcl::PluginBase::on_gui_colors_change();
    EXPECT_EQ(std::count(fake.log.begin(), fake.log.end(), "is_touch_mode"), 1);
    for (CountingWindow* w : windows)
    {
        EXPECT_EQ(w->touches, std::vector<bool>{true});
        EXPECT_EQ(w->Color(), static_cast<TColor>(0x336699));
    }
    plugin.on_plugin_unload();
}

// A file in the user folder wins over the shipped one. A link to an existing file counts as
// present, but a dangling link does not. A missing name still gives its data path, and a null name
// gives an empty string.
TEST_F(WindowLayersTest, AUsersCopyOverridesTheShippedFile)
{
    TempDirectory folder("ambrelon-files");
    const std::u16string root = pal::FromUtf8(folder.Path());
    plugin.data_dir = root + u"/data/";
    plugin.user_dir = root + u"/user/";
    std::filesystem::create_directories(folder.Path() + "/data");
    std::filesystem::create_directories(folder.Path() + "/user");
    for (const char* file : {"/data/both.cfg", "/user/both.cfg", "/data/shipped.cfg"})
        std::ofstream(folder.Path() + file) << "x";
    // A link in the user folder pointing at the shipped file.
    std::filesystem::create_symlink(folder.Path() + "/data/shipped.cfg", folder.Path() + "/user/linked.cfg");
    std::filesystem::create_symlink(folder.Path() + "/nowhere", folder.Path() + "/user/dangling.cfg");
    EXPECT_EQ(plugin.getUserOrDefaultFile(u"both.cfg"), root + u"/user/both.cfg");
    EXPECT_EQ(plugin.getUserOrDefaultFile(u"shipped.cfg"), root + u"/data/shipped.cfg");
    EXPECT_EQ(plugin.getUserOrDefaultFile(u"linked.cfg"), root + u"/user/linked.cfg");
    EXPECT_EQ(plugin.getUserOrDefaultFile(u"dangling.cfg"), root + u"/data/dangling.cfg");
    EXPECT_EQ(plugin.getUserOrDefaultFile(u"missing.cfg"), root + u"/data/missing.cfg");
    EXPECT_EQ(plugin.getUserOrDefaultFile(nullptr), u"");
    EXPECT_EQ(plugin.getDefaultFile(u"both.cfg"), root + u"/data/both.cfg");
    EXPECT_EQ(plugin.getDefaultFile(nullptr), u"");
}

// The key is looked up in the viewer texts and shown under the plugin's name. confirm_message
// shows a yes/no question and is true only for IDYES.
TEST_F(WindowLayersTest, MessageBoxesShowTheTextOfTheKeyUnderThePluginsName)
{
    fake.texts = {{"ask_delete", u"Delete?"}, {"saved", u"Saved."}};
    pal::ClearShownMessageBoxes();
    plugin.message_box("saved", MB_OK | MB_ICONINFORMATION);
    for (int answer : {IDYES, IDNO})
    {
        // Queues the answer for the next box shown.
        script.AnswerMessageBox(answer);
        EXPECT_EQ(plugin.confirm_message("ask_delete"), answer == IDYES);
    }
    const auto& shown = pal::ShownMessageBoxes();
    ASSERT_EQ(shown.size(), 3u);
    EXPECT_EQ(shown[0].text, u"Saved.");
    EXPECT_EQ(shown[0].caption, u"test.dll");
    EXPECT_EQ(shown[0].type, static_cast<UINT>(MB_OK | MB_ICONINFORMATION));
    EXPECT_EQ(shown[1].text, u"Delete?");
    EXPECT_EQ(shown[1].type, static_cast<UINT>(MB_ICONQUESTION | MB_YESNO));
}

// Loading switches column localization on, starts the dx suite once, and creates the updater and a
// localizer whose pid is the plugin. Unloading drops both helpers and ends the suite. The
// localization hook stays installed and answers empty texts.
TEST_F(WindowLayersTest, LoadingSetsUpTextsTheSuiteAndTheTwoHelpers)
{
    fake.texts = {{"grid.print", u"Drukuj"}};
    const int started = pal::DxInitializeCount();
    ZM_column_grid::EnableColumnLocalization = false;
    // Before loading there is no localizer, so getText answers an empty string.
    EXPECT_EQ(plugin.getText("grid.print"), u"");
    plugin.on_plugin_load(&plugin, false, nullptr);
    EXPECT_TRUE(ZM_column_grid::EnableColumnLocalization);
    EXPECT_EQ(pal::DxInitializeCount(), started + 1);
    ASSERT_NE(plugin.updateDesign, nullptr);
    ASSERT_NE(plugin.localizer, nullptr);
    EXPECT_EQ(plugin.localizer->pid(), &plugin);
    EXPECT_EQ(std::u16string(GetLocalizationText("grid.print", u"Print")), u"Drukuj");
    EXPECT_EQ(plugin.getText("grid.print"), u"Drukuj");
    std::unique_ptr<TdxPNGImage> shot(plugin.getScreenShotAsPng(8, 6));
    ASSERT_TRUE(shot);
    EXPECT_EQ(shot->Width(), 8);

    plugin.on_plugin_unload();
    EXPECT_EQ(plugin.updateDesign, nullptr);
    EXPECT_EQ(plugin.localizer, nullptr);
    EXPECT_EQ(pal::DxInitializeCount(), started);
    // The hook stays and answers empty texts without a localizer.
    EXPECT_EQ(std::u16string(GetLocalizationText("grid.print", u"Print")), u"");
    EXPECT_EQ(plugin.getText("grid.print"), u"");
}

// Load adds 1 and the explicit dxInitialize another, while unload takes back only its own 1,
// leaving the count at started + 1 until dxFinalize.
TEST_F(WindowLayersTest, AStartTwiceAndOneEndLeavesTheSuiteRunning)
{
    const int started = pal::DxInitializeCount();
    plugin.on_plugin_load(&plugin, false, nullptr);
    dxInitialize(); // the plugin object starts it once more
    plugin.on_plugin_unload();
    EXPECT_EQ(pal::DxInitializeCount(), started + 1);
    dxFinalize();
    EXPECT_EQ(pal::DxInitializeCount(), started);
}

// Without a loaded updater, a theme change still sets the grids' touch mode and reaches registered
// windows.
TEST_F(WindowLayersTest, AThemeChangeBeforeLoadOrAfterUnloadOnlyReachesTheGridsAndWindows)
{
    auto* window = make<CountingWindow>(&plugin);
    plugin.registerWindow(window);
    fake.touch = true;
    plugin.on_gui_colors_change();
    EXPECT_TRUE(ZM_standard_grid::touchMode);
    EXPECT_EQ(window->touches.size(), 1u);
    plugin.on_plugin_unload();
    plugin.on_gui_colors_change();
    // The grids' touch mode is static, so it is reset for later tests.
    ZM_standard_grid::touchMode = false;
}

// Each theme must switch the grids' touch mode and the updater's skin kind. An unregistered window
// gets no theme change until it is registered, and is destroyed at unload once it is.
TEST_F(WindowLayersTest, AThemeChangeReachesGridsSkinAndWindows)
{
    plugin.on_plugin_load(&plugin, false, nullptr);
    auto* window = make<CountingWindow>(&plugin);
    for (int theme : {2, 1, 0})
    {
        SCOPED_TRACE(theme);
        fake.theme = theme;
        fake.touch = theme == 2;
        plugin.on_gui_colors_change();
        EXPECT_EQ(ZM_standard_grid::touchMode, theme == 2);
        EXPECT_EQ(plugin.updateDesign->skin()->Kind(), theme == 2   ? pal::DxSkinKind::Dark
                                                       : theme == 1 ? pal::DxSkinKind::Blue
                                                                    : pal::DxSkinKind::White);
        EXPECT_TRUE(window->touches.empty()); // not registered
    }
    plugin.registerWindow(window);
    plugin.on_gui_colors_change();
    EXPECT_EQ(window->touches.size(), 1u);
    plugin.on_plugin_unload();
    EXPECT_EQ(CountingWindow::destroyed, 1);
    ZM_standard_grid::touchMode = false;
}

TEST_F(WindowLayersTest, TwoLoadedPluginsKeepTheirOwnHelpersWhenOneGoes)
{
    // Static so the captureless lambda below, which converts to a plain function pointer, can
    // record which pid asked.
    static void* asked = nullptr;
    // Puts the viewer's get_text pointer back when the test ends.
    struct RestoreGetText
    {
        decltype(viewer::p_get_text) saved = viewer::p_get_text;
        ~RestoreGetText() { viewer::p_get_text = saved; }
    } restore;
    viewer::p_get_text = [](void* pid, const char*) -> const char16_t*
    {
        asked = pid;
        return u"text";
    };
    WindowPlugin second;
    plugin.on_plugin_load(&plugin, false, nullptr);
    second.on_plugin_load(&second, false, nullptr);
    GetLocalizationText("grid.print", u"Print");
    EXPECT_EQ(asked, &second) << "the texts of the plugin loaded last";

    // When the plugin loaded last goes, texts are asked for the first plugin again and its
    // painters are installed again.
    second.on_plugin_unload();
    ASSERT_NE(plugin.updateDesign, nullptr);
    ASSERT_NE(plugin.localizer, nullptr);
    GetLocalizationText("grid.print", u"Print");
    EXPECT_EQ(asked, &plugin);
    const ZM_ButtonTheme* theme = ZM_ButtonThemeScope::Installed(nullptr);
    ASSERT_NE(theme, nullptr);
    EXPECT_EQ(theme->normal.Object(), plugin.updateDesign.get()) << "the first plugin's painters paint again";

    // Loaded again after its unload, as the viewer may do.
    second.on_plugin_load(&second, false, nullptr);
    plugin.on_plugin_unload();
    GetLocalizationText("grid.print", u"Print");
    EXPECT_EQ(asked, &second);
    second.on_plugin_unload();
    // With both plugins unloaded, texts come back empty and no button theme stays installed.
    EXPECT_EQ(std::u16string(GetLocalizationText("grid.print", u"Print")), u"");
    EXPECT_EQ(ZM_ButtonThemeScope::Installed(nullptr), nullptr);
}

} // namespace
