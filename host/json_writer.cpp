/*
 * Writes JSON text piece by piece to a stream, indenting two spaces per open level. Each Begin
 * call pushes a flag onto m_first and the matching End call pops it. Prefix reads the top flag to
 * decide whether a comma is needed before the next member, and whether to print a key. Strings
 * pass through Quote, which repairs non-UTF-8 bytes and escapes quotes, backslashes and control
 * characters. Calls must nest: every EndObject or EndArray needs an open level, because both read
 * m_first.back().
 */
#include "host/json_writer.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>

#include "platform/rtl/codepage.h"

namespace talmora
{

std::string JsonWriter::Quote(std::string_view text)
{
    // JSON text is UTF-8: bytes that are not (a path of the file system may hold any) become U+FFFD.
    std::string valid;
    // Pure ASCII skips the round trip. Any byte of 0x80 or above sends the whole text through
    // UTF-16 and back, so malformed sequences are replaced before escaping.
    if (std::any_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) >= 0x80; }))
    {
        valid = pal::ToUtf8(pal::FromUtf8(text));
        // The view now points into valid, which lives until the function returns.
        text = valid;
    }
    std::string out = "\"";
    for (char c : text)
    {
        switch (c)
        {
        case '"':
            out += "\\\"";
            break;
        case '\\':
            out += "\\\\";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\r':
            out += "\\r";
            break;
        case '\t':
            out += "\\t";
            break;
        default:
            if (static_cast<unsigned char>(c) < 0x20)
            {
                char buffer[8];
                std::snprintf(buffer, sizeof buffer, "\\u%04x", static_cast<unsigned>(c));
                out += buffer;
            }
            else
                out += c;
        }
    }
    return out + "\"";
}

void JsonWriter::Prefix(std::string_view key)
{
    // At the top level (empty stack) nothing is written before the value, not even a newline.
    if (!m_first.empty())
    {
        // The flag is true until the level's first member, so only the second and later members
        // are preceded by a comma.
        if (!m_first.back()) m_out << ',';
        m_first.back() = false;
        // The indent is the depth after Begin pushed its flag. The second member of a top-level
        // object gets ",\n" and two spaces.
        m_out << '\n' << std::string(m_first.size() * 2, ' ');
    }
    // An empty key means an array element or the top-level value, so no "name": is written.
    if (!key.empty()) m_out << Quote(key) << ": ";
}

JsonWriter& JsonWriter::BeginObject(std::string_view key)
{
    Prefix(key);
    m_out << '{';
    m_first.push_back(true);
    return *this;
}

JsonWriter& JsonWriter::EndObject()
{
    // A level that received no members closes on its own line as {} with no newline inside.
    bool empty = m_first.back();
    m_first.pop_back();
    if (!empty) m_out << '\n' << std::string(m_first.size() * 2, ' ');
    m_out << '}';
    // Only closing the outermost object ends the document with a newline; EndArray writes none.
    if (m_first.empty()) m_out << '\n';
    return *this;
}

JsonWriter& JsonWriter::BeginArray(std::string_view key)
{
    Prefix(key);
    m_out << '[';
    m_first.push_back(true);
    return *this;
}

JsonWriter& JsonWriter::EndArray()
{
    bool empty = m_first.back();
    m_first.pop_back();
    if (!empty) m_out << '\n' << std::string(m_first.size() * 2, ' ');
    m_out << ']';
    return *this;
}

JsonWriter& JsonWriter::Value(std::string_view key, std::string_view text)
{
    Prefix(key);
    m_out << Quote(text);
    return *this;
}

JsonWriter& JsonWriter::Value(std::string_view key, std::u16string_view text)
{
    // The temporary UTF-8 string lives until the end of this full expression, which covers the
    // inner call.
    return Value(key, std::string_view(pal::ToUtf8(text)));
}

JsonWriter& JsonWriter::Value(std::string_view key, int64_t number)
{
    Prefix(key);
    m_out << number;
    return *this;
}

JsonWriter& JsonWriter::Value(std::string_view key, uint64_t number)
{
    Prefix(key);
    m_out << number;
    return *this;
}

JsonWriter& JsonWriter::Value(std::string_view key, double number)
{
    Prefix(key);
    // NaN and the infinities have no JSON form, so they are written as null.
    if (!std::isfinite(number))
        m_out << "null";
    else
    {
        // The shortest text that reads back as the same double.
        char buffer[32];
        // With no format argument, to_chars writes the shortest form that parses back to the same
        // value. Thirty-two bytes hold any double written that way.
        auto result = std::to_chars(buffer, buffer + sizeof buffer, number);
        m_out << std::string_view(buffer, static_cast<size_t>(result.ptr - buffer));
    }
    return *this;
}

JsonWriter& JsonWriter::Value(std::string_view key, bool flag)
{
    Prefix(key);
    m_out << (flag ? "true" : "false");
    return *this;
}

JsonWriter& JsonWriter::Null(std::string_view key)
{
    Prefix(key);
    m_out << "null";
    return *this;
}

} // namespace talmora
