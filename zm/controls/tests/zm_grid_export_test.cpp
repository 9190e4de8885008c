// The grid export over a hand-made cell table: CSV bytes, the workbook read back by an independent
// reader, the number parser and the joining of merged areas.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/gfx/font.h"
#include "platform/rtl/string_list.h"
#include "platform/testkit/temp_folder.h"
#include "platform/testkit/xlsx_facts.h"
#include "platform/win32/windows.h"
#include "platform/xls/xls_read_write_ii5.h"
#include "zm/controls/text_elem.h"
#include "zm/controls/zm_grid_export.h"

using ::testing::Contains;
using ::testing::HasSubstr;
using ::testing::Not;

namespace
{

struct TableCell
{
    UnicodeString text;
    int textFlags = DT_LEFT;
    int state = 0;
    int fontIndex = 0;
    TColor fontColor = clBlack;
    TColor backColor = clWhite;
};

// A grid as a table: widths or heights of -1 hide a column or row.
class TableSource : public GridExportSource
{
public:
    TableSource(std::vector<int> widths, std::vector<int> heights)
        : widths(std::move(widths)), heights(std::move(heights))
    {
        // The member heights is used here because the parameter of the same name has already been
        // moved from and would give zero rows; the table is rows by columns, indexed
        // cells[row][col].
        cells.assign(this->heights.size(), std::vector<TableCell>(this->widths.size()));
        fonts[0].SetName(u"Tahoma");
        fonts[0].SetSize(8);
        fonts[0].SetCharset(EASTEUROPE_CHARSET);
        fonts[1].SetName(u"Arial");
        fonts[1].SetSize(12);
        zmFonts[0] = {&fonts[0], 13, 5};
        zmFonts[1] = {&fonts[1], 18, 7};
    }

    int ExportColCount() override { return static_cast<int>(widths.size()); }
    int ExportRowCount() override { return static_cast<int>(heights.size()); }
    int ExportColWidth(int pos) override { return widths[pos]; }
    int ExportRowHeight(int row) override { return heights[row]; }
    // Returns false for any cell in a hidden column or row, so the exporter skips it. The shared
    // cell is reset, so no text, flags or fonts carry over from the cell before.
    bool PrepareExportCell(int pos, int row) override
    {
        if (widths[pos] < 0 || heights[row] < 0) return false;
        cell = GridCellData();
        cell.col = pos;
        cell.row = row;
        return true;
    }
    GridCellData& InvokeExportCellData() override
    {
        // Counts every data request.
        ++dataEvents;
        const TableCell& t = cells[cell.row][cell.col];
        cell.text = t.text;
        cell.textFlags = t.textFlags;
        // The current cell is selected and focused, as on the screen.
        cell.stateFlags = t.state | (cell.row == 1 && cell.col == 1 ? GCS_SELECTED | GCS_FOCUSED : 0);
        return cell;
    }
    void UpdateExportCellFonts() override
    {
        const TableCell& t = cells[cell.row][cell.col];
        cell.textElem.fontIndex = t.fontIndex;
        cell.textElem.fontColor = t.fontColor;
        // The selection colour, which must not reach the file.
        cell.textElem.backColor = cell.IsStateFlag(GCS_SELECTED) ? clHighlight : t.backColor;
    }
    // Only indices 0 and 1 have fonts: font 0 is Tahoma 8 with the east-European charset, and font
    // 1 is Arial 12.
    ZM_FONT* ExportFont(int index) override { return &zmFonts[index]; }

    std::vector<int> widths, heights;
    std::vector<std::vector<TableCell>> cells;
    GridCellData cell;
    TFont fonts[2];
    ZM_FONT zmFonts[2];
    int dataEvents = 0;
};

class GridExport : public TempFolder
{
protected:
    // Exports into an in-memory workbook in Excel 2007 format and writes it as grid.xlsx in the
    // temp folder. The file is then read back with the testkit reader as text lines such as "colpx
    // 1 80" or "cell B1 s 'Nazwa'", which the tests match.
    std::vector<std::string> ExportAndRead(TableSource& source)
    {
        TXLSReadWriteII5 book(nullptr);
        book.SetVersion(xvExcel2007);
        GridToXlsExporter exporter;
        exporter.Export(&source, &book);
        book.SetFilename(W("grid.xlsx"));
        book.Write();
        return testkit::ReadXlsxFacts(L("grid.xlsx"));
    }
};

TEST_F(GridExport, CsvLeavesOutPositionZeroHiddenCellsAndMergedTextsAndDoublesQuotes)
{
    // Positions: 0 the selection column, 1 and 3 shown, 2 hidden; rows: 0 header, 1, 2 hidden, 3.
    TableSource source({20, 80, -1, 60}, {20, 18, -1, 18});
    // Row 0 is the header; the text in hidden position 2 must never reach the output.
    source.cells[0] = {{u"sel"}, {u"Nazwa"}, {u"Ukryta"}, {u"Cena"}};
    source.cells[1] = {{u"x"}, {u"Rura \"PE\" 32"}, {u"-"}, {u"1 234,50"}};
    source.cells[3] = {{u"x"}, {u"Żółw Ж €"}, {u"-"}, {u""}};
    source.cells[3][1].state = GCS_MERGED; // a merged cell gives an empty field
    source.cells[3][3].text = u"ends;with;semicolons";

    TStringList lines;
    // Position 0 and hidden position 2 are skipped, so each line holds the quoted fields of
    // positions 1 and 3, each field followed by a semicolon.
    exportCsvContent(source, &lines);
    ASSERT_EQ(lines.Count(), 4);
    EXPECT_EQ(lines.Strings(0), u"\"Nazwa\";\"Cena\";");
    // Quotes inside a text are doubled, and the field stays wrapped in one pair of quotes.
    EXPECT_EQ(lines.Strings(1), u"\"Rura \"\"PE\"\" 32\";\"1 234,50\";");
    EXPECT_EQ(lines.Strings(2), u""); // a hidden row: every cell refuses
    // Semicolons inside the text need no escaping because the field is quoted.
    EXPECT_EQ(lines.Strings(3), u"\"\";\"ends;with;semicolons\";");

    // Clearing the merged flag lets row 3 carry its non-ASCII text into the written file.
    source.cells[3][1].state = 0;
    lines.Clear();
    exportCsvContent(source, &lines);
    ASSERT_TRUE(WriteCsvLines(&lines, W("grid.csv")));
    // Every line ends in CRLF, the empty hidden row too, and the non-ASCII text is written as
    // multi-byte UTF-8 after a leading byte-order mark.
    const std::string expected =
        "\xEF\xBB\xBF"
        "\"Nazwa\";\"Cena\";\r\n"
        "\"Rura \"\"PE\"\" 32\";\"1 234,50\";\r\n"
        "\r\n"
        "\"\xC5\xBB\xC3\xB3\xC5\x82w \xD0\x96 \xE2\x82\xAC\";\"ends;with;semicolons\";\r\n";
    EXPECT_EQ(Get("grid.csv"), expected);
}

// Writing fails both when the parent folder does not exist and when the path names a folder.
TEST_F(GridExport, CsvThatCannotBeWrittenAnswersFalse)
{
    TStringList lines;
    lines.Add(u"\"a\";");
    EXPECT_FALSE(WriteCsvLines(&lines, W("missing/grid.csv")));
    // A failed write does not create the missing folder.
    EXPECT_FALSE(Exists("missing"));
    mkdir(L("folder.csv").c_str(), 0700);
    EXPECT_FALSE(WriteCsvLines(&lines, W("folder.csv")));
}

TEST_F(GridExport, WorkbookShowsValuesFormatsWidthsAndMergedAreas)
{
    // Five positions of which position 2 is hidden, and three rows of heights 22, 18 and 33.
    TableSource source({20, 80, -1, 60, 45}, {22, 18, 33});
    source.cells[0] = {{u""}, {u"Nazwa"}, {u"Ukryta"}, {u"Cena"}, {u"Uwagi"}};
    for (TableCell& c : source.cells[0])
    {
        c.textFlags = DT_CENTER | DT_VCENTER;
        c.fontIndex = 1;
        c.backColor = static_cast<TColor>(0x00C08040); // BGR: blue C0, green 80, red 40
    }
    // Row 1 mixes the cases of the number parser: left-aligned digits, a right-aligned number in
    // the local format, and right-aligned text that is not a number. Each cell also carries its
    // own style flags.
    source.cells[1] = {{u"1"},
                       {u"Rura\nPE", DT_LEFT | DT_WORDBREAK | DT_BOTTOM, GCS_BOLD | GCS_ITALIC},
                       {u"-"},
                       {u"1 234,50", DT_RIGHT, GCS_STRIKEOUT, 0, static_cast<TColor>(0x000000FF)},
                       {u"12ab", DT_RIGHT}};
    // Row 2: positions 1, 3 and 4 merged into one area (the hidden column leaves no gap).
    source.cells[2] = {
        {u"2"}, {u"scalone", DT_LEFT, GCS_MERGED}, {u"-"}, {u"", DT_LEFT, GCS_MERGED}, {u"", DT_LEFT}};

    const auto facts = ExportAndRead(source);
    ASSERT_FALSE(facts.empty());
    // Hidden column 2 leaves no gap: sheet columns A..D are positions 0, 1, 3, 4.
    EXPECT_THAT(facts, Contains("colpx 0 20"));
    EXPECT_THAT(facts, Contains("colpx 1 80"));
    EXPECT_THAT(facts, Contains("colpx 2 60"));
    EXPECT_THAT(facts, Contains("colpx 3 45"));
    // Only four sheet columns exist, because the hidden position takes none.
    EXPECT_THAT(facts, Not(Contains(HasSubstr("colpx 4"))));
    EXPECT_THAT(facts, Contains("rowpx 0 22"));
    EXPECT_THAT(facts, Contains("rowpx 2 33"));

    // The workbook keeps position 0 as column A, unlike the CSV, so "Nazwa" at position 1 lands in
    // B1.
    EXPECT_THAT(facts, Contains("cell B1 s 'Nazwa'"));
    EXPECT_THAT(facts, Contains("cell C1 s 'Cena'"));
    EXPECT_THAT(facts, Contains("cell B2 s 'Rura\\nPE'"));
    // "1 234,50" becomes 1234.5 even with its blank and its decimal comma.
    EXPECT_THAT(facts, Contains("cell C2 n 1234.5"));       // right-aligned number
    EXPECT_THAT(facts, Contains("cell D2 s '12ab'"));       // right-aligned, not a number
    EXPECT_THAT(facts, Contains("cell A2 s '1'"));          // left-aligned digits stay text
    EXPECT_THAT(facts, Not(Contains(HasSubstr("Ukryta")))); // hidden column

    // XlsxStyleOf gathers the style description of one cell from the facts, so each check below
    // looks for a piece of it.
    const std::string header = testkit::XlsxStyleOf(facts, "B1");
    EXPECT_THAT(header, HasSubstr("font=Arial size=12"));
    EXPECT_THAT(header, HasSubstr("fill=FF4080C0")); // red and blue swapped
    EXPECT_THAT(header, HasSubstr("horizontal=center vertical=center"));
    // Every side of the cell gets a thin black border.
    EXPECT_THAT(
        header,
        HasSubstr("border=left:thin:FF000000,right:thin:FF000000,top:thin:FF000000,bottom:thin:FF000000"));

    const std::string current = testkit::XlsxStyleOf(facts, "B2");
    // The bold and italic come from the state flags; charset 238 comes from the EASTEUROPE_CHARSET
    // set on font 0.
    EXPECT_THAT(current, HasSubstr("b i font=Tahoma size=8 charset=238"));
    EXPECT_THAT(current, HasSubstr("horizontal=left wrapText=1")); // bottom: the format's default
    EXPECT_THAT(current, HasSubstr("fill=FFFFFFFF"));              // the selection colour stays on the screen

    const std::string price = testkit::XlsxStyleOf(facts, "C2");
    EXPECT_THAT(price, HasSubstr("strike font=Tahoma"));
    // The cell colour 0x000000FF is red in BGR and is written as ARGB FFFF0000.
    EXPECT_THAT(price, HasSubstr("color=FFFF0000"));
    // DT_RIGHT carries no vertical flag, so the cell is aligned to the top.
    EXPECT_THAT(price, HasSubstr("horizontal=right vertical=top"));

    // Positions 1, 3 and 4 are merged in row 2. The hidden position 2 takes no sheet column, so
    // the area becomes B3:D3.
    EXPECT_THAT(facts, Contains("merge B3:D3"));
    // The neighbouring merged cells join into one area, not several.
    EXPECT_EQ(std::count_if(facts.begin(), facts.end(),
                            [](const std::string& l) { return l.rfind("merge", 0) == 0; }),
              1);
}

TEST(StringToNumber, SeparatorsSignsAndText)
{
    TFormatSettings polish = TFormatSettings::Invariant();
    polish.DecimalSeparator = u',';
    // The thousands separator is a no-break space, yet an ordinary blank is accepted as one too,
    // as the first case shows.
    polish.ThousandSeparator = u'\u00A0';
    struct Case
    {
        const char16_t* text;
        bool ok;
        double value;
    } cases[] = {
        {u"1 234,50", true, 1234.5},
        {u"1\u00A0234,50", true, 1234.5},
        {u"1.5", true, 1.5},
        {u"-0,25", true, -0.25},
        {u" +7 ", true, 7},
        {u"12ab", false, 0},
        {u"1,234.5", false, 0},
        {u"", false, 0},
        {u"-", false, 0},
        {u"1-2", false, 0},
        {u"3 zł", false, 0},
        {u"1e5", false, 0},
        {u"\t42\r\n", true, 42},
    };
    for (const Case& c : cases)
    {
        // The -99 sentinel shows that a failed parse leaves the output untouched.
        double value = -99;
        EXPECT_EQ(StringToNumber(c.text, value, polish), c.ok) << UnicodeString(c.text).utf8();
        EXPECT_DOUBLE_EQ(value, c.ok ? c.value : -99) << UnicodeString(c.text).utf8();
    }
    // A blank as the thousands separator; a comma one is skipped before it could mean a decimal.
    TFormatSettings english = TFormatSettings::Invariant();
    english.ThousandSeparator = u',';
    double value = 0;
    EXPECT_TRUE(StringToNumber(u"1,234.5", value, english));
    EXPECT_DOUBLE_EQ(value, 1234.5);
}

TEST(MergedAreas, NeighboursJoinAndRowsStayApart)
{
    GridToXlsExporter e;
    // The arguments read as two corners, column then row: (1,0)-(2,0) and (2,0)-(3,0) share a cell
    // and join into (1,0)-(3,0).
    e.addToMergedCells(1, 0, 2, 0);
    e.addToMergedCells(2, 0, 3, 0); // joins: three cells
    e.addToMergedCells(1, 2, 2, 2); // a row further down: a second area
    e.addToMergedCells(2, 2, 3, 2);
    e.addToMergedCells(2, 0, 3, 0); // already inside
    EXPECT_EQ(e.MergedCells(), (std::vector<MergedCell>{{1, 0, 3, 0}, {1, 2, 3, 2}}));
    // An area that contains an existing one replaces it in place, so the order of the list is
    // kept.
    e.addToMergedCells(0, 2, 5, 2); // holds the second area: replaces it
    EXPECT_EQ(e.MergedCells(), (std::vector<MergedCell>{{1, 0, 3, 0}, {0, 2, 5, 2}}));
}

TEST(MergedAreas, ColoursSwapRedAndBlueAndResolveSystemColours)
{
    // The red and blue bytes swap: 0x00123456 becomes 0x563412.
    EXPECT_EQ(GridToXlsExporter::reverseBlueReadInColor(static_cast<TColor>(0x00123456)), 0x563412);
    // A system colour such as clWindow is first resolved to its RGB value, then swapped like any
    // other colour.
    EXPECT_EQ(GridToXlsExporter::reverseBlueReadInColor(clWindow),
              GridToXlsExporter::reverseBlueReadInColor(static_cast<TColor>(ColorToRGB(clWindow))));
}

} // namespace
