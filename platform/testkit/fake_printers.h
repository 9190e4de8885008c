#pragma once
// Test support: the fake print backend installed for as long as the object lives, with a fresh
// printer object (Printers()) at the start and the end.

#include <memory>

#include "platform/print/fake_print_backend.h"
#include "platform/print/printers.h"

namespace testkit
{

class ScopedFakePrinters
{
public:
    ScopedFakePrinters()
    {
        auto fake = std::make_unique<pal::FakePrintBackend>();
        m_fake = fake.get();
        m_previous = pal::SetPrintBackend(std::move(fake));
        delete SetPrinter(nullptr);
    }
    ~ScopedFakePrinters()
    {
        delete SetPrinter(nullptr);
        pal::SetPrintBackend(std::move(m_previous));
    }
    ScopedFakePrinters(const ScopedFakePrinters&) = delete;
    ScopedFakePrinters& operator=(const ScopedFakePrinters&) = delete;

    pal::FakePrintBackend& Fake() { return *m_fake; }

private:
    pal::FakePrintBackend* m_fake = nullptr;
    std::unique_ptr<pal::PrintBackend> m_previous;
};

} // namespace testkit
