#include "host/step_file.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>

#include "platform/rtl/codepage.h"

namespace talmora
{

StepError::StepError(int line, const std::string& reason)
    : std::runtime_error("line " + std::to_string(line) + ": " + reason), m_line(line), m_reason(reason)
{
}

namespace
{

bool IsKeywordChar(char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' || c == '-';
}

int HexValue(char c)
{
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

class Parser
{
public:
    explicit Parser(std::string_view text) : m_text(text) {}

    void Run(std::map<uint32_t, StepEntity>& entities)
    {
        ExpectKeyword("ISO-10303-21");
        Expect(';');
        bool sawData = false;
        for (;;)
        {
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
                ReadData(entities);
                sawData = true;
            }
            else
                Fail("unexpected section '" + keyword + "'");
        }
        if (!sawData) Fail("no DATA section");
    }

private:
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

    void ReadData(std::map<uint32_t, StepEntity>& entities)
    {
        for (;;)
        {
            if (Peek() != '#')
            {
                std::string keyword = Keyword();
                if (keyword != "ENDSEC") Fail("expected an instance or ENDSEC");
                Expect(';');
                return;
            }
            StepEntity entity;
            entity.line = m_line;
            entity.id = InstanceNumber();
            Expect('=');
            if (Peek() == '(')
            {
                // A complex instance: its parts are kept as typed values of a list.
                ++m_pos;
                entity.type = "COMPLEX";
                while (Peek() != ')')
                {
                    StepValue part;
                    part.kind = StepValue::Kind::Typed;
                    part.text = Keyword();
                    ReadList(part.items, 1);
                    entity.args.push_back(std::move(part));
                }
                ++m_pos;
            }
            else
            {
                entity.type = Keyword();
                ReadList(entity.args, 0);
            }
            Expect(';');
            uint32_t id = entity.id;
            if (!entities.emplace(id, std::move(entity)).second)
                Fail("instance #" + std::to_string(id) + " defined twice");
        }
    }

    // "(" values ")" into items.
    void ReadList(std::vector<StepValue>& items, size_t depth)
    {
        if (depth > StepFile::kMaxNesting) Fail("lists nested too deeply");
        Expect('(');
        if (Peek() == ')')
        {
            ++m_pos;
            return;
        }
        for (;;)
        {
            items.push_back(ReadValue(depth));
            char c = Peek();
            ++m_pos;
            if (c == ')') return;
            if (c != ',') Fail("expected ',' or ')'");
        }
    }

    StepValue ReadValue(size_t depth)
    {
        StepValue value;
        char c = Peek();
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
            if (end == std::string_view::npos) Fail("unterminated binary value");
            value.kind = StepValue::Kind::String;
            value.text = std::string(m_text.substr(m_pos + 1, end - m_pos - 1));
            m_pos = end + 1;
        }
        else if (c == '.')
        {
            size_t end = m_text.find('.', m_pos + 1);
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
            value.kind = StepValue::Kind::Typed;
            value.text = Keyword();
            ReadList(value.items, depth + 1);
            if (value.items.size() != 1) Fail("a typed value holds one value");
        }
        else
            Fail(std::string("unexpected character '") + c + "'");
        return value;
    }

    void ReadNumber(StepValue& value)
    {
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
        errno = 0;
        if (real)
        {
            value.kind = StepValue::Kind::Real;
            value.real = std::strtod(number.c_str(), &end);
        }
        else
        {
            value.kind = StepValue::Kind::Integer;
            value.integer = std::strtoll(number.c_str(), &end, 10);
        }
        if (end == number.c_str() || *end != '\0' || errno == ERANGE) Fail("bad number '" + number + "'");
    }

    // A quoted string with its control directives decoded to UTF-8.
    std::string ReadString()
    {
        ++m_pos; // opening quote
        const int startLine = m_line;
        std::u16string out;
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
        auto startsWith = [&](const char* s) { return m_text.substr(m_pos, std::strlen(s)) == s; };
        for (;;)
        {
            if (m_pos >= m_text.size()) throw StepError(startLine, "unterminated string");
            char c = m_text[m_pos];
            if (c == '\'')
            {
                if (m_pos + 1 < m_text.size() && m_text[m_pos + 1] == '\'')
                {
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
                out += static_cast<char16_t>(needHex(2));
            }
            else if (startsWith("\\S\\"))
            {
                m_pos += 3;
                if (m_pos >= m_text.size()) Fail("unterminated string");
                out += static_cast<char16_t>(static_cast<unsigned char>(m_text[m_pos]) + 128);
                ++m_pos;
            }
            else if (startsWith("\\P") && m_pos + 3 < m_text.size() && m_text[m_pos + 3] == '\\')
                m_pos += 4; // code page switch: the Latin part is all we decode
            else
            {
                out += u'\\';
                ++m_pos;
            }
        }
        return pal::ToUtf8(out);
    }

    std::string_view m_text;
    size_t m_pos = 0;
    int m_line = 1;
};

} // namespace

StepFile StepFile::Parse(std::string_view text)
{
    if (text.size() > kMaxSize) throw StepError(0, "file too large");
    StepFile file;
    Parser(text).Run(file.m_entities);
    return file;
}

StepFile StepFile::Load(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in) throw StepError(0, "cannot open file '" + path + "'");
    in.seekg(0, std::ios::end);
    std::streamoff size = in.tellg();
    if (size < 0 || static_cast<uint64_t>(size) > kMaxSize)
        throw StepError(0, "file too large or unreadable '" + path + "'");
    in.seekg(0);
    std::string text(static_cast<size_t>(size), '\0');
    if (!in.read(text.data(), size)) throw StepError(0, "cannot read file '" + path + "'");
    return Parse(text);
}

const StepEntity* StepFile::Find(uint32_t id) const
{
    auto it = m_entities.find(id);
    return it == m_entities.end() ? nullptr : &it->second;
}

} // namespace talmora
