// The check-mark painter: each shape's pixels, drawn one pixel in from the corner of a small surface.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/gfx/check_mark.h"
#include "platform/gfx/tests/surface_fixture.h"

using pal::CheckMarkStyle;

namespace
{
// Red ink, distinct from both the white surface and the blue pen selected beforehand, so Row's '#'
// marks only pixels the painter drew.
constexpr COLORREF kInk = RGB(200, 0, 0);

struct MarkCase
{
    const char* name;
    CheckMarkStyle style;
    // Every row must be as long as the first, which gives the surface width; the row count gives
    // the height.
    std::vector<std::string> pixels; // '#' ink, '.' the white surface
};

// Each grid is the expected result of drawing at (1, 1); the last case's row 4 has ink in column
// 0, one pixel left of that origin.
const MarkCase kMarks[] = {
    {"frame control",
     pal::kFrameControlCheck,
     {
         ".........",
         ".......#.",
         "......##.",
         ".#...###.",
         ".##.###..",
         ".#####...",
         "..###....",
         "...#.....",
         ".........",
     }},
    {"menu",
     pal::kMenuCheck,
     {
         "...........",
         ".........#.",
         "........##.",
         ".#.....###.",
         ".##...###..",
         ".###.###...",
         "..#####....",
         "...###.....",
         "....#......",
         "...........",
     }},
    {"skin",
     pal::kSkinCheck,
     {
         "..........",
         "........#.",
         ".#.....##.",
         ".##...##..",
         "..##.##...",
         "...###....",
         "....#.....",
         "..........",
     }},
    {"a long stroke steeper than the short one",
     {{0, 3}, {2, 5}, {7, -1}, 2, CheckMarkStyle::Stroke::Stacked},
     {
         ".........",
         ".......#.",
         "......##.",
         ".....##..",
         ".#...#...",
         ".##.##...",
         "..###....",
         "...#.....",
         ".........",
     }},
    {"a pen two pixels wide, which reaches left of the origin",
     {{0, 3}, {2, 6}, {7, 0}, 2, CheckMarkStyle::Stroke::Wide},
     {
         "..........",
         ".......##.",
         "......###.",
         "......##..",
         "###..##...",
         ".##.##....",
         "..####....",
         "..###.....",
         "..........",
     }},
};
} // namespace

TEST(CheckMark, EachStyleDrawsItsPixelsInTheInkAndLeavesThePenAndPositionAlone)
{
    for (const MarkCase& mark : kMarks)
    {
        SCOPED_TRACE(mark.name);
        const int width = static_cast<int>(mark.pixels[0].size()),
                  height = static_cast<int>(mark.pixels.size());
        TestSurface s(width, height);
        // A blue pen and the position (5, 6) are set first so the checks after drawing can show
        // DrawCheckMark restores both.
        HPEN pen = CreatePen(PS_SOLID, 1, RGB(0, 0, 255));
        HGDIOBJ old = SelectObject(s.dc(), pen);
        MoveToEx(s.dc(), 5, 6, nullptr);
        // Drawing starts one pixel in, which leaves row 0 blank in every grid.
        pal::DrawCheckMark(s.dc(), POINT{1, 1}, mark.style, kInk);
        std::vector<std::string> drawn;
        for (int y = 0; y < height; ++y)
            drawn.push_back(s.Row(y, 0, width, kInk));
        EXPECT_EQ(drawn, mark.pixels);
        // Matching the '#' rows is not enough: each '.' pixel must be exactly white, so a stray
        // colour other than the ink fails too.
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                if (mark.pixels[y][x] == '.')
                {
                    EXPECT_EQ(s.At(x, y), RGB(255, 255, 255)) << x << "," << y;
                }
        EXPECT_EQ(GetCurrentObject(s.dc(), OBJ_PEN), pen);
        POINT position{};
        GetCurrentPositionEx(s.dc(), &position);
        EXPECT_EQ(position.x, 5);
        EXPECT_EQ(position.y, 6);
        // The old pen goes back in before the blue pen is deleted, so no deleted pen stays
        // selected in the surface's DC.
        SelectObject(s.dc(), old);
        DeleteObject(pen);
    }
}
