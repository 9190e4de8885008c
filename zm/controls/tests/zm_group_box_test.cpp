// The group box's face checked by pixels, and the label group's rows, title column and height.

#include "platform/testkit/ui_test.h"
#include "zm/controls/zm_group_box.h"
#include "zm/controls/zm_label_group.h"

namespace
{

class GroupBoxTest : public testkit::UiTest
{
};

constexpr TColor kFace = static_cast<TColor>(0x00E0F0FF);
constexpr TColor kLo = static_cast<TColor>(0x00800000);
constexpr TColor kHi = static_cast<TColor>(0x0000C000);

TEST_F(GroupBoxTest, FrameCaptionAndPlainFace)
{
    TForm* form = NewForm(300, 200);
    auto* box = Add<ZM_GroupBox>(form, 10, 10, 200, 120);
    box->SetColor(kFace);
    box->setColors(0, kLo);
    box->setColors(1, kHi);
    box->setColors(2, clRed); // no such colour
    EXPECT_EQ(box->ColorBorderLo(), kLo);
    EXPECT_EQ(box->ColorBorderHi(), kHi);
    form->Show();
    input.Pump();
    const int top = 13 / 2 - 1; // the fixed-metrics font is 13 px high

    // Without a caption the top line runs through.
    EXPECT_EQ(testkit::PixelAt(box, 20, top), kLo);
    EXPECT_EQ(testkit::PixelAt(box, 20, top + 1), kHi);
    EXPECT_EQ(testkit::PixelAt(box, 0, 60), kLo);
    EXPECT_EQ(testkit::PixelAt(box, 1, 60), kHi);
    EXPECT_EQ(testkit::PixelAt(box, 199, 60), kHi);
    EXPECT_EQ(testkit::PixelAt(box, 198, 60), kLo);
    EXPECT_EQ(testkit::PixelAt(box, 20, 119), kHi);
    EXPECT_EQ(testkit::PixelAt(box, 100, 60), kFace);
    EXPECT_EQ(testkit::PixelAt(box, 100, 2), kFace);

    // A caption interrupts it; past the caption the line shows again.
    box->SetCaption(u"Grupa");
    input.Pump();
    Snapshot(form, u"group_box");
    EXPECT_NE(testkit::PixelAt(box, 10, top), kLo);
    EXPECT_EQ(testkit::PixelAt(box, 8 + 5 * 7 + 10, top), kLo);

    // Without the frame: one plain rectangle, caption or not.
    box->setShowBorder(false);
    input.Pump();
    Snapshot(form, u"group_box_plain");
    for (TPoint p : {TPoint(0, 0), TPoint(10, top), TPoint(20, top + 1), TPoint(0, 60), TPoint(199, 119)})
        EXPECT_EQ(testkit::PixelAt(box, p.x, p.y), kFace) << p.x << "," << p.y;
}

TEST_F(GroupBoxTest, LabelGroupRowsSkipHiddenItemsAndFollowTheFont)
{
    TForm* form = NewForm(400, 300);
    auto* group = Add<ZM_label_group>(form, 10, 10, 300, 200);
    EXPECT_FALSE(group->ControlStyle().Contains(csAcceptsControls));
    EXPECT_EQ(group->RowHeight(), 0);
    const char16_t* titles[] = {u"Nazwa", u"Ukryty", u"Autor"};
    const char16_t* texts[] = {u"Projekt A", u"-", u"Jan Nowak"};
    for (int i = 0; i < 3; ++i)
    {
        LabelItem* item = group->Labels()->Add();
        item->setTitle(titles[i]);
        item->setText(texts[i]);
    }
    // Before any font change every row has zero height.
    EXPECT_EQ(group->Labels()->getItem(0)->TitleLabel()->Height(), 0);

    group->Font()->SetSize(10); // CM_FONTCHANGED: the row height is measured
    const int r = 13 + 4;
    ASSERT_EQ(group->RowHeight(), r);
    group->SetAutoSize(true);
    group->Labels()->getItem(1)->setVisible(false);
    EXPECT_EQ(group->Labels()->VisibleCount(), 2);
    TLabel* first = group->Labels()->getItem(0)->TitleLabel();
    TLabel* third = group->Labels()->getItem(2)->TitleLabel();
    EXPECT_EQ(first->Top(), r / 2 + 8);
    EXPECT_EQ(third->Top(), r + r / 2 + 8);
    EXPECT_EQ(first->Left(), 12);
    EXPECT_EQ(group->Labels()->TitleWidth(), 5 * 7 + 2);
    TLabel* value = group->Labels()->getItem(0)->TextLabel();
    EXPECT_EQ(value->Left(), 5 * 7 + 2 + 24);
    EXPECT_EQ(value->Width(), 300 - (5 * 7 + 2) - 36);
    EXPECT_EQ(value->Caption(), u"Projekt A");
    EXPECT_TRUE(first->Font()->Style().Contains(fsBold));
    EXPECT_FALSE(group->Labels()->getItem(1)->TextLabel()->Visible());
    EXPECT_EQ(group->Height(), r / 2 + 2 * r + 20);
    form->Show();
    input.Pump();
    Snapshot(form, u"label_group");
    EXPECT_EQ(testkit::PixelAt(group, 12, r / 2 + 8), clRed); // title label face
    EXPECT_EQ(testkit::PixelAt(value, value->Width() - 1, 1), clBlue);

    // A long title is cut to MaxTitleWidth; the text moves with the column.
    group->Labels()->getItem(0)->setTitle(std::u16string(40, u'W').c_str());
    EXPECT_EQ(group->Labels()->TitleWidth(), 120);
    group->setMaxTitleWidth(60);
    EXPECT_EQ(first->Width(), 60);
    EXPECT_EQ(value->Left(), 60 + 24);

    // No visible item: an empty column and only the margins.
    group->Labels()->getItem(0)->setVisible(false);
    group->Labels()->getItem(2)->setVisible(false);
    EXPECT_EQ(group->Labels()->TitleWidth(), 0);
    EXPECT_EQ(group->Height(), r / 2 + 20);

    // Assigning a collection copies titles, texts and visibility.
    TObjectPtr<LabelCollection> other = MakeOwned<LabelCollection>(nullptr);
    other->Add()->setTitle(u"Data");
    other->getItem(0)->setText(u"2026-12-14");
    group->setLabels(other.get());
    ASSERT_EQ(group->Labels()->Count(), 1);
    EXPECT_EQ(group->Labels()->getItem(0)->TextLabel()->Caption(), u"2026-12-14");
    EXPECT_EQ(group->Height(), r / 2 + r + 20);
}

} // namespace
