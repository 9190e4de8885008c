#pragma once
// Named entries of the viewer's project file, while the viewer loads a project.

#include "archive/tlf_reader.h"
#include "platform/rtl/ustring.h"

class PluginTLFReader : public TLFReader
{
public:
    PluginTLFReader(void* pid, UnicodeString prefix);

    bool begin_read_tlf(const char16_t* name) override;
    int32_t read_tlf(void* buffer, uint32_t size) override;
    uint32_t get_tlf_size() override;

private:
    void* pid;
    UnicodeString prefix;
};
