#pragma once
// Entries that several records name, read once: a later read of an entry already read gives the
// same outcome and shares the bytes of the first (a picture that many viewpoints show, a document
// that many references name), so that what a reading holds stays in proportion to what the
// archive holds. Also the names that SharedEntryWriter kept in its index in place of entries of
// their own: each reads the entry that holds its bytes. One object serves one reading of one
// archive, on the caller's thread.
//
// One rule for the index, whoever wrote it: CR, LF and CRLF end a line, blank lines are skipped,
// and a byte-order mark before the first line is no part of it; an index that begins with a UTF-16
// byte-order mark (either order) is read as that text. A line cannot be used when it has no tab
// after its name or no holder, holds a NUL or blanks around a name (a tab before the name among
// them: names are never blank), is not UTF-8, or names as its holder the name itself, the index or
// a name the caller reserves (the document the entries go with); nor when its holder, asked for,
// is missing or damaged, or is of another kind and gives bytes that are not of the name's kind
// (KindCheck: a picture that does not decode; checked once for equal bytes, whichever holders keep
// them). A holder of any kind is followed: equal bytes are equal, and earlier writers shared them
// between entries of any kind. Of the lines of one name, the first that gives bytes wins (the exact
// name before other letter case); an entry of its own wins over them all. Holders do not lead on to
// further names: a holder is read as an entry of its own, so loops read nothing. Names and holders
// are found as every entry is: by the exact name first, then without letter case (ASCII letters);
// a reader that finds names only exactly (the viewer's project) has a holder found without letter
// case among the entries this reading has read.
//
// A loss is told only for a name that a record asked for (Read) and that ends without bytes: its
// entry is damaged, or it is missing and the index gave it bytes or names it as a holder. A line
// names the name it gives, and its holder, with their NULs taken out and the blanks around them
// trimmed, or, without a tab, the word it begins with: whatever makes it unusable, the record hears
// why. A line that cannot be used costs nothing while its name has an entry of its own or no record
// asks for it.

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "archive/tlf_entry.h"
#include "archive/zip_file.h"
#include "platform/rtl/memory_stream.h"
#include "platform/rtl/uninitialized.h"

// The kind of an entry, told by its name's ending: what follows the last '.', its ASCII letters
// in lower case and its trailing digits left out ("png", "vs", "document" of ".document3",
// "snippet"); empty when the name has none. SharedEntryWriter shares bytes only between entries of
// one kind.
std::string EntryKind(std::string_view name);

class SharedEntries
{
public:
    // The index of names whose bytes another entry holds: UTF-8 lines of the name, a tab, and the
    // holder's name (both without the prefix).
    static constexpr const char16_t* kIndexEntry = u"shared_entries.txt";
    // The largest index read, from a project and from a container alike: a container reads an
    // entry of this size whatever its compression. SharedEntryWriter writes none larger.
    static constexpr uint32_t kMaxIndexSize = static_cast<uint32_t>(Zip_File::RatioFloor);

    // Whether the index gives the name back as written, so that it may be listed there: UTF-8
    // without NULs, line ends or tabs, and without blanks around it.
    static bool Listable(std::string_view name);

    // Whether bytes that a holder of another kind gives a name are of the name's kind (EntryKind);
    // a holder of the name's own kind gives what its own record reads.
    using KindCheck = std::function<bool(std::string_view kind, const pal::ByteBuffer& bytes)>;

    // `reserved`: names no line of the index may name as a holder, beside the index itself (the
    // document that the entries go with). Without `ofKind`, a holder of any kind gives any bytes.
    explicit SharedEntries(TLFReader& reader, const std::vector<std::u16string>& reserved = {},
                           KindCheck ofKind = {});
    SharedEntries(const SharedEntries&) = delete;
    SharedEntries& operator=(const SharedEntries&) = delete;

    // Takes the index, when there is one: Read, Missing, or Damaged when the entry itself cannot
    // be read or is larger than kMaxIndexSize (the names it would give are then missing).
    TlfEntry ReadIndex();

    // A record's read. As ReadTlfEntry, the first time an entry is asked for: the bytes (null
    // unless Read) or the stream's content, positioned at 0. A name the archive lacks that the
    // index lists reads its holder (an entry of its own wins). An entry read before with another
    // limit is shared when within this one.
    TlfEntry Read(const UnicodeString& name, uint32_t limit, pal::SharedBytes& bytes);
    TlfEntry Read(const UnicodeString& name, uint32_t limit, TMemoryStream& stream);
    // Reads an entry of the archive before the records ask for it (in archive order); no record
    // needs it yet, so it costs nothing when damaged.
    void ReadAhead(const UnicodeString& name, uint32_t limit);

    // Why a name a record asked for got no bytes: what its first line of the index lacks, or what
    // became of the entry itself.
    enum class Loss : uint8_t
    {
        None,
        NoTab,
        NoHolder,
        Nul,
        Blanks,
        NotUtf8,
        HolderIsItself,
        HolderIsReserved,
        HolderMissing,
        HolderDamaged,
        HolderOfAnotherKind,
        // The name's own entry: damaged, or missing though the index names it as a holder.
        Damaged,
        MissingHolder,
    };
    struct Lost
    {
        // The name as the record asked for it, and why.
        std::string name;
        Loss loss;
    };
    // The names that records asked for and that ended without bytes though the archive had them, in
    // the order asked; each name once.
    std::vector<Lost> LostNames() const;
    static const char* Reason(Loss loss);

private:
    struct Outcome
    {
        TlfEntry read = TlfEntry::Missing;
        pal::SharedBytes bytes;
        // The limit read with.
        uint32_t limit = 0;
    };
    const Outcome& ReadOnce(const UnicodeString& name, uint32_t limit);
    // The lines of the index that name `name`: those of the exact name, then those of another
    // letter case, each in the index's order.
    std::vector<uint32_t> FindLines(std::string_view name) const;
    // The line's holder read as an entry of its own.
    const Outcome& ReadHolder(size_t line, uint32_t limit);
    // Whether what the line's holder gave is of the kind of `name` (the line's loss says when not).
    bool GivesItsKind(std::string_view name, uint32_t line, const Outcome& held);
    void ParseLine(std::string_view line, uint32_t at);
    std::string_view NameOf(uint32_t line) const;
    std::string_view HolderOf(uint32_t line) const;

    TLFReader& m_reader;
    KindCheck m_ofKind;
    // What each holder's bytes were found to be, by kind, and those verdicts by a key of the bytes'
    // content and the kind: holders of equal bytes share one check.
    using KindFound = std::map<std::pair<const pal::ByteBuffer*, std::string>, bool>;
    KindFound m_ofKindFound;
    std::unordered_multimap<uint64_t, KindFound::iterator> m_ofKindByContent;
    // In UTF-8, the index's own name among them.
    std::vector<std::string> m_reserved;
    // By the entry's name as stored (the one the reader finds).
    std::map<std::u16string, Outcome> m_read;
    // What an entry read gives a limit it is beyond.
    const Outcome m_tooLarge{TlfEntry::Damaged, nullptr, 0};
    // Names records asked for that ended without bytes, in UTF-8, and why (None: missing, a loss
    // only when the index names it as a holder).
    std::vector<Lost> m_unread;
    std::unordered_set<std::string> m_unreadFolded;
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
