/*
 * Tests binary_io's std_ and mmsm_ readers and writers, and ZmBuff's length-prefixed blocks,
 * against a memory-buffered mmsm file in a temporary folder. A layout table pins the exact bytes
 * each writer produces, low byte first. Round-trip tests read values back. Other tests load
 * hand-made images to check short reads, the sticky ok flag, capacity limits and length prefixes
 * larger than the data that follows. SetUp gives each test a fresh empty file, and Load replaces
 * its content and rewinds before a reader runs.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

#include "platform/testkit/temp_folder.h"
#include "zm/base/binary_io.h"
#include "zm/base/mmsm.h"
#include "zm/base/tests/byte_lists.h"
#include "zm/base/zm_buff.h"
#include "zm/base/zm_str.h"
#include "zm/base/zmfl.h"

namespace
{

// A memory-buffered file in a temporary folder, opened as an image.
class BinaryIo : public TempFolder
{
protected:
    std::filesystem::path m_path;
    // Stays -1 until mmsm_open succeeds, so TearDown closes only a handle that was opened.
    int m_h = -1;

    void SetUp() override
    {
        TempFolder::SetUp();
        m_path = L("binio.bin");
        // Create plus truncate gives every test an empty file, whatever a previous run left at
        // that path.
        m_h =
            mmsm_open(m_path.u16string().c_str(), MMSM_MEMORY, ZMFL_O_RDWR | ZMFL_O_CREAT | ZMFL_O_TRUNC, 0);
        // An ASSERT in SetUp ends the test before its body uses a bad handle.
        ASSERT_GE(m_h, 0);
    }
    void TearDown() override
    {
        if (m_h >= 0) mmsm_close(m_h);
        TempFolder::TearDown();
    }
    Bytes Content() const
    {
        uint64_t n = mmsm_filelength(m_h);
        // An empty file is never asked for its buffer, and a null pointer yields empty Bytes.
        const unsigned char* p = n ? mmsm_get_file_buffer(m_h, 0) : nullptr;
        return p ? Bytes(p, p + n) : Bytes();
    }
    // Replaces the content by hand-made bytes and rewinds.
    void Load(const Bytes& bytes)
    {
        // Truncating first keeps a shorter image from leaving old bytes behind it.
        mmsm_chsize(m_h, 0);
        mmsm_lseek(m_h, 0, 0);
        if (!bytes.empty()) mmsm_write(m_h, bytes.data(), static_cast<unsigned>(bytes.size()));
        // The reader must start at offset 0 of the freshly written bytes.
        mmsm_lseek(m_h, 0, 0);
    }
    void Rewind() { mmsm_lseek(m_h, 0, 0); }
};

struct LayoutCase
{
    const char* name;
    bool (*write)(int h);
    Bytes bytes;
};

// Combines the file fixture with a parameter, so each LayoutCase runs on its own fresh file.
class BinaryIoLayout : public BinaryIo, public testing::WithParamInterface<LayoutCase>
{
};

TEST_P(BinaryIoLayout, WritesTheBytes)
{
    EXPECT_TRUE(GetParam().write(m_h));
    EXPECT_EQ(Content(), GetParam().bytes);
    // Every writer must also leave the file marked dirty.
    EXPECT_TRUE(mmsm_is_dirty(m_h));
}

// The shown layouts are as follows. len_str writes a 16-bit length that counts the terminator and
// then the terminated bytes, so "abc" gives 4. len_wstr counts the UTF-16 bytes plus the
// terminator, so "ab" gives 6. wstring writes a 32-bit character count and no terminator. string,
// zmstr, char_tbl and char_str write a 16-bit count without the terminator, then the text and a
// zero. Null or empty strings write only zeros. The last lambda names each instance after its
// case.
INSTANTIATE_TEST_SUITE_P(
    Table, BinaryIoLayout,
    testing::Values(
        LayoutCase{"len_str", [](int h) { return std_write_len_str(h, "abc"); }, V({4, 0, 'a', 'b', 'c', 0})},
        LayoutCase{"len_str_null", [](int h) { return std_write_len_str(h, nullptr); }, V({0, 0})},
        LayoutCase{"len_wstr", [](int h) { return std_write_len_wstr(h, u"ab"); },
                   V({6, 0, 'a', 0, 'b', 0, 0, 0})},
        LayoutCase{"len_wstr_null", [](int h) { return std_write_len_wstr(h, nullptr); }, V({0, 0})},
        LayoutCase{"wstring", [](int h) { return std_write_wstring(h, u"ab"); },
                   V({2, 0, 0, 0, 'a', 0, 'b', 0})},
        LayoutCase{"wstring_empty", [](int h) { return std_write_wstring(h, u""); }, V({0, 0, 0, 0})},
        LayoutCase{"string_empty", [](int h) { return std_write_string(h, AnsiString()); }, V({0, 0})},
        LayoutCase{"string", [](int h) { return std_write_string(h, AnsiString("ab")); },
                   V({2, 0, 'a', 'b', 0})},
        LayoutCase{"zmstr_empty", [](int h) { return std_write_zmstr(h, ZmStr()); }, V({0, 0})},
        LayoutCase{"zmstr", [](int h) { return std_write_zmstr(h, ZmStr("xy")); }, V({2, 0, 'x', 'y', 0})},
        LayoutCase{"bool", [](int h) { return std_write_bool(h, true); }, V({1})},
        LayoutCase{"short", [](int h) { return std_write_short(h, -2); }, V({0xFE, 0xFF})},
        LayoutCase{"int", [](int h) { return std_write_int(h, 0x01020304); }, V({4, 3, 2, 1})},
        LayoutCase{"long", [](int h) { return std_write_long(h, -1); }, V({0xFF, 0xFF, 0xFF, 0xFF})},
        LayoutCase{"uint32", [](int h) { return std_write_uint32(h, 0x80000000u); }, V({0, 0, 0, 0x80})},
        LayoutCase{"double",
                   [](int h)
                   {
                       // std_write_double takes a pointer, so the value needs a variable; 2.0 as
                       // an IEEE 754 double has 0x40 as its high byte.
                       double d = 2.0;
                       return std_write_double(h, &d);
                   },
                   V({0, 0, 0, 0, 0, 0, 0, 0x40})},
        LayoutCase{"char_tbl", [](int h) { return mmsm_write_char_tbl(h, "ab"); }, V({2, 0, 'a', 'b', 0})},
        LayoutCase{"wchar_tbl", [](int h) { return mmsm_write_wchar_tbl(h, u"ab"); },
                   V({4, 0, 'a', 0, 'b', 0, 0})},
        LayoutCase{"mstring_empty", [](int h) { return mmsm_write_string(h, UnicodeString()); },
                   V({0, 0, 0})},
        LayoutCase{"char_str_null", [](int h) { return mmsm_write_char_str(h, nullptr); }, V({0, 0})},
        LayoutCase{"char_str", [](int h) { return mmsm_write_char_str(h, "ab"); }, V({2, 0, 'a', 'b', 0})},
        LayoutCase{"uint64", [](int h) { return mmsm_write_uint64(h, 0x0102030405060708ULL); },
                   V({8, 7, 6, 5, 4, 3, 2, 1})}),
    [](const testing::TestParamInfo<LayoutCase>& info) { return std::string(info.param.name); });

TEST_F(BinaryIo, StatusStyleRoundTrip)
{
    double d = 1.5;
    // These writers return bool, and && stops at the first failure.
    ASSERT_TRUE(std_write_bool(m_h, true) && std_write_short(m_h, -3) && std_write_int(m_h, 7) &&
                std_write_long(m_h, -9) && std_write_double(m_h, &d) && std_write_uchar(m_h, 200) &&
                std_write_uint32(m_h, 42));
    Rewind();
    bool b = false;
    short s = 0;
    int i = 0;
    LONG l = 0;
    double back = 0;
    EXPECT_TRUE(std_read_bool(m_h, &b));
    EXPECT_TRUE(b);
    EXPECT_TRUE(std_read_short(m_h, &s));
    EXPECT_EQ(s, -3);
    EXPECT_TRUE(std_read_int(m_h, &i));
    EXPECT_EQ(i, 7);
    EXPECT_TRUE(std_read_long(m_h, &l));
    EXPECT_EQ(l, -9);
    EXPECT_TRUE(std_read_double(m_h, &back));
    EXPECT_EQ(back, 1.5);
    // The uchar and uint32 readers return the value itself and report failure through the ok flag
    // instead.
    bool ok = true;
    EXPECT_EQ(std_check_uchar(m_h, &ok), 200); // looked at only
    EXPECT_EQ(std_read_uchar(m_h, &ok), 200);
    EXPECT_EQ(std_read_uint32(m_h, &ok), 42u);
    EXPECT_TRUE(ok);
    // At the end of the data, a failed read zeroes its output, so 5 becomes 0 and true becomes
    // false.
    i = 5;
    EXPECT_FALSE(std_read_int(m_h, &i));
    EXPECT_EQ(i, 0);
    b = true;
    EXPECT_FALSE(std_read_bool(m_h, &b));
    EXPECT_FALSE(b);
}

TEST_F(BinaryIo, StickyFlagStaysCleared)
{
    // Four bytes hold the int 1, and only one byte is left for the next int.
    Load(V({1, 0, 0, 0, 9}));
    bool ok = true;
    EXPECT_EQ(std_read_int(m_h, &ok), 1);
    EXPECT_EQ(std_read_int(m_h, &ok), 0); // one byte left: short
    EXPECT_FALSE(ok);
    // Later reads all return 0 and none of them set ok back to true.
    EXPECT_EQ(std_read_uchar(m_h, &ok), 0);
    EXPECT_EQ(std_read_short(m_h, &ok), 0);
    EXPECT_EQ(std_read_uint32(m_h, &ok), 0u);
    EXPECT_EQ(std_check_uchar(m_h, &ok), 0);
    EXPECT_FALSE(ok);
    EXPECT_EQ(std_read_int(m_h, static_cast<bool*>(nullptr)), 0); // a null flag is accepted
    EXPECT_EQ(std_read_uint32(m_h, static_cast<bool*>(nullptr)), 0u);
}

TEST_F(BinaryIo, BuffersSkipAndSeekBack)
{
    Load(V({1, 2, 3, 4, 5}));
    unsigned char buf[4] = {};
    // A null destination fails even though bytes are available.
    EXPECT_FALSE(std_read_buffer(m_h, nullptr, 2));
    // Skips byte 1, so the read takes bytes 2 and 3 and leaves the position at offset 3.
    EXPECT_TRUE(std_skip_buffer(m_h, 1));
    EXPECT_TRUE(std_read_buffer(m_h, buf, 2));
    EXPECT_EQ(buf[0], 2);
    // Seeking back 2 from offset 3 returns the new offset, 1.
    EXPECT_EQ(std_seek_back(m_h, 2), 1u);
    // Only four bytes remain from offset 1, so a five-byte read fails.
    EXPECT_FALSE(std_read_buffer(m_h, buf, 5));
    // A null source fails the write too.
    EXPECT_FALSE(std_write_buffer(m_h, nullptr, 1));
}

TEST_F(BinaryIo, LenStrCapacity)
{
    Load(V({4, 0, 'a', 'b', 'c', 0}));
    char buf[8] = "zzzzzzz";
    bool ok = true;
    EXPECT_FALSE(std_read_len_str(m_h, buf, 4, &ok)); // prefix 4 needs more than 4
    EXPECT_FALSE(ok);
    // A refused length clears ok and leaves the buffer untouched.
    EXPECT_STREQ(buf, "zzzzzzz");
    // Prefix 3 (two characters plus the terminator) fits a capacity of 4.
    Load(V({3, 0, 'a', 'b', 0}));
    ok = true;
    EXPECT_TRUE(std_read_len_str(m_h, buf, 4, &ok));
    EXPECT_STREQ(buf, "ab");
    Load(V({0, 0}));
    EXPECT_TRUE(std_read_len_str(m_h, buf, 4, &ok));
    EXPECT_STREQ(buf, "ab"); // a zero prefix leaves the buffer
    Load(V({3, 0, 'a'}));    // cut short
    // A body cut short fails, but it still leaves the buffer as an empty string.
    EXPECT_FALSE(std_read_len_str(m_h, buf, 8, &ok));
    EXPECT_STREQ(buf, "");
}

TEST_F(BinaryIo, LenWstrCapacity)
{
    // u"abc" writes the prefix 8: three characters of two bytes each plus a two-byte terminator.
    ASSERT_TRUE(std_write_len_wstr(m_h, u"abc"));
    Rewind();
    char16_t buf[8];
    bool ok = true;
    EXPECT_FALSE(std_read_len_wstr(m_h, buf, 4, &ok)); // 8 bytes need more than 4 characters
    Rewind();
    ok = true;
    // The capacity must exceed the prefix's count in characters. The 8 bytes are 4 characters, so
    // a capacity of 4 fails and 5 succeeds.
    EXPECT_TRUE(std_read_len_wstr(m_h, buf, 5, &ok));
    EXPECT_EQ(std::u16string(buf), u"abc");
}

TEST_F(BinaryIo, StringsRoundTrip)
{
    ZmStr z("zm text");
    ASSERT_TRUE(std_write_zmstr(m_h, z) && std_write_string(m_h, AnsiString("ansi")) &&
                std_write_wstring(m_h, u"wide") && std_write_zmstr(m_h, ZmStr()) &&
                std_write_string(m_h, AnsiString()) && std_write_wstring(m_h, u""));
    Rewind();
    ZmStr zb("old text");
    AnsiString a;
    UnicodeString w;
    // The read replaces zb's old, longer text and its length.
    EXPECT_TRUE(std_read_zmstr(m_h, &zb));
    EXPECT_STREQ(zb.c_str(), "zm text");
    EXPECT_EQ(zb.length(), 7);
    EXPECT_TRUE(std_read_string(m_h, &a));
    EXPECT_EQ(a, "ansi");
    EXPECT_TRUE(std_read_wstring(m_h, &w));
    EXPECT_EQ(w, u"wide");
    EXPECT_TRUE(std_read_zmstr(m_h, &zb));
    EXPECT_EQ(zb.length(), 0);
    // An empty zmstr read back still has a non-null text pointer.
    EXPECT_NE(zb.text, nullptr);
    EXPECT_TRUE(std_read_string(m_h, &a)); // empty: unchanged
    EXPECT_EQ(a, "ansi");
    // Like the empty AnsiString, the empty wide string leaves w as it was.
    EXPECT_TRUE(std_read_wstring(m_h, &w));
    EXPECT_EQ(w, u"wide");
}

TEST_F(BinaryIo, HostileLengthsAllocateNothing)
{
    struct Case
    {
        const char* name;
        Bytes bytes;
        bool (*read)(int h);
    };
    // Static buffers let the captureless lambdas convert to the plain function pointer in Case.
    static char16_t wideBuf[8];
    static char narrowBuf[8];
    // Each image declares more than follows it or more than the destination holds. The lengths
    // include 0xFFFFFFFF characters and 0x80000000 characters, whose byte count wraps 32 bits to
    // 0. Others are 0x20 bytes for an 8-element table, an odd byte count of 3 for wide text, and a
    // prefix cut to one byte.
    const Case cases[] = {
        {"wstring", V({0xFF, 0xFF, 0xFF, 0xFF, 'a', 0}),
         [](int h)
         {
             UnicodeString s;
             return std_read_wstring(h, &s);
         }},
        {"wstring_wraps", V({0, 0, 0, 0x80, 'a', 0}),
         [](int h)
         {
             UnicodeString s;
             return std_read_wstring(h, &s);
         }},
        {"zmstr", V({0xFF, 0xFF, 'a'}),
         [](int h)
         {
             ZmStr s;
             return std_read_zmstr(h, &s);
         }},
        {"string", V({0x10, 0, 'a'}),
         [](int h)
         {
             AnsiString s;
             return std_read_string(h, &s);
         }},
        {"char_tbl", V({0xFF, 0xFF, 'a', 0}), [](int h) { return mmsm_read_char_tbl(h, narrowBuf, 8); }},
        {"char_tbl_long", V({0x20, 0, 'a'}), [](int h) { return mmsm_read_char_tbl(h, narrowBuf, 8); }},
        {"wchar_tbl", V({0x20, 0, 'a', 0}), [](int h) { return mmsm_read_wchar_tbl(h, wideBuf, 8); }},
        {"wchar_tbl_odd", V({3, 0, 'a', 0, 'b', 0}),
         [](int h) { return mmsm_read_wchar_tbl(h, wideBuf, 8); }},
        {"mstring", V({0xFE, 0xFF, 'a'}),
         [](int h)
         {
             UnicodeString s;
             return mmsm_read_string(h, &s);
         }},
        {"char_str", V({0xFF, 0x7F, 'a'}),
         [](int h)
         {
             char* s = nullptr;
             bool r = mmsm_read_char_str(h, &s);
             std::free(s);
             return r;
         }},
        {"prefix_cut", V({1}),
         [](int h)
         {
             char16_t b[4];
             return std_read_len_wstr(h, b, 4, nullptr);
         }},
    };
    for (const Case& c : cases)
    {
        Load(c.bytes);
        // Streaming the name labels which case failed.
        EXPECT_FALSE(c.read(m_h)) << c.name;
    }
}

TEST_F(BinaryIo, MmsmTypedAccessors)
{
    ASSERT_TRUE(mmsm_write_byte(m_h, 7) && mmsm_write_short(m_h, -5) && mmsm_write_int(m_h, -6) &&
                mmsm_write_uint32(m_h, 8) && mmsm_write_uint64(m_h, 9) && mmsm_write_bool(m_h, true) &&
                mmsm_write_double(m_h, 0.5) && mmsm_write_buffer(m_h, "xyz", 3) &&
                mmsm_write_char_tbl(m_h, "tbl") && mmsm_write_wchar_tbl(m_h, u"wtbl") &&
                mmsm_write_string(m_h, u"ustr") && mmsm_write_char_str(m_h, "heap") &&
                mmsm_write_char_str(m_h, ""));
    Rewind();
    unsigned char b = 0;
    short s = 0;
    int i = 0;
    uint32_t u = 0;
    uint64_t q = 0;
    bool flag = false;
    double d = 0;
    char buf[4] = {};
    EXPECT_TRUE(mmsm_read_byte(m_h, &b) && mmsm_read_short(m_h, &s) && mmsm_read_int(m_h, &i) &&
                mmsm_read_uint32(m_h, &u) && mmsm_read_uint64(m_h, &q) && mmsm_read_bool(m_h, &flag) &&
                mmsm_read_double(m_h, &d) && mmsm_read_buffer(m_h, buf, 3));
    EXPECT_EQ(b, 7);
    EXPECT_EQ(s, -5);
    EXPECT_EQ(i, -6);
    EXPECT_EQ(u, 8u);
    EXPECT_EQ(q, 9u);
    EXPECT_TRUE(flag);
    EXPECT_EQ(d, 0.5);
    EXPECT_EQ(std::string(buf, 3), "xyz");
    // These calls give no capacity, so the buffers are sized for any 16-bit byte length.
    std::vector<char> narrow(65536);
    EXPECT_TRUE(mmsm_read_char_tbl(m_h, narrow.data()));
    EXPECT_STREQ(narrow.data(), "tbl");
    std::vector<char16_t> wide(32768);
    EXPECT_TRUE(mmsm_read_wchar_tbl(m_h, wide.data()));
    EXPECT_EQ(std::u16string(wide.data()), u"wtbl");
    UnicodeString us;
    EXPECT_TRUE(mmsm_read_string(m_h, &us));
    EXPECT_EQ(us, u"ustr");
    char* heap = static_cast<char*>(std::malloc(4)); // freed by the reader
    EXPECT_TRUE(mmsm_read_char_str(m_h, &heap));
    EXPECT_STREQ(heap, "heap");
    // An empty heap string reads back as null.
    EXPECT_TRUE(mmsm_read_char_str(m_h, &heap));
    EXPECT_EQ(heap, nullptr);
    // A zero-length read into null succeeds; the following byte read fails because all data is
    // consumed.
    EXPECT_TRUE(mmsm_read_buffer(m_h, nullptr, 0));
    EXPECT_FALSE(mmsm_read_byte(m_h, &b));
}

TEST_F(BinaryIo, MmsmShortReadCopiesWhatIsLeft)
{
    Load(V({1, 2}));
    int i = 0;
    // The short read fails, yet it copies both bytes into the low end of i and advances to offset
    // 2.
    EXPECT_FALSE(mmsm_read_int(m_h, &i));
    EXPECT_EQ(i, 0x0201);
    EXPECT_EQ(mmsm_lseek(m_h, 0, 1), 2u);
    bool flag = true;
    // With nothing left, the bool read fails and also sets the flag to false.
    EXPECT_FALSE(mmsm_read_bool(m_h, &flag));
    EXPECT_FALSE(flag);
}

TEST_F(BinaryIo, ZmBuffLengthPrefixedBlocks)
{
    ZmBuff out;
    // add_cstr stores the terminator too, so data_len comes back as 8 for the 7-character text.
    out.add_cstr("payload");
    ZmBuff empty;
    EXPECT_TRUE(out.std_write_len_buff(m_h));
    // An empty buffer writes a block with a zero length.
    EXPECT_TRUE(empty.std_write_len_buff(m_h));
    Rewind();
    ZmBuff in;
    EXPECT_TRUE(in.std_read_len_buff(m_h));
    EXPECT_EQ(in.data_len, 8u);
    EXPECT_STREQ(in.get_cstr(), "payload");
    EXPECT_TRUE(in.std_read_len_buff(m_h));
    EXPECT_EQ(in.data_len, 0u);
    EXPECT_FALSE(in.std_read_len_buff(m_h)); // at the end
    Rewind();
    ZmBuff mem;
    mem.add_int(3);
    // The memory read replaces the int added before and leaves the buffer not owning its data.
    EXPECT_TRUE(mem.std_read_mem_len_buff(m_h));
    EXPECT_FALSE(mem.owns_data);
    EXPECT_EQ(mem.data_len, 8u);
    EXPECT_STREQ(mem.get_cstr(), "payload");
}

TEST_F(BinaryIo, ZmBuffHostileBlockLengths)
{
    // A length of 0xFFFFFFF0 followed by two bytes must fail before allocating, which the capacity
    // staying under 100 confirms.
    Load(V({0xF0, 0xFF, 0xFF, 0xFF, 'a', 'b'}));
    ZmBuff in;
    EXPECT_FALSE(in.std_read_len_buff(m_h));
    EXPECT_EQ(in.data_len, 0u);
    EXPECT_LT(in.capacity, 100u);
    Rewind();
    ZmBuff mem;
    EXPECT_FALSE(mem.std_read_mem_len_buff(m_h));
    // A failed memory read keeps the buffer owning its own storage.
    EXPECT_TRUE(mem.owns_data);
    // Two bytes are too few for the four-byte length prefix, so both readers fail.
    Load(V({1, 0}));
    EXPECT_FALSE(mem.std_read_mem_len_buff(m_h));
    EXPECT_FALSE(in.std_read_len_buff(m_h));
}

} // namespace
