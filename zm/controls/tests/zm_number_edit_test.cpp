// The number edit through real focus changes: formats and plain editing, the character filter
// with one decimal separator, the range check with its message (negative bounds and huge bounds
// included), the tolerance at the bounds, Modified against ModifiedValue, Esc, and the checks an
// application may replace.

#include <cmath>
#include <map>

#include "platform/controls/forms.h"
#include "platform/controls/stdctrls.h"
#include "platform/testkit/ui_test.h"
#include "zm/base/zm_localization.h"
#include "zm/controls/messagedialog.h"
#include "zm/controls/tests/grid_fonts.h"
#include "zm/controls/zm_editors_grid.h"
#include "zm/controls/zm_number_edit.h"

namespace
{

// Tests ZM_number_edit on a form that also holds a plain TEdit to move the focus to. Enter and
// Leave therefore make real focus changes, which switch between the formatted and the plain text
// and run the range check. The script hook joins the lines of each message box, records its text
// and caption, and closes it with mrOk, so tests can assert on exact warnings. kDecimalRange
// allows digits, minus and the comma. The default range set elsewhere has no separator. A second
// fixture puts the edit in a grid column, with cell texts kept in a map that OnExit writes.
const char16_t kDecimalRange[] = u"0123456789-,";

// Converts to UTF-8 so the texts can be printed in gtest traces and failure messages.
std::string Utf8(const UnicodeString& s)
{
    return UTF8String(s).str();
}

class ZmNumberEdit : public testkit::UiTest
{
protected:
    void SetUp() override
    {
        UiTest::SetUp();
        // The expectations spell numbers with a comma and with no-break spaces between digit
        // groups. The test stops here if the locale's separator differs.
        ASSERT_EQ(FormatSettings.DecimalSeparator, u',') << "the Polish locale is the default";
        form = NewForm(300, 200);
        edit = Add<ZM_number_edit>(form, 10, 10, 150, 21);
        next = Add<TEdit>(form, 10, 50, 150, 21);
        form->Show();
        next->SetFocus();
        input.Pump();
        // Every message box is answered and its text kept.
        script.OnForm(u"dlg_message",
                      [this](TCustomForm* f)
                      {
                          auto* box = dynamic_cast<Tdlg_message*>(f);
                          UnicodeString text;
                          for (int i = 0; i < box->LineCount(); ++i)
                              text += box->Line(i)->Caption();
                          messages.push_back(text);
                          captions.push_back(box->Caption());
                          box->SetModalResult(mrOk);
                      });
    }
    void Enter()
    {
        edit->SetFocus();
        input.Pump();
    }
    void Leave()
    {
        next->SetFocus();
        input.Pump();
    }
    TForm* form = nullptr;
    ZM_number_edit* edit = nullptr;
    TEdit* next = nullptr;
    std::vector<UnicodeString> messages;
    std::vector<UnicodeString> captions;
};

TEST_F(ZmNumberEdit, FormatsShowTheValueAndEditingShowsThePlainNumber)
{
    struct Case
    {
        const char16_t* format;
        const char16_t* range; // null: the default (whole numbers)
        double value;
        const char16_t* shown;
        const char16_t* editing;
        const char16_t* left; // shown after leaving
        double read;
    } cases[] = {
        // Whole numbers: the decimals are cut when the text is read.
        {u"0.########", nullptr, 1234.5, u"1234,5", u"1234", u"1234", 1234},
        {u"0.########", kDecimalRange, 1234.5, u"1234,5", u"1234,5", u"1234,5", 1234.5},
        {u"0.00", kDecimalRange, 3.14159, u"3,14", u"3,14", u"3,14", 3.14},
        {u"#,##0.00", kDecimalRange, 1234567.891, u"1\u00A0234\u00A0567,89", u"1234567,89",
         u"1\u00A0234\u00A0567,89", 1234567.89},
        {u"0.0", kDecimalRange, -12.25, u"-12,3", u"-12,3", u"-12,3", -12.3},
        {u"#,##0", nullptr, -98765, u"-98\u00A0765", u"-98765", u"-98\u00A0765", -98765},
        {u"0.##", kDecimalRange, 0, u"0", u"0", u"0", 0},
    };
    // The cases run in order on one edit, and each sets its range and format before the value. The
    // value read back is what the shown text parses to; for example, -12.25 formatted as 0.0 shows
    // -12,3 and reads back as -12.3.
    for (const Case& c : cases)
    {
        SCOPED_TRACE(Utf8(c.format));
        // With no range given, the default has no separator. In the first case 1234.5 is shown as
        // 1234,5 but is edited and read back as 1234.
        edit->set_char_range(c.range ? c.range : u"0123456789-");
        edit->set_format(c.format);
        edit->set_value(c.value);
        EXPECT_EQ(edit->Text(), c.shown) << c.value;
        Enter();
        EXPECT_EQ(edit->Text(), c.editing) << c.value;
        Leave();
        EXPECT_EQ(edit->Text(), c.left) << c.value;
        EXPECT_DOUBLE_EQ(edit->get_value(), c.read) << c.value;
        EXPECT_EQ(edit->Text(), c.editing) << "reading the value leaves the plain number";
    }
    // No minimum or maximum is set here, so no case may raise a message.
    EXPECT_TRUE(messages.empty());
}

TEST_F(ZmNumberEdit, OnFormatMayChangeTheShownText)
{
    // OnFormat receives the text already formatted and may wrap it. The plain text on entry and
    // the value -7 are unaffected.
    edit->OnFormat = [](TObject*, double value, UnicodeString& text)
    {
        if (value < 0) text = u"(" + text + u")";
    };
    edit->set_value(-7);
    EXPECT_EQ(edit->Text(), u"(-7)");
    Enter();
    EXPECT_EQ(edit->Text(), u"-7");
    EXPECT_EQ(edit->get_value(), -7);
}

TEST_F(ZmNumberEdit, TypingTakesDigitsMinusAndOneSeparator)
{
    Enter();
    edit->SetText(u"");
    // The default range has no separator, so '.' and 'a' are dropped.
    input.Type(u"12.5a");
    EXPECT_EQ(edit->Text(), u"125") << "whole numbers: no separator";
    edit->set_char_range(kDecimalRange);
    edit->SetText(u"");
    // '.' becomes ','. The later ',' is refused as a second separator, and x is refused, leaving
    // -12,53; Backspace then removes the last digit.
    input.Type(u"-12.5,3x");
    EXPECT_EQ(edit->Text(), u"-12,53") << "'.' arrives as the separator, a second one is refused";
    input.Press(VK_BACK);
    EXPECT_EQ(edit->Text(), u"-12,5");
}

TEST_F(ZmNumberEdit, RangeChecksWithMessagesAndTolerance)
{
    struct Case
    {
        double min, max;
        const char16_t* typed;
        bool accepted;
        const char16_t* message; // expected inside the message, null for none
        const char16_t* shown;   // after leaving (refused: the value of the entry)
    } cases[] = {
        {0, 100, u"150", false, u"Maksymalna wartość to 100.000000", u"7"},
        {0, 100, u"-5", false, u"Minimalna wartość to 0.000000", u"7"},
        {0, 100, u"100", true, nullptr, u"100"},
        {0, 0, u"-5000", true, nullptr, u"-5000"},
        {0, 100, u"100,00000000000001", true, nullptr, u"100"},
        {1, 100, u"0,9999999999999995", true, nullptr, u"1"},
        // Negative bounds: the tolerance works on both sides of them.
        {-100, -10, u"-9,999999999999999", true, nullptr, u"-10"},
        {-100, -10, u"-100,00000000000001", true, nullptr, u"-100"},
        {-100, -10, u"-5", false, u"Maksymalna wartość to -10.000000", u"-50"},
        {-100, -10, u"-150", false, u"Minimalna wartość to -100.000000", u"-50"},
        {-100, -10, u"-9,99", false, u"Maksymalna wartość to -10.000000", u"-50"},
    };
    edit->set_char_range(kDecimalRange);
    // Min and max both 0 turn the check off, so -5000 passes. A value a tiny step past a bound is
    // accepted and shown as the bound; for example, 100,00000000000001 shows 100.
    for (const Case& c : cases)
    {
        SCOPED_TRACE(Utf8(c.typed));
        messages.clear();
        edit->SetMin(c.min);
        edit->SetMax(c.max);
        // Each case starts from a valid value, 7 or -50, which is the text a refused entry falls
        // back to.
        edit->set_value(c.min < 0 ? -50 : 7);
        Enter();
        edit->SetText(c.typed);
        Leave();
        // A refused value keeps the focus in the edit and shows one message with the built-in
        // warning caption. The bound is printed with six decimals, as in 100.000000.
        EXPECT_EQ(next->Focused(), c.accepted) << Utf8(c.typed);
        EXPECT_EQ(edit->Focused(), !c.accepted) << Utf8(c.typed);
        if (c.message)
        {
            ASSERT_EQ(messages.size(), 1u) << Utf8(c.typed);
            EXPECT_NE(messages[0].Pos(c.message), 0) << Utf8(messages[0]);
            EXPECT_EQ(captions[0], GetBuiltInText(TextId::warning_error));
        }
        else
            EXPECT_TRUE(messages.empty()) << Utf8(c.typed);
        EXPECT_EQ(edit->Text(), c.shown) << Utf8(c.typed);
        // After a refusal the edit holds its valid entry value, so leaving again succeeds and the
        // next case starts from the other control.
        if (!c.accepted) Leave();
    }
}

TEST_F(ZmNumberEdit, TheMessageShowsAHugeBoundWholeAndAFaultyTranslationFallsBack)
{
    // 2^200 prints with 61 digits and six decimals: far more than a hundred characters with the text.
    edit->SetMax(std::ldexp(1.0, 200));
    Enter();
    // Seventy nines exceed 2^200, so the check refuses them and the message must print the whole
    // bound.
    edit->SetText(std::u16string(70, u'9'));
    Leave();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_NE(messages[0].Pos(u"1606938044258990275541962092341162602522202993782792835301376.000000"), 0)
        << Utf8(messages[0]);
    // A value inside the range lets the focus go before the second part starts.
    edit->SetText(u"0");
    Leave();
    // A replaced text that would read a text where a number is passed is not used.
    SetLocalizationEvent(
        [](const char* key) -> const char16_t*
        { return std::string(key) == "editor.too_high_value" ? u"Za dużo: %s %d" : nullptr; });
    messages.clear();
    Enter();
    edit->SetText(std::u16string(70, u'9'));
    Leave();
    SetLocalizationEvent(nullptr);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_NE(messages[0].Pos(u"Zbyt duża wartość."), 0) << Utf8(messages[0]);
}

TEST_F(ZmNumberEdit, MoreDecimalsChangeModifiedButNotTheValue)
{
    edit->set_char_range(kDecimalRange);
    edit->set_value(1.5);
    Enter();
    EXPECT_EQ(edit->Text(), u"1,5");
    // 1,50 parses to the same 1.5. The text changed, so Modified is true, but the value did not,
    // so ModifiedValue is false; leaving shows the formatted 1,5.
    edit->SetText(u"1,50");
    Leave();
    EXPECT_EQ(edit->Text(), u"1,5");
    EXPECT_TRUE(edit->Modified());
    EXPECT_FALSE(edit->ModifiedValue());
    Enter();
    edit->SetText(u"2,5");
    Leave();
    EXPECT_TRUE(edit->Modified());
    EXPECT_TRUE(edit->ModifiedValue());
    // Entering and leaving without typing clears both flags.
    Enter();
    Leave();
    EXPECT_FALSE(edit->Modified());
    EXPECT_FALSE(edit->ModifiedValue());
}

TEST_F(ZmNumberEdit, EscBeforeLeavingSkipsTheRangeCheck)
{
    edit->SetMax(100);
    edit->set_value(150);
    Enter();
    // The entry value of 150 is already above the maximum. Esc puts it back, and the following
    // leave runs no check and shows no message.
    input.Type(u"1");
    input.Press(VK_ESCAPE);
    EXPECT_EQ(edit->Text(), u"150");
    Leave();
    EXPECT_TRUE(next->Focused());
    EXPECT_TRUE(messages.empty());
    EXPECT_EQ(edit->Text(), u"150");
}

TEST_F(ZmNumberEdit, AnApplicationMayReplaceTheCheckOrKeepTheFocus)
{
    edit->SetMax(100);
    bool allow = false;
    // Setting doCheck to false skips the built-in range check, and result alone decides. When the
    // result refuses, the edit keeps the focus, shows no message and goes back to the entry text
    // 5.
    edit->OnPerformCheck = [&](TObject*, bool& doCheck, bool& result)
    {
        doCheck = false;
        result = allow;
    };
    edit->set_value(5);
    Enter();
    edit->SetText(u"50");
    Leave();
    EXPECT_TRUE(edit->Focused()) << "refused without a message";
    EXPECT_TRUE(messages.empty());
    EXPECT_EQ(edit->Text(), u"5");
    allow = true;
    // The edit is still focused after the refused leave, so the text is set without entering
    // again. With allow set to true, 500 passes although it is above the maximum.
    edit->SetText(u"500");
    Leave();
    EXPECT_TRUE(next->Focused()) << "the replaced check lets 500 pass";
    EXPECT_EQ(edit->Text(), u"500");
    edit->OnPerformCheck = {};
    // An OnExit that refuses brings the text of the entry back.
    edit->OnExit = [](TObject*, bool& allowExit) { allowExit = false; };
    Enter();
    edit->SetText(u"42");
    Leave();
    EXPECT_TRUE(edit->Focused());
    EXPECT_EQ(edit->Text(), u"500");
    edit->OnExit = {};
}

TEST_F(ZmNumberEdit, FormatAndRangeComeFromAStream)
{
    auto stream = std::make_unique<TMemoryStream>();
    {
        // The source has no owner and is deleted after writing, so the loaded edit can get its
        // settings only from the stream.
        auto* source = make<ZM_number_edit>(nullptr);
        source->set_char_range(kDecimalRange);
        source->set_format(u"0.00");
        source->SetMin(-2.5);
        source->SetMax(7.25);
        source->set_value(3.5);
        stream->WriteComponent(source);
        delete source;
    }
    auto* loaded = make<ZM_number_edit>(form);
    stream->SetPosition(0);
    stream->ReadComponent(loaded);
    EXPECT_EQ(loaded->Format(), u"0.00");
    EXPECT_EQ(loaded->Min(), -2.5);
    EXPECT_EQ(loaded->Max(), 7.25);
    // The value comes back in the streamed format as 3,50. Right alignment and the default format
    // 0.######## are checked on new edits.
    EXPECT_EQ(loaded->Text(), u"3,50");
    EXPECT_EQ(loaded->Alignment(), taRightJustify);
    EXPECT_TRUE(make<ZM_number_edit>(form)->Format() == u"0.########");
}

} // namespace

namespace
{

// The number edit as the editor of a grid column: the cell's text comes in, the range check keeps
// the editor open over the cell with the value of the entry, a good value ends the edit.
class ZmNumberEditInGrid : public testkit::UiTest
{
protected:
    void SetUp() override
    {
        UiTest::SetUp();
        form = NewForm(300, 200);
        grid = Add<ZM_editors_grid>(form, 10, 10, 260, 120);
        grid->SetColCount(3);
        grid->SetRowCount(4);
        grid->SetDefaultColWidth(80);
        grid->SetDefaultRowHeight(20);
        grid->SetOptions(grid->Options() << goEditing);
        // Cells without a stored text show 12,5. OnExit stores the editor's text at the grid's
        // current cell, so an empty map shows that OnExit never ran.
        grid->OnCellData = [this](TObject*, GridCellData& cell)
        {
            auto it = cells.find({cell.col, cell.row});
            cell.text = it != cells.end() ? it->second : UnicodeString(u"12,5");
        };
        number = make<ZM_number_edit>(form);
        number->set_char_range(kDecimalRange);
        number->set_format(u"0.00");
        number->SetMax(100);
        number->OnExit = [this](TObject*, bool& allow)
        {
            allow = true;
            cells[{grid->Col(), grid->Row()}] = number->Text();
        };
        // Column 1 uses the number edit. The cursor is placed at (1, 1), so Enter opens that
        // editor.
        grid->setColEditors(1, number);
        script.OnForm(u"dlg_message",
                      [this](TCustomForm* f)
                      {
                          ++messages;
                          f->SetModalResult(mrOk);
                      });
        form->Show();
        grid->SetFocus();
        grid->SetCol(1);
        grid->SetRow(1);
        input.Pump();
    }
    GridFontTable gridFonts;
    TForm* form = nullptr;
    ZM_editors_grid* grid = nullptr;
    ZM_number_edit* number = nullptr;
    std::map<std::pair<int, int>, UnicodeString> cells;
    int messages = 0;
};

TEST_F(ZmNumberEditInGrid, AValueOutOfRangeKeepsTheEditorOverTheCell)
{
    input.Press(VK_RETURN);
    ASSERT_TRUE(number->Visible());
    EXPECT_TRUE(number->Focused());
    EXPECT_EQ(number->Text(), u"12,5") << "the cell's text, plain for editing";
    // 150 is above the maximum of 100. One message appears, the editor stays with the entry value
    // reformatted as 12,50, and the row does not change.
    input.Type(u"150");
    input.Press(VK_RETURN);
    EXPECT_EQ(messages, 1);
    EXPECT_TRUE(number->Visible()) << "the grid is not told";
    EXPECT_TRUE(number->Focused());
    EXPECT_EQ(number->Text(), u"12,50") << "the value of the entry";
    EXPECT_EQ(grid->Row(), 1);
    EXPECT_TRUE(cells.empty()) << "OnExit is not raised";
    // All the text is selected before typing. '.' becomes ',', and 99,5 is within range, so the
    // editor closes, OnExit stores 99,50 and Enter moves to row 2.
    number->SelectAll();
    input.Type(u"99.5");
    input.Press(VK_RETURN);
    EXPECT_EQ(messages, 1);
    EXPECT_FALSE(number->Visible());
    EXPECT_EQ((cells[{1, 1}]), u"99,50") << "the formatted value reaches the cell";
    EXPECT_EQ(grid->Row(), 2) << "Enter moves on";
    Snapshot(form, u"number_edit_in_grid");
}

} // namespace
