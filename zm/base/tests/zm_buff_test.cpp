/*
 * Pins down ZmBuff's byte layout and growth. Typed values are appended little-endian and
 * unaligned. Texts are stored either zero-terminated or as records with a two-byte length prefix,
 * and the read position walks the same block. The Borrowed helper points a ZmBuff at bytes it does
 * not own, which makes every appender throw and lets damaged layouts be read. Fixed-size readers
 * must throw ZmReadException or return their default, and text readers must give null or empty
 * rather than read past the data. Zm_Dyn_Buff's exact-size growth is checked last.
 */
#include <gtest/gtest.h>

#include "platform/testkit/case_names.h"

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "zm/base/tests/byte_lists.h"
#include "zm/base/zm_buff.h"
#include "zm/base/zm_dyn_buff.h"
#include "zm/base/zm_str.h"

namespace
{

// Copies data_len bytes, for comparison with the V byte lists.
std::vector<unsigned char> BytesOf(const ZmBuff& b)
{
    return std::vector<unsigned char>(b.data, b.data + b.data_len);
}

// A borrowed block over a hand-made byte layout.
struct Borrowed
{
    // Declared before buff, so the bytes exist when buff borrows them and are destroyed after it;
    // the vector must not grow after set_ext_buffer.
    std::vector<char> bytes;
    ZmBuff buff;
    // Each int is cut to a char, so -1 and 0xFF both give an all-ones byte.
    explicit Borrowed(std::initializer_list<int> l)
    {
        for (int x : l)
            bytes.push_back(static_cast<char>(x));
        buff.set_ext_buffer(bytes.data(), static_cast<unsigned>(bytes.size()));
    }
};

TEST(ZmBuff, NewBufferIsEmptyAndOwning)
{
    ZmBuff b;
    EXPECT_EQ(b.data_len, 0u);
    EXPECT_EQ(b.capacity, 0u);
    EXPECT_EQ(b.data, nullptr);
    EXPECT_EQ(b.read_pos, nullptr);
    EXPECT_TRUE(b.owns_data);
    ZmBuff sized(64);
    EXPECT_EQ(sized.capacity, 64u);
    EXPECT_EQ(sized.data_len, 0u);
}

// When a single byte does not fit, the capacity becomes twice the length needed. The first byte
// needs 1 and gives 2, the third needs 3 and gives 6, so the fourth fits.
TEST(ZmBuff, SingleByteGrowthDoubles)
{
    ZmBuff b;
    b.add_char('a');
    EXPECT_EQ(b.capacity, 2u);
    b.add_uchar(1);
    b.add_bool(true);
    b.add_char('z');
    EXPECT_EQ(b.capacity, 6u);
    EXPECT_EQ(BytesOf(b), V({'a', 1, 1, 'z'}));
}

// add grows to exactly the length needed, 4 and then 6. set_buff_len(10) reserves room for 10 more
// bytes after the 6 held, giving capacity 16 with data_len unchanged. A zero or negative count
// adds nothing. add_mem with a null source reserves 3 bytes and returns where they start.
TEST(ZmBuff, AddGrowsByExactlyN)
{
    ZmBuff b;
    b.add("abcd", 4);
    EXPECT_EQ(b.capacity, 4u);
    b.add("ef", 2);
    EXPECT_EQ(b.capacity, 6u);
    b.set_buff_len(10);
    EXPECT_EQ(b.capacity, 16u);
    EXPECT_EQ(b.data_len, 6u);
    b.add("x", 0);
    b.add("x", -5);
    EXPECT_EQ(b.data_len, 6u);
    char* at = b.add_mem(3, nullptr);
    EXPECT_EQ(at, b.data + 6);
    EXPECT_EQ(b.data_len, 9u);
}

// -2 as a short is FE FF, and the float and double appear as their bytes with the high byte last.
// The short is read back through get_ushort and a cast to short.
TEST(ZmBuff, TypedLayoutIsLittleEndianUnaligned)
{
    ZmBuff b;
    b.add_uchar(0xAB);
    b.add_ushort(0x1234);
    b.add_short(-2);
    b.add_int(-1);
    b.add_uint32(0x01020304);
    b.add_uint64(0x1122334455667788ULL);
    b.add_float(1.0f);
    b.add_double(2.0);
    EXPECT_EQ(BytesOf(b), V({0xAB, 0x34, 0x12, 0xFE, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x04, 0x03,
                             0x02, 0x01, 0x88, 0x77, 0x66, 0x55, 0x44, 0x33, 0x22, 0x11, 0,
                             0,    0x80, 0x3F, 0,    0,    0,    0,    0,    0,    0,    0x40}));
    b.read_pos = b.data;
    EXPECT_EQ(b.get_uchar(), 0xAB);
    EXPECT_EQ(b.get_ushort(), 0x1234);
    EXPECT_EQ(static_cast<short>(b.get_ushort()), -2);
    EXPECT_EQ(b.get_int(), -1);
    EXPECT_EQ(b.get_uint32(), 0x01020304u);
    EXPECT_EQ(b.get_uint64(), 0x1122334455667788ULL);
    EXPECT_EQ(b.get_float(), 1.0f);
    EXPECT_EQ(b.get_double(), 2.0);
    EXPECT_EQ(b.remaining(), 0u);
}

// With three bytes, a four-byte read throws, while the overload with a default returns it and
// leaves the position, so get_ushort still starts at the first byte. After get_ushort and get_bool
// take all three bytes, every read meets an empty rest.
TEST(ZmBuff, FixedReadersThrowOrGiveDefault)
{
    Borrowed b{1, 2, 3};
    EXPECT_THROW(b.buff.get_int(), ZmReadException);
    EXPECT_EQ(b.buff.get_int(7), 7);
    EXPECT_EQ(b.buff.read_pos, b.bytes.data());
    EXPECT_EQ(b.buff.get_uint64(9ULL), 9ULL);
    EXPECT_EQ(b.buff.get_double(0.5), 0.5);
    EXPECT_EQ(b.buff.get_float(0.25f), 0.25f);
    EXPECT_EQ(b.buff.get_ushort(), 0x0201);
    EXPECT_TRUE(b.buff.get_bool());
    EXPECT_THROW(b.buff.get_bool(), ZmReadException);
    EXPECT_FALSE(b.buff.get_bool(false));
    EXPECT_THROW(b.buff.get_char(), ZmReadException);
    EXPECT_EQ(b.buff.get_char('d'), 'd');
    EXPECT_THROW(b.buff.get_uchar(), ZmReadException);
    EXPECT_EQ(b.buff.get_uchar(5), 5);
    EXPECT_THROW(b.buff.get_ushort(), ZmReadException);
    EXPECT_EQ(b.buff.get_ushort(3), 3);
    EXPECT_THROW(b.buff.get_uint32(), ZmReadException);
    EXPECT_EQ(b.buff.get_uint32(4u), 4u);
    EXPECT_THROW(b.buff.get_uint64(), ZmReadException);
    EXPECT_THROW(b.buff.get_float(), ZmReadException);
    EXPECT_THROW(b.buff.get_double(), ZmReadException);
}

// Over borrowed bytes every appender throws, even one that would add nothing, such as a zero or
// negative count or a null text. remove keeps the borrowed pointer, and set_int_buffer switches to
// an empty owning buffer that accepts appends again.
TEST(ZmBuff, BorrowedBlockRefusesEveryAppender)
{
    Borrowed b{1, 2};
    EXPECT_FALSE(b.buff.owns_data);
    EXPECT_THROW(b.buff.add("x", 0), ZmReadException);
    EXPECT_THROW(b.buff.add("x", -5), ZmReadException);
    EXPECT_THROW(b.buff.add_char('a'), ZmReadException);
    EXPECT_THROW(b.buff.add_bool(true), ZmReadException);
    EXPECT_THROW(b.buff.add_int(1), ZmReadException);
    EXPECT_THROW(b.buff.add_mem(1, nullptr), ZmReadException);
    EXPECT_THROW(b.buff.add_cstr("a"), ZmReadException);
    EXPECT_THROW(b.buff.add_len_cstr(nullptr), ZmReadException);
    EXPECT_THROW(b.buff.add_len_wstr(u"a"), ZmReadException);
    EXPECT_THROW(b.buff.add_zm_str(nullptr), ZmReadException);
    EXPECT_THROW(b.buff.cpy("a", 1), ZmReadException);
    EXPECT_EQ(b.buff.data_len, 2u);
    b.buff.remove(); // a borrowed block is left alone
    EXPECT_EQ(b.buff.data, b.bytes.data());
    b.buff.set_int_buffer();
    EXPECT_TRUE(b.buff.owns_data);
    EXPECT_EQ(b.buff.data, nullptr);
    b.buff.add_char('x');
    EXPECT_EQ(b.buff.data_len, 1u);
}

// cpy replaces the contents and rewinds the read position. Two bytes fit in the old capacity of
// 10, while 13 do not and the capacity becomes 23.
TEST(ZmBuff, CpyReplacesAndRewinds)
{
    ZmBuff b;
    b.add("0123456789", 10);
    b.cpy("ab", 2);
    EXPECT_EQ(b.data_len, 2u);
    EXPECT_EQ(b.capacity, 10u);
    EXPECT_EQ(b.read_pos, b.data);
    b.cpy("0123456789ABC", 13);
    EXPECT_EQ(b.capacity, 23u);
    EXPECT_EQ(b.get_char(), '0');
}

// The read position survives a move of the block: after one byte is read, a thousand appends
// reallocate, and the next read still gives b.
TEST(ZmBuff, ReadPositionFollowsTheBlockWhenItMoves)
{
    ZmBuff b;
    b.cpy("abc", 3);
    EXPECT_EQ(b.get_char(), 'a');
    for (int i = 0; i < 1000; ++i)
        b.add_char('x');
    EXPECT_EQ(b.get_char(), 'b');
    ZmBuff appendedOnly;
    appendedOnly.add_int(5); // position still null: reads start at the block
    EXPECT_EQ(appendedOnly.get_int(), 5);
}

// One row of the length-prefixed text table: the text, possibly null, and the exact bytes
// expected.
struct LenCstrCase
{
    const char* text;
    std::vector<unsigned char> bytes;
};

class ZmBuffLenCstr : public testing::TestWithParam<LenCstrCase>
{
};

// The two-byte prefix counts the terminator, so abc is 4 and then the text and a 0. An empty text
// is a prefix of 1 and a lone 0, and null is a prefix of 0 alone. Both read back as null.
TEST_P(ZmBuffLenCstr, WritesAndReadsBack)
{
    ZmBuff b;
    b.add_len_cstr(GetParam().text);
    EXPECT_EQ(BytesOf(b), GetParam().bytes);
    b.read_pos = b.data;
    const char* t = b.get_len_cstr();
    bool empty = !GetParam().text || !*GetParam().text;
    if (empty)
    {
        EXPECT_EQ(t, nullptr);
    }
    else
    {
        EXPECT_STREQ(t, GetParam().text);
    }
    EXPECT_EQ(b.remaining(), 0u);
}

INSTANTIATE_TEST_SUITE_P(Table, ZmBuffLenCstr,
                         testing::Values(LenCstrCase{"", V({1, 0, 0})}, LenCstrCase{nullptr, V({0, 0})},
                                         LenCstrCase{"abc", V({4, 0, 'a', 'b', 'c', 0})}),
                         [](const auto& info) {
                             // Names each case by index and text, with null shown as the word
                             // null.
                             return pal::testkit::CaseName(info.index,
                                                           info.param.text ? info.param.text : "null");
                         });

// A wide record is prefixed by its byte count including the two-byte terminator, so ab gives 6.
// Null gives a bare prefix of 0 that reads back as null. The '!' puts the last record at an odd
// offset, so the prefix and the units are read unaligned.
TEST(ZmBuff, LenWstrLayout)
{
    ZmBuff b;
    b.add_len_wstr(u"ab");
    EXPECT_EQ(BytesOf(b), V({6, 0, 0x61, 0, 0x62, 0, 0, 0}));
    b.add_len_wstr(nullptr);
    b.add_char('!'); // makes the next record unaligned
    b.add_len_wstr(u"xyz");
    b.read_pos = b.data;
    char16_t* first = b.dup_len_wstr();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(std::u16string(first), u"ab");
    std::free(first);
    EXPECT_EQ(b.get_len_wstr(), nullptr);
    EXPECT_EQ(b.get_char(), '!');
    char16_t out[8];
    b.set_len_wstr(out);
    EXPECT_EQ(std::u16string(out), u"xyz");
    EXPECT_EQ(b.get_len_wstr(), nullptr); // nothing left
}

TEST(ZmBuff, CstrAndWstr)
{
    ZmBuff b;
    b.add_cstr("hi");
    b.add_cstr(nullptr);
    AnsiString a("ansi");
    b.add_ansi_str(&a);
    b.add_wstr(u"wide");
    b.add_wstr(nullptr);
    b.add_wide_str(UnicodeString(u"more"));
    // Byte counts: 3 for hi and its 0, 1 for a null written as a lone 0, 5 for ansi, 10 for wide,
    // 2 for a null wide terminator and 10 for more.
    EXPECT_EQ(b.data_len, 3u + 1 + 5 + 10 + 2 + 10);
    b.read_pos = b.data;
    EXPECT_STREQ(b.get_cstr(), "hi");
    EXPECT_EQ(b.get_cstr(), nullptr);
    AnsiString back;
    b.set_ansi_str(&back);
    EXPECT_EQ(back, "ansi");
    UnicodeString w;
    b.set_wide_str(&w);
    EXPECT_EQ(w, u"wide");
    EXPECT_EQ(b.get_wstr(), nullptr); // empty: null, moves by 2
    EXPECT_EQ(b.get_wide_str(u"def"), u"more");
    EXPECT_EQ(b.get_wstr(), nullptr); // at the end: null
    EXPECT_EQ(b.get_wide_str(u"def"), u"def");
    b.read_pos = b.data;
    char* dup = b.dup_cstr();
    EXPECT_STREQ(dup, "hi");
    std::free(dup);
}

// A ZmStr is stored as a length-prefixed record. text takes prefix 5 and its 0, and an empty ZmStr
// takes a bare prefix of 0 that reads back with length 0.
TEST(ZmBuff, ZmStrRecords)
{
    ZmBuff b;
    ZmStr s("text"), null;
    b.add_zm_str(&s);
    b.add_zm_str(&null);
    EXPECT_EQ(BytesOf(b), V({5, 0, 't', 'e', 'x', 't', 0, 0, 0}));
    b.read_pos = b.data;
    ZmStr back("old");
    b.set_zm_str(&back);
    EXPECT_STREQ(back.c_str(), "text");
    EXPECT_EQ(back.length(), 4);
    b.set_zm_str(&back);
    EXPECT_EQ(back.length(), 0);
    b.set_zm_str(&back, "dflt"); // nothing left: the default, position unchanged
    EXPECT_STREQ(back.c_str(), "dflt");
    EXPECT_EQ(b.remaining(), 0u);
}

// With a default, a zero prefix still consumes its two bytes. A prefix of 9 asks for more than the
// two bytes after it, so the default is used and only the prefix is consumed, leaving 2.
TEST(ZmBuff, SetZmStrWithDefaultConsumesThePrefix)
{
    Borrowed zero{0, 0, 'z'};
    ZmStr s;
    zero.buff.set_zm_str(&s, "dflt");
    EXPECT_STREQ(s.c_str(), "dflt");
    EXPECT_EQ(zero.buff.get_char(), 'z');
    Borrowed damaged{9, 0, 'a', 'b'};
    damaged.buff.set_zm_str(&s, "d2");
    EXPECT_STREQ(s.c_str(), "d2");
    EXPECT_EQ(damaged.buff.remaining(), 2u);
}

// 3,0,a,b,0 reads as ab, and then 0,0 as empty. Only the single 7 is left after that, fewer than
// the two prefix bytes, so the output is emptied and the position stays.
TEST(ZmBuff, SetLenCstr)
{
    Borrowed b{3, 0, 'a', 'b', 0, 0, 0, 7};
    char out[16] = "junk";
    b.buff.set_len_cstr(out);
    EXPECT_STREQ(out, "ab");
    b.buff.set_len_cstr(out);
    EXPECT_STREQ(out, "");
    EXPECT_EQ(b.buff.remaining(), 1u);
    std::strcpy(out, "junk");
    b.buff.set_len_cstr(out); // fewer than 2 bytes: empty text, position kept
    EXPECT_STREQ(out, "");
    EXPECT_EQ(b.buff.remaining(), 1u);
}

// After the guid, the date and four bytes are consumed, every reader meets an empty rest. get_mem
// and set_mem throw, as does a negative count. get_guid returns its default, and set_zm_date sets
// the date to 0.
TEST(ZmBuff, GuidDateAndBlocks)
{
    ZmBuff b;
    zm::Guid g;
    g.Data1 = 0x01020304;
    g.Data4[7] = 0xEE;
    b.add_guid(g);
    Zm_Short_Date d;
    d.date = 0x30F3;
    b.add_zm_date(&d);
    b.add_mem(4, "wxyz");
    b.read_pos = b.data;
    EXPECT_EQ(b.get_guid(zm::Guid()), g);
    Zm_Short_Date back;
    b.set_zm_date(&back);
    EXPECT_EQ(back.date, 0x30F3);
    char four[4];
    b.set_mem(four, 2);
    EXPECT_EQ(std::string(four, 2), "wx");
    EXPECT_EQ(std::string(b.get_mem(2), 2), "yz");
    EXPECT_THROW(b.get_mem(1), ZmReadException);
    EXPECT_THROW(b.set_mem(nullptr, 1), ZmReadException);
    EXPECT_THROW(b.get_mem(-1), ZmReadException);
    zm::Guid def;
    def.Data2 = 9;
    EXPECT_EQ(b.get_guid(def), def);
    back.date = 5;
    b.set_zm_date(&back);
    EXPECT_EQ(back.date, 0);
}

TEST(ZmBuff, SubBuffers)
{
    ZmBuff inner;
    inner.add_int(42);
    inner.add_cstr("in");
    ZmBuff outer;
    // Writes a four-byte length and then the inner 7 bytes, the int plus in and its 0.
    outer.add_zm_buff(&inner);
    outer.add_char('!');
    outer.read_pos = outer.data;
    ZmBuff sub;
    sub.add_int(1); // its own block is freed when it borrows
    // sub is pointed at those 7 bytes inside outer without owning them, and outer's position moves
    // past them to the '!'.
    EXPECT_TRUE(outer.set_sub_buff(&sub));
    EXPECT_FALSE(sub.owns_data);
    EXPECT_EQ(sub.data_len, 7u);
    EXPECT_EQ(sub.data, outer.data + 4);
    EXPECT_EQ(sub.get_int(), 42);
    EXPECT_STREQ(sub.get_cstr(), "in");
    EXPECT_EQ(outer.get_char(), '!');
    ZmBuff none;
    EXPECT_FALSE(outer.set_sub_buff(&none)); // fewer than 4 bytes
    EXPECT_EQ(none.data_len, 0u);
}

// A length of 10 exceeds the 4 bytes after the prefix, so set_sub_buff throws before touching sub
// or outer's position.
TEST(ZmBuff, SubBufferPastTheEndThrowsAndLeavesTheSubBuffer)
{
    Borrowed b{10, 0, 0, 0, 1, 2, 3, 4};
    ZmBuff sub;
    sub.add_char('k');
    EXPECT_THROW(b.buff.set_sub_buff(&sub), ZmReadException);
    EXPECT_TRUE(sub.owns_data);
    EXPECT_EQ(sub.data_len, 1u);
    EXPECT_EQ(b.buff.remaining(), 8u);
    // The largest value a four-byte prefix can hold must throw as well.
    Borrowed huge{-1, -1, -1, -1, 1};
    EXPECT_THROW(huge.buff.set_sub_buff(&sub), ZmReadException);
}

// Truncated and damaged records: never a read outside the data.
TEST(ZmBuff, DamagedTextRecords)
{
    {
        Borrowed b{'a', 'b'}; // no terminator
        EXPECT_THROW(b.buff.get_cstr(), ZmReadException);
        EXPECT_THROW(b.buff.dup_cstr(), ZmReadException);
        AnsiString s;
        EXPECT_THROW(b.buff.set_ansi_str(&s), ZmReadException);
    }
    {
        // One byte cannot hold a wide terminator: get_wstr gives null and set_wide_str leaves its
        // target.
        Borrowed b{'a'};
        EXPECT_EQ(b.buff.get_wstr(), nullptr);
        UnicodeString s(u"keep");
        b.buff.set_wide_str(&s);
        EXPECT_EQ(s, u"keep");
    }
    {
        Borrowed b{'a', 0, 'b', 0}; // no 0 unit
        EXPECT_EQ(b.buff.get_wstr(), nullptr);
        EXPECT_EQ(b.buff.get_wide_str(u"d"), u"d");
        EXPECT_EQ(b.buff.remaining(), 4u);
    }
    {
        Borrowed b{0x10, 0, 'a', 0}; // prefix 16, two bytes follow
        // The narrow readers throw. The wide readers and the set_ forms give null or empty and
        // leave the position at the prefix.
        EXPECT_THROW(b.buff.get_len_cstr(), ZmReadException);
        EXPECT_THROW(b.buff.dup_len_cstr(), ZmReadException);
        EXPECT_EQ(b.buff.get_len_wstr(), nullptr);
        EXPECT_EQ(b.buff.dup_len_wstr(), nullptr);
        char out[32] = "x";
        b.buff.set_len_cstr(out);
        EXPECT_STREQ(out, "");
        char16_t wout[32] = u"x";
        b.buff.set_len_wstr(wout);
        EXPECT_EQ(wout[0], 0);
        EXPECT_EQ(b.buff.remaining(), 4u);
        ZmStr s("old");
        b.buff.set_zm_str(&s);
        EXPECT_EQ(s.length(), 0);
    }
    {
        Borrowed b{2, 0, 'a', 'b'}; // the record lacks its terminator
        EXPECT_THROW(b.buff.get_len_cstr(), ZmReadException);
        char out[8];
        b.buff.set_len_cstr(out);
        EXPECT_STREQ(out, "a"); // cut to the record
    }
    {
        // A single byte cannot hold the two-byte prefix.
        Borrowed b{1};
        EXPECT_THROW(b.buff.get_len_cstr(), ZmReadException);
        EXPECT_EQ(b.buff.get_len_wstr(), nullptr);
        EXPECT_EQ(b.buff.remaining(), 1u);
    }
    {
        // A prefix of 65535 runs far past the two bytes that follow.
        Borrowed b{0xFF, 0xFF, 'a', 0};
        EXPECT_THROW(b.buff.get_len_cstr(), ZmReadException);
        EXPECT_EQ(b.buff.get_len_wstr(), nullptr);
    }
}

// The largest prefix written is 65534. A longer text is cut to 65533 characters plus its
// terminator, and 40000 wide units also stop at a prefix of 65534 bytes.
TEST(ZmBuff, LongTextsAreCutToFitTheirPrefix)
{
    std::string big(70000, 'q');
    ZmBuff b;
    b.add_len_cstr(big.c_str());
    b.read_pos = b.data;
    EXPECT_EQ(b.get_ushort(), 65534);
    b.read_pos = b.data;
    const char* t = b.get_len_cstr();
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(std::strlen(t), 65533u);
    std::u16string wide(40000, u'w');
    ZmBuff w;
    w.add_len_wstr(wide.c_str());
    w.read_pos = w.data;
    EXPECT_EQ(w.get_ushort(), 65534);
}

// make_space grows to exactly the size asked for and returns the same block when the size already
// fits. Growing keeps the old bytes, as p[199] shows, and reset returns to a null block of size 0.
TEST(ZmDynBuff, GrowsToExactSize)
{
    Zm_Dyn_Buff d;
    EXPECT_EQ(d.size, 0u);
    EXPECT_EQ(d.data, nullptr);
    char* p = d.make_space(200);
    EXPECT_EQ(d.size, 200u);
    std::memset(p, 'a', 200);
    EXPECT_EQ(d.make_space(100), p);
    p = d.make_space(300);
    EXPECT_EQ(d.size, 300u);
    EXPECT_EQ(p[199], 'a');
    d.reset();
    EXPECT_EQ(d.size, 0u);
    EXPECT_EQ(d.data, nullptr);
}

} // namespace
