/*
 * Checks how TPictureView fits a picture into its client area and handles its buttons, by drawing
 * real PNG bytes on a shown form and reading pixels back. Each test builds a view with NewView and
 * feeds it bytes through Show, which loads them from a memory stream and pumps messages so the
 * paint has happened. It then compares DestinationRect, Scale and sampled pixels. With automatic
 * scaling a larger picture is shrunk by its larger width or height ratio and centred, and a
 * smaller one keeps scale 1. PictureViewButtons adds two buttons in SetUp and records the caption
 * of each action that runs.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "gui/picture_view.h"
#include "platform/dx/dx_png_image.h"
#include "platform/rtl/memory_stream.h"
#include "platform/testkit/png_fixture.h"
#include "platform/testkit/ui_test.h"

namespace
{

class PictureViewTest : public testkit::UiTest
{
protected:
    // A view of the given client size on a shown form.
    TPictureView* NewView(int width, int height)
    {
        // The form is 40 pixels larger each way, so the view placed at (20, 20) fits with 20
        // pixels to spare on every side.
        m_form = NewForm(width + 40, height + 40);
        TPictureView* view = Add<TPictureView>(m_form, 20, 20, width, height);
        m_form->Show();
        return view;
    }
    // Shows the bytes through the view's own loading, with the stream kept alive by the test.
    void Show(TPictureView* view, const std::string& bytes)
    {
        // The stream lives in a member until the next Show or the end of the test, so the view can
        // still read it after this returns; a new Show frees the previous one.
        m_stream = std::make_unique<TMemoryStream>();
        m_stream->Write(bytes.data(), static_cast<int64_t>(bytes.size()));
        view->LoadPicture(m_stream.get());
        view->Invalidate();
        // Pumping lets the invalidated view paint before any pixel is read.
        input.Pump();
    }
    // Rows of one column that are white, from the top and from the bottom.
    static int WhiteRun(TPictureView* view, int x, bool fromTop)
    {
        // Counts consecutive white pixels in column x and stops at the first other colour; a
        // wholly white column gives the client height.
        const int h = view->ClientHeight();
        int n = 0;
        for (int i = 0; i < h; ++i, ++n)
            if (testkit::PixelAt(view, x, fromTop ? i : h - 1 - i) != clWhite) break;
        return n;
    }

    TForm* m_form = nullptr;
    std::unique_ptr<TMemoryStream> m_stream;
};

TEST_F(PictureViewTest, ASmallerPictureKeepsItsSizeAndIsCentred)
{
    TPictureView* view = NewView(200, 100);
    Show(view, testkit::RedBluePng(50, 20));
    // Centred: left (200 - 50) / 2 = 75 and top (100 - 20) / 2 = 40. Right and bottom are
    // exclusive, so x 74 and rows 39 and 60 lie outside the picture.
    EXPECT_EQ(view->DestinationRect(), TRect(75, 40, 125, 60));
    EXPECT_DOUBLE_EQ(view->Scale(), 1.0);
    EXPECT_EQ(testkit::PixelAt(view, 76, 41), clRed);
    EXPECT_EQ(testkit::PixelAt(view, 123, 58), clBlue);
    EXPECT_EQ(testkit::PixelAt(view, 74, 50), clWhite);
    EXPECT_EQ(testkit::PixelAt(view, 100, 39), clWhite);
    EXPECT_EQ(testkit::PixelAt(view, 100, 60), clWhite);
    Snapshot(view, u"small_centred");
}

TEST_F(PictureViewTest, AWidePictureIsHalvedWithTheOddPixelBelow)
{
    TPictureView* view = NewView(200, 101);
    // The larger ratio wins, 400 / 200 = 2 against 101 / 101 = 1. The height 101 / 2 gives 50, and
    // (101 - 50) / 2 rounds down to 25 rows above, which leaves 26 below.
    Show(view, testkit::RedBluePng(400, 101));
    EXPECT_DOUBLE_EQ(view->Scale(), 2.0);
    EXPECT_EQ(view->DestinationRect(), TRect(0, 25, 200, 75));
    EXPECT_EQ(WhiteRun(view, 50, true), 25);
    EXPECT_EQ(WhiteRun(view, 50, false), 26);
    EXPECT_EQ(testkit::PixelAt(view, 2, 50), clRed);
    EXPECT_EQ(testkit::PixelAt(view, 197, 50), clBlue);
}

TEST_F(PictureViewTest, ATallPictureIsShrunkToTheHeight)
{
    TPictureView* view = NewView(200, 100);
    // The height ratio 400 / 100 = 4 wins; the width 100 / 4 = 25 gives left (200 - 25) / 2 = 87
    // and right 112.
    Show(view, testkit::RedBluePng(100, 400));
    EXPECT_DOUBLE_EQ(view->Scale(), 4.0);
    EXPECT_EQ(view->DestinationRect(), TRect(87, 0, 112, 100));
}

TEST_F(PictureViewTest, WithoutAutoScaleALargePictureIsCutNotSqueezed)
{
    TPictureView* view = NewView(100, 50);
    view->SetAutoScale(false);
    view->SetScale(1.0);
    // Only the left (red) half fits: the picture's left part is shown at full size.
    Show(view, testkit::RedBluePng(400, 50));
    // The destination is clipped to the 100 x 50 client area rather than squeezed, so both sampled
    // corners come from the red part.
    EXPECT_EQ(view->DestinationRect(), TRect(0, 0, 100, 50));
    EXPECT_EQ(testkit::PixelAt(view, 1, 1), clRed);
    EXPECT_EQ(testkit::PixelAt(view, 98, 48), clRed);
}

TEST_F(PictureViewTest, NothingToDrawLeavesOnlyWhite)
{
    struct Case
    {
        const char* name;
        std::string bytes;
    };
    // Each case gets its own view. A load that yields no picture leaves Picture() null and nine
    // sampled points white: the corners, the edge middles and the centre.
    const Case cases[] = {
        {"damaged", "\x89PNG\r\n\x1a\n-not-a-picture"},
        {"header only", testkit::PngHeaderOnly(40, 40)},
        {"empty", ""},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        TPictureView* view = NewView(60, 60);
        Show(view, c.bytes);
        EXPECT_EQ(view->Picture(), nullptr);
        for (int y : {0, 30, 59})
            for (int x : {0, 30, 59})
                EXPECT_EQ(testkit::PixelAt(view, x, y), clWhite);
    }
}

TEST_F(PictureViewTest, NoStreamMeansNoPictureEvenWhenOneIsHeld)
{
    TPictureView* view = NewView(60, 60);
    Show(view, testkit::RedBluePng(20, 20));
    // Dropping the stream empties the view even though a picture was already loaded from it.
    view->SetImageStream(nullptr);
    view->Invalidate();
    input.Pump();
    EXPECT_EQ(testkit::PixelAt(view, 30, 30), clWhite);
}

TEST_F(PictureViewTest, AnEmptyClientAreaKeepsTheScale)
{
    TPictureView* view = NewView(100, 50);
    Show(view, testkit::RedBluePng(400, 50));
    // 400 / 100 = 4 before the client area is emptied.
    ASSERT_DOUBLE_EQ(view->Scale(), 4.0);
    // First a zero width, then a zero height: the scale computed for a real area survives a paint
    // with nothing to fit into.
    for (TRect size : {TRect(20, 20, 20, 70), TRect(20, 20, 120, 20)})
    {
        view->SetBounds(size.left, size.top, size.Width(), size.Height());
        view->Repaint();
        input.Pump();
        EXPECT_DOUBLE_EQ(view->Scale(), 4.0);
    }
}

TEST_F(PictureViewTest, AScaleNotAboveZeroIsRefused)
{
    TPictureView* view = NewView(100, 50);
    view->SetAutoScale(false);
    // Zero and negative scales are ignored, so the scale stays at 1.0.
    view->SetScale(0.0);
    view->SetScale(-2.0);
    EXPECT_DOUBLE_EQ(view->Scale(), 1.0);
    Show(view, testkit::RedBluePng(40, 20));
    // At scale 1 the 40 x 20 picture centres at ((100 - 40) / 2, (50 - 20) / 2) = (30, 15).
    EXPECT_EQ(view->DestinationRect(), TRect(30, 15, 70, 35));
}

class PictureViewButtons : public PictureViewTest
{
protected:
    void SetUp() override
    {
        PictureViewTest::SetUp();
        m_view = NewView(200, 120);
        for (const char16_t* caption : {u"First", u"Second"})
        {
            TPictureView::Button button;
            button.caption = caption;
            // Each action checks that it is given this view and records its caption, so the tests
            // can tell which button ran.
            button.action = [this, caption](TPictureView* v)
            {
                EXPECT_EQ(v, m_view);
                m_clicked.push_back(caption);
            };
            m_view->Buttons().push_back(button);
        }
        m_view->Invalidate();
        input.Pump();
    }
    TPictureView* m_view = nullptr;
    std::vector<UnicodeString> m_clicked;
};

TEST_F(PictureViewButtons, ButtonsSitInARowAndTheHoveredOneShowsItsCaption)
{
    // Buttons are 20 pixels square, the first at (5, 5) and the next directly to its right.
    EXPECT_EQ(m_view->Buttons()[0].rect, TRect(5, 5, 25, 25));
    EXPECT_EQ(m_view->Buttons()[1].rect, TRect(25, 5, 45, 25));
    input.MoveTo(m_view, 30, 10);
    EXPECT_FALSE(m_view->Buttons()[0].hovered);
    EXPECT_TRUE(m_view->Buttons()[1].hovered);
    // "Second": six glyphs of 7 pixels, lines of 13.
    EXPECT_EQ(m_view->Buttons()[1].captionRect, TRect(25, 30, 25 + 42 + 5, 25 + 13 + 10));
    EXPECT_EQ(testkit::PixelAt(m_view, 26, 6), static_cast<TColor>(0xF0CAA6));
    Snapshot(m_view, u"button_hovered");
    // A mouse-leave message clears the hover state.
    m_view->Perform(CM_MOUSELEAVE, 0, 0);
    EXPECT_FALSE(m_view->Buttons()[1].hovered);
}

TEST_F(PictureViewButtons, AClickRunsTheActionOnlyWhenReleasedInside)
{
    input.Click(m_view, 10, 10);
    EXPECT_EQ(m_clicked, std::vector<UnicodeString>{u"First"});
    input.Down(m_view, 30, 10);
    EXPECT_TRUE(m_view->Buttons()[1].pressed);
    // Releasing at (150, 100), away from the pressed button, clears pressed without running its
    // action.
    input.Up(m_view, 150, 100);
    EXPECT_FALSE(m_view->Buttons()[1].pressed);
    EXPECT_EQ(m_clicked.size(), 1u);
    // A disabled button ignores a click on it.
    m_view->Buttons()[0].enabled = false;
    input.Wait(1000);
    input.Click(m_view, 10, 10);
    EXPECT_EQ(m_clicked.size(), 1u);
}

TEST_F(PictureViewTest, WithoutButtonsTheMouseChangesNothing)
{
    TPictureView* view = NewView(100, 50);
    Show(view, testkit::RedBluePng(40, 20));
    const TRect before = view->DestinationRect();
    // Without buttons, clicks, drags and the wheel neither move nor rescale the picture.
    input.Click(view, 50, 25);
    input.Drag(view, TPoint(10, 10), TPoint(60, 40));
    input.Wheel(view, 2);
    EXPECT_EQ(view->DestinationRect(), before);
    EXPECT_DOUBLE_EQ(view->Scale(), 1.0);
}

} // namespace
