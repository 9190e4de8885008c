// The viewer in a window on a real X server (the tests' own Xvfb): the ribbon shows the plugin's
// buttons and a click on one runs its callback, the plugin's window is a real window owned by the
// main window, the view is picked, turned and zoomed with the mouse and its context menu holds the
// plugin's item; and `talmora --window` runs and ends when its window is closed. Skipped without
// DISPLAY.

#include <X11/keysym.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "host/talmora_host.h"
#include "host/window_app.h"
#include "platform/controls/menus.h"
#include "platform/rtl/codepage.h"
#include "platform/ui/x11_tests/x11_test_support.h"

namespace
{

namespace fs = std::filesystem;
using x11test::PumpUntil;

const std::string kModel = std::string(AMBRELON_SOURCE_DIR) + "/examples/models/small-house.ifc";

std::string ReadFile(const fs::path& path)
{
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

POINT Centre(const RECT& r)
{
    return POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
}

class ViewerWindowTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        const std::string missing = x11test::MissingDisplay();
        if (!missing.empty()) GTEST_SKIP() << missing;
        m_folder = fs::path(AMBRELON_TEST_OUTPUT) / "ViewerWindowTest";
        fs::create_directories(m_folder);
        m_log = m_folder / "probe.log";
        fs::remove(m_log);
        setenv("RIBBON_PROBE_LOG", m_log.c_str(), 1);
        m_tester = std::make_unique<x11test::Tester>();
        ASSERT_TRUE(m_tester->Connected());
    }
    void TearDown() override { unsetenv("RIBBON_PROBE_LOG"); }

    bool Logged(const std::string& line) { return ReadFile(m_log).find(line + "\n") != std::string::npos; }

    fs::path m_folder;
    fs::path m_log;
    std::unique_ptr<x11test::Tester> m_tester;
};

TEST_F(ViewerWindowTest, TheRibbonRunsThePluginsCallbacksAndTheViewAnswersTheMouse)
{
    std::string error;
    ASSERT_TRUE(pal::UseX11Display(&error)) << error;
    std::ostringstream log;
    {
        talmora::Talmora host(log);
        host.LoadPlugin(RIBBON_PROBE_PATH);
        talmora::WindowApp app(host);
        host.OpenFile(kModel, false);
        auto pump = [&](const std::function<bool()>& done)
        {
            return PumpUntil(
                [&]
                {
                    host.Pump();
                    return done();
                });
        };
        const unsigned long main = pal::X11WindowOf(host.MainWindow());
        auto quiet = [&] { return pump([&] { return x11test::Drained() && !host.redrawPending; }); };
        ASSERT_TRUE(pump([&] { return m_tester->Viewable(main); }));
        ASSERT_TRUE(quiet());
        app.UpdateRibbon();
        RECT open{}, count{};
        ASSERT_TRUE(app.ButtonRect(u"Open window", &open));
        ASSERT_TRUE(app.ButtonRect(u"Count", &count));

        // A click on a ribbon button runs the plugin's callback.
        m_tester->Click(Centre(count));
        EXPECT_TRUE(pump([&] { return Logged("count 1"); }));

        // A click on an object of the view selects it; the status line tells.
        RECT view;
        GetWindowRect(host.ViewWindow(), &view);
        POINT hit{-1, -1};
        for (int y = 0; y < view.bottom - view.top && hit.x < 0; y += 4)
            for (int x = 0; x < view.right - view.left && hit.x < 0; x += 4)
                if (app.ObjectAt(POINT{x, y})) hit = POINT{view.left + x, view.top + y};
        ASSERT_GE(hit.x, 0) << "no object in the view";
        const uint64_t picked = app.ObjectAt(POINT{hit.x - view.left, hit.y - view.top});
        m_tester->Click(hit);
        EXPECT_TRUE(pump([&] { return host.View().IsSelected(picked); }));
        EXPECT_TRUE(Logged("selected 1"));

        // Dragging turns the view, the wheel zooms it.
        const viewer::DirectionCamera before = host.View().camera;
        const POINT middle = Centre(view);
        m_tester->MoveTo(middle);
        m_tester->Button(1, true);
        for (int step = 1; step <= 5; ++step)
            m_tester->MoveTo(POINT{middle.x + step * 12, middle.y + step * 4});
        m_tester->Button(1, false);
        EXPECT_TRUE(pump([&] { return host.View().camera.direction.x != before.direction.x; }));
        const viewer::DirectionCamera turned = host.View().camera;
        m_tester->Click(middle, 4);
        EXPECT_TRUE(pump([&] { return host.View().camera.view_point.x != turned.view_point.x; }));

        // The context menu holds the plugin's item: chosen with a click while its loop runs.
        bool menuShown = false;
        auto previous = pal::SetModalStartHandler(
            [&](HWND)
            {
                HWND menu = pal::OpenPopupMenuWindow();
                if (!menu) return;
                menuShown = true;
                const unsigned long xid = pal::X11WindowOf(menu);
                PumpUntil([&] { return m_tester->Viewable(xid); });
                RECT r;
                GetWindowRect(menu, &r);
                // "Zoom to fit", a separator, then the plugin's item.
                m_tester->Click(POINT{r.left + 30, r.bottom - 10});
            });
        m_tester->Click(POINT{view.left + 5, view.bottom - 5}, 3);
        EXPECT_TRUE(pump([&] { return Logged("context item"); }));
        EXPECT_TRUE(menuShown);
        pal::SetModalStartHandler(previous);

        // The plugin's window: a real window owned by the main one, in front.
        m_tester->Click(Centre(open));
        EXPECT_TRUE(pump([&] { return Logged("window opened"); }));
        unsigned long probe = 0;
        EXPECT_TRUE(pump(
            [&]
            {
                probe = m_tester->FindWindow("Probe window");
                return probe && m_tester->Viewable(probe);
            }));
        EXPECT_EQ(m_tester->Property(probe, "WM_TRANSIENT_FOR", "WINDOW"), main);
        EXPECT_EQ(m_tester->Property(probe, "_NET_WM_WINDOW_TYPE", "ATOM"),
                  m_tester->AtomOf("_NET_WM_WINDOW_TYPE_DIALOG"));
        host.Draw();
        EXPECT_TRUE(quiet());
        const fs::path shot = m_folder / "viewer_in_a_window.png";
        EXPECT_TRUE(m_tester->SaveScreenPng(shot.string()));
        host.UnloadPlugins();
    }
    pal::SetDisplayBackend(nullptr);
}

TEST_F(ViewerWindowTest, TheProgramShowsTheViewerAndEndsWhenTheWindowIsClosed)
{
    const fs::path out = m_folder / "program.out";
    const std::string command = std::string(TALMORA_PROGRAM) + " --window '" + kModel + "' --plugin '" +
                                RIBBON_PROBE_PATH + "' > '" + out.string() + "' 2>&1";
    auto run = std::async(std::launch::async, [command] { return std::system(command.c_str()); });
    // The title names the model once it is open in the window.
    unsigned long main = 0;
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(x11test::kGuardMs);
    while (!(main = m_tester->FindWindow("Talmora - small-house.ifc")) &&
           std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    ASSERT_NE(main, 0u) << ReadFile(out);
    EXPECT_TRUE(Logged("loaded"));
    EXPECT_TRUE(m_tester->Viewable(main));
    m_tester->RequestClose(main);
    ASSERT_EQ(run.wait_for(std::chrono::milliseconds(x11test::kGuardMs)), std::future_status::ready);
    EXPECT_EQ(run.get(), 0) << ReadFile(out);
    EXPECT_NE(ReadFile(out).find("plugin ribbon_probe.so"), std::string::npos) << ReadFile(out);
}

TEST(ViewerWindowWithoutDisplay, SaysSoAndEnds)
{
    const std::string command = "env -u DISPLAY " + std::string(TALMORA_PROGRAM) + " --window 2>&1";
    FILE* pipe = popen(command.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    std::string out;
    char buffer[512];
    size_t n;
    while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0)
        out.append(buffer, n);
    const int status = pclose(pipe);
    EXPECT_EQ(WEXITSTATUS(status), 2);
    EXPECT_NE(out.find("cannot show the viewer's window: no X display: DISPLAY is not set"),
              std::string::npos)
        << out;
}

} // namespace
