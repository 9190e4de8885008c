// The topics window placed from "topics.cfg" under a window manager that frames it with a title bar
// and borders (twm as a person runs it): the whole frame, not only the window inside it, opens on
// the work area (twm publishes none: the screen). Screenshots of each place go to the test output
// folder. Skipped without DISPLAY or twm.

#include <filesystem>
#include <fstream>
#include <string>

#include "host/session_tests/desktop_session.h"
#include "host/tests/window_place_settings.h"
#include "platform/controls/forms.h"
#include "platform/ui/x11_tests/x11_test_support.h"

namespace
{

using placetest::RectText;
using placetest::TopicsSettingsWithPlace;

namespace fs = std::filesystem;

using desktop::FormOfClass;

// The window's own size, as a first session leaves it.
constexpr int W = 934, H = 736;

class TopicsWindowFrameTest : public desktop::DesktopSession
{
protected:
    void SetUp() override
    {
        SetUpDesktop("TopicsWindowFrame");
        if (IsSkipped() || HasFatalFailure()) return;
        StartWindowManager(x11test::WindowManager::Frames::TitleBarsAndBorders);
    }
    void TearDown() override { TearDownDesktop(); }

    // The viewer on the model with the topics window opened from the ribbon.
    TCustomForm* OpenTopicsWindow()
    {
        Start();
        if (HasFatalFailure()) return nullptr;
        m_host->OpenFile((fs::path(AMBRELON_SOURCE_DIR) / "examples/models/small-house.ifc").string(), false);
        m_app->UpdateRibbon();
        std::string missing;
        const int32_t topics = m_host->FindButtonByKey("btn_topics", false, &missing);
        EXPECT_NE(topics, 0) << missing;
        m_host->ClickButton(topics);
        TCustomForm* window = nullptr;
        EXPECT_TRUE(Pump([&] { return (window = FormOfClass(u"Tfrm_topics")) && window->Visible(); }));
        if (!window) return nullptr;
        WaitShown(window->Handle());
        return window;
    }
};

TEST_F(TopicsWindowFrameTest, AStoredPlaceOpensTheWholeFrameOnTheScreen)
{
    if (IsSkipped() || HasFatalFailure()) return;
    // A first session leaves the file where the plugin keeps it.
    ASSERT_NE(OpenTopicsWindow(), nullptr);
    Stop();
    fs::path file;
    for (const auto& entry : fs::recursive_directory_iterator(m_folder / "local"))
        if (entry.path().filename() == "topics.cfg") file = entry.path();
    ASSERT_FALSE(file.empty());

    const int screenWidth = m_tester->ScreenWidth(), screenHeight = m_tester->ScreenHeight();
    ASSERT_GT(screenHeight, H + 40) << "the screen holds the window with a title bar";
    const RECT screen{0, 0, screenWidth, screenHeight};
    const struct
    {
        const char* name;
        int left, top;
    } rows[] = {
        {"far below the screen", 200, 100000},
        {"too low", 200, screenHeight - 300},
        {"at the bottom edge", 200, screenHeight - H},
        {"far above the screen", 200, -100000},
        {"at the top edge", 200, 0},
        {"far right of it", 100000, 150},
        {"far left of it", -100000, 150},
        {"far off in both ways", 100000, 100000},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.name);
        std::ofstream(file, std::ios::binary | std::ios::trunc)
            << TopicsSettingsWithPlace(row.left, row.top, W, H);
        TCustomForm* window = OpenTopicsWindow();
        ASSERT_NE(window, nullptr);
        ASSERT_TRUE(Quiet());
        const unsigned long xid = pal::X11WindowOf(window->Handle());
        RECT inner{}, frame{};
        ASSERT_TRUE(m_tester->ScreenRect(xid, &inner));
        ASSERT_TRUE(m_tester->FrameRect(xid, &frame));
        EXPECT_TRUE(m_tester->SaveScreenPng((m_folder / (std::string(row.name) + ".png")).string()));
        // twm framed it: a title bar above it, a border around it.
        EXPECT_GT(inner.top - frame.top, 10) << RectText(frame) << " around " << RectText(inner);
        EXPECT_GT(frame.bottom, inner.bottom);
        RECT onScreen;
        EXPECT_TRUE(IntersectRect(&onScreen, &frame, &screen) && EqualRect(&onScreen, &frame))
            << "the frame " << RectText(frame) << " lies off the screen " << RectText(screen);
        // At its stored size, and where the window system has it.
        EXPECT_EQ(inner.right - inner.left, W);
        EXPECT_EQ(inner.bottom - inner.top, H);
        EXPECT_EQ(RectText(inner), RectText(window->BoundsRect()));
        Stop();
    }
}

} // namespace
