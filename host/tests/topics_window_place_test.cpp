// Where the topics window opens when "topics.cfg" holds a place for it: on the work area of the
// screen nearest that place, at its stored size where the screen holds it, on one to three screens.

#include "host/tests/topics_window_fixture.h"
#include "host/tests/window_place_settings.h"

#include <climits>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/ui/ui_hooks.h"

namespace
{

using placetest::RectText;
using placetest::TopicsSettingsWithPlace;

using Layout = std::vector<pal::MonitorLayout>;

// One screen with its task bar at the bottom.
const Layout kOne = {{RECT{0, 0, 1920, 1080}, RECT{0, 0, 1920, 1040}}};
// A second, lower one to its right, without a task bar.
const Layout kTwo = {kOne[0], {RECT{1920, 0, 3200, 1024}, RECT{1920, 0, 3200, 1024}}};
// A third to the left of the first, reaching above it, its task bar at the top.
const Layout kThree = {kOne[0], kTwo[1], {RECT{-1280, -600, 0, 424}, RECT{-1280, -570, 0, 424}}};
// One smaller than the window's least size (605 x 400).
const Layout kSmall = {{RECT{0, 0, 640, 380}, RECT{0, 0, 640, 380}}};

// The window's own size (926 x 705 inside its frame).
constexpr int W = 934, H = 736;

struct Row
{
    const char* name;
    const Layout* screens;
    // What the file holds.
    int left, top, width, height;
    // Where the window opens.
    TRect opens;
};

const Row kRows[] = {
    {"on the screen: kept", &kOne, 200, 150, W, H, {200, 150, 200 + W, 150 + H}},
    {"far above the screen", &kOne, 200, -100000, W, H, {200, 0, 200 + W, H}},
    {"far below it", &kOne, 200, 100000, W, H, {200, 1040 - H, 200 + W, 1040}},
    {"far left of it", &kOne, -100000, 150, W, H, {0, 150, W, 150 + H}},
    {"far right of it", &kOne, 100000, 150, W, H, {1920 - W, 150, 1920, 150 + H}},
    {"over the task bar", &kOne, 200, 500, W, H, {200, 1040 - H, 200 + W, 1040}},
    {"larger than the screen", &kOne, 0, 0, 5000, 3000, {0, 0, 1920, 1040}},
    {"the largest numbers", &kOne, INT_MAX, INT_MAX, INT_MAX, INT_MAX, {0, 0, 1920, 1040}},
    {"the lowest numbers", &kOne, INT_MIN + 1, INT_MIN + 1, W, H, {0, 0, W, H}},
    {"on a second screen that is gone", &kOne, 2200, 100, W, H, {1920 - W, 100, 1920, 100 + H}},
    {"on the second screen: kept", &kTwo, 2200, 100, W, H, {2200, 100, 2200 + W, 100 + H}},
    {"below the second screen's bottom", &kTwo, 2200, 900, W, H, {2200, 1024 - H, 2200 + W, 1024}},
    {"across two screens, mostly the second", &kTwo, 1500, 100, W, H, {1920, 100, 1920 + W, 100 + H}},
    {"across two screens, mostly the first", &kTwo, 1200, 100, W, H, {1920 - W, 100, 1920, 100 + H}},
    {"on the third screen, above the first: kept",
     &kThree,
     -1000,
     -500,
     W,
     H,
     {-1000, -500, -1000 + W, -500 + H}},
    {"far up and left, nearest the third screen",
     &kThree,
     -100000,
     -100000,
     W,
     H,
     {-1280, -570, -1280 + W, -570 + H}},
    {"on a screen smaller than the window can be", &kSmall, 200, 150, W, H, {0, 0, 640, 400}},
};

class TopicsWindowPlaceTest : public TopicsWindowTest
{
protected:
    void TearDown() override
    {
        pal::SetMonitors(kOne);
        TopicsWindowTest::TearDown();
    }
};

TEST_F(TopicsWindowPlaceTest, AStoredPlaceOpensTheWindowOnTheWorkAreaOfTheNearestScreen)
{
    // A first session leaves the file where the plugin keeps it.
    ASSERT_NE(OpenWindow(), nullptr);
    m_host->UnloadPlugins();
    window = nullptr;
    std::filesystem::path file;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(TestFolder() / "local"))
        if (entry.path().filename() == "topics.cfg") file = entry.path();
    ASSERT_FALSE(file.empty());

    for (const Row& row : kRows)
    {
        SCOPED_TRACE(row.name);
        pal::SetMonitors(*row.screens);
        std::ofstream(file, std::ios::binary | std::ios::trunc)
            << TopicsSettingsWithPlace(row.left, row.top, row.width, row.height);
        m_host->LoadPlugin(AMBRELON_PROBE_PATH);
        Run("open " + kShared + "/data/ifc/Architectural.ifc\n");
        ASSERT_NE(OpenWindow(), nullptr);
        ASSERT_TRUE(window->Visible());
        EXPECT_EQ(RectText(window->BoundsRect()), RectText(row.opens));
        // Its title bar, where the user takes it, is on a work area.
        RECT bounds = window->BoundsRect();
        const HMONITOR screen = MonitorFromRect(&bounds, MONITOR_DEFAULTTONULL);
        MONITORINFO info{sizeof(MONITORINFO), {}, {}, 0};
        ASSERT_TRUE(GetMonitorInfoW(screen, &info));
        const POINT titleBar[] = {{bounds.left, bounds.top}, {bounds.right - 1, bounds.top + 20}};
        for (const POINT& p : titleBar)
            EXPECT_TRUE(PtInRect(&info.rcWork, p)) << p.x << "," << p.y;
        m_host->UnloadPlugins();
        window = nullptr;
    }
}

} // namespace
