#pragma once
// Named entries of the viewer's project file, while the viewer saves a project.

#include "archive/tlf_writer.h"
#include "platform/rtl/ustring.h"

class PluginTLFWriter : public TLFWriter
{
public:
    PluginTLFWriter(void* pid, UnicodeString prefix);

    bool begin_write_tlf(const char16_t* name) override;
    bool write_tlf(void* buffer, uint32_t size) override;

private:
    void* pid;
    UnicodeString prefix;
};
