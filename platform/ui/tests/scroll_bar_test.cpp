// Standard scroll bars: state, showing and hiding, and clicks and drags giving SB_* codes.

#include "platform/ui/tests/ui_test_support.h"

using namespace uitest;

namespace
{

struct ScrollEvent
{
    int code;
    int pos16;
    int trackPos32;
};

class ScrollBars : public UiTest
{
protected:
    HWND m_top = nullptr;
    std::vector<ScrollEvent> m_events;

    // A 200x200 window at (100, 100) with a vertical bar along its right side (x 183..199).
    void SetUp() override
    {
        UiTest::SetUp();
        m_top = Top(100, 100, 200, 200, WS_POPUP | WS_VISIBLE | WS_VSCROLL);
        Handlers()[m_top] = [this](HWND h, UINT m, WPARAM wp, LPARAM) -> std::optional<LRESULT>
        {
            if (m != WM_VSCROLL) return std::nullopt;
            SCROLLINFO si{};
            si.cbSize = sizeof si;
            si.fMask = SIF_TRACKPOS;
            GetScrollInfo(h, SB_VERT, &si);
            m_events.push_back({LOWORD(wp), static_cast<int>(HIWORD(wp)), si.nTrackPos});
            return 0;
        };
        SetRange(0, 99, 10, 0);
        pal::PumpUntilIdle();
    }
    void SetRange(int min, int max, UINT page, int pos)
    {
        SCROLLINFO si{sizeof si, SIF_ALL, min, max, page, pos, 0};
        SetScrollInfo(m_top, SB_VERT, &si, TRUE);
    }
    std::vector<int> Codes() const
    {
        std::vector<int> out;
        for (const ScrollEvent& e : m_events)
            out.push_back(e.code);
        return out;
    }
    static constexpr int kBarX = 100 + 200 - 8;
};

TEST_F(ScrollBars, StatePositionClampingAndVisibility)
{
    SCROLLINFO si{sizeof si, SIF_ALL, 0, 0, 0, 0, 0};
    ASSERT_TRUE(GetScrollInfo(m_top, SB_VERT, &si));
    EXPECT_EQ(si.nMax, 99);
    EXPECT_EQ(si.nPage, 10u);
    RECT client;
    GetClientRect(m_top, &client);
    EXPECT_EQ(client.right, 200 - GetSystemMetrics(SM_CXVSCROLL));
    // The position stops where the page reaches the end.
    EXPECT_EQ(SetScrollPos(m_top, SB_VERT, 500, TRUE), 0);
    EXPECT_EQ(GetScrollPos(m_top, SB_VERT), 90);
    EXPECT_EQ(SetScrollPos(m_top, SB_VERT, -5, TRUE), 90);
    EXPECT_EQ(GetScrollPos(m_top, SB_VERT), 0);
    // A page covering the range hides the bar, and the client area grows back (WM_SIZE).
    Log().clear();
    SetRange(0, 9, 10, 0);
    EXPECT_FALSE(GetWindowLongW(m_top, GWL_STYLE) & WS_VSCROLL);
    GetClientRect(m_top, &client);
    EXPECT_EQ(client.right, 200);
    EXPECT_EQ(Got(m_top, WM_SIZE).size(), 1u);
    // Unless asked to stay, disabled.
    SCROLLINFO keep{sizeof keep, SIF_ALL | SIF_DISABLENOSCROLL, 0, 9, 10, 0, 0};
    SetScrollInfo(m_top, SB_VERT, &keep, TRUE);
    EXPECT_TRUE(GetWindowLongW(m_top, GWL_STYLE) & WS_VSCROLL);
    // Full 32-bit ranges.
    SetRange(0, 2000000000, 1000, 1500000000);
    EXPECT_EQ(GetScrollPos(m_top, SB_VERT), 1500000000);
    si.cbSize = 3;
    EXPECT_EQ(SetScrollInfo(m_top, SB_VERT, &si, TRUE), 0);
}

TEST_F(ScrollBars, ClicksOnArrowsAndTrackGiveLineAndPageCodes)
{
    struct Case
    {
        int y;
        int code;
    };
    // Arrows are 17 pixels; the thumb (page 10 of 100 over 166 pixels) is 16 pixels at the top.
    const Case cases[] = {
        {100 + 5, SB_LINEUP},
        {100 + 195, SB_LINEDOWN},
        {100 + 150, SB_PAGEDOWN},
    };
    for (const Case& c : cases)
    {
        m_events.clear();
        Click(POINT{kBarX, c.y});
        pal::PumpUntilIdle();
        EXPECT_EQ(Codes(), (std::vector<int>{c.code, SB_ENDSCROLL})) << c.y;
    }
    SetScrollPos(m_top, SB_VERT, 90, TRUE);
    m_events.clear();
    Click(POINT{kBarX, 100 + 30});
    pal::PumpUntilIdle();
    EXPECT_EQ(Codes(), (std::vector<int>{SB_PAGEUP, SB_ENDSCROLL}));
}

TEST_F(ScrollBars, HoldingAnArrowRepeatsOnTheClock)
{
    pal::InjectMouseMove(POINT{kBarX, 100 + 195});
    pal::InjectMouseButton(pal::MouseButton::Left, true, POINT{kBarX, 100 + 195});
    pal::PumpUntilIdle();
    EXPECT_EQ(Codes(), (std::vector<int>{SB_LINEDOWN}));
    pal::RunClock(399);
    EXPECT_EQ(m_events.size(), 1u);
    pal::RunClock(1 + 100); // the first repeat, then one every 50 ms
    EXPECT_EQ(m_events.size(), 4u);
    // Moving off the arrow stops the repeat without ending it.
    pal::InjectMouseMove(POINT{kBarX - 100, 100 + 195});
    pal::RunClock(200);
    EXPECT_EQ(m_events.size(), 4u);
    pal::InjectMouseButton(pal::MouseButton::Left, false, POINT{kBarX - 100, 100 + 195});
    pal::PumpUntilIdle();
    EXPECT_EQ(m_events.back().code, SB_ENDSCROLL);
    pal::RunClock(500);
    EXPECT_EQ(m_events.back().code, SB_ENDSCROLL);
}

TEST_F(ScrollBars, DraggingTheThumbTracksThenSetsThePosition)
{
    SetRange(0, 1000000, 100000, 0); // thumb of 16 pixels at the top of a 166-pixel track
    pal::PumpUntilIdle();
    const int thumbY = 100 + 17 + 8;
    pal::InjectMouseMove(POINT{kBarX, thumbY});
    pal::InjectMouseButton(pal::MouseButton::Left, true, POINT{kBarX, thumbY});
    pal::InjectMouseMove(POINT{kBarX, thumbY + 75});
    pal::PumpUntilIdle();
    ASSERT_EQ(m_events.size(), 1u);
    EXPECT_EQ(m_events[0].code, SB_THUMBTRACK);
    // 75 of 150 free pixels: half way to the last position (900001, the range less the page).
    EXPECT_EQ(m_events[0].trackPos32, 450001);
    EXPECT_EQ(m_events[0].pos16, 450001 & 0xFFFF);    // the message carries only 16 bits
    EXPECT_EQ(GetScrollPos(m_top, SB_VERT), 0);       // the window moves the position itself
    pal::InjectMouseMove(POINT{kBarX, thumbY + 500}); // beyond the end
    pal::InjectMouseButton(pal::MouseButton::Left, false, POINT{kBarX, thumbY + 500});
    pal::PumpUntilIdle();
    EXPECT_EQ(Codes(), (std::vector<int>{SB_THUMBTRACK, SB_THUMBTRACK, SB_THUMBPOSITION, SB_ENDSCROLL}));
    EXPECT_EQ(m_events[1].trackPos32, 900001);
    EXPECT_EQ(m_events[2].trackPos32, 900001);
    EXPECT_EQ(m_events[2].pos16, 900001 & 0xFFFF);
    EXPECT_EQ(m_events[3].trackPos32, 0); // after the drag the track position is the position again
}

TEST_F(ScrollBars, TheBarIsDrawnInTheNonClientArea)
{
    SetScrollPos(m_top, SB_VERT, 45, TRUE);
    pal::PumpUntilIdle();
    EXPECT_TRUE(pal::SaveSnapshotPng(m_top, OutputFile("scroll_bar.png")));
    HBITMAP shot = pal::SnapshotWindow(m_top);
    EXPECT_EQ(Pixel(shot, 191, 100), GetSysColor(COLOR_BTNFACE));  // the thumb in the middle
    EXPECT_EQ(Pixel(shot, 191, 40), GetSysColor(COLOR_SCROLLBAR)); // the track
    DeleteObject(shot);
}

} // namespace
