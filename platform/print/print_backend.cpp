/*
 * Chooses the system print backend and holds the process-wide current one. When the CUPS library
 * loads at run time, its destinations become printer descriptions and jobs are drawn into a
 * temporary PDF that CUPS prints; otherwise a backend with no printers is used.
 * CurrentPrintBackend creates the backend lazily under a mutex, and SetPrintBackend swaps in
 * another, such as the test fake, and hands back the previous one. DescribeCupsDestination maps a
 * destination's option strings onto status and attribute bits.
 */
#include "platform/print/print_backend.h"

#include <cairo-pdf.h>
#include <dlfcn.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <map>
#include <mutex>

#include "platform/print/winspool.h"
#include "platform/rtl/codepage.h"
#include "platform/rtl/string_utils.h"

namespace pal
{

namespace
{

// The few parts of the CUPS library's public interface used here, bound at run time.
struct CupsOption
{
    char* name;
    char* value;
};
struct CupsDest
{
    char* name;
    char* instance;
    int isDefault;
    int numOptions;
    CupsOption* options;
};

class CupsLibrary
{
public:
    // The function-local static makes the dlopen happen once. Every later call gives the same
    // answer, and it is null when the library or any symbol is missing.
    static CupsLibrary* Load()
    {
        static CupsLibrary library;
        return library.m_handle ? &library : nullptr;
    }

    int (*getDests)(CupsDest** dests) = nullptr;
    void (*freeDests)(int count, CupsDest* dests) = nullptr;
    const char* (*getOption)(const char* name, int count, CupsOption* options) = nullptr;
    int (*printFile)(const char* printer, const char* file, const char* title, int count,
                     CupsOption* options) = nullptr;

private:
    CupsLibrary()
    {
        m_handle = dlopen("libcups.so.2", RTLD_NOW | RTLD_LOCAL);
        if (!m_handle) return;
        getDests = reinterpret_cast<decltype(getDests)>(dlsym(m_handle, "cupsGetDests"));
        freeDests = reinterpret_cast<decltype(freeDests)>(dlsym(m_handle, "cupsFreeDests"));
        getOption = reinterpret_cast<decltype(getOption)>(dlsym(m_handle, "cupsGetOption"));
        printFile = reinterpret_cast<decltype(printFile)>(dlsym(m_handle, "cupsPrintFile"));
        // All four entry points are needed; if any is missing the handle is closed, so Load
        // reports the library as unavailable.
        if (!getDests || !freeDests || !getOption || !printFile)
        {
            dlclose(m_handle);
            m_handle = nullptr;
        }
    }
    void* m_handle = nullptr;
};

// A null string becomes empty, so a missing name or option never reaches FromUtf8.
std::u16string Wide(const char* s)
{
    return s ? FromUtf8(s) : std::u16string();
}

// Splits a comma-separated list and matches when any item starts with prefix and ends with suffix.
// For example, in "media-empty-warning,toner-low" the prefix "toner-low" matches the second item.
// An empty list yields one empty item.
bool HasReason(const std::string& reasons, const char* prefix, const char* suffix = "")
{
    size_t start = 0;
    while (start <= reasons.size())
    {
        size_t end = reasons.find(',', start);
        if (end == std::string::npos) end = reasons.size();
        const std::string r = reasons.substr(start, end - start);
        if (r.rfind(prefix, 0) == 0 && r.size() >= std::strlen(suffix) &&
            r.compare(r.size() - std::strlen(suffix), std::string::npos, suffix) == 0)
            return true;
        start = end + 1;
    }
    return false;
}

PrinterDescription Describe(const CupsDest& dest)
{
    std::map<std::string, std::string> options;
    // Options with a null name or value are skipped; a repeated name keeps its last value.
    for (int i = 0; i < dest.numOptions; ++i)
        if (dest.options[i].name && dest.options[i].value)
            options[dest.options[i].name] = dest.options[i].value;
    return DescribeCupsDestination(dest.name ? dest.name : "", dest.instance ? dest.instance : "",
                                   dest.isDefault != 0, options);
}

// Pages go into a PDF file that CUPS prints.
class CupsJob : public PrintJob
{
public:
    CupsJob(CupsLibrary& cups, const PrinterDescription& printer, const std::u16string& title, int copies)
        : m_cups(cups), m_printer(ToUtf8(printer.name)), m_title(ToUtf8(title)), m_copies(copies),
          m_dpi(printer.dpi > 0 ? printer.dpi : kDefaultPrinterDpi)
    {
        const char* tmp = std::getenv("TMPDIR");
        m_path = std::string(tmp && *tmp ? tmp : "/tmp") + "/ambrelon-print-XXXXXX";
        const int fd = mkstemp(m_path.data());
        // If mkstemp fails, m_pdf stays null, so AddPage drops pages and Finish returns false.
        if (fd < 0)
        {
            m_path.clear();
            return;
        }
        // The descriptor is closed because cairo opens the file by path. The A4 size is only the
        // initial size; each page sets its own.
        close(fd);
        m_pdf = cairo_pdf_surface_create(m_path.c_str(), TenthsMmToPixels(kPaperA4.width, kPdfPointsPerInch),
                                         TenthsMmToPixels(kPaperA4.height, kPdfPointsPerInch));
    }
    ~CupsJob() override
    {
        if (m_pdf) cairo_surface_destroy(m_pdf);
        if (!m_path.empty()) unlink(m_path.c_str());
    }
    void AddPage(cairo_surface_t* page) override
    {
        if (!m_pdf) return;
        // Converts pixels to PDF points: a page 960 pixels wide at 96 DPI is 10 inches, that is 10
        // * kPdfPointsPerInch points.
        const double scale = static_cast<double>(kPdfPointsPerInch) / m_dpi;
        // The size is set before drawing so that it applies to the page now being drawn.
        cairo_pdf_surface_set_size(m_pdf, cairo_image_surface_get_width(page) * scale,
                                   cairo_image_surface_get_height(page) * scale);
        cairo_t* cr = cairo_create(m_pdf);
        cairo_scale(cr, scale, scale);
        cairo_set_source_surface(cr, page, 0, 0);
        cairo_paint(cr);
        cairo_show_page(cr);
        cairo_destroy(cr);
        ++m_pages;
    }
    bool Finish() override
    {
        if (!m_pdf) return false;
        cairo_surface_finish(m_pdf);
        const bool written = cairo_surface_status(m_pdf) == CAIRO_STATUS_SUCCESS;
        // With no pages nothing is sent to CUPS, yet the result is true when the file was written.
        if (!written || m_pages == 0) return written;
        const std::string copies = std::to_string(m_copies < 1 ? 1 : m_copies);
        CupsOption options[] = {{const_cast<char*>("copies"), const_cast<char*>(copies.c_str())}};
        // cupsPrintFile returns a job id, and zero on failure, hence the > 0 test. Copies were
        // clamped to at least 1 just above.
        return m_cups.printFile(m_printer.c_str(), m_path.c_str(), m_title.c_str(), 1, options) > 0;
    }
    // Nothing was submitted before Finish, and the destructor deletes the file either way.
    void Cancel() override {}

private:
    CupsLibrary& m_cups;
    std::string m_printer, m_title, m_path;
    int m_copies, m_dpi, m_pages = 0;
    cairo_surface_t* m_pdf = nullptr;
};

class CupsBackend : public PrintBackend
{
public:
    explicit CupsBackend(CupsLibrary& cups) : m_cups(cups) {}
    // CUPS is queried afresh on each call; freeDests releases the array even when count is zero.
    std::vector<PrinterDescription> Printers() override
    {
        std::vector<PrinterDescription> result;
        CupsDest* dests = nullptr;
        const int count = m_cups.getDests(&dests);
        for (int i = 0; i < count; ++i)
            result.push_back(Describe(dests[i]));
        m_cups.freeDests(count, dests);
        return result;
    }
    std::u16string DefaultPrinter() override
    {
        // Lists the printers again and returns the first one marked default, or an empty name if
        // none is.
        for (const auto& p : Printers())
            if (p.attributes & PRINTER_ATTRIBUTE_DEFAULT) return p.name;
        return {};
    }
    std::unique_ptr<PrintJob> StartJob(const PrinterDescription& printer, const std::u16string& title,
                                       int copies) override
    {
        return std::make_unique<CupsJob>(m_cups, printer, title, copies);
    }

private:
    CupsLibrary& m_cups;
};

class NoPrinters : public PrintBackend
{
public:
    std::vector<PrinterDescription> Printers() override { return {}; }
    std::u16string DefaultPrinter() override { return {}; }
    // Returns no job, so callers must check for null.
    std::unique_ptr<PrintJob> StartJob(const PrinterDescription&, const std::u16string&, int) override
    {
        return nullptr;
    }
};

std::mutex g_mutex;
std::unique_ptr<PrintBackend> g_backend;

} // namespace

PrinterDescription DescribeCupsDestination(const std::string& name, const std::string& instance,
                                           bool isDefault, const std::map<std::string, std::string>& options)
{
    auto option = [&](const char* key) -> std::string
    {
        const auto it = options.find(key);
        return it == options.end() ? std::string() : it->second;
    };
    PrinterDescription p;
    p.name = Wide(name.c_str());
    // An instance is appended after a slash: destination "office" with instance "duplex" becomes
    // "office/duplex".
    if (!instance.empty()) p.name += u"/" + Wide(instance.c_str());
    // The port falls back to the printer name when no device URI is given.
    p.port = option("device-uri").empty() ? p.name : Wide(option("device-uri").c_str());
    p.driver = Wide(option("printer-make-and-model").c_str());
    p.comment = Wide(option("printer-info").c_str());
    p.location = Wide(option("printer-location").c_str());
    p.attributes = PRINTER_ATTRIBUTE_QUEUED | PRINTER_ATTRIBUTE_LOCAL;
    if (isDefault) p.attributes |= PRINTER_ATTRIBUTE_DEFAULT;
    if (option("printer-is-shared") == "true") p.attributes |= PRINTER_ATTRIBUTE_SHARED;
    const std::string state = option("printer-state");
    if (state == "4") p.status |= PRINTER_STATUS_PRINTING;
    if (state == "5") p.status |= PRINTER_STATUS_PAUSED;
    const std::string reasons = option("printer-state-reasons");
    if (HasReason(reasons, "offline")) p.status |= PRINTER_STATUS_OFFLINE;
    if (HasReason(reasons, "paused")) p.status |= PRINTER_STATUS_PAUSED;
    if (HasReason(reasons, "media-empty") || HasReason(reasons, "media-needed"))
        p.status |= PRINTER_STATUS_PAPER_OUT;
    if (HasReason(reasons, "media-jam")) p.status |= PRINTER_STATUS_PAPER_JAM;
    if (HasReason(reasons, "door-open")) p.status |= PRINTER_STATUS_DOOR_OPEN;
    if (HasReason(reasons, "toner-low")) p.status |= PRINTER_STATUS_TONER_LOW;
    // An empty prefix means any reason ending in "-error" sets ERROR; "media-jam-error" therefore
    // sets both PAPER_JAM and ERROR.
    if (HasReason(reasons, "", "-error")) p.status |= PRINTER_STATUS_ERROR;
    if (option("printer-is-accepting-jobs") == "false") p.status |= PRINTER_STATUS_NOT_AVAILABLE;
    const std::string media = option("media");
    // Only letter media changes the page size; any other media leaves the description's defaults.
    if (media.find("etter") != std::string::npos) // Letter or na_letter_...
    {
        p.pageWidth = TenthsMmToPixels(kPaperLetter.width, p.dpi);
        p.pageHeight = TenthsMmToPixels(kPaperLetter.height, p.dpi);
    }
    return p;
}

std::unique_ptr<PrintBackend> MakeSystemPrintBackend()
{
    if (CupsLibrary* cups = CupsLibrary::Load()) return std::make_unique<CupsBackend>(*cups);
    return std::make_unique<NoPrinters>();
}

// The backend is created on first use; the returned reference stays valid until SetPrintBackend
// swaps it out and the caller releases the returned pointer.
PrintBackend& CurrentPrintBackend()
{
    std::lock_guard<std::mutex> lock(g_mutex);
    if (!g_backend) g_backend = MakeSystemPrintBackend();
    return *g_backend;
}

// The previous backend, which may be null, is returned so a test can put it back. Passing null
// makes the next CurrentPrintBackend create the system backend again.
std::unique_ptr<PrintBackend> SetPrintBackend(std::unique_ptr<PrintBackend> backend)
{
    std::lock_guard<std::mutex> lock(g_mutex);
    std::swap(g_backend, backend);
    return backend;
}

bool FindPrinter(PrintBackend& backend, std::u16string_view name, PrinterDescription* found)
{
    // The first match wins, and found may be null to test existence only. Printers() returns a
    // copy, so moving the entry out is harmless.
    for (auto& p : backend.Printers())
        if (AnsiSameText(UnicodeString(p.name), UnicodeString(name)))
        {
            if (found) *found = std::move(p);
            return true;
        }
    return false;
}

} // namespace pal
