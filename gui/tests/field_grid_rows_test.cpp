// The field grid's rows: which value cells may be edited on an open and on a committed topic, and
// what a few cells show.

#include <gtest/gtest.h>

#include <string>

#include "gui/field_grid_rows.h"
#include "model/topic.h"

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

} // namespace
