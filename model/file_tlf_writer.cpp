#include "model/file_tlf_writer.h"

#include <stdexcept>

FileTLFWriter::FileTLFWriter(UnicodeString path, UnicodeString prefix_, bool create)
    : FileTLFWriter(std::move(path), FileFormat::OwnDocument, std::move(prefix_), create)
{
}

FileTLFWriter::FileTLFWriter(UnicodeString path, const FileFormat& format_, UnicodeString prefix_,
                             bool create)
    : prefix(std::move(prefix_)), format(format_)
{
    if (path.IsEmpty()) return;
    try
    {
        zip = std::make_unique<Zip_Write_File>(path, create, nullptr);
    }
    catch (const std::exception&)
    {
        // Every begin_write_tlf then answers false, so the save reports its failure.
    }
}

FileTLFWriter::~FileTLFWriter() = default;

// Every false answer fails the save that asked, so the archive is given up with it: the file on
// disk stays as it was.
bool FileTLFWriter::Refuse()
{
    if (zip) zip->abandon();
    return false;
}

bool FileTLFWriter::begin_write_tlf(const char16_t* name)
{
    if (!zip) return false;
    if (!name) return Refuse();
    try
    {
        zip->begin_write_file(pal::ToUtf8((prefix + name).c_str()).c_str());
        return true;
    }
    catch (const std::exception&)
    {
        return Refuse();
    }
}

bool FileTLFWriter::write_tlf(void* buffer, uint32_t size)
{
    if (!zip) return false;
    if (size == 0) return true; // an empty entry is an entry
    if (!buffer) return Refuse();
    try
    {
        zip->write_file(buffer, size);
        return true;
    }
    catch (const std::exception&)
    {
        return Refuse();
    }
}

bool FileTLFWriter::finish()
{
    return zip && zip->finish();
}

void FileTLFWriter::abandon()
{
    if (zip) zip->abandon();
}
