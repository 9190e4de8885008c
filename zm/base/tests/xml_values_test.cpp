/*
 * Checks the helpers that turn XML attribute and node texts into integers, reals, 64-bit hex
 * values, booleans, dates and heap-copied strings, each looked up either by an index into the
 * tree's name table or by a literal attribute name. The XmlValues fixture prepends a declaration
 * to each document, reads it into a tree built over kNames, sets the global encoding to none and
 * keeps the root node. Trees made inside a test are built by hand with add_root and add_attrib
 * instead. Most checks pair a present attribute with a missing index or name to show the fallback
 * to the given default, zero or null.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "platform/rtl/date_time.h"
#include "zm/base/xml_reader.h"
#include "zm/base/xml_tree.h"
#include "zm/base/xml_tree_node.h"
#include "zm/base/xml_values.h"
#include "zm/base/xml_writer.h"
#include "zm/base/zm_buff.h"
#include "zm/base/zm_str.h"

namespace
{

// Lets unique_ptr release the texts returned by strdup_utf_atn, str_dup_xml and the str_dup_*
// family with std::free.
struct FreeDeleter
{
    void operator()(char* p) const { std::free(p); }
};
using HeapText = std::unique_ptr<char, FreeDeleter>;

// The position of a name here is the id used by the id-based getters, so the enum below must keep
// the same order and the count 5 passed to each Xml_Tree must match this array.
const char* kNames[] = {"n", "d", "b", "t", "e"};
enum
{
    ID_N,
    ID_D,
    ID_B,
    ID_T,
    ID_E,
    // Lies outside the five names, so every id-based getter meets an attribute that cannot exist
    // and must return its default.
    ID_MISSING = 99,
};

// A tree read with the encoding "none", so that texts stay as written.
class XmlValues : public testing::Test
{
protected:
    // ASSERT_TRUE inside a void helper only returns from Load, so if reading fails m_node stays
    // null and the calling test goes on.
    void Load(std::string document)
    {
        document = "<?xml version=\"1.0\"  encoding=\"none\"?>\n" + document;
        ASSERT_TRUE(read_xml_tree_from_buffer(&m_tree, document.data(), static_cast<int>(document.size()),
                                              nullptr, 0));
        set_encoding_type(ENCD_NONE);
        m_node = m_tree.get_root();
    }
    Xml_Tree m_tree{kNames, 5, true};
    Xml_Tree_Node* m_node = nullptr;
};

// Each case is checked three ways. The bare text parser gives 0 for text with no leading number,
// while the id and name lookups with default 7 give 7 in those cases. Parsing stops at the first
// non-digit, so 12abc gives 12, and leading spaces and a plus sign are accepted.
TEST_F(XmlValues, Integers)
{
    const struct
    {
        const char* text;
        int plain;
        int withDefault;
    } cases[] = {
        {"12abc", 12, 12}, {"abc", 0, 7}, {"-5", -5, -5}, {"  42", 42, 42}, {"", 0, 7}, {"+3x", 3, 3},
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ(get_int(c.text), c.plain) << c.text;
        // A fresh tree for each case, so each case reads only its own two attributes.
        Xml_Tree tree(kNames, 5, true);
        auto* node = static_cast<Xml_Tree_Node*>(tree.add_root(new Xml_Tree_Node));
        node->add_attrib("n", c.text);
        // free is not in kNames, so it can only be found by the name-based overload.
        node->add_attrib("free", c.text);
        EXPECT_EQ(get_int(node, ID_N, 7), c.withDefault) << c.text;
        EXPECT_EQ(get_int(node, "free", 7), c.withDefault) << c.text;
    }
    EXPECT_EQ(get_int(static_cast<const char*>(nullptr)), 0);
    Load("<a free=\"1\">17 rest</a>");
    // Without an id the getter parses the node's own text; the number ends at the space, giving
    // 17.
    EXPECT_EQ(get_int(m_node), 17);
    EXPECT_EQ(get_int(m_node, ID_MISSING, 7), 7);
    EXPECT_EQ(get_int(m_node, "absent", 7), 7);
    EXPECT_EQ(get_int(m_node, "Free", 7), 7); // names of attributes match exactly
}

TEST_F(XmlValues, RealsAndHex)
{
    Load("<a d=\"2.25e1\" free=\"-0.5\" b=\"x\" t=\"1F\" hex=\"ff00000000000001\">3.5</a>");
    EXPECT_DOUBLE_EQ(get_double(m_node), 3.5);
    EXPECT_DOUBLE_EQ(get_double(m_node, ID_D, 2.5), 22.5);
    EXPECT_DOUBLE_EQ(get_double(m_node, ID_MISSING, 2.5), 2.5);
    // A present attribute with no number in it gives 0.0, not the default; the default 2.5 applies
    // only when the attribute is missing.
    EXPECT_DOUBLE_EQ(get_double(m_node, ID_B, 2.5), 0.0);
    EXPECT_DOUBLE_EQ(get_double(m_node, "free", 2.5), -0.5);
    EXPECT_DOUBLE_EQ(get_double(m_node, "absent", 2.5), 2.5);
    EXPECT_DOUBLE_EQ(get_double(""), 0.0);
    EXPECT_DOUBLE_EQ(get_double(static_cast<const char*>(nullptr)), 0.0);
    EXPECT_DOUBLE_EQ(get_double("1.5kg"), 1.5);
    // The hex attribute has its top bit set, so the full unsigned 64-bit range must come through;
    // a missing attribute gives 0.
    EXPECT_EQ(get_int64_from_hex(m_node, ID_T), 0x1Fu);
    EXPECT_EQ(get_int64_from_hex(m_node, "hex"), 0xFF00000000000001ull);
    EXPECT_EQ(get_int64_from_hex(m_node, ID_MISSING), 0u);
    EXPECT_EQ(get_int64_from_hex(m_node, "absent"), 0u);
}

// Only the exact lowercase word true is true; True, 1 and null are all false.
TEST_F(XmlValues, BooleansAndBoolStrings)
{
    EXPECT_TRUE(get_bool("true"));
    EXPECT_FALSE(get_bool("True"));
    EXPECT_FALSE(get_bool("1"));
    EXPECT_FALSE(get_bool(nullptr));

    bool values[3] = {true, false, true};
    // The two pointers name the first and the last element, both included: index 0 through 2 gives
    // the three digits 101.
    EXPECT_STREQ(bools_to_str(&values[0], &values[2]), "101");
    EXPECT_STREQ(bools_to_str(&values[1], &values[1]), "0");

    // In x0y1 the first character gives true and the second false, so a character other than 0
    // counts as true.
    Load("<a b=\"10\" e=\"x0y1\"/>");
    bool target[3] = {false, true, false};
    str_to_bools(m_node, ID_B, &target[0], &target[2]);
    EXPECT_TRUE(target[0]);
    EXPECT_FALSE(target[1]);
    EXPECT_FALSE(target[2]); // beyond the text: left as it was
    bool longer[2] = {false, false};
    str_to_bools(m_node, ID_E, &longer[0], &longer[1]); // stops after the last boolean
    EXPECT_TRUE(longer[0]);
    EXPECT_FALSE(longer[1]);
    bool untouched[2] = {true, true};
    str_to_bools(m_node, ID_MISSING, &untouched[0], &untouched[1]);
    EXPECT_TRUE(untouched[0] && untouched[1]);

    // The two are each other's inverse.
    bool pattern[5] = {false, true, true, false, true};
    bool copy[5] = {};
    Xml_Tree tree(kNames, 5, true);
    auto* node = static_cast<Xml_Tree_Node*>(tree.add_root(new Xml_Tree_Node));
    // The text from bools_to_str goes straight into the attribute; read back over the same
    // five-element range, it restores the pattern.
    node->add_attrib("b", bools_to_str(&pattern[0], &pattern[4]));
    str_to_bools(node, ID_B, &copy[0], &copy[4]);
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(copy[i], pattern[i]) << i;
}

// str_utf returns the converted text and also writes it back into the node's attribute, as the
// get_attrib_value check shows. The strdup variants return a heap copy instead, and null when the
// attribute is missing.
TEST_F(XmlValues, Utf8TextsAndLineBreaks)
{
    Load("<a t=\"\xC5\x9B\x77\" free=\"\xC4\x85\" e=\"\" d=\"x\ny\"/>");
    EXPECT_STREQ(str_utf(m_node, ID_T), "\x9Cw");
    EXPECT_STREQ(m_node->get_attrib_value(ID_T), "\x9Cw"); // converted in place
    EXPECT_EQ(str_utf(m_node, ID_MISSING), nullptr);
    HeapText copy(strdup_utf_atn(m_node, "free"));
    EXPECT_STREQ(copy.get(), "\xB9");
    EXPECT_EQ(strdup_utf_atn(m_node, "absent"), nullptr);
    EXPECT_EQ(strdup_utf(m_node, ID_MISSING), nullptr);
    // Copied without conversion; the line break comes back as CR LF because the reader already
    // stored it that way.
    HeapText raw(str_dup_xml(m_node, ID_D));
    EXPECT_STREQ(raw.get(), "x\r\ny"); // the reader stores line breaks as CR LF
    EXPECT_EQ(str_dup_xml(m_node, ID_MISSING), nullptr);

    const struct
    {
        const char* text;
        const char* expected;
    } breaks[] = {{"\r\n", "\r\n"}, {"\n", "\r\n"}, {"a\rb", "ab"}, {"a\n\nb", "a\r\n\r\nb"}, {"", ""}};
    for (const auto& b : breaks)
    {
        HeapText out(str_dup_0D(b.text));
        EXPECT_STREQ(out.get(), b.expected);
    }
    EXPECT_EQ(str_dup_0D(nullptr), nullptr);
    // Both steps at once: the UTF-8 bytes are converted and the trailing LF ends as CR LF.
    char utf[] = "\xC5\x81\x61\n";
    HeapText both(str_dup_utf_0D(utf));
    EXPECT_STREQ(both.get(), "\xA3\x61\r\n");
    EXPECT_EQ(str_dup_utf_0D(nullptr), nullptr);
    char plain[] = "\xC5\xBC";
    HeapText dup(str_dup_utf(plain));
    EXPECT_STREQ(dup.get(), "\xBF");
    EXPECT_EQ(str_dup_utf(nullptr), nullptr);

    // The target is replaced only when the attribute exists and is not empty.
    ZmStr target("keep");
    utf_to_zmstr(target, m_node, ID_E); // empty attribute: unchanged
    EXPECT_STREQ(target.c_str(), "keep");
    utf_to_zmstr(target, m_node, ID_MISSING);
    EXPECT_STREQ(target.c_str(), "keep");
    utf_to_zmstr(target, m_node, ID_D);
    EXPECT_STREQ(target.c_str(), "x\r\ny");
}

TEST_F(XmlValues, Base64Content)
{
    // The CDATA section is reached as the root's first child node; the decoded bytes come back in
    // a new ZmBuff owned by the unique_ptr.
    Load("<a><![CDATA[TWFu\nTWE=]]></a>");
    auto* cdata = static_cast<Xml_Tree_Node*>(m_node->m_first_child);
    ASSERT_NE(cdata, nullptr);
    std::unique_ptr<ZmBuff> bytes(get_mime_cdata(cdata));
    ASSERT_EQ(bytes->data_len, 3u);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(bytes->data), 3), "Man");
}

// read_date_time parses with the global FormatSettings, so the test switches them to the pl-PL
// locale for its day.month.year text and restores the saved copy at the end. Text that does not
// parse, or a missing attribute, yields Date(), replacing the earlier value, as the 5.5 seed
// shows.
TEST_F(XmlValues, Dates)
{
    const TFormatSettings saved = FormatSettings;
    FormatSettings = TFormatSettings::Create(u"pl-PL");
    Load("<a d=\"15.03.2024 10:30:00\" b=\"no date\"/>");
    TDateTime value;
    read_date_time(value, m_node, ID_D);
    // The expected value is the date part plus the time part, the time added as a fraction of a
    // day.
    EXPECT_DOUBLE_EQ(value.Val, TDateTime(2024, 3, 15).Val + TDateTime(10, 30, 0, 0).Val);
    read_date_time(value, m_node, ID_B);
    EXPECT_DOUBLE_EQ(value.Val, Date().Val);
    value = TDateTime(5.5);
    read_date_time(value, m_node, ID_MISSING);
    EXPECT_DOUBLE_EQ(value.Val, Date().Val);
    FormatSettings = saved;
}

} // namespace
