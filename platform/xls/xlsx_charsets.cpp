// libxlsxwriter keeps a font's character set apart from others but does not write it; the fonts of
// the finished package get theirs here, by rewriting the package with the style part amended.

#include <unzip.h>
#include <zip.h>

#include <cstdio>
#include <string>
#include <vector>

#include "platform/xls/xlsx_charsets.h"

namespace pal
{

namespace
{

// This caps a single part's uncompressed size at 256 MiB; a larger part makes ReadParts fail
// instead of allocating.
constexpr uLong kMaxPart = 256UL * 1024 * 1024;

// Of each entry's zip metadata, only its DOS date is carried over; the other fields of info stay
// zero.
struct Part
{
    std::string name;
    std::string data;
    zip_fileinfo info{};
};

bool ReadParts(const std::string& path, std::vector<Part>& parts)
{
    unzFile in = unzOpen64(path.c_str());
    if (!in) return false;
    bool ok = unzGoToFirstFile(in) == UNZ_OK;
    while (ok)
    {
        unz_file_info64 info{};
        char name[512];
        ok = unzGetCurrentFileInfo64(in, &info, name, sizeof name, nullptr, 0, nullptr, 0) == UNZ_OK &&
             info.uncompressed_size <= kMaxPart && unzOpenCurrentFile(in) == UNZ_OK;
        if (!ok) break;
        Part part;
        part.name = name;
        part.info.dosDate = info.dosDate;
        part.data.resize(static_cast<size_t>(info.uncompressed_size));
        // An empty part skips the read, and its read count of 0 still matches the size.
        const int read = part.data.empty() ? 0
                                           : unzReadCurrentFile(in, part.data.data(),
                                                                static_cast<unsigned>(part.data.size()));
        // A short read fails the whole read. The part is still stored, but a false result makes
        // AddFontCharsets drop everything.
        ok = unzCloseCurrentFile(in) == UNZ_OK && read == static_cast<int>(part.data.size());
        parts.push_back(std::move(part));
        if (!ok) break;
        const int next = unzGoToNextFile(in);
        // Reaching the end of the list is the normal way out of the loop, with ok still true.
        if (next == UNZ_END_OF_LIST_OF_FILE) break;
        ok = next == UNZ_OK;
    }
    unzClose(in);
    return ok;
}

bool WriteParts(const std::string& path, const std::vector<Part>& parts)
{
    // APPEND_STATUS_CREATE starts a new archive at this path.
    zipFile out = zipOpen64(path.c_str(), APPEND_STATUS_CREATE);
    if (!out) return false;
    bool ok = true;
    for (const Part& p : parts)
    {
        ok = zipOpenNewFileInZip64(out, p.name.c_str(), &p.info, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED,
                                   Z_DEFAULT_COMPRESSION, 0) == ZIP_OK &&
             zipWriteInFileInZip(out, p.data.data(), static_cast<unsigned>(p.data.size())) == ZIP_OK &&
             zipCloseFileInZip(out) == ZIP_OK;
        if (!ok) break;
    }
    // zipClose runs even after a failed entry, and its result is combined with ok.
    return zipClose(out, nullptr) == ZIP_OK && ok;
}

// Adds the character sets to the <font> elements of the style part; false when its fonts are not
// the ones expected.
bool AmendStyles(std::string& styles, const std::vector<int>& charsets)
{
    // This is a text search, not an XML parse; it takes the first "<fonts" and the first
    // "</fonts>".
    const size_t begin = styles.find("<fonts");
    const size_t end = styles.find("</fonts>");
    if (begin == std::string::npos || end == std::string::npos) return false;
    std::vector<size_t> closings;
    // Each "</font>" between the two marks one font. The count must equal the list, which
    // FormatCache::FontCharsets builds with the default font first.
    for (size_t at = styles.find("</font>", begin); at != std::string::npos && at < end;
         at = styles.find("</font>", at + 1))
        closings.push_back(at);
    if (closings.size() != charsets.size()) return false;
    // Inserting from the last font back to the first keeps the earlier offsets valid. For charsets
    // {-1, 204}, only the second font gets <charset val="204"/>.
    for (size_t i = closings.size(); i-- > 0;)
        if (charsets[i] >= 0)
            styles.insert(closings[i], "<charset val=\"" + std::to_string(charsets[i]) + "\"/>");
    return true;
}

} // namespace

bool AddFontCharsets(const std::string& path, const std::vector<int>& charsets)
{
    std::vector<Part> parts;
    if (!ReadParts(path, parts)) return false;
    bool found = false;
    // Every part with this name is amended; if none exists the call fails.
    for (Part& p : parts)
        if (p.name == "xl/styles.xml")
        {
            if (!AmendStyles(p.data, charsets)) return false;
            found = true;
        }
    if (!found) return false;
    // The amended package goes to a sibling path and is renamed over the original, so on failure
    // the sibling is removed and the original is left as it was.
    const std::string amended = path + ".charsets";
    if (!WriteParts(amended, parts) || std::rename(amended.c_str(), path.c_str()) != 0)
    {
        std::remove(amended.c_str());
        return false;
    }
    return true;
}

} // namespace pal
