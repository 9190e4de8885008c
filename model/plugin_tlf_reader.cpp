/*
 * Passes entry reads to the viewer's calls for one project handle, with each entry name put after
 * the prefix given at construction.
 */
#include "model/plugin_tlf_reader.h"

#include "sdk/viewer_api.h"

PluginTLFReader::PluginTLFReader(void* pid_, UnicodeString prefix_) : pid(pid_), prefix(std::move(prefix_)) {}

bool PluginTLFReader::begin_read_tlf(const char16_t* name)
{
    // A null name fails here.
    if (!name) return false;
    return ::begin_read_tlf(pid, (prefix + name).c_str());
}

int32_t PluginTLFReader::read_tlf(void* buffer, uint32_t size)
{
    return ::read_tlf(pid, buffer, size);
}

uint32_t PluginTLFReader::get_tlf_size()
{
    return ::get_tlf_size(pid);
}
