/*
 * Checks the ZM file header: its fixed byte layout and defaults, the version read from its name,
 * the result codes of test_zm_header, four-line description packing, and the functions that
 * create, open, check and close headed files. An open takes mode bits plus expected flags, version
 * and kind. It either returns a handle, which for some modes raises the open_counter byte on disk,
 * or returns -1 and sets zm_file_error to a negative code without changing the file. Closing
 * lowers the counter again. The TempFolder fixture supplies paths (W, L) and raw Put/Get/Exists
 * access, so tests can compare disk bytes directly.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/testkit/temp_folder.h"
#include "zm/base/mmsm.h"
#include "zm/base/zm_header.h"
#include "zm/base/zmfl.h"

namespace
{

// Raw in-memory bytes of a header, exactly ZM_HEADER_SIZE long, for comparison with the expected
// disk layout.
std::string Bytes(const ZM_HEADER& h)
{
    return std::string(reinterpret_cast<const char*>(&h), ZM_HEADER_SIZE);
}

TEST(ZmHeader, DefaultLayout)
{
    ZM_HEADER h;
    std::string b = Bytes(h);
    // Layout: magic at 0-1, kind at 2, version and sub-version as little-endian 16-bit values at 3
    // and 5, open counter at 7, byte 8 (set to 0x80 by container files), 19-byte name at 9, notice
    // from 28.
    EXPECT_EQ(b.substr(0, 2), "ZM");
    EXPECT_EQ(b[2], 0);                                    // kind
    EXPECT_EQ(b.substr(3, 2), std::string("\x01\x00", 2)); // version 1
    EXPECT_EQ(b.substr(5, 2), std::string("\x01\x00", 2)); // sub-version 1
    EXPECT_EQ(b[7], 0);
    EXPECT_EQ(b[8], 0);
    EXPECT_EQ(b.substr(9, 19), std::string("ZM_FILE") + std::string(12, '\0'));
    EXPECT_EQ(std::string(&b[28]), ZM_MAKER_NOTICE);
    EXPECT_LT(std::strlen(ZM_MAKER_NOTICE), 30u);
    EXPECT_EQ(b.substr(28 + std::strlen(ZM_MAKER_NOTICE)),
              std::string(ZM_HEADER_SIZE - 28 - std::strlen(ZM_MAKER_NOTICE), '\0'));
    // size_of_ex is ZM_HEADER_SIZE (293) plus ext_size, so an ext_size of 10 below gives 303.
    EXPECT_EQ(h.size_of_ex(), 293u);
    EXPECT_TRUE(has_zembrel_word(&h));
    // has_zembrel_word depends on the notice; blanking its first byte makes it fail.
    h.notice[0] = 0;
    EXPECT_FALSE(has_zembrel_word(&h));

    // Only the low 16 bits of the version are kept, so 0x10203 becomes 0x0203; the name is cut to
    // 19 bytes with no terminator.
    ZM_HEADER k(7, 0x10203, "A name longer than nineteen");
    EXPECT_EQ(k.kind, 7);
    EXPECT_EQ(int(k.version), 0x0203);
    EXPECT_EQ(std::string(k.name, 19), "A name longer than ");
    k.ext_size = 10;
    EXPECT_EQ(k.size_of_ex(), 303u);
}

TEST(ZmHeader, Defaults)
{
    // set_defaults is process-wide state read by later default-constructed headers, so the end of
    // the test restores the values DefaultLayout expects.
    ZM_HEADER::set_defaults(3, 4, "Custom default name!");
    ZM_HEADER h;
    EXPECT_EQ(int(h.version), 3);
    EXPECT_EQ(int(h.sub_version), 4);
    EXPECT_EQ(std::string(h.name, 19), "Custom default name");
    ZM_HEADER::set_defaults(1, 1, "ZM_FILE");
}

// The version comes from a number in the name, scaled to hundredths: "x 3.5" gives 350, "v12"
// gives 1200, and a comma works as the decimal point. No number gives 0.
TEST(ZmHeader, VersionFromName)
{
    struct Case
    {
        const char* name;
        int version;
    } cases[] = {{"x 3.5", 350}, {"file 2.15", 215}, {"v12", 1200}, {"none", 0}, {"", 0}, {"a 1,25", 125}};
    for (const Case& c : cases)
    {
        ZM_HEADER h;
        std::memset(h.name, 0, sizeof h.name);
        // strncpy leaves the last name byte zero, so every case is terminated.
        std::strncpy(h.name, c.name, sizeof h.name - 1);
        EXPECT_EQ(get_header_version(&h), c.version) << c.name;
    }
    ZM_HEADER full;
    std::memset(full.name, 'x', sizeof full.name); // 19 letters, no terminator
    // A name filling all 19 bytes with no digits still gives 0.
    EXPECT_EQ(get_header_version(&full), 0);
}

TEST(ZmHeader, Tests)
{
    // Flag bit 1 compares the kind (-3), bit 2 the version (-4), and bit 4 refuses an open counter
    // (-6). A wrong version on a file in use gives -5 when bits 2 and 4 are both set. A bad magic
    // gives -2 whatever the flags. For example {7,2,6,1} fails on kind before the counter is
    // looked at.
    ZM_HEADER h(5, 2, nullptr);
    struct Case
    {
        int flags, version, kind, counter;
        bool magic;
        int code;
    } cases[] = {
        {0, 0, 0, 0, true, 0},  {0, 0, 0, 0, false, -2}, {7, 2, 6, 1, true, -3}, {1, 9, 5, 0, true, 0},
        {2, 3, 0, 0, true, -4}, {6, 3, 0, 1, true, -5},  {6, 3, 0, 0, true, -4}, {4, 0, 0, 1, true, -6},
        {7, 2, 5, 0, true, 0},  {7, 2, 5, 2, true, -6},
    };
    for (const Case& c : cases)
    {
        h.open_counter = static_cast<uint8_t>(c.counter);
        h.magic[0] = c.magic ? 'Z' : 'X';
        EXPECT_EQ(test_zm_header(&h, c.flags, c.version, static_cast<ZMFL_type>(c.kind)), c.code)
            << c.flags << " " << c.version << " " << c.kind;
    }
    // Result 1 means the first major.minor pair is older, 2 equal and 3 newer.
    EXPECT_EQ(zmfl_compare_version(1, 5, 2, 0), 1);
    EXPECT_EQ(zmfl_compare_version(2, 1, 2, 3), 1);
    EXPECT_EQ(zmfl_compare_version(2, 3, 2, 3), 2);
    EXPECT_EQ(zmfl_compare_version(3, 0, 2, 9), 3);
    EXPECT_EQ(zmfl_compare_version(2, 4, 2, 3), 3);
}

TEST(ZmHeader, PackAndUnpackDescription)
{
    std::string text;
    for (int i = 0; text.size() < 120; ++i)
        text += (text.empty() ? "" : " ") + std::string("word") + std::to_string(i);
    text.resize(120);
    // A trailing space could not survive the round trip, so the last character is made a letter.
    if (text.back() == ' ') text.back() = 'x';
    // Four slots of 56 bytes: at most 55 characters each, plus a terminator.
    char desc[4][56];
    zmfl_pack_header_description(desc, text.c_str());
    int lines = 0;
    for (auto& line : desc)
    {
        ASSERT_NE(std::memchr(line, 0, 56), nullptr);
        EXPECT_LE(std::strlen(line), 55u);
        if (*line) ++lines;
    }
    // The 120 characters take three lines, and unpacking joins the lines with single spaces to
    // give the text back exactly.
    EXPECT_EQ(lines, 3);
    ZMFL_HDR_STRING out;
    zmfl_unpack_header_description(out, desc);
    EXPECT_EQ(std::string(out), text);

    // Both CRLF and LF start a new line.
    zmfl_pack_header_description(desc, "first\r\nsecond\nthird\nfourth\nfifth");
    EXPECT_STREQ(desc[0], "first");
    EXPECT_STREQ(desc[1], "second");
    EXPECT_STREQ(desc[3], "fourth"); // further lines are dropped
    zmfl_unpack_header_description(out, desc);
    EXPECT_STREQ(out, "first second third fourth");

    // A word longer than a line is cut, never overflowing its slot.
    std::string longWord(80, 'w');
    zmfl_pack_header_description(desc, longWord.c_str());
    EXPECT_EQ(std::strlen(desc[0]), 55u);

    // One unbroken text over the whole area.
    char raw[4][56];
    // With no terminators anywhere, unpacking yields 223 characters, one short of the 224-byte
    // area.
    std::memset(raw, 'r', sizeof raw);
    zmfl_unpack_header_description(out, raw);
    EXPECT_EQ(std::string(out), std::string(223, 'r'));

    ZM_HEADER h;
    zmfl_pack_header_description(h.desc, "one\ntwo\n\nfour");
    // The lines are joined with newlines, stopping at the first empty line; the caller frees the
    // result.
    char* full = strdup_full_header_description(&h);
    EXPECT_STREQ(full, "one\ntwo");
    std::free(full);
    // Only the file name goes in, without folder or final extension, stored as single-byte text.
    zmfl_put_filename_into_header_dsc(&h, u"C:\\dir\\Łódź plan.v2.zm");
    EXPECT_STREQ(h.desc[0], "\xA3\xF3"
                            "d\x9F plan.v2");
    // A null text leaves the description empty.
    zmfl_pack_header_description(h.desc, nullptr);
    EXPECT_EQ(h.desc[0][0], 0);
}

using ZmHeaderFiles = TempFolder;

// Raw header bytes with a chosen kind, version and counter, for writing damaged or in-use files
// directly.
std::string HeaderBytes(uint8_t kind, int16_t version, uint8_t counter)
{
    ZM_HEADER h(kind, version, "T");
    h.open_counter = counter;
    return Bytes(h);
}

TEST_F(ZmHeaderFiles, CreateOpenCountClose)
{
    ZM_HEADER h(0, 1, "Created");
    // Create replaces the header's version and kind with 4 and 9 and writes it with counter 1; the
    // handle has access 1.
    int f = mmsm_create_zm_file(W("c.zm").c_str(), MMSM_PASS_THROUGH, &h, 4, 9);
    ASSERT_GE(f, 0);
    EXPECT_EQ(zm_file_error, 0);
    EXPECT_EQ(h.kind, 9);
    EXPECT_EQ(int(h.version), 4);
    EXPECT_EQ(h.open_counter, 1);
    EXPECT_EQ(zmfl_get_access(f), 1);
    mmsm_write(f, "body", 4);
    close_zm_file(f);
    std::string disk = Get("c.zm");
    // 297 bytes are the 293-byte header followed by the 4 body bytes mmsm_write put right after
    // it.
    ASSERT_EQ(disk.size(), 297u);
    EXPECT_EQ(disk[7], 0); // closing lowered the counter
    EXPECT_EQ(disk.substr(293), "body");

    struct Mode
    {
        int mode;
        int counterWhileOpen;
    } modes[] = {{0, 1}, {1, 1}, {3, 0}, {1 | 8, 0}};
    for (const Mode& m : modes)
    {
        ZM_HEADER got;
        int o = mmsm_open_zm_file(W("c.zm").c_str(), MMSM_PASS_THROUGH, m.mode, &got, 1, 0, 9);
        ASSERT_GE(o, 0) << m.mode;
        EXPECT_EQ(zmfl_get_access(o), m.mode & 3);
        EXPECT_EQ(Get("c.zm")[7], m.counterWhileOpen) << m.mode;
        close_zm_file(o);
        EXPECT_EQ(Get("c.zm")[7], 0) << m.mode;
    }
    // A file in use refuses openers that test for it.
    int o = mmsm_open_zm_file(W("c.zm").c_str(), MMSM_PASS_THROUGH, 0, nullptr, 0, 0, 0);
    // The mode-0 opener above holds the counter at 1, so flag 4 refuses both the open and the
    // check with -6.
    EXPECT_EQ(mmsm_open_zm_file(W("c.zm").c_str(), MMSM_PASS_THROUGH, 3, nullptr, 4, 0, 0), -1);
    EXPECT_EQ(zm_file_error, -6);
    EXPECT_EQ(zmfl_check_file(W("c.zm").c_str(), 4, 0), -6);
    close_zm_file(o);
    // After closing, flags 4|1 with kind 9 pass, and expecting kind 8 gives -3.
    EXPECT_EQ(zmfl_check_file(W("c.zm").c_str(), 4 | 1, 9), 0);
    EXPECT_EQ(zmfl_check_file(W("c.zm").c_str(), 1, 8), -3);
    // An invalid handle reports access 3, and closing it returns 0.
    EXPECT_EQ(zmfl_get_access(-1), 3);
    EXPECT_EQ(close_zm_file(-1), 0);
}

TEST_F(ZmHeaderFiles, OpenFailures)
{
    EXPECT_EQ(mmsm_open_zm_file(W("missing").c_str(), MMSM_PASS_THROUGH, 0, nullptr, 0, 0, 0), -1);
    EXPECT_EQ(zm_file_error, -1);
    // A missing file gives -1 in mode 0 and -11 in mode 3.
    EXPECT_EQ(mmsm_open_zm_file(W("missing").c_str(), MMSM_PASS_THROUGH, 3, nullptr, 0, 0, 0), -1);
    EXPECT_EQ(zm_file_error, -11);
    Put("ro.zm", HeaderBytes(0, 1, 0));
    chmod(L("ro.zm").c_str(), 0444);
    // A read-only file refuses mode 0 with -9 but opens in mode 2.
    EXPECT_EQ(mmsm_open_zm_file(W("ro.zm").c_str(), MMSM_PASS_THROUGH, 0, nullptr, 0, 0, 0), -1);
    EXPECT_EQ(zm_file_error, -9);
    int r = mmsm_open_zm_file(W("ro.zm").c_str(), MMSM_PASS_THROUGH, 2, nullptr, 0, 0, 0);
    EXPECT_GE(r, 0); // read-only modes are fine
    close_zm_file(r);

    struct Damaged
    {
        const char* name;
        std::string bytes;
        int code;
    } damaged[] = {
        {"empty", "", -2},
        {"short", "ZM\x01", -2},
        {"wrong magic", "MZ" + HeaderBytes(0, 1, 0).substr(2), -2},
        {"wrong kind", HeaderBytes(3, 1, 0), -3},
        {"wrong version", HeaderBytes(2, 7, 0), -4},
        {"wrong version in use", HeaderBytes(2, 7, 1), -5},
        {"in use", HeaderBytes(2, 1, 1), -6},
    };
    for (const Damaged& d : damaged)
    {
        Put("d.zm", d.bytes);
        // Flags 7 expect version 1 and kind 2 and refuse a file in use. A failed open must leave
        // no handle registered and no byte changed.
        int h = mmsm_open_zm_file(W("d.zm").c_str(), MMSM_PASS_THROUGH, 1, nullptr, 7, 1, 2);
        EXPECT_EQ(h, -1) << d.name;
        EXPECT_EQ(zm_file_error, d.code) << d.name;
        EXPECT_FALSE(zmfl_is_opened(W("d.zm").c_str())) << d.name;
        EXPECT_EQ(Get("d.zm"), d.bytes) << d.name; // the counter is not touched
    }
    // A container whose body is damaged does not open as an image.
    Put("bad.zm", HeaderBytes(0, 1, 0).replace(8, 1, "\x80") + "garbage body");
    EXPECT_EQ(mmsm_open_zm_file(W("bad.zm").c_str(), MMSM_CONTAINER, 3, nullptr, 0, 0, 0), -1);
    EXPECT_EQ(zm_file_error, -1);
}

TEST_F(ZmHeaderFiles, ContainerFileThroughTheHeaderFunctions)
{
    ZM_HEADER h(0, 1, "Box");
    int f = mmsm_create_zm_file(W("box.zm").c_str(), MMSM_CONTAINER, &h, 2, 4);
    ASSERT_GE(f, 0);
    std::string body(10000, 'z');
    // Body data goes at offset ZM_HEADER_SIZE, after the header.
    mmsm_lwrite(f, ZM_HEADER_SIZE, body.data(), static_cast<unsigned>(body.size()));
    // mmsm_save_file writes the container out; 10000 repeated bytes shrink below 1000 bytes on
    // disk, and byte 8 carries the container flag.
    EXPECT_TRUE(mmsm_save_file(f));
    close_zm_file(f);
    std::string disk = Get("box.zm");
    EXPECT_LT(disk.size(), 1000u); // compressed
    EXPECT_EQ(static_cast<unsigned char>(disk[8]), 0x80);

    ZM_HEADER got;
    int o = mmsm_open_zm_file(W("box.zm").c_str(), MMSM_CONTAINER, 1, &got, 1 | 2, 2, 4);
    ASSERT_GE(o, 0);
    // The reopened length counts the header plus the full decoded body.
    EXPECT_EQ(mmsm_filelength(o), ZM_HEADER_SIZE + body.size());
    char check[4] = {};
    mmsm_lread(o, ZM_HEADER_SIZE, check, 3);
    EXPECT_STREQ(check, "zzz");
    close_zm_file(o);

    // A memory-kind file made by create disappears when closed.
    int t = mmsm_create_zm_file(W("tmp.zm").c_str(), MMSM_MEMORY, nullptr, 1, 0);
    ASSERT_GE(t, 0);
    EXPECT_TRUE(Exists("tmp.zm"));
    close_zm_file(t);
    EXPECT_FALSE(Exists("tmp.zm"));
    // A path into a missing folder cannot be created and reports -1.
    EXPECT_EQ(mmsm_create_zm_file(W("nofolder\\x.zm").c_str(), MMSM_PASS_THROUGH, nullptr, 1, 0), -1);
    EXPECT_EQ(zm_file_error, -1);
}

TEST_F(ZmHeaderFiles, HeaderAndDescriptionByName)
{
    Put("n.zm", HeaderBytes(6, 3, 0) + "tail");
    ZM_HEADER h;
    // Flag 1 checks the kind: 6 matches, while expecting 5 gives -3. An unknown name or handle -1
    // returns -1.
    EXPECT_EQ(get_zm_header(W("n.zm").c_str(), &h, 1, 6), 0);
    EXPECT_EQ(int(h.version), 3);
    EXPECT_EQ(get_zm_header(W("n.zm").c_str(), &h, 1, 5), -1);
    EXPECT_EQ(zm_file_error, -3);
    EXPECT_EQ(get_zm_header(W("none").c_str(), &h, 0, 0), -1);
    EXPECT_EQ(get_zm_header(-1, &h, 0, 0), -1);

    // Setting the description by name opens and closes the file, so the counter ends at 0 and the
    // body is untouched.
    EXPECT_TRUE(zmfl_set_zm_header_desc(W("n.zm").c_str(), "A short description"));
    EXPECT_EQ(Get("n.zm")[7], 0); // opened and closed again
    ZMFL_HDR_STRING text;
    EXPECT_TRUE(zmfl_get_zm_header_desc(W("n.zm").c_str(), text));
    EXPECT_STREQ(text, "A short description");
    EXPECT_STREQ(zmfl_get_zm_header_desc(W("n.zm").c_str()), "A short description");
    // On failure the buffer is emptied and the pointer form returns nullptr.
    EXPECT_FALSE(zmfl_get_zm_header_desc(W("none").c_str(), text));
    EXPECT_STREQ(text, "");
    EXPECT_EQ(zmfl_get_zm_header_desc(W("none").c_str()), nullptr);
    EXPECT_EQ(Get("n.zm").substr(293), "tail");

    // Through a handle that is open already.
    int o = mmsm_open_zm_file(W("n.zm").c_str(), MMSM_PASS_THROUGH, 0, nullptr, 0, 0, 0);
    ASSERT_GE(o, 0);
    // An upper-case spelling of the name still reaches the open file, and reading by name shows
    // its counter of 1.
    EXPECT_TRUE(zmfl_set_zm_header_desc(W("N.ZM").c_str(), "Second"));
    EXPECT_EQ(get_zm_header(W("n.zm").c_str(), &h, 0, 0), 0);
    EXPECT_STREQ(h.desc[0], "Second");
    EXPECT_EQ(h.open_counter, 1);
    EXPECT_TRUE(read_zm_header_desc(o, &h));
    EXPECT_STREQ(h.desc[0], "Second");
    mmsm_lseek(o, 100, 0);
    // set_zm_header_vers returns 2 here and puts the file position back to 100.
    EXPECT_EQ(set_zm_header_vers(o, 9), 2);
    EXPECT_EQ(mmsm_lseek(o, 0, 1), 100u); // the position is back where it was
    EXPECT_EQ(get_zm_header(o, &h, 0, 0), 0);
    EXPECT_EQ(int(h.version), 9);
    std::strcpy(h.desc[1], "line two");
    EXPECT_TRUE(write_zm_header_desc(o, &h));
    close_zm_file(o);
    // The two description lines come back joined by a space.
    EXPECT_STREQ(zmfl_get_zm_header_desc(W("n.zm").c_str()), "Second line two");
}

} // namespace
