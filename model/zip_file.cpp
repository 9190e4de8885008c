#include "model/zip_file.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstring>
#include <vector>

#include "model/zip_file_io.h"
#include "platform/rtl/file_utils.h"

namespace
{

// A name that could act as a path if anything ever used it as one: absolute, with a drive, a
// backslash, a ".." segment or control characters.
bool IsHarmlessName(std::string_view name)
{
    if (name.empty() || name.front() == '/') return false;
    for (unsigned char c : name)
        if (c < 0x20 || c == 0x7F || c == '\\' || c == ':') return false;
    size_t start = 0;
    while (start <= name.size())
    {
        size_t end = name.find('/', start);
        if (end == std::string_view::npos) end = name.size();
        if (name.substr(start, end - start) == "..") return false;
        start = end + 1;
    }
    return true;
}

std::string FoldAscii(std::string_view text)
{
    std::string folded(text);
    for (char& c : folded)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return folded;
}

// The cap on an entry's size by the kind its name tells.
uint64_t KindCap(std::string_view name)
{
    const std::string folded = FoldAscii(
        name.substr(name.find_last_of('.') == std::string_view::npos ? name.size() : name.find_last_of('.')));
    for (const char* picture : {".png", ".jpg", ".jpeg", ".bmp", ".gif"})
        if (folded == picture) return Zip_File::MaxPictureSize;
    if (folded == ".vs") return Zip_File::MaxViewStateSize;
    return Zip_File::MaxDocumentSize;
}

} // namespace

Zip_File::Zip_File(const UnicodeString& path_, const char* password_)
    : password(zipio::CopyText(password_)), path(path_)
{
    zlib_filefunc64_def functions;
    zipio::FillUtf16FileFunctions(&functions);
    handle = unzOpen2_64(&path, &functions);
    unz_global_info64 global;
    if (handle && unzGetGlobalInfo64(handle, &global) == UNZ_OK)
        count = global.number_entry > static_cast<ZPOS64_T>(INT32_MAX)
                    ? INT32_MAX
                    : static_cast<int32_t>(global.number_entry);
    if (handle && count > 0) FindOverlaps();
}

bool Zip_File::index_entries()
{
    if (!handle || count == 0) return false;
    CloseCurrent();
    return indexed || BuildIndex();
}

std::unique_ptr<Zip_File> Zip_File::Another() const
{
    if (!handle || count == 0 || !indexed) return nullptr;
    auto other = std::unique_ptr<Zip_File>(new Zip_File(*this, password.get()));
    if (!other->handle) return nullptr;
    return other;
}

Zip_File::Zip_File(const Zip_File& from, const char* password_)
    : count(from.count), password(zipio::CopyText(password_)), path(from.path),
      maxEntrySize(from.maxEntrySize), budget(from.budget), overlapping(from.overlapping),
      dataStart(from.dataStart), indexed(true), index(from.index)
{
    zlib_filefunc64_def functions;
    zipio::FillUtf16FileFunctions(&functions);
    handle = unzOpen2_64(&path, &functions);
}

// Entries whose compressed data overlap another entry's: several names over one stream would make
// the reader hold its data several times. An entry is located by where its data start, which
// minizip tells for an entry opened as it is stored (no inflating).
void Zip_File::FindOverlaps()
{
    std::vector<std::pair<uint64_t, uint64_t>> ranges;
    for (int moved = unzGoToFirstFile(handle); moved == UNZ_OK; moved = unzGoToNextFile(handle))
    {
        unz_file_info64 info;
        if (unzGetCurrentFileInfo64(handle, &info, nullptr, 0, nullptr, 0, nullptr, 0) != UNZ_OK) break;
        if (unzOpenCurrentFile2(handle, nullptr, nullptr, 1) != UNZ_OK) continue;
        const uint64_t at = unzGetCurrentFileZStreamPos64(handle);
        unzCloseCurrentFile(handle);
        dataStart.emplace(unzGetOffset64(handle), at);
        ranges.emplace_back(at, at + std::max<uint64_t>(info.compressed_size, 1));
    }
    std::sort(ranges.begin(), ranges.end());
    for (size_t i = 1, reach = 0; i < ranges.size(); ++i)
    {
        // `reach` is the entry before i whose data reach furthest.
        if (ranges[reach].second > ranges[i].first)
        {
            overlapping.insert(ranges[reach].first);
            overlapping.insert(ranges[i].first);
        }
        if (ranges[i].second > ranges[reach].second) reach = i;
    }
    unzGoToFirstFile(handle);
}

Zip_File::~Zip_File()
{
    CloseCurrent();
    if (handle) unzClose(handle);
}

bool Zip_File::AcceptCurrent(const unz_file_info64& info, uint64_t at) const
{
    if (info.size_filename >= NameCapacity || info.uncompressed_size > maxEntrySize) return false;
    if (info.uncompressed_size > RatioFloor &&
        info.uncompressed_size / std::max<uint64_t>(info.compressed_size, 1) >= MaxRatio)
        return false;
    if (overlapping.count(at)) return false;
    // What the budget has left: an entry already charged is paid for.
    return charged.count(at) || info.uncompressed_size <= budget - spent;
}

// Where the current entry's data start in the archive.
bool Zip_File::LocateCurrent(uint64_t& at)
{
    auto known = dataStart.find(unzGetOffset64(handle));
    if (known != dataStart.end())
    {
        at = known->second;
        return true;
    }
    if (unzOpenCurrentFile2(handle, nullptr, nullptr, 1) != UNZ_OK) return false;
    at = unzGetCurrentFileZStreamPos64(handle);
    unzCloseCurrentFile(handle);
    return true;
}

bool Zip_File::Charge()
{
    if (charged.count(offset)) return true;
    if (size > budget - spent) return false;
    spent += size;
    charged.insert(offset);
    return true;
}

// Makes the entry minizip stands on current when it is offered; false when it is refused.
bool Zip_File::LoadCurrent()
{
    current = false;
    name[0] = 0;
    size = 0;
    unz_file_info64 info;
    if (unzGetCurrentFileInfo64(handle, &info, nullptr, 0, nullptr, 0, nullptr, 0) != UNZ_OK) return false;
    // An entry being read stays where it was found.
    uint64_t at = offset;
    if ((!open && !LocateCurrent(at)) || !AcceptCurrent(info, at)) return false;
    char stored[NameCapacity];
    if (unzGetCurrentFileInfo64(handle, &info, stored, sizeof stored, nullptr, 0, nullptr, 0) != UNZ_OK)
        return false;
    std::string_view view(stored, info.size_filename);
    if (view.find('\0') != std::string_view::npos || !IsHarmlessName(view)) return false;
    if (info.uncompressed_size > KindCap(view)) return false;
    offset = at;
    std::memcpy(name, stored, info.size_filename);
    name[info.size_filename] = 0;
    size = info.uncompressed_size;
    current = true;
    return true;
}

// After a move: the first offered entry from there on.
bool Zip_File::SkipRefused(int moved)
{
    while (moved == UNZ_OK)
    {
        if (LoadCurrent()) return true;
        moved = unzGoToNextFile(handle);
    }
    current = false;
    return false;
}

bool Zip_File::goto_first_file()
{
    CloseCurrent();
    if (!handle || count == 0) return false;
    return SkipRefused(unzGoToFirstFile(handle));
}

bool Zip_File::goto_next_file()
{
    CloseCurrent();
    if (!handle || count == 0 || !current) return false;
    return SkipRefused(unzGoToNextFile(handle));
}

bool Zip_File::BuildIndex()
{
    indexed = true;
    for (int moved = unzGoToFirstFile(handle); moved == UNZ_OK; moved = unzGoToNextFile(handle))
    {
        if (!LoadCurrent()) continue;
        unz64_file_pos at;
        if (unzGetFilePos64(handle, &at) != UNZ_OK) return false;
        index.emplace(FoldAscii(name), at); // the first of equal names wins
    }
    current = false;
    return true;
}

bool Zip_File::goto_file(const char* wanted)
{
    CloseCurrent();
    current = false;
    name[0] = 0;
    size = 0;
    if (!handle || count == 0 || !wanted) return false;
    if (!indexed && !BuildIndex()) return false;
    auto it = index.find(FoldAscii(wanted));
    if (it == index.end()) return false;
    if (unzGoToFilePos64(handle, &it->second) != UNZ_OK) return false;
    // An entry looked for by name is about to be read.
    return LoadCurrent() && Charge();
}

bool Zip_File::get_current_file_info()
{
    if (!handle || !current) return false;
    return LoadCurrent();
}

bool Zip_File::OpenCurrent(const char* usePassword)
{
    CloseCurrent();
    if (!handle || !current || !Charge()) return false;
    int opened = usePassword ? unzOpenCurrentFilePassword(handle, usePassword) : unzOpenCurrentFile(handle);
    if (opened != UNZ_OK) return false;
    open = true;
    finished = false;
    delivered = 0;
    failed = false;
    return true;
}

void Zip_File::CloseCurrent()
{
    if (open) unzCloseCurrentFile(handle);
    open = false;
    finished = false;
}

bool Zip_File::begin_read_current_file()
{
    return OpenCurrent(password.get());
}

bool Zip_File::begin_read_current_file(const char* usePassword)
{
    return OpenCurrent(password ? usePassword : nullptr);
}

void Zip_File::end_read_current_file()
{
    CloseCurrent();
}

int Zip_File::read_current_file(void* buffer, unsigned int length)
{
    if (finished) return 0;
    if (!open && !OpenCurrent(password.get())) return 0;
    if (!buffer || length == 0 || failed) return 0;
    uint64_t left = size - delivered;
    if (left == 0) return 0;
    unsigned want = static_cast<unsigned>(std::min<uint64_t>({left, length, static_cast<uint64_t>(INT_MAX)}));
    int got = unzReadCurrentFile(handle, buffer, want);
    // The data must run exactly to the declared size and match the declared CRC: a short entry,
    // a read error or a CRC mismatch is an error, not zeros or a truncated success.
    if (got < 0 || static_cast<unsigned>(got) != want)
    {
        failed = true;
        return 0;
    }
    delivered += want;
    // minizip checks the CRC when an entry read to its end is closed.
    if (delivered == size)
    {
        open = false;
        finished = true;
        if (unzCloseCurrentFile(handle) != UNZ_OK)
        {
            failed = true;
            return 0;
        }
    }
    return got;
}

bool Zip_File::unzip_current_file(const char16_t* target)
{
    return unzip_current_file(target, password.get());
}

bool Zip_File::unzip_current_file(const char16_t* target, const char* usePassword)
{
    if (!target || !begin_read_current_file(usePassword)) return false;
    std::string native = pal::RtlPathToNative(target);
    FILE* out = std::fopen(native.c_str(), "wb");
    if (!out) return false;
    std::vector<char> chunk(16384);
    bool ok = true;
    while (ok && delivered < size)
    {
        int got = read_current_file(chunk.data(), static_cast<unsigned>(chunk.size()));
        ok = got > 0 && std::fwrite(chunk.data(), 1, got, out) == static_cast<size_t>(got);
    }
    ok = std::fclose(out) == 0 && ok;
    CloseCurrent();
    if (!ok) std::remove(native.c_str()); // no half-written file stays behind
    return ok;
}

bool Zip_File::read_text_file(const char* wanted, UnicodeString& text)
{
    if (!goto_file(wanted)) return false;
    if (size / 2 > static_cast<uint64_t>(INT_MAX)) return false;
    std::vector<unsigned char> bytes(size);
    text = UnicodeString();
    if (size > 0 && read_current_file(bytes.data(), static_cast<unsigned>(size)) != static_cast<int>(size))
        return false;
    std::u16string units(size / 2, u'\0');
    for (size_t i = 0; i < units.size(); ++i)
        units[i] = static_cast<char16_t>(bytes[2 * i] | (bytes[2 * i + 1] << 8));
    text = UnicodeString(std::move(units));
    return true;
}
