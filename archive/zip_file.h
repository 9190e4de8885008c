#pragma once
// Reads a zip archive entry by entry (minizip). Archives come from outside: an entry's name is
// data, never a path on disk, and an entry is only offered when its name is short and harmless
// and its data overlap no other entry's. An offered entry is read only when its declared size is
// within the reader's limits, else it is held back (found, but not read). The limits keep what an
// archive can make its reader hold in proportion: a cap per kind of entry and a most compression
// ratio for one entry; for all entries read from one archive, a budget and what the archive's
// size allows (pictures, compressed already, much less). Entries that are never read cost
// nothing, whatever their size. What is read is checked against the declared size and the CRC; a
// short, overlong or damaged entry reads as an error. Failures answer false or 0; nothing throws.

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <unordered_map>

#include <minizip/unzip.h>

#include "archive/zip_file_io.h"
#include "platform/rtl/ustring.h"

class Zip_File
{
public:
    // The largest entry read unless SetMaxEntrySize says otherwise.
    static constexpr uint64_t DefaultMaxEntrySize = 512ull << 20;
    // Names of this many bytes or more are refused, as they never fit `name`.
    static constexpr unsigned NameCapacity = 260;
    // Caps on the declared size by kind of entry (told by the name's ending).
    static constexpr uint64_t MaxPictureSize = 64ull << 20;   // ".png", ".jpg", ".jpeg", ".bmp", ".gif"
    static constexpr uint64_t MaxViewStateSize = 64ull << 20; // ".vs"
    static constexpr uint64_t MaxDocumentSize = 256ull << 20; // anything else: markup and texts
    // What the entries read from one archive may declare together, each entry counted once.
    static constexpr uint64_t DefaultBudget = 1ull << 30;
    // An entry above RatioFloor bytes may be at most MaxRatio times as large as its compressed
    // data; the entries read together at most RatioFloor plus MaxRatio times the archive's size.
    static constexpr uint64_t MaxRatio = 200;
    static constexpr uint64_t RatioFloor = 64ull << 20;
    // The same for the pictures read together.
    static constexpr uint64_t MaxPictureRatio = 8;
    static constexpr uint64_t PictureFloor = 32ull << 20;

    Zip_File(const UnicodeString& path, const char* password);
    ~Zip_File();
    // Finds every entry offered by name now rather than at the first goto_file; false on failure.
    bool index_entries();
    // Another reader of the same archive, for another thread: what this one found out about the
    // archive (the entries offered, overlaps, where data start) is taken over, not found again,
    // and it reads the very file this one opened (its descriptor, not its path: a file renamed
    // over the path meanwhile is not read). Only reads this reader, so other threads may call it
    // while this one reads entries; null before index_entries or when minizip cannot open it.
    std::unique_ptr<Zip_File> Another() const;
    Zip_File(const Zip_File&) = delete;
    Zip_File& operator=(const Zip_File&) = delete;

    bool goto_first_file();
    bool goto_next_file();
    // The entry of exactly that name; without one, letter case of ASCII letters is ignored and, of
    // entries whose names differ only in letter case, the first in archive order is found. False
    // also for an entry held back (HeldBack()).
    bool goto_file(const char* name);
    // Letter case ignored, the last of entries whose names differ only in letter case.
    bool goto_last_file(const char* name);
    // The name of the entry goto_file finds, as stored; empty when there is none.
    std::string FoundName(const char* name);
    // The last goto_file found the entry but holds it back: beyond the limits of this reader.
    bool HeldBack() const { return heldBack; }
    // Bytes read from the current entry, opened on the first read; 0 at its end and on errors.
    int read_current_file(void* buffer, unsigned int length);

    bool get_current_file_info();
    bool begin_read_current_file();
    bool begin_read_current_file(const char* password);
    void end_read_current_file();
    bool unzip_current_file(const char16_t* path);
    bool unzip_current_file(const char16_t* path, const char* password);
    bool read_text_file(const char* name, UnicodeString& text);

    // The archive could be opened (it may hold no entries).
    bool IsOpen() const { return handle != nullptr || empty; }
    int32_t GetCount() const { return count; }
    // Name of the current entry as stored (UTF-8 bytes for archives of this plugin).
    const char* GetName() const { return name; }
    uint64_t GetSize() const { return size; }
    // The limit that declared entry sizes are checked against for this use of the archive (the
    // caps by kind apply below it).
    void SetMaxEntrySize(uint64_t limit) { maxEntrySize = limit; }
    // The budget of this use of the archive.
    void SetBudget(uint64_t bytes) { budget = bytes; }
    // Another copy of what was read (a second record made of one entry), charged to the budgets
    // like an entry; false when it does not fit.
    bool ChargeCopy(uint64_t bytes);

private:
    class Zip64Data;

    // A reader of `from`'s archive that takes over what `from` found out.
    Zip_File(const Zip_File& from, const char* password);
    bool AcceptCurrent(uint64_t offset) const;
    // Whether the current entry may be read: within the caps, and charged to the budgets (once);
    // false when it does not fit.
    bool Charge();
    bool LocateCurrent(uint64_t& at);
    // Where the data of the current entry, whose sizes stand in its zip64 field, start: found from
    // its directory record and local header, as minizip's own open compares the local header's
    // sizes with the record's unread ones and refuses an entry that has them there.
    bool LocateZip64Data(uint64_t& at) const;
    void FindOverlaps();
    bool LoadCurrent();
    // The current entry's sizes, also those only its zip64 field holds; false when they cannot be
    // told.
    bool EntrySizes(const unz_file_info64& info, uint64_t& uncompressed, uint64_t& compressed, bool& zip64);
    bool SkipRefused(int moved);
    bool OpenCurrent(const char* usePassword);
    void CloseCurrent();
    bool BuildIndex();
    bool Goto(const char* name, bool last);

    unzFile handle = nullptr;
    // An archive of no entries, which minizip does not open.
    bool empty = false;
    int32_t count = 0;
    char name[NameCapacity] = {};
    uint64_t size = 0;
    uint64_t compressedSize = 0;
    uint32_t crc = 0;
    // The sizes stand only in the entry's zip64 field, which this minizip does not read (it
    // compares them with a 64-bit -1): its data are read by Zip64Data instead.
    bool zip64 = false;
    int method = 0;
    std::unique_ptr<Zip64Data> zip64Data;
    bool picture = false;
    bool open = false;
    bool heldBack = false;
    zipio::OwnedText password;
    // The archive file, opened once: this reader and every Another() of it read through it.
    std::shared_ptr<const zipio::OpenedFile> file;

    // The current entry and the state of reading it.
    bool current = false;
    uint64_t delivered = 0;
    // Read to its end and closed; what is read from it now is nothing.
    bool finished = false;
    bool failed = false;
    uint64_t maxEntrySize = DefaultMaxEntrySize;
    uint64_t budget = DefaultBudget;
    uint64_t spent = 0;
    uint64_t picturesSpent = 0;
    uint64_t archiveSize = 0;
    // Entries by where their data start: the current one, those charged, those whose data
    // overlap another entry's.
    uint64_t offset = 0;
    std::set<uint64_t> charged;
    std::set<uint64_t> overlapping;
    // Where each entry's data start, by its place in the central directory.
    std::unordered_map<uint64_t, uint64_t> dataStart;
    // Offered entries by name with ASCII letters folded, made on the first goto_file: the first
    // and the last of equal names.
    struct Positions
    {
        unz64_file_pos first;
        unz64_file_pos last;
        std::string firstName;
    };
    bool indexed = false;
    std::map<std::string, Positions> index;
    // The first offered entry of each exact name: entries belong to the folder named exactly.
    std::unordered_map<std::string, unz64_file_pos> exact;
};
