/*
 * Tests the glyph holder that gives grids their check box images. A TFormCheckboxes is a hidden
 * form with four image lists, one per skin type, each holding five 16 pixel glyphs. Grids
 * registered with addGrid get the list of the current skin type installed, and setSkinType
 * switches every served grid over at once. Freeing either side ends the link: an owner takes its
 * set out of its grids, and a freed grid is no longer touched. Drawn checks the result by sampling
 * the pixels a grid actually paints.
 */
#include <gtest/gtest.h>

#include <memory>

#include "gui/form_checkboxes.h"
#include "platform/testkit/ui_test.h"
#include "zm/controls/zm_standard_grid.h"

namespace
{

class FormCheckboxesTest : public testkit::UiTest
{
protected:
    // The fixture's form is 200 by 100 and its grid fills the top left quarter, so tests that need
    // a second grid place it at y 50 below the first.
    void SetUp() override
    {
        UiTest::SetUp();
        form = NewForm(200, 100);
        grid = Add<ZM_standard_grid>(form, 0, 0, 100, 50);
    }
    // The colour at the glyph's point when the grid draws a check box of that state.
    TColor Drawn(GridCheckboxState state, int x, int y) const
    {
        // The bitmap is filled with fuchsia first, so any pixel the glyph leaves untouched reads
        // back as clFuchsia; the GCS_NONE check relies on this.
        TBitmap target(16, 16);
        target.Canvas()->Brush()->SetColor(clFuchsia);
        target.Canvas()->FillRect(TRect(0, 0, 16, 16));
        grid->CheckboxImages().DrawCheckbox(target.Canvas(), 0, 0, state, true);
        return target.Canvas()->Pixels(x, y);
    }
    TForm* form = nullptr;
    ZM_standard_grid* grid = nullptr;
};

// The form is made without an owner and stays hidden; blue is its starting skin type.
TEST_F(FormCheckboxesTest, FourSetsOfFiveGlyphsOnAHiddenForm)
{
    std::unique_ptr<TFormCheckboxes, TObjectDeleter> form(make<TFormCheckboxes>());
    EXPECT_EQ(form->Caption(), u"FormCheckboxes");
    EXPECT_FALSE(form->Visible());
    EXPECT_EQ(form->Owner(), nullptr);
    EXPECT_EQ(form->skinType(), SkinType::blue);
    for (TImageList* list : {form->imagesBlue, form->imagesSilver, form->imagesWhite, form->imagesBlack})
    {
        EXPECT_EQ(list->Count(), 5);
        EXPECT_EQ(list->Width(), 16);
    }
}

// Only grids passed to addGrid are served, so the second grid keeps no images through every
// switch.
TEST_F(FormCheckboxesTest, EachSkinTypeInstallsItsSetInTheGridsItServes)
{
    std::unique_ptr<TFormCheckboxes, TObjectDeleter> glyphs(make<TFormCheckboxes>());
    auto* unserved = Add<ZM_standard_grid>(form, 0, 50, 100, 50);
    glyphs->addGrid(grid);
    EXPECT_EQ(grid->CheckboxImages().images, glyphs->imagesBlue) << "installed when added";
    const std::pair<SkinType::Enum, TImageList*> cases[] = {{SkinType::black, glyphs->imagesBlack},
                                                            {SkinType::white, glyphs->imagesWhite},
                                                            {SkinType::silver, glyphs->imagesSilver},
                                                            {SkinType::blue, glyphs->imagesBlue}};
    for (const auto& [type, list] : cases)
    {
        glyphs->setSkinType(type);
        EXPECT_EQ(glyphs->getImageList(), list);
        const GridCheckboxImages& images = grid->CheckboxImages();
        EXPECT_EQ(images.images, list);
        // Within each set of five, index 0 is unchecked, 1 is checked and 4 is grayed, whatever
        // the skin.
        EXPECT_EQ(images.checkedIndex, 1);
        EXPECT_EQ(images.uncheckedIndex, 0);
        EXPECT_EQ(images.grayedIndex, 4);
        EXPECT_EQ(unserved->CheckboxImages().images, nullptr);
    }
    // Skin type 7 has no set, so getImageList gives null. The grid keeps the set it last had,
    // which is blue because the loop ended on blue, and setupGridCheckboxImages does not clear it
    // either.
    glyphs->setSkinType(static_cast<SkinType::Enum>(7));
    EXPECT_EQ(glyphs->skinType(), 7);
    EXPECT_EQ(glyphs->getImageList(), nullptr);
    EXPECT_EQ(grid->CheckboxImages().images, glyphs->imagesBlue);
    glyphs->setupGridCheckboxImages();
    EXPECT_EQ(grid->CheckboxImages().images, glyphs->imagesBlue);
}

// Only the low byte of each sampled colour is compared, against thresholds that tell dark from
// light. The inside of the white set's box is sampled at (7,7) and the black set's at (7,12).
TEST_F(FormCheckboxesTest, AfterTheDarkThemeTheGridsDrawTheBlackGlyphs)
{
    std::unique_ptr<TFormCheckboxes, TObjectDeleter> glyphs(make<TFormCheckboxes>());
    glyphs->addGrid(grid);
    glyphs->setSkinType(SkinType::white);
    const TColor whiteInside = Drawn(GCS_UNCHECKED, 7, 7);
    glyphs->setSkinType(SkinType::black);
    // The black set's box is dark inside, its mark light; the grayed glyph is a light square.
    const TColor inside = Drawn(GCS_UNCHECKED, 7, 12);
    EXPECT_NE(inside, whiteInside);
    EXPECT_LT(inside & 0xFF, 0x60);
    EXPECT_GT(Drawn(GCS_CHECKED, 6, 10) & 0xFF, 0xC0);
    EXPECT_GT(Drawn(GCS_GRAYED, 7, 7) & 0xFF, 0xC0);
    EXPECT_EQ(Drawn(GCS_NONE, 7, 7), clFuchsia);
}

// The first owner is freed by hand with Free rather than through a unique_ptr, so its grid can be
// checked afterwards. A later setSkinType and addGrid on the second owner must work after its own
// grid was freed.
TEST_F(FormCheckboxesTest, TwoOwnersKeepTheirOwnSetsAndTakeThemOutWhenTheyGo)
{
    auto* first = make<TFormCheckboxes>();
    std::unique_ptr<TFormCheckboxes, TObjectDeleter> second(make<TFormCheckboxes>());
    auto* other = Add<ZM_standard_grid>(form, 0, 50, 100, 50);
    first->addGrid(grid);
    second->addGrid(other);
    first->setSkinType(SkinType::white);
    second->setSkinType(SkinType::black);
    EXPECT_EQ(grid->CheckboxImages().images, first->imagesWhite);
    EXPECT_EQ(other->CheckboxImages().images, second->imagesBlack);
    first->Free();
    EXPECT_EQ(grid->CheckboxImages().images, nullptr);
    EXPECT_EQ(other->CheckboxImages().images, second->imagesBlack) << "another owner's set stays";
    // A grid that goes first is no longer served.
    other->Free();
    second->setSkinType(SkinType::blue);
    second->addGrid(grid);
    EXPECT_EQ(grid->CheckboxImages().images, second->imagesBlue);
}

} // namespace
