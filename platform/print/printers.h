#pragma once
// The class library's Printers unit: TPrinter over the print backend, and the process's printer
// object behind Printers(). While a document is printed the canvas draws on a page image of the
// printer's page size at its resolution; each finished page goes to the backend.

#include <memory>

#include "platform/gfx/canvas.h"
#include "platform/print/print_backend.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/string_list.h"

#include "platform/gfx/printer_orientation.h"

enum TPrinterCapability
{
    pcCopies,
    pcOrientation,
    pcCollation
};
using TPrinterCapabilities = Set<TPrinterCapability, pcCopies, pcCollation>;

class EPrinter : public Exception
{
public:
    using Exception::Exception;
};

class TPrinter : public TObject
{
public:
    TPrinter();
    ~TPrinter() override;

    // EPrinter "Printing in progress" while printing, "Printer selected is not valid" without a printer.
    void BeginDoc();
    // Sends the last page and the document; EPrinter when the printer refused it.
    void EndDoc();
    void NewPage();
    // Drops the document.
    void Abort();
    // Reads the printer list again (the selection falls back to the default printer).
    void Refresh();

    // The device name, driver and port of the current printer. Each non-null buffer must hold
    // MAX_PATH characters; longer names are cut there (the original copied them unbounded).
    void GetPrinter(LPWSTR device, LPWSTR driver, LPWSTR port, HANDLE& deviceMode);
    // Selects the printer of that device name; EPrinter when there is none.
    void SetPrinter(LPCWSTR device, LPCWSTR driver, LPCWSTR port, HANDLE deviceMode);

    bool Aborted() const { return m_aborted; }
    TCanvas* Canvas();
    TPrinterCapabilities Capabilities() const { return {pcCopies, pcOrientation}; }
    int Copies() const { return m_copies; }
    void SetCopies(int value);
    // The device context of the page being drawn (of a blank page outside a document).
    HDC Handle();
    TPrinterOrientation Orientation() const { return m_orientation; }
    // EPrinter "Printing in progress" while printing.
    void SetOrientation(TPrinterOrientation value);
    // The page in device pixels, following the orientation.
    int PageHeight();
    int PageWidth();
    int PageNumber() const { return m_pageNumber; }
    // -1 selects the default printer; EPrinter "Printer index out of range" for a bad index,
    // "There is no default printer currently selected" when there is no default.
    int PrinterIndex();
    void SetPrinterIndex(int value);
    bool Printing() const { return m_printing; }
    TStrings* Printers();
    UnicodeString Title() const { return m_title; }
    void SetTitle(const UnicodeString& value) { m_title = value; }

private:
    class PageCanvas;
    const pal::PrinterDescription& Current();
    void LoadPrinters();
    void MakePage();
    void FreePage();
    void SendPage();

    std::unique_ptr<TStringList> m_printers;
    std::vector<pal::PrinterDescription> m_devices;
    int m_printerIndex = -1;
    bool m_loaded = false;
    TPrinterOrientation m_orientation = poPortrait;
    int m_copies = 1;
    int m_pageNumber = 0;
    bool m_printing = false;
    bool m_aborted = false;
    UnicodeString m_title;
    std::unique_ptr<PageCanvas> m_canvas;
    HDC m_dc = nullptr;
    HBITMAP m_bitmap = nullptr;
    HGDIOBJ m_oldBitmap = nullptr;
    std::unique_ptr<pal::PrintJob> m_job;
};

// The process's printer object, made on first use.
TPrinter* Printers();
// Replaces it (the old one is answered and no longer owned); null makes a fresh one on next use.
TPrinter* SetPrinter(TPrinter* printer);
