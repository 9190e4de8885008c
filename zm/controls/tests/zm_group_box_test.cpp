// The group box's face checked by pixels, and the label group's rows, title column and height.

#include <memory>

#include "platform/rtl/stream.h"
#include "platform/testkit/stream_bytes.h"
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

// Whether a streamed component names the property (binary streams keep names as plain bytes).
bool StreamNames(TMemoryStream* stream, const char* name)
{
    return testkit::StreamBytes(*stream).find(name) != std::string::npos;
}

// A 200 x 120 box at (10, 10) filled with kFace, its frame in kLo and kHi.
ZM_GroupBox* ColoredBox(TWinControl* parent)
{
    auto* box = testkit::AddControl<ZM_GroupBox>(parent, 10, 10, 200, 120);
    box->SetColor(kFace);
    box->setColors(0, kLo);
    box->setColors(1, kHi);
    return box;
}

TEST_F(GroupBoxTest, FrameCaptionAndPlainFace)
{
    TForm* form = NewForm(300, 200);
    ZM_GroupBox* box = ColoredBox(form);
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

// A disabled box greys its caption; an enabled one writes it in the font's colour.
TEST_F(GroupBoxTest, ADisabledBoxGreysItsCaption)
{
    TForm* form = NewForm(300, 200);
    ZM_GroupBox* box = ColoredBox(form);
    box->SetCaption(u"WWWW");
    box->Font()->SetColor(clBlack);
    form->Show();
    input.Pump();
    auto count = [&](TColor colour)
    {
        int n = 0;
        for (int y = 0; y < 13; ++y)
            for (int x = 8; x < 8 + 4 * 7; ++x)
                n += testkit::PixelAt(box, x, y) == colour;
        return n;
    };
    const TColor grey = static_cast<TColor>(ColorToRGB(clGrayText));
    EXPECT_GT(count(clBlack), 0);
    EXPECT_EQ(count(grey), 0);
    box->SetEnabled(false);
    input.Pump();
    Snapshot(form, u"group_box_disabled");
    EXPECT_EQ(count(clBlack), 0);
    EXPECT_GT(count(grey), 0);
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

TEST_F(GroupBoxTest, CaptionOverTheFrameInTheFontColour)
{
    TForm* form = NewForm(300, 200);
    ZM_GroupBox* box = ColoredBox(form);
    box->Font()->SetColor(clMaroon);
    box->SetCaption(u"Ab");
    form->Show();
    input.Pump();
    const int top = 13 / 2 - 1;
    // Glyph boxes from x 8, 6 px wide with a 1 px gap; the gap and the rest of the caption's
    // line are Color, so the frame's top line is cut there.
    EXPECT_EQ(testkit::PixelAt(box, 9, 6), clMaroon);
    EXPECT_EQ(testkit::PixelAt(box, 16, 6), clMaroon);
    EXPECT_EQ(testkit::PixelAt(box, 14, top), kFace);
    EXPECT_EQ(testkit::PixelAt(box, 7, top), kLo);
    EXPECT_EQ(testkit::PixelAt(box, 8 + 2 * 7, top), kLo);
}

TEST_F(GroupBoxTest, PublishedPropertiesStreamWithTheirDefaults)
{
    auto stream = std::make_unique<TMemoryStream>();
    {
        auto* plain = make<ZM_GroupBox>(nullptr);
        stream->WriteComponent(plain);
        delete plain;
    }
    for (const char* name : {"ColorBorderLo", "ColorBorderHi", "ShowBorder"})
        EXPECT_FALSE(StreamNames(stream.get(), name)) << name;

    stream = std::make_unique<TMemoryStream>();
    {
        auto* source = make<ZM_GroupBox>(nullptr);
        source->setColors(0, kLo);
        source->setColors(1, kHi);
        source->setShowBorder(false);
        stream->WriteComponent(source);
        delete source;
    }
    auto* box = make<ZM_GroupBox>(nullptr);
    stream->SetPosition(0);
    stream->ReadComponent(box);
    EXPECT_EQ(box->ColorBorderLo(), kLo);
    EXPECT_EQ(box->ColorBorderHi(), kHi);
    EXPECT_FALSE(box->ShowBorder());
    delete box;
}

TEST_F(GroupBoxTest, LabelGroupLoadsItsItemsAndPlacesTheirLabels)
{
    TForm* form = NewForm(400, 300);
    auto stream = std::make_unique<TMemoryStream>();
    {
        // Measuring needs the group's window, so it needs a parent, as on a form.
        auto* source = Add<ZM_label_group>(form, 0, 0, 300, 100);
        source->Font()->SetSize(10);
        source->setMaxTitleWidth(80);
        const struct
        {
            const char16_t* title;
            const char16_t* text;
            bool visible;
        } items[] = {{u"Nazwa", u"Projekt A", true}, {u"Ukryty", u"x", false}, {u"Autor", u"Jan", true}};
        for (const auto& i : items)
        {
            LabelItem* item = source->Labels()->Add();
            item->setTitle(i.title);
            item->setText(i.text);
            item->setVisible(i.visible);
        }
        stream->WriteComponent(source);
        delete source;
    }
    EXPECT_TRUE(StreamNames(stream.get(), "MaxTitleWidth"));
    auto* group = make<ZM_label_group>(form);
    group->SetParent(form);
    stream->SetPosition(0);
    stream->ReadComponent(group);
    EXPECT_EQ(group->MaxTitleWidth(), 80);
    ASSERT_EQ(group->Labels()->Count(), 3);
    EXPECT_EQ(group->Labels()->getItem(1)->DisplayName(), u"Ukryty");
    EXPECT_FALSE(group->Labels()->getItem(1)->Visible());
    const int r = group->RowHeight();
    ASSERT_EQ(r, 13 + 4);
    LabelItem* third = group->Labels()->getItem(2);
    ASSERT_NE(third->TextLabel(), nullptr);
    EXPECT_EQ(third->TextLabel()->Caption(), u"Jan");
    EXPECT_EQ(third->TitleLabel()->Top(), r + r / 2 + 8);
    EXPECT_EQ(third->TextLabel()->Left(), 5 * 7 + 2 + 24);
}

TEST_F(GroupBoxTest, LabelGroupRealignsOnResizeAndWhenItemsGo)
{
    TForm* form = NewForm(400, 300);
    auto* group = Add<ZM_label_group>(form, 10, 10, 300, 200);
    group->Font()->SetSize(10);
    const int r = group->RowHeight();
    for (const char16_t* title : {u"A", u"Bb", u"Ccc"})
        group->Labels()->Add()->setTitle(title);
    EXPECT_EQ(group->Labels()->TitleWidth(), 3 * 7 + 2);

    // The value column follows the group's width.
    group->SetWidth(250);
    EXPECT_EQ(group->Labels()->getItem(0)->TextLabel()->Width(), 250 - (3 * 7 + 2) - 36);

    // Deleting the widest item narrows the column and moves the next row up; its labels go too.
    const int before = group->ControlCount();
    group->Labels()->Delete(2);
    EXPECT_EQ(group->ControlCount(), before - 2);
    EXPECT_EQ(group->Labels()->TitleWidth(), 2 * 7 + 2);
    group->Labels()->Delete(0);
    EXPECT_EQ(group->Labels()->getItem(0)->TitleLabel()->Top(), r / 2 + 8);
    EXPECT_EQ(group->Labels()->TotalHeight(), r / 2 + r + 20);

    // A negative maximum gives the column that width even with no visible item.
    group->Labels()->getItem(0)->setVisible(false);
    group->setMaxTitleWidth(-5);
    EXPECT_EQ(group->Labels()->TitleWidth(), -5);
}

TEST_F(GroupBoxTest, LongTitleIsCutByItsLabel)
{
    TForm* form = NewForm(400, 200);
    auto* group = Add<ZM_label_group>(form, 10, 10, 300, 100);
    group->SetColor(kFace);
    group->setMaxTitleWidth(40);
    group->Font()->SetSize(10);
    LabelItem* item = group->Labels()->Add();
    item->setTitle(u"WWWWWWWWWWWW");
    item->setText(u"v");
    form->Show();
    input.Pump();
    Snapshot(form, u"label_group_cut");
    TLabel* title = item->TitleLabel();
    const int y = title->Top() + 6;
    // Red label face up to the column's edge, then the group's face up to the value label.
    EXPECT_EQ(title->Width(), 40);
    EXPECT_EQ(testkit::PixelAt(group, 12 + 39, title->Top()), clRed);
    EXPECT_EQ(testkit::PixelAt(group, 12 + 41, y), kFace);
    EXPECT_EQ(testkit::PixelAt(group, 40 + 23, y), kFace);
    EXPECT_EQ(testkit::PixelAt(group, 40 + 24, title->Top()), clBlue);
}

TEST_F(GroupBoxTest, CollectionWithoutAGroupMakesNoLabels)
{
    TObjectPtr<LabelCollection> loose = MakeOwned<LabelCollection>(nullptr);
    LabelItem* item = loose->Add();
    item->setTitle(u"Tytuł");
    loose->createLabels();
    loose->calculateVisibleItemCount();
    loose->calculateTitleWidths();
    loose->realignControls();
    item->createLabels(nullptr);
    EXPECT_EQ(item->TitleLabel(), nullptr);
    EXPECT_EQ(loose->VisibleCount(), 1);
    EXPECT_EQ(loose->TitleWidth(), 0);
}

} // namespace
