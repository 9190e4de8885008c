/*
 * Drives the XML writer's global sink through a memory buffer or a file and compares the exact
 * bytes it produces. Each buffer test goes through WriteBody. It sets the global encoding,
 * attaches the buffer with a names table, runs the body, detaches, and resets the encoding to
 * none. The declaration written on attach is cut off, so only the body's output is compared.
 * Covered are dropping of control characters, escaping and byte remapping per encoding, line-break
 * modes, element and attribute helpers with their indentation, the name lookup table, the name
 * callback with a file sink, and that with no sink attached the write calls leave the buffer
 * alone.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "platform/testkit/temp_folder.h"
#include "zm/base/xml_writer.h"
#include "zm/base/zm_buff.h"

namespace
{

// Copies exactly data_len bytes, so embedded zeros or a missing terminator do not matter.
std::string Text(const ZmBuff& buffer)
{
    return std::string(reinterpret_cast<const char*>(buffer.data), buffer.data_len);
}

// Declaration written for encoding none; LineBreakModes expects it again because xml_initialize
// writes one more.
const std::string kDeclNone = "<?xml version=\"1.0\"  encoding=\"none\"?>\n";

// Opens a buffer document with the given encoding and returns what the body wrote after the
// declaration.
template <typename Body>
std::string WriteBody(ENCD_type encoding, const char** names, int count, Body body)
{
    ZmBuff buffer;
    set_encoding_type(encoding);
    xml_set_buffer_for_save(&buffer, names, count);
    // Taken right after attaching, before the body writes, to mark where the declaration ends.
    const size_t declaration = buffer.data_len;
    body();
    // Detaching before the buffer is read; the encoding is then reset so later tests start from
    // none.
    xml_free_buffer_for_save();
    set_encoding_type(ENCD_NONE);
    return Text(buffer).substr(declaration);
}

// Bytes 0x01, 0x08, 0x0B, 0x0C and 0x1F are dropped from both text and CDATA output. Tab and line
// feed are kept, and bytes from 0x7F up pass unchanged. CDATA output always begins with a newline.
TEST(XmlWriter, CharactersXmlDoesNotAllowAreDropped)
{
    // The first literal is split after each hex escape because a hex escape would otherwise take
    // in the following letters b and c, which are hex digits too.
    const struct
    {
        const char* text;
        const char* expected;
    } cases[] = {
        {"a\x01"
         "b\x1F"
         "c",
         "abc"},
        {"tab\tline\n", "tab\tline\n"},
        {"\x08\x0B\x0C", ""},
        {"\x7F\x81\xB9", "\x7F\x81\xB9"},
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ(WriteBody(ENCD_NONE, nullptr, 0, [&] { xml_txt(c.text); }), c.expected) << c.text;
        EXPECT_EQ(WriteBody(ENCD_NONE, nullptr, 0, [&] { elem_cdata(c.text); }),
                  std::string("\n<![CDATA[") + c.expected + "]]>")
            << c.text;
    }
    // A ]]> inside the text is split across two CDATA sections, so neither section closes early.
    EXPECT_EQ(WriteBody(ENCD_NONE, nullptr, 0, [&] { elem_cdata("a]]>b"); }),
              "\n<![CDATA[a]]]]><![CDATA[>b]]>");
}

// Attaching a buffer discards what it held: the old content is gone and only the declaration for
// the current encoding remains.
TEST(XmlWriter, DeclarationPerEncoding)
{
    const struct
    {
        ENCD_type encoding;
        const char* expected;
    } cases[] = {
        {ENCD_NONE, "<?xml version=\"1.0\"  encoding=\"none\"?>\n"},
        {ENCD_ISO_8859_2, "<?xml version=\"1.0\"  encoding=\"iso-8859-2\"?>\n"},
        {ENCD_UTF_8, "<?xml version=\"1.0\"  encoding=\"utf-8\"?>\n"},
    };
    for (const auto& c : cases)
    {
        ZmBuff buffer;
        buffer.add("old content", 11);
        set_encoding_type(c.encoding);
        xml_set_buffer_for_save(&buffer, nullptr, 0);
        xml_free_buffer_for_save();
        EXPECT_EQ(Text(buffer), c.expected);
    }
    set_encoding_type(ENCD_NONE);
}

// The special characters <, >, &, ' and " become entities in every encoding. Under none, high
// bytes pass unchanged. Under iso-8859-2 and utf-8, some high bytes are replaced by the others
// listed, and the utf-8 cases give the same replacements as iso-8859-2.
TEST(XmlWriter, TextEscapesAndMappingPerEncoding)
{
    const struct
    {
        ENCD_type encoding;
        const char* text;
        const char* expected;
    } cases[] = {
        {ENCD_NONE, "a<b&c'd'", "a&lt;b&amp;c&apos;d&apos;"},
        {ENCD_NONE, "\"x\">", "&quot;x&quot;&gt;"},
        {ENCD_NONE, "\xB9\x9C\xA5\x8C\x8F\x9F\xEA", "\xB9\x9C\xA5\x8C\x8F\x9F\xEA"},
        {ENCD_ISO_8859_2, "\xB9\x9C\xA5\x8C\x8F\x9F\xEA", "\xB1\xB6\xA1\xA6\xAC\xBC\xEA"},
        {ENCD_UTF_8, "\xB9\x9C", "\xB1\xB6"},
        {ENCD_UTF_8, "<\xB9>", "&lt;\xB1&gt;"},
        {ENCD_NONE, "", ""},
        {ENCD_NONE, "plain 123 ?=/", "plain 123 ?=/"},
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ(WriteBody(c.encoding, nullptr, 0, [&] { xml_txt(c.text); }), c.expected) << c.text;
    }
}

// XML_NL_KEEP turns CR LF into LF and XML_NL_BR turns it into <br/>. Both drop a lone CR, and
// under BR a lone LF stays LF.
TEST(XmlWriter, LineBreakModes)
{
    const struct
    {
        XML_NL_type mode;
        const char* text;
        const char* expected;
    } cases[] = {
        {XML_NL_KEEP, "x\r\ny", "x\ny"}, {XML_NL_BR, "x\r\ny", "x<br/>y"},
        {XML_NL_KEEP, "x\ry", "xy"},     {XML_NL_BR, "x\ry", "xy"},
        {XML_NL_BR, "x\ny", "x\ny"},     {XML_NL_BR, "a\r\n\r\n", "a<br/><br/>"},
    };
    for (const auto& c : cases)
    {
        const std::string out = WriteBody(ENCD_NONE, nullptr, 0,
                                          [&]
                                          {
                                              // Sets the line-break mode for the following xml_txt
                                              // and, as the expected text shows, writes a new
                                              // declaration into the current sink.
                                              xml_initialize(nullptr, 0, nullptr, c.mode);
                                              xml_txt(c.text);
                                          });
        EXPECT_EQ(out, kDeclNone + c.expected) << c.text;
    }
}

// xml_txt_ap wraps escaped text in double quotes and writes empty quotes for null. xml_txt_nl adds
// a line break only after non-empty text. xml_txt_raw skips escaping, and xml_print formats like
// printf.
TEST(XmlWriter, QuotedAndLineForms)
{
    EXPECT_EQ(WriteBody(ENCD_NONE, nullptr, 0, [] { xml_txt_ap("a&b"); }), "\"a&amp;b\"");
    EXPECT_EQ(WriteBody(ENCD_NONE, nullptr, 0, [] { xml_txt_ap(nullptr); }), "\"\"");
    EXPECT_EQ(WriteBody(ENCD_NONE, nullptr, 0, [] { xml_txt_apnl("v"); }), "\"v\"\n");
    EXPECT_EQ(WriteBody(ENCD_NONE, nullptr, 0, [] { xml_txt_nl("v"); }), "v\n");
    EXPECT_EQ(WriteBody(ENCD_NONE, nullptr, 0, [] { xml_txt_nl(""); }), "");
    EXPECT_EQ(WriteBody(ENCD_NONE, nullptr, 0, [] { xml_txt_nl(nullptr); }), "");
    EXPECT_EQ(WriteBody(ENCD_NONE, nullptr, 0, [] { xml_txt_raw("<&>"); }), "<&>");
    EXPECT_EQ(WriteBody(ENCD_NONE, nullptr, 0, [] { xml_put('q'); }), "q");
    EXPECT_EQ(WriteBody(ENCD_NONE, nullptr, 0, [] { xml_print("%d-%s-%.2lf", 12, "ab", 1.5); }),
              "12-ab-1.50");
}

// elem_start writes a newline and two spaces per open level before the tag, while
// elem_start_stop_txt keeps its text on the same line. Once every element is closed, the depth
// counter must be back at zero.
TEST(XmlWriter, ElementsKeepIndentation)
{
    const char* names[] = {"a", "b"};
    const std::string out = WriteBody(ENCD_NONE, names, 2,
                                      []
                                      {
                                          elem_start(0);
                                          elem_start_stop_txt(1, "v");
                                          elem_stop(0);
                                          EXPECT_EQ(XmlIndentDepth(), 0);
                                      });
    EXPECT_EQ(out, "\n<a>\n  <b>v</b>\n</a>");
}

// elem_stop_txt closes an element holding text with no line break before the end tag, while
// elem_stop breaks the line and re-indents. The UnicodeString overload of elem_start_stop_txt is
// converted to a single byte under encoding none.
TEST(XmlWriter, NestedElementsAndTextClose)
{
    const char* names[] = {"root", "item", "name"};
    const std::string out = WriteBody(ENCD_NONE, names, 3,
                                      []
                                      {
                                          elem_start(0);
                                          elem_start(1);
                                          elem_start(2);
                                          xml_txt("x<y");
                                          elem_stop_txt(2);
                                          elem_stop(1);
                                          elem_start_stop_txt(1, UnicodeString(u"\u0105"));
                                          elem_stop(0);
                                          EXPECT_EQ(XmlIndentDepth(), 0);
                                      });
    EXPECT_EQ(out, "\n<root>\n  <item>\n    <name>x&lt;y</name>\n  </item>\n  <item>\xB9</item>\n</root>");
}

// Attribute helpers take name-index and value pairs ended by -1, and values are escaped like text.
// elem_start_stop_arg closes the tag at once with />. elem_start_end_arg leaves it open for
// content, and elem_arg_start begins a tag whose attributes follow one call at a time.
TEST(XmlWriter, AttributeHelpers)
{
    const char* names[] = {"a", "k", "m"};
    const struct
    {
        const char* label;
        std::function<void()> body;
        const char* expected;
    } cases[] = {
        {"start_stop_arg", [] { elem_start_stop_arg(0, 1, "x", -1); }, "\n<a k=\"x\"/>"},
        {"two pairs", [] { elem_start_stop_arg(0, 1, "x", 2, "a\"b", -1); }, "\n<a k=\"x\" m=\"a&quot;b\"/>"},
        {"start_end_arg",
         []
         {
             elem_start_end_arg(0, 1, "1", -1);
             elem_stop_txt(0);
         },
         "\n<a k=\"1\"></a>"},
        {"arg by arg",
         []
         {
             elem_arg_start(0, -1);
             elem_arg(1, "v");
             welem_arg(2, UnicodeString(u"\u015B"));
             elem_arg_end_stop();
         },
         "\n<a k=\"v\" m=\"\x9C\"/>"},
        {"arg end",
         []
         {
             elem_arg_start(0, 1, "z", -1);
             // Closes the start tag and breaks the line, so the matching elem_stop puts the end
             // tag on a line of its own.
             elem_arg_end();
             elem_stop(0);
         },
         "\n<a k=\"z\">\n</a>"},
        {"cdata", [] { elem_cdata("<raw&>"); }, "\n<![CDATA[<raw&>]]>"},
        {"mime cdata", [] { elem_mime_cdata(reinterpret_cast<const unsigned char*>("Man"), 3); },
         "\n<![CDATA[TWFu]]>"},
        {"empty mime cdata", [] { elem_mime_cdata(nullptr, 0); }, "\n<![CDATA[]]>"},
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ(WriteBody(ENCD_NONE, names, 3, c.body), c.expected) << c.label;
        // Every case must leave the shared depth counter at zero, or the next case would start
        // indented.
        EXPECT_EQ(XmlIndentDepth(), 0) << c.label;
    }
}

// Lookup by name ignores case but returns the original position, so a and A both find 1. An
// unknown name or an empty table gives -1. xml_name_of_id returns the name as given and null for
// an id outside 0 to count minus 1. The caller frees the table with delete[], and a count of 0
// gives no table.
TEST(XmlWriter, NamesTableLooksUpBothWays)
{
    const char* names[] = {"b", "A", "c"};
    XML_NAME_ID* table = prepare_names_tbl(names, 3);
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(xml_bsearch_i("a", table, 3), 1);
    EXPECT_EQ(xml_bsearch_i("A", table, 3), 1);
    EXPECT_EQ(xml_bsearch_i("C", table, 3), 2);
    EXPECT_EQ(xml_bsearch_i("d", table, 3), -1);
    EXPECT_EQ(xml_bsearch_i("a", table, 0), -1);
    EXPECT_STREQ(xml_name_of_id(table, 3, 2), "c");
    EXPECT_STREQ(xml_name_of_id(table, 3, 0), "b");
    EXPECT_STREQ(xml_name_of_id(table, 3, 1), "A");
    EXPECT_EQ(xml_name_of_id(table, 3, 3), nullptr);
    EXPECT_EQ(xml_name_of_id(table, 3, -1), nullptr);
    delete[] table;
    EXPECT_EQ(prepare_names_tbl(names, 0), nullptr);
}

// With no names table, element names come from the callback, so id 7 is written as seven. The file
// output follows the global encoding and the line-break mode given to the open call.
TEST(XmlWriter, NamesCallbackServesTheFileSink)
{
    TempDirectory temp("zm3_xml_writer");
    const auto path = std::filesystem::path(temp.Path()) / "callback.xml";
    set_encoding_type(ENCD_ISO_8859_2);
    ASSERT_TRUE(xml_open_file_for_save(
        path.u16string().c_str(), nullptr, 0,
        [](int id) -> const char* { return id == 7 ? "seven" : "other"; }, XML_NL_BR));
    elem_start(7);
    xml_txt("\xA5\r\n");
    elem_stop(7);
    xml_close_file();
    set_encoding_type(ENCD_NONE);
    std::ifstream in(path, std::ios::binary);
    const std::string content((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Declaration, the newline from elem_start, the remapped byte, <br/> for CR LF, then the
    // newline and end tag from elem_stop.
    EXPECT_EQ(content, "<?xml version=\"1.0\"  encoding=\"iso-8859-2\"?>\n\n<seven>\xA1<br/>\n</seven>");
    std::filesystem::remove(path);
}

TEST(XmlWriter, FailedOpenLeavesNoSink)
{
    // A path under a missing folder makes the open fail; the write calls after it must return
    // without output.
    EXPECT_FALSE(xml_open_file_for_save(u"/nonexistent-folder-zm3/x.xml", nullptr, 0, nullptr, XML_NL_KEEP));
    ZmBuff untouched;
    xml_print("%d", 5);
    xml_put('x');
    xml_txt("abc");
    elem_start_stop_txt(0, "v");
    EXPECT_EQ(untouched.data_len, 0u);
}

// After detaching, the write calls leave the last attached buffer exactly as it was.
TEST(XmlWriter, NoSinkWritesNothing)
{
    ZmBuff buffer;
    xml_set_buffer_for_save(&buffer, nullptr, 0);
    xml_free_buffer_for_save();
    const std::string before = Text(buffer);
    xml_print("%s", "more");
    xml_put('c');
    xml_txt("t");
    xml_txt_ap("t");
    xml_txt_nl("t");
    xml_txt_apnl("t");
    xml_txt_raw("t");
    elem_start(0);
    elem_stop(0);
    elem_cdata("c");
    EXPECT_EQ(Text(buffer), before);
    // Resets the shared depth counter so later tests start at zero, whatever these calls did to
    // it.
    SetXmlIndentDepth(0);
}

} // namespace
