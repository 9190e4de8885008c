#pragma once
// Named entries of a zip archive: the own ".comments2" container and BCF archives. Names are
// the prefix plus the entry's name, in UTF-8, found without regard to letter case. Nothing
// throws: a missing archive or entry and every failure of the archive answer false or 0.

#include <memory>
#include <vector>

#include "model/file_format.h"
#include "model/tlf_reader.h"
#include "model/zip_file.h"

class FileTLFReader : public TLFReader
{
public:
    FileTLFReader(UnicodeString path, UnicodeString prefix);
    FileTLFReader(UnicodeString path, const FileFormat& format, UnicodeString prefix);
    ~FileTLFReader();

    bool begin_read_tlf(const char16_t* name) override;
    int32_t read_tlf(void* buffer, uint32_t size) override;
    uint32_t get_tlf_size() override;

    // Every entry's full name (prefix included), in archive order.
    void get_file_list(std::vector<UnicodeString>& names);
    // How many entries the archive holds, those the zip reader refuses included.
    int32_t get_entry_count() const { return zip ? zip->GetCount() : 0; }
    FileFormat get_file_format() const { return format; }

    // The BCF import sets the version it finds.
    FileFormat format = FileFormat::OwnDocument;

private:
    std::unique_ptr<Zip_File> zip;
    UnicodeString prefix;
};
