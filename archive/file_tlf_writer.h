#pragma once
// Named entries written into a zip archive as deflated entries with UTF-8 names. The archive is
// complete, and put in place of the file, only when finish() succeeds; a writer destroyed
// unfinished, whose archive could not be opened, that answered false once, or that was
// abandoned, leaves the file as it was.

#include <memory>
#include <set>
#include <string>

#include "archive/file_format.h"
#include "archive/tlf_writer.h"
#include "archive/zip_write_file.h"

class FileTLFWriter : public TLFWriter
{
public:
    FileTLFWriter(UnicodeString path, UnicodeString prefix, bool create);
    FileTLFWriter(UnicodeString path, const FileFormat& format, UnicodeString prefix, bool create);
    ~FileTLFWriter();

    bool begin_write_tlf(const char16_t* name) override;
    bool write_tlf(void* buffer, uint32_t size) override;
    // An entry's bytes whole, kept unchanged by the caller until the writer is finished or
    // abandoned: taken without a copy.
    bool write_tlf_lasting(const void* buffer, uint32_t size);
    // The entry's bytes, made later by `make` on a thread of the writer (see
    // Zip_Write_File::write_file_made).
    bool write_tlf_made(Zip_Write_File::EntryMaker make);
    FileFormat get_file_format() const { return format; }
    // Whether an entry of that name (without the prefix), in any letter case, was begun.
    bool holds(const UnicodeString& name) const;

    // Completes the archive now: false when it could not be written whole (the file is then
    // untouched). A save that failed outside the writer calls abandon() instead.
    bool finish();
    void abandon();
    // What a thread of the writer threw (an entry maker), once finish() answered false.
    std::exception_ptr failure() const;

private:
    bool Refuse();
    bool Write(const void* buffer, uint32_t size, bool lasting);

    std::unique_ptr<Zip_Write_File> zip;
    UnicodeString prefix;
    FileFormat format = FileFormat::OwnDocument;
    // The names begun, lower case.
    std::set<std::u16string> names;
};
