/*
 * Opens the zip archive once at construction and answers each read by moving to a prefixed entry
 * and then reading from it. An empty path leaves no archive, so every call returns false, 0 or an
 * empty list.
 */
#include "model/file_tlf_reader.h"

#include <algorithm>

FileTLFReader::FileTLFReader(UnicodeString path, UnicodeString prefix_)
    : FileTLFReader(std::move(path), FileFormat::OwnDocument, std::move(prefix_))
{
}

FileTLFReader::FileTLFReader(UnicodeString path, const FileFormat& format_, UnicodeString prefix_)
    : format(format_), prefix(std::move(prefix_))
{
    if (!path.IsEmpty()) zip = std::make_unique<Zip_File>(path, nullptr);
}

FileTLFReader::~FileTLFReader() = default;

bool FileTLFReader::begin_read_tlf(const char16_t* name)
{
    if (!name || !zip) return false;
    // The prefix is joined to the name before the UTF-8 conversion, so callers pass only the bare
    // entry name.
    return zip->goto_file(pal::ToUtf8((prefix + name).c_str()).c_str());
}

int32_t FileTLFReader::read_tlf(void* buffer, uint32_t size)
{
    if (!zip || !buffer || size == 0) return 0;
    return zip->read_current_file(buffer, size);
}

uint32_t FileTLFReader::get_tlf_size()
{
    if (!zip) return 0;
    // A size above UINT32_MAX is reported as UINT32_MAX instead of wrapping.
    return static_cast<uint32_t>(std::min<uint64_t>(zip->GetSize(), UINT32_MAX));
}

void FileTLFReader::get_file_list(std::vector<UnicodeString>& names)
{
    names.clear();
    if (!zip) return;
    for (bool more = zip->goto_first_file(); more; more = zip->goto_next_file())
        names.push_back(UnicodeString(pal::FromUtf8(zip->GetName())));
}
