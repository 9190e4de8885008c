#pragma once
// Reads named entries, wherever they live (the viewer's project file, a zip archive). An entry is
// read whole: begin_read_tlf, get_tlf_size, then one read_tlf of that size.

#include <cstdint>
#include <string>

#include "platform/rtl/uninitialized.h"

class TLFReader
{
public:
    // The entry exists and is now the current one; name without the prefix.
    virtual bool begin_read_tlf(const char16_t* name) = 0;
    // The same, where entries whose names differ only in letter case may be found: the last of
    // them (begin_read_tlf finds the first). Readers of unique names find the one.
    virtual bool begin_read_last_tlf(const char16_t* name) { return begin_read_tlf(name); }
    // The name, as stored, of the entry begin_read_tlf finds (one named exactly, else one whose
    // name differs only in letter case); empty when there is none. Readers of unique names
    // answer the name.
    virtual std::u16string found_tlf_name(const char16_t* name) { return name ? name : u""; }
    virtual int32_t read_tlf(void* buffer, uint32_t size) = 0;
    virtual uint32_t get_tlf_size() = 0;
    // The current entry's bytes whole when they were read ahead (instead of read_tlf); false when
    // they must be read.
    virtual bool take_tlf(pal::ByteBuffer& /*bytes*/) { return false; }
    // The last begin_read_tlf found the entry but refused it (beyond the reader's limits): it is
    // damaged, not missing.
    virtual bool held_back_tlf() const { return false; }

protected:
    // Adapters are destroyed as the concrete objects their users made.
    ~TLFReader() = default;
};
