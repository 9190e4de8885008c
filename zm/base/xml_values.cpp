/*
 * Reads typed values out of parsed XML nodes. Each node or attribute text goes through the local
 * parsers, which tell a missing or non-numeric text apart from a number, and the public forms turn
 * that absence into 0 or the caller's default. The text getters convert the attribute inside the
 * tree from UTF-8 to Windows-1250 through utf8_w1250_str, optionally rewrite line breaks as CR LF,
 * and hand out heap copies. The boolean-string and date helpers cover the remaining attribute
 * formats.
 */
#include "zm/base/xml_values.h"

#include <cctype>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>

#include "platform/rtl/number_text.h"
#include "zm/base/base64.h"
#include "zm/base/number_format.h"
#include "zm/base/xml_tree_node.h"
#include "zm/base/zm_buff.h"
#include "zm/base/zm_codepage.h"
#include "zm/base/zm_str.h"
#include "zm/base/zm_strutil.h"

namespace
{

// The ring buffers of number_format.h hold 100 characters.
constexpr int kFormatBufferChars = 100;

// The integer at the start of the text, as "%d" reads it.
std::optional<int> ParseInt(const char* text)
{
    if (!text) return std::nullopt;
    char* end = nullptr;
    // The text is parsed as long long and narrowed to int. An end equal to text means no digits
    // were read, as for "abc" or an empty text, and the callers map that to 0 or to their default.
    const long long value = std::strtoll(text, &end, 10);
    if (end == text) return std::nullopt;
    return static_cast<int>(value);
}

std::optional<double> ParseDouble(const char* text)
{
    if (!text) return std::nullopt;
    const pal::RealPrefix number = pal::ParseReal(text);
    if (!number.length) return std::nullopt;
    return number.value;
}

char* AttributeByName(Xml_Tree_Node* node, const char* name)
{
    return node ? node->get_attrib_value(name) : nullptr;
}

char* AttributeById(Xml_Tree_Node* node, int id)
{
    return node ? node->get_attrib_value(id) : nullptr;
}

} // namespace

int get_int(const char* text)
{
    return ParseInt(text).value_or(0);
}

int get_int(Xml_Tree_Node* node)
{
    return get_int(node ? node->get_value() : nullptr);
}

int get_int(Xml_Tree_Node* node, const char* name, int def)
{
    // Unlike get_double, an attribute that is present but has no leading digits also yields def:
    // "x" with def 5 gives 5.
    return ParseInt(AttributeByName(node, name)).value_or(def);
}

int get_int(Xml_Tree_Node* node, int id, int def)
{
    return ParseInt(AttributeById(node, id)).value_or(def);
}

unsigned long long get_int64_from_hex(Xml_Tree_Node* node, const char* name)
{
    const char* text = AttributeByName(node, name);
    // A missing attribute gives 0, since these forms take no default.
    return text ? hex_str_to_int64(text) : 0;
}

unsigned long long get_int64_from_hex(Xml_Tree_Node* node, int id)
{
    const char* text = AttributeById(node, id);
    return text ? hex_str_to_int64(text) : 0;
}

double get_double(const char* text)
{
    return ParseDouble(text).value_or(0.0);
}

double get_double(Xml_Tree_Node* node)
{
    return get_double(node ? node->get_value() : nullptr);
}

double get_double(Xml_Tree_Node* node, const char* name, double def)
{
    const char* text = AttributeByName(node, name);
    return text ? get_double(text) : def;
}

double get_double(Xml_Tree_Node* node, int id, double def)
{
    const char* text = AttributeById(node, id);
    return text ? get_double(text) : def;
}

bool get_bool(const char* text)
{
    return text && std::strcmp(text, "true") == 0;
}

ZmBuff* get_mime_cdata(Xml_Tree_Node* node)
{
    // A missing node, or a node without a value, decodes an empty text instead of passing null to
    // base64_decode.
    const char* text = node && node->get_value() ? node->get_value() : "";
    return base64_decode(reinterpret_cast<const unsigned char*>(text),
                         static_cast<unsigned>(std::strlen(text)));
}

char* str_utf(Xml_Tree_Node* node, const char* name)
{
    return utf8_w1250_str(AttributeByName(node, name));
}

char* str_utf(Xml_Tree_Node* node, int id)
{
    return utf8_w1250_str(AttributeById(node, id));
}

char* strdup_utf_atn(Xml_Tree_Node* node, const char* name)
{
    // The conversion happens in the tree itself, so the node keeps the Windows-1250 text after the
    // copy is made.
    return str_dup(str_utf(node, name));
}

char* strdup_utf(Xml_Tree_Node* node, int id)
{
    return str_dup(str_utf(node, id));
}

char* str_dup_utf(char* text)
{
    return str_dup(utf8_w1250_str(text));
}

char* str_dup_xml(Xml_Tree_Node* node, int id)
{
    return str_dup(AttributeById(node, id));
}

char* str_dup_0D(const char* text)
{
    if (!text) return nullptr;
    // The count starts at 1 for the terminator; each LF counts 2 for the CR LF it becomes and each
    // CR counts 0. For example, "a\r\nb" gives 1+1+0+2+1 = 5 bytes: "a\r\nb" plus the 0.
    size_t size = 1;
    for (const char* p = text; *p; ++p)
        size += *p == '\n' ? 2 : *p == '\r' ? 0 : 1;
    auto* copy = static_cast<char*>(std::malloc(size));
    if (!copy) return nullptr;
    char* out = copy;
    for (const char* p = text; *p; ++p)
    {
        if (*p == '\r') continue;
        if (*p == '\n') *out++ = '\r';
        *out++ = *p;
    }
    *out = 0;
    return copy;
}

char* str_dup_utf_0D(char* text)
{
    if (!text) return nullptr;
    // The conversion runs in place on the temporary normalised copy, so the caller's text is left
    // as it was.
    char* normalised = str_dup_0D(text);
    char* copy = str_dup(utf8_w1250_str(normalised));
    std::free(normalised);
    return copy;
}

void utf_to_zmstr(ZmStr& target, char* text)
{
    char* copy = str_dup_utf_0D(text);
    target.set(copy);
    // The normalised copy is only needed for the call to set, and it is freed right after it.
    std::free(copy);
}

void utf_to_zmstr(ZmStr& target, Xml_Tree_Node* node, int id)
{
    char* text = AttributeById(node, id);
    if (text && *text) utf_to_zmstr(target, text);
}

const char* bools_to_str(bool* first, bool* last)
{
    char* out = get_format_buffer();
    int n = 0;
    // Null bounds give an empty text, and at most kFormatBufferChars flags are written.
    for (bool* b = first; first && last && b <= last && n < kFormatBufferChars; ++b)
        out[n++] = *b ? '1' : '0';
    out[n] = 0;
    return out;
}

void str_to_bools(Xml_Tree_Node* node, int id, bool* first, bool* last)
{
    const char* text = AttributeById(node, id);
    if (!text || !first || !last) return;
    // The loop stops at whichever ends first, and flags past the end of a shorter text keep their
    // values: "10" into three flags sets only the first two.
    for (bool* b = first; *text && b <= last; ++b, ++text)
        *b = *text != '0';
}

void read_date_time(TDateTime& target, Xml_Tree_Node* node, int id)
{
    const char* text = AttributeById(node, id);
    TDateTime value;
    // A missing attribute is tried as an empty text instead of being passed as null.
    if (TryStrToDateTime(UnicodeString(text ? text : ""), value))
        target = value;
    else
        target = Date();
}
