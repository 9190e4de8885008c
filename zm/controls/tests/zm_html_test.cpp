// HTML-like text drawing.

#include <gtest/gtest.h>

#include "zm/controls/tests/dc_fixture.h"
#include "zm/controls/tests/recording_engine.h"
#include "zm/controls/zm_html.h"

namespace
{

class Html : public ::testing::Test
{
protected:
    std::vector<DrawnRun> m_runs;
    pal::ScopedFontEngine m_engine{std::make_unique<RecordingEngine>(&m_runs)};
    DcFixture m_dc{200, 100};

    int Draw(const char16_t* text, RECT r, unsigned flags = 0)
    {
        m_runs.clear();
        return DrawHTML(m_dc.dc(), text, -1, &r, flags);
    }
    RECT Measure(const char16_t* text, RECT r, unsigned flags = 0)
    {
        DrawHTML(m_dc.dc(), text, -1, &r, flags | DT_CALCRECT);
        return r;
    }
    std::vector<std::u16string> Words() const
    {
        std::vector<std::u16string> out;
        for (const auto& r : m_runs)
            out.push_back(r.text);
        return out;
    }
};

TEST_F(Html, EmptyAndBlankTexts)
{
    EXPECT_EQ(DrawHTML(nullptr, u"x", -1, nullptr, 0), 0);
    EXPECT_EQ(DrawHTML(m_dc.dc(), nullptr, -1, nullptr, 0), 0);
    EXPECT_EQ(Draw(u"", {0, 0, 100, 100}), 0);
    EXPECT_EQ(Draw(u"  \t ", {0, 0, 100, 100}), 0);
    EXPECT_TRUE(m_runs.empty());
    RECT r{0, 0, 100, 100};
    EXPECT_EQ(DrawHTML(m_dc.dc(), u" ", -1, &r, DT_CALCRECT), 12); // d + 2
    EXPECT_EQ(r.right, 0);
    EXPECT_EQ(r.bottom, 10);
}

TEST_F(Html, BoldWordBetweenSingleSpaces)
{
    Draw(u"<b>a b</b> c", {0, 0, 100, 100});
    ASSERT_EQ(Words(), (std::vector<std::u16string>{u"a", u"b", u"c"}));
    EXPECT_EQ(m_runs[0].x, 0);
    EXPECT_EQ(m_runs[1].x, 10);
    EXPECT_EQ(m_runs[2].x, 20);
    EXPECT_EQ(m_runs[0].font.lfWeight, FW_BOLD);
    EXPECT_EQ(m_runs[1].font.lfWeight, FW_BOLD);
    EXPECT_NE(m_runs[2].font.lfWeight, FW_BOLD);
    EXPECT_EQ(Measure(u"<b>a b</b> c", {0, 0, 100, 100}).right, 25);
}

TEST_F(Html, TagsAreCaseInsensitiveFlagsNotCounters)
{
    Draw(u"<B><b>x</b>y</B><I>z</i><u>w</u>", {0, 0, 100, 100});
    ASSERT_EQ(m_runs.size(), 4u);
    EXPECT_EQ(m_runs[0].font.lfWeight, FW_BOLD);
    EXPECT_NE(m_runs[1].font.lfWeight, FW_BOLD); // the first end tag ends bold
    EXPECT_TRUE(m_runs[2].font.lfItalic);
    EXPECT_TRUE(m_runs[3].font.lfUnderline);
}

TEST_F(Html, UnknownTags)
{
    Draw(u"<x>y", {0, 0, 100, 100});
    EXPECT_EQ(Words(), (std::vector<std::u16string>{u"<x>", u"y"}));
    EXPECT_EQ(m_runs[1].x, 15); // no gap
    Draw(u"</x>y", {0, 0, 100, 100});
    EXPECT_EQ(Words(), (std::vector<std::u16string>{u"y"}));
    Draw(u"<bold>q", {0, 0, 100, 100}); // matches b but is not followed by >
    EXPECT_EQ(Words(), (std::vector<std::u16string>{u"<bold>", u"q"}));
    EXPECT_NE(m_runs[1].font.lfWeight, FW_BOLD);
}

TEST_F(Html, FontColours)
{
    SetTextColor(m_dc.dc(), RGB(0, 0, 0));
    Draw(u"a <font color=#FF0000>b c</font> d", {0, 0, 100, 100});
    ASSERT_EQ(m_runs.size(), 4u);
    EXPECT_EQ(m_runs[0].color, RGB(0, 0, 0));
    EXPECT_EQ(m_runs[1].color, RGB(255, 0, 0));
    EXPECT_EQ(m_runs[2].color, RGB(255, 0, 0));
    EXPECT_EQ(m_runs[3].color, RGB(0, 0, 0));
    Draw(u"<font  color=#FF0000>b</font>", {0, 0, 100, 100}); // two blanks: no colour
    EXPECT_EQ(m_runs[0].color, RGB(0, 0, 0));
    Draw(u"<font color='00ff0'>b", {0, 0, 100, 100}); // five digits, the sixth is the quote: 0
    EXPECT_EQ(m_runs[0].color, RGB(0, 0xFF, 0));
    EXPECT_EQ(GetTextColor(m_dc.dc()), RGB(0, 0, 0)); // the device context is restored
}

TEST_F(Html, ThirteenNestedColours)
{
    std::u16string text;
    const char16_t* digits = u"0123456789ABC";
    for (int k = 0; k < 13; ++k)
        text += std::u16string(u"<font color=#0000") + digits[k] + u"0>";
    text += u"x";
    for (int k = 0; k < 14; ++k)
        text += u"</font>";
    text += u"y";
    SetTextColor(m_dc.dc(), RGB(1, 1, 1));
    Draw(text.c_str(), {0, 0, 100, 100});
    ASSERT_EQ(m_runs.size(), 2u);
    EXPECT_EQ(m_runs[0].color, RGB(0, 0, 0xC0)); // the thirteenth colour is applied
    EXPECT_EQ(m_runs[1].color, RGB(1, 1, 1));    // popping past the bottom keeps the bottom colour
}

TEST_F(Html, AStrayClosingTagFallsBackToThisCallsColourNotAnEarlierOnes)
{
    SetTextColor(m_dc.dc(), RGB(9, 9, 9));
    Draw(u"<font color=#FF0000>a</font>", {0, 0, 100, 100});
    SetTextColor(m_dc.dc(), RGB(0, 0, 255));
    Draw(u"</font>b <hl>c</hl></hl> d", {0, 0, 100, 100});
    ASSERT_EQ(m_runs.size(), 3u);
    EXPECT_EQ(m_runs[0].color, RGB(0, 0, 255));
    EXPECT_EQ(m_runs[1].color, RGB(255, 255, 255));
    EXPECT_EQ(m_runs[2].color, RGB(0, 0, 255));
}

TEST_F(Html, LineBreaksParagraphsAndSingleLine)
{
    EXPECT_EQ(Draw(u"a<br>b", {0, 0, 100, 100}), 10);
    EXPECT_EQ(m_runs[1].x, 0);
    EXPECT_EQ(m_runs[1].baseline, 10 + 8);
    EXPECT_EQ(Draw(u"<p>a<p>b", {0, 0, 100, 100}), 15); // no space before the first paragraph
    EXPECT_EQ(Draw(u"a <br> b", {0, 0, 100, 100}), 10);
    EXPECT_EQ(m_runs[1].x, 0); // the space after the break is skipped
    EXPECT_EQ(Draw(u"a<br>b<p>c", {0, 0, 100, 100}, DT_SINGLELINE), 0);
    EXPECT_EQ(m_runs[1].x, 5);
    EXPECT_EQ(m_runs[2].x, 10);
}

TEST_F(Html, WrappingOnlyAtSpaces)
{
    EXPECT_EQ(Draw(u"aaa bbb", {0, 0, 20, 100}, DT_WORDBREAK), 10);
    EXPECT_EQ(m_runs[1].x, 0);
    // Without DT_WORDBREAK the line is not wrapped; the measured width is the whole line.
    EXPECT_EQ(Draw(u"aaa bbb", {0, 0, 20, 100}), 0);
    RECT r = Measure(u"aaa bbb", {0, 0, 20, 100});
    EXPECT_EQ(r.right, 35);
    EXPECT_EQ(r.bottom, 10);
    r = Measure(u"aaa bbb", {0, 0, 20, 100}, DT_WORDBREAK);
    EXPECT_EQ(r.right, 15);
    EXPECT_EQ(r.bottom, 20);
    // A word longer than the width stays whole.
    EXPECT_EQ(Draw(u"abcdefgh", {0, 0, 20, 100}, DT_WORDBREAK), 0);
}

TEST_F(Html, SuperscriptSubscriptAndSmallerFont)
{
    Draw(u"a<sup>2</sup><sub>3</sub>", {0, 20, 100, 100});
    ASSERT_EQ(m_runs.size(), 3u);
    EXPECT_EQ(m_runs[1].baseline, m_runs[0].baseline - 2); // raised by d / 4
    EXPECT_EQ(m_runs[1].font.lfHeight, static_cast<LONG>(-11 * 0.92));
    EXPECT_GT(m_runs[2].baseline, m_runs[0].baseline); // bottom-aligned in a lowered rectangle
}

TEST_F(Html, HighlightsAndUnderlinedGaps)
{
    Draw(u"<hl>ab</hl> c", {0, 0, 100, 100});
    EXPECT_EQ(m_runs[0].color, RGB(255, 255, 255));
    EXPECT_EQ(m_dc.At(4, 1), static_cast<COLORREF>(0x78D838)); // opaque highlight behind the word
    EXPECT_EQ(m_dc.At(16, 0), RGB(255, 255, 255));             // transparent again after it
    Draw(u"<u>a b</u>", {0, 0, 100, 100});
    EXPECT_EQ(Words(), (std::vector<std::u16string>{u"a", u"b", u" "}));
    EXPECT_EQ(m_runs[2].x, 5); // the gap before b, underlined too
    EXPECT_TRUE(m_runs[2].font.lfUnderline);
}

// Without a rectangle the text may run to the screen's right edge, whatever the DC's bitmap.
TEST_F(Html, WithoutARectangleTheScreenWidthLimitsTheLine)
{
    std::u16string text;
    for (int i = 0; i < 20; ++i)
        text += u"word ";
    m_runs.clear();
    const int y = DrawHTML(m_dc.dc(), text.c_str(), -1, nullptr, DT_WORDBREAK); // 20 words, 500 px
    EXPECT_EQ(y, 0); // one line: the 200-pixel bitmap does not wrap it
    ASSERT_EQ(m_runs.size(), 20u);
    EXPECT_EQ(m_runs.back().x, 19 * 25);
}

// DT_MODIFYSTRING never makes the word drawing write into the caller's text (or into a literal).
TEST_F(Html, ModifyStringLeavesTheTextAlone)
{
    char16_t text[] = u"<u>abcdefghij klmnopqrst</u>";
    const std::u16string before = text;
    RECT r{0, 0, 30, 100};
    DrawHTML(m_dc.dc(), text, -1, &r, DT_WORDBREAK | DT_END_ELLIPSIS | DT_MODIFYSTRING);
    EXPECT_EQ(std::u16string(text), before);
}

} // namespace
