// A form fitted into the work area of its screen, from any place and size a settings file may give
// it, on layouts of one to three screens.

#include <gtest/gtest.h>

#include <climits>
#include <random>
#include <vector>

#include "gui/work_area.h"
#include "platform/controls/forms.h"
#include "platform/testkit/ui_test.h"
#include "platform/ui/ui_hooks.h"

namespace
{

using Layout = std::vector<pal::MonitorLayout>;

// One screen with its task bar; two of unlike heights side by side; a third to the left of them
// and higher; one smaller than the form's least size.
const Layout kLayouts[] = {
    {{RECT{0, 0, 1920, 1080}, RECT{0, 0, 1920, 1040}}},
    {{RECT{0, 0, 1920, 1080}, RECT{0, 0, 1920, 1040}},
     {RECT{1920, 0, 3200, 1024}, RECT{1920, 0, 3200, 1024}}},
    {{RECT{0, 0, 1920, 1080}, RECT{0, 0, 1920, 1040}},
     {RECT{1920, 0, 3200, 1024}, RECT{1920, 0, 3200, 1024}},
     {RECT{-1280, -600, 0, 424}, RECT{-1280, -570, 0, 424}}},
    {{RECT{0, 0, 640, 380}, RECT{0, 0, 640, 380}}},
};

constexpr int kLeastWidth = 605;
constexpr int kLeastHeight = 400;

class WorkAreaTest : public testkit::UiTest
{
protected:
    void SetUp() override
    {
        UiTest::SetUp();
        m_before = pal::Monitors();
        form = NewForm();
        form->Constraints()->SetMinWidth(kLeastWidth);
        form->Constraints()->SetMinHeight(kLeastHeight);
    }
    void TearDown() override
    {
        pal::SetMonitors(m_before);
        UiTest::TearDown();
    }

    TForm* form = nullptr;

private:
    Layout m_before;
};

// A span within [low, high); one that the least length keeps longer starts at low.
bool Along(int start, int end, int low, int high, int least)
{
    if (high - low < least && end - start == least) return start == low;
    return start >= low && end <= high;
}

bool Inside(const TRect& r, const RECT& area)
{
    return r.left >= area.left && r.top >= area.top && r.right <= area.right && r.bottom <= area.bottom;
}

TEST_F(WorkAreaTest, EveryPlaceAndSizeEndsOnAWorkArea)
{
    const std::vector<int> places = {INT_MIN, -1000000, -5000, -1300, -1,   0,       1,
                                     900,     1919,     1920,  3199,  5000, 1000000, INT_MAX};
    const std::vector<int> sizes = {0, 300, 605, 934, 1300, 1921, 4000, INT_MAX};
    struct Case
    {
        int left, top, width, height;
    };
    std::vector<Case> cases;
    for (int left : places)
        for (int top : places)
            for (int size : sizes)
                cases.push_back({left, top, size, size / 2 + 200});
    std::mt19937 random(77);
    std::uniform_int_distribution<int> place(-10000, 10000), extent(0, 5000);
    for (int i = 0; i < 2000; ++i)
        cases.push_back({place(random), place(random), extent(random), extent(random)});

    for (const Layout& layout : kLayouts)
    {
        pal::SetMonitors(layout);
        int smallestWidth = INT_MAX, smallestHeight = INT_MAX;
        for (const pal::MonitorLayout& m : layout)
        {
            smallestWidth = std::min<int>(smallestWidth, m.work.right - m.work.left);
            smallestHeight = std::min<int>(smallestHeight, m.work.bottom - m.work.top);
        }
        for (const Case& c : cases)
        {
            form->SetBounds(c.left, c.top, c.width, c.height);
            const TRect given = form->BoundsRect();
            FitIntoWorkArea(form);
            const TRect r = form->BoundsRect();
            SCOPED_TRACE(testing::Message() << layout.size() << " screens, given " << c.left << "," << c.top
                                            << " " << c.width << "x" << c.height);
            // Inside one work area; on an axis where the least size keeps it longer than the work
            // area, at its low edge, so that the title bar's left end is on it.
            bool placed = false;
            for (const pal::MonitorLayout& m : layout)
                placed = placed || (Along(r.left, r.right, m.work.left, m.work.right, kLeastWidth) &&
                                    Along(r.top, r.bottom, m.work.top, m.work.bottom, kLeastHeight));
            ASSERT_TRUE(placed) << "ends at " << r.left << "," << r.top << " " << r.Width() << "x"
                                << r.Height();
            // Never larger, but for its least size; a size every screen holds is kept.
            EXPECT_LE(r.Width(), std::max(given.Width(), kLeastWidth));
            EXPECT_LE(r.Height(), std::max(given.Height(), kLeastHeight));
            if (given.Width() <= smallestWidth && given.Height() <= smallestHeight)
            {
                EXPECT_EQ(r.Width(), given.Width());
                EXPECT_EQ(r.Height(), given.Height());
            }
            // A form already wholly on a work area stays where it is.
            for (const pal::MonitorLayout& m : layout)
            {
                if (Inside(given, m.work))
                {
                    EXPECT_EQ(r, given);
                }
            }
        }
    }
}

} // namespace
