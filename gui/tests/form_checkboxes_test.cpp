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
    void TearDown() override
    {
        ZM_standard_grid::CheckboxImages = GridCheckboxImages();
        UiTest::TearDown();
    }
    // The colour at the glyph's point when the grids draw a check box of that state.
    static TColor Drawn(GridCheckboxState state, int x, int y)
    {
        TBitmap target(16, 16);
        target.Canvas()->Brush()->SetColor(clFuchsia);
        target.Canvas()->FillRect(TRect(0, 0, 16, 16));
        ZM_standard_grid::CheckboxImages.DrawCheckbox(target.Canvas(), 0, 0, state, true);
        return target.Canvas()->Pixels(x, y);
    }
};

} // namespace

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

TEST_F(FormCheckboxesTest, EachSkinTypeInstallsItsSetInTheGrids)
{
    std::unique_ptr<TFormCheckboxes, TObjectDeleter> form(make<TFormCheckboxes>());
    const std::pair<SkinType::Enum, TImageList*> cases[] = {{SkinType::black, form->imagesBlack},
                                                            {SkinType::white, form->imagesWhite},
                                                            {SkinType::silver, form->imagesSilver},
                                                            {SkinType::blue, form->imagesBlue}};
    for (const auto& [type, list] : cases)
    {
        form->setSkinType(type);
        EXPECT_EQ(form->getImageList(), list);
        const GridCheckboxImages& images = ZM_standard_grid::CheckboxImages;
        EXPECT_EQ(images.images, list);
        EXPECT_EQ(images.checkedIndex, 1);
        EXPECT_EQ(images.uncheckedIndex, 0);
        EXPECT_EQ(images.grayedIndex, 4);
    }
    form->setSkinType(static_cast<SkinType::Enum>(7));
    EXPECT_EQ(form->skinType(), 7);
    EXPECT_EQ(form->getImageList(), nullptr);
    EXPECT_EQ(ZM_standard_grid::CheckboxImages.images, form->imagesBlue);
    form->setupGridCheckboxImages();
    EXPECT_EQ(ZM_standard_grid::CheckboxImages.images, form->imagesBlue);
}

TEST_F(FormCheckboxesTest, AfterTheDarkThemeTheGridsDrawTheBlackGlyphs)
{
    std::unique_ptr<TFormCheckboxes, TObjectDeleter> form(make<TFormCheckboxes>());
    form->setSkinType(SkinType::white);
    const TColor whiteInside = Drawn(GCS_UNCHECKED, 7, 7);
    form->setSkinType(SkinType::black);
    // The black set's box is dark inside, its mark light; the grayed glyph is a light square.
    const TColor inside = Drawn(GCS_UNCHECKED, 7, 12);
    EXPECT_NE(inside, whiteInside);
    EXPECT_LT(inside & 0xFF, 0x60);
    EXPECT_GT(Drawn(GCS_CHECKED, 6, 10) & 0xFF, 0xC0);
    EXPECT_GT(Drawn(GCS_GRAYED, 7, 7) & 0xFF, 0xC0);
    EXPECT_EQ(Drawn(GCS_NONE, 7, 7), clFuchsia);
}

TEST_F(FormCheckboxesTest, DestroyingTheFormTakesItsGlyphsOutOfTheGrids)
{
    auto* form = make<TFormCheckboxes>();
    form->setSkinType(SkinType::white);
    form->Free();
    EXPECT_EQ(ZM_standard_grid::CheckboxImages.images, nullptr);
    // Another owner's list stays.
    TImageList other(16, 16);
    ZM_standard_grid::CheckboxImages.images = &other;
    make<TFormCheckboxes>()->Free();
    EXPECT_EQ(ZM_standard_grid::CheckboxImages.images, &other);
}
