// The field grid's rows: which value cells may be edited on an open and on a committed topic, and
// what a few cells show.

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "gui/field_grid_rows.h"
#include "model/topic.h"
#include "platform/rtl/date_time_entry.h"
#include "platform/rtl/dateutils.h"
#include "platform/testkit/locale_scope.h"

namespace
{

// Editable columns (1: left value, 2: right name, 3: right value) of each row as the window shows
// it, on an open topic and on a committed one.
struct EditCase
{
    int row;
    std::string open;
    std::string committed;
};

const EditCase kEditCases[] = {
    {0, "123", ""}, // title, over the value columns
    {1, "123", ""}, // description, over the value columns
    {2, "1", ""},   // type; the author is never edited
    {3, "1", "1"},  // status, also on a committed topic; the creation date never
    {4, "13", ""},  // priority, stage
    {5, "123", ""}, // labels, over the value columns
    {6, "13", ""},  // assigned to, due date
    {7, "", ""},    // modified by, modified
    {8, "13", ""},  // snippet reference and type
    {9, "13", ""},  // documents, related topics
    {10, "", ""},   // below the table
    {-1, "", ""},
};

TEST(FieldGridRows, ValuesAreEditableAsTheWindowAllows)
{
    Topic topic;
    for (const EditCase& c : kEditCases)
        for (bool committed : {false, true})
        {
            topic.Committed = committed;
            std::string editable;
            for (int col = 0; col <= 3; ++col)
                if (CanEditField(&topic, col, c.row)) editable += static_cast<char>('0' + col);
            EXPECT_EQ(editable, committed ? c.committed : c.open)
                << "row " << c.row << " committed " << committed;
        }
    EXPECT_FALSE(CanEditField(nullptr, 1, 0)) << "nothing is edited without a topic";
}

TEST(FieldGridRows, DialogRowsAndSpanningRows)
{
    EXPECT_EQ(FieldGridRows().size(), 10u);
    for (int row : {0, 1, 5})
        EXPECT_TRUE(IsSpanningFieldRow(row)) << row;
    for (int row : {2, 3, 4, 6, 7, 8, 9, 10, -1})
        EXPECT_FALSE(IsSpanningFieldRow(row)) << row;
    EXPECT_EQ(FieldCellAt(1, 5)->editor, FieldEditor::Labels);
    EXPECT_EQ(FieldCellAt(3, 5)->editor, FieldEditor::Labels);
    EXPECT_EQ(FieldCellAt(1, 9)->editor, FieldEditor::DocumentReferences);
    EXPECT_EQ(FieldCellAt(3, 9)->editor, FieldEditor::RelatedTopics);
    EXPECT_EQ(FieldCellAt(2, 9), nullptr) << "a name column has no value";
    EXPECT_EQ(FieldCellAt(0, 0), nullptr);
    EXPECT_EQ(FieldGridRowOf(FieldRowId::BimSnippet), 8);
}

TEST(FieldGridRows, ValuesOfAnEmptyTopicLeaveItAsItIs)
{
    Topic topic;
    // Unset dates show nothing; a topic without a snippet shows empty snippet cells and keeps none.
    EXPECT_EQ(FieldCellAt(3, 6)->value(topic).text, u"");
    EXPECT_EQ(FieldCellAt(3, 7)->value(topic).text, u"");
    EXPECT_EQ(FieldCellAt(1, 8)->value(topic).text, u"");
    EXPECT_EQ(FieldCellAt(3, 8)->value(topic).text, u"");
    EXPECT_EQ(topic.BimSnippet, nullptr);
    topic.RelatedTopics = {u"A (1)", u"B (2)"};
    EXPECT_EQ(FieldCellAt(3, 9)->value(topic).text, u"A (1)\nB (2)\n");
}

// The due date's cell shows what, typed back into its picker (handed the due date, a date with its
// time of day to follow, from its first field), is the same due date, in every locale the build
// makes: years of every part of the century window and beyond it, whole days (their date alone),
// times of day, a time of day on 1899-12-30.
TEST(FieldGridRows, TheDueDateShownTypesBackAsTheSameDueDate)
{
    struct KeptSettings
    {
        TFormatSettings saved = FormatSettings;
        ~KeptSettings() { FormatSettings = saved; }
    } kept;
    std::vector<TDateTime> dues;
    for (int year : {1800, 1899, 1900, 1901, 1925, 1926, 1927, 1950, 1975, 1976, 1977, 1999, 2000, 2001,
                     2025, 2026, 2027, 2050, 2075, 2076, 2077, 2099, 2100, 2126, 2176, 2500, 9999})
        for (const TDateTime time :
             {EncodeTime(0, 0, 0, 0), EncodeTime(10, 30, 0, 0), EncodeTime(23, 59, 59, 0)})
            for (const auto& [month, day] : {std::pair{1, 1}, std::pair{6, 15}, std::pair{12, 31}})
                dues.push_back(ComposeDateTime(EncodeDate(static_cast<unsigned short>(year),
                                                          static_cast<unsigned short>(month),
                                                          static_cast<unsigned short>(day)),
                                               time));
    dues.push_back(EncodeDateTime(1899, 12, 30, 10, 30, 0, 0)); // a time of day on day zero
    const std::vector<std::string> locales = testkit::MadeTestLocales();
    if (locales.empty()) GTEST_SKIP() << testkit::TestLocalesMissing();
    Topic topic;
    for (const std::string& locale : locales)
    {
        FormatSettings = testkit::UserSettingsOf(locale.c_str());
        const pal::DateTimeEntryFormat format{FormatSettings.ShortDateFormat.u16(),
                                              FormatSettings.LongTimeFormat.u16()};
        for (const TDateTime due : dues)
        {
            topic.DueDate = due;
            const UnicodeString shown = FieldCellAt(3, 6)->value(topic).text;
            const pal::DateTimeEntry read =
                pal::ReadDateTimeEntry(shown.u16(), format, 0, due, FormatSettings);
            EXPECT_TRUE(read.verdict == pal::DateTimeEntry::Verdict::Value && read.value.Val == due.Val)
                << locale << ": "
                << FormatDateTime(u"yyyy-mm-dd hh:nn:ss", due, TFormatSettings::Invariant()).utf8()
                << " shown as \"" << shown.utf8() << "\" reads back as "
                << (read.verdict == pal::DateTimeEntry::Verdict::Value
                        ? FormatDateTime(u"yyyy-mm-dd hh:nn:ss", read.value, TFormatSettings::Invariant())
                              .utf8()
                        : std::string("no value"));
        }
    }
}

} // namespace
