// Fuzzes the index of shared entries ("shared_entries.txt"), a text people edit by hand: the index
// is read beside a few entries (pictures, a view state, the document, a damaged one, one cut short,
// one beyond the limit), then every name it gives and a few more are asked for, and what is lost
// is told. The first byte chooses the reader and the reading: bit 0 finds names without letter
// case (a container) or only exactly (the viewer's project), bit 1 checks what a holder of another
// kind gives, bit 2 reads the entries ahead first. The rest is the index.
//
// What any index must keep: a name reads bytes of an entry the archive holds, or none; a name
// asked again reads the same; a name is told lost once at most, and only when it read nothing.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "archive/shared_entries.h"
#include "archive/tlf_entry.h"
#include "platform/rtl/codepage.h"

namespace
{

std::string Folded(std::string_view text)
{
    std::string folded(text);
    for (char& c : folded)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return folded;
}

// Entries in memory. "bad.png" is held back as too large, "short.png" gives fewer bytes than it
// announces, "huge.png" announces more than any limit.
class MemoryReader : public TLFReader
{
public:
    MemoryReader(std::map<std::u16string, std::string> entries, bool withoutCase)
        : m_entries(std::move(entries)), m_withoutCase(withoutCase)
    {
    }

    bool begin_read_tlf(const char16_t* name) override
    {
        m_heldBack = false;
        m_current = nullptr;
        m_name = found_tlf_name(name);
        const auto found = m_entries.find(m_name);
        if (found == m_entries.end()) return false;
        if (m_name == u"bad.png")
        {
            m_heldBack = true;
            return false;
        }
        m_current = &found->second;
        return true;
    }
    std::u16string found_tlf_name(const char16_t* name) override
    {
        const std::u16string asked = name ? name : u"";
        if (!m_withoutCase || m_entries.count(asked)) return asked;
        const std::string folded = Folded(pal::ToUtf8(asked));
        for (const auto& [stored, bytes] : m_entries)
            if (Folded(pal::ToUtf8(stored)) == folded) return stored;
        return {};
    }
    uint32_t get_tlf_size() override
    {
        if (!m_current) return 0;
        if (m_name == u"huge.png") return UINT32_MAX;
        if (m_name == u"short.png") return static_cast<uint32_t>(m_current->size() + 5);
        return static_cast<uint32_t>(m_current->size());
    }
    int32_t read_tlf(void* buffer, uint32_t size) override
    {
        if (!m_current) return -1;
        const size_t n = std::min<size_t>(size, m_current->size());
        std::memcpy(buffer, m_current->data(), n);
        return static_cast<int32_t>(n);
    }
    bool held_back_tlf() const override { return m_heldBack; }

private:
    std::map<std::u16string, std::string> m_entries;
    bool m_withoutCase;
    const std::string* m_current = nullptr;
    std::u16string m_name;
    bool m_heldBack = false;
};

// The fields of the index as a person reads them: every text between tabs and line ends.
std::vector<std::string> Fields(std::string_view index)
{
    std::vector<std::string> fields;
    std::string field;
    for (const char c : index)
    {
        if (c == '\t' || c == '\r' || c == '\n')
        {
            if (!field.empty()) fields.push_back(field);
            field.clear();
        }
        else
            field += c;
    }
    if (!field.empty()) fields.push_back(field);
    return fields;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0) return 0;
    const uint8_t options = data[0];
    const std::string index(reinterpret_cast<const char*>(data) + 1, size - 1);
    const std::map<std::u16string, std::string> entries = {
        {u"comments.xml", "<doc/>"}, {u"a.png", "\x89PNG picture"},
        {u"a.vs", "view"},           {u"A.document0", "\x89PNG picture"},
        {u"own.png", "own"},         {u"bad.png", "bad"},
        {u"short.png", "cut"},       {u"huge.png", ""},
        {u"empty.vs", ""},           {SharedEntries::kIndexEntry, index}};
    MemoryReader reader(entries, options & 1);
    SharedEntries::KindCheck ofKind;
    if (options & 2)
        ofKind = [](std::string_view kind, const pal::ByteBuffer& bytes)
        { return kind != "png" || (bytes.size() >= 4 && std::memcmp(bytes.data(), "\x89PNG", 4) == 0); };
    SharedEntries shared(reader, {u"comments.xml"}, ofKind);
    if (options & 4)
        for (const auto& [name, bytes] : entries)
            shared.ReadAhead(UnicodeString(name), kMaxPictureEntry);
    shared.ReadIndex();

    std::vector<std::string> asked = {"a.png",     "b.png",    "B.PNG",    "own.png", "bad.png",
                                      "short.png", "huge.png", "empty.vs", "z.png",   "comments.xml"};
    const std::vector<std::string> fields = Fields(index);
    asked.insert(asked.end(), fields.begin(), fields.begin() + std::min<size_t>(fields.size(), 64));
    std::set<std::string> unread;
    std::map<std::string, const pal::ByteBuffer*> read;
    for (int round = 0; round < 2; ++round)
        for (const std::string& field : asked)
        {
            // The name as the records ask for it: UTF-16, bytes that are no UTF-8 replaced.
            const std::u16string wide = pal::FromUtf8(field);
            const std::string name = pal::ToUtf8(wide);
            pal::SharedBytes bytes;
            const TlfEntry result = shared.Read(UnicodeString(wide), kMaxPictureEntry, bytes);
            if ((result == TlfEntry::Read) != (bytes != nullptr)) std::abort();
            if (result != TlfEntry::Read)
            {
                if (read.count(name)) std::abort();
                unread.insert(Folded(name));
                continue;
            }
            // Bytes of an entry the archive holds, the same every time the name is asked.
            const std::string got(bytes->begin(), bytes->end());
            bool held = false;
            for (const auto& [entry, content] : entries)
                held = held || (content == got && entry != u"huge.png" && entry != u"short.png");
            if (!held) std::abort();
            const auto [known, added] = read.try_emplace(name, bytes.get());
            if (!added && known->second != bytes.get()) std::abort();
        }
    std::set<std::string> told;
    for (const SharedEntries::Lost& lost : shared.LostNames())
    {
        if (!told.insert(Folded(lost.name)).second) std::abort();
        // Names are told as asked, but for bytes written as \xNN.
        if (lost.name.find('\\') == std::string::npos && !unread.count(Folded(lost.name))) std::abort();
        if (SharedEntries::Reason(lost.loss) == nullptr) std::abort();
    }
    return 0;
}
