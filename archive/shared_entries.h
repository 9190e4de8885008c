#pragma once
// Entries that several records name, read once: a later read of an entry already read gives the
// same outcome and shares the bytes of the first (a picture that many viewpoints show, a document
// that many references name), so that what a reading holds stays in proportion to what the
// archive holds. Also the names that SharedEntryWriter kept in its index in place of entries of
// their own: each reads the entry that holds its bytes. One object serves one reading of one
// archive, on the caller's thread.
//
// One rule for the index, whoever wrote it: blank lines are skipped and a line's trailing CR is
// dropped; a line that cannot be used costs only its own name, and the reading goes on with all
// the rest. A line cannot be used when it has no tab, no name or no holder, is not UTF-8, or names
// as its holder the name itself, the index, a name the caller reserves (the document the entries
// go with) or an entry of another kind (another ending: a picture's bytes are held only by a
// picture); nor when its holder, asked for, is missing or damaged. Holders do not lead on to
// further names: a holder is read as an entry of its own, so loops read nothing. Lost() tells
// which names were lost, and why. Names and holders are found as every entry is: by the exact
// name first, then without letter case (ASCII letters); a reader that finds names only exactly
// (the viewer's project) has a holder found without letter case among the entries this reading
// has read.

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "archive/tlf_entry.h"
#include "platform/rtl/memory_stream.h"
#include "platform/rtl/uninitialized.h"

// The kind of an entry, told by its name's ending: what follows the last '.', its ASCII letters
// in lower case and its trailing digits left out ("png", "vs", "document" of ".document3",
// "snippet"); empty when the name has none. Bytes are shared only between entries of one kind.
std::string EntryKind(std::string_view name);

class SharedEntries
{
public:
    // The index of names whose bytes another entry holds: UTF-8 lines of the name, a tab, and the
    // holder's name (both without the prefix).
    static constexpr const char16_t* kIndexEntry = u"shared_entries.txt";

    // `reserved`: names no line of the index may name as a holder, beside the index itself (the
    // document that the entries go with).
    explicit SharedEntries(TLFReader& reader, const std::vector<std::u16string>& reserved = {});
    SharedEntries(const SharedEntries&) = delete;
    SharedEntries& operator=(const SharedEntries&) = delete;

    // Takes the index, when there is one: Read, Missing, or Damaged when the entry itself cannot
    // be read (the names it would give are then missing). Lines that cannot be used are Lost().
    TlfEntry ReadIndex();

    // As ReadTlfEntry, the first time an entry is asked for: the bytes (null unless Read) or the
    // stream's content, positioned at 0. A name the archive lacks that the index lists reads its
    // holder (an entry of its own wins).
    TlfEntry Read(const UnicodeString& name, uint32_t limit, pal::SharedBytes& bytes);
    TlfEntry Read(const UnicodeString& name, uint32_t limit, TMemoryStream& stream);

    // Why a line of the index gave its name no bytes.
    enum class Loss : uint8_t
    {
        None,
        NoTab,
        NoName,
        NoHolder,
        NotUtf8,
        HolderIsItself,
        HolderIsReserved,
        HolderOfAnotherKind,
        HolderMissing,
        HolderDamaged,
    };
    struct Lost
    {
        // The name as the line gives it (bytes that are no UTF-8 as \xNN), and why.
        std::string name;
        Loss loss;
    };
    // The lines of the index that cannot be used, and those whose holder could not be read when
    // their name was asked for, in the index's order; each line once.
    std::vector<Lost> LostNames() const;
    static const char* Reason(Loss loss);

private:
    struct Outcome
    {
        TlfEntry read = TlfEntry::Missing;
        pal::SharedBytes bytes;
    };
    const Outcome& ReadOnce(const UnicodeString& name, uint32_t limit);
    // The line of the index that names `name` (exact, else without letter case), or -1.
    int64_t FindLine(std::string_view name) const;
    // The line's holder read as an entry of its own.
    const Outcome& ReadHolder(size_t line, uint32_t limit);
    void ParseLine(std::string_view line, uint32_t at);

    TLFReader& m_reader;
    // In UTF-8, the index's own name among them.
    std::vector<std::string> m_reserved;
    // By the entry's name as stored (the one the reader finds) and limit.
    std::map<std::pair<std::u16string, uint32_t>, Outcome> m_read;
    // Entries read so far, by their name with ASCII letters in lower case: holders are found
    // there without letter case where the reader finds names only exactly.
    std::unordered_map<std::u16string, std::u16string> m_readNames;

    // The index as read, and its lines (offsets into the text) in its order; kept this small so
    // that an index of a million lines costs little beyond its own bytes.
    std::vector<uint8_t> m_text;
    struct Line
    {
        uint32_t name = 0;
        uint32_t nameSize = 0;
        uint32_t holder = 0;
        uint32_t holderSize = 0;
    };
    std::vector<Line> m_lines;
    std::vector<Loss> m_loss;
    // Lines sorted by their exact name, and by their name without letter case (the first line of
    // equal names first).
    std::vector<uint32_t> m_byName;
    std::vector<uint32_t> m_byFolded;
};
