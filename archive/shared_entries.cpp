#include "archive/shared_entries.h"

#include <algorithm>
#include <cstdio>
#include <memory>
#include <numeric>
#include <utility>

#include <zlib.h>

#include "platform/rtl/codepage.h"

namespace
{

char Fold(char c)
{
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

std::u16string FoldName(std::u16string_view name)
{
    std::u16string key(name);
    for (char16_t& c : key)
        if (c >= u'A' && c <= u'Z') c = static_cast<char16_t>(c - u'A' + u'a');
    return key;
}

// Byte order with ASCII letters without case.
int CompareFolded(std::string_view a, std::string_view b)
{
    const size_t n = std::min(a.size(), b.size());
    for (size_t i = 0; i < n; ++i)
    {
        const auto x = static_cast<unsigned char>(Fold(a[i]));
        const auto y = static_cast<unsigned char>(Fold(b[i]));
        if (x != y) return x < y ? -1 : 1;
    }
    return a.size() < b.size() ? -1 : a.size() > b.size() ? 1 : 0;
}

// Well-formed UTF-8: no stray or missing continuation bytes, no overlong forms, no surrogates,
// nothing above U+10FFFF.
bool IsUtf8(std::string_view bytes)
{
    for (size_t i = 0; i < bytes.size();)
    {
        const auto lead = static_cast<unsigned char>(bytes[i]);
        if (lead < 0x80)
        {
            ++i;
            continue;
        }
        size_t more = 0;
        unsigned char low = 0x80, high = 0xBF;
        if (lead >= 0xC2 && lead <= 0xDF)
            more = 1;
        else if (lead >= 0xE0 && lead <= 0xEF)
        {
            more = 2;
            if (lead == 0xE0) low = 0xA0;
            if (lead == 0xED) high = 0x9F;
        }
        else if (lead >= 0xF0 && lead <= 0xF4)
        {
            more = 3;
            if (lead == 0xF0) low = 0x90;
            if (lead == 0xF4) high = 0x8F;
        }
        else
            return false;
        if (bytes.size() - i <= more) return false;
        for (size_t k = 1; k <= more; ++k)
        {
            const auto next = static_cast<unsigned char>(bytes[i + k]);
            if (next < (k == 1 ? low : 0x80) || next > (k == 1 ? high : 0xBF)) return false;
        }
        i += more + 1;
    }
    return true;
}

// The name as a line gives it, for the log: bytes that are no UTF-8, and control characters, as
// \xNN.
std::string Printable(std::string_view name)
{
    const bool utf8 = IsUtf8(name);
    std::string text;
    for (const char c : name)
    {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte == 0x7F || (byte >= 0x80 && !utf8))
        {
            char escaped[5];
            std::snprintf(escaped, sizeof escaped, "\\x%02X", byte);
            text += escaped;
        }
        else
            text += c;
    }
    return text;
}

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

// The size of the blank that the bytes begin (or end) with, 0 for none: a space, a tab, a vertical
// tab or form feed, a no-break space or a byte-order mark, as editors leave them around a name.
size_t BlankAt(std::string_view bytes, bool start)
{
    static constexpr std::string_view kBlanks[] = {" ", "\t", "\v", "\f", "\xC2\xA0", kByteOrderMark};
    for (const std::string_view blank : kBlanks)
        if (start ? bytes.starts_with(blank) : bytes.ends_with(blank)) return blank.size();
    return 0;
}

void TrimBlanks(std::string_view& name)
{
    while (const size_t blank = BlankAt(name, true))
        name.remove_prefix(blank);
    while (const size_t blank = BlankAt(name, false))
        name.remove_suffix(blank);
}

// The size and a checksum of the whole bytes: equal bytes give equal keys.
uint64_t ContentKey(const pal::ByteBuffer& bytes)
{
    uint32_t sum = static_cast<uint32_t>(crc32(0L, Z_NULL, 0));
    for (size_t done = 0; done < bytes.size();)
    {
        const uInt piece = static_cast<uInt>(std::min<size_t>(bytes.size() - done, 1u << 30));
        sum = static_cast<uint32_t>(crc32(sum, bytes.data() + done, piece));
        done += piece;
    }
    return bytes.size() * 0x9E3779B97F4A7C15ull ^ sum;
}

// UTF-16 as UTF-8. A unit that pairs into no character keeps its three-byte form, and a last odd
// byte becomes 0xFF: neither is UTF-8, so each costs only its own line.
std::vector<uint8_t> Utf16AsUtf8(const std::vector<uint8_t>& bytes, size_t from, bool bigEndian)
{
    std::vector<uint8_t> text;
    text.reserve(bytes.size() - from);
    auto unitAt = [&](size_t at)
    {
        return static_cast<char32_t>(bigEndian ? bytes[at] << 8 | bytes[at + 1]
                                               : bytes[at + 1] << 8 | bytes[at]);
    };
    size_t at = from;
    for (; at + 1 < bytes.size(); at += 2)
    {
        char32_t c = unitAt(at);
        if (c >= 0xD800 && c <= 0xDBFF && at + 3 < bytes.size())
        {
            const char32_t low = unitAt(at + 2);
            if (low >= 0xDC00 && low <= 0xDFFF)
            {
                c = 0x10000 + ((c - 0xD800) << 10) + (low - 0xDC00);
                at += 2;
            }
        }
        if (c < 0x80)
            text.push_back(static_cast<uint8_t>(c));
        else if (c < 0x800)
            text.insert(text.end(),
                        {static_cast<uint8_t>(0xC0 | c >> 6), static_cast<uint8_t>(0x80 | (c & 0x3F))});
        else if (c < 0x10000)
            text.insert(text.end(),
                        {static_cast<uint8_t>(0xE0 | c >> 12), static_cast<uint8_t>(0x80 | (c >> 6 & 0x3F)),
                         static_cast<uint8_t>(0x80 | (c & 0x3F))});
        else
            text.insert(text.end(),
                        {static_cast<uint8_t>(0xF0 | c >> 18), static_cast<uint8_t>(0x80 | (c >> 12 & 0x3F)),
                         static_cast<uint8_t>(0x80 | (c >> 6 & 0x3F)),
                         static_cast<uint8_t>(0x80 | (c & 0x3F))});
    }
    if (at < bytes.size()) text.push_back(0xFF);
    return text;
}

} // namespace

std::string EntryKind(std::string_view name)
{
    const size_t dot = name.rfind('.');
    if (dot == std::string_view::npos) return {};
    std::string kind(name.substr(dot + 1));
    for (char& c : kind)
        c = Fold(c);
    while (!kind.empty() && kind.back() >= '0' && kind.back() <= '9')
        kind.pop_back();
    return kind;
}

bool SharedEntries::Listable(std::string_view name)
{
    return !name.empty() && name.find_first_of(std::string_view("\0\t\r\n", 4)) == std::string_view::npos &&
           IsUtf8(name) && BlankAt(name, true) == 0 && BlankAt(name, false) == 0;
}

SharedEntries::SharedEntries(TLFReader& reader, const std::vector<std::u16string>& reserved, KindCheck ofKind)
    : m_reader(reader), m_ofKind(std::move(ofKind))
{
    for (const std::u16string& name : reserved)
        m_reserved.push_back(pal::ToUtf8(name));
    m_reserved.push_back(pal::ToUtf8(kIndexEntry));
}

TlfEntry SharedEntries::ReadIndex()
{
    std::vector<uint8_t> bytes;
    const TlfEntry read = ReadTlfEntry(m_reader, kIndexEntry, kMaxIndexSize, bytes);
    if (read != TlfEntry::Read) return read;
    // An index saved as UTF-16 (told by its byte-order mark, as editors save it) is read as the
    // same text in UTF-8: its names are found as any.
    if (bytes.size() >= 2 &&
        ((bytes[0] == 0xFF && bytes[1] == 0xFE) || (bytes[0] == 0xFE && bytes[1] == 0xFF)))
        bytes = Utf16AsUtf8(bytes, 2, bytes[0] == 0xFE);
    m_text = std::move(bytes);
    const std::string_view text(reinterpret_cast<const char*>(m_text.data()), m_text.size());
    // Room for every line at once: no copies while they are added.
    const size_t ends = static_cast<size_t>(
        std::count_if(text.begin(), text.end(), [](char c) { return c == '\n' || c == '\r'; }));
    m_lines.reserve(ends + 1);
    m_loss.reserve(ends + 1);
    // CR, LF and CRLF each end a line; the empty line between CR and LF is skipped as any blank one.
    // A byte-order mark, as editors save text, is no part of the first name.
    for (size_t start = text.starts_with(kByteOrderMark) ? kByteOrderMark.size() : 0; start < text.size();)
    {
        size_t end = text.find_first_of("\r\n", start);
        if (end == std::string_view::npos) end = text.size();
        if (end > start) ParseLine(text.substr(start, end - start), static_cast<uint32_t>(start));
        start = end + 1;
    }
    m_byName.resize(m_lines.size());
    std::iota(m_byName.begin(), m_byName.end(), 0u);
    m_byFolded = m_byName;
    std::stable_sort(m_byName.begin(), m_byName.end(),
                     [&](uint32_t a, uint32_t b) { return NameOf(a) < NameOf(b); });
    std::stable_sort(m_byFolded.begin(), m_byFolded.end(),
                     [&](uint32_t a, uint32_t b) { return CompareFolded(NameOf(a), NameOf(b)) < 0; });
    return TlfEntry::Read;
}

std::string_view SharedEntries::NameOf(uint32_t line) const
{
    return {reinterpret_cast<const char*>(m_text.data()) + m_lines[line].name, m_lines[line].nameSize};
}

std::string_view SharedEntries::HolderOf(uint32_t line) const
{
    return {reinterpret_cast<const char*>(m_text.data()) + m_lines[line].holder, m_lines[line].holderSize};
}

void SharedEntries::ParseLine(std::string_view line, uint32_t at)
{
    // A name comes first in every line written, and is never blank (Listable): blanks before it, a
    // tab among them as an editor indents, are blanks around the name, not an empty name before a
    // tab. NULs there are taken out below.
    size_t lead = 0;
    while (lead < line.size())
    {
        const size_t blank = line[lead] == '\0' ? 1 : BlankAt(line.substr(lead), true);
        if (blank == 0) break;
        lead += blank;
    }
    const size_t tab = line.find('\t', lead);
    // The name the line is found by, so that a record whose line cannot be used hears why: its NULs
    // taken out (in place: the name only shrinks), the blanks around it trimmed; without a tab, the
    // line's first word. The holder the same way, so that a missing holder is found by its name.
    char* begin = reinterpret_cast<char*>(m_text.data()) + at;
    const size_t nameSize = std::min(line.size(), tab);
    std::string_view name(begin, static_cast<size_t>(std::remove(begin, begin + nameSize, '\0') - begin));
    std::string_view holder;
    if (tab != std::string_view::npos)
        holder = std::string_view(
            begin + tab + 1,
            static_cast<size_t>(std::remove(begin + tab + 1, begin + line.size(), '\0') - (begin + tab + 1)));
    const bool nul =
        name.size() < nameSize || (tab != std::string_view::npos && holder.size() < line.size() - tab - 1);
    const size_t untrimmed = name.size() + holder.size();
    TrimBlanks(name);
    TrimBlanks(holder);
    const bool blanks = name.size() + holder.size() < untrimmed;
    if (tab == std::string_view::npos)
        for (size_t i = 0; i < name.size(); ++i)
            if (BlankAt(name.substr(i), true) > 0)
            {
                name = name.substr(0, i);
                break;
            }
    Line parsed;
    parsed.name = static_cast<uint32_t>(name.data() - reinterpret_cast<const char*>(m_text.data()));
    parsed.nameSize = static_cast<uint32_t>(name.size());
    parsed.holder = tab == std::string_view::npos
                        ? at
                        : static_cast<uint32_t>(holder.data() - reinterpret_cast<const char*>(m_text.data()));
    parsed.holderSize = static_cast<uint32_t>(holder.size());
    Loss loss = Loss::None;
    auto reserved = [&]
    {
        for (const std::string& other : m_reserved)
            if (CompareFolded(holder, other) == 0) return true;
        return false;
    };
    if (tab == std::string_view::npos)
        loss = Loss::NoTab;
    else if (nul)
        loss = Loss::Nul;
    else if (blanks)
        loss = Loss::Blanks;
    else if (holder.empty())
        loss = Loss::NoHolder;
    else if (!IsUtf8(name) || !IsUtf8(holder))
        loss = Loss::NotUtf8;
    else if (CompareFolded(name, holder) == 0)
        loss = Loss::HolderIsItself;
    else if (reserved())
        loss = Loss::HolderIsReserved;
    m_lines.push_back(parsed);
    m_loss.push_back(loss);
}

std::vector<uint32_t> SharedEntries::FindLines(std::string_view name) const
{
    const auto exactFrom =
        std::lower_bound(m_byName.begin(), m_byName.end(), name,
                         [&](uint32_t line, std::string_view key) { return NameOf(line) < key; });
    const auto exactTo =
        std::upper_bound(exactFrom, m_byName.end(), name,
                         [&](std::string_view key, uint32_t line) { return key < NameOf(line); });
    std::vector<uint32_t> lines(exactFrom, exactTo);
    const auto foldedFrom = std::lower_bound(m_byFolded.begin(), m_byFolded.end(), name,
                                             [&](uint32_t line, std::string_view key)
                                             { return CompareFolded(NameOf(line), key) < 0; });
    for (auto line = foldedFrom; line != m_byFolded.end() && CompareFolded(NameOf(*line), name) == 0; ++line)
        if (NameOf(*line) != name) lines.push_back(*line);
    return lines;
}

const SharedEntries::Outcome& SharedEntries::ReadOnce(const UnicodeString& name, uint32_t limit)
{
    // Names that find one entry share it; one missing is known by the name asked for.
    std::u16string key = m_reader.found_tlf_name(name.c_str());
    if (key.empty()) key = name.u16();
    auto [known, added] = m_read.try_emplace(std::move(key));
    Outcome& outcome = known->second;
    if (!added)
    {
        // An entry read is shared with every limit it is within (a picture that a document names
        // too); one damaged may have been only too large for the first limit.
        if (outcome.read == TlfEntry::Read) return outcome.bytes->size() <= limit ? outcome : m_tooLarge;
        if (outcome.read == TlfEntry::Missing || limit <= outcome.limit) return outcome;
    }
    try
    {
        TMemoryStream stream;
        outcome.read = ReadTlfEntry(m_reader, name, limit, stream);
        outcome.limit = limit;
        if (outcome.read == TlfEntry::Read)
        {
            outcome.bytes = stream.Shared();
            if (!outcome.bytes) outcome.bytes = std::make_shared<const pal::ByteBuffer>();
            m_readNames.try_emplace(FoldName(known->first), known->first);
        }
    }
    catch (...)
    {
        // Not read: a later read tries again.
        if (added) m_read.erase(known);
        throw;
    }
    return outcome;
}

const SharedEntries::Outcome& SharedEntries::ReadHolder(size_t line, uint32_t limit)
{
    const Line& at = m_lines[line];
    const std::u16string holder = pal::FromUtf8(
        std::string_view(reinterpret_cast<const char*>(m_text.data()) + at.holder, at.holderSize));
    const Outcome* outcome = &ReadOnce(UnicodeString(holder), limit);
    if (outcome->read == TlfEntry::Missing)
    {
        // A reader of exact names only: an entry read under another letter case.
        const auto known = m_readNames.find(FoldName(holder));
        if (known != m_readNames.end() && known->second != holder)
            outcome = &ReadOnce(UnicodeString(known->second), limit);
    }
    if (outcome->read == TlfEntry::Missing)
        m_loss[line] = Loss::HolderMissing;
    else if (outcome->read == TlfEntry::Damaged)
        m_loss[line] = Loss::HolderDamaged;
    return *outcome;
}

bool SharedEntries::GivesItsKind(std::string_view name, uint32_t line, const Outcome& held)
{
    const std::string kind = EntryKind(name);
    if (!m_ofKind || kind == EntryKind(HolderOf(line))) return true;
    const pal::ByteBuffer& bytes = *held.bytes;
    const auto [found, added] = m_ofKindFound.try_emplace({&bytes, kind}, false);
    if (added)
    {
        // Equal bytes are found once, whichever holders keep them: a check may decode a picture.
        const uint64_t key = ContentKey(bytes) ^ std::hash<std::string>()(kind);
        const auto [from, to] = m_ofKindByContent.equal_range(key);
        const auto equal = std::find_if(from, to,
                                        [&](const auto& known)
                                        {
                                            const auto& [other, otherKind] = known.second->first;
                                            return otherKind == kind && other->size() == bytes.size() &&
                                                   std::equal(other->begin(), other->end(), bytes.begin());
                                        });
        found->second = equal != to ? equal->second->second : m_ofKind(kind, bytes);
        m_ofKindByContent.emplace(key, found);
    }
    if (!found->second) m_loss[line] = Loss::HolderOfAnotherKind;
    return found->second;
}

TlfEntry SharedEntries::Read(const UnicodeString& name, uint32_t limit, pal::SharedBytes& bytes)
{
    const Outcome* outcome = &ReadOnce(name, limit);
    Loss loss = outcome->read == TlfEntry::Damaged ? Loss::Damaged : Loss::None;
    // A holder is an entry of its own: names of the index do not lead on to further names.
    if (outcome->read == TlfEntry::Missing && !m_lines.empty())
    {
        // The first line that gives bytes wins; the first line tells why none did.
        bool first = true;
        const std::string asked = pal::ToUtf8(name.u16());
        for (const uint32_t line : FindLines(asked))
        {
            if (m_loss[line] == Loss::None)
            {
                const Outcome& held = ReadHolder(line, limit);
                if (held.read == TlfEntry::Read && GivesItsKind(asked, line, held))
                {
                    outcome = &held;
                    break;
                }
            }
            if (first) loss = m_loss[line];
            first = false;
        }
    }
    if (outcome->read != TlfEntry::Read && (loss != Loss::None || !m_lines.empty()))
    {
        std::string asked = pal::ToUtf8(name.u16());
        std::string folded = asked;
        for (char& c : folded)
            c = Fold(c);
        if (m_unreadFolded.insert(std::move(folded)).second) m_unread.push_back({std::move(asked), loss});
    }
    bytes = outcome->bytes;
    return outcome->read;
}

void SharedEntries::ReadAhead(const UnicodeString& name, uint32_t limit)
{
    ReadOnce(name, limit);
}

TlfEntry SharedEntries::Read(const UnicodeString& name, uint32_t limit, TMemoryStream& stream)
{
    pal::SharedBytes bytes;
    const TlfEntry read = Read(name, limit, bytes);
    stream.Share(std::move(bytes));
    return read;
}

std::vector<SharedEntries::Lost> SharedEntries::LostNames() const
{
    // A name missing without a line of its own is lost when the index names it as the holder of other
    // names (they were written after it).
    std::unordered_map<std::string, size_t> pending;
    for (size_t i = 0; i < m_unread.size(); ++i)
        if (m_unread[i].loss == Loss::None)
        {
            std::string folded = m_unread[i].name;
            for (char& c : folded)
                c = Fold(c);
            pending.emplace(std::move(folded), i);
        }
    std::vector<Loss> found(m_unread.size(), Loss::None);
    // One buffer for every line: the scan allocates nothing per line.
    std::string folded;
    for (uint32_t line = 0; line < m_lines.size() && !pending.empty(); ++line)
    {
        folded.assign(HolderOf(line));
        for (char& c : folded)
            c = Fold(c);
        if (const auto at = pending.find(folded); at != pending.end())
            found[at->second] = Loss::MissingHolder;
    }
    std::vector<Lost> lost;
    for (size_t i = 0; i < m_unread.size(); ++i)
    {
        const Loss loss = m_unread[i].loss != Loss::None ? m_unread[i].loss : found[i];
        if (loss != Loss::None) lost.push_back({Printable(m_unread[i].name), loss});
    }
    return lost;
}

const char* SharedEntries::Reason(Loss loss)
{
    switch (loss)
    {
    case Loss::None:
        return "read";
    case Loss::NoTab:
        return "its line of the index has no tab";
    case Loss::NoHolder:
        return "its line of the index names no holder";
    case Loss::Nul:
        return "its line of the index holds a NUL";
    case Loss::Blanks:
        return "its line of the index has blanks around a name";
    case Loss::NotUtf8:
        return "its line of the index is not UTF-8";
    case Loss::HolderIsItself:
        return "the index names it as its own holder";
    case Loss::HolderIsReserved:
        return "the index names the document or the index as its holder";
    case Loss::HolderMissing:
        return "the holder the index names is missing";
    case Loss::HolderDamaged:
        return "the holder the index names is damaged";
    case Loss::HolderOfAnotherKind:
        return "the holder the index names is of another kind, and its bytes are not of this one";
    case Loss::Damaged:
        return "it is damaged";
    case Loss::MissingHolder:
        return "it is missing, and the index names it as the holder of other names";
    }
    return "unknown";
}
