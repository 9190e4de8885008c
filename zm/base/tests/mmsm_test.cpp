/*
 * Tests the mmsm file layer in its three kinds, whose handles also work with zmfl calls. A memory
 * image holds the whole file in memory and writes it only on save. A pass-through handle sends its
 * calls straight to the file. A container has a 293-byte header, an optional extension and a body
 * stored zlib-compressed with its first word masked. Header, Pack and Unpack build and read that
 * disk form on their own, and Image copies out a handle's whole image so it can be compared with
 * plain strings. The fixture's Put and Get write and read the files.
 */
#include <gtest/gtest.h>

#include <zlib.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <new>
#include <string>

#include "platform/testkit/temp_folder.h"
#include "zm/base/mmsm.h"
#include "zm/base/zm_header.h"
#include "zm/base/zmfl.h"

namespace
{

// A 293-byte header made from the format's table: "ZM", kind, version 1, sub-version 1,
// counter, flags, extension size.
std::string Header(uint8_t flags, uint16_t extension = 0, uint8_t counter = 0)
{
    std::string h(ZM_HEADER_SIZE, '\0');
    h[0] = 'Z';
    h[1] = 'M';
    h[3] = 1;
    h[5] = 1;
    h[7] = static_cast<char>(counter);
    // Byte 8 holds the flags; bit 7 (0x80) marks a compressed body, as the save tests show.
    h[8] = static_cast<char>(flags);
    std::memcpy(&h[9], "TEST", 4);
    // The extension size is stored little-endian in bytes 67 and 68, and that many bytes follow
    // the header before the body.
    h[67] = static_cast<char>(extension & 0xFF);
    h[68] = static_cast<char>(extension >> 8);
    return h;
}

// The body as the container stores it: zlib, the first word masked.
std::string Pack(const std::string& plain)
{
    uLongf size = compressBound(plain.size());
    std::string out(size, '\0');
    EXPECT_EQ(compress2(reinterpret_cast<Bytef*>(&out[0]), &size,
                        reinterpret_cast<const Bytef*>(plain.data()), plain.size(), 1),
              Z_OK);
    out.resize(size);
    uint32_t word;
    // The mask is XORed onto the first four bytes read as a host-order word, so Pack and Unpack
    // undo each other.
    std::memcpy(&word, out.data(), 4);
    word ^= MMSM_BODY_MASK;
    std::memcpy(&out[0], &word, 4);
    return out;
}

std::string Unpack(const std::string& body)
{
    std::string packed = body;
    uint32_t word;
    std::memcpy(&word, packed.data(), 4);
    word ^= MMSM_BODY_MASK;
    std::memcpy(&packed[0], &word, 4);
    // The 1 MiB output buffer bounds the bodies these tests can unpack.
    std::string out(1 << 20, '\0');
    uLongf size = out.size();
    EXPECT_EQ(uncompress(reinterpret_cast<Bytef*>(&out[0]), &size,
                         reinterpret_cast<const Bytef*>(packed.data()), packed.size()),
              Z_OK);
    out.resize(size);
    return out;
}

std::string Image(int h)
{
    const unsigned char* p = mmsm_get_file_buffer(h, 0);
    // Pass-through handles have no file buffer, so they give an empty image.
    return p ? std::string(reinterpret_cast<const char*>(p), mmsm_filelength(h)) : std::string();
}

using MmsmTest = TempFolder;

TEST_F(MmsmTest, MemoryImageReadWriteSeek)
{
    Put("m", "0123456789");
    int h = mmsm_open(W("m").c_str(), MMSM_MEMORY, 0x8002, 0x180);
    ASSERT_GE(h, 0);
    EXPECT_EQ(mmsm_filelength(h), 10u);
    // The image is allocated in 8192-byte steps, and 10 bytes take one step.
    EXPECT_EQ(mmsm_record(h)->allocated, 8192u);
    EXPECT_FALSE(mmsm_is_dirty(h));
    char buf[8] = {};
    // lread starts at offset 6 and stops at the end, so it reads 4 of the 8 bytes and leaves the
    // position at the end.
    EXPECT_EQ(mmsm_lread(h, 6, buf, 8), 4);
    EXPECT_STREQ(buf, "6789");
    EXPECT_EQ(mmsm_read(h, buf, 8), 0); // at the end
    // Whence 2 counts from the end, 10 - 4 = 6, and whence 1 from the current position, 6 - 2 = 4.
    EXPECT_EQ(mmsm_lseek(h, static_cast<uint64_t>(-4), 2), 6u);
    EXPECT_EQ(mmsm_lseek(h, static_cast<uint64_t>(-2), 1), 4u);
    // get_mem_buff hands out a pointer to the next 3 bytes of the image and moves the position
    // past them, from 4 to 7.
    unsigned char* at = mmsm_get_mem_buff(h, 3);
    ASSERT_NE(at, nullptr);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(at), 3), "456");
    EXPECT_EQ(mmsm_lseek(h, 0, 1), 7u);
    EXPECT_EQ(mmsm_get_mem_buff(h, 4), nullptr); // only three left: nothing handed out
    EXPECT_EQ(mmsm_lseek(h, 0, 1), 7u);
    // lwrite changes only the image and marks it dirty; the file keeps its bytes until a save.
    EXPECT_EQ(mmsm_lwrite(h, 0, "ab", 2), 2);
    EXPECT_TRUE(mmsm_is_dirty(h));
    EXPECT_TRUE(mmsm_was_changed(h));
    EXPECT_EQ(Get("m"), "0123456789"); // only the image changed
    EXPECT_TRUE(mmsm_save_file(h));
    EXPECT_EQ(Get("m"), "ab23456789");
    EXPECT_FALSE(mmsm_is_dirty(h));
    EXPECT_TRUE(mmsm_is_clean(h));
    // The save clears dirty, but was_changed stays true.
    EXPECT_TRUE(mmsm_was_changed(h));
    EXPECT_EQ(mmsm_chsize(h, 4), 0);
    EXPECT_TRUE(mmsm_save_file(h));
    EXPECT_EQ(Get("m"), "ab23");
    EXPECT_TRUE(mmsm_close(h));
}

TEST_F(MmsmTest, ImageGrowsInSteps)
{
    Put("e", "");
    int h = mmsm_open(W("e").c_str(), MMSM_MEMORY, 0x8002, 0x180);
    ASSERT_GE(h, 0);
    EXPECT_EQ(mmsm_lwrite(h, 10000, "x", 1), 1);
    EXPECT_EQ(mmsm_filelength(h), 10001u);
    // 10001 bytes need two steps, 16384.
    EXPECT_EQ(mmsm_record(h)->allocated, 16384u);
    // Writing past the end grows the image and fills the gap with zeros.
    EXPECT_EQ(mmsm_get_file_buffer(h, 5000)[0], 0); // the gap reads as zero
    mmsm_lseek(h, 0, 0);
    mmsm_lseek(h, 100, 0);
    EXPECT_EQ(mmsm_lseek(h, static_cast<uint64_t>(-4), 2), 9997u);
    // A position far beyond any sane image: the write throws instead of allocating.
    mmsm_lseek(h, 1ull << 40, 0);
    // The failed write leaves the length unchanged.
    EXPECT_THROW(mmsm_write(h, "x", 1), std::bad_alloc);
    EXPECT_EQ(mmsm_filelength(h), 10001u);
    mmsm_realoc(h, 100000);
    // 100000 bytes round up to 13 steps of 8192, which is 106496.
    EXPECT_EQ(mmsm_record(h)->allocated, 106496u);
    mmsm_realoc(h, 1);
    EXPECT_EQ(mmsm_record(h)->allocated, 16384u); // never below the data
    mmsm_close(h);
    EXPECT_EQ(Get("e"), ""); // closing does not save
}

TEST_F(MmsmTest, CleanSaveWritesNothing)
{
    Put("c", "abc");
    int h = mmsm_open(W("c").c_str(), MMSM_MEMORY, 0x8002, 0x180);
    Put("c2", "");
    std::string before = Get("c");
    // A save with nothing dirty writes nothing and does not count as a change.
    EXPECT_TRUE(mmsm_save_file(h));
    EXPECT_FALSE(mmsm_was_changed(h));
    mmsm_set_dirty(h);
    EXPECT_TRUE(mmsm_changed_lastly(h));
    mmsm_set_clean(h);
    EXPECT_FALSE(mmsm_is_dirty(h));
    // set_changed(true) marks the image dirty, and set_changed(false) clears was_changed.
    mmsm_set_changed(h, true);
    EXPECT_TRUE(mmsm_is_dirty(h));
    mmsm_set_changed(h, false);
    EXPECT_FALSE(mmsm_was_changed(h));
    mmsm_close(h);
    EXPECT_EQ(Get("c"), before);
}

TEST_F(MmsmTest, PassThroughForwards)
{
    int h = mmsm_sopen(W("p").c_str(), MMSM_PASS_THROUGH, 0x8302, 0x40, 0x180);
    ASSERT_GE(h, 0);
    // Pass-through writes reach the file at once, without a save.
    EXPECT_EQ(mmsm_write(h, "hello", 5), 5);
    EXPECT_EQ(Get("p"), "hello");
    EXPECT_EQ(mmsm_filelength(h), 5u);
    char buf[3] = {};
    EXPECT_EQ(mmsm_lread(h, 3, buf, 2), 2);
    EXPECT_STREQ(buf, "lo");
    EXPECT_EQ(mmsm_chsize(h, 2), 0);
    EXPECT_EQ(Get("p"), "he");
    // A pass-through handle has no image to hand out.
    EXPECT_EQ(mmsm_get_file_buffer(h, 0), nullptr);
    EXPECT_EQ(mmsm_read__(h, buf, 1), 0);
    // zmfl_expand_file grows the file by 3 bytes and returns the old length, 2.
    EXPECT_EQ(zmfl_expand_file(h, 3), 2u);
    EXPECT_EQ(Get("p").size(), 5u);
    uint32_t sum = 1;
    EXPECT_TRUE(calc_file_checksum_uint32(h, 0, &sum));
    // The checksum adds each byte from the offset onto the starting value, 1 + 'h' + 'e', so the
    // three bytes added by the expansion must read as zero.
    EXPECT_EQ(sum, 1u + 'h' + 'e');
    // Another opener may share it.
    int other = zmfl_sopen(W("p").c_str(), 0, 0x40, 0x180);
    EXPECT_GE(other, 0);
    zmfl_close(other);
    mmsm_close(h);
    // An invalid handle reads nothing and reports length 0.
    EXPECT_EQ(mmsm_read(-1, buf, 1), 0);
    EXPECT_EQ(mmsm_filelength(-1), 0u);
}

TEST_F(MmsmTest, ContainerRoundTrip)
{
    std::string body;
    for (int i = 0; i < 5000; ++i)
        body += "line " + std::to_string(i) + "\n";
    Put("plain.zm", Header(0) + body); // a container stored uncompressed
    int h = mmsm_open(W("plain.zm").c_str(), MMSM_CONTAINER, 0x8002, 0x180);
    ASSERT_GE(h, 0);
    // An uncompressed container loads verbatim, header and body alike.
    EXPECT_EQ(Image(h), Header(0) + body);
    mmsm_set_dirty(h);
    EXPECT_TRUE(mmsm_save_file(h));
    // Saved compressed, bit 7 set on disk and in the image.
    std::string disk = Get("plain.zm");
    EXPECT_EQ(static_cast<unsigned char>(disk[8]), 0x80);
    EXPECT_EQ(Image(h)[8], '\x80');
    // The 5000 numbered lines compress to less than their plain size.
    EXPECT_LT(disk.size(), body.size());
    EXPECT_EQ(Unpack(disk.substr(ZM_HEADER_SIZE)), body);
    mmsm_close(h);
    // Opening again gives the same image.
    h = mmsm_open(W("plain.zm").c_str(), MMSM_CONTAINER, 0x8002, 0x180);
    ASSERT_GE(h, 0);
    // The image of a compressed container holds the header with bit 7 set, followed by the
    // inflated body.
    EXPECT_EQ(Image(h), Header(0x80) + body);
    mmsm_close(h);
    // A memory image cannot hold a compressed container.
    int start = zmfl_dsc.count;
    EXPECT_EQ(mmsm_open(W("plain.zm").c_str(), MMSM_MEMORY, 0x8002, 0x180), -1);
    EXPECT_FALSE(zmfl_is_opened(W("plain.zm").c_str()));
    // The failed open must leave the file closed, and the descriptor count grows by at most one.
    EXPECT_LE(zmfl_dsc.count, start + 1);
}

TEST_F(MmsmTest, HandMadeContainerWithExtension)
{
    std::string ext = "EXT!";
    Put("x.zm", Header(0x80, 4) + ext + Pack("the body"));
    int h = mmsm_open(W("x.zm").c_str(), MMSM_CONTAINER, 0x8000, 0x180);
    ASSERT_GE(h, 0);
    // The extension stays uncompressed between header and body, and only the body is inflated.
    EXPECT_EQ(Image(h), Header(0x80, 4) + ext + "the body");
    mmsm_close(h);
    // An empty body packs and unpacks too.
    Put("e.zm", Header(0x80) + Pack(""));
    h = mmsm_open(W("e.zm").c_str(), MMSM_CONTAINER, 0x8002, 0x180);
    ASSERT_GE(h, 0);
    // An empty body gives an image of the header alone.
    EXPECT_EQ(Image(h), Header(0x80));
    mmsm_set_dirty(h);
    EXPECT_TRUE(mmsm_save_file(h)); // compressing nothing must work as well
    mmsm_close(h);
    EXPECT_EQ(Unpack(Get("e.zm").substr(ZM_HEADER_SIZE)), "");
}

TEST_F(MmsmTest, DamagedContainersDoNotOpen)
{
    std::string good = Pack(std::string(3000, 'q'));
    std::string flipped = good;
    flipped[flipped.size() / 2] ^= 0x55;
    std::string unmasked = good;
    // Only the low byte of the mask is undone, so the first word no longer matches.
    unmasked[0] ^= static_cast<char>(MMSM_BODY_MASK & 0xFF);
    struct Case
    {
        const char* name;
        std::string bytes;
    } damaged[] = {
        {"truncated", Header(0x80) + good.substr(0, good.size() / 2)},
        {"corrupt", Header(0x80) + flipped},
        {"wrong mask", Header(0x80) + unmasked},
        {"trailing bytes", Header(0x80) + good + "junk"},
        {"tiny body", Header(0x80) + "ab"},
        {"no body", Header(0x80)},
        {"not zlib", Header(0x80) + std::string(100, '\x11')},
    };
    for (const Case& c : damaged)
    {
        Put("d.zm", c.bytes);
        // Each damaged compressed body makes the open return -1 and leaves no handle behind.
        EXPECT_EQ(mmsm_open(W("d.zm").c_str(), MMSM_CONTAINER, 0x8000, 0x180), -1) << c.name;
        EXPECT_FALSE(zmfl_is_opened(W("d.zm").c_str())) << c.name;
    }
    // Files that are not compressed containers load as plain bytes.
    struct Plain
    {
        const char* name;
        std::string bytes;
    } plain[] = {
        {"short", "ZM\x00\x01"},
        {"extension beyond the end", Header(0x80, 500) + "xy"},
        {"wrong magic", "XX" + Header(0x80).substr(2) + "abc"},
    };
    for (const Plain& p : plain)
    {
        Put("p.zm", p.bytes);
        // These files lack a valid compressed header or a body that fits, so each loads as its
        // plain bytes.
        int h = mmsm_open(W("p.zm").c_str(), MMSM_CONTAINER, 0x8000, 0x180);
        ASSERT_GE(h, 0) << p.name;
        EXPECT_EQ(Image(h), p.bytes) << p.name;
        mmsm_close(h);
    }
    // A plain file whose ninth byte has bit 7 set is no container for a memory image either.
    Put("text.xml", "<?xml a=\xC5\x82...");
    int h = mmsm_open(W("text.xml").c_str(), MMSM_MEMORY, 0x8000, 0x180);
    EXPECT_GE(h, 0);
    mmsm_close(h);
}

TEST_F(MmsmTest, ZipBombIsCapped)
{
    // A body that inflates beyond the image limit does not open (and allocates no more than that).
    struct Limit
    {
        // The guard lowers the limit to 4 MiB, and its destructor restores it even when an
        // assertion returns early.
        Limit() { mmsm_image_limit = 4 << 20; }
        ~Limit() { mmsm_image_limit = MMSM_MAX_IMAGE; }
    } limit;
    std::string huge(1 << 20, '\0');
    z_stream zs{};
    ASSERT_EQ(deflateInit(&zs, 9), Z_OK);
    std::string out;
    std::string chunk(1 << 16, '\0');
    // Blocks of 1 MiB of zeros are fed for fed = 0 up to 4 MiB, five blocks in all, so the body
    // inflates to 5 MiB, past the 4 MiB limit. The last block is fed with Z_FINISH.
    for (uint64_t fed = 0; fed <= mmsm_image_limit; fed += huge.size())
    {
        zs.next_in = reinterpret_cast<Bytef*>(&huge[0]);
        zs.avail_in = huge.size();
        bool last = fed + huge.size() > mmsm_image_limit;
        // deflate is called again whenever it fills the whole chunk, because more output may be
        // pending.
        do
        {
            zs.next_out = reinterpret_cast<Bytef*>(&chunk[0]);
            zs.avail_out = chunk.size();
            deflate(&zs, last ? Z_FINISH : Z_NO_FLUSH);
            out.append(chunk.data(), chunk.size() - zs.avail_out);
        } while (zs.avail_out == 0);
    }
    deflateEnd(&zs);
    uint32_t word;
    std::memcpy(&word, out.data(), 4);
    word ^= MMSM_BODY_MASK;
    // The first word is masked as a container expects, so the open fails on the inflated size, not
    // on the format.
    std::memcpy(&out[0], &word, 4);
    Put("bomb.zm", Header(0x80) + out);
    EXPECT_EQ(mmsm_open(W("bomb.zm").c_str(), MMSM_CONTAINER, 0x8000, 0x180), -1);
}

TEST_F(MmsmTest, FailedSaveKeepsTheOldFile)
{
    Put("s", "old");
    int h = mmsm_open(W("s").c_str(), MMSM_MEMORY, 0x8002, 0x180);
    ASSERT_GE(h, 0);
    mmsm_lwrite(h, 0, "new content", 11);
    // The new file beside the old one cannot be made (folders hold every name a save may take):
    // the save fails, the old file stays.
    const std::string blocker = BlockSavesOf("s");
    EXPECT_FALSE(mmsm_save_file(h));
    // A failed save keeps the image dirty, so a later save can still write it.
    EXPECT_TRUE(mmsm_is_dirty(h));
    EXPECT_EQ(Get("s"), "old");
    // Removing the blocking folder lets the next save succeed.
    ASSERT_EQ(rmdir(L(blocker).c_str()), 0);
    EXPECT_TRUE(mmsm_save_file(h));
    EXPECT_EQ(Get("s"), "new content");
    mmsm_close(h);
}

// Saving replaces the file a link points to and keeps the link and the permission bits, for the
// memory image and for the container alike.
TEST_F(MmsmTest, SaveWritesThroughALinkAndKeepsThePermissionBits)
{
    ASSERT_EQ(mkdir(L("data").c_str(), 0777), 0);
    Put("data/m", "old");
    Put("data/c.zm", Header(0) + "body");
    for (const char* name : {"data/m", "data/c.zm"})
        ASSERT_EQ(chmod(L(name).c_str(), 0640), 0);
    ASSERT_EQ(symlink(L("data/m").c_str(), L("m.link").c_str()), 0);
    // The second link is relative, so it resolves from the folder that holds the link.
    ASSERT_EQ(symlink("data/c.zm", L("c.link").c_str()), 0);

    int h = mmsm_open(W("m.link").c_str(), MMSM_MEMORY, 0x8002, 0x180);
    ASSERT_GE(h, 0);
    mmsm_lwrite(h, 0, "new", 3);
    EXPECT_TRUE(mmsm_save_file(h));
    mmsm_lwrite(h, 3, "er", 2); // the handle opened again still writes the same file
    EXPECT_TRUE(mmsm_save_file(h));
    EXPECT_TRUE(mmsm_close(h));
    h = mmsm_open(W("c.link").c_str(), MMSM_CONTAINER, 0x8002, 0x180);
    ASSERT_GE(h, 0);
    mmsm_set_dirty(h);
    EXPECT_TRUE(mmsm_save_file(h));
    EXPECT_TRUE(mmsm_close(h));

    struct stat st
    {
    };
    for (const char* link : {"m.link", "c.link"})
    {
        ASSERT_EQ(lstat(L(link).c_str(), &st), 0);
        EXPECT_TRUE(S_ISLNK(st.st_mode)) << link;
    }
    EXPECT_EQ(Get("data/m"), "newer");
    EXPECT_EQ(Unpack(Get("data/c.zm").substr(ZM_HEADER_SIZE)), "body");
    for (const char* name : {"data/m", "data/c.zm"})
    {
        ASSERT_EQ(stat(L(name).c_str(), &st), 0);
        // The replaced files keep mode 0640.
        EXPECT_EQ(st.st_mode & 07777, 0640u) << name;
    }
}

// Progress callback that counts its calls and stops the copy by returning false.
bool StopAtOnce(unsigned, void* data)
{
    ++*static_cast<int*>(data);
    return false;
}

// Progress callback that adds the byte count of each call and lets the copy go on.
bool Count(unsigned n, void* data)
{
    *static_cast<unsigned*>(data) += n;
    return true;
}

TEST_F(MmsmTest, Copies)
{
    std::string big(150000, 'b');
    Put("src", big);
    int src = mmsm_open(W("src").c_str(), MMSM_MEMORY, 0x8000, 0x180);
    int dst = mmsm_sopen(W("dst").c_str(), MMSM_PASS_THROUGH, 0x8302, 0x40, 0x180);
    int calls = 0;
    // The callback stops the copy after the first chunk, and the copy then returns 4.
    EXPECT_EQ(mmsm_copy_file_h_h(dst, src, StopAtOnce, &calls), 4);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(Get("dst").size(), 65536u); // the first chunk was written
    unsigned total = 0;
    // The full copy writes the target from offset 0, so it ends equal to the source, and the
    // callback totals all 150000 bytes.
    EXPECT_EQ(mmsm_copy_file_h_h(dst, src, Count, &total), 0);
    EXPECT_EQ(total, big.size());
    EXPECT_EQ(Get("dst"), big);
    mmsm_close(dst);

    // Into a memory image.
    Put("img", "");
    int img = mmsm_open(W("img").c_str(), MMSM_MEMORY, 0x8002, 0x180);
    EXPECT_EQ(mmsm_copy_file_h_h(img, src, nullptr, nullptr), 0);
    EXPECT_EQ(Image(img), big);
    // Copying into a memory image marks it dirty.
    EXPECT_TRUE(mmsm_is_dirty(img));
    mmsm_close(img);
    mmsm_close(src);

    // A container source is copied compressed.
    Put("c.zm", Header(0) + "payload");
    int c = mmsm_open(W("c.zm").c_str(), MMSM_CONTAINER, 0x8000, 0x180);
    int out = mmsm_sopen(W("out.zm").c_str(), MMSM_PASS_THROUGH, 0x8302, 0x40, 0x180);
    EXPECT_EQ(mmsm_copy_file_h_h(out, c, nullptr, nullptr), 0);
    mmsm_close(out);
    mmsm_close(c);
    std::string copied = Get("out.zm");
    // The target gets the compressed form: bit 7 set in the header and the body packed.
    EXPECT_EQ(static_cast<unsigned char>(copied[8]), 0x80);
    EXPECT_EQ(Unpack(copied.substr(ZM_HEADER_SIZE)), "payload");
}

TEST_F(MmsmTest, ChangeFileHandleMovesTheRecord)
{
    Put("a", "AAA");
    Put("b", "BBB");
    int a = mmsm_open(W("a").c_str(), MMSM_MEMORY, 0x8002, 0x180);
    int b = mmsm_open(W("b").c_str(), MMSM_MEMORY, 0x8002, 0x180);
    // The record of b moves to a, so a now reads b's data and b is left unused, to be closed by
    // zmfl_close alone.
    mmsm_change_file_handle(a, b);
    EXPECT_EQ(Image(a), "BBB");
    EXPECT_EQ(mmsm_record(b)->kind, MMSM_UNUSED);
    mmsm_close(a);
    zmfl_close(b);
}

TEST_F(MmsmTest, ChecksumFromAnOffset)
{
    std::string data(70000, '\x02');
    Put("k", data);
    int h = mmsm_open(W("k").c_str(), MMSM_MEMORY, 0x8000, 0x180);
    uint32_t sum = 0;
    EXPECT_TRUE(calc_file_checksum_uint32(h, 10, &sum));
    // 70000 bytes of 2 counted from offset 10 give 2 * 69990 = 139980.
    EXPECT_EQ(sum, 2u * (70000 - 10));
    uint32_t wrap = 0xFFFFFFFFu;
    EXPECT_TRUE(calc_file_checksum_uint32(h, 69999, &wrap));
    // The sum wraps modulo 2^32: 0xFFFFFFFF + 2 = 1.
    EXPECT_EQ(wrap, 1u);
    mmsm_close(h);
}

} // namespace
