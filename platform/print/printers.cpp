/*
 * Puts the class library's TPrinter on top of the current print backend. The printer list is read
 * from the backend once and cached until Refresh. The selection is an index into that list, and it
 * resolves to the backend's default printer when none was chosen. The page is a memory DC holding
 * a 32-bit bitmap: one pixel outside a document for measuring, and the printer's full page size
 * from BeginDoc on. NewPage and EndDoc hand the page's surface to the backend's job. Anything that
 * changes the page's size or resolution frees the page, so the next MakePage builds it anew.
 */
#include "platform/print/printers.h"

#include <algorithm>
#include <cstring>

#include "platform/gfx/device_context.h"

namespace
{

// Pages larger than this are refused rather than allocated (about 512 MB of pixels).
constexpr long long kMaxPagePixels = 128LL * 1024 * 1024;

// The process-wide printer behind Printers(); SetPrinter releases it to the caller instead of
// deleting it.
std::unique_ptr<TPrinter> g_printer;

// Copies at most MAX_PATH - 1 UTF-16 units and then a terminator, so a non-null buffer needs
// MAX_PATH units. A 400-character name comes out cut to MAX_PATH - 1 characters, and nothing past
// out[MAX_PATH - 1] is touched.
void CopyBounded(LPWSTR out, const std::u16string& text)
{
    if (!out) return;
    const size_t n = std::min<size_t>(text.size(), MAX_PATH - 1);
    std::memcpy(out, text.data(), n * sizeof(char16_t));
    out[n] = u'\0';
}

} // namespace

// The printer's canvas: its fonts are sized at the printer's resolution.
class TPrinter::PageCanvas : public TCanvas
{
public:
    explicit PageCanvas(TPrinter& printer) : m_printer(printer) {}
    void SetResolution(int dpi) { Font()->SetPixelsPerInch(dpi); }

protected:
    // Asking the printer for its handle makes the page on demand, so a canvas drawn on before
    // BeginDoc gets the one-pixel measuring page.
    void CreateHandle() override { SetHandle(m_printer.Handle()); }

private:
    TPrinter& m_printer;
};

TPrinter::TPrinter() : m_printers(std::make_unique<TStringList>()) {}

// The canvas is destroyed before FreePage deletes the DC it was drawing on; with m_canvas already
// null, FreePage skips detaching it.
TPrinter::~TPrinter()
{
    if (m_printing && m_job) m_job->Cancel();
    m_canvas.reset();
    FreePage();
}

// Only the first call after construction or Refresh asks the backend. m_printers mirrors m_devices
// name for name, so an index into one is valid for the other.
void TPrinter::LoadPrinters()
{
    if (m_loaded) return;
    m_devices = pal::CurrentPrintBackend().Printers();
    m_printers->Clear();
    for (const auto& d : m_devices)
        m_printers->Add(UnicodeString(d.name));
    m_loaded = true;
}

void TPrinter::Refresh()
{
    if (m_printing) throw EPrinter(u"Printing in progress");
    // With the index cleared, the next PrinterIndex falls back to the default printer; the page is
    // freed because its size came from the old list.
    m_loaded = false;
    m_printerIndex = -1;
    FreePage();
    LoadPrinters();
}

TStrings* TPrinter::Printers()
{
    LoadPrinters();
    return m_printers.get();
}

int TPrinter::PrinterIndex()
{
    LoadPrinters();
    // A negative index means nothing is selected yet; SetPrinterIndex(-1) picks the default and
    // throws when there is none.
    if (m_printerIndex < 0) SetPrinterIndex(-1);
    return m_printerIndex;
}

void TPrinter::SetPrinterIndex(int value)
{
    if (m_printing) throw EPrinter(u"Printing in progress");
    LoadPrinters();
    if (value == -1)
    {
        const std::u16string name = pal::CurrentPrintBackend().DefaultPrinter();
        // The default is found by name in the list: an empty name or a name missing from the list
        // both end in the "no default" error.
        const int index = name.empty() ? -1 : m_printers->IndexOf(UnicodeString(name));
        if (index < 0) throw EPrinter(u"There is no default printer currently selected");
        value = index;
    }
    if (value < 0 || value >= static_cast<int>(m_devices.size()))
        throw EPrinter(u"Printer index out of range");
    // The page's size and resolution belong to the printer, so switching printers drops the page.
    if (value != m_printerIndex) FreePage();
    m_printerIndex = value;
}

const pal::PrinterDescription& TPrinter::Current()
{
    LoadPrinters();
    // An empty list is refused here; PrinterIndex may still throw when nothing is selected and
    // there is no default.
    if (m_devices.empty()) throw EPrinter(u"Printer selected is not valid");
    return m_devices[static_cast<size_t>(PrinterIndex())];
}

void TPrinter::GetPrinter(LPWSTR device, LPWSTR driver, LPWSTR port, HANDLE& deviceMode)
{
    const pal::PrinterDescription& p = Current();
    CopyBounded(device, p.name);
    CopyBounded(driver, p.driver);
    CopyBounded(port, p.port);
    // No device mode is kept, so the caller's handle is always set to null.
    deviceMode = nullptr;
}

void TPrinter::SetPrinter(LPCWSTR device, LPCWSTR, LPCWSTR, HANDLE)
{
    LoadPrinters();
    // Only the device name is matched; driver and port are ignored. The test shows "laser"
    // selecting "Laser".
    const int index = device ? m_printers->IndexOf(UnicodeString(device)) : -1;
    if (index < 0) throw EPrinter(u"Printer selected is not valid");
    SetPrinterIndex(index);
}

void TPrinter::SetCopies(int value)
{
    // Zero or negative counts become 1.
    m_copies = std::max(1, value);
}

void TPrinter::SetOrientation(TPrinterOrientation value)
{
    if (m_printing) throw EPrinter(u"Printing in progress");
    if (value != m_orientation) FreePage();
    m_orientation = value;
}

int TPrinter::PageWidth()
{
    const auto& p = Current();
    // Landscape swaps the description's portrait sides: a 100 by 150 page reads as 150 wide.
    return m_orientation == poPortrait ? p.pageWidth : p.pageHeight;
}

int TPrinter::PageHeight()
{
    const auto& p = Current();
    return m_orientation == poPortrait ? p.pageHeight : p.pageWidth;
}

void TPrinter::MakePage()
{
    // An existing page is reused; callers that change size call FreePage first.
    if (m_dc) return;
    const pal::PrinterDescription& p = Current();
    // Outside a document a one-pixel page serves measuring; the page itself is made by BeginDoc.
    const int width = m_printing ? PageWidth() : 1;
    const int height = m_printing ? PageHeight() : 1;
    // Non-positive sizes are refused too. A4 at 300 DPI, 2480 × 3508, is 8,699,840 pixels, well
    // under the limit.
    if (width <= 0 || height <= 0 || static_cast<long long>(width) * height > kMaxPagePixels)
        throw EPrinter(u"Printer selected is not valid");
    m_dc = CreateCompatibleDC(nullptr);
    m_bitmap = CreateBitmap(width, height, 1, 32, nullptr);
    if (!m_dc || !m_bitmap)
    {
        FreePage();
        throw EOutOfMemory(u"Out of memory");
    }
    m_oldBitmap = SelectObject(m_dc, m_bitmap);
    // Recording the printer's dpi on the DC is what GetDeviceCaps answers for LOGPIXELSX.
    pal::LookupDC(m_dc)->m_logPixels = p.dpi;
    pal::LookupDC(m_dc)->m_printer = true;
    // A new bitmap is whitened so each page starts blank.
    PatBlt(m_dc, 0, 0, width, height, WHITENESS);
    if (m_canvas)
    {
        m_canvas->SetResolution(p.dpi);
        m_canvas->SetHandle(m_dc);
    }
}

void TPrinter::FreePage()
{
    if (m_canvas) m_canvas->SetHandle(nullptr);
    if (m_dc)
    {
        SelectObject(m_dc, m_oldBitmap);
        DeleteDC(m_dc);
    }
    if (m_bitmap) DeleteObject(m_bitmap);
    m_dc = nullptr;
    m_bitmap = nullptr;
    m_oldBitmap = nullptr;
}

HDC TPrinter::Handle()
{
    MakePage();
    return m_dc;
}

TCanvas* TPrinter::Canvas()
{
    if (!m_canvas)
    {
        m_canvas = std::make_unique<PageCanvas>(*this);
        // The comma expression loads the list lazily. Without printers, the canvas is still
        // returned, only without a printer resolution.
        if (!m_devices.empty() || (LoadPrinters(), !m_devices.empty()))
            m_canvas->SetResolution(Current().dpi);
    }
    return m_canvas.get();
}

void TPrinter::BeginDoc()
{
    if (m_printing) throw EPrinter(u"Printing in progress");
    // The description is taken by value before the page is freed and the job started.
    const pal::PrinterDescription printer = Current();
    FreePage();
    // Printing is set before MakePage so that it builds the full page rather than the one-pixel
    // one.
    m_printing = true;
    m_aborted = false;
    try
    {
        MakePage();
        m_job = pal::CurrentPrintBackend().StartJob(printer, m_title.c_str(), m_copies);
        if (!m_job) throw EPrinter(u"Printer selected is not valid");
    }
    catch (...)
    {
        // Any failure from MakePage or StartJob undoes the printing flag and the page, so BeginDoc
        // can be called again.
        m_printing = false;
        FreePage();
        throw;
    }
    m_pageNumber = 1;
}

void TPrinter::SendPage()
{
    // The job receives the cairo surface behind the page's DC, as drawn so far.
    m_job->AddPage(pal::LookupDC(m_dc)->Surface());
}

void TPrinter::NewPage()
{
    if (!m_printing) throw EPrinter(u"Printer is not currently printing");
    SendPage();
    // The page is whitened after it is sent so the next page starts blank.
    PatBlt(m_dc, 0, 0, PageWidth(), PageHeight(), WHITENESS);
    if (m_canvas) m_canvas->Refresh();
    ++m_pageNumber;
}

void TPrinter::EndDoc()
{
    if (!m_printing) throw EPrinter(u"Printer is not currently printing");
    SendPage();
    // The result is kept so that the job, flag and page are all cleared before a refusal is
    // thrown.
    const bool delivered = m_job->Finish();
    m_job.reset();
    m_printing = false;
    m_pageNumber = 0;
    FreePage();
    if (!delivered) throw EPrinter(u"The printer did not accept the document");
}

void TPrinter::Abort()
{
    if (!m_printing) throw EPrinter(u"Printer is not currently printing");
    m_job->Cancel();
    m_job.reset();
    m_printing = false;
    // Aborted stays true until the next BeginDoc clears it.
    m_aborted = true;
    m_pageNumber = 0;
    FreePage();
}

TPrinter* Printers()
{
    if (!g_printer) g_printer = std::make_unique<TPrinter>();
    return g_printer.get();
}

TPrinter* SetPrinter(TPrinter* printer)
{
    // The old object is released, not deleted; with a null argument, Printers() makes a fresh one
    // on its next call.
    TPrinter* old = g_printer.release();
    g_printer.reset(printer);
    return old;
}
