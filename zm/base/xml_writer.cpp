/*
 * Writes XML to the one sink that is currently open, all through the file-scope g_writer. An open
 * call picks the sink (a ZmBuff, a plain file or a container file), builds the name lookup and
 * prints the declaration. The element and text helpers then emit markup through WriteBytes and
 * WriteByte, and xml_close_file commits and detaches the sink. Names come from ids via NameOfId,
 * and texts are escaped and, for every encoding but none, mapped byte by byte. The indentation
 * depth lives in the same state, so start and stop calls must pair up, and neither opening nor
 * closing resets it.
 */
#include "zm/base/xml_writer.h"

#include <cstring>
#include <memory>
#include <string>

#include "platform/rtl/format.h"
#include "platform/xml/xml_chars.h"
#include "zm/base/base64.h"
#include "zm/base/mmsm.h"
#include "zm/base/zm_buff.h"
#include "zm/base/zm_codepage.h"
#include "zm/base/zm_wide_helpers.h"
#include "zm/base/zmfl.h"

const char* const encd_name[4] = {"none", "iso-8859-2", "utf-8", nullptr};

// xml_txt indexes this by the character minus 0x20; only the double quote, ampersand, apostrophe,
// less-than and greater-than have entries.
const char* const xml_char_convert[32] = {
    nullptr, nullptr, "&quot;", nullptr, nullptr, nullptr, "&amp;", "&apos;", // 20-27
    nullptr, nullptr, nullptr,  nullptr, nullptr, nullptr, nullptr, nullptr,  // 28-2F
    nullptr, nullptr, nullptr,  nullptr, nullptr, nullptr, nullptr, nullptr,  // 30-37
    nullptr, nullptr, nullptr,  nullptr, "&lt;",  nullptr, "&gt;",  nullptr,  // 38-3F
};

namespace
{

enum class SinkKind
{
    None,
    File,
    Container,
    Buffer,
};

// This is the single writer state of the process, and only the members belonging to the current
// sink kind are used.
struct WriterState
{
    SinkKind sink = SinkKind::None;
    int file = -1;
    int container = -1;
    std::unique_ptr<ZM_HEADER> header;
    ZmBuff* buffer = nullptr;
    std::unique_ptr<XML_NAME_ID[]> names;
    int namesCount = 0;
    XML_NAMES_CALLBACK namesCallback = nullptr;
    XML_NL_type newLines = XML_NL_KEEP;
    int depth = 0;
};

WriterState g_writer;
ENCD_type g_encoding = ENCD_NONE;

constexpr const char* kIndentUnit = "  ";

// Every multi-byte write is dispatched on the sink kind here, so with no sink open the output is
// silently dropped.
void WriteBytes(const char* bytes, size_t count)
{
    if (count == 0) return;
    switch (g_writer.sink)
    {
    case SinkKind::Buffer:
        g_writer.buffer->add(bytes, static_cast<int>(count));
        break;
    case SinkKind::File:
        zmfl_write(g_writer.file, bytes, static_cast<unsigned>(count));
        break;
    case SinkKind::Container:
        mmsm_write(g_writer.container, bytes, static_cast<unsigned>(count));
        break;
    case SinkKind::None:
        break;
    }
}

void WriteText(const char* text)
{
    if (text) WriteBytes(text, std::strlen(text));
}

void WriteByte(char c)
{
    switch (g_writer.sink)
    {
    case SinkKind::Buffer:
        g_writer.buffer->add_char(c);
        break;
    case SinkKind::File:
        zmfl_write(g_writer.file, &c, 1);
        break;
    case SinkKind::Container:
        mmsm_write(g_writer.container, &c, 1);
        break;
    case SinkKind::None:
        break;
    }
}

// A names table takes precedence over the callback, though SetNames never leaves both set; an id
// that neither one knows writes an empty name.
const char* NameOfId(int id)
{
    const char* name = nullptr;
    if (g_writer.names)
        name = xml_name_of_id(g_writer.names.get(), g_writer.namesCount, id);
    else if (g_writer.namesCallback)
        name = g_writer.namesCallback(id);
    return name ? name : "";
}

void Indent(int depth)
{
    for (int i = 0; i < depth; ++i)
        WriteText(kIndentUnit);
}

void BreakAndIndent()
{
    WriteByte('\n');
    Indent(g_writer.depth);
}

// With a callback no table is built. Without one, a null result from prepare_names_tbl leaves the
// count at 0 and no lookup at all, so every name written is empty.
void SetNames(const char** names, int count, XML_NAMES_CALLBACK callback)
{
    g_writer.names.reset();
    g_writer.namesCount = 0;
    g_writer.namesCallback = callback;
    if (!callback)
    {
        g_writer.names.reset(prepare_names_tbl(names, count));
        g_writer.namesCount = g_writer.names ? count : 0;
    }
}

void PrintDeclaration()
{
    WriteText("<?xml version=\"1.0\"  encoding=\"");
    WriteText(encd_name[g_encoding]);
    WriteText("\"?>");
    WriteByte('\n');
}

// Whether a byte of a narrow text may be written: the control characters XML does not allow are
// dropped (every byte from 0x80 up stands for a character it allows).
bool IsWritable(unsigned char c)
{
    return c >= 0x80 || pal::IsXmlChar(c);
}

void WriteAttribute(int id, const char* value)
{
    WriteByte(' ');
    WriteText(NameOfId(id));
    WriteByte('=');
    xml_txt_ap(value);
}

void WriteAttributePairs(va_list arguments)
{
    for (;;)
    {
        // Reads pairs of an int id and a const char* value until an id of -1; the list must end
        // that way, and each value must be passed as a const char*.
        const int id = va_arg(arguments, int);
        if (id == -1) break;
        WriteAttribute(id, va_arg(arguments, const char*));
    }
}

} // namespace

void set_encoding_type(ENCD_type encoding)
{
    // Values outside the range are ignored, and the previous encoding stays.
    if (encoding >= ENCD_NONE && encoding <= ENCD_UTF_8) g_encoding = encoding;
}

ENCD_type get_encoding_type()
{
    return g_encoding;
}

int XmlIndentDepth()
{
    return g_writer.depth;
}

void SetXmlIndentDepth(int depth)
{
    g_writer.depth = depth;
}

void xml_set_buffer_for_save(ZmBuff* buffer, const char** names, int count)
{
    if (!buffer) return;
    g_writer.sink = SinkKind::Buffer;
    g_writer.buffer = buffer;
    g_writer.file = -1;
    // The buffer's previous content is discarded, and buffer output never uses a callback or the
    // <br/> mode.
    buffer->data_len = 0;
    g_writer.newLines = XML_NL_KEEP;
    SetNames(names, count, nullptr);
    PrintDeclaration();
}

bool xml_open_file_for_save(const char16_t* path, const char** names, int count, XML_NAMES_CALLBACK callback,
                            XML_NL_type mode)
{
    // Write only, always a new empty file, no sharing.
    const int file =
        zmfl_open(path, ZMFL_O_WRONLY | ZMFL_O_CREAT | ZMFL_O_TRUNC | ZMFL_O_TEXT, ZMFL_S_IREADWRITE);
    // On failure, nothing in the writer state changes.
    if (file < 0) return false;
    g_writer.sink = SinkKind::File;
    g_writer.file = file;
    g_writer.buffer = nullptr;
    g_writer.newLines = mode;
    SetNames(names, count, callback);
    PrintDeclaration();
    return true;
}

bool xml_open_file_for_zmzip_save(const char16_t* path, ZMFL_type kind, const char** names, int count,
                                  const char* headerName, const char* description, int version)
{
    // The header is built before opening, so a failed open only discards it. The description is
    // packed in before the ZM_HEADER_SIZE header bytes are written first into the container.
    auto header = std::make_unique<ZM_HEADER>(kind, version, headerName);
    // A container: read and write, always a new empty file, binary.
    const int container = mmsm_open(
        path, MMSM_CONTAINER, ZMFL_O_RDWR | ZMFL_O_CREAT | ZMFL_O_TRUNC | ZMFL_O_BINARY, ZMFL_S_IREADWRITE);
    if (container < 0) return false;
    if (description) zmfl_pack_header_description(header->desc, description);
    mmsm_write(container, header.get(), ZM_HEADER_SIZE);
    g_writer.sink = SinkKind::Container;
    g_writer.container = container;
    g_writer.header = std::move(header);
    g_writer.file = -1;
    g_writer.buffer = nullptr;
    g_writer.newLines = XML_NL_KEEP;
    SetNames(names, count, nullptr);
    PrintDeclaration();
    return true;
}

// This does not choose a sink, so the declaration goes to whatever sink is current, or nowhere.
void xml_initialize(const char** names, int count, XML_NAMES_CALLBACK callback, XML_NL_type mode)
{
    g_writer.newLines = mode;
    SetNames(names, count, callback);
    PrintDeclaration();
}

void xml_close_file()
{
    g_writer.names.reset();
    g_writer.namesCount = 0;
    g_writer.namesCallback = nullptr;
    // A buffer sink is only detached, and its content stays with its owner; the depth is left as
    // it is.
    if (g_writer.sink == SinkKind::File)
    {
        zmfl_commit_file(g_writer.file);
        zmfl_close(g_writer.file);
    }
    else if (g_writer.sink == SinkKind::Container)
    {
        mmsm_save_file(g_writer.container);
        mmsm_close(g_writer.container);
    }
    g_writer.file = -1;
    g_writer.container = -1;
    g_writer.header.reset();
    g_writer.buffer = nullptr;
    g_writer.sink = SinkKind::None;
}

void xml_free_buffer_for_save()
{
    xml_close_file();
}

void xml_print(const char* format, ...)
{
    if (g_writer.sink == SinkKind::None || !format) return;
    va_list arguments;
    va_start(arguments, format);
    const std::string text = pal::VFormatA(format, arguments);
    va_end(arguments);
    WriteBytes(text.data(), text.size());
}

void xml_put(char c)
{
    WriteByte(c);
}

void xml_txt(const char* text)
{
    if (!text || g_writer.sink == SinkKind::None) return;
    for (const char* p = text; *p; ++p)
    {
        const auto c = static_cast<unsigned char>(*p);
        // Entities are checked first, so "a<b" writes "a&lt;b".
        if (c >= 0x20 && c <= 0x3F && xml_char_convert[c - 0x20])
        {
            WriteText(xml_char_convert[c - 0x20]);
            continue;
        }
        // A CR is never written. In <br/> mode a CR LF pair becomes "<br/>" and its LF is skipped,
        // so "x\r\ny" writes "x<br/>y". In keep mode the same text writes "x", a LF and "y". A
        // lone LF is handled below like any other byte.
        if (c == '\r')
        {
            if (g_writer.newLines == XML_NL_BR && p[1] == '\n')
            {
                WriteText("<br/>");
                ++p;
            }
            continue;
        }
        if (!IsWritable(c)) continue;
        // The remaining bytes are written unchanged for ENCD_NONE and mapped through
        // w1250_to_iso2_tbl for every other encoding.
        WriteByte(static_cast<char>(g_encoding == ENCD_NONE ? c : w1250_to_iso2_tbl[c]));
    }
}

void xml_txt_ap(const char* text)
{
    WriteByte('"');
    xml_txt(text);
    WriteByte('"');
}

void xml_txt_nl(const char* text)
{
    // A null or empty text writes nothing, not even the line feed, unlike xml_txt_apnl, which
    // always writes the quotes and the line feed.
    if (!text || !*text) return;
    xml_txt(text);
    WriteByte('\n');
}

void xml_txt_apnl(const char* text)
{
    xml_txt_ap(text);
    WriteByte('\n');
}

void xml_txt_raw(const char* text)
{
    WriteText(text);
}

void elem_start(int id)
{
    // The tag opens on a new line at the current depth and then raises the depth, so a child
    // started next is indented one level further.
    BreakAndIndent();
    WriteByte('<');
    WriteText(NameOfId(id));
    WriteByte('>');
    ++g_writer.depth;
}

void elem_stop(int id)
{
    // This undoes elem_start: the closing tag goes on its own line at the parent's depth. For A
    // containing B from depth 0, the output is "\n<A>", "\n  <B>", "\n  </B>", "\n</A>".
    WriteByte('\n');
    --g_writer.depth;
    Indent(g_writer.depth);
    WriteText("</");
    WriteText(NameOfId(id));
    WriteByte('>');
}

void elem_stop_txt(int id)
{
    // For an element whose text was written inline after elem_start, the closing tag follows the
    // text on the same line.
    WriteText("</");
    WriteText(NameOfId(id));
    WriteByte('>');
    --g_writer.depth;
}

void elem_start_stop_txt(int id, const char* text)
{
    BreakAndIndent();
    WriteByte('<');
    WriteText(NameOfId(id));
    WriteByte('>');
    xml_txt(text);
    WriteText("</");
    WriteText(NameOfId(id));
    WriteByte('>');
}

void elem_start_stop_txt(int id, const UnicodeString& text)
{
    const AnsiString narrow(text);
    elem_start_stop_txt(id, narrow.c_str());
}

void v_elem_start(int id, va_list arguments)
{
    // Leaves the start tag open and the depth raised. The caller must finish with elem_arg_end and
    // later close with elem_stop, or finish with elem_arg_end_stop.
    BreakAndIndent();
    WriteByte('<');
    WriteText(NameOfId(id));
    WriteAttributePairs(arguments);
    ++g_writer.depth;
}

void elem_arg_start(int id, ...)
{
    va_list arguments;
    va_start(arguments, id);
    v_elem_start(id, arguments);
    va_end(arguments);
}

void elem_arg(int id, const char* value)
{
    // The value is quoted and escaped by xml_txt_ap, and a null value writes an empty pair of
    // quotes.
    WriteAttribute(id, value);
}

void welem_arg(int id, const UnicodeString& value)
{
    WriteAttribute(id, char_from_string(value));
}

void elem_arg_end()
{
    WriteByte('>');
}

void elem_arg_end_stop()
{
    // The element closes itself, so the depth raised by v_elem_start is taken back here.
    --g_writer.depth;
    WriteText("/>");
}

void elem_start_end_arg(int id, ...)
{
    va_list arguments;
    va_start(arguments, id);
    v_elem_start(id, arguments);
    va_end(arguments);
    WriteByte('>');
}

void elem_start_stop_arg(int id, ...)
{
    va_list arguments;
    va_start(arguments, id);
    v_elem_start(id, arguments);
    va_end(arguments);
    elem_arg_end_stop();
}

void elem_cdata(const char* text)
{
    BreakAndIndent();
    WriteText("<![CDATA[");
    // Unlike in xml_txt, bytes are not mapped for the encoding and no entities are used; only the
    // bytes IsWritable rejects are dropped.
    for (const char* p = text; p && *p; ++p)
    {
        // A "]]>" in the text would end the section: it is split over two.
        if (p[0] == ']' && p[1] == ']' && p[2] == '>')
        {
            // The first two brackets end this section and the > starts the next: "a]]>b" writes
            // "<![CDATA[a]]]]><![CDATA[>b]]>". Here p moves by 2, and the loop adds 1 more.
            WriteText("]]]]><![CDATA[>");
            p += 2;
            continue;
        }
        if (IsWritable(static_cast<unsigned char>(*p))) WriteByte(*p);
    }
    WriteText("]]>");
}

void elem_mime_cdata(const unsigned char* data, unsigned length)
{
    BreakAndIndent();
    WriteText("<![CDATA[");
    // The base64 buffer is deleted on return, and a null result writes an empty section.
    const std::unique_ptr<ZmBuff> text(base64_encode(data, length));
    if (text) WriteBytes(text->data, text->data_len);
    WriteText("]]>");
}
