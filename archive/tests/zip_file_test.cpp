/*
 * Exercises the zip reader Zip_File, the writer Zip_Write_File and the whole-file zlib helpers on
 * real files in a per-test scratch folder. Archives come from outside tools (zip, python3, with
 * unzip as a checker; these tests or steps are skipped when the tool is absent), from BuildRawZip
 * for hand-shaped hostile and zip64 layouts, and from our own writer. Each archive is read back
 * through the reader's goto and read calls and compared byte for byte. Reader tests cover name
 * rules, size caps, inflation ratios and budgets. Writer tests check that a failed, abandoned or
 * unfinished save leaves the previous file's bytes and no stray files, and that threaded writing
 * keeps order, bounds and failures.
 */
#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/stat.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <memory>
#include <random>
#include <stdexcept>
#include <thread>
#include <vector>

#include "archive/tests/raw_zip.h"
#include "archive/tests/test_files.h"
#include "archive/zip_file.h"
#include "archive/zip_write_file.h"
#include "archive/zlib_files.h"
#include "platform/testkit/utf8_texts.h"
#include "zm/base/zmfl.h"

namespace
{

// Every entry offered by the reader: name and content.
std::vector<std::pair<std::string, std::string>> ReadAllEntries(Zip_File& zip)
{
    // Walks the entries with goto_first_file and goto_next_file. An entry whose read gives fewer
    // bytes than GetSize is recorded as "<read failed>", so refused entries show up in the result
    // instead of stopping the walk.
    std::vector<std::pair<std::string, std::string>> entries;
    for (bool more = zip.goto_first_file(); more; more = zip.goto_next_file())
    {
        std::string data(zip.GetSize(), '\0');
        // A zero-size entry is not read at all. The size is cast to unsigned, so these tests keep
        // entries far below that range.
        int got = data.empty() ? 0 : zip.read_current_file(data.data(), static_cast<unsigned>(data.size()));
        // The read's int result is compared with the size, so a negative error counts as a failed
        // read too.
        entries.emplace_back(zip.GetName(), got == static_cast<int>(data.size()) ? data : "<read failed>");
    }
    return entries;
}

std::string ReadEntry(Zip_File& zip, const char* name)
{
    // "<missing>" stands both for absent names and for entries the reader holds back by its
    // limits; the tests tell these apart through HeldBack.
    if (!zip.goto_file(name)) return "<missing>";
    std::string data(zip.GetSize(), '\0');
    // Returns early for an empty entry, so read_current_file is never asked for zero bytes here.
    if (data.empty()) return "";
    int got = zip.read_current_file(data.data(), static_cast<unsigned>(data.size()));
    return got == static_cast<int>(data.size()) ? data : "<read failed>";
}

// Begin then one write. data is a non-const copy because write_file takes a non-const pointer, as
// the const_cast calls elsewhere show.
void WriteEntry(Zip_Write_File& zip, const char* name, std::string data)
{
    zip.begin_write_file(name);
    zip.write_file(data.data(), static_cast<unsigned>(data.size()));
}

// Gives the what() text of a std::runtime_error, which the writer sets to the name of the failing
// step, or "<nothing>" when the action returns. Other exception types pass through.
std::string ThrownBy(const std::function<void()>& action)
{
    try
    {
        action();
    }
    catch (const std::runtime_error& error)
    {
        return error.what();
    }
    return "<nothing>";
}

} // namespace

TEST(ZipFile, ReadsArchivesOfTheZipTool)
{
    if (!HaveProgram("zip")) GTEST_SKIP() << "the zip program is not installed";
    ScratchFolder dir;
    // 5000 bytes with a letter at every seventh position, so the tool deflates the entry while it
    // stays non-uniform.
    std::string markup(5000, 'm');
    for (size_t i = 0; i < markup.size(); i += 7)
        markup[i] = static_cast<char>('a' + i % 26);
    WriteFileBytes(dir / "in/Topic/markup.bcf", markup);
    WriteFileBytes(dir / "in/bcf.version", "<Version/>");
    WriteFileBytes(dir / "in/empty.bin", "");
    // cd makes the stored names relative. -X leaves out extra file attributes, and the order on
    // the command line is the entry order checked below.
    ASSERT_EQ(RunCommand("cd '" + (dir / "in") +
                         "' && zip -q -X ../tool.zip bcf.version Topic/markup.bcf empty.bin"),
              0);

    Zip_File zip(U(dir / "tool.zip"), nullptr);
    // The empty file counts as one of the three entries.
    EXPECT_EQ(zip.GetCount(), 3);
    auto entries = ReadAllEntries(zip);
    ASSERT_EQ(entries.size(), 3u);
    EXPECT_EQ(entries[0], std::make_pair(std::string("bcf.version"), std::string("<Version/>")));
    EXPECT_EQ(entries[1], std::make_pair(std::string("Topic/markup.bcf"), markup));
    EXPECT_EQ(entries[2], std::make_pair(std::string("empty.bin"), std::string()));

    // Letter case is ignored when locating; the stored name is kept.
    ASSERT_TRUE(zip.goto_file("TOPIC/MARKUP.BCF"));
    EXPECT_STREQ(zip.GetName(), "Topic/markup.bcf");
    // Two reads of half the entry each give the whole entry, then the end.
    std::string halves(markup.size(), '\0');
    // A read goes on from where the previous one stopped. After all 5000 bytes, a further read
    // answers 0.
    EXPECT_EQ(zip.read_current_file(halves.data(), 2500), 2500);
    EXPECT_EQ(zip.read_current_file(halves.data() + 2500, 2500), 2500);
    EXPECT_EQ(halves, markup);
    EXPECT_EQ(zip.read_current_file(halves.data(), 10), 0);

    // An empty entry is an entry: found, size 0, a read of length 0 answers 0.
    ASSERT_TRUE(zip.goto_file("empty.bin"));
    EXPECT_EQ(zip.GetSize(), 0u);
    char byte = 0;
    // A zero-length read of an empty entry answers 0.
    EXPECT_EQ(zip.read_current_file(&byte, 0), 0);
    EXPECT_FALSE(zip.goto_file("absent.txt"));
    // A null name is answered with false.
    EXPECT_FALSE(zip.goto_file(nullptr));
}

TEST(ZipFile, ReadsArchivesOfPythonZipfile)
{
    if (!HaveProgram("python3")) GTEST_SKIP() << "python3 is not installed";
    ScratchFolder dir;
    // ZipInfo with defaults stores 'stored.txt' uncompressed. The second entry is deflated and has
    // a non-ASCII name, which Python marks as UTF-8, so the reader must match the name's UTF-8
    // bytes.
    WriteFileBytes(dir / "make.py",
                   "import sys, zipfile\n"
                   "with zipfile.ZipFile(sys.argv[1], 'w') as z:\n"
                   "    z.writestr(zipfile.ZipInfo('stored.txt'), 'plain')\n"
                   "    z.writestr('Příloha/žluť.txt', 'ü' * 3000, compress_type=zipfile.ZIP_DEFLATED)\n");
    ASSERT_EQ(RunCommand("python3 '" + (dir / "make.py") + "' '" + (dir / "py.zip") + "'"), 0);
    Zip_File zip(U(dir / "py.zip"), nullptr);
    EXPECT_EQ(ReadEntry(zip, "stored.txt"), "plain");
    std::string umlauts;
    for (int i = 0; i < 3000; ++i)
        umlauts += "ü";
    // 3000 two-byte characters, so the deflated entry inflates to 6000 bytes.
    EXPECT_EQ(ReadEntry(zip, "Příloha/žluť.txt"), umlauts);
}

TEST(ZipFile, NotAnArchiveAnswersFalseAndZero)
{
    ScratchFolder dir;
    WriteFileBytes(dir / "text.zip", "this is no zip archive at all");
    // A junk file, a missing file and a folder: opening none of them throws, and every query
    // answers false or 0.
    for (std::string path : {dir / "text.zip", dir / "missing.zip", dir.Path().string()})
    {
        Zip_File zip(U(path), nullptr);
        char buffer[8];
        EXPECT_EQ(zip.GetCount(), 0) << path;
        EXPECT_FALSE(zip.goto_first_file()) << path;
        EXPECT_FALSE(zip.goto_next_file()) << path;
        EXPECT_FALSE(zip.goto_file("text")) << path;
        EXPECT_EQ(zip.read_current_file(buffer, sizeof buffer), 0) << path;
        // begin_read_current_file also refuses when no archive is open.
        EXPECT_FALSE(zip.begin_read_current_file()) << path;
    }
}

// Each hostile archive beside one good entry: the hostile entry is refused (not offered, or its
// read fails) and the good one still reads; nothing is written anywhere.
TEST(ZipFile, HostileArchivesAreRefused)
{
    ScratchFolder dir;
    const std::string good = "good data";
    const std::string payload(3000, 'x');
    std::string longName(300, 'n');
    // The limit sits between these two lengths: 259 bytes is checked as found at the end of the
    // test, while 300 bytes is refused as a case.
    std::string name259 = std::string(255, 'a') + ".xml"; // 259 bytes: the longest accepted
    // 4 MiB of zeros deflates to almost nothing, but it is above the 1 MiB entry limit set on each
    // reader below.
    std::string bomb(4 << 20, '\0');

    enum Shown
    {
        Invisible, // neither listed nor located
        HeldBack,  // listed, found but not read
        ReadFails  // listed and located; its read fails
    };
    struct Case
    {
        const char* what;
        RawZipEntry entry;
        const char* lookup;
        Shown shown;
    };
    // As the cases use Entry, its later arguments are whether to deflate, then a CRC, a compressed
    // size and an uncompressed size to declare in place of the true ones.
    std::vector<Case> cases = {
        {"parent traversal", Entry("../evil.txt", payload), "../evil.txt", Invisible},
        {"inner traversal", Entry("a/../../evil.txt", payload), "a/../../evil.txt", Invisible},
        {"absolute name", Entry("/tmp/evil.txt", payload), "/tmp/evil.txt", Invisible},
        {"backslash name", Entry("..\\evil.txt", payload), "..\\evil.txt", Invisible},
        {"drive name", Entry("C:evil.txt", payload), "C:evil.txt", Invisible},
        {"control character", Entry("evil\n.txt", payload), "evil\n.txt", Invisible},
        {"name of 300 bytes", Entry(longName, payload), longName.c_str(), Invisible},
        {"declared larger than the data", Entry("big.txt", payload, true, {}, {}, 4000), "big.txt",
         ReadFails},
        {"declared smaller than the data", Entry("small.txt", payload, true, {}, {}, 100), "small.txt",
         ReadFails},
        {"compressed size past the end", Entry("cut.txt", payload, true, {}, 900000), "cut.txt", ReadFails},
        {"bad CRC", Entry("crc.txt", payload, true, 0x12345678u), "crc.txt", ReadFails},
        {"stored with a bad CRC", Entry("crc0.txt", payload, false, 0x1u), "crc0.txt", ReadFails},
        {"bomb over the entry limit", Entry("bomb.bin", bomb), "bomb.bin", HeldBack},
    };
    for (Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        std::string archive = dir / "hostile.zip";
        // The good entry comes first so that entries[0] always holds it, whatever the hostile
        // entry does to the walk.
        WriteFileBytes(archive, BuildRawZip({Entry("good.txt", good), c.entry}));
        Zip_File zip(U(archive), nullptr);
        // 1 MiB, so only the 4 MiB bomb crosses it; every other payload is 3000 bytes.
        zip.SetMaxEntrySize(1 << 20);
        auto entries = ReadAllEntries(zip);
        ASSERT_FALSE(entries.empty());
        EXPECT_EQ(entries[0], std::make_pair(std::string("good.txt"), good));
        // Refused by its name, not by a limit, so HeldBack stays false.
        if (c.shown == Invisible)
        {
            EXPECT_EQ(entries.size(), 1u);
            EXPECT_FALSE(zip.goto_file(c.lookup));
            EXPECT_FALSE(zip.HeldBack());
        }
        else
        {
            ASSERT_EQ(entries.size(), 2u);
            EXPECT_EQ(entries[1].second, "<read failed>");
            // A held-back entry is listed by the walk, yet goto_file refuses it. An entry whose
            // read fails is located, and then the read fails.
            EXPECT_EQ(ReadEntry(zip, c.lookup), c.shown == HeldBack ? "<missing>" : "<read failed>");
            // HeldBack is true only after a refusal made by a limit.
            EXPECT_EQ(zip.HeldBack(), c.shown == HeldBack);
            if (c.shown == ReadFails)
            {
                // Extracting a located entry whose read fails returns false; the folder listing
                // below shows that no out.txt stays behind.
                EXPECT_FALSE(zip.unzip_current_file(pal::FromUtf8(dir / "out.txt").c_str()));
            }
        }
        // Looked up in upper case after the hostile entry, to show the reader still serves the
        // good entry.
        EXPECT_EQ(ReadEntry(zip, "GOOD.TXT"), good);
        std::vector<std::string> names;
        for (auto& item : std::filesystem::directory_iterator(dir.Path()))
            names.push_back(item.path().filename());
        // Only the archive is in the folder: neither reading nor the failed extraction created a
        // file.
        EXPECT_EQ(names, std::vector<std::string>{"hostile.zip"});
        // The folder above the scratch folder has no evil.txt, so no traversal name escaped.
        EXPECT_FALSE(std::filesystem::exists(dir.Path().parent_path() / "evil.txt"));
    }

    // A name of 259 bytes is whole and found; a truncated archive does not open.
    std::string archive = dir / "edge.zip";
    WriteFileBytes(archive, BuildRawZip({Entry(name259, good)}));
    {
        Zip_File zip(U(archive), nullptr);
        EXPECT_EQ(ReadEntry(zip, name259.c_str()), good);
    }
    std::string whole = BuildRawZip({Entry("a.txt", payload), Entry("b.txt", payload)});
    // Four cuts, from losing the last ten bytes down to an empty file. None of them opens, so no
    // entry is offered.
    for (size_t keep : {whole.size() - 10, whole.size() / 2, size_t(30), size_t(0)})
    {
        WriteFileBytes(archive, whole.substr(0, keep));
        Zip_File zip(U(archive), nullptr);
        EXPECT_FALSE(zip.goto_first_file()) << keep;
        EXPECT_EQ(ReadEntry(zip, "a.txt"), "<missing>") << keep;
    }
}

TEST(ZipFile, WhatAnArchiveMakesItsReaderHoldStaysInProportion)
{
    ScratchFolder dir;
    const std::string archive = dir / "limits.zip";
    // 3 MiB of random lowercase letters, which deflate only modestly, unlike the 2 MiB of zeros
    // below.
    std::string text(3u << 20, '\0');
    std::mt19937 random(7);
    for (char& c : text)
        c = static_cast<char>('a' + random() % 26);
    const std::string picture = "\x89PNG picture bytes";
    // Collects only the names the walk offers, without reading.
    auto names = [](Zip_File& zip)
    {
        std::vector<std::string> offered;
        for (bool more = zip.goto_first_file(); more; more = zip.goto_next_file())
            offered.push_back(zip.GetName());
        return offered;
    };

    // Several names over one stream: none of them is offered.
    RawZipEntry second = Entry("a2.png", "");
    // dataOf points this entry at the data of entry 1 (a1.png), as the third entry also does. All
    // three names then share one stream, and all three are refused, while the entries before and
    // after them are still offered.
    second.dataOf = 1;
    RawZipEntry third = Entry("a3.png", "");
    third.dataOf = 1;
    WriteFileBytes(archive, BuildRawZip({Entry("good.txt", "good"), Entry("a1.png", picture), second, third,
                                         Entry("after.vs", "state")}));
    {
        Zip_File zip(U(archive), nullptr);
        EXPECT_EQ(names(zip), (std::vector<std::string>{"good.txt", "after.vs"}));
        EXPECT_FALSE(zip.goto_file("a1.png"));
        EXPECT_EQ(ReadEntry(zip, "after.vs"), "state");
    }

    // Text of one phrase over and over inflates a thousand times: read as long as the archive's
    // entries together stay within what its size allows. Above the floor, an entry that inflates
    // more than 200 times is held back whatever the archive holds. Entries held back are listed.
    const std::string zeros(2u << 20, '\0');
    // The declared uncompressed size is 64 MiB and one byte over four bytes of data, an entry that
    // claims to inflate far beyond any allowance.
    RawZipEntry bomb = Entry("bomb.xml", "tiny");
    bomb.uncompressedSize = (64u << 20) + 1;
    WriteFileBytes(archive, BuildRawZip({Entry("zeros.xml", zeros), Entry("text.xml", text), bomb}));
    {
        Zip_File zip(U(archive), nullptr);
        EXPECT_EQ(names(zip), (std::vector<std::string>{"zeros.xml", "text.xml", "bomb.xml"}));
        // Compared with == inside EXPECT_TRUE so that a failure does not print megabytes.
        EXPECT_TRUE(ReadEntry(zip, "zeros.xml") == zeros);
        EXPECT_TRUE(ReadEntry(zip, "text.xml") == text);
        // Reading the first two entries leaves HeldBack false; it turns true only once the bomb is
        // refused.
        EXPECT_FALSE(zip.HeldBack());
        EXPECT_EQ(ReadEntry(zip, "bomb.xml"), "<missing>");
        EXPECT_TRUE(zip.HeldBack());
    }
    // Pictures are compressed already: together they may inflate far less. Of 40 pictures of 1 MiB
    // of zeros each, those beyond what the small archive allows are held back.
    std::vector<RawZipEntry> pictures;
    // Each picture is 1 MiB of zeros, so each one inflates hugely from little archive space.
    for (int i = 0; i < 40; ++i)
        pictures.push_back(Entry("p" + std::to_string(i) + ".png", std::string(1u << 20, '\0')));
    WriteFileBytes(archive, BuildRawZip(pictures));
    {
        Zip_File zip(U(archive), nullptr);
        EXPECT_EQ(names(zip).size(), 40u);
        int read = 0;
        for (int i = 0; i < 40; ++i)
            read += ReadEntry(zip, ("p" + std::to_string(i) + ".png").c_str()) != "<missing>";
        // PictureFloor >> 20 turns the floor from bytes into whole MiB. At 1 MiB per picture, that
        // is how many pictures are read before the rest answer "<missing>".
        EXPECT_EQ(read, static_cast<int>(Zip_File::PictureFloor >> 20));
    }

    // Caps by kind: a declared size too large for a picture or a view state, not for markup (the
    // entries are last, so that their declared data overlap nothing). All are listed.
    for (const auto& [name, read] : {std::pair{"huge.png", false}, std::pair{"HUGE.JPG", false},
                                     std::pair{"huge.vs", false}, std::pair{"huge.xml", true}})
    {
        // .JPG in capitals is capped like .png, so the kind is taken from the extension without
        // regard to case. Only the .xml entry is read.
        SCOPED_TRACE(name);
        // 64 MiB plus one, declared as both the compressed and the uncompressed size of a stored
        // entry that holds five bytes.
        const uint32_t declared = (64u << 20) + 1;
        WriteFileBytes(archive, BuildRawZip({Entry("good.txt", "good"),
                                             Entry(name, "short", false, {}, declared, declared)}));
        Zip_File zip(U(archive), nullptr);
        EXPECT_EQ(names(zip).size(), 2u);
        // Being listed does not mean being located: all four names are listed, yet goto_file
        // locates only the markup.
        EXPECT_EQ(zip.goto_file(name), read);
        EXPECT_EQ(zip.HeldBack(), !read);
    }

    // A budget for the archive: each entry read counts once, what no longer fits is not offered.
    WriteFileBytes(
        archive, BuildRawZip({Entry("one.xml", std::string(60, 'a')), Entry("two.xml", std::string(60, 'b')),
                              Entry("three.xml", std::string(30, 'c'))}));
    {
        Zip_File zip(U(archive), nullptr);
        // Trace at 100 bytes: one.xml counts 60 once, even when read twice. two.xml would bring
        // the total to 120, so it is not offered. three.xml brings it to 90, which fits, and
        // reading it again adds nothing.
        zip.SetBudget(100);
        EXPECT_EQ(ReadEntry(zip, "one.xml"), std::string(60, 'a'));
        EXPECT_EQ(ReadEntry(zip, "one.xml"), std::string(60, 'a'));
        EXPECT_EQ(ReadEntry(zip, "two.xml"), "<missing>");
        EXPECT_EQ(ReadEntry(zip, "three.xml"), std::string(30, 'c'));
        EXPECT_EQ(ReadEntry(zip, "three.xml"), std::string(30, 'c'));
    }
}

// Layouts of zip64 writers, whose central directory has an entry's sizes only in its zip64 field:
// independent readers take them, and so does ours.
TEST(ZipFile, ReadsTheZip64LayoutsOfOtherWriters)
{
    ScratchFolder dir;
    const std::string archive = dir / "zip64.zip";
    // 70000 noise bytes are stored, not deflated, so that the stored zip64 layout is exercised
    // with real size.
    const std::string picture = NoiseBytes(70000, 3);
    const std::string markup = "<Markup>" + std::string(5000, 'm') + "</Markup>";
    const struct
    {
        const char* what;
        Zip64Layout layout;
    } cases[] = {
        {"streaming: CRC and sizes after the data", Zip64Layout::Streaming},
        {"sizes of the central directory only there", Zip64Layout::CentralOnly},
        {"sizes in the local header's zip64 field too", Zip64Layout::Everywhere},
        {"the local header's offset there too", Zip64Layout::WithOffset},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        RawZipEntry deflated = Entry("t/markup.bcf", markup);
        // The same layout goes on a deflated and on a stored entry, since sizes after the data
        // matter differently for each.
        deflated.zip64 = c.layout;
        RawZipEntry stored = Entry("t/snapshot.png", picture, false);
        stored.zip64 = c.layout;
        WriteFileBytes(archive, BuildRawZip({Entry("bcf.version", "<Version/>"), deflated, stored}));
        if (HaveProgram("unzip"))
        {
            // unzip -t tests every entry's CRC. It runs only when the tool is present, as does the
            // python check.
            EXPECT_EQ(RunCommand("unzip -tqq '" + archive + "'"), 0);
        }
        if (HaveProgram("python3"))
        {
            // testzip returns None when every entry's CRC matches, so the exit status is 0 exactly
            // then.
            EXPECT_EQ(RunCommand("python3 -c 'import sys, zipfile; "
                                 "sys.exit(zipfile.ZipFile(sys.argv[1]).testzip() is not None)' '" +
                                 archive + "'"),
                      0);
        }
        Zip_File zip(U(archive), nullptr);
        EXPECT_EQ(ReadAllEntries(zip),
                  (std::vector<std::pair<std::string, std::string>>{
                      {"bcf.version", "<Version/>"}, {"t/markup.bcf", markup}, {"t/snapshot.png", picture}}));
        // Found by name, and read by a second reader of the archive as well.
        ASSERT_TRUE(zip.index_entries());
        std::unique_ptr<Zip_File> another = zip.Another();
        ASSERT_TRUE(another);
        EXPECT_TRUE(ReadEntry(*another, "T/SNAPSHOT.PNG") == picture);
    }
}

TEST(ZipWriteFile, IndependentReadersAcceptOurArchives)
{
    ScratchFolder dir;
    std::string archive = dir / "ours.zip";
    // 200000 bytes of a multiplicative pattern, big enough for a real deflated entry.
    std::string big(200000, '\0');
    for (size_t i = 0; i < big.size(); ++i)
        big[i] = static_cast<char>((i * 7919) >> 3);
    // Taken before writing and compared with the stamps python reads back, bounding each entry's
    // time.
    std::time_t before = std::time(nullptr);
    {
        // true makes a new archive in place of any file at the path. false adds to an existing
        // archive, as in the link test.
        Zip_Write_File zip(U(archive), true, nullptr);
        WriteEntry(zip, "ambrelon/comments.xml", "<AMBRELON Version=\"2\"/>");
        WriteEntry(zip, "ambrelon/Příloha ž.png", big);
        // A begin without any write leaves an empty entry, closed by the next begin.
        zip.begin_write_file("ambrelon/empty.vs");
        // A stored entry, written in two pieces.
        zip.begin_store_file("ambrelon/stored.png");
        zip.write_file(big.data(), 1000);
        zip.write_file(big.data() + 1000, static_cast<unsigned>(big.size() - 1000));
        // finish reports whether the whole archive was written.
        EXPECT_TRUE(zip.finish());
    }
    // Our own reader: names as UTF-8 bytes, contents, the empty entry.
    Zip_File zip(U(archive), nullptr);
    auto entries = ReadAllEntries(zip);
    ASSERT_EQ(entries.size(), 4u);
    EXPECT_EQ(entries[1], std::make_pair(std::string("ambrelon/Příloha ž.png"), big));
    EXPECT_EQ(entries[2], std::make_pair(std::string("ambrelon/empty.vs"), std::string()));
    EXPECT_EQ(entries[3], std::make_pair(std::string("ambrelon/stored.png"), big));

    if (HaveProgram("unzip"))
    {
        EXPECT_EQ(RunCommand("unzip -tqq '" + archive + "'"), 0);
    }
    if (!HaveProgram("python3")) GTEST_SKIP() << "python3 is not installed";
    // The script writes one line per entry: name, the UTF-8 flag bit (0x800, that is 2048), the
    // compression method, the size, and the timestamp taken as local time with DST left to mktime.
    WriteFileBytes(dir / "check.py",
                   "import sys, zipfile, time\n"
                   "z = zipfile.ZipFile(sys.argv[1])\n"
                   "assert z.testzip() is None\n"
                   "out = open(sys.argv[2], 'w', encoding='utf-8')\n"
                   "for i in z.infolist():\n"
                   "    t = int(time.mktime(i.date_time + (0, 0, -1)))\n"
                   "    out.write('%s|%d|%d|%d|%d\\n' % (i.filename, i.flag_bits & 0x800, i.compress_type,\n"
                   "              i.file_size, t))\n");
    ASSERT_EQ(
        RunCommand("python3 '" + (dir / "check.py") + "' '" + archive + "' '" + (dir / "out.txt") + "'"), 0);
    std::string listing = ReadFileBytes(dir / "out.txt");
    std::time_t after = std::time(nullptr);
    std::vector<std::string> lines;
    // Splits on newlines; a final line without one is dropped, and the script ends every line with
    // one.
    for (size_t at = 0, end; (end = listing.find('\n', at)) != std::string::npos; at = end + 1)
        lines.push_back(listing.substr(at, end - at));
    ASSERT_EQ(lines.size(), 4u);
    // Every entry carries 2048, even the ASCII names. Method 8 is deflate and 0 is stored. 23 is
    // the length of the comments text.
    const char* expected[] = {"ambrelon/comments.xml|2048|8|23|", "ambrelon/Příloha ž.png|2048|8|200000|",
                              "ambrelon/empty.vs|2048|8|0|", "ambrelon/stored.png|2048|0|200000|"};
    for (size_t i = 0; i < 4; ++i)
    {
        // rfind at position 0 is a prefix test; the stamp follows the prefix.
        ASSERT_EQ(lines[i].rfind(expected[i], 0), 0u) << lines[i];
        long long stamp = std::stoll(lines[i].substr(std::string(expected[i]).size()));
        // DOS times count in steps of two seconds.
        EXPECT_GE(stamp, before - 2) << lines[i];
        EXPECT_LE(stamp, after + 2) << lines[i];
    }
}

TEST(ZipWriteFile, FailuresThrowTheStepAndKeepThePreviousFile)
{
    ScratchFolder dir;
    // A new archive in a missing folder fails at "zipOpen". So does adding to a missing file or to
    // a file that is no archive.
    EXPECT_EQ(ThrownBy([&] { Zip_Write_File zip(U(dir / "no/such/folder/a.zip"), true, nullptr); }),
              "zipOpen");
    EXPECT_EQ(ThrownBy([&] { Zip_Write_File zip(U(dir / "missing.zip"), false, nullptr); }), "zipOpen");
    WriteFileBytes(dir / "text.zip", "no archive to add to");
    EXPECT_EQ(ThrownBy([&] { Zip_Write_File zip(U(dir / "text.zip"), false, nullptr); }), "zipOpen");
    // The failed open left the non-archive's bytes as they were.
    EXPECT_EQ(ReadFileBytes(dir / "text.zip"), "no archive to add to");
    // Removed so that the final folder listing holds only previous.zip.
    std::filesystem::remove(dir / "text.zip");

    std::string archive = dir / "previous.zip";
    {
        Zip_Write_File zip(U(archive), true, nullptr);
        WriteEntry(zip, "old.txt", "old content");
        ASSERT_TRUE(zip.finish());
    }
    const std::string previous = ReadFileBytes(archive);
    {
        Zip_Write_File zip(U(archive), true, nullptr);
        WriteEntry(zip, "new.txt", "half a save");
        // A null name throws, and the half-written save of new.txt is part of what is discarded.
        EXPECT_EQ(ThrownBy([&] { zip.begin_write_file(nullptr); }), "begin_write_file");
        // The first failure ends the archive: later steps fail too.
        EXPECT_EQ(ThrownBy([&] { WriteEntry(zip, "more.txt", "x"); }), "begin_write_file");
        EXPECT_EQ(ThrownBy([&] { zip.write_file(nullptr, 4); }), "write_file");
        // After the failure, finish answers false, and the file on disk still holds the previous
        // archive.
        EXPECT_FALSE(zip.finish());
    }
    EXPECT_EQ(ReadFileBytes(archive), previous);
    {
        Zip_Write_File zip(U(archive), true, nullptr);
        WriteEntry(zip, "new.txt", "abandoned");
        // abandon ends the writer without finish, so the previous file stays.
        zip.abandon();
    }
    EXPECT_EQ(ReadFileBytes(archive), previous);
    // An archive never finished (an exception on its way out of the save) is dropped with its
    // writer, whole entries or not.
    try
    {
        // The writer is destroyed by the unwinding throw without finish, and this counts as a
        // failed save.
        Zip_Write_File zip(U(archive), true, nullptr);
        WriteEntry(zip, "new.txt", "complete entry");
        WriteEntry(zip, "half.txt", "an entry being written");
        throw std::runtime_error("the save failed elsewhere");
    }
    catch (const std::runtime_error&)
    {
    }
    EXPECT_EQ(ReadFileBytes(archive), previous);
    {
        // A writer opened and destroyed without finish does not replace the file even with an
        // empty archive.
        Zip_Write_File zip(U(archive), true, nullptr);
    }
    EXPECT_EQ(ReadFileBytes(archive), previous) << "not even an empty archive";
    std::vector<std::string> names;
    for (auto& item : std::filesystem::directory_iterator(dir.Path()))
        names.push_back(item.path().filename());
    // Every writer above used a temporary file, and none of them is left behind.
    EXPECT_EQ(names, std::vector<std::string>{"previous.zip"}) << "no temporary file stays behind";
}

TEST(ZipWriteFile, ReplacesThroughLinksKeepingPermissionsAndAddsToArchives)
{
    ScratchFolder dir;
    std::string real = dir / "real.comments2";
    std::string link = dir / "link.comments2";
    {
        Zip_Write_File zip(U(real), true, nullptr);
        WriteEntry(zip, "first.txt", "1");
        ASSERT_TRUE(zip.finish());
    }
    // The permissions are set on the target, and after the save through the link, the target must
    // still have them.
    ASSERT_EQ(::chmod(real.c_str(), 0640), 0);
    // A relative target, resolved beside the link.
    std::filesystem::create_symlink("real.comments2", link);
    {
        // Adding through the link keeps the link a link and writes the new archive to its target.
        Zip_Write_File zip(U(link), false, nullptr);
        WriteEntry(zip, "second.txt", "2");
        ASSERT_TRUE(zip.finish());
    }
    EXPECT_TRUE(std::filesystem::is_symlink(link));
    struct stat info;
    ASSERT_EQ(::stat(real.c_str(), &info), 0);
    // 07777 keeps the permission bits with the special bits and drops the file type.
    EXPECT_EQ(info.st_mode & 07777, 0640u);
    Zip_File zip(U(link), nullptr);
    auto entries = ReadAllEntries(zip);
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0], std::make_pair(std::string("first.txt"), std::string("1")));
    EXPECT_EQ(entries[1], std::make_pair(std::string("second.txt"), std::string("2")));
}

TEST(ZipWriteFile, TextEntries)
{
    ScratchFolder dir;
    std::string archive = dir / "text.zip";
    {
        Zip_Write_File zip(U(archive), true, nullptr);
        // With true the entry starts with a mark, which read_text_file returns as U+FEFF at the
        // head of the text. With false, the bytes are the characters alone, two bytes each.
        zip.write_text_file("marked.txt", u"ab", true);
        zip.write_text_file("plain.txt", u"ab", false);
        zip.write_text_file("empty.txt", u"", false);
        ASSERT_TRUE(zip.finish());
    }
    Zip_File zip(U(archive), nullptr);
    EXPECT_EQ(ReadEntry(zip, "marked.txt"), std::string("\xFF\xFE\x61\x00\x62\x00", 6));
    UnicodeString text;
    ASSERT_TRUE(zip.read_text_file("marked.txt", text));
    EXPECT_EQ(text, UnicodeString(u"\uFEFFab"));
    ASSERT_TRUE(zip.read_text_file("empty.txt", text));
    EXPECT_TRUE(text.IsEmpty());
    // A missing entry answers false.
    EXPECT_FALSE(zip.read_text_file("none.txt", text));

    // Extracting an entry to a chosen file.
    ASSERT_TRUE(zip.goto_file("plain.txt"));
    std::u16string out = pal::FromUtf8(dir / "plain.out");
    // Extracts the entry located just above to the given path.
    ASSERT_TRUE(zip.unzip_current_file(out.c_str()));
    EXPECT_EQ(ReadFileBytes(dir / "plain.out"), std::string("a\0b\0", 4));
}

TEST(ZlibFiles, WholeFilesRoundTripAndDamageIsReported)
{
    ScratchFolder dir;
    std::string data;
    // Numbers repeat every 977 values, so the data packs to less than a quarter of its size.
    for (int i = 0; i < 100000; ++i)
        data += std::to_string(i % 977) + ",";
    WriteFileBytes(dir / "plain", data);
    auto P = [&](const char* name) { return pal::FromUtf8(dir / name); };
    ASSERT_EQ(zip(P("plain").c_str(), P("packed").c_str(), 6), 0);
    EXPECT_LT(ReadFileBytes(dir / "packed").size(), data.size() / 4);
    ASSERT_EQ(unzip(P("packed").c_str(), P("unpacked").c_str()), 0);
    EXPECT_EQ(ReadFileBytes(dir / "unpacked"), data);

    std::string packed = ReadFileBytes(dir / "packed");
    WriteFileBytes(dir / "cut", packed.substr(0, packed.size() / 2));
    // The test expects -3 for a truncated or non-deflate input, and -1 for an input that does not
    // open or an output folder that does not exist.
    EXPECT_EQ(unzip(P("cut").c_str(), P("out").c_str()), -3);
    WriteFileBytes(dir / "junk", "definitely not deflate data");
    EXPECT_EQ(unzip(P("junk").c_str(), P("out").c_str()), -3);
    EXPECT_EQ(unzip(P("absent").c_str(), P("out").c_str()), -1);
    EXPECT_EQ(zip(P("plain").c_str(), P("no/folder/x").c_str(), 6), -1);

    // Between handles of the in-house file layer.
    int in = zmfl_open(P("packed").c_str(), ZMFL_O_RDONLY | ZMFL_O_BINARY, 0);
    int out = zmfl_open(P("layer").c_str(), ZMFL_O_WRONLY | ZMFL_O_CREAT | ZMFL_O_TRUNC | ZMFL_O_BINARY, 0);
    ASSERT_GE(in, 0);
    ASSERT_GE(out, 0);
    EXPECT_EQ(unzip_into_from(out, in), 0);
    zmfl_close(in);
    zmfl_close(out);
    EXPECT_EQ(ReadFileBytes(dir / "layer"), data);
    in = zmfl_open(P("cut").c_str(), ZMFL_O_RDONLY | ZMFL_O_BINARY, 0);
    out = zmfl_open(P("layer").c_str(), ZMFL_O_WRONLY | ZMFL_O_TRUNC | ZMFL_O_BINARY, 0);
    EXPECT_EQ(unzip_into_from(out, in), -3);
    zmfl_close(in);
    zmfl_close(out);
    // The handles are already closed, so the call answers -1.
    EXPECT_EQ(unzip_into_from(out, in), -1) << "closed handles";
}

TEST(ZipWriteFile, ManyEntriesKeepTheirOrderAndBytes)
{
    // More entries and bytes than the writer has on its way at once, stored and deflated mixed.
    ScratchFolder dir;
    const std::string archive = dir / "many.zip";
    std::vector<std::pair<std::string, std::string>> written;
    // The same linear generator as NoiseBytes, carried across all entries so that no two are
    // alike.
    std::uint32_t noise = 1;
    for (int i = 0; i < 400; ++i)
    {
        // Every fourth entry is a stored noise picture of 30000 + i bytes. The rest are deflated
        // markup of i * 31 % 4000 bytes drawn from six characters.
        const bool picture = i % 4 == 0;
        std::string data(static_cast<size_t>(picture ? 30000 + i : i * 31 % 4000), '\0');
        for (char& c : data)
        {
            noise = noise * 1664525u + 1013904223u;
            c = picture ? static_cast<char>(noise >> 24) : "<abc/>"[(noise >> 24) % 6];
        }
        written.emplace_back("e/" + std::to_string(i) + (picture ? ".png" : ".xml"), std::move(data));
    }
    {
        Zip_Write_File zip(U(archive), true, nullptr);
        int i = 0;
        for (const auto& [name, data] : written)
        {
            if (name.ends_with(".png"))
                zip.begin_store_file(name.c_str());
            else
                zip.begin_write_file(name.c_str());
            const size_t half = data.size() / 2;
            // i is incremented in the test, so after it an odd i writes the whole entry with
            // write_file_lasting. An even i writes the first half that way and the rest with
            // write_file. Entry 0 goes whole, entry 3 in halves, entry 6 whole.
            if (i++ % 3 == 0)
            {
                // Bytes the caller keeps until the end are taken as they are, also when more follow.
                zip.write_file_lasting(data.data(), static_cast<unsigned>(i % 2 ? data.size() : half));
                if (i % 2 == 0)
                    zip.write_file(const_cast<char*>(data.data()) + half,
                                   static_cast<unsigned>(data.size() - half));
                continue;
            }
            // Written in two pieces.
            zip.write_file(const_cast<char*>(data.data()), static_cast<unsigned>(half));
            zip.write_file(const_cast<char*>(data.data()) + half, static_cast<unsigned>(data.size() - half));
        }
        ASSERT_TRUE(zip.finish());
    }
    Zip_File zip(U(archive), nullptr);
    // Order and bytes must match what was written, entry for entry.
    EXPECT_EQ(ReadAllEntries(zip), written);
    if (HaveProgram("unzip"))
    {
        EXPECT_EQ(RunCommand("unzip -tqq '" + archive + "'"), 0);
    }
}

// Only the writer thread writes the archive: a large entry goes to it in pieces through the queue
// that carries every other entry, whatever came before it. Each sequence is written many times
// (the threads meet differently each time) and read back byte for byte.
TEST(ZipWriteFile, LargeEntriesAmongOthersAreWrittenWholeEveryTime)
{
    ScratchFolder dir;
    const std::string archive = dir / "large.zip";
    enum Kind
    {
        Stored,
        Deflated,
        Made,
        Large,       // deflated, above a piece
        LargeStored, // a large picture
    };
    struct Step
    {
        Kind kind;
        size_t size;
    };
    // Not a whole number of pieces, so that the last piece is short.
    const size_t large = (4u << 20) + 300001;
    const struct
    {
        const char* what;
        std::vector<Step> steps;
    } cases[] = {
        {"stored then large", {{Stored, 70000}, {Large, large}}},
        {"deflated then large", {{Deflated, 30000}, {Large, large}}},
        {"made then large", {{Made, 50000}, {Large, large}}},
        {"large first", {{Large, large}, {Deflated, 2000}, {Stored, 9000}}},
        {"several large", {{LargeStored, large}, {Large, 2 * large}, {Large, 4u << 20 | 1}}},
        {"large between small ones",
         {{Deflated, 100}, {Stored, 40000}, {Made, 3000}, {LargeStored, large}, {Made, 700}, {Deflated, 10}}},
    };
    // Pictures of noise; markup of numbered lines, as a model's text.
    unsigned seed = 11;
    // seed rises with each entry, so every entry's bytes differ. Markup starts its line numbers at
    // seed * 1000.
    auto bytes = [&](size_t size, bool picture)
    { return picture ? NoiseBytes(size, seed++) : ModelText(size, seed++ * 1000); };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        std::vector<std::pair<std::string, std::string>> written;
        for (size_t i = 0; i < c.steps.size(); ++i)
        {
            const Kind kind = c.steps[i].kind;
            const bool picture = kind == Stored || kind == LargeStored;
            written.emplace_back("e/" + std::to_string(i) + (picture ? ".png" : ".xml"),
                                 bytes(c.steps[i].size, picture));
        }
        // The same bytes are rewritten four times over the same path, each time replacing the
        // archive.
        for (int round = 0; round < 4; ++round)
        {
            SCOPED_TRACE(round);
            {
                Zip_Write_File zip(U(archive), true, nullptr);
                for (size_t i = 0; i < c.steps.size(); ++i)
                {
                    const auto& [name, data] = written[i];
                    const Kind kind = c.steps[i].kind;
                    if (kind == Stored || kind == LargeStored)
                        zip.begin_store_file(name.c_str());
                    else
                        zip.begin_write_file(name.c_str());
                    if (kind == Made)
                    {
                        // The callback fills the entry's bytes. It captures data by reference, and
                        // written outlives the writer.
                        zip.write_file_made([&data](pal::ByteBuffer& out)
                                            { out.assign(data.begin(), data.end()); });
                        continue;
                    }
                    // Large entries in writes of several sizes: whole, and in uneven parts.
                    const size_t part = round % 2 ? data.size() : 1000003;
                    for (size_t at = 0; at < data.size(); at += part)
                        zip.write_file(const_cast<char*>(data.data()) + at,
                                       static_cast<unsigned>(std::min(part, data.size() - at)));
                }
                ASSERT_TRUE(zip.finish());
            }
            Zip_File zip(U(archive), nullptr);
            const auto read = ReadAllEntries(zip);
            ASSERT_EQ(read.size(), written.size());
            for (size_t i = 0; i < written.size(); ++i)
            {
                EXPECT_EQ(read[i].first, written[i].first);
                // == inside EXPECT_TRUE keeps megabytes out of a failure message.
                EXPECT_TRUE(read[i].second == written[i].second) << written[i].first;
            }
        }
        if (HaveProgram("unzip"))
        {
            EXPECT_EQ(RunCommand("unzip -tqq '" + archive + "'"), 0);
        }
    }
}

// Readers find one entry of a name: the writer refuses a second one, comparing names as they are
// looked up (ASCII letters without case), and the save fails keeping the previous file.
TEST(ZipWriteFile, ASecondEntryOfANameFailsTheSave)
{
    ScratchFolder dir;
    const std::string archive = dir / "names.zip";
    // Not an archive: it only shows whether the file was replaced.
    WriteFileBytes(archive, "previous");
    const struct
    {
        const char* first;
        const char* second;
        bool refused;
    } cases[] = {
        {"a.xml", "a.xml", true},
        {"Topic/Markup.bcf", "topic/markup.BCF", true},
        {"t/snapshot.png", "T/SNAPSHOT.PNG", true},
        {"\xC5\x81\xC3\xB3"
         "d\xC5\xBA.xml",
         "\xC5\x82\xC3\xB3"
         "d\xC5\xBA.xml",
         false}, // Łódź, łódź
        {"a.xml", "a.xml ", false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(std::string(c.first) + " | " + c.second);
        Zip_Write_File zip(U(archive), true, nullptr);
        WriteEntry(zip, c.first, "one");
        // An accepted pair must finish and read back as two entries. The file is then reset for
        // the next case.
        if (!c.refused)
        {
            WriteEntry(zip, c.second, "two");
            ASSERT_TRUE(zip.finish());
            Zip_File read(U(archive), nullptr);
            EXPECT_EQ(ReadAllEntries(read).size(), 2u);
            WriteFileBytes(archive, "previous");
            continue;
        }
        // A stored entry as well as a deflated one.
        EXPECT_EQ(ThrownBy([&] { zip.begin_store_file(c.second); }), "begin_write_file");
        EXPECT_FALSE(zip.finish());
        EXPECT_EQ(ReadFileBytes(archive), "previous");
    }

    // Entries added to an archive: the names it holds count.
    {
        Zip_Write_File zip(U(archive), true, nullptr);
        WriteEntry(zip, "held.txt", "held");
        ASSERT_TRUE(zip.finish());
    }
    const std::string held = ReadFileBytes(archive);
    {
        Zip_Write_File zip(U(archive), false, nullptr);
        // Adding to an archive: the name held.txt already in it refuses HELD.txt.
        EXPECT_EQ(ThrownBy([&] { zip.begin_write_file("HELD.txt"); }), "begin_write_file");
        EXPECT_FALSE(zip.finish());
    }
    EXPECT_EQ(ReadFileBytes(archive), held);
    std::vector<std::string> names;
    for (auto& item : std::filesystem::directory_iterator(dir.Path()))
        names.push_back(item.path().filename());
    EXPECT_EQ(names, std::vector<std::string>{"names.zip"}) << "no temporary file stays behind";
}

// Entries the writer's threads make count against the in-flight bound before they are made: while
// the entry to be written next takes long to make, the packers make only as many of the others as
// the bound holds, not all of them.
TEST(ZipWriteFile, EntriesMadeOnTheWayStayWithinTheBound)
{
    ScratchFolder dir;
    const std::string archive = dir / "made.zip";
    // Together below what a reader takes from so small an archive.
    const size_t size = 2u << 20;
    const int count = 24;
    // Atomic because the made callbacks may run on the writer's threads while the slow callback
    // reads it.
    std::atomic<int> started{0};
    // Stays -1 unless the slow callback ran. It is read only after finish has returned.
    int startedMeanwhile = -1;
    {
        Zip_Write_File zip(U(archive), true, nullptr);
        zip.begin_write_file("slow.xml");
        zip.write_file_made(
            [&](pal::ByteBuffer& out)
            {
                // 400 ms gives the other makers time to start, if nothing bounds them.
                std::this_thread::sleep_for(std::chrono::milliseconds(400));
                startedMeanwhile = started.load();
                out.assign(10, 's');
            });
        for (int i = 0; i < count; ++i)
        {
            zip.begin_write_file(("m" + std::to_string(i) + ".xml").c_str());
            zip.write_file_made(
                [&started, i, size](pal::ByteBuffer& out)
                {
                    ++started;
                    // 24 entries of 2 MiB each, 48 MiB in all, far more than the bound holds at
                    // once.
                    out.resize(size);
                    std::memset(out.data(), 'a' + i % 26, size);
                });
        }
        ASSERT_TRUE(zip.finish());
    }
    // Four packers at most, each starting one guess before the first is made, then what 8 MiB hold.
    EXPECT_GE(startedMeanwhile, 0);
    EXPECT_LE(startedMeanwhile, 6);
    Zip_File zip(U(archive), nullptr);
    EXPECT_EQ(ReadEntry(zip, "slow.xml"), std::string(10, 's'));
    for (int i = 0; i < count; ++i)
        EXPECT_TRUE(ReadEntry(zip, ("m" + std::to_string(i) + ".xml").c_str()) ==
                    std::string(size, static_cast<char>('a' + i % 26)))
            << i;
}

TEST(ZipWriteFileDeathTest, AWriteFailingOnTheWayFailsTheSaveAndKeepsThePreviousFile)
{
    ScratchFolder dir;
    const std::string archive = dir / "kept.zip";
    WriteFileBytes(archive, "previous");
    // The disk refuses the archive after 1 MiB: the writer's threads meet the failure while the
    // caller goes on; the caller learns of it by the next step or by finish().
    auto save = [&]
    {
        // Runs in the child process of EXPECT_EXIT, so the file-size limit does not touch the test
        // process. With SIGXFSZ ignored, a write past the limit fails instead of killing the
        // process.
        std::signal(SIGXFSZ, SIG_IGN);
        const rlimit limit{1 << 20, 1 << 20};
        setrlimit(RLIMIT_FSIZE, &limit);
        // Eight noise pictures of 400000 bytes pass the 1 MiB limit by the third.
        std::string picture(400000, '\0');
        std::uint32_t noise = 7;
        for (char& c : picture)
            c = static_cast<char>((noise = noise * 1664525u + 1013904223u) >> 24);
        bool refused = false;
        {
            Zip_Write_File zip(U(archive), true, nullptr);
            // The failure may surface as a throw from any begin or write in the loop. Catching it
            // lets finish still run and report.
            try
            {
                for (int i = 0; i < 8; ++i)
                {
                    zip.begin_store_file(("p" + std::to_string(i) + ".png").c_str());
                    zip.write_file(picture.data(), static_cast<unsigned>(picture.size()));
                }
            }
            catch (const std::runtime_error&)
            {
                // The failure showed before the end.
            }
            refused = !zip.finish();
        }
        const bool kept = ReadFileBytes(archive) == "previous";
        // The exit status carries the outcome to the parent: 0 only when finish refused and the
        // previous bytes stayed.
        std::exit(refused && kept ? 0 : 1);
    };
    EXPECT_EXIT(save(), ::testing::ExitedWithCode(0), "");
    std::vector<std::string> names;
    for (auto& item : std::filesystem::directory_iterator(dir.Path()))
        names.push_back(item.path().filename());
    // Checked in the parent after the child's exit: no temporary file stays beside the kept
    // archive.
    EXPECT_EQ(names, std::vector<std::string>{"kept.zip"});
}
