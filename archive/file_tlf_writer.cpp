/*
 * Wraps a Zip_Write_File, prefixing each entry name and turning it into UTF-8, storing names that
 * end in .png and deflating all others. Begins and writes answer false instead of throwing: a null
 * name, buffer or maker, or an exception from the archive, goes through Refuse, which abandons the
 * archive so the target is left as it was. Names begun are kept for holds().
 */
#include "archive/file_tlf_writer.h"

#include <stdexcept>
#include <string>

namespace
{

// Only the last four characters count, folded from ASCII upper case: "a/B.PNG" matches, and a name
// under four characters never does.
bool IsPicture(const std::string& name)
{
    if (name.size() < 4) return false;
    std::string end = name.substr(name.size() - 4);
    for (char& c : end)
        c = static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c);
    return end == ".png";
}

} // namespace

FileTLFWriter::FileTLFWriter(UnicodeString path, UnicodeString prefix_, bool create)
    : FileTLFWriter(std::move(path), FileFormat::OwnDocument, std::move(prefix_), create)
{
}

FileTLFWriter::FileTLFWriter(UnicodeString path, const FileFormat& format_, UnicodeString prefix_,
                             bool create)
    : prefix(std::move(prefix_)), format(format_)
{
    // Without a path zip stays null, so every begin and write, and finish(), answer false, and
    // failure() gives null.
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
        const std::string full = pal::ToUtf8((prefix + name).c_str());
        // The name is kept lower case and without the prefix, the form holds() asks for.
        names.insert(UnicodeString(name).LowerCase().u16());
        // Pictures are compressed already: deflating them again costs time and saves nothing.
        if (IsPicture(full))
            zip->begin_store_file(full.c_str());
        else
            zip->begin_write_file(full.c_str());
        return true;
    }
    catch (const std::exception&)
    {
        return Refuse();
    }
}

bool FileTLFWriter::holds(const UnicodeString& name) const
{
    return names.count(name.LowerCase().u16()) != 0;
}

bool FileTLFWriter::write_tlf(void* buffer, uint32_t size)
{
    return Write(buffer, size, false);
}

bool FileTLFWriter::write_tlf_lasting(const void* buffer, uint32_t size)
{
    return Write(buffer, size, true);
}

bool FileTLFWriter::Write(const void* buffer, uint32_t size, bool lasting)
{
    if (!zip) return false;
    // Zero bytes succeed before the buffer is looked at, so a null buffer of size 0 is no failure
    // and nothing reaches the archive.
    if (size == 0) return true; // an empty entry is an entry
    if (!buffer) return Refuse();
    try
    {
        if (lasting)
            zip->write_file_lasting(buffer, size);
        else
            zip->write_file(const_cast<void*>(buffer), size);
        return true;
    }
    catch (const std::exception&)
    {
        return Refuse();
    }
}

bool FileTLFWriter::write_tlf_made(Zip_Write_File::EntryMaker make)
{
    if (!zip) return false;
    if (!make) return Refuse();
    try
    {
        zip->write_file_made(std::move(make));
        return true;
    }
    catch (const std::exception&)
    {
        return Refuse();
    }
}

std::exception_ptr FileTLFWriter::failure() const
{
    return zip ? zip->failure() : nullptr;
}

bool FileTLFWriter::finish()
{
    return zip && zip->finish();
}

void FileTLFWriter::abandon()
{
    if (zip) zip->abandon();
}
