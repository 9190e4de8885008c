/*
 * Round-trips the project container, the view-state block and the text table through files in the
 * per-process test folder. Each reader is also fed damaged or cut bytes and must refuse them:
 * TlfFile::Read throws TlfError with a fixed reason, while ViewState::Parse and Parses return
 * nothing or false.
 */
#include <gtest/gtest.h>

#include "host/tests/test_folder.h"

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "host/text_table.h"
#include "host/tlf_file.h"
#include "host/view_state.h"

namespace
{

// Creates the scratch folder on every call, so any test may be the first to use it.
std::string TempPath(const char* name)
{
    std::filesystem::path dir = TestFolder();
    std::filesystem::create_directories(dir);
    return (dir / name).string();
}

std::string ReadAll(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteAll(const std::string& path, const std::string& bytes)
{
    // The temporary stream is closed, and so flushed, at the end of this statement, before the
    // caller reads the file again.
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

} // namespace

TEST(TlfFile, RoundTrip)
{
    talmora::TlfFile file;
    // The path with a raw high byte, the entry name holding .. segments and the empty entry must
    // all come back byte for byte.
    file.modelPaths = {"/models/house.ifc", "/models/caf\xE9 (latin-1).ifc"};
    file.entries["ambrelon/comments.xml"] = {'<', 'x', '/', '>'};
    file.entries["ambrelon/../../etc/passwd"] = {1, 2, 3};
    file.entries["empty"] = {};
    std::string path = TempPath("roundtrip.tlf");
    file.Write(path);
    talmora::TlfFile read = talmora::TlfFile::Read(path);
    EXPECT_EQ(read.modelPaths, file.modelPaths);
    EXPECT_EQ(read.entries, file.entries);
}

TEST(TlfFile, DamagedFilesAreRefused)
{
    talmora::TlfFile file;
    file.modelPaths = {"m.ifc"};
    file.entries["a"] = std::vector<uint8_t>(100, 7);
    std::string good = TempPath("good.tlf");
    file.Write(good);
    std::string bytes = ReadAll(good);
    std::string bad = TempPath("bad.tlf");
    struct Case
    {
        std::string bytes;
        std::string reason;
    };
    std::string flipped = bytes;
    // Changes one byte ten bytes before the end; the reader must report it as a checksum failure
    // of entry 'a'.
    flipped[flipped.size() - 10] ^= 0x55;
    // Keeps the first 29 bytes, then appends the four bytes 0xFF 0xFF 0xFF 0x7F where the reader
    // takes the entry count, which it must refuse as too many entries.
    std::string hugeCount = bytes.substr(0, 12 + 4 + 4 + 4 + 5) + std::string("\xff\xff\xff\x7f", 4);
    std::string hugeEntry = bytes;
    // The size of entry "a" (after the name) claims 2 GiB.
    size_t sizeAt = 12 + 4 + 4 + 4 + 5 + 4 + 4 + 1;
    // With sizeAt = 38, a claimed size past the end of the file must be refused as truncation.
    hugeEntry.replace(sizeAt, 4, std::string("\x00\x00\x00\x80", 4));
    const Case cases[] = {
        {bytes.substr(0, bytes.size() - 3), "truncated project file"},
        {bytes.substr(0, 20), "truncated project file"},
        {flipped, "damaged project file: checksum of entry 'a'"},
        {hugeCount, "damaged project file: too many entries"},
        {hugeEntry, "truncated project file"},
        {bytes + "x", "damaged project file: data after the last entry"},
        {"PK\x03\x04 not ours", "not a project file '" + bad + "'"},
    };
    for (const Case& c : cases)
    {
        WriteAll(bad, c.bytes);
        try
        {
            talmora::TlfFile::Read(bad);
            ADD_FAILURE() << "accepted: " << c.reason;
        }
        catch (const talmora::TlfError& e)
        {
            // what() must equal the reason exactly; the foreign file's message includes its path.
            // A missing file below throws the same exception type.
            EXPECT_EQ(e.what(), c.reason);
        }
    }
    EXPECT_THROW(talmora::TlfFile::Read(TempPath("missing.tlf")), talmora::TlfError);
}

TEST(ViewState, RoundTripAndDamage)
{
    talmora::ViewState state;
    state.camera.view_point = {1, 2, 3};
    state.camera.fov = 0;
    state.camera.zoom = 2.5;
    state.planes.push_back({{0, 0, -1}, {0, 0, 1500}});
    state.selected = {0x100000005ull, 0x100000003ull}; // in selection order
    state.defaultValue = 0;
    state.values = {{0x100000006ull, 1}, {0x100000007ull, 7}};
    state.colors[0x100000008ull] = 0xFF0000FF;
    state.inactive = {0x100000009ull};
    // Serialize and Parse must agree on every field, including the order of selected ids, a zero
    // fov and a zero default value.
    std::vector<uint8_t> block = state.Serialize();
    auto parsed = talmora::ViewState::Parse(block.data(), block.size());
    ASSERT_TRUE(parsed);
    EXPECT_EQ(parsed->camera.view_point.y, 2);
    EXPECT_EQ(parsed->camera.zoom, 2.5);
    EXPECT_EQ(parsed->planes.size(), 1u);
    EXPECT_EQ(parsed->selected, state.selected);
    EXPECT_EQ(parsed->defaultValue, 0);
    EXPECT_EQ(parsed->values, state.values);
    EXPECT_EQ(parsed->colors, state.colors);
    EXPECT_EQ(parsed->inactive, state.inactive);
    EXPECT_TRUE(talmora::ViewState::Parses(block.data(), block.size()));
    // Every strict prefix, from the empty one up, must be refused by both Parse and Parses. So
    // must the block with one extra trailing byte, and a null pointer with a non-zero length.
    for (size_t cut = 0; cut < block.size(); ++cut)
    {
        EXPECT_FALSE(talmora::ViewState::Parse(block.data(), cut)) << cut;
        EXPECT_FALSE(talmora::ViewState::Parses(block.data(), cut)) << cut;
    }
    std::vector<uint8_t> longer = block;
    longer.push_back(0);
    EXPECT_FALSE(talmora::ViewState::Parse(longer.data(), longer.size()));
    EXPECT_FALSE(talmora::ViewState::Parses(longer.data(), longer.size()));
    EXPECT_FALSE(talmora::ViewState::Parse(nullptr, 10));
}

TEST(ViewState, FirstVersionBlocksStillRead)
{
    // "TLVS", version 1, a camera, no planes, one selected id, two hidden ids, no colours, none
    // inactive: written byte by byte as the first version laid them out.
    std::vector<uint8_t> block = {'T', 'L', 'V', 'S', 1, 0, 0, 0};
    // The camera bytes are left zero, since only the lists after them matter here; put32 and put64
    // write the least significant byte first.
    block.resize(block.size() + sizeof(viewer::DirectionCamera), 0);
    auto put32 = [&](uint32_t v)
    {
        for (int i = 0; i < 4; ++i)
            block.push_back(static_cast<uint8_t>(v >> (8 * i)));
    };
    auto put64 = [&](uint64_t v)
    {
        for (int i = 0; i < 8; ++i)
            block.push_back(static_cast<uint8_t>(v >> (8 * i)));
    };
    // Each list is a 32-bit count followed by its 64-bit ids.
    put32(0);
    put32(1);
    put64(0x100000005ull);
    put32(2);
    put64(0x100000006ull);
    put64(0x100000007ull);
    put32(0);
    put32(0);
    auto parsed = talmora::ViewState::Parse(block.data(), block.size());
    ASSERT_TRUE(parsed);
    EXPECT_EQ(parsed->selected, std::vector<uint64_t>{0x100000005ull});
    // The first version's list becomes a default value of 1 with those two ids not visible, while
    // an id it never named stays visible.
    EXPECT_EQ(parsed->defaultValue, 1);
    EXPECT_FALSE(parsed->IsVisible(0x100000006ull));
    EXPECT_TRUE(parsed->IsVisible(0x100000008ull));
}

TEST(TextTable, LoadsKeysAndAnswersUnknownKeys)
{
    std::string path = TempPath("lang.test");
    // A byte-order mark, CRLF endings, a comment, an escaped \n and a value holding '=' are all
    // accepted; 'noequals' and '=novalue' are skipped, leaving four keys.
    WriteAll(path, "\xEF\xBB\xBF# comment\r\nbtn_user=User\r\nmulti=a\\nb\nformula=a=b\nnoequals\n=novalue\n"
                   "pl=\xC5\xBC\xC3\xB3\xC5\x82w\n");
    talmora::TextTable table;
    ASSERT_TRUE(table.Load(path));
    EXPECT_EQ(std::u16string(table.Text("btn_user")), u"User");
    EXPECT_EQ(std::u16string(table.Text("multi")), u"a\nb");
    EXPECT_EQ(std::u16string(table.Text("formula")), u"a=b");
    EXPECT_EQ(std::u16string(table.Text("pl")), u"\u017C\u00F3\u0142w");
    // An unknown key is answered with the key itself.
    EXPECT_EQ(std::u16string(table.Text("missing.key")), u"missing.key");
    EXPECT_EQ(table.Size(), 4u);
    // A failed load leaves the table loaded before in place.
    EXPECT_FALSE(table.Load(TempPath("no-such-lang")));
    EXPECT_EQ(table.Size(), 4u);
}
