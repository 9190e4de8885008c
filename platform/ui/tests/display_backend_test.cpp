// The display backend interface: what a backend for a real display hears and how it feeds input.

#include "platform/ui/display_backend.h"
#include "platform/ui/tests/ui_test_support.h"

using namespace uitest;

namespace
{

// Records the calls, and when asked to wait, delivers a click (as native input would arrive) or
// moves the clock to the deadline.
class FakeDisplay final : public pal::DisplayBackend
{
public:
    std::vector<std::string> calls;
    std::vector<uint64_t> waits;
    bool clickOnWait = false;
    POINT clickAt{};

    void SurfaceChanged(HWND, cairo_surface_t* s) override
    {
        calls.push_back("surface " + std::to_string(cairo_image_surface_get_width(s)));
    }
    void VisibilityChanged(HWND, bool visible) override { calls.push_back(visible ? "shown" : "hidden"); }
    void Moved(HWND, const RECT& r) override { calls.push_back("moved " + std::to_string(r.left)); }
    void Restacked(HWND) override {}
    void Destroyed(HWND) override { calls.push_back("destroyed"); }
    void Flush(HWND, const RECT&) override { ++flushes; }
    void CursorChanged(HCURSOR) override {}
    bool Wait(uint64_t deadline) override
    {
        waits.push_back(deadline);
        if (clickOnWait)
        {
            clickOnWait = false;
            pal::InjectMouseButton(pal::MouseButton::Left, true, clickAt);
            pal::InjectMouseButton(pal::MouseButton::Left, false, clickAt);
            return true;
        }
        if (deadline == UINT64_MAX) return false;
        pal::AdvanceClock(deadline - pal::ClockNow());
        return true;
    }
    int flushes = 0;
};

class DisplayBackendTest : public UiTest
{
protected:
    void SetUp() override
    {
        UiTest::SetUp();
        m_display = new FakeDisplay;
        pal::SetDisplayBackend(m_display); // takes ownership
    }
    void TearDown() override
    {
        UiTest::TearDown();
        pal::SetDisplayBackend(nullptr);
    }
    FakeDisplay* m_display = nullptr;
};

TEST_F(DisplayBackendTest, TopLevelWindowsReportTheirSurfacesAndChanges)
{
    HWND w = Top(10, 10, 120, 80);
    pal::PumpUntilIdle();
    MoveWindow(w, 50, 10, 200, 80, TRUE);
    pal::PumpUntilIdle();
    DestroyWindow(w);
    EXPECT_EQ(m_display->calls, (std::vector<std::string>{"surface 120", "shown", "surface 200", "moved 50",
                                                          "hidden", "destroyed"}));
    EXPECT_GT(m_display->flushes, 0);
    // Child windows are not the display's business.
    HWND top = Top(0, 0, 100, 100);
    m_display->calls.clear();
    Child(top, 0, 0, 10, 10);
    EXPECT_TRUE(m_display->calls.empty());
}

TEST_F(DisplayBackendTest, GetMessageWaitsOnTheDisplayUntilTheNextTimer)
{
    HWND w = Top(0, 0, 100, 100);
    pal::PumpUntilIdle();
    SetTimer(w, 1, 250, nullptr);
    const uint64_t due = pal::ClockNow() + 250;
    MSG m;
    ASSERT_TRUE(GetMessageW(&m, nullptr, 0, 0));
    EXPECT_EQ(m.message, static_cast<UINT>(WM_TIMER));
    ASSERT_EQ(m_display->waits.size(), 1u);
    EXPECT_EQ(m_display->waits[0], due);
    // Input that arrives while waiting is routed like any other.
    KillTimer(w, 1);
    m_display->clickOnWait = true;
    m_display->clickAt = {20, 20};
    ASSERT_TRUE(GetMessageW(&m, nullptr, 0, 0));
    EXPECT_EQ(m.message, static_cast<UINT>(WM_LBUTTONDOWN));
    EXPECT_EQ(m.hwnd, w);
}

} // namespace
