#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <optional>
#include <random>
#include <set>
#include <string>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

#include "archive/file_tlf_reader.h"
#include "archive/file_tlf_writer.h"
#include "archive/shared_entries.h"
#include "archive/shared_entry_writer.h"
#include "archive/tests/entry_streams.h"
#include "archive/tests/raw_zip.h"
#include "archive/tests/test_files.h"
#include "archive/tlf_entry.h"
#include "archive/zip_file.h"
#include "platform/rtl/codepage.h"
#include "platform/testkit/no_new_threads.h"

namespace
{

// The prefix of the own container.
const UnicodeString kPrefix = u"ambrelon/";

std::string Text(TMemoryStream& stream)
{
    const char* data = static_cast<const char*>(std::as_const(stream).Memory());
    return data ? std::string(data, static_cast<size_t>(stream.Size())) : std::string();
}

// UTF-8 text saved as UTF-16 with its byte-order mark, as editors save it; `units` replaces the
// text's units when given (units that pair into no character).
std::string Utf16(const std::string& text, bool bigEndian, std::u16string units = {})
{
    if (units.empty()) units = pal::FromUtf8(text);
    std::string bytes = bigEndian ? "\xFE\xFF" : "\xFF\xFE";
    for (const char16_t unit : units)
    {
        const char high = static_cast<char>(unit >> 8), low = static_cast<char>(unit & 0xFF);
        bytes += bigEndian ? std::string{high, low} : std::string{low, high};
    }
    return bytes;
}

} // namespace

TEST(FileTLF, EntriesRoundTripThroughAnArchive)
{
    ScratchFolder dir;
    std::string path = dir / "own.comments2";
    const std::string xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?><AMBRELON Version=\"2\"/>";
    const std::string png(70000, '\x89');
    {
        FileTLFWriter writer(U(path), kPrefix, true);
        EXPECT_EQ(writer.get_file_format(), FileFormat::OwnDocument);
        EXPECT_TRUE(WriteWhole(writer, u"comments.xml", xml));
        EXPECT_TRUE(WriteWhole(writer, u"Půdorys ĚŠČ.png", png));
        EXPECT_TRUE(WriteWhole(writer, u"ABC.vs", "")) << "an empty entry is an entry";
        EXPECT_TRUE(writer.finish());
    }
    FileTLFReader reader(U(path), kPrefix);
    EXPECT_EQ(reader.get_tlf_size(), 0u) << "no current entry yet";
    std::vector<UnicodeString> names{u"stale"};
    reader.get_file_list(names);
    EXPECT_EQ(Utf8(names), (std::vector<std::string>{"ambrelon/comments.xml", "ambrelon/Půdorys ĚŠČ.png",
                                                     "ambrelon/ABC.vs"}));
    EXPECT_EQ(ReadWhole(reader, u"comments.xml"), xml);
    EXPECT_EQ(ReadWhole(reader, u"COMMENTS.XML"), xml);
    EXPECT_EQ(ReadWhole(reader, u"Půdorys ĚŠČ.png"), png);
    EXPECT_EQ(ReadWhole(reader, u"abc.vs"), "");
    EXPECT_EQ(ReadWhole(reader, u"missing.png"), "<missing>");
    EXPECT_EQ(reader.get_tlf_size(), 0u) << "a failed begin leaves no current entry";
    EXPECT_FALSE(reader.begin_read_tlf(nullptr));
    char byte;
    EXPECT_EQ(reader.read_tlf(nullptr, 4), 0);
    EXPECT_EQ(reader.read_tlf(&byte, 0), 0);

    // A BCF reader has no prefix and carries the format it was given.
    FileTLFReader bcf(U(path), FileFormat::Bcf_2_1, u"");
    EXPECT_EQ(bcf.get_file_format(), FileFormat::Bcf_2_1);
    EXPECT_EQ(ReadWhole(bcf, u"ambrelon/comments.xml"), xml);
}

TEST(FileTLF, WithoutArchiveEverythingAnswersFalse)
{
    ScratchFolder dir;
    FileTLFReader empty(u"", kPrefix);
    std::vector<UnicodeString> names{u"x"};
    empty.get_file_list(names);
    EXPECT_TRUE(names.empty());
    char buffer[4];
    EXPECT_FALSE(empty.begin_read_tlf(u"comments.xml"));
    EXPECT_EQ(empty.read_tlf(buffer, 4), 0);
    EXPECT_EQ(empty.get_tlf_size(), 0u);

    FileTLFWriter nowhere(u"", kPrefix, true);
    EXPECT_FALSE(nowhere.begin_write_tlf(u"comments.xml"));
    EXPECT_FALSE(nowhere.finish());
    FileTLFWriter unopened(U(dir / "no/folder/x.comments2"), FileFormat::Bcf_2_0, u"", true);
    EXPECT_FALSE(unopened.begin_write_tlf(u"bcf.version"));
    EXPECT_FALSE(unopened.write_tlf(buffer, 4));
    EXPECT_FALSE(std::filesystem::exists(dir / "no"));
}

// An archive without entries (a BCF 1.0 export of no topics) is an archive that holds nothing; a
// file that only looks like one is none.
TEST(FileTLF, AnArchiveWithoutEntriesOpens)
{
    ScratchFolder dir;
    const std::string written = dir / "written.bcfzip";
    {
        FileTLFWriter writer(U(written), FileFormat::Bcf_1_0, u"", true);
        EXPECT_TRUE(writer.finish());
    }
    const std::string end(std::string("PK\x05\x06") + std::string(18, '\0'));
    struct Case
    {
        const char* name;
        std::string bytes; // empty: the archive written above
        bool open;
    } cases[] = {
        {"written", "", true},
        {"with a comment", end.substr(0, 20) + std::string("\x03\0", 2) + "abc", true},
        {"comment cut short", end.substr(0, 20) + std::string("\x09\0", 2) + "abc", false},
        {"claiming an entry", end.substr(0, 10) + std::string("\x01", 1) + end.substr(11), false},
        {"no file of it", "x", false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        std::string path = written;
        if (!c.bytes.empty())
        {
            path = dir / (std::string(c.name) + ".zip");
            WriteFileBytes(path, c.bytes);
        }
        FileTLFReader reader(U(path), u"");
        EXPECT_EQ(reader.is_open(), c.open);
        std::vector<UnicodeString> names{u"stale"};
        reader.get_file_list(names);
        EXPECT_TRUE(names.empty());
        EXPECT_EQ(reader.get_entry_count(), 0);
        EXPECT_FALSE(reader.begin_read_tlf(u"markup.bcf"));
    }
    EXPECT_FALSE(FileTLFReader(U(dir / "missing.zip"), u"").is_open());
}

TEST(FileTLF, FailedSaveKeepsThePreviousFile)
{
    ScratchFolder dir;
    std::string path = dir / "kept.comments2";
    {
        FileTLFWriter writer(U(path), kPrefix, true);
        ASSERT_TRUE(WriteWhole(writer, u"comments.xml", "<old/>"));
        EXPECT_TRUE(writer.finish());
    }
    const std::string previous = ReadFileBytes(path);
    {
        // The archive layer fails: the writer answers false and the file stays.
        FileTLFWriter writer(U(path), kPrefix, true);
        ASSERT_TRUE(WriteWhole(writer, u"comments.xml", "<new/>"));
        EXPECT_FALSE(writer.write_tlf(nullptr, 8));
        EXPECT_FALSE(WriteWhole(writer, u"A.png", "png"));
        EXPECT_FALSE(writer.finish());
    }
    EXPECT_EQ(ReadFileBytes(path), previous);
    {
        // A refused name fails the save as well.
        FileTLFWriter writer(U(path), kPrefix, true);
        ASSERT_TRUE(WriteWhole(writer, u"comments.xml", "<new/>"));
        EXPECT_FALSE(writer.begin_write_tlf(nullptr));
    }
    EXPECT_EQ(ReadFileBytes(path), previous);
    {
        // The save fails elsewhere and gives the archive up.
        FileTLFWriter writer(U(path), kPrefix, true);
        ASSERT_TRUE(WriteWhole(writer, u"comments.xml", "<newer/>"));
        writer.abandon();
    }
    EXPECT_EQ(ReadFileBytes(path), previous);
    FileTLFReader reader(U(path), kPrefix);
    EXPECT_EQ(ReadWhole(reader, u"comments.xml"), "<old/>");
}

TEST(FileTLF, EntriesReadAheadAreTheEntriesReadAndDamageStaysDamage)
{
    ScratchFolder dir;
    const std::string path = dir / "ahead.bcf";
    // Enough entries for the workers to run ahead of the reader; one with a wrong CRC.
    std::vector<RawZipEntry> entries;
    std::vector<std::string> contents;
    for (int i = 0; i < 300; ++i)
    {
        std::string data(static_cast<size_t>(i * 37 % 5000), '\0');
        for (size_t k = 0; k < data.size(); ++k)
            data[k] = static_cast<char>((k * (i + 3)) >> 2);
        contents.push_back(data);
        entries.push_back(Entry("t/" + std::to_string(i) + (i % 3 ? ".bcfv" : ".png"), data, i % 3 != 0));
    }
    entries.push_back(Entry("t/damaged.bcfv", "<Damaged/>", true, 0x12345678u));
    WriteFileBytes(path, BuildRawZip(entries));

    FileTLFReader reader(U(path), FileFormat::Bcf_2_1, u"");
    std::vector<UnicodeString> names;
    reader.get_file_list(names);
    ASSERT_EQ(names.size(), entries.size());
    // Announced in archive order, except one entry left out.
    std::vector<UnicodeString> announced = names;
    announced.erase(announced.begin() + 150);
    reader.read_ahead(announced);

    auto asked = [&](int i) { return U("T/" + std::to_string(i) + (i % 3 ? ".BCFV" : ".PNG")); };
    // Taken out of order, one twice, the one not announced, through both kinds of target.
    std::vector<int> order;
    for (int i = 299; i >= 0; i -= 2)
        order.push_back(i);
    for (int i = 0; i < 300; i += 2)
        order.push_back(i);
    order.push_back(7);
    for (int i : order)
    {
        SCOPED_TRACE(i);
        if (i % 2)
        {
            TMemoryStream stream;
            ASSERT_EQ(ReadTlfEntry(reader, asked(i), kMaxDocumentEntry, stream), TlfEntry::Read);
            EXPECT_EQ(Text(stream), contents[i]);
            EXPECT_EQ(stream.Position(), 0);
        }
        else
        {
            std::vector<uint8_t> bytes;
            ASSERT_EQ(ReadTlfEntry(reader, asked(i), kMaxDocumentEntry, bytes), TlfEntry::Read);
            EXPECT_EQ(std::string(bytes.begin(), bytes.end()), contents[i]);
        }
    }
    TMemoryStream damaged;
    EXPECT_EQ(ReadTlfEntry(reader, u"t/damaged.bcfv", kMaxDocumentEntry, damaged), TlfEntry::Damaged);
    EXPECT_EQ(damaged.Size(), 0);
    // The per-kind limits hold for entries read ahead too.
    EXPECT_EQ(ReadTlfEntry(reader, u"t/1.bcfv", 10, damaged), TlfEntry::Damaged);
    // Reading ahead ends with the reader, or when told.
    reader.read_ahead({});
    EXPECT_EQ(ReadWhole(reader, u"t/4.bcfv"), contents[4]);
}

TEST(FileTLF, OfNamesDifferingInCaseTheOneNamedExactlyElseTheFirstIsReadUnlessTheLastIsAsked)
{
    ScratchFolder dir;
    const std::string path = dir / "twice.bcf";
    WriteFileBytes(path, BuildRawZip({Entry("bcf.version", "first"), Entry("t/markup.bcf", "<Markup/>"),
                                      Entry("BCF.Version", "second"), Entry("Bcf.Version", "third", false)}));
    FileTLFReader reader(U(path), FileFormat::Bcf_2_1, u"");
    // Read ahead or not, one name gives one entry: the one of exactly that name, else the first of
    // names differing only in letter case, and the last one only when asked for.
    for (bool ahead : {false, true})
    {
        SCOPED_TRACE(ahead);
        if (ahead) reader.read_ahead({u"bcf.version", u"t/markup.bcf", u"BCF.Version", u"Bcf.Version"});
        EXPECT_EQ(ReadWhole(reader, u"BCF.VERSION"), "first");
        TMemoryStream last;
        ASSERT_EQ(ReadTlfEntry(reader, u"bcf.version", kMaxDocumentEntry, last, SameName::Last),
                  TlfEntry::Read);
        EXPECT_EQ(Text(last), "third");
        TMemoryStream first;
        ASSERT_EQ(ReadTlfEntry(reader, u"bcf.VERSION", kMaxDocumentEntry, first), TlfEntry::Read);
        EXPECT_EQ(Text(first), "first");
        EXPECT_EQ(reader.found_tlf_name(u"bcf.VERSION"), u"bcf.version");
        for (const char16_t* exact : {u"BCF.Version", u"Bcf.Version"})
        {
            TMemoryStream named;
            ASSERT_EQ(ReadTlfEntry(reader, exact, kMaxDocumentEntry, named), TlfEntry::Read);
            EXPECT_EQ(Text(named), exact[1] == u'C' ? "second" : "third");
            EXPECT_EQ(reader.found_tlf_name(exact), exact);
        }
        EXPECT_EQ(reader.found_tlf_name(u"absent"), u"");
        EXPECT_FALSE(reader.begin_read_last_tlf(u"absent"));
        EXPECT_TRUE(reader.begin_read_last_tlf(u"T/MARKUP.BCF")) << "a single entry is the last of its name";
    }
}

TEST(FileTLF, MadeEntriesKeepTheirPlaceAndAFailingMakerFailsTheSave)
{
    ScratchFolder dir;
    const std::string path = dir / "made.bcf";
    auto text = [](int i)
    { return "<Entry n=\"" + std::to_string(i) + "\">" + std::string(i * 37, 'x') + "</Entry>"; };
    {
        // Made entries among entries written whole and pictures, as an export mixes them.
        FileTLFWriter writer(U(path), FileFormat::Bcf_2_1, u"", true);
        for (int i = 0; i < 300; ++i)
        {
            const UnicodeString name = UnicodeString(std::to_string(i).c_str());
            ASSERT_TRUE(writer.begin_write_tlf((name + u".bcfv").c_str()));
            ASSERT_TRUE(writer.write_tlf_made([bytes = text(i)](pal::ByteBuffer& out)
                                              { out.assign(bytes.begin(), bytes.end()); }));
            ASSERT_TRUE(WriteWhole(writer, (name + (i % 3 ? u".bcf" : u".png")).c_str(), text(i + 1)));
        }
        // A stored entry is made at once, the same bytes.
        ASSERT_TRUE(writer.begin_write_tlf(u"late.png"));
        ASSERT_TRUE(writer.write_tlf_made([](pal::ByteBuffer& out) { out.assign(5, 'p'); }));
        ASSERT_TRUE(writer.begin_write_tlf(u"empty.bcfv"));
        ASSERT_TRUE(writer.write_tlf_made([](pal::ByteBuffer&) {})) << "an empty entry is an entry";
        EXPECT_TRUE(writer.finish());
        EXPECT_FALSE(writer.failure());
    }
    FileTLFReader reader(U(path), FileFormat::Bcf_2_1, u"");
    std::vector<UnicodeString> names;
    reader.get_file_list(names);
    ASSERT_EQ(names.size(), 602u);
    for (int i = 0; i < 300; ++i)
    {
        const UnicodeString name = UnicodeString(std::to_string(i).c_str());
        EXPECT_EQ(names[2 * i], name + u".bcfv") << "in the order begun";
        EXPECT_EQ(ReadWhole(reader, (name + u".bcfv").c_str()), text(i));
        EXPECT_EQ(ReadWhole(reader, (name + (i % 3 ? u".bcf" : u".png")).c_str()), text(i + 1));
    }
    EXPECT_EQ(ReadWhole(reader, u"late.png"), "ppppp");
    EXPECT_EQ(ReadWhole(reader, u"empty.bcfv"), "");

    // A maker that throws fails the archive: the previous file stays, and the writer gives what
    // was thrown. Entries after it are not made.
    const std::string previous = ReadFileBytes(path);
    bool laterMade = false;
    {
        FileTLFWriter writer(U(path), FileFormat::Bcf_2_1, u"", true);
        ASSERT_TRUE(writer.begin_write_tlf(u"first.bcfv"));
        ASSERT_TRUE(writer.write_tlf_made([](pal::ByteBuffer&) { throw std::length_error("too long"); }));
        // Later steps may answer false once the failure is known.
        for (int i = 0; i < 200; ++i)
            if (!WriteWhole(writer, (UnicodeString(std::to_string(i).c_str()) + u".bcf").c_str(), text(i)))
                break;
        // Made on a writer that failed, or not at all.
        if (writer.begin_write_tlf(u"later.bcfv"))
            writer.write_tlf_made([&](pal::ByteBuffer&) { laterMade = true; });
        EXPECT_FALSE(writer.finish());
        ASSERT_TRUE(writer.failure());
        EXPECT_THROW(std::rethrow_exception(writer.failure()), std::length_error);
    }
    EXPECT_FALSE(laterMade);
    EXPECT_EQ(ReadFileBytes(path), previous);

    // An abandoned archive makes nothing more and keeps the previous file.
    {
        FileTLFWriter writer(U(path), FileFormat::Bcf_2_1, u"", true);
        ASSERT_TRUE(writer.begin_write_tlf(u"one.bcfv"));
        ASSERT_TRUE(writer.write_tlf_made([](pal::ByteBuffer& out) { out.assign(3, 'a'); }));
        writer.abandon();
        EXPECT_FALSE(writer.failure());
    }
    EXPECT_EQ(ReadFileBytes(path), previous);
}

// Bytes written under several names are one entry: the bytes shared by many records and equal
// bytes held apart alike. The others are named in the index, and every name reads its bytes back
// shared with the entry that holds them; an entry of its own wins over the index.
TEST(FileTLF, EqualBytesAreWrittenOnceAndEveryNameReadsThem)
{
    ScratchFolder dir;
    const std::string path = dir / "shared.comments2";
    const std::string picture = NoiseBytes(300000, 5);
    const std::string copy = picture;
    // Bytes that differ only at the end, or only in a place few bytes are compared at first.
    std::string other = picture;
    other.back() ^= 1;
    std::string inside = picture;
    inside[1000] ^= 1;
    const std::string state = "view state";
    struct Named
    {
        const char16_t* name;
        const std::string* bytes;
        const char* holder; // the entry that holds the name's bytes
    };
    const Named named[] = {
        {u"a.png", &picture, "a.png"}, {u"b.png", &picture, "a.png"}, {u"c.png", &copy, "a.png"},
        {u"d.png", &other, "d.png"},   {u"a.vs", &state, "a.vs"},     {u"e.png", &picture, "a.png"},
        {u"b.vs", &state, "a.vs"},     {u"f.png", &inside, "f.png"},  {u"empty.vs", nullptr, ""},
    };
    {
        FileTLFWriter writer(U(path), kPrefix, true);
        SharedEntryWriter entries(writer);
        for (const Named& entry : named)
            ASSERT_TRUE(entries.Write(entry.name, entry.bytes ? entry.bytes->data() : nullptr,
                                      entry.bytes ? entry.bytes->size() : 0, EmptyEntry::Left));
        ASSERT_TRUE(entries.Finish());
        ASSERT_TRUE(writer.finish());
    }
    FileTLFReader reader(U(path), kPrefix);
    std::vector<UnicodeString> names;
    reader.get_file_list(names);
    EXPECT_EQ(Utf8(names), (std::vector<std::string>{"ambrelon/a.png", "ambrelon/d.png", "ambrelon/a.vs",
                                                     "ambrelon/f.png", "ambrelon/shared_entries.txt"}));
    SharedEntries shared(reader);
    ASSERT_EQ(shared.ReadIndex(), TlfEntry::Read);
    std::map<std::string, const void*> held;
    for (const Named& entry : named)
    {
        if (!entry.bytes) continue;
        const std::string name = pal::ToUtf8(entry.name);
        TMemoryStream stream;
        ASSERT_EQ(shared.Read(entry.name, kMaxPictureEntry, stream), TlfEntry::Read) << name;
        EXPECT_TRUE(Text(stream) == *entry.bytes) << name;
        const auto [first, added] = held.try_emplace(entry.holder, std::as_const(stream).Memory());
        EXPECT_EQ(std::as_const(stream).Memory(), first->second) << name << " shares " << entry.holder;
    }
    EXPECT_EQ(held.size(), 4u);
    pal::SharedBytes none;
    EXPECT_EQ(shared.Read(u"empty.vs", kMaxViewStateEntry, none), TlfEntry::Missing);

    // Read without its index, the archive holds only what it holds.
    SharedEntries plain(reader);
    EXPECT_EQ(plain.Read(u"b.png", kMaxPictureEntry, none), TlfEntry::Missing);
    EXPECT_EQ(plain.Read(u"a.png", kMaxPictureEntry, none), TlfEntry::Read);
}

// The index read as it is, whoever wrote it: a line that cannot be used costs only its own name,
// the others read their holders, of any kind; holders do not lead on, and an entry of its own wins.
// Names and holders are found by the exact name first, then without letter case; of the lines of
// one name the first that gives bytes wins. Only names asked for that end without bytes are lost.
TEST(FileTLF, ALineOfTheIndexThatCannotBeUsedCostsOnlyItsName)
{
    ScratchFolder dir;
    const std::string path = dir / "index.comments2";
    using Loss = SharedEntries::Loss;
    using namespace std::string_literals;
    struct Case
    {
        const char* name;
        std::string index;
        // Names that read a holder's bytes, with them, and the names lost with their reasons, in
        // the order asked.
        std::vector<std::pair<const char16_t*, std::string>> read;
        std::vector<std::pair<std::string, Loss>> lost;
    } cases[] = {
        {"names", "b.png\ta.png\nc.png\ta.png\n", {{u"b.png", "A"}, {u"c.png", "A"}}, {}},
        {"blank lines, a trailing one too",
         "\nb.png\ta.png\n\n\nc.png\ta.png\n\n",
         {{u"b.png", "A"}, {u"c.png", "A"}},
         {}},
        {"CRLF line ends", "b.png\ta.png\r\nc.png\ta.png\r\n\r\n", {{u"b.png", "A"}, {u"c.png", "A"}}, {}},
        {"CR line ends", "b.png\ta.png\rc.png\ta.png\r\r", {{u"b.png", "A"}, {u"c.png", "A"}}, {}},
        {"the last line without its end",
         "b.png\ta.png\nc.png\ta.png",
         {{u"b.png", "A"}, {u"c.png", "A"}},
         {}},
        {"a line without a tab", "b.png\ta.png\nc.png a.png\n", {{u"b.png", "A"}}, {{"c.png", Loss::NoTab}}},
        {"no holder", "b.png\t\nc.png\ta.png\n", {{u"c.png", "A"}}, {{"b.png", Loss::NoHolder}}},
        {"a tab before a name of an entry of its own", "\ta.png\nc.png\ta.png\n", {{u"c.png", "A"}}, {}},
        {"a missing holder",
         "b.png\tgone.png\nc.png\ta.png\n",
         {{u"c.png", "A"}},
         {{"b.png", Loss::HolderMissing}}},
        {"the document as holder",
         "b.png\tcomments.xml\nc.xml\tCOMMENTS.XML\nd.png\ta.png\n",
         {{u"d.png", "A"}},
         {{"b.png", Loss::HolderIsReserved}, {"c.xml", Loss::HolderIsReserved}}},
        {"the index as holder",
         "b.txt\tshared_entries.txt\nc.png\ta.png\n",
         {{u"c.png", "A"}},
         {{"b.txt", Loss::HolderIsReserved}}},
        {"holders of any kind",
         "b.png\ta.vs\nb.vs\ta.png\nc.png\ta.png\n",
         {{u"b.png", "S"}, {u"b.vs", "A"}, {u"c.png", "A"}},
         {}},
        {"names without a kind", "b\ta.png\nc.png\ta.png\n", {{u"b", "A"}, {u"c.png", "A"}}, {}},
        {"itself and a loop",
         "b.png\tB.PNG\nc.png\td.png\nd.png\tc.png\ne.png\ta.png\n",
         {{u"e.png", "A"}},
         {{"b.png", Loss::HolderIsItself}, {"c.png", Loss::HolderMissing}, {"d.png", Loss::HolderMissing}}},
        {"bytes that are no UTF-8",
         "b.png\ta\xff.png\n\xc3\x28.png\ta.png\nc.png\ta.png\n",
         {{u"c.png", "A"}},
         {{"b.png", Loss::NotUtf8}}},
        {"other letter case", "B.PNG\tA.PNG\nc.png\tA.png\n", {{u"b.png", "A"}, {u"c.png", "A"}}, {}},
        {"a name of its own wins", "own.png\tgone.png\nc.png\ta.png\n", {{u"c.png", "A"}}, {}},
        {"the first of equal names",
         "b.png\ta.png\nb.png\tgone.png\nc.png\ta.png\n",
         {{u"b.png", "A"}, {u"c.png", "A"}},
         {}},
        {"bad lines, then a good one",
         "b.png\tgone.png\nb.png\t\nb.png\ta.png\nb.png\ta.vs\n",
         {{u"b.png", "A"}},
         {}},
        {"the exact name before other letter case",
         "B.PNG\ta.vs\nb.png\tgone.png\nb.png\ta.png\n",
         {{u"b.png", "A"}},
         {}},
        {"a good line in other letter case after a bad one",
         "b.png\tgone.png\nB.PNG\ta.vs\n",
         {{u"b.png", "S"}},
         {}},
        {"a byte-order mark before the first line",
         "\xEF\xBB\xBF"
         "b.png\ta.png\nc.png\ta.png\n",
         {{u"b.png", "A"}, {u"c.png", "A"}},
         {}},
        {"blanks around a name",
         " b.png\ta.png\nc.png\xC2\xA0\ta.png\nd.png\t a.png\n\xEF\xBB\xBF"
         "e.png\ta.png\n",
         {},
         {{"b.png", Loss::Blanks},
          {"c.png", Loss::Blanks},
          {"d.png", Loss::Blanks},
          {"e.png", Loss::Blanks}}},
        {"NULs",
         "b.png\0\ta.png\nc\0.png\ta.png\nd.png\ta.png\0\ne.png\ta.png\n"s,
         {{u"e.png", "A"}},
         {{"b.png", Loss::Nul}, {"c.png", Loss::Nul}, {"d.png", Loss::Nul}}},
        {"a holder that is itself missing",
         "b.png\tz.png\nc.png\tz.png\n",
         {},
         {{"b.png", Loss::HolderMissing}, {"c.png", Loss::HolderMissing}, {"z.png", Loss::MissingHolder}}},
        // Names never begin with a blank: a tab before one is an indent, and the line costs the name.
        {"a line led by a tab",
         "\tb.png\ta.png\nc.png\ta.png\n",
         {{u"c.png", "A"}},
         {{"b.png", Loss::Blanks}}},
        {"lines led by tabs and blanks",
         "\t\tb.png\ta.png\n \td.png\ta.png\n\t\nc.png\ta.png\n",
         {{u"c.png", "A"}},
         {{"b.png", Loss::Blanks}, {"d.png", Loss::Blanks}}},
        {"a tab before a holder",
         "b.png\t\ta.png\nc.png\ta.png\n",
         {{u"c.png", "A"}},
         {{"b.png", Loss::Blanks}}},
        {"a missing holder with blanks around it",
         "b.png\t z.png\nc.png\ta.png\n",
         {{u"c.png", "A"}},
         {{"b.png", Loss::Blanks}, {"z.png", Loss::MissingHolder}}},
        {"an index in UTF-16, little-endian",
         Utf16("b.png\ta.png\r\nc.png\ta.png\r\n", false),
         {{u"b.png", "A"}, {u"c.png", "A"}},
         {}},
        {"an index in UTF-16, big-endian",
         Utf16("b.png\ta.png\nc.png\ta.vs\n", true),
         {{u"b.png", "A"}, {u"c.png", "S"}},
         {}},
        {"an index in UTF-16 with its damaged lines",
         Utf16("b.png\tgone.png\n\td.png\ta.png\nc.png\ta.png\n", false),
         {{u"c.png", "A"}},
         {{"b.png", Loss::HolderMissing}, {"d.png", Loss::Blanks}}},
        {"an index in UTF-16 with a unit that pairs into no character",
         Utf16("", false,
               u"b.png\t\xD800"
               u"a.png\nc.png\ta.png\n"),
         {{u"c.png", "A"}},
         {{"b.png", Loss::NotUtf8}}},
        {"an index in UTF-16 cut within a unit",
         Utf16("b.png\ta.png\nc.png\ta.png", false) + "a",
         {{u"b.png", "A"}},
         {{"c.png", Loss::NotUtf8}}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        WriteFileBytes(path,
                       BuildRawZip({Entry("ambrelon/comments.xml", "<doc/>"), Entry("ambrelon/a.png", "A"),
                                    Entry("ambrelon/a.vs", "S"), Entry("ambrelon/own.png", "O"),
                                    Entry("ambrelon/shared_entries.txt", c.index)}));
        FileTLFReader reader(U(path), kPrefix);
        SharedEntries shared(reader, {u"comments.xml"});
        ASSERT_EQ(shared.ReadIndex(), TlfEntry::Read);
        // Every name of the index, in this order, reads its holder's bytes or nothing (an entry of
        // its own reads itself).
        for (const char16_t* name :
             {u"b.png", u"b.vs", u"c.png", u"c.xml", u"d.png", u"e.png", u"b", u"b.txt", u"z.png"})
        {
            const auto read =
                std::find_if(c.read.begin(), c.read.end(),
                             [&](const auto& r) { return std::u16string_view(r.first) == name; });
            TMemoryStream stream;
            EXPECT_EQ(shared.Read(name, kMaxPictureEntry, stream),
                      read == c.read.end() ? TlfEntry::Missing : TlfEntry::Read)
                << pal::ToUtf8(name);
            if (read != c.read.end())
            {
                EXPECT_EQ(Text(stream), read->second) << pal::ToUtf8(name);
            }
        }
        TMemoryStream own;
        EXPECT_EQ(shared.Read(u"own.png", kMaxPictureEntry, own), TlfEntry::Read);
        EXPECT_EQ(Text(own), "O") << "an entry of its own wins";
        std::vector<std::pair<std::string, Loss>> lost;
        for (const SharedEntries::Lost& line : shared.LostNames())
            lost.emplace_back(line.name, line.loss);
        EXPECT_EQ(lost, c.lost);
    }

    // A damaged entry is lost when a record asks for it, itself or as a holder, and not when it is
    // only read ahead.
    WriteFileBytes(path, BuildRawZip({Entry("ambrelon/bad.png", "BAD", true, 0x1234u),
                                      Entry("ambrelon/ahead.png", "BAD", true, 0x1234u),
                                      Entry("ambrelon/shared_entries.txt", "x.png\tbad.png\n")}));
    {
        FileTLFReader reader(U(path), kPrefix);
        SharedEntries shared(reader);
        ASSERT_EQ(shared.ReadIndex(), TlfEntry::Read);
        shared.ReadAhead(u"ahead.png", kMaxPictureEntry);
        shared.ReadAhead(u"bad.png", kMaxPictureEntry);
        pal::SharedBytes none;
        EXPECT_EQ(shared.Read(u"x.png", kMaxPictureEntry, none), TlfEntry::Missing);
        EXPECT_EQ(shared.Read(u"bad.png", kMaxPictureEntry, none), TlfEntry::Damaged);
        std::vector<std::pair<std::string, Loss>> lost;
        for (const SharedEntries::Lost& line : shared.LostNames())
            lost.emplace_back(line.name, line.loss);
        EXPECT_EQ(lost, (std::vector<std::pair<std::string, Loss>>{{"x.png", Loss::HolderDamaged},
                                                                   {"bad.png", Loss::Damaged}}));
    }

    // An index that cannot be read is damaged: the names it would give are missing, nothing else.
    WriteFileBytes(path, BuildRawZip({Entry("ambrelon/a.png", "A"), Entry("ambrelon/shared_entries.txt",
                                                                          "b.png\ta.png\n", true, 0x1234u)}));
    FileTLFReader damaged(U(path), kPrefix);
    SharedEntries shared(damaged);
    EXPECT_EQ(shared.ReadIndex(), TlfEntry::Damaged);
    TMemoryStream stream;
    EXPECT_EQ(shared.Read(u"b.png", kMaxPictureEntry, stream), TlfEntry::Missing);
    EXPECT_EQ(shared.Read(u"a.png", kMaxPictureEntry, stream), TlfEntry::Read);
}

// A holder of another kind gives a name only bytes that the check finds of the name's kind (once
// per holder and kind); a holder of the name's own kind gives what it holds, unchecked. The first
// line that gives bytes of the kind wins.
TEST(FileTLF, AHolderOfAnotherKindGivesOnlyBytesOfTheNamesKind)
{
    ScratchFolder dir;
    const std::string path = dir / "kinds.comments2";
    WriteFileBytes(path, BuildRawZip({Entry("ambrelon/a.png", "A"), Entry("ambrelon/a.vs", "S"),
                                      Entry("ambrelon/a.document0", "P"),
                                      Entry("ambrelon/shared_entries.txt",
                                            "b.png\ta.vs\nc.png\ta.vs\nd.png\ta.png\ne.vs\ta.png\n"
                                            "f.png\ta.vs\nf.png\ta.document0\n")}));
    FileTLFReader reader(U(path), kPrefix);
    std::vector<std::pair<std::string, std::string>> checked;
    SharedEntries shared(reader, {},
                         [&](std::string_view kind, const pal::ByteBuffer& bytes)
                         {
                             checked.emplace_back(kind, std::string(bytes.begin(), bytes.end()));
                             return kind == "png" && bytes.size() == 1 && bytes[0] == 'P';
                         });
    ASSERT_EQ(shared.ReadIndex(), TlfEntry::Read);
    const std::pair<const char16_t*, std::string> reads[] = {
        {u"b.png", ""}, {u"c.png", ""}, {u"d.png", "A"}, {u"e.vs", ""}, {u"f.png", "P"}};
    for (const auto& [name, bytes] : reads)
    {
        TMemoryStream stream;
        EXPECT_EQ(shared.Read(name, kMaxPictureEntry, stream),
                  bytes.empty() ? TlfEntry::Missing : TlfEntry::Read)
            << pal::ToUtf8(name);
        EXPECT_EQ(Text(stream), bytes) << pal::ToUtf8(name);
    }
    using Loss = SharedEntries::Loss;
    std::vector<std::pair<std::string, Loss>> lost;
    for (const SharedEntries::Lost& line : shared.LostNames())
        lost.emplace_back(line.name, line.loss);
    EXPECT_EQ(lost, (std::vector<std::pair<std::string, Loss>>{{"b.png", Loss::HolderOfAnotherKind},
                                                               {"c.png", Loss::HolderOfAnotherKind},
                                                               {"e.vs", Loss::HolderOfAnotherKind}}));
    EXPECT_EQ(checked,
              (std::vector<std::pair<std::string, std::string>>{{"png", "S"}, {"vs", "A"}, {"png", "P"}}));
}

// Equal bytes are checked once for each kind, whichever holders keep them and however many lines
// name them: each distinct content is decided once per reading.
TEST(FileTLF, EqualBytesAreCheckedOncePerKindWhicheverHoldersKeepThem)
{
    ScratchFolder dir;
    const std::string path = dir / "equal.comments2";
    struct Case
    {
        const char* name;
        // Holders and their bytes, the index, and the checks made (kind, bytes).
        std::vector<std::pair<std::string, std::string>> holders;
        std::string index;
        std::vector<std::pair<std::string, std::string>> checked;
    };
    std::vector<Case> cases;
    {
        Case c{"32 lines of one name, 32 holders of equal bytes", {}, "", {{"png", "not a picture"}}};
        for (int i = 0; i < 32; ++i)
        {
            c.holders.emplace_back("held" + std::to_string(i) + ".vs", "not a picture");
            c.index += "b.png\theld" + std::to_string(i) + ".vs\n";
        }
        cases.push_back(c);
    }
    cases.push_back({"one holder named by many lines and names",
                     {{"held.vs", "X"}},
                     "b.png\theld.vs\nb.png\tHELD.VS\nc.png\theld.vs\nd.png\theld.vs\n",
                     {{"png", "X"}}});
    cases.push_back({"equal bytes asked as two kinds",
                     {{"one.document0", "X"}, {"two.document0", "X"}},
                     "b.png\tone.document0\nb.vs\ttwo.document0\nc.png\ttwo.document0\nc.vs\tone.document0\n",
                     {{"png", "X"}, {"vs", "X"}}});
    cases.push_back({"holders of other bytes, and of bytes only as long",
                     {{"one.vs", "X"}, {"two.vs", "Y"}, {"three.vs", "X"}},
                     "b.png\tone.vs\nb.png\ttwo.vs\nb.png\tthree.vs\n",
                     {{"png", "X"}, {"png", "Y"}}});
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        std::vector<RawZipEntry> entries = {Entry("ambrelon/shared_entries.txt", c.index)};
        for (const auto& [name, bytes] : c.holders)
            entries.push_back(Entry("ambrelon/" + name, bytes));
        WriteFileBytes(path, BuildRawZip(entries));
        FileTLFReader reader(U(path), kPrefix);
        std::vector<std::pair<std::string, std::string>> checked;
        SharedEntries shared(reader, {},
                             [&](std::string_view kind, const pal::ByteBuffer& bytes)
                             {
                                 checked.emplace_back(kind, std::string(bytes.begin(), bytes.end()));
                                 return false;
                             });
        ASSERT_EQ(shared.ReadIndex(), TlfEntry::Read);
        for (const char16_t* name : {u"b.png", u"b.vs", u"c.png", u"c.vs", u"d.png"})
        {
            pal::SharedBytes bytes;
            EXPECT_EQ(shared.Read(name, kMaxPictureEntry, bytes), TlfEntry::Missing) << pal::ToUtf8(name);
        }
        EXPECT_EQ(checked, c.checked);
        for (const SharedEntries::Lost& lost : shared.LostNames())
            EXPECT_EQ(lost.loss, SharedEntries::Loss::HolderOfAnotherKind) << lost.name;
    }
}

// Over generated indexes, as editors and other tools leave them (lines led or followed by blanks
// and tabs, NULs, every line end, byte-order marks, UTF-16): every name the records ask for that
// ends without bytes, and that some line gives as its name or its holder (the line's text between
// tabs, NULs taken out and blanks trimmed, in any letter case), is told, and no name twice.
TEST(FileTLF, EveryNameAnIndexGivesThatEndsWithoutBytesIsTold)
{
    ScratchFolder dir;
    const std::string path = dir / "generated.comments2";
    const std::vector<std::string> names = {"b.png", "c.png",    "B.PNG", "d.vs",
                                            "z.png", "gone.png", "a.png", "own.png"};
    const std::vector<std::string> holders = {
        "a.png", "a.vs", "own.png", "z.png", "gone.png", "comments.xml", "SHARED_ENTRIES.TXT",
        "b.png", "A.PNG"};
    const std::vector<std::string> blanks = {
        "", "", "", "\t", " ", "\t\t", "\xC2\xA0", "\xEF\xBB\xBF", std::string(1, '\0')};
    const std::vector<std::string> separators = {"\t", "\t", "\t", " ", "\t\t", "\t \t"};
    const std::vector<std::string> ends = {"\n", "\r\n", "\r", "\n\n"};
    const std::vector<const char16_t*> asked = {u"b.png",    u"c.png", u"d.vs",   u"z.png",
                                                u"gone.png", u"a.png", u"own.png"};
    auto fold = [](std::string text)
    {
        for (char& ch : text)
            if (ch >= 'A' && ch <= 'Z') ch = static_cast<char>(ch - 'A' + 'a');
        return text;
    };
    // What the lines give, written apart from the reader: each line's text between tabs.
    auto givenNames = [&](const std::string& text)
    {
        std::set<std::string> given;
        std::string line;
        for (size_t i = 0; i <= text.size(); ++i)
        {
            if (i < text.size() && text[i] != '\n' && text[i] != '\r')
            {
                if (text[i] != '\0') line += text[i];
                continue;
            }
            size_t start = 0;
            while (start <= line.size())
            {
                size_t tab = line.find('\t', start);
                if (tab == std::string::npos) tab = line.size();
                std::string field = line.substr(start, tab - start);
                for (const std::string blank : {" ", "\xC2\xA0", "\xEF\xBB\xBF"})
                {
                    while (field.starts_with(blank))
                        field.erase(0, blank.size());
                    while (field.ends_with(blank))
                        field.erase(field.size() - blank.size());
                }
                if (!field.empty()) given.insert(fold(field));
                start = tab + 1;
            }
            line.clear();
        }
        return given;
    };
    std::mt19937 random(77);
    auto pick = [&](const std::vector<std::string>& from) { return from[random() % from.size()]; };
    for (int round = 0; round < 300; ++round)
    {
        std::string text = random() % 4 == 0 ? "\xEF\xBB\xBF" : "";
        const int lines = 1 + static_cast<int>(random() % 6);
        for (int line = 0; line < lines; ++line)
            text += pick(blanks) + pick(names) + pick(blanks) + pick(separators) + pick(blanks) +
                    pick(holders) + pick(blanks) + pick(ends);
        const int encoding = static_cast<int>(random() % 4);
        const std::string index =
            encoding < 2 ? text
                         : Utf16(text.starts_with("\xEF\xBB\xBF") ? text.substr(3) : text, encoding == 3);
        SCOPED_TRACE(testing::PrintToString(index));
        WriteFileBytes(path,
                       BuildRawZip({Entry("ambrelon/comments.xml", "<doc/>"), Entry("ambrelon/a.png", "A"),
                                    Entry("ambrelon/a.vs", "S"), Entry("ambrelon/own.png", "O"),
                                    Entry("ambrelon/shared_entries.txt", index)}));
        FileTLFReader reader(U(path), kPrefix);
        SharedEntries shared(reader, {u"comments.xml"});
        ASSERT_EQ(shared.ReadIndex(), TlfEntry::Read);
        std::set<std::string> unread;
        for (const char16_t* name : asked)
        {
            pal::SharedBytes bytes;
            if (shared.Read(name, kMaxPictureEntry, bytes) != TlfEntry::Read)
                unread.insert(pal::ToUtf8(name));
        }
        const std::set<std::string> given = givenNames(text);
        std::set<std::string> told;
        for (const SharedEntries::Lost& lost : shared.LostNames())
        {
            EXPECT_TRUE(told.insert(fold(lost.name)).second) << lost.name << " told twice";
            EXPECT_TRUE(unread.count(lost.name)) << lost.name << " told, yet read";
        }
        for (const std::string& name : unread)
        {
            if (given.count(fold(name)))
            {
                EXPECT_TRUE(told.count(name)) << name << " lost without a word";
            }
        }
    }
}

// A reader that finds names only exactly (the viewer's project) finds a holder in another letter
// case among the entries already read, as a container's reader finds it without letter case.
TEST(FileTLF, HoldersInAnotherLetterCaseAreFoundInProjectsToo)
{
    std::map<std::u16string, std::string> entries = {
        {u"{ab}.png", "A"},
        {SharedEntries::kIndexEntry, "{cd}.png\t{AB}.png\n{ef}.png\t{AB}.png\n{gh}.png\t{XY}.png\n"}};
    struct ExactNames : TLFReader
    {
        std::map<std::u16string, std::string>& entries;
        const std::string* current = nullptr;
        explicit ExactNames(std::map<std::u16string, std::string>& e) : entries(e) {}
        bool begin_read_tlf(const char16_t* name) override
        {
            const auto found = entries.find(name);
            current = found == entries.end() ? nullptr : &found->second;
            return current != nullptr;
        }
        uint32_t get_tlf_size() override { return current ? static_cast<uint32_t>(current->size()) : 0; }
        int32_t read_tlf(void* buffer, uint32_t size) override
        {
            if (!current) return 0;
            std::memcpy(buffer, current->data(), std::min<size_t>(size, current->size()));
            return static_cast<int32_t>(std::min<size_t>(size, current->size()));
        }
    } reader(entries);
    SharedEntries shared(reader);
    ASSERT_EQ(shared.ReadIndex(), TlfEntry::Read);
    TMemoryStream a, c, e, g;
    ASSERT_EQ(shared.Read(u"{ab}.png", kMaxPictureEntry, a), TlfEntry::Read);
    EXPECT_EQ(shared.Read(u"{cd}.png", kMaxPictureEntry, c), TlfEntry::Read);
    EXPECT_EQ(shared.Read(u"{EF}.png", kMaxPictureEntry, e), TlfEntry::Read) << "a name in another case";
    EXPECT_EQ(std::as_const(c).Memory(), std::as_const(a).Memory()) << "one copy";
    EXPECT_EQ(std::as_const(e).Memory(), std::as_const(a).Memory());
    EXPECT_EQ(shared.Read(u"{gh}.png", kMaxPictureEntry, g), TlfEntry::Missing);
    ASSERT_EQ(shared.LostNames().size(), 1u);
    EXPECT_EQ(shared.LostNames()[0].name, "{gh}.png");
}

// Entries of the layout that other readers follow are written under their own names whatever
// their bytes; later names of equal bytes and the same kind name them in the index, names of
// another kind never do.
TEST(FileTLF, EntriesOfTheLayoutAreWrittenUnderTheirOwnNames)
{
    ScratchFolder dir;
    const std::string path = dir / "layout.comments2";
    const std::string picture = NoiseBytes(100000, 9);
    {
        FileTLFWriter writer(U(path), kPrefix, true);
        SharedEntryWriter entries(writer);
        ASSERT_TRUE(entries.WriteOwn(u"t1.png", picture.data(), picture.size(), EmptyEntry::Written));
        ASSERT_TRUE(entries.WriteOwn(u"t2.png", picture.data(), picture.size(), EmptyEntry::Written));
        ASSERT_TRUE(entries.Write(u"v1.png", picture.data(), picture.size(), EmptyEntry::Left));
        ASSERT_TRUE(entries.Write(u"v1.document0", picture.data(), picture.size(), EmptyEntry::Left));
        ASSERT_TRUE(entries.Write(u"v1.snippet", picture.data(), picture.size(), EmptyEntry::Left));
        ASSERT_TRUE(entries.Write(u"v2.document1", picture.data(), picture.size(), EmptyEntry::Left));
        ASSERT_TRUE(entries.Finish());
        ASSERT_TRUE(writer.finish());
    }
    FileTLFReader reader(U(path), kPrefix);
    std::vector<UnicodeString> names;
    reader.get_file_list(names);
    EXPECT_EQ(Utf8(names),
              (std::vector<std::string>{"ambrelon/t1.png", "ambrelon/t2.png", "ambrelon/v1.document0",
                                        "ambrelon/v1.snippet", "ambrelon/shared_entries.txt"}));
    EXPECT_EQ(ReadWhole(reader, SharedEntries::kIndexEntry), "v1.png\tt1.png\nv2.document1\tv1.document0\n");
}

// The index stays within its limit: a name whose line would pass it is written under its own name,
// and every name reads its bytes.
// What we write, we read: a name whose line the index would not give back as written (blanks
// around it, a tab or a line end in it) is written under its own name, and every name reads its
// bytes back.
TEST(FileTLF, NamesTheIndexWouldNotGiveBackAreWrittenUnderTheirOwn)
{
    const std::string picture = NoiseBytes(1000, 6);
    struct Case
    {
        const char16_t* name;
        bool listed;
    } cases[] = {
        {u"v.png", true},        {u" v.png", false},  {u"v.png ", false},    {u"\tv.png", false},
        {u"v\t.png", false},     {u"v\n.png", false}, {u"v\r.png", false},   {u"\u00A0v.png", false},
        {u"\uFEFFv.png", false}, {u"v w.png", true},  {u"\u017C.png", true},
    };
    // The project's named entries, which take any name.
    struct Entries : TLFWriter, TLFReader
    {
        std::map<std::u16string, std::string> entries;
        std::u16string current;
        bool begin_write_tlf(const char16_t* name) override
        {
            current = name;
            entries[current].clear();
            return true;
        }
        bool write_tlf(void* buffer, uint32_t size) override
        {
            entries[current].append(static_cast<const char*>(buffer), size);
            return true;
        }
        bool begin_read_tlf(const char16_t* name) override
        {
            current = name;
            return entries.count(current) > 0;
        }
        uint32_t get_tlf_size() override { return static_cast<uint32_t>(entries[current].size()); }
        int32_t read_tlf(void* buffer, uint32_t size) override
        {
            const std::string& bytes = entries[current];
            std::memcpy(buffer, bytes.data(), std::min<size_t>(size, bytes.size()));
            return static_cast<int32_t>(std::min<size_t>(size, bytes.size()));
        }
    } project;
    SharedEntryWriter writer(project);
    ASSERT_TRUE(writer.Write(u"t.png", picture.data(), picture.size(), EmptyEntry::Left));
    for (const Case& c : cases)
        ASSERT_TRUE(writer.Write(c.name, picture.data(), picture.size(), EmptyEntry::Left));
    ASSERT_TRUE(writer.Finish());
    SharedEntries shared(project);
    ASSERT_EQ(shared.ReadIndex(), TlfEntry::Read);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(pal::ToUtf8(c.name));
        EXPECT_EQ(project.entries.count(c.name) == 0, c.listed);
        TMemoryStream stream;
        ASSERT_EQ(shared.Read(c.name, kMaxPictureEntry, stream), TlfEntry::Read);
        EXPECT_TRUE(Text(stream) == picture);
    }
    EXPECT_TRUE(shared.LostNames().empty());
}

TEST(FileTLF, TheIndexStaysWithinItsLimit)
{
    ScratchFolder dir;
    const std::string path = dir / "limit.comments2";
    const std::string picture = NoiseBytes(1000, 5);
    const std::string line = "v1.png\tt.png\n";
    {
        FileTLFWriter writer(U(path), kPrefix, true);
        SharedEntryWriter entries(writer, 2 * line.size());
        for (const char16_t* name : {u"t.png", u"v1.png", u"v2.png", u"v3.png", u"v4.png"})
            ASSERT_TRUE(entries.Write(name, picture.data(), picture.size(), EmptyEntry::Left));
        ASSERT_TRUE(entries.Finish());
        ASSERT_TRUE(writer.finish());
    }
    FileTLFReader reader(U(path), kPrefix);
    std::vector<UnicodeString> names;
    reader.get_file_list(names);
    EXPECT_EQ(Utf8(names), (std::vector<std::string>{"ambrelon/t.png", "ambrelon/v3.png", "ambrelon/v4.png",
                                                     "ambrelon/shared_entries.txt"}));
    EXPECT_EQ(ReadWhole(reader, SharedEntries::kIndexEntry), "v1.png\tt.png\nv2.png\tt.png\n");
    SharedEntries shared(reader);
    ASSERT_EQ(shared.ReadIndex(), TlfEntry::Read);
    for (const char16_t* name : {u"t.png", u"v1.png", u"v2.png", u"v3.png", u"v4.png"})
    {
        TMemoryStream stream;
        ASSERT_EQ(shared.Read(name, kMaxPictureEntry, stream), TlfEntry::Read) << pal::ToUtf8(name);
        EXPECT_TRUE(Text(stream) == picture) << pal::ToUtf8(name);
    }
}

// An entry that several records name is read once: every later read shares the first one's bytes
// (one copy in memory) and gives the same outcome, whatever the letter case of the name.
TEST(FileTLF, AnEntryNamedManyTimesIsReadOnceAndShared)
{
    ScratchFolder dir;
    const std::string path = dir / "shared.bcf";
    const std::string picture = NoiseBytes(300000, 3);
    const std::string document = "%PDF " + std::string(5000, 'd');
    WriteFileBytes(path, BuildRawZip({Entry("t/snapshot.png", picture, false), Entry("t/doc.pdf", document),
                                      Entry("t/bad.png", picture, false, 0x1234u), Entry("t/empty.txt", ""),
                                      Entry("U/x.txt", "upper"), Entry("u/x.txt", "lower")}));
    FileTLFReader reader(U(path), u"");
    SharedEntries shared(reader);
    std::vector<std::unique_ptr<TMemoryStream>> streams;
    for (int i = 0; i < 60; ++i)
    {
        streams.push_back(std::make_unique<TMemoryStream>());
        ASSERT_EQ(
            shared.Read(i % 2 ? u"T/SNAPSHOT.PNG" : u"t/snapshot.png", kMaxPictureEntry, *streams.back()),
            TlfEntry::Read);
    }
    for (const auto& stream : streams)
    {
        EXPECT_EQ(std::as_const(*stream).Memory(), std::as_const(*streams[0]).Memory()) << "one copy";
        EXPECT_EQ(stream->Position(), 0);
    }
    EXPECT_TRUE(Text(*streams[59]) == picture);

    pal::SharedBytes one, two;
    ASSERT_EQ(shared.Read(u"t/doc.pdf", kMaxDocumentEntry, one), TlfEntry::Read);
    ASSERT_EQ(shared.Read(u"T/Doc.PDF", kMaxDocumentEntry, two), TlfEntry::Read);
    EXPECT_EQ(one, two);
    EXPECT_EQ(std::string(one->begin(), one->end()), document);
    // Entries whose names differ only in letter case are entries of their own.
    for (const auto& [name, text] :
         {std::pair{u"u/x.txt", "lower"}, {u"U/x.txt", "upper"}, {u"u/X.TXT", "upper"}})
    {
        ASSERT_EQ(shared.Read(name, kMaxDocumentEntry, one), TlfEntry::Read);
        EXPECT_EQ(std::string(one->begin(), one->end()), text);
    }
    // Damage and absence are told again; an empty entry is read, and holds nothing.
    for (int i = 0; i < 2; ++i)
    {
        EXPECT_EQ(shared.Read(u"t/bad.png", kMaxPictureEntry, one), TlfEntry::Damaged);
        EXPECT_FALSE(one);
        EXPECT_EQ(shared.Read(u"t/none.png", kMaxPictureEntry, one), TlfEntry::Missing);
        EXPECT_FALSE(one);
        EXPECT_EQ(shared.Read(u"t/empty.txt", kMaxDocumentEntry, one), TlfEntry::Read);
        ASSERT_TRUE(one);
        EXPECT_TRUE(one->empty());
    }
}

// A reading reads the file it opened: a file renamed over its path meanwhile (a save of another
// viewer, a sync tool) is read neither by the caller nor by the read-ahead workers, whose readers
// read through the descriptor the reading opened. The replacement has the same names and sizes,
// most entries stored, so that it lines up with the file opened: read from it, an entry would
// pass every check with the other bytes.
TEST(FileTLF, AReadingReadsTheFileItOpenedWhateverIsRenamedOverIt)
{
    ScratchFolder dir;
    const std::string path = dir / "topics.comments2";
    constexpr int kEntries = 40;
    std::vector<std::string> opened;
    std::vector<RawZipEntry> first, second, third;
    std::vector<UnicodeString> names;
    for (int i = 0; i < kEntries; ++i)
    {
        const std::string name = "ambrelon/e" + std::to_string(i) + ".png";
        opened.push_back(NoiseBytes(60000, static_cast<uint32_t>(i)));
        const bool deflate = i % 8 == 0;
        first.push_back(Entry(name, opened.back(), deflate));
        second.push_back(Entry(name, NoiseBytes(60000, static_cast<uint32_t>(1000 + i)), deflate));
        third.push_back(Entry(name, NoiseBytes(60000, static_cast<uint32_t>(2000 + i)), deflate));
        names.push_back(UnicodeString(pal::FromUtf8(name)));
    }
    WriteFileBytes(path, BuildRawZip(first));
    WriteFileBytes(dir / "second.tmp", BuildRawZip(second));
    WriteFileBytes(dir / "third.tmp", BuildRawZip(third));

    FileTLFReader reader(U(path), kPrefix);
    ASSERT_TRUE(reader.is_open());
    // Replaced after the reading opened the file and before its workers start.
    ASSERT_EQ(std::rename((dir / "second.tmp").c_str(), path.c_str()), 0);
    reader.read_ahead(names);
    for (int i = 0; i < kEntries; ++i)
    {
        // Replaced again halfway.
        if (i == kEntries / 2)
        {
            ASSERT_EQ(std::rename((dir / "third.tmp").c_str(), path.c_str()), 0);
        }
        const std::u16string name = u"e" + pal::FromUtf8(std::to_string(i)) + u".png";
        EXPECT_TRUE(ReadWhole(reader, name.c_str()) == opened[i]) << "entry " << i << " of the file opened";
    }

    // Another reader of the archive, as a worker gets one, reads the file opened too.
    WriteFileBytes(path, BuildRawZip(first));
    WriteFileBytes(dir / "second.tmp", BuildRawZip(second));
    Zip_File zip(U(path), nullptr);
    ASSERT_TRUE(zip.index_entries());
    ASSERT_EQ(std::rename((dir / "second.tmp").c_str(), path.c_str()), 0);
    const std::unique_ptr<Zip_File> another = zip.Another();
    ASSERT_TRUE(another);
    for (int i = 0; i < kEntries; ++i)
    {
        ASSERT_TRUE(another->goto_file(("ambrelon/e" + std::to_string(i) + ".png").c_str())) << i;
        std::string bytes(another->GetSize(), '\0');
        ASSERT_EQ(another->read_current_file(bytes.data(), static_cast<unsigned>(bytes.size())),
                  static_cast<int>(bytes.size()));
        EXPECT_TRUE(bytes == opened[i]) << "entry " << i << " of the file opened";
    }
}

// Where no thread can be started (the system's limit), the archive's threads' work runs on the
// caller's thread: a container is written whole, a large entry in pieces and a made entry among
// them, and read back with its entries announced for read-ahead.
TEST(FileTLF, WithoutThreadsContainersAreWrittenAndReadOnTheCallersThread)
{
#if defined(__SANITIZE_THREAD__)
    GTEST_SKIP() << "ThreadSanitizer does not follow a fork into a process without threads";
#endif
    ScratchFolder dir;
    const std::string path = dir / "alone.comments2";
    const std::string text = ModelText(300000, 1);
    const std::string large = NoiseBytes((9u << 20) + 17, 4);
    const std::optional<std::string> report = testkit::WithoutNewThreads(
        [&]() -> std::string
        {
            try
            {
                std::thread([] {}).join();
                return "a thread could be started";
            }
            catch (const std::system_error&)
            {
            }
            std::vector<std::pair<std::u16string, std::string>> written = {{u"comments.xml", text},
                                                                           {u"large.png", large}};
            for (int i = 0; i < 200; ++i)
                written.emplace_back(u"e" + pal::FromUtf8(std::to_string(i)) + u".vs",
                                     NoiseBytes(1000 + static_cast<size_t>(i), static_cast<uint32_t>(i)));
            {
                FileTLFWriter writer(U(path), kPrefix, true);
                for (const auto& [name, bytes] : written)
                    if (!WriteWhole(writer, name.c_str(), bytes)) return "not written: " + pal::ToUtf8(name);
                if (!writer.begin_write_tlf(u"made.xml") ||
                    !writer.write_tlf_made([&](pal::ByteBuffer& bytes)
                                           { bytes.assign(text.begin(), text.end()); }))
                    return "the made entry not handed over";
                if (!writer.finish()) return "the container not finished";
            }
            written.emplace_back(u"made.xml", text);
            FileTLFReader reader(U(path), kPrefix);
            std::vector<UnicodeString> names;
            reader.get_file_list(names);
            if (names.size() != written.size()) return "entries: " + std::to_string(names.size());
            reader.read_ahead(names);
            for (const auto& [name, bytes] : written)
                if (ReadWhole(reader, name.c_str()) != bytes) return "not read back: " + pal::ToUtf8(name);
            return "";
        });
    if (!report) GTEST_SKIP() << "threads cannot be refused here";
    EXPECT_EQ(*report, "");
}
