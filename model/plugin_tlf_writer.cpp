/*
 * Passes entry writes to the viewer's calls for one project handle, with each name put after the
 * prefix given at construction.
 */
#include "model/plugin_tlf_writer.h"

#include "sdk/viewer_api.h"

PluginTLFWriter::PluginTLFWriter(void* pid_, UnicodeString prefix_) : pid(pid_), prefix(std::move(prefix_)) {}

bool PluginTLFWriter::begin_write_tlf(const char16_t* name)
{
    // A null name fails here.
    if (!name) return false;
    return ::begin_write_tlf(pid, (prefix + name).c_str());
}

bool PluginTLFWriter::write_tlf(void* buffer, uint32_t size)
{
    return ::write_tlf(pid, buffer, size);
}
