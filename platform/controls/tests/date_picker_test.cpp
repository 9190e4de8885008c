// The date and time picker through real input: fields stepped by arrows, typed digits, the short
// date format of the format settings, the drop-down month calendar by keys and clicks.

#include "platform/controls/date_picker.h"
#include "platform/controls/forms.h"
#include "platform/controls/stdctrls.h"
#include "platform/testkit/ui_test.h"

namespace
{

class DatePickerTest : public testkit::UiTest
{
protected:
    void SetUp() override
    {
        UiTest::SetUp();
        saved = FormatSettings;
        FormatSettings.ShortDateFormat = u"dd/MM/yyyy";
        FormatSettings.DateSeparator = u'.';
        form = NewForm(300, 220);
        picker = Add<TDateTimePicker>(form, 10, 10, 150, 21);
        picker->SetKind(dtkDate);
        picker->SetDateTime(ComposeDateTime(EncodeDate(2024, 2, 29), EncodeTime(13, 45, 0, 0)));
        picker->OnChange = [this](TObject*) { ++changes; };
        picker->OnCloseUp = [this](TObject*) { ++closeUps; };
        form->Show();
        picker->SetFocus();
        input.Pump();
    }
    void TearDown() override
    {
        UiTest::TearDown();
        FormatSettings = saved;
    }
    TFormatSettings saved;
    TForm* form = nullptr;
    TDateTimePicker* picker = nullptr;
    int changes = 0, closeUps = 0;
};

TEST_F(DatePickerTest, ArrowsStepTheSelectedFieldAndMoveBetweenFields)
{
    EXPECT_EQ(picker->DisplayText(), u"29.02.2024") << "the short date format with its separator";
    struct Step
    {
        UINT key;
        const char16_t* text;
    } steps[] = {
        {VK_UP, u"01.02.2024"},                              // the day wraps inside the month
        {VK_DOWN, u"29.02.2024"},                            // and back
        {VK_RIGHT, u"29.02.2024"},                           // the month
        {VK_DOWN, u"29.01.2024"},  {VK_DOWN, u"29.12.2024"}, // wraps without touching the year
        {VK_RIGHT, u"29.12.2024"}, {VK_DOWN, u"29.12.2023"}, {VK_LEFT, u"29.12.2023"},
        {VK_LEFT, u"29.12.2023"},  {VK_LEFT, u"29.12.2023"}, // stays on the first field
    };
    for (const Step& s : steps)
    {
        input.Press(s.key);
        EXPECT_EQ(picker->DisplayText(), s.text) << "key " << s.key;
    }
    EXPECT_EQ(picker->SelectedPart(), 0);
    EXPECT_EQ(changes, 5);
    unsigned short h, n, sec, ms;
    DecodeTime(picker->DateTime(), h, n, sec, ms);
    EXPECT_EQ(h * 100 + n, 1345) << "the time of day is kept";
}

TEST_F(DatePickerTest, ChangingTheMonthClampsTheDay)
{
    picker->SetDate(EncodeDate(2023, 1, 31));
    input.Press(VK_RIGHT);
    input.Press(VK_UP);
    EXPECT_EQ(picker->DisplayText(), u"28.02.2023");
}

TEST_F(DatePickerTest, TypedDigitsFillAFieldAndMoveToTheNext)
{
    input.Type(u"07");
    EXPECT_EQ(picker->SelectedPart(), 1);
    input.Type(u"11");
    input.Type(u"1999");
    EXPECT_EQ(picker->DisplayText(), u"07.11.1999");
    input.Press(VK_HOME);
    input.Type(u"45");
    EXPECT_EQ(picker->DisplayText(), u"30.11.1999") << "a day beyond the month is clamped";
    input.Type(u"x");
    EXPECT_EQ(picker->DisplayText(), u"30.11.1999");
    Snapshot(form, u"date_picker_typed");
}

TEST_F(DatePickerTest, TheCalendarDropsByKeyAndAClickedDaySetsTheDate)
{
    input.Press(VK_F4);
    ASSERT_TRUE(picker->DroppedDown());
    Snapshot(form, u"date_picker_calendar");
    input.Press(VK_ESCAPE);
    EXPECT_FALSE(picker->DroppedDown());
    EXPECT_EQ(closeUps, 1);
    EXPECT_EQ(changes, 0);
    input.Click(picker, picker->Width() - 5, 10);
    ASSERT_TRUE(picker->DroppedDown());
    // February 2024 starts on a Thursday: the first row is 29 Jan .. 4 Feb, Monday first.
    int cw = 24, ch = 18;
    TPoint cell =
        testkit::InputDriver::ScreenPoint(picker, 1 + 4 * cw + 5, picker->Height() + 1 + 2 * ch + 5);
    input.ClickScreen(cell);
    EXPECT_FALSE(picker->DroppedDown());
    EXPECT_EQ(picker->DisplayText(), u"09.02.2024");
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(closeUps, 2);
}

TEST_F(DatePickerTest, TimeKindWithAFormatOfItsOwn)
{
    picker->SetKind(dtkTime);
    picker->SetFormat(u"HH:mm");
    EXPECT_EQ(picker->PartCount(), 3);
    EXPECT_EQ(picker->DisplayText(), u"13:45") << "m after an hour is minutes";
    input.Press(VK_RIGHT);
    input.Type(u"59");
    input.Press(VK_UP);
    EXPECT_EQ(picker->DisplayText(), u"13:00") << "minutes wrap";
    input.Press(VK_F4);
    EXPECT_FALSE(picker->DroppedDown()) << "no calendar for times";
    unsigned short y, m, d;
    DecodeDate(picker->DateTime(), y, m, d);
    EXPECT_EQ(y * 10000 + m * 100 + d, 20240229);
    SendMessageW(picker->Handle(), CB_SETITEMHEIGHT, static_cast<WPARAM>(-1), 20);
    EXPECT_EQ(picker->Height(), 26);
}

} // namespace
