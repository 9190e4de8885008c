/*
 * Checks what TXLSReadWriteII5 puts into an .xlsx file by writing a workbook into the fixture's
 * folder. The file is read back as lines of facts through testkit::ReadXlsxFacts, such as "cell A1
 * n 1234.5" or "merge A1:C1". Cell calls take the column first and the row second, both from zero,
 * so SetAsString(1, 0, ...) lands in B1. WriteAndRead ties writing and reading together, Part
 * fetches one stored part of the zip archive when a test needs the XML itself, and StyleOf picks a
 * cell's style line. The tests also check the errors a failed write throws and what it leaves on
 * disk.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <minizip/unzip.h>
#include <sys/stat.h>

#include <string>
#include <vector>

#include "platform/testkit/locale_scope.h"
#include "platform/testkit/temp_folder.h"
#include "platform/testkit/xlsx_facts.h"
#include "platform/xls/xls_read_write_ii5.h"

using ::testing::Contains;
using ::testing::HasSubstr;
using ::testing::Not;

namespace
{

class XlsTest : public TempFolder
{
protected:
    std::vector<std::string> Read(const std::string& name) { return testkit::ReadXlsxFacts(L(name)); }

    std::vector<std::string> WriteAndRead(TXLSReadWriteII5& book, const std::string& name = "out.xlsx")
    {
        book.SetFilename(W(name));
        book.Write();
        auto lines = Read(name);
        // The reader answers only "python3 missing" when it cannot run; one explicit failure keeps
        // the later Contains checks from failing without saying why.
        if (lines == std::vector<std::string>{"python3 missing"})
            ADD_FAILURE() << "python3 is needed to read back";
        return lines;
    }

    // One part of the package as stored, read with minizip.
    std::string Part(const std::string& name, const char* part)
    {
        std::string bytes;
        // Each failure gives an empty string, whether the archive, the part or its entry can't be
        // opened; the caller asserts it is non-empty. The 1 asks unzLocateFile for a
        // case-sensitive match.
        unzFile zip = unzOpen64(L(name).c_str());
        if (!zip) return bytes;
        if (unzLocateFile(zip, part, 1) == UNZ_OK && unzOpenCurrentFile(zip) == UNZ_OK)
        {
            char buffer[4096];
            // Reads up to 4096 bytes per call until unzReadCurrentFile answers 0 at the end or a
            // negative error, so an error keeps only what was read before it.
            for (int got; (got = unzReadCurrentFile(zip, buffer, sizeof buffer)) > 0;)
                bytes.append(buffer, static_cast<size_t>(got));
            unzCloseCurrentFile(zip);
        }
        unzClose(zip);
        return bytes;
    }

    static std::string StyleOf(const std::vector<std::string>& lines, const std::string& ref)
    {
        return testkit::XlsxStyleOf(lines, ref);
    }
};

TEST_F(XlsTest, ValuesWidthsAndHeightsAreReadBack)
{
    TXLSReadWriteII5 book(nullptr);
    book.SetVersion(xvExcel2007);
    ASSERT_EQ(book.Count(), 1);
    TXLSWorksheet* sheet = book.GetItems(0);
    sheet->GetColumns()->GetItems(0)->SetPixelWidth(100);
    sheet->GetColumns()->GetItems(1)->SetPixelWidth(40);
    sheet->GetColumns()->GetItems(2)->SetPixelWidth(251);
    sheet->GetRows()->GetItems(0)->SetPixelHeight(25);
    sheet->GetRows()->GetItems(1)->SetPixelHeight(44);
    sheet->SetAsFloat(0, 0, 1234.5);
    // Quotes, angle brackets and the ampersand must be escaped in the XML, and the emoji, a
    // surrogate pair in UTF-16, must come back as one character.
    sheet->SetAsString(1, 0, u"Zażółć \"gęślą\" <jaźń> & 😀");
    sheet->SetAsFloat(2, 1, -0.25);
    sheet->SetAsString(2, 1, u"replaced"); // the last value set wins
    sheet->SetAsString(0, 1, u"");

    const auto lines = WriteAndRead(book);
    EXPECT_THAT(lines, Contains("sheet Sheet1"));
    EXPECT_THAT(lines, Contains("colpx 0 100"));
    EXPECT_THAT(lines, Contains("colpx 1 40"));
    EXPECT_THAT(lines, Contains("colpx 2 251"));
    EXPECT_THAT(lines, Contains("rowpx 0 25"));
    EXPECT_THAT(lines, Contains("rowpx 1 44"));
    EXPECT_THAT(lines, Contains("cell A1 n 1234.5"));
    EXPECT_THAT(lines, Contains("cell B1 s 'Zażółć \"gęślą\" <jaźń> & 😀'"));
    EXPECT_THAT(lines, Contains("cell C2 s 'replaced'"));
    EXPECT_THAT(lines, Not(Contains(HasSubstr("cell A2 ")))); // an empty text is no value in the file
    // Read from memory after Write, so writing leaves the cells' values in place.
    EXPECT_EQ(sheet->GetAsString(2, 1), u"replaced");
    EXPECT_EQ(sheet->GetAsFloat(0, 0), 1234.5);
}

TEST_F(XlsTest, CellFormatsAreReadBack)
{
    TXLSReadWriteII5 book(nullptr);
    TXLSWorksheet* sheet = book.GetItems(0);
    sheet->SetAsString(1, 1, u"styled");
    TXLSCell* cell = sheet->GetCell(1, 1);
    cell->SetVertAlignment(cvaTop);
    cell->SetHorizAlignment(chaRight);
    cell->SetWrapText(true);
    cell->SetFontCharset(238);
    cell->SetFontName(u"Arial");
    cell->SetFontSize(10);
    TXc12FontStyles style = cell->GetFontStyle();
    EXPECT_TRUE(style.Empty());
    style << xfsBold << xfsStrikeOut;
    cell->SetFontStyle(style);
    cell->SetFontColor(0x112233);
    cell->SetFillPatternForeColorRGB(0x445566);
    cell->SetBorderBottomStyle(cbsThin);
    cell->SetBorderBottomColor(xcBlack);
    cell->SetBorderRightStyle(cbsThin);
    cell->SetBorderRightColor(xcBlack);
    cell->SetBorderLeftStyle(cbsThin);
    cell->SetBorderLeftColor(xcBlack);
    cell->SetBorderTopStyle(cbsThin);
    cell->SetBorderTopColor(xcBlack);
    // Black font on a black fill: black must not read as "no colour".
    sheet->SetAsFloat(2, 1, 7);
    sheet->GetCell(2, 1)->SetFontColor(0);
    sheet->GetCell(2, 1)->SetFillPatternForeColorRGB(0);
    sheet->GetCell(2, 1)->SetHorizAlignment(chaCenter);
    sheet->GetCell(2, 1)->SetVertAlignment(cvaCenter);
    // The same font in another character set is another font.
    sheet->SetAsString(3, 1, u"cyrillic");
    sheet->GetCell(3, 1)->SetFontName(u"Arial");
    sheet->GetCell(3, 1)->SetFontSize(10);
    sheet->GetCell(3, 1)->SetFontStyle(style);
    sheet->GetCell(3, 1)->SetFontColor(0x112233);
    // Same name, size, style and colour as B2 but charset 204 against 238, so D2 must get its own
    // font.
    sheet->GetCell(3, 1)->SetFontCharset(204);
    // A cell formatted but without a value stays in the file.
    sheet->GetCell(0, 2)->SetFontStyle(TXc12FontStyles{xfsItalic});

    const auto lines = WriteAndRead(book);
    // The style flags appear as separate words, hence the spaces around b, strike and i in the
    // checks.
    const std::string b2 = StyleOf(lines, "B2");
    EXPECT_THAT(b2, HasSubstr(" b "));
    EXPECT_THAT(b2, HasSubstr(" strike "));
    EXPECT_THAT(b2, Not(HasSubstr(" i ")));
    EXPECT_THAT(b2, HasSubstr("font=Arial size=10 charset=238 color=FF112233 fill=FF445566"));
    EXPECT_THAT(b2, HasSubstr("horizontal=right vertical=top wrapText=1"));
    EXPECT_THAT(b2, HasSubstr("border=left:thin:FF000000,right:thin:FF000000,top:thin:FF000000,"
                              "bottom:thin:FF000000"));
    const std::string c2 = StyleOf(lines, "C2");
    EXPECT_THAT(c2, HasSubstr("color=FF000000 fill=FF000000"));
    EXPECT_THAT(c2, Not(HasSubstr("charset")));
    EXPECT_THAT(StyleOf(lines, "D2"), HasSubstr("font=Arial size=10 charset=204 color=FF112233"));
    EXPECT_THAT(c2, HasSubstr("horizontal=center vertical=center"));
    EXPECT_THAT(lines, Contains("cell C2 n 7.0"));
    // Cell (0, 2) got only a font style, yet A3 is written as a blank cell carrying the italic.
    EXPECT_THAT(lines, Contains("cell A3 blank"));
    EXPECT_THAT(StyleOf(lines, "A3"), HasSubstr(" i "));
}

TEST_F(XlsTest, MergedAreasKeepTheirCellsValues)
{
    TXLSReadWriteII5 book(nullptr);
    TXLSWorksheet* sheet = book.GetItems(0);
    sheet->SetAsString(0, 0, u"wide");
    sheet->GetCell(0, 0)->SetFontName(u"Tahoma");
    sheet->SetAsFloat(1, 2, 3.5);
    sheet->GetMergedCells()->Add(0, 0, 2, 0);
    sheet->GetMergedCells()->Add(3, 4, 1, 2); // corners in any order
    sheet->GetMergedCells()->Add(5, 5, 5, 5); // a single cell is not an area
    // The count includes the single-cell area, but the write drops it, so nothing mentions F6.
    ASSERT_EQ(sheet->GetMergedCells()->Count(), 3);
    // Add takes column, row, column, row and orders the corners: Add(3, 4, 1, 2) is stored as
    // columns 1 to 3 and rows 2 to 4, which is B3:D5.
    EXPECT_EQ(sheet->GetMergedCells()->GetItems(1).Col1, 1);
    EXPECT_EQ(sheet->GetMergedCells()->GetItems(1).Row2, 4);

    const auto lines = WriteAndRead(book);
    EXPECT_THAT(lines, Contains("merge A1:C1"));
    EXPECT_THAT(lines, Contains("merge B3:D5"));
    EXPECT_THAT(lines, Not(Contains(HasSubstr("F6"))));
    EXPECT_THAT(lines, Contains("cell A1 s 'wide'"));
    EXPECT_THAT(StyleOf(lines, "A1"), HasSubstr("font=Tahoma"));
    EXPECT_THAT(lines, Contains("cell B3 n 3.5"));
}

TEST_F(XlsTest, AbsurdValuesAreWrittenAsTheFileFormatAllows)
{
    TXLSReadWriteII5 book(nullptr);
    TXLSWorksheet* sheet = book.GetItems(0);
    // Infinity is not kept as a number: A1 must come back as a text cell, whatever its text.
    sheet->SetAsFloat(0, 0, 1.0 / 0.0);
    // 40000 characters read back with length 32767, and the negative font size below comes back as
    // 1.
    sheet->SetAsString(1, 0, std::u16string(40000, u'x'));
    sheet->GetCell(2, 0)->SetFontSize(-3);
    // MaxCol and MaxRow address XFD1048576; one past either, a negative row or a second sheet
    // throws.
    sheet->SetAsString(TXLSWorksheet::MaxCol, TXLSWorksheet::MaxRow, u"last");
    EXPECT_THROW(sheet->GetCell(TXLSWorksheet::MaxCol + 1, 0), EXLSReadWriteError);
    EXPECT_THROW(sheet->SetAsFloat(0, -1, 1), EXLSReadWriteError);
    EXPECT_THROW(sheet->GetMergedCells()->Add(0, 0, 0, TXLSWorksheet::MaxRow + 1), EXLSReadWriteError);
    EXPECT_THROW(book.GetItems(1), EListError);

    const auto lines = WriteAndRead(book);
    EXPECT_THAT(lines, Contains(HasSubstr("cell A1 s ")));
    EXPECT_THAT(lines, Contains("cell B1 s length=32767"));
    EXPECT_THAT(lines, Contains("style C1 font=Calibri size=1"));
    EXPECT_THAT(lines, Contains("cell XFD1048576 s 'last'"));
}

TEST_F(XlsTest, WriteThrowsWhenTheFileCannotBeWritten)
{
    TXLSReadWriteII5 book(nullptr);
    book.GetItems(0)->SetAsString(0, 0, u"x");
    EXPECT_THROW(book.Write(), EXLSReadWriteError); // no file name

    book.SetFilename(W("missing/out.xlsx"));
    EXPECT_THROW(book.Write(), EXLSReadWriteError);

    // Mode 0500 lets the owner enter the folder but not create files in it; root ignores that, so
    // the checks run only for other users.
    ASSERT_EQ(mkdir(L("locked").c_str(), 0500), 0);
    book.SetFilename(W("locked/out.xlsx"));
    if (geteuid() != 0)
    {
        EXPECT_THROW(book.Write(), EXLSReadWriteError);
    }

    // A read-only file is left as it was, even in a writable folder.
    Put("readonly.xlsx", "old");
    ASSERT_EQ(chmod(L("readonly.xlsx").c_str(), 0444), 0);
    book.SetFilename(W("readonly.xlsx"));
    if (geteuid() != 0)
    {
        EXPECT_THROW(book.Write(), EXLSReadWriteError);
        EXPECT_EQ(Get("readonly.xlsx"), "old");
    }

    book.SetFilename(W("dir.xlsx"));
    ASSERT_EQ(mkdir(L("dir.xlsx").c_str(), 0700), 0);
    EXPECT_THROW(book.Write(), EXLSReadWriteError);

    book.SetVersion(xvExcel97);
    book.SetFilename(W("old.xls"));
    EXPECT_THROW(book.Write(), EXLSReadWriteError);
    EXPECT_FALSE(Exists("old.xls"));

    // A bad sheet name fails the write and leaves no temporary file behind.
    book.SetVersion(xvExcel2007);
    book.GetItems(0)->SetName(u"a/b");
    book.SetFilename(W("bad.xlsx"));
    EXPECT_THROW(book.Write(), EXLSReadWriteError);
    // Lists the folder, drops the entries made above, and test -z succeeds only if nothing
    // remains, so the failed writes left no temporary file.
    EXPECT_EQ(
        std::system(
            ("test -z \"$(ls -A '" + L("") + "' | grep -v -e locked -e readonly -e dir.xlsx)\"").c_str()),
        0);
}

TEST_F(XlsTest, NumbersAreWrittenWithAPointInACommaLocale)
{
    TXLSReadWriteII5 book(nullptr);
    TXLSWorksheet* sheet = book.GetItems(0);
    sheet->SetAsFloat(0, 0, 1.5);
    sheet->SetAsFloat(0, 1, -0.25);
    sheet->SetAsFloat(0, 2, 1234567.125);
    sheet->GetColumns()->GetItems(0)->SetPixelWidth(100);
    {
        // The Polish locale is active only for this Write; the ASSERT stops the test rather than
        // let it pass without the comma locale in effect.
        testkit::ScopedLocale polish(testkit::kPolishLocale);
        ASSERT_TRUE(polish.Active());
        book.SetFilename(W("pl.xlsx"));
        book.Write();
    }
    const std::string xml = Part("pl.xlsx", "xl/worksheets/sheet1.xml");
    ASSERT_FALSE(xml.empty());
    EXPECT_THAT(xml, HasSubstr("<v>1.5</v>"));
    EXPECT_THAT(xml, HasSubstr("<v>-0.25</v>"));
    EXPECT_THAT(xml, HasSubstr("<v>1234567.125</v>"));
    // Nor any other number of the sheet (column widths, page margins).
    EXPECT_THAT(xml, Not(testing::ContainsRegex("[0-9],[0-9]")));
    const auto lines = Read("pl.xlsx");
    EXPECT_THAT(lines, Contains("cell A1 n 1.5"));
    EXPECT_THAT(lines, Contains("cell A2 n -0.25"));
}

TEST_F(XlsTest, WriteReplacesAnExistingFileKeepingItsMode)
{
    Put("old.xlsx", "not a workbook");
    ASSERT_EQ(chmod(L("old.xlsx").c_str(), 0640), 0);
    TXLSReadWriteII5 book(nullptr);
    book.GetItems(0)->SetAsFloat(0, 0, 42);
    const auto lines = WriteAndRead(book, "old.xlsx");
    EXPECT_THAT(lines, Contains("cell A1 n 42.0"));
    struct stat st
    {
    };
    ASSERT_EQ(stat(L("old.xlsx").c_str(), &st), 0);
    // The 0640 bits set before the write survive it, so the writer keeps the mode of the file it
    // replaces.
    EXPECT_EQ(st.st_mode & 0777, 0640u);
}

} // namespace
