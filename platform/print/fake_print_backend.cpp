/*
 * Records what print jobs send, for tests. StartJob appends a Job entry to the backend's jobs and
 * returns a FakeJob that reaches that entry by index. AddPage turns each cairo page into
 * 0x00RRGGBB pixels, and Finish marks the job finished unless its printer is listed in refusing.
 * Page::Pixel reads the pixels back, with a sentinel for points outside the page.
 */
#include "platform/print/fake_print_backend.h"

#include <algorithm>
#include <cstring>

namespace pal
{

namespace
{

class FakeJob : public PrintJob
{
public:
    FakeJob(FakePrintBackend& backend, size_t index) : m_backend(backend), m_index(index) {}
    void AddPage(cairo_surface_t* page) override
    {
        // Flushing first makes pending drawing reach the image memory before it is read directly.
        cairo_surface_flush(page);
        FakePrintBackend::Page p;
        p.width = cairo_image_surface_get_width(page);
        p.height = cairo_image_surface_get_height(page);
        const int stride = cairo_image_surface_get_stride(page);
        const unsigned char* data = cairo_image_surface_get_data(page);
        p.pixels.resize(static_cast<size_t>(p.width) * static_cast<size_t>(p.height));
        for (int y = 0; y < p.height; ++y)
            for (int x = 0; x < p.width; ++x)
            {
                uint32_t v;
                // Each pixel is read as one native 32-bit word at x * 4 within the row's stride;
                // masking off the top byte drops alpha and keeps RGB.
                std::memcpy(&v, data + static_cast<ptrdiff_t>(y) * stride + x * 4, 4);
                p.pixels[static_cast<size_t>(y) * static_cast<size_t>(p.width) + static_cast<size_t>(x)] =
                    v & 0xFFFFFF;
            }
        Record().pages.push_back(std::move(p));
    }
    bool Finish() override
    {
        FakePrintBackend::Job& job = Record();
        const auto& refusing = m_backend.refusing;
        // A refused job returns false and keeps finished false, so tests can tell it from a
        // completed one.
        if (std::find(refusing.begin(), refusing.end(), job.printer) != refusing.end()) return false;
        job.finished = true;
        return true;
    }
    void Cancel() override { Record().cancelled = true; }

private:
    // The entry is looked up by index on each use, because a later StartJob may reallocate jobs
    // and invalidate a stored reference.
    FakePrintBackend::Job& Record() { return m_backend.jobs[m_index]; }
    FakePrintBackend& m_backend;
    size_t m_index;
};

} // namespace

uint32_t FakePrintBackend::Page::Pixel(int x, int y) const
{
    // Stored pixels always have a zero top byte, so 0xFFFFFFFF can never be mistaken for a real
    // pixel.
    if (x < 0 || y < 0 || x >= width || y >= height) return 0xFFFFFFFF;
    return pixels[static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)];
}

PrinterDescription& FakePrintBackend::AddPrinter(const std::u16string& name, DWORD status, DWORD attributes)
{
    PrinterDescription p;
    p.name = name;
    p.port = u"fake:" + name;
    p.driver = u"Fake driver";
    p.status = status;
    p.attributes = attributes;
    p.dpi = 96;
    p.pageWidth = 100;
    p.pageHeight = 150;
    printers.push_back(p);
    // The reference points into printers, so a later AddPrinter may invalidate it.
    return printers.back();
}

std::unique_ptr<PrintJob> FakePrintBackend::StartJob(const PrinterDescription& printer,
                                                     const std::u16string& title, int copies)
{
    jobs.push_back({printer.name, title, copies, {}, false, false});
    return std::make_unique<FakeJob>(*this, jobs.size() - 1);
}

} // namespace pal
