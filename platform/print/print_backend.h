#pragma once
// Where printers come from and where printed pages go. The system backend is CUPS when its
// library can be loaded (the platform library does not depend on it), else a system without
// printers; tests install a FakePrintBackend.

#include <cairo.h>

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/win32/win_types.h"

namespace pal
{

// Paper sizes, portrait, in tenths of a millimetre.
struct PaperSize
{
    int width;
    int height;
};
constexpr PaperSize kPaperA4{2100, 2970};     // 210 x 297 mm
constexpr PaperSize kPaperLetter{2159, 2794}; // 8.5 x 11 in
constexpr int kDefaultPrinterDpi = 300;
constexpr int kPdfPointsPerInch = 72;

// A length in tenths of a millimetre as whole device pixels at dpi (rounded to the nearest).
constexpr int TenthsMmToPixels(int tenths, int dpi)
{
    constexpr int64_t kTenthsPerInch = 254;
    return static_cast<int>((int64_t{tenths} * dpi * 2 + kTenthsPerInch) / (2 * kTenthsPerInch));
}

struct PrinterDescription
{
    std::u16string name;
    std::u16string port;
    std::u16string driver;
    std::u16string comment;
    std::u16string location;
    DWORD status = 0;     // PRINTER_STATUS_* bits
    DWORD attributes = 0; // PRINTER_ATTRIBUTE_* bits
    DWORD jobs = 0;
    int dpi = kDefaultPrinterDpi;
    // The printable page in pixels at dpi, portrait (A4 by default).
    int pageWidth = TenthsMmToPixels(kPaperA4.width, kDefaultPrinterDpi);
    int pageHeight = TenthsMmToPixels(kPaperA4.height, kDefaultPrinterDpi);
};

// One document on its way to a printer: pages are handed over as they are finished.
class PrintJob
{
public:
    virtual ~PrintJob() = default;
    // The page as drawn (an image surface of the page's size in device pixels).
    virtual void AddPage(cairo_surface_t* page) = 0;
    // Delivers the document; false when the printer refused it.
    virtual bool Finish() = 0;
    virtual void Cancel() = 0;
};

class PrintBackend
{
public:
    virtual ~PrintBackend() = default;
    virtual std::vector<PrinterDescription> Printers() = 0;
    // The default printer's name; empty when there is none.
    virtual std::u16string DefaultPrinter() = 0;
    // Null when the printer cannot take a job.
    virtual std::unique_ptr<PrintJob> StartJob(const PrinterDescription& printer, const std::u16string& title,
                                               int copies) = 0;
};

// The backend in use. Setting null restores the system's; the previous one is answered.
PrintBackend& CurrentPrintBackend();
std::unique_ptr<PrintBackend> SetPrintBackend(std::unique_ptr<PrintBackend> backend);
// The system's backend over CUPS, or one without printers when CUPS cannot be loaded.
std::unique_ptr<PrintBackend> MakeSystemPrintBackend();
// A CUPS destination and its options ("printer-state", "printer-state-reasons", "device-uri", ...)
// described as the spooler would describe the printer.
PrinterDescription DescribeCupsDestination(const std::string& name, const std::string& instance,
                                           bool isDefault, const std::map<std::string, std::string>& options);
// The printer of that name (case-insensitive, as printer names are on the original platform).
bool FindPrinter(PrintBackend& backend, std::u16string_view name, PrinterDescription* found);

} // namespace pal
