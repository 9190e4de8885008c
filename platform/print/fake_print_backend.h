#pragma once
// A print backend for tests: printers, their states and the default are set by the test, and every
// job is recorded with its pages' pixels.

#include <cstdint>

#include "platform/print/print_backend.h"

namespace pal
{

class FakePrintBackend : public PrintBackend
{
public:
    struct Page
    {
        int width = 0;
        int height = 0;
        std::vector<uint32_t> pixels; // 0x00RRGGBB, row by row
        uint32_t Pixel(int x, int y) const;
    };
    struct Job
    {
        std::u16string printer;
        std::u16string title;
        int copies = 1;
        std::vector<Page> pages;
        bool finished = false;
        bool cancelled = false;
    };

    std::vector<PrinterDescription> printers;
    std::u16string defaultPrinter;
    // Jobs to these printers are refused at Finish.
    std::vector<std::u16string> refusing;
    std::vector<Job> jobs;

    // A printer with the given state, a small page (100 x 150 pixels at 96 DPI) by default.
    PrinterDescription& AddPrinter(const std::u16string& name, DWORD status = 0, DWORD attributes = 0);

    std::vector<PrinterDescription> Printers() override { return printers; }
    std::u16string DefaultPrinter() override { return defaultPrinter; }
    std::unique_ptr<PrintJob> StartJob(const PrinterDescription& printer, const std::u16string& title,
                                       int copies) override;
};

} // namespace pal
