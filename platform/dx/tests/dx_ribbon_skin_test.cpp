/*
 * Paints with three ribbon skins into small 24-bit bitmaps filled with kBack, then reads single
 * pixels to tell drawn areas from untouched ones. Button painters are called through member
 * pointers, so one loop covers four painters, every state and all three skins. Other tests check
 * skin names, styles and reference counts, how a ribbon takes and frees colour schemes, and its
 * tabs; one saves a sheet of every state as a PNG.
 */
#include <gtest/gtest.h>

#include <memory>

#include "platform/dx/dxgdiplusclasses.h"
#include "platform/dx/dxribbon.h"
#include "platform/gfx/canvas.h"
#include "platform/testkit/ui_test.h"

namespace
{

// Any pixel that no longer has this colour was drawn by a painter.
constexpr TColor kBack = static_cast<TColor>(0xFF00FF);

using Painter = void (TdxCustomRibbonSkin::*)(HDC, const TRect&, int, int);

// A bitmap filled with kBack, painted through its canvas's device context.
struct Surface
{
    Surface(int w, int h)
    {
        bitmap.SetPixelFormat(pf24bit);
        bitmap.SetSize(w, h);
        bitmap.Canvas()->Brush()->SetColor(kBack);
        bitmap.Canvas()->FillRect(TRect(0, 0, w, h));
    }
    HDC dc() { return bitmap.Canvas()->Handle(); }
    TColor At(int x, int y) { return bitmap.Canvas()->Pixels(x, y); }
    // Scans every pixel and answers true only if none of them changed.
    bool Untouched()
    {
        for (int y = 0; y < bitmap.Height(); ++y)
            for (int x = 0; x < bitmap.Width(); ++x)
                if (At(x, y) != kBack) return false;
        return true;
    }
    TBitmap bitmap;
};

// Index 0 gives the dark skin, 1 the blue one, and any other index the white one.
std::unique_ptr<TdxCustomRibbonSkin> NewSkin(int i)
{
    if (i == 0) return std::make_unique<TdxBlackRibbon2010Skin>();
    if (i == 1) return std::make_unique<TdxBlueRibbonSkin>();
    return std::make_unique<TdxWhiteRibbon2013Skin>();
}

// The four button painters share one signature, so a single loop can call all of them.
const Painter kButtonPainters[] = {
    &TdxCustomRibbonSkin::DrawLargeButton,
    &TdxCustomRibbonSkin::DrawSmallButton,
    &TdxCustomRibbonSkin::DrawLargeButtonDropButtonMainPart,
    &TdxCustomRibbonSkin::DrawSmallButtonDropButtonMainPart,
};

TEST(DxRibbonSkinTest, SkinsCarryTheirNamesAndStyles)
{
    EXPECT_EQ(NewSkin(0)->Name(), u"Office2010Black");
    EXPECT_EQ(NewSkin(0)->Style(), rs2010);
    EXPECT_EQ(NewSkin(1)->Name(), u"Office2007Blue");
    EXPECT_EQ(NewSkin(1)->Style(), rs2007);
    EXPECT_EQ(NewSkin(2)->Name(), u"Office2013White");
    EXPECT_EQ(NewSkin(2)->Style(), rs2013);
    auto skin = NewSkin(1);
    // Two adds and one remove leave a count of 1, so a new skin starts at 0.
    skin->AddReference();
    skin->AddReference();
    skin->RemoveReference();
    EXPECT_EQ(skin->ReferenceCount(), 1);
}

TEST(DxRibbonSkinTest, EveryStateOfEveryButtonPainterDrawsItsFace)
{
    for (int s = 0; s < 3; ++s)
    {
        auto skin = NewSkin(s);
        const pal::DxSkinColors& c = skin->Colors();
        for (Painter painter : kButtonPainters)
        {
            // Indexed by state; only the states that draw a face fill their slot.
            TColor faces[9]{};
            for (int state = DXBAR_NORMAL; state <= DXBAR_ACTIVEDISABLED; ++state)
            {
                // A fresh surface for each state, so each check sees only that state's drawing.
                Surface surface(40, 24);
                (skin.get()->*painter)(surface.dc(), TRect(0, 0, 40, 24), state, rcsaBlue);
                SCOPED_TRACE(testing::Message() << "skin " << s << " state " << state);
                if (state == DXBAR_NORMAL || state == DXBAR_DISABLED)
                {
                    EXPECT_TRUE(surface.Untouched()) << "a button at rest has no face";
                    continue;
                }
                if (state == DXBAR_ACTIVEDISABLED)
                {
                    // Active-disabled draws only a border, in disabledBorder, and leaves the
                    // inside at kBack.
                    EXPECT_EQ(surface.At(0, 12), ColorToRGB(c.disabledBorder));
                    EXPECT_EQ(surface.At(20, 12), kBack);
                    continue;
                }
                // A border all round, a filled inside.
                EXPECT_NE(surface.At(0, 12), kBack);
                EXPECT_NE(surface.At(39, 12), kBack);
                EXPECT_NE(surface.At(20, 0), kBack);
                EXPECT_NE(surface.At(20, 23), kBack);
                EXPECT_NE(surface.At(20, 12), kBack);
                // The face colour is kept so that states can be compared after the loop.
                faces[state] = surface.At(20, 16);
                // Rounded skins leave the corner pixel unpainted and shade from top to bottom.
                if (c.rounded)
                {
                    EXPECT_EQ(surface.At(0, 0), kBack) << "rounded corners";
                    EXPECT_NE(surface.At(20, 3), surface.At(20, 20)) << "a gradient, not a flat fill";
                }
                else
                    EXPECT_EQ(surface.At(20, 3), surface.At(20, 20)) << "the flat skin fills flat";
            }
            // Each of these state pairs must have different face colours.
            EXPECT_NE(faces[DXBAR_HOT], faces[DXBAR_PRESSED]);
            EXPECT_NE(faces[DXBAR_HOT], faces[DXBAR_CHECKED]);
            EXPECT_NE(faces[DXBAR_HOT], faces[DXBAR_ACTIVE]);
            EXPECT_NE(faces[DXBAR_CHECKED], faces[DXBAR_HOTCHECK]);
        }
    }
}

TEST(DxRibbonSkinTest, ArrowPartsShareTheBorderOfTheirMainPart)
{
    // A split button 60 wide with a drop-down part of 10: the parts meet at x = 51.
    auto skin = NewSkin(1);
    Surface surface(60, 22);
    // Main part hot, arrow part active: the seam at x 50 and the arrow's right edge at x 59 both
    // show the active border, so the arrow's state decides the shared border.
    skin->DrawSmallButtonDropButtonMainPart(surface.dc(), TRect(0, 0, 51, 22), DXBAR_HOT, rcsaBlue);
    skin->DrawSmallButtonDropButtonArrowPart(surface.dc(), TRect(51, 0, 60, 22), DXBAR_ACTIVE, rcsaBlue);
    EXPECT_EQ(surface.At(50, 11), ColorToRGB(skin->Colors().active.border));
    EXPECT_EQ(surface.At(59, 11), ColorToRGB(skin->Colors().active.border));
    Surface vertical(30, 60);
    skin->DrawLargeButtonDropButtonMainPart(vertical.dc(), TRect(0, 0, 30, 51), DXBAR_PRESSED, rcsaBlue);
    skin->DrawLargeButtonDropButtonArrowPart(vertical.dc(), TRect(0, 51, 30, 60), DXBAR_ACTIVE, rcsaBlue);
    // Stacked this way, the main part ends at y 51, so its last row, y 50, takes the arrow's
    // active border.
    EXPECT_EQ(vertical.At(15, 50), ColorToRGB(skin->Colors().active.border));
}

TEST(DxRibbonSkinTest, SeparatorAndArrowStayInTheirBoxes)
{
    for (int s = 0; s < 3; ++s)
    {
        auto skin = NewSkin(s);
        Surface across(20, 30);
        // With false the line runs across the box, which here is a vertical line through its
        // middle; with true it is horizontal.
        skin->DrawItemSeparator(across.dc(), TRect(2, 2, 18, 28), false, rcsaBlue);
        EXPECT_EQ(across.At(10, 15), ColorToRGB(skin->Colors().separatorDark));
        EXPECT_EQ(across.At(10, 0), kBack);
        EXPECT_EQ(across.At(5, 15), kBack);
        Surface along(30, 20);
        skin->DrawItemSeparator(along.dc(), TRect(2, 2, 28, 18), true, rcsaBlue);
        EXPECT_EQ(along.At(15, 10), ColorToRGB(skin->Colors().separatorDark));
        EXPECT_EQ(along.At(15, 5), kBack);

        for (int state : {DXBAR_NORMAL, DXBAR_ACTIVE, DXBAR_PRESSED, DXBAR_DISABLED})
        {
            Surface arrow(15, 12);
            skin->DrawArrowDown(arrow.dc(), TRect(5, 4, 10, 8), state, rcsaBlue);
            // Every inked pixel must fall inside the box from (5,4) to (10,8), and at least 6 must
            // be inked.
            int inked = 0;
            for (int y = 0; y < 12; ++y)
                for (int x = 0; x < 15; ++x)
                    if (arrow.At(x, y) != kBack)
                    {
                        ++inked;
                        EXPECT_TRUE(TRect(5, 4, 10, 8).Contains(TPoint(x, y))) << x << "," << y;
                    }
            EXPECT_GE(inked, 6);
            EXPECT_EQ(arrow.At(7, 4), arrow.At(7, 5)) << "the point is below the base";
        }
    }
}

TEST(DxRibbonSkinTest, TheFlatSkinTakesTheAccent)
{
    auto white = NewSkin(2);
    Surface blue(20, 20), yellow(20, 20);
    white->DrawSmallButton(blue.dc(), TRect(0, 0, 20, 20), DXBAR_HOT, rcsaBlue);
    white->DrawSmallButton(yellow.dc(), TRect(0, 0, 20, 20), DXBAR_HOT, rcsaYellow);
    // The accent changes the hot face of the flat skin.
    EXPECT_NE(blue.At(10, 10), yellow.At(10, 10));
    // An index beyond the accents means the skin's own colours.
    Surface own(20, 20);
    // Index 7 gives the same face as rcsaBlue, so blue matches the skin's own colours.
    white->DrawSmallButton(own.dc(), TRect(0, 0, 20, 20), DXBAR_HOT, 7);
    EXPECT_EQ(own.At(10, 10), blue.At(10, 10));
}

TEST(DxRibbonSkinTest, PictureOfEveryStateInEverySkin)
{
    // For a person to compare the skins: a row per skin, a column per state, four painters each.
    const int cell = 44;
    // Nine state columns of 44 pixels plus 8 for margins; each skin takes a band of four 26-pixel
    // rows plus 34 for the separator and a gap.
    Surface sheet(cell * 9 + 8, 3 * (4 * 26 + 34));
    for (int s = 0; s < 3; ++s)
    {
        auto skin = NewSkin(s);
        // Each band is 4 * 26 + 34 = 138 high, so skin 1 starts at y 138.
        const int top = s * (4 * 26 + 34);
        skin->DrawBarBackground(sheet.dc(), TRect(0, top, sheet.bitmap.Width(), top + 4 * 26 + 30));
        for (int state = 0; state <= DXBAR_ACTIVEDISABLED; ++state)
        {
            int p = 0;
            for (Painter painter : kButtonPainters)
            {
                // Each cell is 38 x 22; for example, state 2 with painter 1 fills (92, top + 30)
                // to (130, top + 52).
                const TRect r(4 + state * cell, top + 4 + p * 26, 4 + state * cell + cell - 6,
                              top + 4 + p * 26 + 22);
                ++p;
                (skin.get()->*painter)(sheet.dc(), r, state, rcsaBlue);
                // The arrow sits between 10 and 5 pixels in from the cell's right edge.
                skin->DrawArrowDown(sheet.dc(), TRect(r.right - 10, r.top + 9, r.right - 5, r.top + 13),
                                    state, rcsaBlue);
            }
        }
        skin->DrawItemSeparator(
            sheet.dc(), TRect(0, top + 4 * 26 + 6, sheet.bitmap.Width(), top + 4 * 26 + 14), true, rcsaBlue);
    }
    std::unique_ptr<TdxPNGImage> png(TdxPNGImage::CreateFromBitmap(&sheet.bitmap));
    // Saved as skin_states.png in the test kit's dx output folder; nothing checks what it
    // contains.
    png->SaveToFile(testkit::OutputFolder(u"dx") + u"/skin_states.png");
}

TEST(DxRibbonTest, ColourSchemeByNameOrByAnOwnedSkin)
{
    auto ribbon = MakeOwned<TdxRibbon>(nullptr);
    int notices = 0;
    ribbon->OnColorSchemeChanged = [&](TObject*) { ++notices; };
    ribbon->SetColorSchemeName(u"Office2010Black");
    EXPECT_EQ(ribbon->ColorScheme()->Kind(), pal::DxSkinKind::Dark);
    EXPECT_EQ(ribbon->ColorSchemeName(), u"Office2010Black");
    ribbon->SetStyle(rs2010);
    ribbon->SetColorSchemeAccent(rcsaYellow);
    // One notice for each change: scheme name, style and accent make 3.
    EXPECT_EQ(notices, 3);
    // Handed-over skins belong to the ribbon: replacing one frees the last (the sanitizer sees leaks).
    ribbon->SetColorScheme(new TdxWhiteRibbon2013Skin);
    ribbon->SetColorScheme(new TdxBlueRibbonSkin);
    // The scheme name follows the skin that was handed over.
    EXPECT_EQ(ribbon->ColorSchemeName(), u"Office2007Blue");
    ribbon->SetColorScheme(nullptr);
    // Passing null goes back to the shared skin registered under the current name.
    EXPECT_EQ(ribbon->ColorScheme(), pal::DxSkinForName(u"Office2007Blue"));
}

TEST(DxRibbonTest, TabsAndTheApplicationButton)
{
    auto ribbon = MakeOwned<TdxRibbon>(nullptr);
    EXPECT_EQ(ribbon->TabCount(), 0);
    // Captions are kept as given, the empty one included.
    ribbon->AddTab(u"tab.home");
    ribbon->AddTab(u"");
    ASSERT_EQ(ribbon->TabCount(), 2);
    EXPECT_EQ(ribbon->Tabs(0)->Caption(), u"tab.home");
    EXPECT_EQ(ribbon->Tabs(1)->Index(), 1);
    // Index 2 is past the end, and Tabs throws EListError rather than answering null.
    EXPECT_THROW(ribbon->Tabs(2), EListError);
    ribbon->ApplicationButton()->SetText(u"app.file");
    EXPECT_EQ(ribbon->ApplicationButton()->Text(), u"app.file");
    // Deleting tab 0 moves the tab with the empty caption to index 0.
    ribbon->DeleteTab(0);
    EXPECT_EQ(ribbon->Tabs(0)->Caption(), u"");
}

} // namespace
