/*
 * Exercises TPrinter, the spooler functions, the description of CUPS destinations and the
 * paper-size conversion. Most tests run against the fake backend reached through Fake(), with
 * ThreePrinters as the common setup; others call the pure functions or the system backend
 * directly. The document tests read back the fake's recorded jobs to see the pages, their pixels,
 * title and copies as delivered. The spooler tests follow the two-call size protocol: the first
 * call asks for the needed bytes, and the second fills a buffer of exactly that size.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "platform/print/fake_print_backend.h"
#include "platform/print/printers.h"
#include "platform/testkit/fake_printers.h"
#include "platform/win32/windows.h"

namespace
{

class PrintTest : public ::testing::Test
{
protected:
    // The fake backend the tests arrange printers, the default name, refusals and recorded jobs
    // on.
    pal::FakePrintBackend& Fake() { return m_printers.Fake(); }
    // Laser is plain, Plotter is paused at 300 DPI and is the default, and Remote is a network
    // printer. Their order gives indices 0, 1 and 2.
    void ThreePrinters()
    {
        Fake().AddPrinter(u"Laser");
        Fake().AddPrinter(u"Plotter", PRINTER_STATUS_PAUSED).dpi = 300;
        Fake().AddPrinter(u"Remote", 0, PRINTER_ATTRIBUTE_NETWORK);
        Fake().defaultPrinter = u"Plotter";
    }

private:
    testkit::ScopedFakePrinters m_printers;
};

TEST_F(PrintTest, PrinterListSelectionAndDefault)
{
    ThreePrinters();
    TPrinter* printer = Printers();
    ASSERT_EQ(printer->Printers()->Count(), 3);
    EXPECT_EQ(printer->Printers()->Strings(2), u"Remote");
    // Nothing was selected, so the index resolves to Plotter, the default.
    EXPECT_EQ(printer->PrinterIndex(), 1); // the default until one is chosen

    WCHAR device[MAX_PATH], port[MAX_PATH];
    // A non-null value proves that GetPrinter overwrites the mode with null.
    HANDLE mode = reinterpret_cast<HANDLE>(1);
    // The null driver buffer is skipped rather than written.
    printer->GetPrinter(device, nullptr, port, mode);
    EXPECT_EQ(std::u16string(device), u"Plotter");
    EXPECT_EQ(std::u16string(port), u"fake:Plotter");
    EXPECT_EQ(mode, nullptr);

    printer->SetPrinterIndex(2);
    EXPECT_EQ(printer->PrinterIndex(), 2);
    // Lower case still selects Laser, so name matching ignores case.
    printer->SetPrinter(u"laser", nullptr, nullptr, nullptr);
    EXPECT_EQ(printer->PrinterIndex(), 0);
    EXPECT_THROW(printer->SetPrinter(u"Missing", nullptr, nullptr, nullptr), EPrinter);
    EXPECT_THROW(printer->SetPrinterIndex(3), EPrinter);
    // -2 is out of range, unlike -1, which means the default.
    EXPECT_THROW(printer->SetPrinterIndex(-2), EPrinter);
    printer->SetPrinterIndex(-1);
    EXPECT_EQ(printer->PrinterIndex(), 1);

    // Names longer than a path are cut at the buffer's size.
    Fake().AddPrinter(std::u16string(400, u'P'));
    // Refresh rereads the list, so the new fourth printer becomes index 3.
    printer->Refresh();
    printer->SetPrinterIndex(3);
    std::vector<WCHAR> big(MAX_PATH + 8, u'#');
    printer->GetPrinter(big.data(), nullptr, nullptr, mode);
    // The 400-character name stops at MAX_PATH - 1 characters. The '#' still at index MAX_PATH
    // shows that nothing went past the terminator.
    EXPECT_EQ(std::u16string(big.data()).size(), size_t{MAX_PATH - 1});
    EXPECT_EQ(big[MAX_PATH], u'#');
}

TEST_F(PrintTest, NoPrintersOrNoDefaultIsAnError)
{
    TPrinter* printer = Printers();
    // With an empty fake, the list is empty and everything that needs a current printer throws.
    EXPECT_EQ(printer->Printers()->Count(), 0);
    EXPECT_THROW(printer->PrinterIndex(), EPrinter);
    EXPECT_THROW(printer->BeginDoc(), EPrinter);
    EXPECT_THROW(printer->PageWidth(), EPrinter);
    // A canvas is still handed out with no printers; only its resolution is left unset.
    EXPECT_NE(printer->Canvas(), nullptr);

    Fake().AddPrinter(u"Only");
    printer->Refresh();
    // Only is present but the fake names no default, so asking for the index without choosing one
    // throws.
    EXPECT_THROW(printer->PrinterIndex(), EPrinter); // no default
    printer->SetPrinterIndex(0);
    // 100 is the width of the fake's portrait page.
    EXPECT_EQ(printer->PageWidth(), 100);
}

TEST_F(PrintTest, SpoolerReportsPrinterStates)
{
    ThreePrinters();
    struct Case
    {
        DWORD status, attributes;
    } cases[] = {{0, 0},
                 {PRINTER_STATUS_OFFLINE, 0},
                 {0, PRINTER_ATTRIBUTE_WORK_OFFLINE},
                 {PRINTER_STATUS_PAUSED, 0},
                 {PRINTER_STATUS_ERROR | PRINTER_STATUS_NOT_AVAILABLE, 0},
                 {PRINTER_STATUS_OUT_OF_MEMORY, PRINTER_ATTRIBUTE_LOCAL}};
    // Each case writes status and attribute bits onto Laser and checks that level 2 reports them
    // unchanged.
    for (const Case& c : cases)
    {
        Fake().printers[0].status = c.status;
        Fake().printers[0].attributes = c.attributes;
        HANDLE h = nullptr;
        // Upper case finds Laser, and the record later reports the name as the backend spells it.
        WCHAR name[] = u"LASER";
        ASSERT_TRUE(OpenPrinterW(name, &h, nullptr));
        DWORD needed = 0;
        // A null buffer only measures. The size exceeds one record because the strings are laid
        // out after it.
        EXPECT_FALSE(GetPrinterW(h, 2, nullptr, 0, &needed));
        EXPECT_EQ(GetLastError(), DWORD{ERROR_INSUFFICIENT_BUFFER});
        ASSERT_GT(needed, sizeof(PRINTER_INFO_2W));
        std::vector<BYTE> buffer(needed);
        // One byte short is refused as well.
        EXPECT_FALSE(GetPrinterW(h, 2, buffer.data(), needed - 1, &needed));
        ASSERT_TRUE(GetPrinterW(h, 2, buffer.data(), needed, &needed));
        const auto* info = reinterpret_cast<const PRINTER_INFO_2W*>(buffer.data());
        EXPECT_EQ(std::u16string(info->pPrinterName), u"Laser");
        EXPECT_EQ(std::u16string(info->pPortName), u"fake:Laser");
        EXPECT_EQ(info->Status, c.status);
        EXPECT_EQ(info->Attributes, c.attributes);
        EXPECT_EQ(info->pDevMode, nullptr);
        EXPECT_TRUE(ClosePrinter(h));
        // Once closed, the handle is unknown to the handle table; a second close fails too.
        EXPECT_FALSE(GetPrinterW(h, 2, buffer.data(), needed, &needed)); // stale handle
        EXPECT_EQ(GetLastError(), DWORD{ERROR_INVALID_HANDLE});
        EXPECT_FALSE(ClosePrinter(h));
    }

    HANDLE h = nullptr;
    WCHAR missing[] = u"Missing";
    EXPECT_FALSE(OpenPrinterW(missing, &h, nullptr));
    EXPECT_EQ(GetLastError(), DWORD{ERROR_INVALID_PRINTER_NAME});
    EXPECT_FALSE(OpenPrinterW(nullptr, &h, nullptr));

    WCHAR laser[] = u"Laser";
    ASSERT_TRUE(OpenPrinterW(laser, &h, nullptr));
    BYTE small[256];
    DWORD needed = 0;
    // Level 3 is not served, so the level is refused before any lookup.
    EXPECT_FALSE(GetPrinterW(h, 3, small, sizeof small, &needed));
    EXPECT_EQ(GetLastError(), DWORD{ERROR_INVALID_LEVEL});
    // The printer leaves the backend while its handle is open. GetPrinterW looks the printer up by
    // name again, so it reports the name as invalid.
    Fake().printers.erase(Fake().printers.begin()); // removed while open
    EXPECT_FALSE(GetPrinterW(h, 2, small, sizeof small, &needed));
    EXPECT_EQ(GetLastError(), DWORD{ERROR_INVALID_PRINTER_NAME});
    EXPECT_TRUE(ClosePrinter(h));
}

TEST_F(PrintTest, DefaultPrinterAndEnumeration)
{
    WCHAR name[64];
    DWORD size = 64;
    // With no printers, the default name is empty, which reports ERROR_FILE_NOT_FOUND.
    EXPECT_FALSE(GetDefaultPrinterW(name, &size));
    EXPECT_EQ(GetLastError(), DWORD{ERROR_FILE_NOT_FOUND});

    ThreePrinters();
    size = 7; // "Plotter" needs 8 with the terminator
    EXPECT_FALSE(GetDefaultPrinterW(name, &size));
    EXPECT_EQ(GetLastError(), DWORD{ERROR_INSUFFICIENT_BUFFER});
    // On failure the size is set to the characters needed, terminator included.
    EXPECT_EQ(size, 8u);
    ASSERT_TRUE(GetDefaultPrinterW(name, &size));
    EXPECT_EQ(std::u16string(name), u"Plotter");

    DWORD needed = 0, returned = 0;
    // A null buffer fails and reports the bytes needed for all three records and their strings.
    EXPECT_FALSE(EnumPrintersW(PRINTER_ENUM_LOCAL, nullptr, 4, nullptr, 0, &needed, &returned));
    std::vector<BYTE> buffer(needed);
    ASSERT_TRUE(EnumPrintersW(PRINTER_ENUM_LOCAL, nullptr, 4, buffer.data(), needed, &needed, &returned));
    ASSERT_EQ(returned, 3u);
    const auto* four = reinterpret_cast<const PRINTER_INFO_4W*>(buffer.data());
    EXPECT_EQ(std::u16string(four[2].pPrinterName), u"Remote");
    EXPECT_EQ(four[2].Attributes, DWORD{PRINTER_ATTRIBUTE_NETWORK});

    // PRINTER_ENUM_DEFAULT yields only the default printer, Plotter, with the paused status
    // ThreePrinters gave it.
    EXPECT_FALSE(EnumPrintersW(PRINTER_ENUM_DEFAULT, nullptr, 2, nullptr, 0, &needed, &returned));
    buffer.assign(needed, 0);
    ASSERT_TRUE(EnumPrintersW(PRINTER_ENUM_DEFAULT, nullptr, 2, buffer.data(), needed, &needed, &returned));
    ASSERT_EQ(returned, 1u);
    const auto* two = reinterpret_cast<const PRINTER_INFO_2W*>(buffer.data());
    EXPECT_EQ(std::u16string(two->pPrinterName), u"Plotter");
    EXPECT_EQ(two->Status, DWORD{PRINTER_STATUS_PAUSED});

    // Level 9 is refused even with a buffer of adequate size.
    EXPECT_FALSE(EnumPrintersW(PRINTER_ENUM_LOCAL, nullptr, 9, buffer.data(), needed, &needed, &returned));
    EXPECT_EQ(GetLastError(), DWORD{ERROR_INVALID_LEVEL});
}

TEST_F(PrintTest, DocumentPagesReachThePrinter)
{
    ThreePrinters();
    TPrinter* printer = Printers();
    printer->SetPrinterIndex(0);
    printer->SetTitle(u"Report");
    printer->SetCopies(2);
    // Landscape swaps the fake's 100 by 150 portrait page, so the page is 150 wide and 100 high.
    printer->SetOrientation(poLandscape);
    EXPECT_EQ(printer->PageWidth(), 150);
    EXPECT_EQ(printer->PageHeight(), 100);

    printer->BeginDoc();
    EXPECT_TRUE(printer->Printing());
    EXPECT_EQ(printer->PageNumber(), 1);
    // Orientation and a second BeginDoc are both refused while the document is open.
    EXPECT_THROW(printer->SetOrientation(poPortrait), EPrinter);
    EXPECT_THROW(printer->BeginDoc(), EPrinter);
    TCanvas* canvas = printer->Canvas();
    canvas->Brush()->SetColor(clRed);
    canvas->FillRect(TRect(10, 10, 20, 20));
    printer->NewPage();
    EXPECT_EQ(printer->PageNumber(), 2);
    canvas->Brush()->SetColor(clBlue);
    // The fill covers the bottom-right corner of the 150 by 100 landscape page.
    canvas->FillRect(TRect(140, 90, 150, 100));
    printer->EndDoc();
    EXPECT_FALSE(printer->Printing());

    ASSERT_EQ(Fake().jobs.size(), 1u);
    const auto& job = Fake().jobs[0];
    EXPECT_EQ(job.printer, u"Laser");
    EXPECT_EQ(job.title, u"Report");
    EXPECT_EQ(job.copies, 2);
    EXPECT_TRUE(job.finished);
    ASSERT_EQ(job.pages.size(), 2u);
    EXPECT_EQ(job.pages[0].width, 150);
    EXPECT_EQ(job.pages[0].height, 100);
    // Page one holds red at the first fill and white at the corner drawn only on page two.
    EXPECT_EQ(job.pages[0].Pixel(15, 15), 0xFF0000u);
    EXPECT_EQ(job.pages[0].Pixel(145, 95), 0xFFFFFFu);
    // NewPage whitened the page after sending it, so the red does not carry over.
    EXPECT_EQ(job.pages[1].Pixel(15, 15), 0xFFFFFFu); // each page starts blank
    EXPECT_EQ(job.pages[1].Pixel(145, 95), 0x0000FFu);
}

TEST_F(PrintTest, PrinterResolutionSizesFonts)
{
    ThreePrinters();
    TPrinter* printer = Printers();
    printer->SetPrinterIndex(1); // 300 DPI
    EXPECT_EQ(GetDeviceCaps(printer->Handle(), LOGPIXELSX), 300);
    TFont screen;
    screen.SetSize(10);
    printer->Canvas()->SetFont(&screen);
    EXPECT_EQ(printer->Canvas()->Font()->Size(), 10);
    // 10 points at 300 DPI is 10 × 300 / 72 ≈ 41.7 pixels. The expected -42 is that figure rounded
    // and negated, showing that the canvas font took the printer's resolution.
    EXPECT_EQ(printer->Canvas()->Font()->Height(), -42);
}

TEST_F(PrintTest, AbortedAndRefusedDocuments)
{
    ThreePrinters();
    // Jobs for Remote start normally, but their Finish reports a refusal.
    Fake().refusing.push_back(u"Remote");
    TPrinter* printer = Printers();
    // Without a document, ending, adding a page and aborting all throw.
    EXPECT_THROW(printer->EndDoc(), EPrinter);
    EXPECT_THROW(printer->NewPage(), EPrinter);
    EXPECT_THROW(printer->Abort(), EPrinter);

    printer->SetPrinterIndex(0);
    printer->BeginDoc();
    printer->Abort();
    // Abort cancels the job and leaves Aborted true until the next BeginDoc.
    EXPECT_TRUE(printer->Aborted());
    EXPECT_FALSE(printer->Printing());

    printer->SetPrinterIndex(2);
    printer->BeginDoc();
    // The earlier abort is cleared by this BeginDoc.
    EXPECT_FALSE(printer->Aborted());
    // The refusal is thrown, but the printer is no longer printing.
    EXPECT_THROW(printer->EndDoc(), EPrinter);
    EXPECT_FALSE(printer->Printing());

    ASSERT_EQ(Fake().jobs.size(), 2u);
    EXPECT_TRUE(Fake().jobs[0].cancelled);
    EXPECT_FALSE(Fake().jobs[0].finished);
    EXPECT_FALSE(Fake().jobs[1].finished);
    // EndDoc sent the last page before Finish, so the refused job still holds one page.
    EXPECT_EQ(Fake().jobs[1].pages.size(), 1u);
}

TEST(SystemPrintBackend, WithoutAPrintServerThereAreNoPrinters)
{
    // The server is pointed at a path that does not exist. Whether or not the CUPS library loads,
    // the backend must answer no printers and no default.
    setenv("CUPS_SERVER", "/nonexistent/cups.sock", 1);
    auto backend = pal::MakeSystemPrintBackend();
    EXPECT_TRUE(backend->Printers().empty());
    EXPECT_TRUE(backend->DefaultPrinter().empty());
    unsetenv("CUPS_SERVER");
}

} // namespace

namespace
{

// Maps CUPS state options to spooler status bits case by case, then checks how a destination's
// naming, URI, model, location, sharing and media become a description.
TEST(CupsDestination, StatesBecomeSpoolerStatusBits)
{
    struct Case
    {
        std::map<std::string, std::string> options;
        DWORD status;
    } cases[] = {
        {{{"printer-state", "3"}, {"printer-state-reasons", "none"}}, 0},
        {{{"printer-state", "4"}}, PRINTER_STATUS_PRINTING},
        {{{"printer-state", "5"}, {"printer-state-reasons", "paused"}}, PRINTER_STATUS_PAUSED},
        {{{"printer-state-reasons", "offline-report"}}, PRINTER_STATUS_OFFLINE},
        {{{"printer-state-reasons", "media-empty-error,toner-low-report"}},
         PRINTER_STATUS_PAPER_OUT | PRINTER_STATUS_ERROR | PRINTER_STATUS_TONER_LOW},
        {{{"printer-state-reasons", "media-jam-warning,door-open-error"}},
         PRINTER_STATUS_PAPER_JAM | PRINTER_STATUS_DOOR_OPEN | PRINTER_STATUS_ERROR},
        {{{"printer-is-accepting-jobs", "false"}}, PRINTER_STATUS_NOT_AVAILABLE},
        {{{"printer-state-reasons", "xoffline,-errorx"}}, 0}, // whole reasons only
    };
    for (const Case& c : cases)
        EXPECT_EQ(pal::DescribeCupsDestination("lp", "", false, c.options).status, c.status);

    const pal::PrinterDescription p = pal::DescribeCupsDestination("office", "duplex", true,
                                                                   {{"device-uri", "ipp://printer.local/ipp"},
                                                                    {"printer-make-and-model", "Generic PS"},
                                                                    {"printer-location", "Room 2"},
                                                                    {"printer-is-shared", "true"},
                                                                    {"media", "na_letter_8.5x11in"}});
    // A non-empty instance is joined to the name with a slash.
    EXPECT_EQ(p.name, u"office/duplex");
    EXPECT_EQ(p.port, u"ipp://printer.local/ipp");
    EXPECT_EQ(p.driver, u"Generic PS");
    EXPECT_EQ(p.location, u"Room 2");
    EXPECT_EQ(p.attributes, DWORD{PRINTER_ATTRIBUTE_QUEUED | PRINTER_ATTRIBUTE_LOCAL |
                                  PRINTER_ATTRIBUTE_DEFAULT | PRINTER_ATTRIBUTE_SHARED});
    // Letter media gives Letter's size at 300 DPI: 2159 tenths of a millimetre × 300 / 254 ≈ 2550.
    EXPECT_EQ(p.pageWidth, 2550);
    EXPECT_EQ(p.pageHeight, 3300);
    const pal::PrinterDescription plain = pal::DescribeCupsDestination("lp", "", false, {});
    // Without a device URI, the port falls back to the destination's name.
    EXPECT_EQ(plain.port, u"lp");
    EXPECT_EQ(plain.pageWidth, 2480) << "A4 at 300 DPI";
    EXPECT_EQ(plain.pageHeight, 3508);
}

// Checks the rounding of TenthsMmToPixels for two papers at several resolutions.
TEST(PaperSizes, InDevicePixelsAtTheResolution)
{
    struct Case
    {
        pal::PaperSize paper;
        int dpi, width, height;
    };
    const Case cases[] = {
        {pal::kPaperA4, 300, 2480, 3508}, {pal::kPaperLetter, 300, 2550, 3300}, {pal::kPaperA4, 72, 595, 842},
        {pal::kPaperA4, 600, 4961, 7016}, {pal::kPaperLetter, 96, 816, 1056},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(pal::TenthsMmToPixels(c.paper.width, c.dpi), c.width) << c.dpi;
        EXPECT_EQ(pal::TenthsMmToPixels(c.paper.height, c.dpi), c.height) << c.dpi;
    }
}

} // namespace
