// The date and time picker through real input: fields stepped by arrows, typed digits, the short
// date format of the format settings, the drop-down month calendar by keys and clicks, the check
// box, and the spin button of times and up-down dates.

#include "platform/controls/date_picker.h"
#include "platform/controls/forms.h"
#include "platform/controls/stdctrls.h"
#include "platform/rtl/dateutils.h"
#include "platform/rtl/user_locale.h"
#include "platform/testkit/locale_scope.h"
#include "platform/testkit/ui_test.h"

#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace
{

// The locales the viewer's users type in (scripts/deps.sh generates them).
const char* const kUserLocales[] = {"C",           "pl_PL.UTF-8", "en_US.UTF-8",
                                    "de_DE.UTF-8", "en_GB.UTF-8", "sv_SE.UTF-8"};

using testkit::UserSettingsOf;

std::string Iso(TDateTime value)
{
    return FormatDateTime(u"yyyy-mm-dd hh:nn:ss", value).utf8();
}

// "yyyy-mm-dd" or "yyyy-mm-dd hh:nn:ss".
TDateTime FromIso(std::string_view text)
{
    const auto number = [text](size_t at, size_t length)
    { return static_cast<unsigned short>(std::stoi(std::string(text.substr(at, length)))); };
    const TDateTime date = EncodeDate(number(0, 4), number(5, 2), number(8, 2));
    return text.size() < 19
               ? date
               : ComposeDateTime(date, EncodeTime(number(11, 2), number(14, 2), number(17, 2), 0));
}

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
    input.Type(u"31");
    EXPECT_EQ(picker->DisplayText(), u"31.11.1999") << "a day beyond the month shows as typed";
    EXPECT_TRUE(picker->TypedValueInvalid());
    const TDateTime before = ComposeDateTime(EncodeDate(1999, 11, 7), EncodeTime(13, 45, 0, 0));
    EXPECT_EQ(picker->DateTime().Val, before.Val)
        << "the value the entry started with, never its first digit";
    Snapshot(form, u"date_picker_typed_no_date");
    input.Type(u"12");
    EXPECT_EQ(picker->DisplayText(), u"31.12.1999") << "and waits for its month";
    EXPECT_FALSE(picker->TypedValueInvalid());
    input.Type(u"x");
    EXPECT_EQ(picker->DisplayText(), u"31.12.1999");
    EXPECT_TRUE(picker->TypedValueInvalid()) << "a key that no field takes";
    EXPECT_EQ(picker->DateTime().Val, before.Val) << "the value read before the key is let go";
    Snapshot(form, u"date_picker_typed");
    // Left with what makes no date, the fields show the value again: the one the entry started with.
    input.Press(VK_HOME);
    input.Type(u"30.02");
    EXPECT_EQ(picker->DisplayText(), u"30.02.1999");
    auto* other = Add<TEdit>(form, 10, 60, 80, 21);
    other->SetFocus();
    input.Pump();
    EXPECT_EQ(picker->DisplayText(), u"07.11.1999");
    EXPECT_FALSE(picker->TypedValueInvalid());
}

// Typed in the Polish and the C order: numbers between separators (the locale's, '.', '/' or '-')
// fill the fields in order, each whole; digits without separators fill them by their widths. What
// makes no date shows its numbers as typed and leaves the value.
TEST_F(DatePickerTest, DatesTypedInTheLocalesOrderAreReadAsTyped)
{
    struct Case
    {
        const char16_t* locale;
        const char16_t* typed;
        const char16_t* shown;
        int date; // yyyymmdd; 0 for no date
    } cases[] = {
        {u"pl_PL", u"1.1.2027", u"01.01.2027", 20270101},
        {u"pl_PL", u"4.1.2027", u"04.01.2027", 20270104},
        {u"pl_PL", u"1.12.2026", u"01.12.2026", 20261201},
        {u"pl_PL", u"29.02.2028", u"29.02.2028", 20280229},
        {u"pl_PL", u"31.12.2026", u"31.12.2026", 20261231},
        {u"pl_PL", u"1-1-2027", u"01.01.2027", 20270101},
        {u"pl_PL", u"1/1/27", u"01.01.2027", 20270101},
        {u"pl_PL", u"31.02.2027", u"31.02.2027", 0},
        {u"pl_PL", u"7.13.2027", u"07.13.2027", 0},
        {u"pl_PL", u"1.1.202", u"01.01.202", 0},
        {u"pl_PL", u"1.1.100", u"01.01.100", 0},
        {u"pl_PL", u"1.1.0100", u"01.01.0100", 1000101},
        {u"pl_PL", u"2027-01-04", u"20.27.01", 0},
        {u"C", u"1/1/2027", u"01/01/2027", 20270101},
        {u"C", u"1/4/2027", u"01/04/2027", 20270104},
        {u"C", u"12/1/2026", u"12/01/2026", 20261201},
        {u"C", u"2/29/2028", u"02/29/2028", 20280229},
        {u"C", u"12/31/2026", u"12/31/2026", 20261231},
        {u"C", u"1.1.2027", u"01/01/2027", 20270101},
        {u"C", u"2/31/2027", u"02/31/2027", 0},
        {u"C", u"2027-01-04", u"20/27/01", 0},
    };
    // A November of 2026, with a time of day that typing the date keeps.
    const TDateTime shown = ComposeDateTime(EncodeDate(2026, 11, 15), EncodeTime(8, 15, 27, 0));
    for (const Case& c : cases)
    {
        SCOPED_TRACE(UnicodeString(c.locale).utf8() + " " + UnicodeString(c.typed).utf8());
        pal::AssignDateTimeSettings(FormatSettings, UnicodeString(c.locale) == u"C"
                                                        ? TFormatSettings::Invariant()
                                                        : TFormatSettings::Create(UnicodeString(c.locale)));
        picker->SetFormat(u"");
        picker->SetDateTime(shown);
        input.Type(c.typed);
        EXPECT_EQ(picker->DisplayText().utf8(), UnicodeString(c.shown).utf8());
        EXPECT_EQ(picker->TypedValueInvalid(), c.date == 0);
        if (c.date)
        {
            EXPECT_EQ(picker->DateTime().Val,
                      ComposeDateTime(EncodeDate(static_cast<unsigned short>(c.date / 10000),
                                                 static_cast<unsigned short>(c.date / 100 % 100),
                                                 static_cast<unsigned short>(c.date % 100)),
                                      EncodeTime(8, 15, 27, 0))
                          .Val);
        }
    }
}

// A time of day typed means nothing finer than its typed fields: 10:30 is 10:30:00.
TEST_F(DatePickerTest, ATypedTimeOfDayEndsWithZerosWhereNothingWasTyped)
{
    picker->SetKind(dtkTime);
    struct Case
    {
        const char16_t* typed;
        const char16_t* shown;
    } cases[] = {
        {u"10:30", u"10:30:00"}, {u"1030", u"10:30:00"},     {u"9:5", u"09:05:00"},
        {u"7", u"07:00:00"},     {u"23:59:58", u"23:59:58"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(UnicodeString(c.typed).utf8());
        picker->SetDateTime(ComposeDateTime(EncodeDate(2024, 2, 29), EncodeTime(13, 45, 27, 500)));
        picker->SetSelectedPart(0);
        input.Type(c.typed);
        EXPECT_EQ(picker->DisplayText(), c.shown);
        EXPECT_EQ(FormatDateTime(u"yyyy-mm-dd hh:nn:ss.zzz", picker->DateTime()),
                  u"2024-02-29 " + UnicodeString(c.shown) + u".000");
    }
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
    UnicodeString atCloseUp;
    picker->OnCloseUp = [&](TObject*)
    {
        ++closeUps;
        atCloseUp = picker->DisplayText();
    };
    // Below the title and the weekday names.
    TPoint cell =
        testkit::InputDriver::ScreenPoint(picker, 1 + 4 * cw + 5, picker->Height() + 1 + 3 * ch + 5);
    input.ClickScreen(cell);
    EXPECT_FALSE(picker->DroppedDown());
    EXPECT_EQ(picker->DisplayText(), u"09.02.2024");
    EXPECT_EQ(atCloseUp, u"09.02.2024") << "the chosen day is set before OnCloseUp";
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(closeUps, 2);
    // The day shown picked again is the user's choice all the same, as the system's picker tells.
    input.Press(VK_F4);
    ASSERT_TRUE(picker->DroppedDown());
    input.ClickScreen(cell);
    EXPECT_FALSE(picker->DroppedDown());
    EXPECT_EQ(picker->DisplayText(), u"09.02.2024");
    EXPECT_EQ(changes, 2);
}

// Dropped at the right edge of the form the calendar moves left to stay whole: its right border
// shows. Under the title a row names the weekdays, Monday first.
TEST_F(DatePickerTest, TheCalendarStaysOnTheFormAndNamesTheWeekdays)
{
    FormatSettings.ShortDayNames = {u"N", u"P", u"W", u"Ś", u"C", u"Pt", u"S"};
    picker->SetBounds(200, 10, 90, 21);
    input.Press(VK_F4);
    ASSERT_TRUE(picker->DroppedDown());
    Snapshot(form, u"date_picker_calendar_right");
    const int cw = 24, ch = 18, width = 7 * cw + 2, height = 8 * ch + 2;
    const int left = form->ClientWidth() - width, top = picker->Top() + picker->Height();
    const TColor frame = static_cast<TColor>(ColorToRGB(clWindowFrame));
    EXPECT_EQ(testkit::PixelAt(form, left + width - 1, top + 60), frame);
    EXPECT_EQ(testkit::PixelAt(form, left, top + 60), frame);
    EXPECT_EQ(testkit::PixelAt(form, left + 60, top + height - 1), frame);
    // Something is written in the first cell of the weekday row ("P"), nothing in the window colour
    // beyond the calendar's bottom edge belongs to it.
    int written = 0;
    for (int y = top + 1 + ch; y < top + 1 + 2 * ch - 1; ++y)
        for (int x = left + 1; x < left + 1 + cw; ++x)
            written += testkit::PixelAt(form, x, y) != static_cast<TColor>(ColorToRGB(clWindow));
    EXPECT_GT(written, 0);
    input.Press(VK_ESCAPE);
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

TEST_F(DatePickerTest, TheCheckBoxTogglesBySpaceAndClickAndGuardsTheValue)
{
    picker->SetShowCheckbox(true);
    ASSERT_TRUE(picker->Checked());
    input.Press(VK_SPACE);
    EXPECT_FALSE(picker->Checked());
    EXPECT_EQ(changes, 1) << "the user's toggle is a change";
    input.Press(VK_UP);
    input.Type(u"12");
    EXPECT_EQ(picker->DisplayText(), u"29.02.2024") << "an unchecked value cannot be changed";
    EXPECT_EQ(testkit::PixelAt(picker, 7, picker->Height() / 2), ColorToRGB(clWindow)) << "an empty box";
    Snapshot(form, u"date_picker_unchecked");
    input.Click(picker, 4 + 6, picker->Height() / 2);
    EXPECT_TRUE(picker->Checked());
    EXPECT_EQ(changes, 2);
    Snapshot(form, u"date_picker_checked");
    input.Press(VK_UP);
    EXPECT_EQ(picker->DisplayText(), u"01.02.2024");
    input.Press(VK_SPACE);
    ASSERT_FALSE(picker->Checked());
    // A day chosen in the calendar checks the box, even the day already shown.
    input.Press(VK_F4);
    ASSERT_TRUE(picker->DroppedDown());
    int cw = 24, ch = 18; // 1 Feb 2024 is the Thursday of the first row
    input.ClickScreen(
        testkit::InputDriver::ScreenPoint(picker, 1 + 3 * cw + 5, picker->Height() + 1 + 2 * ch + 5));
    EXPECT_TRUE(picker->Checked());
    EXPECT_EQ(picker->DisplayText(), u"01.02.2024");
    EXPECT_EQ(changes, 5);
    picker->SetChecked(false);
    EXPECT_EQ(changes, 5) << "set by the program: no event";
    // A field is clicked after the box: the fields start 17 pixels further right.
    picker->SetChecked(true);
    input.Click(picker, 4 + 17 + 7 * 3 + 3, picker->Height() / 2);
    EXPECT_EQ(picker->SelectedPart(), 1);
}

TEST_F(DatePickerTest, TheSpinButtonStepsTheSelectedFieldOfATimeOrAnUpDownDate)
{
    picker->SetKind(dtkTime);
    picker->SetFormat(u"HH:mm:ss");
    const int bw = GetSystemMetrics(SM_CXVSCROLL);
    const int x = picker->Width() - 2 - bw / 2;
    const int upper = 5, lower = picker->Height() - 5;
    struct Step
    {
        int part, y;
        const char16_t* text;
    } steps[] = {
        {0, upper, u"14:45:00"}, {0, lower, u"13:45:00"}, {0, lower, u"12:45:00"},
        {1, upper, u"12:46:00"}, {2, lower, u"12:46:59"},
    };
    for (const Step& st : steps)
    {
        picker->SetSelectedPart(st.part);
        input.Click(picker, x, st.y);
        input.Wait(GetDoubleClickTime() + 1);
        EXPECT_EQ(picker->DisplayText(), st.text) << st.part << " " << st.y;
    }
    EXPECT_EQ(changes, 5);
    EXPECT_FALSE(picker->DroppedDown()) << "a time spins, it never drops a calendar";
    input.Down(picker, x, lower);
    Snapshot(form, u"date_picker_time_spin_pressed");
    input.Up(picker, x, lower);
    EXPECT_EQ(picker->DisplayText(), u"12:46:58");
    // Held, the spin repeats after 400 ms, then every 50 ms, until it is let go.
    input.Wait(GetDoubleClickTime() + 1);
    picker->SetSelectedPart(1);
    input.Down(picker, x, upper);
    input.Wait(400 + 3 * 50);
    input.Up(picker, x, upper);
    EXPECT_EQ(picker->DisplayText(), u"12:51:58") << "one step and four repeats";
    input.Wait(500);
    EXPECT_EQ(picker->DisplayText(), u"12:51:58");
    picker->SetShowCheckbox(true);
    picker->SetChecked(false);
    input.Wait(GetDoubleClickTime() + 1);
    input.Click(picker, x, upper);
    EXPECT_EQ(picker->DisplayText(), u"12:51:58") << "unchecked: the spin changes nothing";

    picker->SetChecked(true);
    picker->SetKind(dtkDate);
    picker->SetFormat(u"");
    picker->SetDateMode(dmUpDown);
    picker->SetSelectedPart(1);
    input.Wait(GetDoubleClickTime() + 1);
    input.Click(picker, x, upper);
    EXPECT_EQ(picker->DisplayText(), u"29.03.2024");
    input.Press(VK_F4);
    EXPECT_FALSE(picker->DroppedDown()) << "an up-down date has no calendar";
    Snapshot(form, u"date_picker_updown_checkbox");
}

// What the field shows is what FormatDateTime writes under the same format (a two-digit year of
// another century shows all four digits), and typed back into a fresh entry it is the value shown,
// in every locale, for the date and for the time.
TEST_F(DatePickerTest, WhatTheFieldShowsIsReadBackAsTheValueInEveryLocale)
{
    const TDateTime values[] = {
        EncodeDateTime(2027, 5, 6, 21, 30, 0, 0),    EncodeDateTime(2026, 12, 24, 0, 0, 0, 0),
        EncodeDateTime(2028, 2, 29, 12, 0, 0, 0),    EncodeDateTime(2030, 1, 1, 9, 5, 7, 0),
        EncodeDateTime(2099, 12, 31, 23, 59, 59, 0), EncodeDateTime(2000, 10, 10, 12, 59, 1, 0),
        EncodeDateTime(1950, 6, 15, 8, 0, 0, 0),     EncodeDateTime(2150, 3, 4, 16, 45, 0, 0),
    };
    const TDateTime other = EncodeDateTime(2001, 2, 3, 4, 5, 6, 0);
    for (const char* locale : kUserLocales)
    {
        pal::AssignDateTimeSettings(FormatSettings, UserSettingsOf(locale));
        for (TDateTimeKind kind : {dtkDate, dtkTime})
        {
            picker->SetKind(kind);
            picker->SetFormat(u"");
            const UnicodeString format =
                kind == dtkDate ? FormatSettings.ShortDateFormat : FormatSettings.LongTimeFormat;
            for (TDateTime value : values)
            {
                picker->SetDateTime(value);
                const UnicodeString shown = picker->DisplayText();
                SCOPED_TRACE(std::string(locale) + " " + shown.utf8());
                const unsigned short year = pal::DecodeDateTimeFields(value).year;
                const bool fourDigits = kind == dtkDate && !pal::ShowsAsTwoDigits(year, FormatSettings);
                const UnicodeString expected = FormatDateTime(
                    fourDigits && format.Pos(u"yyyy") == 0
                        ? StringReplace(format, u"yy", u"yyyy", TReplaceFlags() << rfReplaceAll)
                        : format,
                    value);
                EXPECT_EQ(shown.utf8(), expected.utf8());
                picker->SetDateTime(other);
                picker->SetSelectedPart(0);
                input.Type(shown.u16());
                EXPECT_FALSE(picker->TypedValueInvalid());
                EXPECT_EQ(Iso(picker->DateTime()), Iso(kind == dtkDate ? ComposeDateTime(value, other)
                                                                       : ComposeDateTime(other, value)));
            }
        }
    }
}

// One entry typed into a date with its time to follow (the due date's editor), read whole: the
// time follows the date's last field, or starts at a number after a blank followed by a time
// separator or a designator (a time alone keeps the date shown); a year of one or two digits
// follows the century window; text that no field takes, numbers beyond the last field, and what
// makes no date or no time refuse the entry in the part being typed.
TEST_F(DatePickerTest, DatesAndTimesTypedInOneEntryAreStoredAsTyped)
{
    struct Case
    {
        const char* locale;
        const char16_t* typed;
        const char* stored; // null: refused
        TDateTimeKind refusedIn = dtkDate;
        const char* shown = "2026-11-15 00:00:00";
    } cases[] = {
        {"en_US.UTF-8", u"5/6/2027 9:30 PM", "2027-05-06 21:30:00"},
        {"en_US.UTF-8", u"5/6/2027 10:30:0012", nullptr, dtkTime},
        {"en_US.UTF-8", u"5/6/2027 10:30", "2027-05-06 10:30:00", dtkDate, "2026-11-15 21:00:00"},
        {"en_US.UTF-8", u"5/6/2027 12:15", "2027-05-06 12:15:00"},
        {"en_US.UTF-8", u"5/6/2027 12:00 AM", "2027-05-06 00:00:00"},
        {"en_US.UTF-8", u"5/6/2027 12:00 PM", "2027-05-06 12:00:00"},
        {"en_US.UTF-8", u"5/6/27 7:45 pm", "2027-05-06 19:45:00"},
        {"en_US.UTF-8", u"9:30 PM", "2026-11-15 21:30:00"},
        {"en_US.UTF-8", u"9:30p", "2026-11-15 21:30:00"},
        {"en_US.UTF-8", u"11p", "2026-11-15 23:00:00"},
        {"en_US.UTF-8", u"5/6/2027 13:00", "2027-05-06 13:00:00"},
        {"en_US.UTF-8", u"5/6/2027 0:30 AM", "2027-05-06 00:30:00"},
        {"en_US.UTF-8", u"5/6/2027 13:00 AM", nullptr, dtkTime},
        {"en_US.UTF-8", u"5/6/2027 0:30 PM", nullptr, dtkTime},
        {"en_US.UTF-8", u"5/6/2027 9:30 XM", nullptr, dtkTime},
        {"pl_PL.UTF-8", u"24.12.26 10:30", "2026-12-24 10:30:00"},
        {"pl_PL.UTF-8", u"1.1.27 9:15", "2027-01-01 09:15:00"},
        {"pl_PL.UTF-8", u"01.01.2020 10:30", "2020-01-01 10:30:00", dtkDate, "2020-01-01 00:00:00"},
        {"pl_PL.UTF-8", u"24.12.26. 10:30", nullptr},
        {"pl_PL.UTF-8", u"24.12.2026. 10:30", nullptr},
        {"pl_PL.UTF-8", u"24.12 10:30", "2026-12-24 10:30:00"},
        {"pl_PL.UTF-8", u"10:30", "2026-11-15 10:30:00"},
        {"pl_PL.UTF-8", u"24.12.2026 10:30:0012", nullptr, dtkTime},
        {"pl_PL.UTF-8", u"24.12.2026 10.30", "2026-12-24 10:30:00"},
        {"pl_PL.UTF-8", u"25:00", nullptr, dtkTime},
        {"pl_PL.UTF-8", u"24.12.2026 25:00", nullptr, dtkTime},
        {"pl_PL.UTF-8", u"24.12.2026 10:3x", nullptr, dtkTime},
        {"pl_PL.UTF-8", u"31.02.2027", nullptr},
        {"pl_PL.UTF-8", u"31.02.2027 10:30", nullptr},
        {"pl_PL.UTF-8", u"1.1:30", nullptr},
        {"pl_PL.UTF-8", u"1.1.202 10:30", nullptr},
        {"de_DE.UTF-8", u"6.5.27 9:05", "2027-05-06 09:05:00"},
        {"de_DE.UTF-8", u"24.12.2026 23:59:58", "2026-12-24 23:59:58"},
        {"de_DE.UTF-8", u"7:05", "2026-11-15 07:05:00"},
        {"en_GB.UTF-8", u"24/12/26 10:30", "2026-12-24 10:30:00"},
        {"en_GB.UTF-8", u"6/5/2027 21:30", "2027-05-06 21:30:00"},
        {"en_GB.UTF-8", u"31/4/27 10:30", nullptr},
        {"sv_SE.UTF-8", u"2026-12-24 10:30", "2026-12-24 10:30:00"},
        {"sv_SE.UTF-8", u"27-5-6 9:05", "2027-05-06 09:05:00"},
        {"sv_SE.UTF-8", u"10:30", "2026-11-15 10:30:00"},
        {"sv_SE.UTF-8", u"2026-12-24 24:00", nullptr, dtkTime},
        {"C", u"12/24/2026 10:30", "2026-12-24 10:30:00"},
        {"C", u"12/24/26 22:15", "2026-12-24 22:15:00"},
        {"C", u"10:30", "2026-11-15 10:30:00"},
        {"C", u"2/30/2028 10:30", nullptr},
    };
    picker->SetTimeAfterDate(true);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.locale) + " " + UnicodeString(c.typed).utf8());
        pal::AssignDateTimeSettings(FormatSettings, UserSettingsOf(c.locale));
        picker->SetKind(dtkDate);
        picker->SetFormat(u"");
        picker->SetDateTime(FromIso(c.shown));
        ASSERT_EQ(Iso(picker->DateTime()), c.shown);
        input.Type(c.typed);
        EXPECT_EQ(picker->TypedValueInvalid(), c.stored == nullptr);
        if (c.stored)
            EXPECT_EQ(Iso(picker->DateTime()), c.stored);
        else
        {
            EXPECT_EQ(picker->Kind(), c.refusedIn) << "refused in the part typed";
            EXPECT_EQ(Iso(picker->DateTime()), c.shown) << "a refused entry leaves the value before it";
        }
    }
}

// Key by key, a date with its time to follow shows what Enter would store: the fields of the kind
// shown are the value's, a year with four digits where two would read as another one; the date
// typed stays in view until a field of the time is typed, and what makes no value leaves the value
// the entry started with, whatever was read before.
TEST_F(DatePickerTest, WhileTypingTheFieldShowsWhatEnterWouldStore)
{
    struct Case
    {
        const char* locale;
        const char16_t* date;  // typed key by key; the time follows after a blank
        const char* dateShown; // once the date is typed
        const char16_t* time;
        const char* stored; // null: refused
        const char* picture = nullptr;
    } cases[] = {
        {"de_DE.UTF-8", u"24.12.2027", "24.12.2027", u"9:05", "2027-12-24 09:05:00",
         "date_picker_de_year_typed"},
        {"sv_SE.UTF-8", u"2027-12-24", "2027-12-24", u"9:05", "2027-12-24 09:05:00"},
        {"pl_PL.UTF-8", u"24.12.2027", "24.12.2027", u"23:59", "2027-12-24 23:59:00"},
        {"en_GB.UTF-8", u"15/06/2176", "15/06/2176", u"10:30", "2176-06-15 10:30:00"},
        {"en_US.UTF-8", u"5/6/2027", "05/06/2027", u"9:30 PM", "2027-05-06 21:30:00"},
        {"pl_PL.UTF-8", u"1.1.100", "01.01.100", u"", nullptr},
        {"pl_PL.UTF-8", u"31.02.2027", "31.02.2027", u"10:30", nullptr},
    };
    const TDateTime start = EncodeDateTime(2026, 11, 15, 8, 15, 27, 0);
    picker->SetTimeAfterDate(true);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.locale) + " " + UnicodeString(c.date).utf8() + " " +
                     UnicodeString(c.time).utf8());
        pal::AssignDateTimeSettings(FormatSettings, UserSettingsOf(c.locale));
        picker->SetKind(dtkDate);
        picker->SetDateTime(start);
        const auto showsTheValue = [&](const std::u16string& typed)
        {
            SCOPED_TRACE(UnicodeString(typed).utf8());
            if (picker->TypedValueInvalid())
            {
                EXPECT_EQ(picker->DateTime().Val, start.Val);
                return;
            }
            const UnicodeString format =
                picker->Kind() == dtkDate ? FormatSettings.ShortDateFormat : FormatSettings.LongTimeFormat;
            EXPECT_EQ(picker->DisplayText().utf8(),
                      pal::FormatTypableDateTime(format, picker->DateTime(), FormatSettings).utf8());
        };
        std::u16string typed;
        for (const char16_t key : std::u16string_view(c.date))
        {
            typed += key;
            input.Type(std::u16string(1, key));
            showsTheValue(typed);
        }
        EXPECT_EQ(picker->Kind(), dtkDate) << "the date typed stays in view";
        EXPECT_EQ(picker->DisplayText().utf8(), c.dateShown);
        if (c.picture) Snapshot(form, UnicodeString(c.picture));
        if (*c.time) input.Type(u" ");
        EXPECT_EQ(picker->Kind(), dtkDate) << "until a field of the time is typed";
        for (const char16_t key : std::u16string_view(c.time))
        {
            typed += key;
            input.Type(std::u16string(1, key));
            if (picker->TypedValueInvalid()) continue;
            EXPECT_EQ(picker->Kind(), dtkTime);
            showsTheValue(typed);
        }
        EXPECT_EQ(picker->TypedValueInvalid(), c.stored == nullptr);
        EXPECT_EQ(Iso(picker->DateTime()), c.stored ? c.stored : Iso(start));
    }
}

// The drop-down calendar keeps the system's month calendar's keys: the arrows move the focused
// day, Page Up and Page Down the month, Home and End to the month's ends; Enter picks the day (and
// goes on with the time where one follows), Escape closes without picking. The month and the
// weekdays are named in the user's language.
TEST_F(DatePickerTest, TheCalendarMovesByTheKeysAndEnterPicksTheDay)
{
    pal::AssignDateTimeSettings(FormatSettings, UserSettingsOf("de_DE.UTF-8"));
    picker->SetFormat(u"");
    input.Press(VK_F4);
    ASSERT_TRUE(picker->DroppedDown());
    struct Step
    {
        UINT key;
        const char* focus;
    } steps[] = {
        {VK_RIGHT, "2024-03-01"}, {VK_LEFT, "2024-02-29"}, {VK_DOWN, "2024-03-07"},  {VK_UP, "2024-02-29"},
        {VK_NEXT, "2024-03-29"},  {VK_NEXT, "2024-04-29"}, {VK_PRIOR, "2024-03-29"}, {VK_END, "2024-03-31"},
        {VK_NEXT, "2024-04-30"},  {VK_HOME, "2024-04-01"}, {VK_UP, "2024-03-25"},    {VK_DOWN, "2024-04-01"},
    };
    const auto calendar = [this]() -> TControl*
    {
        for (int i = 0; i < form->ControlCount(); ++i)
            if (form->Controls(i)->ClassName() == u"TPickerCalendar") return form->Controls(i);
        return nullptr;
    };
    for (const Step& step : steps)
    {
        input.Press(step.key);
        ASSERT_TRUE(picker->DroppedDown()) << step.key;
        // The focused day is drawn highlighted where its cell lies (Monday first, six weeks).
        const TDateTime focus = FromIso(step.focus);
        unsigned short y, m, d;
        DecodeDate(focus, y, m, d);
        const int cell = (DayOfWeek(EncodeDate(y, m, 1)) + 5) % 7 + d - 1;
        EXPECT_EQ(testkit::PixelAt(calendar(), 1 + cell % 7 * 24 + 2, 1 + (2 + cell / 7) * 18 + 2),
                  ColorToRGB(clHighlight))
            << step.focus;
    }
    EXPECT_EQ(changes, 0) << "moving in the calendar picks nothing";
    EXPECT_EQ(picker->DisplayText(), u"29.02.2024");
    Snapshot(form, u"date_picker_calendar_keys");
    input.Press(VK_ESCAPE);
    EXPECT_FALSE(picker->DroppedDown());
    EXPECT_EQ(changes, 0);
    EXPECT_EQ(picker->DisplayText(), u"29.02.2024") << "Escape picks nothing";
    EXPECT_EQ(form->ActiveControl(), picker);

    picker->SetTimeAfterDate(true);
    input.Press(VK_F4);
    input.Press(VK_NEXT);
    input.Press(VK_RIGHT);
    input.Press(VK_RETURN);
    EXPECT_FALSE(picker->DroppedDown());
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(Iso(picker->DateTime()), "2024-03-30 13:45:00");
    EXPECT_EQ(picker->Kind(), dtkTime) << "a day picked goes on with the time of day";
    input.Type(u"10:30");
    EXPECT_EQ(Iso(picker->DateTime()), "2024-03-30 10:30:00");
}

// A 12-hour time shows its designator; the designator is typed by the first letter of the locale's
// text (or "a", "p") and stepped by the arrows like any field.
TEST_F(DatePickerTest, ATwelveHourTimeShowsAndTakesItsDesignator)
{
    pal::AssignDateTimeSettings(FormatSettings, UserSettingsOf("en_US.UTF-8"));
    picker->SetKind(dtkTime);
    picker->SetFormat(u"");
    picker->SetDateTime(EncodeDateTime(2027, 5, 6, 21, 30, 0, 0));
    EXPECT_EQ(picker->DisplayText().utf8(), "09:30:00 PM");
    EXPECT_EQ(picker->PartCount(), 7) << "hours, minutes, seconds and the designator, with the text between";
    input.Press(VK_END);
    EXPECT_EQ(picker->SelectedPart(), 3);
    Snapshot(form, u"date_picker_en_US_pm");
    input.Press(VK_UP);
    EXPECT_EQ(picker->DisplayText().utf8(), "09:30:00 AM");
    input.Press(VK_DOWN);
    EXPECT_EQ(Iso(picker->DateTime()), "2027-05-06 21:30:00");
    input.Type(u"a");
    EXPECT_EQ(Iso(picker->DateTime()), "2027-05-06 09:30:00");
    input.Press(VK_HOME);
    input.Press(VK_UP);
    EXPECT_EQ(picker->DisplayText().utf8(), "10:30:00 AM");
    input.Press(VK_HOME);
    input.Type(u"12");
    EXPECT_EQ(Iso(picker->DateTime()), "2027-05-06 00:00:00") << "the hour alone keeps the half of the day";
    input.Press(VK_END);
    input.Type(u"p");
    EXPECT_EQ(Iso(picker->DateTime()), "2027-05-06 12:00:00") << "and noon with PM";
    input.Press(VK_HOME);
    input.Type(u"12:00");
    EXPECT_EQ(Iso(picker->DateTime()), "2027-05-06 12:00:00") << "a whole time without its designator: noon";
    input.Press(VK_HOME);
    input.Type(u"9:15");
    EXPECT_EQ(Iso(picker->DateTime()), "2027-05-06 09:15:00") << "and 1 to 11 before it";
    input.Press(VK_HOME);
    input.Type(u"12:15 p");
    EXPECT_EQ(picker->DisplayText().utf8(), "12:15:00 PM");
    EXPECT_EQ(Iso(picker->DateTime()), "2027-05-06 12:15:00");
}

} // namespace
