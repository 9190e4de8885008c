// The export entry on a grid built from static tables: the save dialog, CSV and workbook files read
// back, the shell asked to open only what was written, and the application's own export events.

#include <gmock/gmock.h>

#include "platform/rtl/string_list.h"
#include "platform/testkit/temp_folder.h"
#include "platform/testkit/xlsx_facts.h"
#include "platform/win32/shell.h"
#include "platform/xls/xls_read_write_ii5.h"
#include "zm/controls/messagedialog.h"
#include "zm/controls/tests/column_grid_fixture.h"
#include "zm/controls/zm_save_dialog.h"

namespace
{

using gridfix::ColumnGridTest;
using gridfix::MakeInit;
using ::testing::Contains;
using ::testing::HasSubstr;
using ::testing::Not;

// Drives ZM_column_grid::ExportGridToFile through a scripted save dialog and checks what ends up
// on disk. SetUp installs a fresh ZM_save_dialog as the grid's static SaveDialog, clears the
// recorded shell-execute calls and shown file dialogs, then builds a three-row grid with two cell
// texts overridden. TearDown clears the static pointer before it releases the dialog. Each test
// answers the next file dialog with a path in a temporary folder and a filter index: 1 gives a
// workbook and 2 gives CSV. It then reads the written file back or counts the shell open requests.
class GridExportEntry : public ColumnGridTest
{
protected:
    void SetUp() override
    {
        ColumnGridTest::SetUp();
        // An empty folder path would turn every Path() into "/name" at the root, so setup stops
        // here instead.
        ASSERT_FALSE(folder.Path().empty());
        saveDialog = MakeOwned<ZM_save_dialog>(nullptr);
        // The grid finds the dialog only through this static, so it is set before any export and
        // cleared in TearDown before the owned object goes.
        ZM_column_grid::SaveDialog = saveDialog.get();
        // These records are process-wide; clearing them lets OpenCalls() and
        // ShownFileDialogs().back() see only this test's calls.
        pal::ClearShellExecuteCalls();
        pal::ClearShownFileDialogs();
        InitGrid(MakeInit(-1));
        grid->SetRowCount(3);
        // The key is {column, row}: the expected CSV shows both strings in data row 1, columns 1
        // and 2, in place of the generated r1c1 and r1c2, testing quote escaping and non-ASCII
        // text.
        texts[{1, 1}] = u"Rura \"PE\" Ж";
        texts[{2, 1}] = u"1 234,50";
        ShowGrid();
    }
    void TearDown() override
    {
        ZM_column_grid::SaveDialog = nullptr;
        saveDialog.reset();
        ColumnGridTest::TearDown();
    }
    std::string Path(const std::string& name) const { return folder.Path() + "/" + name; }
    std::string Read(const std::string& name) const
    {
        std::ifstream in(Path(name), std::ios::binary);
        // Binary mode keeps the \r\n line ends and leading bytes exactly as written, so the
        // comparison is byte for byte.
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    // Counts the shell-execute requests recorded since SetUp cleared the list.
    size_t OpenCalls() const { return pal::ShellExecuteCalls().size(); }

    TempDirectory folder{"ambrelon_export"};
    TObjectPtr<ZM_save_dialog> saveDialog;
};

TEST_F(GridExportEntry, CsvIsWrittenAsShownAndOpened)
{
    grid->SetDocumentNameFromFileName(u"/projects/house.tlf");
    script.AnswerFileDialog(UnicodeString(Path("out.txt").c_str()), 2); // CSV whatever the extension
    grid->ExportGridToFile();
    ASSERT_FALSE(pal::ShownFileDialogs().empty());
    const pal::ShownFileDialog& shown = pal::ShownFileDialogs().back();
    EXPECT_TRUE(shown.save);
    // The suggested name joins the document's base name with the grid's layout id:
    // /projects/house.tlf gives "house - TopicsGrid".
    EXPECT_EQ(shown.fileName, u"house - TopicsGrid");
    EXPECT_EQ(shown.initialFolder.substr(0, 9), u"/projects");
    EXPECT_EQ(shown.filter, u"Arkusz kalkulacyjny Excel|*.xlsx|Pliki CSV|*.csv");
    // The exporting flag is cleared once the call returns.
    EXPECT_FALSE(grid->isExporting());

    // Positions 1 to 5 but the hidden author; headers are the captions.
    const std::string expected = "\xEF\xBB\xBF"
                                 "\"Tytu\xC5\x82\";\"Status\";\"Description\";\"Date\";\r\n"
                                 "\"Rura \"\"PE\"\" \xD0\x96\";\"1 234,50\";\"r1c4\";\"r1c5\";\r\n"
                                 "\"r2c1\";\"r2c2\";\"r2c4\";\"r2c5\";\r\n";
    // Fields are quoted and separated by semicolons, embedded quotes are doubled, and every
    // record, including the header, ends with a separator and \r\n.
    EXPECT_EQ(Read("out.txt"), expected);
    ASSERT_EQ(OpenCalls(), 1u);
    EXPECT_EQ(pal::ShellExecuteCalls()[0].operation, u"open");
    // The shell receives exactly the chosen path; no extension is added because one was given.
    EXPECT_EQ(pal::ShellExecuteCalls()[0].file, UnicodeString(Path("out.txt").c_str()).c_str());
    EXPECT_EQ(pal::ShellExecuteCalls()[0].showCommand, 0);
}

TEST_F(GridExportEntry, WorkbookIsReadBackByAnIndependentReader)
{
    // Hides Status (id 2) on top of the already hidden author (id 3), so two columns must be
    // skipped.
    grid->setColHidden(2, true);
    // With open-after-save off, the export makes no shell request.
    saveDialog->openAfterSave = false;
    script.AnswerFileDialog(UnicodeString(Path("grid").c_str()), 1);
    grid->ExportGridToFile();
    EXPECT_EQ(OpenCalls(), 0u) << "the user did not ask";
    const auto facts = testkit::ReadXlsxFacts(Path("grid.xlsx"));
    ASSERT_FALSE(facts.empty()) << "the default extension is added";
    // Position 0 too, then title, description, date: hidden status and author leave no gap.
    EXPECT_THAT(facts, Contains("cell B1 s 'Tytuł'"));
    EXPECT_THAT(facts, Contains("cell C1 s 'Description'"));
    EXPECT_THAT(facts, Contains("cell D1 s 'Date'"));
    // Only columns A to D are filled; an E1 cell would mean a hidden column left an empty slot.
    EXPECT_THAT(facts, Not(Contains(HasSubstr("E1"))));
    EXPECT_THAT(facts, Contains("cell B2 s 'Rura \"PE\" Ж'"));
    EXPECT_THAT(facts, Contains("cell D3 s 'r2c5'"));
    // Widths are carried over in pixels: workbook column 1 (B) takes grid position 1's width, and
    // column 2 (C) takes position 4's, the next shown column.
    EXPECT_THAT(facts, Contains("colpx 1 " + std::to_string(grid->getColWidths(1))));
    EXPECT_THAT(facts, Contains("colpx 2 " + std::to_string(grid->getColWidths(4))));
    // Row 0 is the header row, whose pixel height is copied too.
    EXPECT_THAT(facts, Contains("rowpx 0 " + std::to_string(grid->RowHeights(0))));
    const std::string header = testkit::XlsxStyleOf(facts, "B1");
    EXPECT_THAT(header, HasSubstr("horizontal=center vertical=center"));
    EXPECT_THAT(header, HasSubstr("border=left:thin"));
}

TEST_F(GridExportEntry, AFileThatCannotBeWrittenIsReportedAndNotOpened)
{
    // Both formats go through the same failure path, each with its own dialog answer and handler.
    for (int filter : {1, 2})
    {
        int reported = 0;
        // The handler closes the error box so the modal export call can return, and counts how
        // often the box appears.
        script.OnForm(u"Tdlg_message",
                      [&](TCustomForm* f)
                      {
                          ++reported;
                          auto* box = static_cast<Tdlg_message*>(f);
                          EXPECT_EQ(box->Caption(), u"Błąd");
                          EXPECT_FALSE(box->check_dont_show->Visible());
                          f->SetModalResult(mrOk);
                      });
        // The subfolder "missing" is never created, so opening the file for writing fails.
        script.AnswerFileDialog(UnicodeString(Path("missing/out.xlsx").c_str()), filter);
        grid->ExportGridToFile();
        EXPECT_EQ(reported, 1) << filter;
        EXPECT_EQ(OpenCalls(), 0u) << filter;
        // The exporting flag is reset on the failure path as well.
        EXPECT_FALSE(grid->isExporting());
    }
}

TEST_F(GridExportEntry, TheApplicationMayFillTheFileAndCancelIsNothing)
{
    // With a handler set, the grid's own rows are not written: the CSV holds only the line the
    // handler added.
    grid->OnExportCsv = [](TObject*, TStringList* lines) { lines->Add(u"own"); };
    grid->OnExportXls = [](TObject*, TXLSReadWriteII5* book)
    { book->GetItems(0)->SetAsString(0, 0, u"own"); };
    script.AnswerFileDialog(UnicodeString(Path("a.csv").c_str()), 2);
    grid->ExportGridToFile();
    EXPECT_EQ(Read("a.csv"), "\xEF\xBB\xBFown\r\n");
    script.AnswerFileDialog(UnicodeString(Path("b.xlsx").c_str()), 1);
    grid->ExportGridToFile();
    EXPECT_THAT(testkit::ReadXlsxFacts(Path("b.xlsx")), Contains("cell A1 s 'own'"));
    // Each of the two successful writes was opened once.
    EXPECT_EQ(OpenCalls(), 2u);

    script.AnswerFileDialog(UnicodeString()); // cancel
    grid->ExportGridToFile();
    // A cancelled dialog writes and opens nothing, so the count stays at two.
    EXPECT_EQ(OpenCalls(), 2u);

    ZM_column_grid::SaveDialog = nullptr; // no dialog, no export
    const size_t shown = pal::ShownFileDialogs().size();
    grid->ExportGridToFile();
    // Without a dialog the export returns before any file dialog is shown.
    EXPECT_EQ(pal::ShownFileDialogs().size(), shown);
}

} // namespace
