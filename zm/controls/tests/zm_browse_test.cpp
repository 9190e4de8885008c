// The text browser: layers of a line, frame characters drawn as meeting lines (pixels), blocks,
// lines fetched once while painting, scroll steps, keys, colours.

#include <map>

#include "platform/controls/stdctrls.h"
#include "platform/testkit/ui_test.h"
#include "zm/controls/zm_browse.h"

namespace
{

// Exists only to reach the protected check_draw; the last test shows that, for one browser, a
// row's first requested cell answers true and a later cell of the same row answers false.
class ProbeBrowse : public ZM_browse
{
public:
    using ZM_browse::ZM_browse;
    bool CheckDraw(int col, int row) { return check_draw(col, row); }
};

class BrowseTest : public testkit::UiTest
{
protected:
    void SetUp() override
    {
        UiTest::SetUp();
        form = NewForm(400, 300);
        browse = Add<ProbeBrowse>(form, 10, 10, 300, 200);
        // The pixel checks below place cell 0 at x 0, y 0 of what PixelAt reads, and that holds
        // only without a border.
        browse->SetBorderStyle(bsNone);
        // Every request is counted in fetched before the bounds check, so requests past the end
        // are counted too. Returning false past the last entry of lines is what stops a fill that
        // was given no count.
        browse->GetTextLine = [this](TObject*, int row, AnsiString& line, void*)
        {
            ++fetched[row];
            if (row >= static_cast<int>(lines.size())) return false;
            line = lines[static_cast<size_t>(row)];
            return true;
        };
        form->Show();
        input.Pump();
    }
    bool Ink(int x, int y)
    {
        // The pixel must match the window-text colour after ColorToRGB exactly; any other colour
        // counts as no ink.
        return testkit::PixelAt(browse, x, y) == static_cast<TColor>(ColorToRGB(clWindowText));
    }

    TForm* form = nullptr;
    ProbeBrowse* browse = nullptr;
    std::vector<AnsiString> lines;
    std::map<int, int> fetched;
};

TEST_F(BrowseTest, WithoutAHandlerTheBrowserSaysSo)
{
    browse->GetTextLine = nullptr;
    // With no handler, both fill and prepare leave one row that holds the message text in cell (0,
    // 0).
    browse->fill(nullptr, 0);
    EXPECT_EQ(browse->RowCount(), 1);
    EXPECT_EQ(browse->Cells(0, 0), u"Brak funkcji danych !");
    browse->prepare(nullptr, 0, 10);
    EXPECT_EQ(browse->Cells(0, 0), u"Brak funkcji danych !");
}

TEST_F(BrowseTest, FillReadsLinesUntilTheHandlerEndsThem)
{
    lines = {"one", "two", "three"};
    browse->fill(nullptr, 0);
    EXPECT_EQ(browse->RowCount(), 3);
    EXPECT_EQ(browse->Cells(0, 2), u"three");
    // Cleared so that fetched holds only the second fill's requests. With a count of 2, rows 0 and
    // 1 are read and row 2 is never asked for, although lines still has three entries.
    fetched.clear();
    browse->fill(nullptr, 2);
    EXPECT_EQ(browse->RowCount(), 2);
    EXPECT_EQ(fetched.size(), 2u) << "a known count is not exceeded";
}

TEST_F(BrowseTest, DoubleFrameLinesMeetAcrossCells)
{
    // Three rows made only of frame codes. The text layer gets a blank for each code, and the
    // lines come from drawing alone.
    lines = {"\xC9\xCD\xCD\xBB", "\xBA  \xBA", "\xC8\xCD\xCD\xBC"};
    browse->fill(nullptr, 0);
    EXPECT_EQ(browse->Cells(0, 0), u"    ") << "the text layer has blanks for frame codes";
    input.Pump();
    Snapshot(browse, u"browse_double_frame");
    // The pixel numbers below hold only for 7 px cells and a 1 px pen, so a different font or pen
    // stops the test here instead of failing pixel by pixel.
    ASSERT_EQ(browse->CharWidth(), 7);
    ASSERT_EQ(browse->Canvas()->Pen()->Width(), 1);
    // Cell i spans x 7i..7i+6, centre 7i+3; y 0..16, centre 8; double lines at +-1.
    for (int x = 2; x <= 25; ++x)
        EXPECT_TRUE(Ink(x, 7)) << "outer top line at x " << x;
    // The loop above checks the outer line at y 7 from x 2 (cell 0 centre 3 minus 1) to x 25 (cell
    // 3 centre 24 plus 1). The inner line at y 9 starts and ends one pixel further in, at x 4 and
    // x 23, where the corners' inner verticals meet it.
    for (int x = 4; x <= 23; ++x)
        EXPECT_TRUE(Ink(x, 9)) << "inner top line at x " << x;
    EXPECT_FALSE(Ink(3, 8)) << "between the double lines";
    EXPECT_FALSE(Ink(1, 7)) << "the corner ends at its outer vertical line";
    // Below the centre only the verticals remain: cell 0 has them at x 2 and 4 with a gap at its
    // centre 3, and cell 3 has them at x 23 and 25 with a gap at 24.
    EXPECT_TRUE(Ink(2, 12));
    EXPECT_TRUE(Ink(4, 12));
    EXPECT_FALSE(Ink(3, 12));
    EXPECT_TRUE(Ink(25, 12));
    EXPECT_TRUE(Ink(23, 12));
    EXPECT_FALSE(Ink(24, 12));
    // The verticals of row 1 continue them.
    int rowTop = browse->CellRect(0, 1).top;
    // CellRect gives row 1's top whatever the row height, so one pixel below it the verticals must
    // sit at the same x 2 and 4.
    EXPECT_TRUE(Ink(2, rowTop + 1));
    EXPECT_TRUE(Ink(4, rowTop + 1));
}

TEST_F(BrowseTest, WithAOnePixelPenTheCentrePixelIsPainted)
{
    lines = {"\xBF"}; // top-right corner: left arm to the centre, bottom arm up to it
    browse->fill(nullptr, 0);
    input.Pump();
    // The centre (3, 8) is inked. The left arm runs from x 0 up to the centre and stops there, so
    // x 4 is clear. The bottom arm reaches y 16, the cell's last pixel row, and nothing is drawn
    // above the centre at y 7.
    EXPECT_TRUE(Ink(3, 8));
    EXPECT_TRUE(Ink(0, 8));
    EXPECT_FALSE(Ink(4, 8));
    EXPECT_TRUE(Ink(3, 16));
    EXPECT_FALSE(Ink(3, 7));
}

TEST_F(BrowseTest, BlocksFillTheirPartOfTheCell)
{
    lines = {"\xDB\xDD"};
    browse->fill(nullptr, 0);
    input.Pump();
    // The first code fills its whole cell, from corner (0, 0) to corner (6, 16); the second fills
    // only the left part of cell 1, x 7 to 9.
    EXPECT_TRUE(Ink(0, 0));
    EXPECT_TRUE(Ink(6, 16));
    EXPECT_TRUE(Ink(7, 5));
    EXPECT_TRUE(Ink(9, 5));
    EXPECT_FALSE(Ink(10, 5)) << "left half of 7 px is 3 px";
}

TEST_F(BrowseTest, TheReducedSetKeepsPolishLettersAsText)
{
    // With FullGrahics off, the first byte stays a letter in the text layer (column 0). The
    // graphics layer in column 1 keeps a blank in that place, followed by the other two codes.
    browse->FullGrahics = false;
    lines = {"\xB3\xEE\xB2"};
    browse->fill(nullptr, 0);
    EXPECT_EQ(browse->Cells(0, 0), u"ł  ");
    EXPECT_EQ(AnsiString(browse->Cells(1, 0)).str(), std::string(" \xEE\xB2"));
    input.Pump();
    // Cell 1 has its centre at x 10, so y 1 near its top is inked only by a line through the full
    // cell height. Cell 2's centre (17, 8) stays clear.
    EXPECT_TRUE(Ink(10, 1)) << "EE is the vertical line";
    EXPECT_FALSE(Ink(17, 8)) << "B2 draws nothing";
    // ChangeText may alter both layers.
    browse->ChangeText = [](TObject*, int, AnsiString& text, AnsiString& graphics)
    {
        text = "changed";
        graphics = "";
    };
    // ChangeText receives both layers by reference. Refilling applies it, and cell (0, 0) shows
    // the text it wrote.
    browse->fill(nullptr, 0);
    EXPECT_EQ(browse->Cells(0, 0), u"changed");
}

TEST_F(BrowseTest, ALongLineGivesAtMostTwentyWiderSteps)
{
    ASSERT_EQ(browse->StepWidth(), 17); // text height 13 + 4
    // 109 characters at 7 px make 763 px. Twenty steps of 39 px give 780 px, which covers them,
    // while steps of 38 px would give only 760.
    lines = {AnsiString(std::string(109, 'x'))};
    browse->fill(nullptr, 0);
    EXPECT_EQ(browse->ColCount(), 20);
    EXPECT_EQ(browse->StepWidth(), 39);
    EXPECT_EQ(browse->ColWidths(7), 39);
}

TEST_F(BrowseTest, PreparedLinesAreFetchedOnceWhilePainting)
{
    lines.assign(200, "line");
    // prepare requests no line by itself. Rows are fetched only when painted, and the first paint
    // asks only for rows in view.
    browse->prepare(nullptr, 10, 200);
    EXPECT_TRUE(fetched.empty());
    input.Pump();
    ASSERT_FALSE(fetched.empty());
    int seen = static_cast<int>(fetched.size());
    EXPECT_LT(seen, 20) << "only rows in view";
    // A full repaint must not ask again, so every row seen keeps a count of 1.
    browse->Invalidate();
    input.Pump();
    for (auto& [row, count] : fetched)
        EXPECT_EQ(count, 1) << "row " << row;
    EXPECT_EQ(browse->Cells(0, 3), u"line");
}

TEST_F(BrowseTest, KeysScrollTheView)
{
    lines.assign(100, "short");
    browse->fill(nullptr, 0);
    browse->SetFocus();
    input.Pump();
    input.Press(VK_DOWN);
    input.Press(VK_DOWN);
    EXPECT_EQ(browse->TopRow(), 2);
    input.Press(VK_UP);
    EXPECT_EQ(browse->TopRow(), 1);
    input.Press(VK_RIGHT);
    EXPECT_EQ(browse->LeftCol(), 0) << "a line that fits does not scroll";
    // 90 characters at 7 px make 630 px, wider than the 300 px control, so after refilling, Right
    // moves LeftCol by one step.
    lines.assign(100, AnsiString(std::string(90, 'x')));
    browse->fill(nullptr, 0);
    input.Press(VK_RIGHT);
    EXPECT_EQ(browse->LeftCol(), 1);
    input.Press(VK_LEFT);
    EXPECT_EQ(browse->LeftCol(), 0);
}

TEST_F(BrowseTest, ColoursFollowTheFocus)
{
    // The edit takes focus first so the browser is painted unfocused. Colour slot 1 shows then,
    // and slot 3 once the browser has focus. The point (100, 5) lies past the single character of
    // row 0, on background.
    auto* edit = Add<TEdit>(form, 10, 250, 100, 21);
    edit->SetFocus();
    browse->set_color(1, clYellow);
    browse->set_color(3, clAqua);
    lines = {"a"};
    browse->fill(nullptr, 0);
    input.Pump();
    EXPECT_EQ(testkit::PixelAt(browse, 100, 5), clYellow);
    browse->SetFocus();
    input.Pump();
    EXPECT_EQ(testkit::PixelAt(browse, 100, 5), clAqua);
    Snapshot(browse, u"browse_focused");
}

TEST_F(BrowseTest, EachBrowserKeepsItsOwnDrawingState)
{
    // check_draw state is kept per browser. browse has just answered for (0, 1), but other has
    // answered nothing yet, so its first call counts as a first cell whatever the column.
    auto* other = Add<ProbeBrowse>(form, 10, 220, 300, 60);
    EXPECT_TRUE(browse->CheckDraw(0, 0));
    EXPECT_FALSE(browse->CheckDraw(1, 0)) << "the rest of a row painted at its first cell";
    EXPECT_TRUE(browse->CheckDraw(0, 1));
    // Another browser's next cell is not mistaken for this one's.
    EXPECT_TRUE(other->CheckDraw(1, 1));
}

} // namespace
