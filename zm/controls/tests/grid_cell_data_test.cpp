// The cell record, its flags and colours, the default tables and cell measuring.

#include <gtest/gtest.h>

#include "platform/gfx/font_engine.h"
#include "zm/controls/grid_cell_data.h"
#include "zm/controls/tests/dc_fixture.h"
#include "zm/controls/zm_colors.h"
#include "zm/controls/zm_standard_grid.h"

namespace
{

// The services of a grid, standing in for the standard grid.
class FakeGrid : public GridCellServices
{
public:
    // The table pointer starts null, so records made on this grid use the default text-element
    // table until a test assigns its own, as ColoursByStateInOrder does.
    TEXT_ELEM* TextElemTable() override { return table; }
    // Only font index 0 resolves; every other index gives null, so the records here work with a
    // single font entry.
    ZM_FONT* FontEntry(int index) override { return index == 0 ? &font : nullptr; }
    ZM_Colors* Colors() override { return &colors; }
    bool RowSelect() override { return rowSelect; }
    bool Focused() override { return focused; }
    // The column count follows the widths vector: three columns of 50, 60 and 70 which, with a
    // one-pixel grid line after each, add up to the 183 pixels that SetEmptyText spans.
    int ColCount() override { return static_cast<int>(widths.size()); }
    int ColWidth(int col) override { return widths[static_cast<size_t>(col)]; }
    int GridLineWidth() override { return 1; }
    // Row 3 is the current row unless a test changes it, which is why a merged cell on row 3 of a
    // focused grid gains the 0x01 and 0x02 flags while one on row 4 does not.
    bool IsCurrentRow(int row) override { return row == currentRow; }
    // Stores the value of the record passed through GridCellData::InvokeCustomEditor; it stays -1
    // while the call never reaches the grid.
    void InvokeCustomEditor(GridCellData& cell) override { invoked = cell.value; }

    TEXT_ELEM* table = nullptr;
    TFont fontObject;
    // A real TFont sits behind entry 0 so setCanvasFont has a name to copy; the line height is 13
    // and the character width 5.
    ZM_FONT font{&fontObject, 13, 5};
    ZM_Colors colors;
    bool rowSelect = false;
    bool focused = false;
    std::vector<int> widths{50, 60, 70};
    int currentRow = 3;
    int64_t invoked = -1;
};

class CellData : public ::testing::Test
{
protected:
    FakeGrid m_grid;
};

// Lets expected colours be written as the plain hex values the tables hold.
TColor C(int v)
{
    return static_cast<TColor>(v);
}

TEST_F(CellData, FreshRecord)
{
    // A default-constructed record: the three colour fields hold 0x1FFFFFFF, which the record
    // treats as no override, and it has no grid.
    GridCellData d;
    EXPECT_TRUE(d.checkEnabled);
    EXPECT_EQ(d.textColor, static_cast<TColor>(0x1FFFFFFF));
    EXPECT_EQ(d.backgroundColor, static_cast<TColor>(0x1FFFFFFF));
    EXPECT_EQ(d.borderColor, static_cast<TColor>(0x1FFFFFFF));
    EXPECT_EQ(d.grid, nullptr);
    d.textColor = clBlack; // 0 is black, not "none"
    // Without a grid the record reads element 9 of the default table for a plain cell, and the
    // explicit text colour replaces the element's font colour even though it is zero.
    d.UpdateFontAndColors();
    EXPECT_EQ(d.textElem.fontColor, clBlack);
    EXPECT_EQ(d.textElem.backColor, C(0xFFFFFF)); // element 9
    // GetBorderColor returns its argument while borderColor is unset and the field once it is set.
    EXPECT_EQ(d.GetBorderColor(clRed), clRed);
    d.borderColor = clBlue;
    EXPECT_EQ(d.GetBorderColor(clRed), clBlue);
}

TEST_F(CellData, InitFromTheDrawState)
{
    struct Case
    {
        TGridDrawState state;
        bool rowSelect, focused;
        int row;
        int flags, type;
    };
    // Each case pairs a draw state and the grid's row-select and focus settings with the flags and
    // cell type init must derive. A fixed cell gives flag 4, and cell type 1 only on row 0. A
    // selected cell gets flag 1, plus 2 when the draw state is focused or when the grid both
    // selects whole rows and has focus.
    const Case cases[] = {
        {TGridDrawState() << gdFixed, false, false, 0, 4, 1},
        {TGridDrawState() << gdFixed, false, false, 2, 4, 0},
        {TGridDrawState() << gdFocused << gdSelected, false, false, 1, 3, 0},
        {TGridDrawState() << gdSelected, true, true, 1, 3, 0},
        {TGridDrawState() << gdSelected, true, false, 1, 1, 0},
        {TGridDrawState() << gdSelected, false, true, 1, 1, 0},
        {TGridDrawState(), false, false, 0, 0, 0},
    };
    for (const Case& c : cases)
    {
        m_grid.rowSelect = c.rowSelect;
        m_grid.focused = c.focused;
        // A fresh record per case, seeded with old text and a font size so the test shows init
        // clears both.
        GridCellData d;
        d.text = u"old";
        d.fontSize = 9;
        // The column argument 2 becomes colId; init also resets drawFlags to 63 and textFlags to
        // DT_WORDBREAK whatever they held before.
        d.init(&m_grid, nullptr, 2, c.row, TRect(1, 2, 3, 4), c.state);
        EXPECT_EQ(d.stateFlags, c.flags);
        EXPECT_EQ(d.cellType, c.type);
        EXPECT_EQ(d.colId, 2);
        EXPECT_EQ(d.drawFlags, 63);
        EXPECT_EQ(d.textFlags, DT_WORDBREAK);
        EXPECT_TRUE(d.text.IsEmpty());
        EXPECT_EQ(d.fontSize, 0);
        EXPECT_EQ(d.rect, TRect(1, 2, 3, 4));
    }
}

TEST_F(CellData, FlagHelpers)
{
    GridCellData d;
    // IsStateFlag is true only when every bit of the mask is set, so 0x3 fails while only 0x1 is
    // present.
    d.AddStateFlag(0x1);
    EXPECT_FALSE(d.IsStateFlag(0x3));
    EXPECT_TRUE(d.IsStateFlag(0x1));
    // DisableEditor and EnableEditor each set their own bit (0x08 or 0x10) and clear the other's,
    // so the two states exclude each other.
    d.DisableEditor();
    EXPECT_TRUE(d.IsStateFlag(0x08));
    EXPECT_FALSE(d.IsStateFlag(0x10));
    d.EnableEditor();
    EXPECT_TRUE(d.IsStateFlag(0x10));
    EXPECT_FALSE(d.IsStateFlag(0x08));
    d.AddTextFlag(DT_CENTER);
    d.RemoveTextFlag(DT_WORDBREAK);
    EXPECT_TRUE(d.IsTextFlag(DT_CENTER));
    // Adding 0x21 and removing 0x01 leaves 0x20, so the all-bits check on 0x21 fails.
    d.AddDrawFlag(0x21);
    d.RemoveDrawFlag(0x01);
    EXPECT_TRUE(d.IsDrawFlag(0x20));
    EXPECT_FALSE(d.IsDrawFlag(0x21));
}

TEST_F(CellData, TextElementOfEachCellType)
{
    // The text-element index for cell types 0 to 11 in order; a type outside the table, such as
    // -1, falls back to element 9 like a plain cell.
    const int expected[] = {9, 1, 9, 9, 17, 15, 14, 5, 2, 11, 19, 9};
    GridCellData d;
    for (int type = 0; type <= 11; ++type)
    {
        d.cellType = type;
        EXPECT_EQ(d.getTextElemIndex(), expected[type]) << type;
    }
    d.cellType = -1;
    EXPECT_EQ(d.getTextElemIndex(), 9);
}

TEST_F(CellData, ColoursByStateInOrder)
{
    GridCellData d;
    // States are applied in a fixed order: with 0x01 and 0x02 both set, the focused colours
    // (element 3's text on clHighlight) win over the selected ones.
    d.stateFlags = 0x01 | 0x02; // focus wins over selection
    d.UpdateFontAndColors();
    EXPECT_EQ(d.textElem.fontColor, default_text_elem[3].fontColor);
    EXPECT_EQ(d.textElem.backColor, clHighlight);

    // With the link bit set the text stays 0xFF0000 under selection on a 0xC0C0C0 background, yet
    // an explicit textColor still takes priority.
    d.stateFlags = 0x01 | 0x8000; // a link keeps its blue text when selected
    d.UpdateFontAndColors();
    EXPECT_EQ(d.textElem.fontColor, C(0xFF0000));
    EXPECT_EQ(d.textElem.backColor, C(0xC0C0C0));
    d.textColor = clGreen;
    d.UpdateFontAndColors();
    EXPECT_EQ(d.textElem.fontColor, clGreen);

    GridCellData u;
    // The 0x08 bit gives the background 0xFAF1E9 whatever the cell type, while the text colour
    // still comes from the type's element: type 5 maps to element 15, whose 0x008000 is kept.
    u.stateFlags = 0x08;
    u.cellType = 0;
    u.UpdateFontAndColors();
    EXPECT_EQ(u.textElem.backColor, C(0xFAF1E9));
    u.cellType = 5; // element 15 keeps its own text colour
    u.UpdateFontAndColors();
    EXPECT_EQ(u.textElem.fontColor, C(0x008000));
    EXPECT_EQ(u.textElem.backColor, C(0xFAF1E9));
    // Adding 0x04 switches the background to clBtnFace, and an explicit backgroundColor overrides
    // that as well.
    u.stateFlags = 0x04 | 0x08;
    u.UpdateFontAndColors();
    EXPECT_EQ(u.textElem.backColor, clBtnFace);
    u.backgroundColor = clYellow;
    u.UpdateFontAndColors();
    EXPECT_EQ(u.textElem.backColor, clYellow);

    // A grid's own table is used when it has one.
    TEXT_ELEM own[20];
    // All 20 default elements are copied so that only element 9 differs; after init with the fake
    // grid, UpdateFontAndColors reads this table instead of the default one.
    std::copy(default_text_elem, default_text_elem + 20, own);
    own[9].backColor = clAqua;
    m_grid.table = own;
    GridCellData g;
    g.init(&m_grid, nullptr, 0, 1, TRect(), TGridDrawState());
    g.UpdateFontAndColors();
    EXPECT_EQ(g.textElem.backColor, clAqua);
}

TEST_F(CellData, ErrorColourFontAndEditor)
{
    GridCellData d;
    d.init(&m_grid, nullptr, 0, 1, TRect(), TGridDrawState());
    d.UpdateFontAndColors();
    // Bit 0x80 makes GetTextColor return the error colour from the grid's ZM_Colors; a record
    // without a grid gives 0x0000FF instead.
    d.AddStateFlag(0x80);
    m_grid.colors.set_colors(ZM_Colors::ErrorColor, clFuchsia);
    EXPECT_EQ(d.GetTextColor(), clFuchsia);
    GridCellData alone;
    alone.AddStateFlag(0x80);
    EXPECT_EQ(alone.GetTextColor(), C(0x0000FF));

    m_grid.fontObject.SetName(u"Arial");
    TBitmap b(2, 2);
    // The four bits together turn on bold, italic, strike-out and underline; fontSize 12 sets the
    // size, while the name comes from the grid's font entry 0.
    d.stateFlags = 0x40 | 0x4000 | 0x0800 | 0x8000;
    d.fontSize = 12;
    d.setCanvasFont(b.Canvas());
    TFont* f = b.Canvas()->Font();
    EXPECT_EQ(f->Name(), u"Arial");
    EXPECT_TRUE(f->Style().Contains(fsBold));
    EXPECT_TRUE(f->Style().Contains(fsItalic));
    EXPECT_TRUE(f->Style().Contains(fsStrikeOut));
    EXPECT_TRUE(f->Style().Contains(fsUnderline));
    EXPECT_EQ(f->Size(), 12);

    // InvokeCustomEditor hands the record to the grid, which stores 77 here; with no grid the call
    // does nothing.
    d.value = 77;
    d.InvokeCustomEditor();
    EXPECT_EQ(m_grid.invoked, 77);
    alone.InvokeCustomEditor(); // nothing without a grid
}

TEST_F(CellData, EmptyTextMergedCellsAndLinks)
{
    GridCellData d;
    // SetEmptyText turns the record into a full-width message row: left 0, right 50 + 60 + 70 + 3
    // = 183, cell type 8, state flag 8, text2 cleared, and the text centred with word breaks.
    d.init(&m_grid, nullptr, 1, 3, TRect(5, 5, 20, 20), TGridDrawState());
    d.text2 = u"second";
    d.SetEmptyText(u"No rows");
    EXPECT_EQ(d.rect.left, 0);
    EXPECT_EQ(d.rect.right, 183);
    EXPECT_EQ(d.cellType, 8);
    EXPECT_EQ(d.stateFlags, 8);
    EXPECT_EQ(d.text, u"No rows");
    EXPECT_TRUE(d.text2.IsEmpty());
    EXPECT_TRUE(d.IsTextFlag(DT_CENTER | DT_WORDBREAK));

    GridCellData m;
    m.init(&m_grid, nullptr, 1, 3, TRect(), TGridDrawState());
    m_grid.focused = true;
    // SetMergedCell adds 0x20, and also 0x01 and 0x02 on the grid's current row while the grid is
    // focused; row 4 gets 0x20 alone.
    m.SetMergedCell(true);
    EXPECT_EQ(m.stateFlags, 0x20 | 0x01 | 0x02);
    GridCellData n;
    n.init(&m_grid, nullptr, 1, 4, TRect(), TGridDrawState());
    n.SetMergedCell(true);
    EXPECT_EQ(n.stateFlags, 0x20);

    struct Case
    {
        const char16_t* text;
        bool link;
    };
    const Case cases[] = {{u"  https://example.org", true},
                          {u"http://a", true},
                          {u"HTTPS://example.org", false},
                          {u"see https://example.org", false},
                          {u"", false}};
    for (const Case& c : cases)
    {
        GridCellData l;
        l.text = c.text;
        l.CheckIsTextLink();
        EXPECT_EQ(l.IsStateFlag(0x8000), c.link) << UnicodeString(c.text).utf8();
    }
}

TEST(DefaultTables, TextAndFontElements)
{
    // Element names are 8-bit strings, compared after conversion through AnsiString.
    EXPECT_EQ(UnicodeString(AnsiString(default_text_elem[1].name)), u"Nag\u0142\u00F3wek tabeli");
    EXPECT_EQ(UnicodeString(AnsiString(default_text_elem[4].name)), u"Pole wyr\u00F3\u017Cnione");
    EXPECT_EQ(UnicodeString(AnsiString(default_text_elem[11].name)), u"Teksty przegl\u0105dane");
    EXPECT_EQ(default_text_elem[17].fontIndex, 9);
    EXPECT_EQ(default_text_elem[17].fontColor, static_cast<TColor>(0xFF00FF));
    EXPECT_EQ(default_text_elem[0].backColor, clHighlight);
    // The reserved field of every text element is zero.
    for (const TEXT_ELEM& e : default_text_elem)
        EXPECT_EQ(e.reserved, 0);
    EXPECT_STREQ(default_font_elem[8].name, "Courier New");
    EXPECT_EQ(default_font_elem[8].pitch, 2);
    EXPECT_EQ(default_font_elem[10].style, 8);
    EXPECT_EQ(default_font_elem[5].style, 1);
    EXPECT_EQ(default_font_elem[11].charset, 238);
}

TEST(CellMeasuring, HeightsWidthsAndHelpers)
{
    // Every glyph of the fixed-metrics engine is 5 pixels wide and 10 high, as the width 15 for
    // "abc" and the bottom 10 below show.
    pal::ScopedFontEngine engine(pal::CreateFixedMetricsFontEngine(5, 10));
    DcFixture f(10, 10);
    TFont font;
    ZM_FONT zf{&font, 10, 6};
    EXPECT_EQ(calcCellHeight(f.dc(), &zf, 100, 1, u"", 0), 14);
    EXPECT_EQ(calcCellHeight(f.dc(), &zf, 100, 1, u"abc", DT_WORDBREAK), 14);
    EXPECT_EQ(calcCellHeight(f.dc(), &zf, 100, 3, u"abc", DT_WORDBREAK), 34);
    // 26 - 6 = 20 pixels: four characters a line.
    EXPECT_EQ(calcCellHeight(f.dc(), &zf, 26, 1, u"abcd efgh ij", DT_WORDBREAK), 34);
    // This overload takes width and margin directly: 26 - 6 leaves 20 pixels, so "abcd efgh" makes
    // two lines, 2 × 10 + 4 = 24.
    EXPECT_EQ(calcCellHeight(f.dc(), 26, 6, DT_WORDBREAK, u"abcd efgh"), 24);
    // Without the two flags the width is the text alone, 3 × 5 = 15.
    EXPECT_EQ(calcCellWidth(f.dc(), &zf, u"abc", false, false, 0, nullptr), 15);
    TRect io(10, 0, 200, 50);
    // With both flags set the width adds 10, 10 and the font's character width 6 to the text's 15;
    // the passed rectangle ends at right 41 and bottom 10.
    EXPECT_EQ(calcCellWidth(f.dc(), &zf, u"abc", true, true, 0, &io), 10 + 15 + 10 + 6);
    EXPECT_EQ(io.right, 41);
    EXPECT_EQ(io.bottom, 10);

    TGridRect g{1, 2, 3, 4};
    // Both corners belong to the rectangle: columns 1 to 3 and rows 2 to 4, so column 0 and row 5
    // fall outside.
    EXPECT_TRUE(PointInGridRect(1, 2, g));
    EXPECT_TRUE(PointInGridRect(3, 4, g));
    EXPECT_FALSE(PointInGridRect(0, 3, g));
    EXPECT_FALSE(PointInGridRect(2, 5, g));
    // The mixed state maps to image 2, and the undefined value 7 to image 3.
    EXPECT_EQ(set_visible_3_image_index(VISIBLE_3_MIXED), 2);
    EXPECT_EQ(set_visible_3_image_index(static_cast<VISIBLE_3_type>(7)), 3);
}

TEST_F(CellData, RecordsKeepTheServicesTheyWereMadeWithWhileGridsComeAndGo)
{
    // init captures the services it is given; a real grid made afterwards changes nothing, as
    // initCellState still asks the fake grid for its row-select and focus answers.
    m_grid.rowSelect = true;
    m_grid.focused = true;
    GridCellData d;
    d.init(&m_grid, nullptr, 0, 1, TRect(), TGridDrawState() << gdSelected);
    auto* real = make<ZM_standard_grid>(nullptr);
    d.initCellState();
    EXPECT_EQ(d.stateFlags, GCS_SELECTED | GCS_FOCUSED) << "still the stand-in's answers";
    EXPECT_EQ(d.services, &m_grid);

    GridCellData own;
    // The overload taking a grid stores it as both services and grid; a fresh grid has no focus,
    // so the selected cell gets GCS_SELECTED alone.
    own.init(real, 0, 1, TRect(), TGridDrawState() << gdSelected);
    EXPECT_EQ(own.services, static_cast<GridCellServices*>(real));
    EXPECT_EQ(own.grid, real);
    EXPECT_EQ(own.stateFlags, GCS_SELECTED) << "a grid without focus";
    real->Free();
}

} // namespace
