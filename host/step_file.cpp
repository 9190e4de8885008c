/*
 * Reads ISO 10303-21 exchange text in two stages. Parse and Load run a Parser in checking mode
 * over the whole text, keeping no values, and record for each data instance only its number, its
 * line and the offset where its body starts. The index is then sorted by number, and any number
 * defined twice is rejected. Find, TypeOf and EntityAt binary-search that index and re-read a
 * single body from its offset with a building Parser, so values are made only when asked for.
 * Because the index holds offsets into m_text, the text must stay as it was parsed. Every error is
 * a StepError whose line is 0 when no line applies.
 */
#include "host/step_file.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>

#include "platform/rtl/codepage.h"
#include "platform/rtl/number_text.h"

namespace talmora
{

StepError::StepError(int line, const std::string& reason)
    : std::runtime_error(line > 0 ? "line " + std::to_string(line) + ": " + reason : reason), m_line(line),
      m_reason(reason)
{
}

namespace
{

// The hyphen is included so that "ISO-10303-21" and "END-ISO-10303-21" each read as a single
// keyword; enumeration bodies and TypeAt use the same set.
bool IsKeywordChar(char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' || c == '-';
}

// The value of one hexadecimal digit in either case; -1 for any other character, which callers
// turn into an error.
int HexValue(char c)
{
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

// A recursive-descent reader over text it does not own. m_pos and m_line advance together, so
// every Fail reports the line the reader has reached. It is run once over a whole file, and again
// from a single instance's offset and line.
class Parser
{
public:
    // build false: the values are checked, not kept.
    Parser(std::string_view text, bool build, size_t pos = 0, int line = 1)
        : m_text(text), m_pos(pos), m_line(line), m_build(build)
    {
    }

    // Instances are appended to index in file order. HEADER sections are skipped, and more than
    // one DATA section is accepted, but at least one must appear.
    void Run(std::vector<StepFile::Instance>& index)
    {
        ExpectKeyword("ISO-10303-21");
        Expect(';');
        bool sawData = false;
        for (;;)
        {
            // Every section keyword, the closing one included, must be followed by ';'.
            std::string keyword = Keyword();
            if (keyword == "END-ISO-10303-21")
            {
                Expect(';');
                break;
            }
            Expect(';');
            if (keyword == "HEADER")
                SkipHeader();
            else if (keyword == "DATA")
            {
                ReadData(index);
                sawData = true;
            }
            else
                Fail("unexpected section '" + keyword + "'");
        }
        if (!sawData) Fail("no DATA section");
    }

private:
    // Every error throws, so callers go straight on after Fail without an else branch.
    [[noreturn]] void Fail(const std::string& reason) { throw StepError(m_line, reason); }

    void SkipBlanks()
    {
        while (m_pos < m_text.size())
        {
            char c = m_text[m_pos];
            if (c == '\n')
            {
                ++m_line;
                ++m_pos;
            }
            else if (c == ' ' || c == '\t' || c == '\r' || c == '\f' || c == '\v')
                ++m_pos;
            else if (c == '/' && m_pos + 1 < m_text.size() && m_text[m_pos + 1] == '*')
            {
                size_t end = m_text.find("*/", m_pos + 2);
                if (end == std::string_view::npos) Fail("unterminated comment");
                for (size_t i = m_pos; i < end; ++i)
                    if (m_text[i] == '\n') ++m_line;
                m_pos = end + 2;
            }
            else
                break;
        }
    }

    // Running out of text here is always an error, so the file may end only after the final ';',
    // where nothing peeks again.
    char Peek()
    {
        SkipBlanks();
        if (m_pos >= m_text.size()) Fail("unexpected end of file");
        return m_text[m_pos];
    }

    void Expect(char c)
    {
        if (Peek() != c) Fail(std::string("expected '") + c + "'");
        ++m_pos;
    }

    // Reads the longest run of keyword characters after any blanks; an empty run fails.
    std::string Keyword()
    {
        Peek();
        size_t start = m_pos;
        while (m_pos < m_text.size() && IsKeywordChar(m_text[m_pos]))
            ++m_pos;
        if (start == m_pos) Fail("expected a keyword");
        return std::string(m_text.substr(start, m_pos - start));
    }

    void ExpectKeyword(const char* keyword)
    {
        if (Keyword() != keyword) Fail(std::string("expected ") + keyword);
    }

    // Each header entry is parsed like a data body (keyword, then a list) so bad syntax fails the
    // same way, but its values are dropped.
    void SkipHeader()
    {
        for (;;)
        {
            std::string keyword = Keyword();
            if (keyword == "ENDSEC")
            {
                Expect(';');
                return;
            }
            std::vector<StepValue> args;
            ReadList(args, 0);
            Expect(';');
        }
    }

    // The digits must follow '#' directly, so "# 12" fails. The 64-bit total is checked after each
    // digit, so "#4294967295" passes, "#4294967296" fails on its last digit, and "#" or "#0" are
    // rejected.
    uint32_t InstanceNumber()
    {
        Expect('#');
        size_t start = m_pos;
        uint64_t value = 0;
        while (m_pos < m_text.size() && m_text[m_pos] >= '0' && m_text[m_pos] <= '9')
        {
            value = value * 10 + static_cast<uint64_t>(m_text[m_pos] - '0');
            if (value > UINT32_MAX) Fail("instance number out of range");
            ++m_pos;
        }
        if (start == m_pos || value == 0) Fail("bad instance number");
        return static_cast<uint32_t>(value);
    }

    // A single scratch entity is reused for every body. In checking mode the bodies are only
    // validated.
    void ReadData(std::vector<StepFile::Instance>& index)
    {
        StepEntity scratch;
        for (;;)
        {
            if (Peek() != '#')
            {
                std::string keyword = Keyword();
                if (keyword != "ENDSEC") Fail("expected an instance or ENDSEC");
                Expect(';');
                return;
            }
            StepFile::Instance instance{};
            // Peek has already skipped blanks, so this is the line of the '#', not of the ';'
            // before it.
            instance.line = static_cast<uint32_t>(m_line);
            instance.id = InstanceNumber();
            Expect('=');
            // Skipping blanks after '=' first makes the offset land on the type keyword or on the
            // '(' of a complex instance, which TypeAt and FirstStringAt rely on.
            Peek();
            instance.offset = m_pos;
            ReadBody(scratch);
            Expect(';');
            // An instance is indexed only after its closing ';' has been read.
            index.push_back(instance);
        }
    }

public:
    // The type and parameters of an instance, from its offset on.
    void ReadBody(StepEntity& entity)
    {
        // Cleared because ReadData passes the same scratch entity for every instance.
        entity.args.clear();
        if (Peek() == '(')
        {
            // A complex instance: its parts are kept as typed values of a list.
            ++m_pos;
            // "(A(1)B(2))" becomes type COMPLEX with two Typed args, A holding [1] and B holding
            // [2]; the parts have no separators between them.
            entity.type = "COMPLEX";
            while (Peek() != ')')
            {
                StepValue part;
                part.kind = StepValue::Kind::Typed;
                part.text = Keyword();
                ReadList(part.items, 1);
                if (m_build) entity.args.push_back(std::move(part));
            }
            ++m_pos;
        }
        else
        {
            entity.type = Keyword();
            ReadList(entity.args, 0);
        }
    }

private:
    // "(" values ")" into items (kept only when building); the number of values.
    size_t ReadList(std::vector<StepValue>& items, size_t depth)
    {
        // Depth is checked before the '(', which bounds how deep ReadList and ReadValue recurse on
        // nested input.
        if (depth > StepFile::kMaxNesting) Fail("lists nested too deeply");
        Expect('(');
        if (Peek() == ')')
        {
            ++m_pos;
            return 0;
        }
        // The count is kept even when values are not built, so the one-value check on typed values
        // works in both modes: "(1,2)" gives 2, "()" gives 0, and "(1,)" fails while reading a
        // value at ')'.
        for (size_t count = 1;; ++count)
        {
            StepValue value = ReadValue(depth);
            if (m_build) items.push_back(std::move(value));
            char c = Peek();
            ++m_pos;
            if (c == ')') return count;
            if (c != ',') Fail("expected ',' or ')'");
        }
    }

    StepValue ReadValue(size_t depth)
    {
        StepValue value;
        char c = Peek();
        // '$' (unset) leaves the value as a default-constructed StepValue.
        if (c == '$')
        {
            ++m_pos;
        }
        else if (c == '*')
        {
            ++m_pos;
            value.kind = StepValue::Kind::Derived;
        }
        else if (c == '#')
        {
            value.kind = StepValue::Kind::Ref;
            value.ref = InstanceNumber();
        }
        else if (c == '\'')
        {
            value.kind = StepValue::Kind::String;
            value.text = ReadString();
        }
        else if (c == '"')
        {
            // Binary: kept as its hexadecimal text.
            size_t end = m_text.find('"', m_pos + 1);
            // The text between the double quotes is kept unchecked.
            if (end == std::string_view::npos) Fail("unterminated binary value");
            value.kind = StepValue::Kind::String;
            value.text = std::string(m_text.substr(m_pos + 1, end - m_pos - 1));
            m_pos = end + 1;
        }
        else if (c == '.')
        {
            size_t end = m_text.find('.', m_pos + 1);
            // The body is limited to 255 characters and may hold only keyword characters:
            // ".ELEMENT." gives Enum "ELEMENT", while ". ." fails.
            if (end == std::string_view::npos || end - m_pos > 256) Fail("unterminated enumeration");
            value.kind = StepValue::Kind::Enum;
            value.text = std::string(m_text.substr(m_pos + 1, end - m_pos - 1));
            for (char e : value.text)
                if (!IsKeywordChar(e)) Fail("bad enumeration");
            m_pos = end + 1;
        }
        else if (c == '(')
        {
            value.kind = StepValue::Kind::List;
            ReadList(value.items, depth + 1);
        }
        else if (c == '+' || c == '-' || (c >= '0' && c <= '9'))
            ReadNumber(value);
        else if (IsKeywordChar(c))
        {
            // A typed value such as NAME('x') must hold exactly one value, so NAME() and NAME(1,2)
            // both fail.
            value.kind = StepValue::Kind::Typed;
            value.text = Keyword();
            if (ReadList(value.items, depth + 1) != 1) Fail("a typed value holds one value");
        }
        else
            Fail(std::string("unexpected character '") + c + "'");
        return value;
    }

    void ReadNumber(StepValue& value)
    {
        // The scan greedily takes digits, signs, '.' and E/e, and any '.' or exponent makes the
        // value a Real. The whole run must then convert: "1.5" is Real, "12" is Integer, and "1-2"
        // fails as a bad number.
        size_t start = m_pos;
        bool real = false;
        while (m_pos < m_text.size())
        {
            char c = m_text[m_pos];
            if (c == '.' || c == 'E' || c == 'e')
                real = true;
            else if (!((c >= '0' && c <= '9') || c == '+' || c == '-'))
                break;
            ++m_pos;
        }
        std::string number(m_text.substr(start, m_pos - start));
        char* end = nullptr;
        // Cleared first so that an ERANGE left over from an earlier call is not taken as this
        // number's.
        errno = 0;
        if (real)
        {
            value.kind = StepValue::Kind::Real;
            // '.' whatever the locale; a real too small to hold is 0, one too large is an error.
            const pal::RealPrefix parsed = pal::ParseReal(number);
            value.real = parsed.value;
            end = const_cast<char*>(number.c_str()) + parsed.length;
            if (parsed.outOfRange && value.real != 0.0) errno = ERANGE;
        }
        else
        {
            value.kind = StepValue::Kind::Integer;
            // strtoll sets ERANGE on overflow, so "99999999999999999999" fails as out of range.
            value.integer = std::strtoll(number.c_str(), &end, 10);
        }
        if (end == number.c_str() || *end != '\0') Fail("bad number '" + number + "'");
        if (errno == ERANGE) Fail("number out of range '" + number + "'");
    }

    // A quoted string with its control directives decoded to UTF-8.
    std::string ReadString()
    {
        ++m_pos; // opening quote
        // A string that runs to the end of the text is reported at the line where it opened.
        const int startLine = m_line;
        std::u16string out;
        // Reads exactly count hex digits and fails if the text ends first.
        auto needHex = [&](size_t count) -> unsigned long
        {
            if (m_pos + count > m_text.size()) Fail("unterminated string");
            unsigned long v = 0;
            for (size_t i = 0; i < count; ++i)
            {
                int h = HexValue(m_text[m_pos + i]);
                if (h < 0) Fail("bad hexadecimal digit in string");
                v = v * 16 + static_cast<unsigned>(h);
            }
            m_pos += count;
            return v;
        };
        // substr clamps at the end of the text, so near the end this just returns false.
        auto startsWith = [&](const char* s) { return m_text.substr(m_pos, std::strlen(s)) == s; };
        for (;;)
        {
            if (m_pos >= m_text.size()) throw StepError(startLine, "unterminated string");
            char c = m_text[m_pos];
            if (c == '\'')
            {
                if (m_pos + 1 < m_text.size() && m_text[m_pos + 1] == '\'')
                {
                    // A doubled quote is one quote character: 'it''s' reads as it's.
                    out += u'\'';
                    m_pos += 2;
                    continue;
                }
                ++m_pos;
                break;
            }
            if (c == '\n')
            {
                // Lines of long strings are wrapped by some writers; the break is not part of the text.
                ++m_line;
                ++m_pos;
                continue;
            }
            if (c == '\r')
            {
                ++m_pos;
                continue;
            }
            if (c != '\\')
            {
                // Plain characters are taken as ISO 8859-1 (only ASCII is allowed by the format).
                out += static_cast<char16_t>(static_cast<unsigned char>(c));
                ++m_pos;
                continue;
            }
            if (startsWith("\\\\"))
            {
                out += u'\\';
                m_pos += 2;
            }
            else if (startsWith("\\X2\\") || startsWith("\\X4\\"))
            {
                bool wide4 = m_text[m_pos + 2] == '4';
                m_pos += 4;
                while (!startsWith("\\X0\\"))
                {
                    unsigned long unit = needHex(wide4 ? 8 : 4);
                    if (wide4)
                    {
                        if (unit > 0x10FFFF) Fail("bad character in string");
                        if (unit >= 0x10000)
                        {
                            unit -= 0x10000;
                            out += static_cast<char16_t>(0xD800 + (unit >> 10));
                            out += static_cast<char16_t>(0xDC00 + (unit & 0x3FF));
                            continue;
                        }
                    }
                    out += static_cast<char16_t>(unit);
                }
                m_pos += 4;
            }
            else if (startsWith("\\X\\"))
            {
                m_pos += 3;
                // One byte as a Latin-1 code: \X\E9 gives U+00E9.
                out += static_cast<char16_t>(needHex(2));
            }
            else if (startsWith("\\S\\"))
            {
                m_pos += 3;
                if (m_pos >= m_text.size()) Fail("unterminated string");
                // The next character's code plus 128: \S\D (0x44) gives U+00C4.
                out += static_cast<char16_t>(static_cast<unsigned char>(m_text[m_pos]) + 128);
                ++m_pos;
            }
            else if (startsWith("\\P") && m_pos + 3 < m_text.size() && m_text[m_pos + 3] == '\\')
                m_pos += 4; // code page switch: the Latin part is all we decode
            else
            {
                // Any other backslash is kept as a literal character.
                out += u'\\';
                ++m_pos;
            }
        }
        // The text is built as UTF-16 first so that surrogate pairs join into single characters in
        // the UTF-8 result.
        return pal::ToUtf8(out);
    }

    std::string_view m_text;
    size_t m_pos = 0;
    int m_line = 1;
    bool m_build = true;
};

} // namespace

StepFile StepFile::Parse(std::string text)
{
    if (text.size() > kMaxSize) throw StepError(0, "file too large");
    if (text.compare(0, 3, "\xEF\xBB\xBF") == 0) text.erase(0, 3);
    StepFile file;
    // The text is moved in before parsing, so the offsets point into the copy that the file keeps.
    file.m_text = std::move(text);
    Parser(file.m_text, false).Run(file.m_index);
    file.m_index.shrink_to_fit();
    auto byId = [](const Instance& a, const Instance& b) { return a.id < b.id; };
    if (!std::is_sorted(file.m_index.begin(), file.m_index.end(), byId))
        std::stable_sort(file.m_index.begin(), file.m_index.end(), byId);
    auto twice = std::adjacent_find(file.m_index.begin(), file.m_index.end(),
                                    [](const Instance& a, const Instance& b) { return a.id == b.id; });
    if (twice != file.m_index.end())
        throw StepError(static_cast<int>(twice[1].line),
                        "instance #" + std::to_string(twice->id) + " defined twice");
    return file;
}

namespace
{

// Memory the system can still give, from /proc/meminfo; nothing when it cannot be told.
std::optional<uint64_t> AvailableMemory()
{
    // Reads key, number and unit triples until a read fails. When the file cannot be opened or has
    // no MemAvailable entry, this gives nothing and Load skips the memory check.
    std::ifstream in("/proc/meminfo");
    std::string key;
    uint64_t kilobytes = 0;
    std::string unit;
    while (in >> key >> kilobytes >> unit)
        if (key == "MemAvailable:") return kilobytes * 1024;
    return std::nullopt;
}

} // namespace

StepFile StepFile::Load(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in) throw StepError(0, "cannot open file '" + path + "'");
    in.seekg(0, std::ios::end);
    std::streamoff size = in.tellg();
    if (size < 0) throw StepError(0, "cannot read file '" + path + "'");
    // Sizes are rounded up in the message (a file of 1.2 MB shows as 2 MB), while the limit and
    // the memory figures are rounded down.
    const uint64_t megabyte = 1 << 20;
    if (static_cast<uint64_t>(size) > kMaxSize)
        throw StepError(0, "file '" + path + "' is too large: " +
                               std::to_string((static_cast<uint64_t>(size) + megabyte - 1) / megabyte) +
                               " MB, the limit is " + std::to_string(kMaxSize / megabyte) + " MB");
    std::optional<uint64_t> available = AvailableMemory();
    // The expected memory use is the file size scaled by kMemoryFactor; it is compared only when
    // the available amount is known.
    uint64_t needed = static_cast<uint64_t>(static_cast<double>(size) * kMemoryFactor);
    if (available && needed > *available)
        throw StepError(0, "file '" + path + "' needs about " + std::to_string(needed / megabyte) +
                               " MB of memory, only " + std::to_string(*available / megabyte) +
                               " MB are available");
    // After the whole file is read back from the start, Parse checks kMaxSize once more on the
    // text itself.
    in.seekg(0);
    std::string text(static_cast<size_t>(size), '\0');
    if (!in.read(text.data(), size)) throw StepError(0, "cannot read file '" + path + "'");
    return Parse(std::move(text));
}

// The binary search holds because Parse sorted the index and rejected duplicate ids; an unknown id
// gives nullptr.
const StepFile::Instance* StepFile::Locate(uint32_t id) const
{
    auto it =
        std::lower_bound(m_index.begin(), m_index.end(), id,
                         [](const Instance& instance, uint32_t wanted) { return instance.id < wanted; });
    return it != m_index.end() && it->id == id ? &*it : nullptr;
}

std::optional<StepEntity> StepFile::Find(uint32_t id) const
{
    const Instance* instance = Locate(id);
    if (!instance) return std::nullopt;
    return EntityAt(*instance);
}

std::string_view StepFile::TypeOf(uint32_t id) const
{
    const Instance* instance = Locate(id);
    // An unknown id gives an empty view.
    return instance ? TypeAt(*instance) : std::string_view();
}

// Reads the type straight from the raw text without parsing, which works because the offset points
// at the first character of the body.
std::string_view StepFile::TypeAt(const Instance& instance) const
{
    std::string_view rest = std::string_view(m_text).substr(instance.offset);
    if (!rest.empty() && rest[0] == '(') return "COMPLEX";
    size_t end = 0;
    while (end < rest.size() && IsKeywordChar(rest[end]))
        ++end;
    return rest.substr(0, end);
}

StepEntity StepFile::EntityAt(const Instance& instance) const
{
    // The text was checked whole when it was read: this parse cannot fail.
    StepEntity entity;
    entity.id = instance.id;
    entity.line = static_cast<int>(instance.line);
    // Started at the recorded offset and line, so line numbers match the first pass, and it builds
    // the values it reads.
    Parser(m_text, true, instance.offset, static_cast<int>(instance.line)).ReadBody(entity);
    return entity;
}

// The raw, undecoded text of the first parameter when that is a quoted string: IFCWALL('abc',...)
// gives "abc". The result is empty when a ';' comes before any '(' or the first parameter is not a
// quote (such as $ or a complex instance's part). It is also empty when a backslash comes before
// the next quote, which is taken as the close.
std::string_view StepFile::FirstStringAt(const Instance& instance) const
{
    std::string_view rest = std::string_view(m_text).substr(instance.offset);
    size_t open = rest.find_first_of("(;");
    if (open == std::string_view::npos || rest[open] != '(') return {};
    size_t at = open + 1;
    while (at < rest.size() && (rest[at] == ' ' || rest[at] == '\t' || rest[at] == '\r' || rest[at] == '\n'))
        ++at;
    if (at >= rest.size() || rest[at] != '\'') return {};
    size_t close = rest.find_first_of("'\\", at + 1);
    if (close == std::string_view::npos || rest[close] != '\'') return {};
    return rest.substr(at + 1, close - at - 1);
}

} // namespace talmora
