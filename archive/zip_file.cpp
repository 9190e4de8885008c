/*
 * Reads entries of a zip archive through minizip, over an opened file that copies made by Another
 * share. Opening counts the entries and records where each entry's data start, marking entries
 * whose data overlap another's. Moving to an entry (first, next, or by name through a case-folded
 * index) makes it current only if LoadCurrent accepts its name, sizes and place. Before data are
 * read, Charge caps each entry by its kind and compression ratio, and caps all entries together by
 * allowances that grow with the archive's size. Entries whose sizes stand in the zip64 field are
 * inflated here by Zip64Data; the others are read through minizip; both paths check the CRC at the
 * end.
 */
#include "archive/zip_file.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstring>
#include <vector>

#include <zlib.h>

#include "archive/entry_name.h"
#include "archive/zip_file_io.h"
#include "platform/rtl/file_utils.h"

namespace
{

// A name that could act as a path if anything ever used it as one: absolute, with a drive, a
// backslash, a ".." segment or control characters.
bool IsHarmlessName(std::string_view name)
{
    // Each '/'-separated segment is then checked for "..". For example, "a/../b" yields "a" and
    // then "..", so it is refused.
    if (!IsPlainEntryName(name)) return false;
    size_t start = 0;
    // The `<=` also examines the empty segment after a trailing slash, as in "a/".
    while (start <= name.size())
    {
        size_t end = name.find('/', start);
        if (end == std::string_view::npos) end = name.size();
        if (name.substr(start, end - start) == "..") return false;
        start = end + 1;
    }
    return true;
}

// An archive without entries: its end record (perhaps with a comment) is the whole file. minizip
// takes a central directory found at the file's start for none found and refuses it.
bool IsEmptyArchive(const zipio::OpenedFile& file)
{
    // The end record is 22 bytes and may carry a comment of up to 0xFFFF bytes, which gives the
    // only file sizes that can hold nothing else.
    constexpr size_t kEndRecord = 22;
    const uint64_t fileSize = file.Size();
    if (fileSize < kEndRecord || fileSize > kEndRecord + 0xFFFF) return false;
    unsigned char record[kEndRecord];
    if (!file.ReadAt(0, record, kEndRecord)) return false;
    static const unsigned char kNone[] = {'P', 'K', 5, 6, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    // The comment length is a little-endian 16-bit value in the record's last two bytes.
    const uint64_t comment = record[20] | record[21] << 8;
    // The first 20 bytes must match the table, and the comment must account exactly for the rest
    // of the file: a 27-byte file needs a comment length of 5.
    return std::memcmp(record, kNone, sizeof kNone) == 0 && kEndRecord + comment == fileSize;
}

std::string FoldAscii(std::string_view text)
{
    // Only ASCII capitals are lowered; all other bytes stay as they are.
    std::string folded(text);
    for (char& c : folded)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return folded;
}

std::string Extension(std::string_view name)
{
    // The extension includes its dot and is lowered, so "a/Photo.JPG" gives ".jpg", and a name
    // without a dot gives an empty string.
    const size_t dot = name.find_last_of('.');
    return FoldAscii(name.substr(dot == std::string_view::npos ? name.size() : dot));
}

bool IsPictureName(std::string_view name)
{
    const std::string extension = Extension(name);
    for (const char* picture : {".png", ".jpg", ".jpeg", ".bmp", ".gif"})
        if (extension == picture) return true;
    return false;
}

// The cap on an entry's size by the kind its name tells.
uint64_t KindCap(std::string_view name)
{
    // For example, "Title.vs" takes the view-state cap, and any name that is neither a picture nor
    // a view state takes the document cap.
    if (IsPictureName(name)) return Zip_File::MaxPictureSize;
    if (Extension(name) == ".vs") return Zip_File::MaxViewStateSize;
    return Zip_File::MaxDocumentSize;
}

// Assembles `count` bytes, least significant first: {0x34, 0x12} with count 2 gives 0x1234.
uint32_t Little(const unsigned char* bytes, int count)
{
    uint32_t value = 0;
    for (int i = count - 1; i >= 0; --i)
        value = value << 8 | bytes[i];
    return value;
}

// What entries may inflate to together in an archive of that size.
uint64_t Allowance(uint64_t floor, uint64_t ratio, uint64_t archiveSize)
{
    // Computes floor + ratio × size, saturating at UINT64_MAX rather than wrapping; the test
    // divides instead of multiplying so that the check itself cannot overflow. For example, floor
    // 10, ratio 4 and size 100 give 410.
    return archiveSize > (UINT64_MAX - floor) / ratio ? UINT64_MAX : floor + ratio * archiveSize;
}

} // namespace

// The data of an entry whose sizes stand only in its zip64 field, read from the archive file and
// inflated with zlib.
class Zip_File::Zip64Data
{
public:
    // The file stays open while this lives (its Zip_File holds it).
    Zip64Data(const zipio::OpenedFile& file, uint64_t at, uint64_t compressed, bool deflated)
        : m_file(file), m_at(at), m_left(compressed), m_deflated(deflated)
    {
        // Negative window bits ask zlib for raw deflate data without a zlib header. m_ready stays
        // false if the file is not open or zlib cannot start.
        m_ready = file.Descriptor() >= 0 && (!deflated || inflateInit2(&m_stream, -MAX_WBITS) == Z_OK);
    }
    ~Zip64Data()
    {
        // inflateEnd runs only when inflateInit2 succeeded, since a deflated reader is ready only
        // then.
        if (m_deflated && m_ready) inflateEnd(&m_stream);
    }
    Zip64Data(const Zip64Data&) = delete;
    Zip64Data& operator=(const Zip64Data&) = delete;

    bool Ready() const { return m_ready; }
    uLong Crc() const { return m_crc; }

    // The next `length` bytes of the entry; false on a read error or damaged data.
    bool Read(unsigned char* out, unsigned length)
    {
        if (!m_deflated)
        {
            // Stored data cannot deliver more than the compressed bytes left.
            if (length > m_left || !ReadFile(out, length)) return false;
        }
        else
        {
            m_stream.next_out = out;
            m_stream.avail_out = length;
            while (m_stream.avail_out > 0)
            {
                if (m_stream.avail_in == 0)
                {
                    // Input is refilled in blocks of at most 64 KiB. A piece of 0 means the
                    // compressed data ran out before the request was filled, which is damage.
                    const size_t piece = static_cast<size_t>(std::min<uint64_t>(m_left, 1u << 16));
                    m_input.resize(piece);
                    if (piece == 0 || !ReadFile(m_input.data(), piece)) return false;
                    m_stream.next_in = m_input.data();
                    m_stream.avail_in = static_cast<uInt>(piece);
                }
                const int result = inflate(&m_stream, Z_NO_FLUSH);
                // Reaching the stream's end is accepted only when the request is exactly filled.
                // Ending with output still wanted falls to the next line and fails, because the
                // result is not Z_OK.
                if (result == Z_STREAM_END && m_stream.avail_out == 0) break;
                if (result != Z_OK) return false;
            }
        }
        // The running CRC covers every byte handed out; read_current_file compares it with the
        // declared CRC once the whole entry is delivered.
        m_crc = crc32(m_crc, out, length);
        return true;
    }

private:
    bool ReadFile(unsigned char* out, size_t length)
    {
        // The file position and the count of compressed bytes left advance together.
        if (!m_file.ReadAt(m_at, out, length)) return false;
        m_at += length;
        m_left -= length;
        return true;
    }

    const zipio::OpenedFile& m_file;
    uint64_t m_at;
    uint64_t m_left;
    bool m_deflated;
    bool m_ready = false;
    z_stream m_stream{};
    std::vector<unsigned char> m_input;
    // crc32 with a null buffer gives its initial value.
    uLong m_crc = crc32(0L, Z_NULL, 0);
};

Zip_File::Zip_File(const UnicodeString& path, const char* password_)
    : password(zipio::CopyText(password_)), file(std::make_shared<const zipio::OpenedFile>(path))
{
    // If the path could not be opened, handle stays null and every reading call answers false.
    if (file->Descriptor() < 0) return;
    zlib_filefunc64_def functions;
    zipio::FillOpenedFileFunctions(&functions);
    handle = unzOpen2_64(file.get(), &functions);
    archiveSize = file->Size();
    unz_global_info64 global;
    // The entry count is clamped to INT32_MAX.
    if (handle && unzGetGlobalInfo64(handle, &global) == UNZ_OK)
        count = global.number_entry > static_cast<ZPOS64_T>(INT32_MAX)
                    ? INT32_MAX
                    : static_cast<int32_t>(global.number_entry);
    if (handle && count > 0) FindOverlaps();
    // IsEmptyArchive is consulted only when minizip refused the file, so `empty` distinguishes an
    // archive with no entries from an unreadable one.
    if (!handle) empty = IsEmptyArchive(*file);
}

bool Zip_File::index_entries()
{
    // Any open entry is closed first, because building the index moves minizip through every
    // entry. The index is then built at most once.
    if (!handle || count == 0) return false;
    CloseCurrent();
    return indexed || BuildIndex();
}

std::unique_ptr<Zip_File> Zip_File::Another() const
{
    // Requires an index, so the copy can share it instead of rebuilding it; the answer is null if
    // minizip cannot open the file a second time.
    if (!handle || count == 0 || !indexed) return nullptr;
    auto other = std::unique_ptr<Zip_File>(new Zip_File(*this, password.get()));
    if (!other->handle) return nullptr;
    return other;
}

// Index, overlap data, caps and budget come from `from`. The tallies of what was spent and charged
// are not listed here, so the copy keeps its own.
Zip_File::Zip_File(const Zip_File& from, const char* password_)
    : count(from.count), password(zipio::CopyText(password_)), file(from.file),
      maxEntrySize(from.maxEntrySize), budget(from.budget), archiveSize(from.archiveSize),
      overlapping(from.overlapping), dataStart(from.dataStart), indexed(true), index(from.index),
      exact(from.exact)
{
    // The file the first reader opened, never the one its path names now.
    zlib_filefunc64_def functions;
    zipio::FillOpenedFileFunctions(&functions);
    handle = unzOpen2_64(file.get(), &functions);
}

// Entries whose compressed data overlap another entry's: several names over one stream would make
// the reader hold its data several times. An entry is located by where its data start, which
// minizip tells for an entry opened as it is stored (no inflating).
void Zip_File::FindOverlaps()
{
    // Each range is [start, end) of one entry's compressed data, by its position in the archive.
    std::vector<std::pair<uint64_t, uint64_t>> ranges;
    for (int moved = unzGoToFirstFile(handle); moved == UNZ_OK; moved = unzGoToNextFile(handle))
    {
        unz_file_info64 info;
        if (unzGetCurrentFileInfo64(handle, &info, nullptr, 0, nullptr, 0, nullptr, 0) != UNZ_OK) break;
        uint64_t uncompressed = 0, compressed = 0;
        bool sizesOfZip64 = false;
        // Entries whose sizes cannot be read are skipped and get no recorded start.
        if (!EntrySizes(info, uncompressed, compressed, sizesOfZip64)) continue;
        uint64_t at = 0;
        if (sizesOfZip64)
        {
            if (!LocateZip64Data(at)) continue;
        }
        else
        {
            // Opening raw (flag 1) yields the data's position without inflating anything.
            if (unzOpenCurrentFile2(handle, nullptr, nullptr, 1) != UNZ_OK) continue;
            at = unzGetCurrentFileZStreamPos64(handle);
            unzCloseCurrentFile(handle);
        }
        // Keyed by the directory record's offset, so LocateCurrent can reuse the start later.
        dataStart.emplace(unzGetOffset64(handle), at);
        // A length of at least 1 makes two empty entries starting at the same byte overlap:
        // [100,101) twice.
        ranges.emplace_back(at, at + std::max<uint64_t>(compressed, 1));
    }
    std::sort(ranges.begin(), ranges.end());
    // The sweep goes over ranges sorted by start. For [0,10), [5,8) and [9,12), the entry at 0
    // reaches past 5 and then past 9, so all three starts are marked.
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
    // Leaves minizip on the first entry, as after opening.
    unzGoToFirstFile(handle);
}

Zip_File::~Zip_File()
{
    CloseCurrent();
    if (handle) unzClose(handle);
}

bool Zip_File::EntrySizes(const unz_file_info64& info, uint64_t& uncompressed, uint64_t& compressed,
                          bool& sizesOfZip64)
{
    // A size field holding all ones means the real value is in the zip64 extra field.
    constexpr uint64_t InZip64 = 0xFFFFFFFFu;
    uncompressed = info.uncompressed_size;
    compressed = info.compressed_size;
    sizesOfZip64 = uncompressed == InZip64 || compressed == InZip64;
    if (!sizesOfZip64) return true;
    // The extra field is read for the entry minizip currently stands on, which is the one `info`
    // describes.
    std::vector<unsigned char> extra(info.size_file_extra);
    if (extra.empty() || unzGetCurrentFileInfo64(handle, nullptr, nullptr, 0, extra.data(),
                                                 static_cast<uLong>(extra.size()), nullptr, 0) != UNZ_OK)
        return false;
    // Blocks of id and length; the zip64 block (id 1) holds, in this order, the sizes marked above.
    for (size_t at = 0; at + 4 <= extra.size();)
    {
        // Each block starts with a 16-bit id and a 16-bit length, both little-endian.
        const unsigned id = extra[at] | extra[at + 1] << 8;
        const size_t end = at + 4 + (extra[at + 2] | extra[at + 3] << 8);
        // A block that runs past the field's end makes the sizes unreadable.
        if (end > extra.size()) return false;
        at += 4;
        if (id != 1)
        {
            at = end;
            continue;
        }
        // Only the marked sizes are present, in this order. If only the compressed size is marked,
        // the block's first 8 bytes are that size.
        for (uint64_t* value : {&uncompressed, &compressed})
        {
            if (*value != InZip64) continue;
            if (at + 8 > end) return false;
            *value = 0;
            // Each value is 8 bytes, little-endian.
            for (int i = 7; i >= 0; --i)
                *value = *value << 8 | extra[at + i];
            at += 8;
        }
        return true;
    }
    // Sizes marked for the zip64 field but with no zip64 block cannot be known.
    return false;
}

bool Zip_File::AcceptCurrent(uint64_t at) const
{
    // An entry is refused when its data start is among those FindOverlaps marked.
    return !overlapping.count(at);
}

// Where the current entry's data start in the archive.
bool Zip_File::LocateCurrent(uint64_t& at)
{
    // A start recorded by FindOverlaps is reused; otherwise it is found the same way as there.
    auto known = dataStart.find(unzGetOffset64(handle));
    if (known != dataStart.end())
    {
        at = known->second;
        return true;
    }
    unz_file_info64 info;
    uint64_t uncompressed = 0, compressed = 0;
    bool sizesOfZip64 = false;
    if (unzGetCurrentFileInfo64(handle, &info, nullptr, 0, nullptr, 0, nullptr, 0) != UNZ_OK ||
        !EntrySizes(info, uncompressed, compressed, sizesOfZip64))
        return false;
    if (sizesOfZip64) return LocateZip64Data(at);
    if (unzOpenCurrentFile2(handle, nullptr, nullptr, 1) != UNZ_OK) return false;
    at = unzGetCurrentFileZStreamPos64(handle);
    unzCloseCurrentFile(handle);
    return true;
}

bool Zip_File::LocateZip64Data(uint64_t& at) const
{
    constexpr uint32_t InZip64 = 0xFFFFFFFFu;
    // The directory record: its fixed part, then name, extra field and comment.
    const uint64_t record = unzGetOffset64(handle);
    unsigned char fixed[46];
    // The record must begin with the expected signature.
    if (!file->ReadAt(record, fixed, sizeof fixed) || Little(fixed, 4) != 0x02014b50u) return false;
    const uint32_t nameLength = Little(fixed + 28, 2);
    const uint32_t extraLength = Little(fixed + 30, 2);
    // The local header's offset is taken from the record; all ones sends the search to the zip64
    // field.
    uint64_t local = Little(fixed + 42, 4);
    if (local == InZip64)
    {
        // The zip64 field holds, in this order, the values its record marks: sizes, then offset.
        std::vector<unsigned char> extra(extraLength);
        if (!file->ReadAt(record + 46 + nameLength, extra.data(), extra.size())) return false;
        // Counts how many 8-byte sizes precede the offset in the zip64 field: with both sizes
        // marked, the offset begins 16 bytes into the block.
        const int before = (Little(fixed + 24, 4) == InZip64) + (Little(fixed + 20, 4) == InZip64);
        bool found = false;
        for (size_t block = 0; block + 4 <= extra.size() && !found;)
        {
            const size_t end = block + 4 + Little(extra.data() + block + 2, 2);
            if (end > extra.size()) return false;
            const size_t value = block + 4 + 8 * before;
            if (Little(extra.data() + block, 2) == 1)
            {
                if (value + 8 > end) return false;
                // The 8-byte offset is read as two 4-byte halves, the low half first.
                local = static_cast<uint64_t>(Little(extra.data() + value + 4, 4)) << 32 |
                        Little(extra.data() + value, 4);
                found = true;
            }
            block = end;
        }
        if (!found) return false;
    }
    unsigned char header[30];
    // The local header must carry its own signature.
    if (!file->ReadAt(local, header, sizeof header) || Little(header, 4) != 0x04034b50u) return false;
    // The data begin after the header's 30 bytes and the two variable-length parts whose lengths
    // it records.
    at = local + sizeof header + Little(header + 26, 2) + Little(header + 28, 2);
    // A start past the end of the archive is refused.
    return at <= archiveSize;
}

bool Zip_File::ChargeCopy(uint64_t bytes)
{
    // The limit is the lesser of the set budget and the allowance for this archive's size.
    const uint64_t all = std::min(budget, Allowance(RatioFloor, MaxRatio, archiveSize));
    // Written as a subtraction so it cannot overflow: with a limit of 100 and 70 spent, 40 more
    // bytes are refused.
    if (spent > all || bytes > all - spent) return false;
    spent += bytes;
    return true;
}

bool Zip_File::Charge()
{
    // An entry already charged is paid for.
    if (charged.count(offset)) return true;
    // The cap is the lesser of the archive-wide entry cap and the cap for the kind the name tells.
    if (size > std::min(maxEntrySize, KindCap(name))) return false;
    // Above RatioFloor, an entry inflating MaxRatio times its compressed size or more is refused;
    // a compressed size of 0 counts as 1.
    if (size > RatioFloor && size / std::max<uint64_t>(compressedSize, 1) >= MaxRatio) return false;
    const uint64_t all = std::min(budget, Allowance(RatioFloor, MaxRatio, archiveSize));
    if (spent > all || size > all - spent) return false;
    const uint64_t pictures = Allowance(PictureFloor, MaxPictureRatio, archiveSize);
    // Pictures are also counted against a separate allowance of their own.
    if (picture && (picturesSpent > pictures || size > pictures - picturesSpent)) return false;
    // Nothing is recorded until every check passes, so a refused entry leaves the tallies
    // unchanged.
    charged.insert(offset);
    spent += size;
    if (picture) picturesSpent += size;
    return true;
}

// Makes the entry minizip stands on current when it is offered; false when it is refused.
bool Zip_File::LoadCurrent()
{
    // Cleared first, so a refusal leaves no earlier entry looking current.
    current = false;
    name[0] = 0;
    size = 0;
    unz_file_info64 info;
    if (unzGetCurrentFileInfo64(handle, &info, nullptr, 0, nullptr, 0, nullptr, 0) != UNZ_OK) return false;
    // The name must fit together with its terminator.
    if (info.size_filename >= NameCapacity) return false;
    uint64_t uncompressed = 0, compressed = 0;
    bool sizesOfZip64 = false;
    if (!EntrySizes(info, uncompressed, compressed, sizesOfZip64)) return false;
    // An entry being read stays where it was found.
    uint64_t at = offset;
    // LocateCurrent may open and close the entry through minizip, which would end a read in
    // progress, so an open entry keeps its offset.
    if ((!open && !LocateCurrent(at)) || !AcceptCurrent(at)) return false;
    char stored[NameCapacity];
    // The name is fetched now that its length is known to fit.
    if (unzGetCurrentFileInfo64(handle, &info, stored, sizeof stored, nullptr, 0, nullptr, 0) != UNZ_OK)
        return false;
    std::string_view view(stored, info.size_filename);
    // An embedded NUL is refused, because the name is used as a C string from here on.
    if (view.find('\0') != std::string_view::npos || !IsHarmlessName(view)) return false;
    // The entry's fields are set only after every check has passed.
    offset = at;
    std::memcpy(name, stored, info.size_filename);
    name[info.size_filename] = 0;
    size = uncompressed;
    compressedSize = compressed;
    crc = static_cast<uint32_t>(info.crc);
    zip64 = sizesOfZip64;
    method = static_cast<int>(info.compression_method);
    picture = IsPictureName(view);
    current = true;
    return true;
}

// After a move: the first offered entry from there on.
bool Zip_File::SkipRefused(int moved)
{
    // Refused entries are passed over. The end of the directory, or a failed move, leaves no entry
    // current.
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
    // Requires a current entry, so once the end is reached later calls keep answering false.
    if (!handle || count == 0 || !current) return false;
    return SkipRefused(unzGoToNextFile(handle));
}

bool Zip_File::BuildIndex()
{
    indexed = true;
    for (int moved = unzGoToFirstFile(handle); moved == UNZ_OK; moved = unzGoToNextFile(handle))
    {
        // Refused entries are not indexed, so they cannot be reached by name.
        if (!LoadCurrent()) continue;
        unz64_file_pos at;
        if (unzGetFilePos64(handle, &at) != UNZ_OK) return false;
        // The first entry of each folded name keeps `first` and its stored name; later ones only
        // move `last`. "Read.me" followed by "README.ME" gives first = Read.me and last =
        // README.ME.
        auto [known, added] = index.try_emplace(FoldAscii(name), Positions{at, at, name});
        if (!added) known->second.last = at;
        // For exact names, the first entry wins.
        exact.try_emplace(name, at);
    }
    // The walk leaves minizip on the last entry visited, so no entry stays current.
    current = false;
    return true;
}

bool Zip_File::goto_file(const char* wanted)
{
    return Goto(wanted, false);
}

std::string Zip_File::FoundName(const char* wanted)
{
    // An exact match is answered as given; otherwise the answer is the stored name of the first
    // case-folded match, or empty.
    if (!handle || count == 0 || !wanted || (!indexed && !BuildIndex())) return {};
    if (exact.count(wanted)) return wanted;
    auto it = index.find(FoldAscii(wanted));
    return it == index.end() ? std::string() : it->second.firstName;
}

bool Zip_File::goto_last_file(const char* wanted)
{
    return Goto(wanted, true);
}

bool Zip_File::Goto(const char* wanted, bool last)
{
    CloseCurrent();
    current = false;
    heldBack = false;
    name[0] = 0;
    size = 0;
    if (!handle || count == 0 || !wanted) return false;
    if (!indexed && !BuildIndex()) return false;
    unz64_file_pos at{};
    // Asking for the last skips exact lookup, so the last of the folded set is chosen even when
    // one name matches exactly.
    auto named = last ? exact.end() : exact.find(wanted);
    if (named != exact.end())
        at = named->second;
    else
    {
        auto it = index.find(FoldAscii(wanted));
        if (it == index.end()) return false;
        at = last ? it->second.last : it->second.first;
    }
    if (unzGoToFilePos64(handle, &at) != UNZ_OK) return false;
    // An entry looked for by name is about to be read.
    if (!LoadCurrent()) return false;
    // The entry is charged here, since it is about to be read.
    if (Charge()) return true;
    // heldBack marks an entry that was found but refused by Charge, as distinct from one that was
    // not found.
    heldBack = true;
    current = false;
    name[0] = 0;
    size = 0;
    return false;
}

bool Zip_File::get_current_file_info()
{
    if (!handle || !current) return false;
    // Reloads the current entry, which repeats every acceptance check.
    return LoadCurrent();
}

bool Zip_File::OpenCurrent(const char* usePassword)
{
    CloseCurrent();
    // Charge costs nothing for an entry already charged by Goto.
    if (!handle || !current || !Charge()) return false;
    if (zip64)
    {
        // The data are read here, from where they were found to start.
        if (usePassword || (method != 0 && method != Z_DEFLATED)) return false;
        zip64Data = std::make_unique<Zip64Data>(*file, offset, compressedSize, method != 0);
        if (!zip64Data->Ready())
        {
            zip64Data.reset();
            return false;
        }
    }
    else
    {
        // Entries whose sizes are in the 32-bit fields are read through minizip, with the password
        // when one is given.
        int opened =
            usePassword ? unzOpenCurrentFilePassword(handle, usePassword) : unzOpenCurrentFile(handle);
        if (opened != UNZ_OK) return false;
    }
    // Read progress starts afresh for each opened entry.
    open = true;
    finished = false;
    delivered = 0;
    failed = false;
    return true;
}

void Zip_File::CloseCurrent()
{
    // minizip is closed only for entries it opened; Zip64Data holds no minizip state.
    if (open && !zip64Data) unzCloseCurrentFile(handle);
    zip64Data.reset();
    open = false;
    finished = false;
}

bool Zip_File::begin_read_current_file()
{
    return OpenCurrent(password.get());
}

bool Zip_File::begin_read_current_file(const char* usePassword)
{
    // A password passed in is used only when the archive was opened with one.
    return OpenCurrent(password ? usePassword : nullptr);
}

void Zip_File::end_read_current_file()
{
    CloseCurrent();
}

int Zip_File::read_current_file(void* buffer, unsigned int length)
{
    if (finished) return 0;
    // The entry is opened on first read with the archive's password.
    if (!open && !OpenCurrent(password.get())) return 0;
    if (!buffer || length == 0 || failed) return 0;
    uint64_t left = size - delivered;
    if (left == 0) return 0;
    // The request is capped by what is left, by the buffer, and by INT_MAX so the count fits the
    // int result. With 100 bytes, 60 delivered and a 4096-byte buffer, the request is 40.
    unsigned want = static_cast<unsigned>(std::min<uint64_t>({left, length, static_cast<uint64_t>(INT_MAX)}));
    if (zip64Data)
    {
        if (!zip64Data->Read(static_cast<unsigned char*>(buffer), want))
        {
            failed = true;
            return 0;
        }
        delivered += want;
        if (delivered == size)
        {
            finished = true;
            // The CRC is taken before CloseCurrent drops zip64Data.
            const bool whole = zip64Data->Crc() == crc;
            CloseCurrent();
            // CloseCurrent clears `finished`, so it is set again.
            finished = true;
            if (!whole)
            {
                failed = true;
                return 0;
            }
        }
        return static_cast<int>(want);
    }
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
        // `open` is cleared first, so a later CloseCurrent does not close minizip's entry a second
        // time.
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
    // A read answering 0 on error ends the loop with ok false.
    while (ok && delivered < size)
    {
        int got = read_current_file(chunk.data(), static_cast<unsigned>(chunk.size()));
        ok = got > 0 && std::fwrite(chunk.data(), 1, got, out) == static_cast<size_t>(got);
    }
    // The file is closed in every case, and a failed close also counts as failure.
    ok = std::fclose(out) == 0 && ok;
    CloseCurrent();
    if (!ok) std::remove(native.c_str()); // no half-written file stays behind
    return ok;
}

bool Zip_File::read_text_file(const char* wanted, UnicodeString& text)
{
    if (!goto_file(wanted)) return false;
    // The text is read as UTF-16 little-endian units; an odd last byte is dropped. Bytes
    // 'H',0,'i',0 give "Hi".
    if (size / 2 > static_cast<uint64_t>(INT_MAX)) return false;
    std::vector<unsigned char> bytes(size);
    text = UnicodeString();
    // The whole entry is read in one call; any shorter count is failure.
    if (size > 0 && read_current_file(bytes.data(), static_cast<unsigned>(size)) != static_cast<int>(size))
        return false;
    std::u16string units(size / 2, u'\0');
    for (size_t i = 0; i < units.size(); ++i)
        units[i] = static_cast<char16_t>(bytes[2 * i] | (bytes[2 * i + 1] << 8));
    text = UnicodeString(std::move(units));
    return true;
}
