#pragma once
// Writes named entries, wherever they live (the viewer's project file, a zip archive). An entry is
// written whole: begin_write_tlf, then one write_tlf.

#include <cstdint>

class TLFWriter
{
public:
    // A new entry was started and is now the current one; name without the prefix.
    virtual bool begin_write_tlf(const char16_t* name) = 0;
    virtual bool write_tlf(void* buffer, uint32_t size) = 0;

protected:
    // Adapters are destroyed as the concrete objects their users made.
    ~TLFWriter() = default;
};
