// The plan chart on a shown form, driven through the window system: painting checked by pixels
// and drawn texts, mouse gestures, keyboard, editors, wheel, automatic scrolling, the column
// dialog with scripted answers and the stored column layout.

#include <cstdlib>
#include <map>
#include <optional>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "platform/controls/date_picker.h"
#include "platform/rtl/dateutils.h"
#include "platform/rtl/user_locale.h"
#include "platform/testkit/date_entries.h"
#include "platform/testkit/locale_scope.h"
#include "platform/testkit/temp_folder.h"
#include "platform/win32/registry.h"
#include "zm/base/zm_localization.h"
#include "zm/controls/messagedialog.h"
#include "zm/controls/tests/plan_gui.h"
#include "zm/controls/tests/recording_engine.h"
#include "zm/controls/zm_draw.h"
#include "zm/controls/zm_plan_row.h"

using namespace ZM;

namespace
{
const COLORREF kWhite = RGB(255, 255, 255);
const COLORREF kGrey = RGB(128, 128, 128);
const COLORREF kRed = RGB(255, 0, 0);

// English texts of the application's language.
const char16_t* English(const char* key)
{
    static const std::map<std::string, std::u16string> texts = {
        {"day.mo", u"Mo"},
        {"day.tu", u"Tu"},
        {"day.we", u"We"},
        {"day.th", u"Th"},
        {"day.fr", u"Fr"},
        {"day.sa", u"Sa"},
        {"day.su", u"Su"},
        {"month.january", u"January"},
        {"month.february", u"February"},
        {"month.march", u"March"},
        {"month.april", u"April"},
        {"schedule.week_no_long", u"week %d"},
        {"schedule.quarter_year_short", u"Q%s %d"},
        {"number.first", u"1"},
        {"number.second", u"2"},
        {"schedule.day_no_short", u"day %d"},
    };
    auto it = texts.find(key);
    return it == texts.end() ? nullptr : it->second.c_str();
}

bool Drawn(const std::vector<DrawnRun>& runs, const std::u16string& text)
{
    for (const DrawnRun& r : runs)
        if (r.text == text) return true;
    return false;
}

class PlanChart : public PlanGui
{
};

TEST_F(PlanChart, PaintsFreeDaysWorksSummariesHatchingAndLinks)
{
    BuildHouse();
    Show();
    SavePng("house_days");
    Snapshot s(plan);
    const ZM_Colors* colors = plan->Colors();
    const COLORREF freeDay = Rgb(OffsetColor(colors->get_colors(ZM_Colors::Background), 5));
    // Row 5 (Porządki, days 20..25) is empty on day 2 (Wednesday) and day 5 (Saturday).
    EXPECT_EQ(s.At(X(2) + 9, Y(5) + 3), kWhite);
    EXPECT_EQ(s.At(X(5) + 9, Y(5) + 3), freeDay);
    EXPECT_EQ(s.At(X(6) + 9, Y(5) + 3), freeDay);
    // Sunday ends with a darker line than the other days.
    EXPECT_NE(s.At(X(7) - 1, Y(5) + 3), s.At(X(3) - 1, Y(5) + 3));
    // Fundamenty (row 1, days 2..9): its colour on working days, lighter on the weekend.
    const TColor work = static_cast<TColor>(0xE0A060);
    EXPECT_EQ(s.At(X(3) + 9, Y(1) + 12), Rgb(work));
    EXPECT_EQ(s.At(X(5) + 9, Y(1) + 12), Rgb(MixColors(work, clWhite, 0)));
    EXPECT_EQ(s.At(X(1) + 9, Y(1) + 12), kWhite); // before the work
    // The summary (row 0) is a hatched bracket: both hatch colours inside it.
    const TColor summary = static_cast<TColor>(0x3090E0);
    const TRect bracket(X(2), Y(0) + 6, X(28), Y(0) + 14);
    EXPECT_GT(s.Count(bracket, Rgb(OffsetColor(summary, -40))), 20);
    EXPECT_GT(s.Count(bracket, Rgb(OffsetColor(summary, 20))), 20);
    // Ściany (row 2, days 9..16) after its deadline on day 14: red hatching.
    EXPECT_GT(s.Count(TRect(X(14), Y(2) + 6, X(16), Y(2) + 18), kRed), 10);
    EXPECT_EQ(s.Count(TRect(X(10), Y(2) + 6, X(13), Y(2) + 18), kRed), 0);
    // Instalacje (row 4, days 5..12) before its earliest start on day 7: red hatching.
    EXPECT_GT(s.Count(TRect(X(5), Y(4) + 6, X(7), Y(4) + 18), kRed), 10);
    // The milestone (row 3, day 16): a grey diamond.
    EXPECT_EQ(s.At(X(16) - 1, Y(3) + 12), kGrey);
    // The link from the end of Fundamenty (day 9) down to Ściany: grey between the two bars.
    EXPECT_EQ(s.At(X(9) - 1, Y(1) + 21), kGrey);
    // Below the last row the control's colour, in the grid and on the time axis.
    EXPECT_EQ(s.At(100, Y(6) + 10), kWhite);
    EXPECT_EQ(s.At(X(5) + 9, Y(6) + 10), kWhite);
}

TEST_F(PlanChart, HeadersSpeakTheApplicationsLanguage)
{
    std::vector<DrawnRun> runs;
    pal::ScopedFontEngine engine(std::make_unique<RecordingEngine>(&runs));
    SetLocalizationEvent(English);
    BuildHouse();
    Show();
    EXPECT_TRUE(Drawn(runs, u"Mo"));
    EXPECT_TRUE(Drawn(runs, u"Su"));
    EXPECT_TRUE(Drawn(runs, u"Zadanie"));
    EXPECT_TRUE(Drawn(runs, u"Fundamenty"));
    // Weeks view: months by name under the application's texts.
    runs.clear();
    plan->getDays().setViewType(vtWeeks, false);
    input.Pump();
    EXPECT_TRUE(Drawn(runs, u"January 2025"));
    EXPECT_TRUE(Drawn(runs, u"February 2025"));
    // Four-week units: quarters.
    runs.clear();
    plan->getDays().setEnd(400);
    plan->getDays().setViewType(vtFourWeeks, false);
    plan->getDays().setWidth(19);
    input.Pump();
    EXPECT_TRUE(Drawn(runs, u"Q1 2025"));
    EXPECT_TRUE(Drawn(runs, u"Q2 2025"));
    // Without a date: numbered weeks.
    runs.clear();
    plan->setWithoutDate(true);
    plan->setStartDate(0.0);
    plan->getDays().setViewType(vtDays, false);
    input.Pump();
    EXPECT_TRUE(Drawn(runs, u"week 1"));
    EXPECT_TRUE(Drawn(runs, u"week 2"));
    SetLocalizationEvent(nullptr);
}

TEST_F(PlanChart, EmptyDayTextsPaintWithoutError)
{
    SetLocalizationEvent([](const char* key) -> const char16_t*
                         { return std::string(key).rfind("day.", 0) == 0 ? u"" : nullptr; });
    BuildHouse();
    Show();
    plan->getDays().setWidth(12); // short day names
    input.Pump();
    SUCCEED();
}

TEST_F(PlanChart, ClickSelectsWorksAndTheirLinks)
{
    BuildHouse();
    std::vector<PlanTask*> selected;
    plan->OnSelectWork = [&](TObject*, TWork* w)
    {
        selected.push_back(w ? static_cast<PlanTask*>(w->data) : nullptr);
        return true;
    };
    Show();
    Click(X(4), Y(1) + 12);
    ASSERT_NE(plan->getSelectedWork(), nullptr);
    EXPECT_EQ(plan->getSelectedWork()->data, data.Task(1));
    EXPECT_EQ(plan->getSelectedRow()->index, 1);
    EXPECT_EQ(plan->getSelectedColumn(), nullptr);
    EXPECT_TRUE(plan->getLinks()[0]->getSelected());
    EXPECT_FALSE(plan->getLinks()[1]->getSelected());
    SavePng("house_selected");
    Snapshot s(plan);
    EXPECT_EQ(s.At(X(2) - 2, Y(1) + 12), RGB(0, 0, 0)); // start handle
    // A refusing handler keeps the selection.
    plan->OnSelectWork = [](TObject*, TWork*) { return false; };
    Click(X(11), Y(2) + 12);
    EXPECT_EQ(plan->getSelectedWork()->data, data.Task(1));
}

TEST_F(PlanChart, DraggingAWorkReportsTheShiftInDays)
{
    BuildHouse();
    TWork* moved = nullptr;
    int days = 0;
    plan->OnMoveWork = [&](TObject*, TWork* w, int d)
    {
        moved = w;
        days = d;
    };
    Show();
    // A press on a work that was not selected starts moving it at once.
    Drag(X(5) + 5, Y(1) + 12, X(8) + 5, Y(1) + 12);
    ASSERT_NE(moved, nullptr);
    EXPECT_EQ(moved->data, data.Task(1));
    EXPECT_EQ(days, 3);
    EXPECT_EQ(plan->MouseState(), 0);
    // Less than half a day: no move.
    moved = nullptr;
    Drag(X(5) + 5, Y(1) + 12, X(5) + 12, Y(1) + 12);
    EXPECT_EQ(moved, nullptr);
    // Backwards.
    Drag(X(5) + 5, Y(1) + 12, X(3) + 5, Y(1) + 12);
    EXPECT_EQ(days, -2);
    // Read-only: the click still selects, but nothing moves.
    plan->readOnly = true;
    moved = nullptr;
    Drag(X(11) + 5, Y(2) + 12, X(14) + 5, Y(2) + 12);
    EXPECT_EQ(moved, nullptr);
    ASSERT_NE(plan->getSelectedWork(), nullptr);
    EXPECT_EQ(plan->getSelectedWork()->data, data.Task(2));
}

TEST_F(PlanChart, DrawingALinkFromTheSelectedWorksEnd)
{
    BuildHouse();
    TWork *from = nullptr, *to = nullptr;
    TLinkType fromType = ltStart, toType = ltStop;
    plan->OnSetLink = [&](TObject*, TWork* a, TLinkType ta, TWork* b, TLinkType tb)
    {
        from = a;
        to = b;
        fromType = ta;
        toType = tb;
    };
    Show();
    Click(X(4), Y(1) + 12);     // select Fundamenty
    Press(X(9) - 2, Y(1) + 12); // its end handle
    EXPECT_EQ(plan->MouseState(), 1);
    Move(X(7), Y(3) + 12);
    Move(X(5) + 8, Y(4) + 12); // near the start of Instalacje: snapped
    SavePng("house_linking");
    Release(X(5) + 8, Y(4) + 12);
    ASSERT_NE(from, nullptr);
    EXPECT_EQ(from->data, data.Task(1));
    EXPECT_EQ(fromType, ltStop);
    ASSERT_NE(to, nullptr);
    EXPECT_EQ(to->data, data.Task(4));
    EXPECT_EQ(toType, ltStart);
    // Dropping on the source work itself reports nothing.
    from = nullptr;
    Press(X(9) - 2, Y(1) + 12);
    Move(X(3), Y(1) + 12);
    Release(X(2), Y(1) + 12);
    EXPECT_EQ(from, nullptr);
}

TEST_F(PlanChart, ColumnsResizeWithAMinimumAndMove)
{
    BuildHouse();
    Show();
    TColumns* c = plan->Columns();
    Drag(150, 20, 100, 20);
    EXPECT_EQ(c->getItem(0)->Width(), 100);
    EXPECT_EQ(plan->gridWidth(), 210);
    Drag(100, 20, 3, 20);
    EXPECT_EQ(c->getItem(0)->Width(), 15); // the minimum
    // Moving the last column in front of the second.
    const int daysLeft = c->getItem(2)->left + 10;
    Drag(daysLeft, 20, c->getItem(1)->left + 5, 20);
    EXPECT_EQ(c->getItem(1)->Caption(), u"Dni");
    EXPECT_EQ(c->getItem(2)->Caption(), u"Początek");
}

TEST_F(PlanChart, KeyboardMovesTheSelection)
{
    for (int i = 0; i < 30; ++i)
        data.Add(nullptr, {ZM::StringPrintf(u"Zadanie %d", i), i, i + 3});
    Show();
    plan->SetFocus();
    input.Pump();
    ASSERT_EQ(plan->getSelectedRow()->index, 0);
    Key(VK_DOWN);
    EXPECT_EQ(plan->getSelectedRow()->index, 1);
    Key(VK_UP);
    Key(VK_UP);
    EXPECT_EQ(plan->getSelectedRow()->index, 0);
    const int page = plan->getRows().last - plan->getRows().first;
    Key(VK_NEXT);
    EXPECT_EQ(plan->getSelectedRow()->index, page - 1);
    Key(VK_END);
    EXPECT_EQ(plan->getSelectedRow()->index, 29);
    EXPECT_GT(plan->getRows().first, 0); // scrolled to show it
    Key(VK_HOME);
    EXPECT_EQ(plan->getSelectedRow()->index, 0);
    EXPECT_EQ(plan->getRows().first, 0);
    // Right past the last column: the time axis and the row's first work.
    Key(VK_RIGHT);
    Key(VK_RIGHT);
    EXPECT_EQ(plan->getSelectedColumn(), nullptr);
    ASSERT_NE(plan->getSelectedWork(), nullptr);
    Key(VK_LEFT);
    EXPECT_EQ(plan->getSelectedWork(), nullptr);
    EXPECT_EQ(plan->getSelectedColumn(), plan->Columns()->getItem(2));
}

TEST_F(PlanChart, TypingOpensTheEditorAndEnterAcceptsIt)
{
    BuildHouse();
    std::vector<std::u16string> accepted;
    plan->OnEditorExit = [&](TObject*, TRow*, TColumn*, TEditorValue& v)
    {
        accepted.push_back(v.text.u16());
        return true;
    };
    Show();
    Click(50, Y(1) + 12); // the name cell of row 1
    plan->Columns()->firstSelectable = 0;
    ASSERT_EQ(plan->getSelectedColumn(), plan->Columns()->getItem(0));
    input.Type(u"x");
    ASSERT_NE(plan->ActiveEditor(), nullptr);
    EXPECT_EQ(plan->ActiveEditor()->Text(), u"x"); // the cell's text was selected, the letter replaced it
    Key(VK_RETURN);
    EXPECT_FALSE(plan->ActiveEditor());
    ASSERT_EQ(accepted.size(), 1u);
    EXPECT_EQ(accepted[0], u"x");
    // Esc aborts without asking.
    Key(VK_RETURN); // Enter opens the editor without typing
    ASSERT_NE(plan->ActiveEditor(), nullptr);
    Key(VK_ESCAPE);
    EXPECT_FALSE(plan->ActiveEditor());
    EXPECT_EQ(accepted.size(), 1u);
    // Read-only: no editor.
    plan->readOnly = true;
    Key(VK_RETURN);
    EXPECT_FALSE(plan->ActiveEditor());
}

TEST_F(PlanChart, DateColumnsAreEditedWithADatePicker)
{
    BuildHouse();
    plan->Columns()->getItem(1)->Editor = ZM::etDateTime;
    auto cellData = plan->OnCellSetData;
    plan->OnCellSetData = [&](TObject* sender, ZM::TCell& cell)
    {
        cellData(sender, cell);
        if (cell.column && cell.column->ID() == 1)
        {
            cell.text = UnicodeString();
            cell.date = EncodeDate(2024, 3, 15);
        }
    };
    std::vector<double> dates;
    plan->OnEditorExit = [&](TObject*, ZM::TRow*, ZM::TColumn*, ZM::TEditorValue& v)
    {
        EXPECT_EQ(v.type, ZM::etDateTime);
        dates.push_back(v.date.Val);
        return true;
    };
    Show();
    Click(185, Y(1) + 12);
    ASSERT_EQ(plan->getSelectedColumn(), plan->Columns()->getItem(1));
    Key(VK_RETURN);
    auto* picker = dynamic_cast<TDateTimePicker*>(plan->ActiveEditor());
    ASSERT_NE(picker, nullptr) << "a date column opens the date picker";
    EXPECT_EQ(picker->Date().Val, EncodeDate(2024, 3, 15).Val);
    EXPECT_TRUE(picker->Focused());
    Key(VK_RETURN);
    EXPECT_FALSE(plan->ActiveEditor());
    EXPECT_TRUE(dates.empty()) << "an unchanged date is not reported";
    // A day chosen in the calendar ends the edit (the close-up accepts it).
    Key(VK_RETURN);
    ASSERT_EQ(plan->ActiveEditor(), picker);
    Key(VK_F4);
    ASSERT_TRUE(picker->DroppedDown());
    // March 2024 starts on a Friday: the second week row (below the title and the weekday names)
    // is 4 .. 10 March, Friday the 8th.
    input.ClickScreen(
        testkit::InputDriver::ScreenPoint(picker, 1 + 4 * 24 + 5, picker->Height() + 1 + 3 * 18 + 5));
    EXPECT_FALSE(plan->ActiveEditor());
    ASSERT_EQ(dates.size(), 1u);
    EXPECT_EQ(dates[0], EncodeDate(2024, 3, 8).Val);
    // Tab accepts a stepped date, Esc drops one.
    Key(VK_RETURN);
    Key(VK_UP);
    Key(VK_TAB);
    EXPECT_EQ(dates.size(), 2u);
    Key(VK_RETURN);
    Key(VK_UP);
    Key(VK_ESCAPE);
    EXPECT_FALSE(plan->ActiveEditor());
    EXPECT_EQ(dates.size(), 2u);
}

// The date column of a plan: the chart's second column, edited by a date picker handed the cell's
// date, which the chart also shows; what is stored is kept as the cell's date, and every message
// box is answered and its text kept.
class PlanDateColumn : public PlanChart
{
protected:
    void SetUp() override
    {
        PlanChart::SetUp();
        saved = FormatSettings;
        BuildHouse();
        plan->Columns()->getItem(1)->Editor = ZM::etDateTime;
        auto cellData = plan->OnCellSetData;
        plan->OnCellSetData = [this, cellData](TObject* sender, ZM::TCell& cell)
        {
            cellData(sender, cell);
            if (cell.column && cell.column->ID() == 1)
            {
                cell.text = UnicodeString();
                cell.date = cellDate;
            }
        };
        plan->OnEditorExit = [this](TObject*, ZM::TRow*, ZM::TColumn*, ZM::TEditorValue& v)
        {
            stored.push_back(v.date);
            cellDate = v.date;
            return true;
        };
        script.OnForm(u"dlg_message",
                      [this](TCustomForm* f)
                      {
                          auto* box = dynamic_cast<Tdlg_message*>(f);
                          UnicodeString text;
                          for (int i = 0; i < box->LineCount(); ++i)
                              text += box->Line(i)->Caption();
                          told.push_back(text.u16());
                          box->SetModalResult(mrOk);
                      });
        Show();
        Click(185, Y(1) + 12);
    }
    void TearDown() override
    {
        FormatSettings = saved;
        PlanChart::TearDown();
    }
    // The picker opened on the selected date cell by Enter.
    TDateTimePicker* Open()
    {
        Key(VK_RETURN);
        return dynamic_cast<TDateTimePicker*>(plan->ActiveEditor());
    }
    // Types an entry over a date shown and ends it with Enter: the date stored (the one shown where
    // nothing changed), or none when the user was told it makes none.
    std::optional<TDateTime> TypeEntry(const std::u16string& text, TDateTime shown)
    {
        cellDate = shown;
        stored.clear();
        told.clear();
        if (!Open()) return std::nullopt;
        input.Type(text);
        Key(VK_RETURN);
        EXPECT_FALSE(plan->ActiveEditor()) << "Enter ends the edit";
        if (!told.empty()) return std::nullopt;
        return stored.empty() ? shown : stored.back();
    }

    TFormatSettings saved;
    TDateTime cellDate = EncodeDate(2024, 3, 15);
    std::vector<TDateTime> stored;
    std::vector<std::u16string> told;
};

// Entries in the order of the locale, each in an opening of its own after an opening before it
// (which ends in its year): each opening starts at the first field, handed the cell's date; what
// makes no date stores nothing and says so; the cell and the picker show years that type back.
TEST_F(PlanDateColumn, EachOpeningStoresWhatWasTypedOrNothingAndSaysSo)
{
    struct Row
    {
        const char* locale;
        const char16_t* before; // typed in the opening before, then Enter; null: none
        const char16_t* typed;
        const char* stored; // null: nothing stored, the user told
        const char* picture = nullptr;
    } rows[] = {
        {"pl_PL.UTF-8", u"10.03.2024", u"01.02.2027", "2027-02-01"},
        {"pl_PL.UTF-8", u"10.03.2024", u"45.01.2027", nullptr},
        {"pl_PL.UTF-8", nullptr, u"31.02.2027", nullptr},
        {"pl_PL.UTF-8", nullptr, u"1.1.100", nullptr},
        {"pl_PL.UTF-8", u"10.03.2024", u"3.4", "2024-04-03"},
        {"de_DE.UTF-8", u"1.2.2027", u"24.12.2027", "2027-12-24"},
        {"en_GB.UTF-8", u"1/2/2027", u"1/2/27", "2027-02-01"},
        {"en_GB.UTF-8", nullptr, u"15/06/2076", "2076-06-15", "date_column_typed_2076"},
        {"en_US.UTF-8", u"2/1/2027", u"12/24/2027", "2027-12-24"},
        {"sv_SE.UTF-8", u"2027-02-01", u"2027-12-24", "2027-12-24"},
    };
    const std::u16string refusal = u"Wpisana data nie istnieje; wartość pozostała bez zmian.";
    for (const Row& row : rows)
    {
        if (!testkit::LocaleOpens(row.locale)) continue;
        SCOPED_TRACE(std::string(row.locale) + " " + UnicodeString(row.typed).utf8());
        pal::AssignDateTimeSettings(FormatSettings, testkit::UserSettingsOf(row.locale));
        cellDate = EncodeDate(2024, 3, 15);
        if (row.before)
        {
            ASSERT_NE(Open(), nullptr);
            input.Type(row.before);
            Key(VK_RETURN);
            ASSERT_TRUE(told.empty());
        }
        const TDateTime before = cellDate;
        stored.clear();
        TDateTimePicker* picker = Open();
        ASSERT_NE(picker, nullptr);
        EXPECT_EQ(picker->SelectedPart(), 0) << "every opening starts at the first field";
        EXPECT_EQ(picker->DateTime().Val, before.Val) << "handed the cell's date";
        input.Type(row.typed);
        if (row.picture) SavePng(row.picture);
        Key(VK_RETURN);
        EXPECT_FALSE(plan->ActiveEditor());
        if (row.picture) SavePng(std::string(row.picture) + "_stored");
        if (row.stored)
        {
            EXPECT_TRUE(told.empty());
            EXPECT_EQ(FormatDateTime(u"yyyy-mm-dd", cellDate, TFormatSettings::Invariant()).utf8(),
                      row.stored);
        }
        else
        {
            EXPECT_TRUE(stored.empty()) << "nothing stored";
            EXPECT_EQ(cellDate.Val, before.Val);
            ASSERT_EQ(told.size(), 1u);
            EXPECT_EQ(told[0], refusal);
        }
        told.clear();
    }
}

// A date shows its year with four digits, in the cell and in the picker, where two would type back
// as another year: at both ends of the century window and beyond them.
TEST_F(PlanDateColumn, TheCellAndThePickerShowYearsThatTypeBack)
{
    std::vector<DrawnRun> runs;
    pal::ScopedFontEngine engine(std::make_unique<RecordingEngine>(&runs));
    pal::AssignDateTimeSettings(FormatSettings, testkit::UserSettingsOf("en_GB.UTF-8"));
    ASSERT_EQ(FormatSettings.ShortDateFormat, u"dd/MM/yy");
    // Two-digit years are read into the hundred years that start this many years before this one.
    FormatSettings.TwoDigitYearCenturyWindow = 50;
    unsigned short thisYear, month, day;
    DecodeDate(Date(), thisYear, month, day);
    for (const auto& [year, digits] :
         {std::pair{thisYear + 50, 4}, std::pair{thisYear + 49, 2}, std::pair{thisYear + 0, 2},
          std::pair{thisYear - 50, 2}, std::pair{thisYear - 51, 4}})
    {
        const std::string number = std::to_string(year);
        const std::u16string shown = u"15/06/" + UnicodeString(number.substr(4 - digits).c_str()).u16();
        SCOPED_TRACE(UnicodeString(shown).utf8());
        runs.clear();
        cellDate = EncodeDate(static_cast<unsigned short>(year), 6, 15);
        plan->Invalidate();
        input.Pump();
        EXPECT_TRUE(Drawn(runs, shown)) << "the cell";
        TDateTimePicker* picker = Open();
        ASSERT_NE(picker, nullptr);
        EXPECT_EQ(picker->DisplayText().u16(), shown) << "the picker";
        Key(VK_ESCAPE);
    }
}

// Entries generated in every locale the tests make (testkit/date_entries.h), typed into the date
// column: each is refused (nothing stored, the user told), or every field stored is the number typed
// for it and the fields not typed keep the date shown.
TEST_F(PlanDateColumn, AnEntryIsStoredAsTypedOrRefusedInEveryLocale)
{
    std::mt19937 random(20261217);
    testkit::DateEntryCounts counts;
    const TDateTime shown = EncodeDate(2026, 11, 15);
    for (const std::string& locale : testkit::MadeTestLocales())
    {
        SCOPED_TRACE(locale);
        pal::AssignDateTimeSettings(FormatSettings, testkit::UserSettingsOf(locale.c_str()));
        const testkit::DateEntryGenerator entries(FormatSettings, false);
        ASSERT_EQ(entries.Shape().date.size(), 3u) << FormatSettings.ShortDateFormat.utf8();
        for (int round = 0; round < 10; ++round)
            entries.CheckAll(
                testkit::DateEntryGenerator::RandomValue(random), shown, random,
                [&](const std::u16string& text, TDateTime over) { return TypeEntry(text, over); }, counts);
    }
    RecordProperty("entries", counts.Summary());
}

// Entries made of what five locales show of a date (text and blanks in ja_JP and ko_KR), each also
// with a typo, typed twice in a row on one row's date and then on another's, the plan redrawn from
// its root and its days scrolled between entries: each is stored as typed or refused and said,
// the row's date kept.
TEST_F(PlanDateColumn, EntriesTypedTwiceOnARowAndOnAnotherThroughRedrawsAndScrolls)
{
    const TDateTime start = EncodeDate(2026, 11, 15);
    std::map<Smp_Node_Ex*, TDateTime> dates; // by the row's work: a redraw makes new rows
    auto fixtureData = plan->OnCellSetData;
    plan->OnCellSetData = [&, fixtureData](TObject* sender, ZM::TCell& cell)
    {
        fixtureData(sender, cell);
        if (cell.column && cell.column->ID() == 1)
        {
            const auto it = dates.find(cell.row->node);
            cell.date = it == dates.end() ? start : it->second;
        }
    };
    auto fixtureExit = plan->OnEditorExit;
    plan->OnEditorExit =
        [&, fixtureExit](TObject* sender, ZM::TRow* row, ZM::TColumn* column, ZM::TEditorValue& v)
    {
        dates[row->node] = v.date;
        return fixtureExit(sender, row, column, v);
    };
    int scrolled = 0;
    // Typed on the date of a row of the plan: the date shown, and what was stored or none.
    const auto typeAt = [&](int row, bool click, const std::u16string& text)
    {
        if (click)
        {
            input.Wait(1000);
            Click(185, Y(row) + 12);
        }
        stored.clear();
        told.clear();
        TDateTimePicker* picker = Open();
        EXPECT_NE(picker, nullptr);
        const TDateTime shown = picker ? picker->DateTime() : TDateTime();
        std::optional<TDateTime> result;
        if (!picker) return std::pair{shown, result};
        input.Type(text);
        Key(VK_RETURN);
        EXPECT_FALSE(plan->ActiveEditor()) << "Enter ends the edit";
        EXPECT_LE(told.size(), 1u);
        if (told.empty())
            result = stored.empty() ? shown : stored.back();
        else
            EXPECT_TRUE(stored.empty()) << "refused, yet stored";
        return std::pair{shown, result};
    };
    // Each entry's first step chooses the first row by a click, from the second row's date.
    input.Wait(1000);
    Click(185, Y(2) + 12);
    std::mt19937 random(20261217);
    testkit::DateEntryCounts counts;
    for (const char* locale : {"pl_PL.UTF-8", "C", "en_US.UTF-8", "ja_JP.UTF-8", "ko_KR.UTF-8"})
    {
        ASSERT_TRUE(testkit::LocaleOpens(locale)) << locale;
        pal::AssignDateTimeSettings(FormatSettings, testkit::UserSettingsOf(locale));
        const testkit::DateEntryGenerator entries(FormatSettings, false);
        dates.clear();
        TDateTime kept[] = {start, start, start}; // each row's date, from what the steps stored
        plan->ForceRedraw();
        input.Pump();
        std::vector<testkit::DateEntry> typed;
        for (int round = 0; round < 3; ++round)
            for (testkit::DateEntry& entry :
                 entries.EntriesOf(testkit::DateEntryGenerator::RandomValue(random), random))
                typed.push_back(std::move(entry));
        for (const testkit::DateEntry& entry : typed)
            for (int step = 0; step < 3; ++step)
            {
                const std::u16string text = testkit::TextOf(entry.keys);
                SCOPED_TRACE(std::string(locale) + " \"" + UnicodeString(text).utf8() + "\", step " +
                             std::to_string(step + 1));
                const int row = step < 2 ? 1 : 2;
                const auto [shown, result] = typeAt(row, step != 1, text);
                EXPECT_EQ(shown.Val, kept[row].Val) << "the row's own date";
                if (result) kept[row] = *result;
                counts.Add(entry.kind, !result);
                EXPECT_TRUE(entries.Check(entry, shown, result));
                const int first = plan->getDays().first;
                plan->ForceRedraw();
                SendMessageW(plan->Handle(), WM_HSCROLL, SB_PAGERIGHT, 0);
                input.Pump();
                scrolled += plan->getDays().first != first;
            }
    }
    EXPECT_GT(scrolled, 0) << "the days never scrolled";
    RecordProperty("entries", counts.Summary());
}

TEST_F(PlanChart, WheelMovesTheSelectionAndSmallDeltasAddUp)
{
    for (int i = 0; i < 10; ++i)
        data.Add(nullptr, {ZM::StringPrintf(u"Zadanie %d", i), i, i + 3});
    Show();
    plan->SetFocus();
    input.Pump();
    input.Wheel(plan, -1);
    EXPECT_EQ(plan->getSelectedRow()->index, 1);
    for (int i = 0; i < 3; ++i)
        pal::InjectMouseWheel(-40, ScreenOf(300, 100)); // a touchpad: a third of a notch each
    input.Pump();
    EXPECT_EQ(plan->getSelectedRow()->index, 2);
    input.Wheel(plan, 1);
    EXPECT_EQ(plan->getSelectedRow()->index, 1);
}

TEST_F(PlanChart, LinkDragNearTheEdgeScrollsOnTheClock)
{
    BuildHouse();
    Show(400);
    Click(X(4), Y(1) + 12);
    Press(X(9) - 2, Y(1) + 12);
    ASSERT_EQ(plan->MouseState(), 1);
    const int first = plan->getDays().first;
    Move(plan->clientWidth() - 20, Y(2));
    ASSERT_NE(plan->AutoScrollTimer(), nullptr);
    input.Wait(1000);
    EXPECT_GT(plan->getDays().first, first + 3);
    Move(500, Y(2)); // back inside: the timer stops
    EXPECT_EQ(plan->AutoScrollTimer(), nullptr);
    const int stopped = plan->getDays().first;
    input.Wait(1000);
    EXPECT_EQ(plan->getDays().first, stopped);
    Key(VK_ESCAPE);
    Release(500, Y(2));
}

TEST_F(PlanChart, ZoomFitsThePlan)
{
    BuildHouse();
    Show(10);
    const int a = plan->clientWidth() - plan->gridWidth();
    plan->Zoom();
    EXPECT_EQ(plan->getDays().viewType, vtDays);
    EXPECT_EQ(plan->getDays().width, std::min(a / 10, 50));
    plan->getDays().setEnd(1000);
    plan->Zoom();
    EXPECT_EQ(plan->getDays().viewType, 7 * a / 1000 > 4 ? vtWeeks : vtFourWeeks);
    SavePng("house_zoomed");
}

class PlanLayout : public PlanGui
{
protected:
    void SetUp() override
    {
        char tmpl[] = "/tmp/ambrelon_plan_XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        m_dir = tmpl;
        setenv("AMBRELON_LOCAL_APPDATA", m_dir.c_str(), 1);
        PlanGui::SetUp();
    }
    void TearDown() override
    {
        PlanGui::TearDown();
        unsetenv("AMBRELON_LOCAL_APPDATA");
        std::filesystem::remove_all(m_dir);
    }
    std::string m_dir;
};

TEST_F(PlanLayout, StoredWhenTheChartGoesAndReadByInit)
{
    EXPECT_FALSE(plan->Init(u"house"));
    plan->Columns()->getItem(2)->SetIndex(1);
    plan->Columns()->getItem(0)->setWidth(120);
    plan->Columns()->getItem(2)->setVisible(false);
    form->Free(); // the chart saves its layout
    form = TForm::CreateNew(nullptr);
    plan = new ZM::TPlan(form);
    static_cast<TControl*>(plan)->SetParent(form);
    PlanData::AddColumns(plan);
    ASSERT_TRUE(plan->Init(u"house"));
    EXPECT_EQ(plan->Columns()->getItem(1)->Caption(), u"Dni");
    EXPECT_EQ(plan->Columns()->getItem(0)->Width(), 120);
    EXPECT_FALSE(plan->Columns()->getItem(2)->Visible());
    EXPECT_EQ(plan->gridWidth(), 160);

    // A damaged value (an index out of range) is refused whole.
    form->Free(); // saves once more, before the value is damaged
    form = nullptr;
    HKEY key;
    ASSERT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, u"Software\\Zembrel\\Common", 0, KEY_ALL_ACCESS, &key),
              ERROR_SUCCESS);
    const int32_t damaged[9] = {0, 40, 1, 7, 40, 1, 1, 40, 1};
    ASSERT_EQ(RegSetValueExW(key, u"house", 0, REG_BINARY, reinterpret_cast<const BYTE*>(damaged), 36),
              ERROR_SUCCESS);
    RegCloseKey(key);
    form = TForm::CreateNew(nullptr);
    plan = new ZM::TPlan(form);
    static_cast<TControl*>(plan)->SetParent(form);
    PlanData::AddColumns(plan);
    EXPECT_FALSE(plan->Init(u"house"));
    EXPECT_EQ(plan->Columns()->getItem(0)->Width(), 150);
    EXPECT_EQ(plan->Columns()->getItem(1)->Caption(), u"Początek");
}

TEST_F(PlanChart, PopupsOpenWhereTheyBelongAndNotWhenReadOnly)
{
    BuildHouse();
    auto* workMenu = new TPopupMenu(form);
    auto* item = new TMenuItem(workMenu);
    item->SetCaption(u"Usuń");
    int clicked = 0;
    item->OnClick = [&](TObject*) { ++clicked; };
    workMenu->Items()->Add(item);
    plan->setPopup(TPlan::peWork, workMenu);
    auto* planMenu = new TPopupMenu(form);
    auto* add = new TMenuItem(planMenu);
    add->SetCaption(u"Dodaj");
    planMenu->Items()->Add(add);
    plan->setPopup(TPlan::pePlan, planMenu);
    Show();
    script.ChooseMenu(u"Usuń");
    Click(X(4), Y(1) + 12, pal::MouseButton::Right);
    EXPECT_EQ(clicked, 1);
    // On the empty time axis of a row with a work: the plan menu and the day's pin.
    script.ChooseMenu(u""); // dismissed
    Click(X(20) + 5, Y(1) + 12, pal::MouseButton::Right);
    EXPECT_EQ(plan->SelectedDay(), 20);
    // Read-only: no menu opens (an unanswered one would fail the test).
    plan->readOnly = true;
    Click(X(4), Y(1) + 12, pal::MouseButton::Right);
    EXPECT_EQ(clicked, 1);
    EXPECT_EQ(script.Asked().size(), 2u);
}

TEST_F(PlanChart, ClippedCellTextsShowAHint)
{
    BuildHouse();
    Show();
    Move(60, Y(4) + 12); // "Instalacje elektryczne i wodne" in 150 pixels
    ASSERT_TRUE(plan->HintWindow()->Showing());
    EXPECT_EQ(plan->HintWindow()->Caption(), u"Instalacje elektryczne i wodne");
    SavePng("house_hint");
    Move(60, Y(2) + 12); // "Ściany" fits
    EXPECT_FALSE(plan->HintWindow()->Showing());
}

TEST_F(PlanChart, HeaderHintOverTheDays)
{
    BuildHouse();
    Show();
    Move(X(3) + 5, kHeader / 2 + 10);
    EXPECT_EQ(plan->MouseState(), 5);
    Move(X(4) + 5, kHeader / 2 + 10);
    SavePng("house_header_hint");
    Snapshot s(plan);
    EXPECT_EQ(s.At(X(4) + 9, kHeader / 2 + 2), kWhite); // the callout box over the week label
    Move(X(4) + 5, Y(3));
    EXPECT_EQ(plan->MouseState(), 0);
}

TEST_F(PlanChart, TreeSignsCollapseAndExpand)
{
    BuildHouse();
    std::vector<Smp_Node_Ex*> signs;
    plan->OnTreeSign = [&](TObject*, Smp_Node_Ex* node) { signs.push_back(node); };
    Show();
    ASSERT_EQ(plan->getRows().Count(), 6);
    Click(GetNodeOffset(data.Root(), 0, true) - 8, Y(0) + 12);
    ASSERT_EQ(signs.size(), 1u);
    EXPECT_EQ(signs[0], data.Root());
    EXPECT_EQ(plan->getRows().Count(), 1);
    SavePng("house_collapsed");
    Click(GetNodeOffset(data.Root(), 0, true) - 8, Y(0) + 12);
    EXPECT_EQ(plan->getRows().Count(), 6);
    // The rows visited never go past the last row.
    int visited = 0;
    plan->IterateVisibleRows([&](TRow*) { ++visited; });
    EXPECT_EQ(visited, 6);
}

TEST_F(PlanChart, DraggingTheEmptyTimeAxisScrollsTheDays)
{
    BuildHouse();
    Show();
    plan->getDays().setFirst(20);
    input.Pump();
    Drag(X(5) + 2, Y(8), X(8) + 2, Y(8)); // three days to the right: six days earlier
    EXPECT_EQ(plan->getDays().first, 14);
    Drag(X(8) + 2, Y(8), X(1) + 2, Y(8));
    EXPECT_EQ(plan->getDays().first, 28);
    EXPECT_EQ(plan->MouseState(), 0);
}

TEST_F(PlanChart, ThumbDragsReachDaysBeyondSixteenBits)
{
    BuildHouse();
    Show(100000);
    const int y = plan->ClientHeight() + GetSystemMetrics(SM_CYHSCROLL) / 2;
    const int arrow = GetSystemMetrics(SM_CXHSCROLL);
    Drag(arrow + 3, y, plan->ClientWidth() - 2, y, 8);
    EXPECT_GT(plan->getDays().first, 65535);
    EXPECT_EQ(plan->getDays().last, 100000);
}

TEST_F(PlanChart, ABorderNextToAHiddenColumnResizesTheVisibleOne)
{
    BuildHouse();
    plan->Columns()->getItem(1)->setVisible(false); // Dni now starts at 150
    Show();
    Drag(155, 20, 120, 20); // the left edge of Dni belongs to Zadanie
    EXPECT_EQ(plan->Columns()->getItem(0)->Width(), 115);
    EXPECT_EQ(plan->Columns()->getItem(1)->Width(), 70);
    EXPECT_EQ(plan->gridWidth(), 115 + 40);
}

TEST_F(PlanChart, PublishedPropertiesInTheirOrder)
{
    const pal::PropertyTable* table = plan->PublishedProperties();
    const char16_t* names[] = {u"Colors",   u"Columns",      u"Options",        u"LinkImage",
                               u"PinImage", u"CheckedImage", u"UnCheckedImage", u"DeadlineImage"};
    const auto& own = table->Own();
    ASSERT_EQ(own.size(), std::size(names));
    for (size_t i = 0; i < own.size(); ++i)
        EXPECT_EQ(own[i].Name, names[i]);
    EXPECT_EQ(table->Find(u"Columns")->GetObject(*plan), plan->Columns());
    EXPECT_EQ(table->Find(u"LinkImage")->OrdDefault, -1);
    table->Find(u"PinImage")->SetOrd(*plan, 3);
    EXPECT_EQ(plan->getImageIndex(1), 3);
}

TEST_F(PlanChart, NumberEditorRefusalAndUnchangedValues)
{
    BuildHouse();
    std::vector<int> numbers;
    bool accept = false;
    plan->OnEditorExit = [&](TObject*, TRow*, TColumn*, TEditorValue& v)
    {
        numbers.push_back(v.number);
        return accept;
    };
    Show();
    Click(185, Y(1) + 12); // Początek of Fundamenty: 2
    ASSERT_EQ(plan->getSelectedColumn(), plan->Columns()->getItem(1));
    Key(VK_RETURN);
    ASSERT_NE(plan->ActiveEditor(), nullptr);
    Key(VK_RETURN); // unchanged: not reported
    EXPECT_TRUE(numbers.empty());
    EXPECT_FALSE(plan->ActiveEditor());
    input.Type(u"12");
    ASSERT_NE(plan->ActiveEditor(), nullptr);
    Key(VK_RETURN); // refused: the editor stays
    EXPECT_EQ(numbers, (std::vector<int>{12}));
    EXPECT_NE(plan->ActiveEditor(), nullptr);
    accept = true;
    Key(VK_TAB);
    EXPECT_EQ(numbers, (std::vector<int>{12, 12}));
    EXPECT_FALSE(plan->ActiveEditor());
}

TEST_F(PlanChart, FreedImageListsAreDroppedByTheChart)
{
    auto* images = new TImageList(16, 16);
    auto* checks = new TImageList(16, 16);
    TBitmap b(16, 16);
    images->Add(&b, nullptr);
    checks->Add(&b, nullptr);
    plan->setImages(images);
    plan->setCheckImages(checks);
    BuildHouse();
    Show();
    images->Free();
    checks->Free();
    EXPECT_EQ(plan->Images(), nullptr);
    EXPECT_EQ(plan->CheckImages(), nullptr);
    plan->Invalidate();
    input.Pump();
    // The same list as both is let go of once.
    auto* both = new TImageList(16, 16);
    plan->setImages(both);
    plan->setCheckImages(both);
    plan->setImages(nullptr);
    both->Free();
    EXPECT_EQ(plan->CheckImages(), nullptr);
}

// The stored client size is the window's client area: the border of BorderWidth and the scroll
// bars are off it, and it follows the bars as they come and go.
TEST_F(PlanChart, TheStoredClientSizeFollowsTheBorderAndTheScrollBars)
{
    auto client = [&]
    {
        RECT r;
        GetClientRect(plan->Handle(), &r);
        return r;
    };
    auto barsWidth = [&](int style, int metric)
    { return (GetWindowLongW(plan->Handle(), GWL_STYLE) & style) ? GetSystemMetrics(metric) : 0; };
    BuildHouse();
    Show(400);
    RECT r = client();
    EXPECT_EQ(plan->clientWidth(), r.right);
    EXPECT_EQ(plan->clientHeight(), r.bottom);
    EXPECT_EQ(r.right, plan->Width() - 2 - barsWidth(WS_VSCROLL, SM_CXVSCROLL));
    EXPECT_EQ(r.bottom, plan->Height() - 2 - barsWidth(WS_HSCROLL, SM_CYHSCROLL));
    EXPECT_NE(barsWidth(WS_HSCROLL, SM_CYHSCROLL), 0) << "400 days do not fit";
    plan->getDays().setEnd(10);
    plan->getDays().Update();
    input.Pump();
    r = client();
    EXPECT_EQ(barsWidth(WS_HSCROLL, SM_CYHSCROLL), 0) << "10 days fit";
    EXPECT_EQ(plan->clientWidth(), r.right);
    EXPECT_EQ(plan->clientHeight(), r.bottom);
}

TEST_F(PlanChart, AChartStartingAtTheEndOfTheCalendarPaintsWithoutError)
{
    BuildHouse();
    plan->setStartDate(TDateTime(9999, 12, 20));
    Show(400);
    for (int width : {3, 8, 12, 19, 30})
    {
        SCOPED_TRACE(width);
        plan->getDays().setWidth(width); // days, weeks, months and quarters on the axis
        plan->Invalidate();
        input.Pump();
    }
    SUCCEED() << "no error box from the paint handler";
}

} // namespace
