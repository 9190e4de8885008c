#pragma once
// Named entries of a zip archive: the own ".comments2" container and BCF archives. Names are
// the prefix plus the entry's name, in UTF-8, found as named or else without regard to letter
// case. Nothing
// throws: a missing archive or entry and every failure of the archive answer false or 0.

#include <memory>
#include <string>
#include <vector>

#include "archive/file_format.h"
#include "archive/tlf_reader.h"
#include "archive/zip_file.h"

class FileTLFReader : public TLFReader
{
public:
    FileTLFReader(UnicodeString path, UnicodeString prefix);
    FileTLFReader(UnicodeString path, const FileFormat& format, UnicodeString prefix);
    ~FileTLFReader();

    bool begin_read_tlf(const char16_t* name) override;
    bool begin_read_last_tlf(const char16_t* name) override;
    std::u16string found_tlf_name(const char16_t* name) override;
    int32_t read_tlf(void* buffer, uint32_t size) override;
    uint32_t get_tlf_size() override;
    bool take_tlf(pal::ByteBuffer& bytes) override;
    bool held_back_tlf() const override { return heldBack; }

    // Every entry's full name (prefix included), in archive order.
    void get_file_list(std::vector<UnicodeString>& names);
    const UnicodeString& get_prefix() const { return prefix; }
    // How many entries the archive holds, those the zip reader refuses included.
    int32_t get_entry_count() const { return zip ? zip->GetCount() : 0; }
    // The file is a zip archive that could be opened, also one without entries.
    bool is_open() const { return zip && zip->IsOpen(); }
    FileFormat get_file_format() const { return format; }
    // These entries (full names) are about to be read, in about this order: worker threads
    // inflate and check them ahead, each with its own reader of the archive. An entry read ahead
    // is handed over as it is; any other is read when asked for, as always.
    void read_ahead(const std::vector<UnicodeString>& names);

    // Another copy of `bytes` of what was read is kept (Zip_File::ChargeCopy); false when it does not
    // fit the archive's budget.
    bool charge_copy(uint64_t bytes) { return zip && zip->ChargeCopy(bytes); }

    // The BCF import sets the version it finds.
    FileFormat format = FileFormat::OwnDocument;

private:
    class ReadAhead;

    bool Begin(const char16_t* name, bool last);

    std::unique_ptr<Zip_File> zip;
    UnicodeString prefix;
    // The current entry's full name, as read ahead entries are known; empty when it is not to be
    // taken from them.
    std::string current;
    bool heldBack = false;
    std::unique_ptr<ReadAhead> ahead;
};
