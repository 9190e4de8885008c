#include "archive/shared_entries.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <memory>
#include <numeric>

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

SharedEntries::SharedEntries(TLFReader& reader, const std::vector<std::u16string>& reserved)
    : m_reader(reader)
{
    for (const std::u16string& name : reserved)
        m_reserved.push_back(pal::ToUtf8(name));
    m_reserved.push_back(pal::ToUtf8(kIndexEntry));
}

TlfEntry SharedEntries::ReadIndex()
{
    std::vector<uint8_t> bytes;
    const TlfEntry read = ReadTlfEntry(m_reader, kIndexEntry, kMaxDocumentEntry, bytes);
    if (read != TlfEntry::Read) return read;
    // Lines are told by 32-bit offsets.
    if (bytes.size() >= UINT32_MAX) return TlfEntry::Damaged;
    m_text = std::move(bytes);
    const std::string_view text(reinterpret_cast<const char*>(m_text.data()), m_text.size());
    // Room for every line at once: no copies while they are added.
    const size_t ends = static_cast<size_t>(std::count(text.begin(), text.end(), '\n'));
    m_lines.reserve(ends + 1);
    m_loss.reserve(ends + 1);
    for (size_t start = 0; start < text.size();)
    {
        size_t end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        std::string_view line = text.substr(start, end - start);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        if (!line.empty()) ParseLine(line, static_cast<uint32_t>(start));
        start = end + 1;
    }
    auto nameOf = [&](uint32_t i)
    { return std::string_view(text.data() + m_lines[i].name, m_lines[i].nameSize); };
    m_byName.resize(m_lines.size());
    std::iota(m_byName.begin(), m_byName.end(), 0u);
    m_byFolded = m_byName;
    std::stable_sort(m_byName.begin(), m_byName.end(),
                     [&](uint32_t a, uint32_t b) { return nameOf(a) < nameOf(b); });
    std::stable_sort(m_byFolded.begin(), m_byFolded.end(),
                     [&](uint32_t a, uint32_t b) { return CompareFolded(nameOf(a), nameOf(b)) < 0; });
    return TlfEntry::Read;
}

void SharedEntries::ParseLine(std::string_view line, uint32_t at)
{
    const size_t tab = line.find('\t');
    const std::string_view name = line.substr(0, tab);
    const std::string_view holder = tab == std::string_view::npos ? std::string_view() : line.substr(tab + 1);
    Line parsed;
    parsed.name = at;
    parsed.nameSize = static_cast<uint32_t>(name.size());
    parsed.holder = tab == std::string_view::npos ? at : static_cast<uint32_t>(at + tab + 1);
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
    else if (name.empty())
        loss = Loss::NoName;
    else if (holder.empty())
        loss = Loss::NoHolder;
    else if (!IsUtf8(name) || !IsUtf8(holder))
        loss = Loss::NotUtf8;
    else if (CompareFolded(name, holder) == 0)
        loss = Loss::HolderIsItself;
    else if (reserved())
        loss = Loss::HolderIsReserved;
    else if (const std::string kind = EntryKind(name); kind.empty() || kind != EntryKind(holder))
        loss = Loss::HolderOfAnotherKind;
    m_lines.push_back(parsed);
    m_loss.push_back(loss);
}

int64_t SharedEntries::FindLine(std::string_view name) const
{
    const std::string_view text(reinterpret_cast<const char*>(m_text.data()), m_text.size());
    auto nameOf = [&](uint32_t i) { return text.substr(m_lines[i].name, m_lines[i].nameSize); };
    const auto exact =
        std::lower_bound(m_byName.begin(), m_byName.end(), name,
                         [&](uint32_t line, std::string_view key) { return nameOf(line) < key; });
    if (exact != m_byName.end() && nameOf(*exact) == name) return *exact;
    const auto folded = std::lower_bound(m_byFolded.begin(), m_byFolded.end(), name,
                                         [&](uint32_t line, std::string_view key)
                                         { return CompareFolded(nameOf(line), key) < 0; });
    if (folded != m_byFolded.end() && CompareFolded(nameOf(*folded), name) == 0) return *folded;
    return -1;
}

const SharedEntries::Outcome& SharedEntries::ReadOnce(const UnicodeString& name, uint32_t limit)
{
    // Names that find one entry share it; one missing is known by the name asked for.
    std::u16string key = m_reader.found_tlf_name(name.c_str());
    if (key.empty()) key = name.u16();
    auto [known, added] = m_read.try_emplace({std::move(key), limit});
    if (added)
    {
        try
        {
            TMemoryStream stream;
            known->second.read = ReadTlfEntry(m_reader, name, limit, stream);
            if (known->second.read == TlfEntry::Read)
            {
                known->second.bytes = stream.Shared();
                if (!known->second.bytes) known->second.bytes = std::make_shared<const pal::ByteBuffer>();
                m_readNames.try_emplace(FoldName(known->first.first), known->first.first);
            }
        }
        catch (...)
        {
            // Not read: a later read tries again.
            m_read.erase(known);
            throw;
        }
    }
    return known->second;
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

TlfEntry SharedEntries::Read(const UnicodeString& name, uint32_t limit, pal::SharedBytes& bytes)
{
    const Outcome* outcome = &ReadOnce(name, limit);
    // A holder is an entry of its own: names of the index do not lead on to further names.
    if (outcome->read == TlfEntry::Missing && !m_lines.empty())
        if (const int64_t line = FindLine(pal::ToUtf8(name.u16())); line >= 0 && m_loss[line] == Loss::None)
            outcome = &ReadHolder(static_cast<size_t>(line), limit);
    bytes = outcome->bytes;
    return outcome->read;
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
    std::vector<Lost> lost;
    const std::string_view text(reinterpret_cast<const char*>(m_text.data()), m_text.size());
    for (size_t i = 0; i < m_lines.size(); ++i)
        if (m_loss[i] != Loss::None)
            lost.push_back({Printable(text.substr(m_lines[i].name, m_lines[i].nameSize)), m_loss[i]});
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
    case Loss::NoName:
        return "its line of the index has no name";
    case Loss::NoHolder:
        return "its line of the index names no holder";
    case Loss::NotUtf8:
        return "its line of the index is not UTF-8";
    case Loss::HolderIsItself:
        return "the index names it as its own holder";
    case Loss::HolderIsReserved:
        return "the index names the document or the index as its holder";
    case Loss::HolderOfAnotherKind:
        return "the index names an entry of another kind as its holder";
    case Loss::HolderMissing:
        return "the holder the index names is missing";
    case Loss::HolderDamaged:
        return "the holder the index names is damaged";
    }
    return "unknown";
}
