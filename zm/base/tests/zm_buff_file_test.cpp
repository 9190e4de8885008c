/*
 * Checks ZmBuff's file transfers on one file in a temporary folder. Covered are appending a whole
 * file, writing the buffer over a file and cutting it to that length, and length-prefixed blocks
 * through the zmfl handle functions, including reads whose prefix is huge, cut short or from a bad
 * handle.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <unistd.h>

#include "platform/testkit/temp_folder.h"
#include "zm/base/zm_buff.h"
#include "zm/base/zmfl.h"

namespace
{

// Every helper works on the same file, buff.bin, in the folder that TempFolder::SetUp prepares;
// Path gives it as a UnicodeString for ZmBuff and zmfl.
class ZmBuffFile : public TempFolder
{
protected:
    std::filesystem::path m_path;
    void SetUp() override
    {
        TempFolder::SetUp();
        m_path = L("buff.bin");
    }
    UnicodeString Path() const { return UnicodeString(m_path.u16string()); }
    void Write(const std::string& bytes) const { Put("buff.bin", bytes); }
    std::string Read() const { return Get("buff.bin"); }
};

TEST_F(ZmBuffFile, AddFileNameAppendsTheWholeFile)
{
    Write("hello");
    ZmBuff b;
    b.add_char('>');
    b.add_file_name(Path());
    EXPECT_EQ(std::string(b.data, b.data_len), ">hello");
    b.add_file_name(u"/nonexistent/zm_buff_missing.bin"); // not reported, nothing appended
    EXPECT_EQ(b.data_len, 6u);
    // An empty file appends nothing either.
    Write("");
    b.add_file_name(Path());
    EXPECT_EQ(b.data_len, 6u);
}

TEST_F(ZmBuffFile, GetFileNameWritesTheBufferAndEndsTheFileThere)
{
    Write("a much longer old content");
    ZmBuff b;
    b.add("new", 3);
    // The file is cut to the buffer's three bytes, and an empty buffer leaves an empty file.
    b.get_file_name(Path());
    EXPECT_EQ(Read(), "new");
    ZmBuff empty;
    empty.get_file_name(Path());
    EXPECT_EQ(Read(), "");
}

TEST_F(ZmBuffFile, LengthPrefixedBlocksThroughZmfl)
{
    ZmBuff out;
    out.add_cstr("block");
    int h = zmfl_open(Path().c_str(), ZMFL_O_RDWR | ZMFL_O_CREAT | ZMFL_O_TRUNC, 0);
    ASSERT_GE(h, 0);
    // Writes a four-byte little-endian length, 6, and then the text with its terminator, as the
    // file contents checked at the end show.
    EXPECT_EQ(out.zmfl_write_len_buff(h), 6);
    zmfl_lseek(h, 0, 0);
    ZmBuff in;
    EXPECT_TRUE(in.zmfl_read_len_buff(h));
    EXPECT_EQ(in.data_len, 6u);
    EXPECT_STREQ(in.get_cstr(), "block");
    // At the end of the file: false, the buffer as it was.
    EXPECT_FALSE(in.zmfl_read_len_buff(h));
    EXPECT_EQ(in.data_len, 6u);
    zmfl_close(h);
    EXPECT_EQ(Read(), std::string("\x06\0\0\0block\0", 10));
}

// A prefix far beyond the file fails without allocating for it, and the buffer is emptied with its
// read position at the start. A prefix cut to two bytes fails and keeps the earlier four bytes. A
// handle of -1 fails as well.
TEST_F(ZmBuffFile, HostileLengthAllocatesNothing)
{
    Write(std::string("\xFF\xFF\xFF\x7F"
                      "abc",
                      7));
    int h = zmfl_open(Path().c_str(), ZMFL_O_RDONLY, 0);
    ASSERT_GE(h, 0);
    ZmBuff in;
    in.add_int(1);
    EXPECT_FALSE(in.zmfl_read_len_buff(h));
    EXPECT_EQ(in.data_len, 0u);
    EXPECT_EQ(in.read_pos, in.data);
    EXPECT_LT(in.capacity, 1000u);
    zmfl_close(h);
    Write(std::string("\x02\0", 2)); // the length itself is cut short
    h = zmfl_open(Path().c_str(), ZMFL_O_RDONLY, 0);
    ZmBuff cut;
    cut.add_int(7);
    EXPECT_FALSE(cut.zmfl_read_len_buff(h));
    EXPECT_EQ(cut.data_len, 4u);
    zmfl_close(h);
    EXPECT_FALSE(cut.zmfl_read_len_buff(-1));
}

} // namespace
