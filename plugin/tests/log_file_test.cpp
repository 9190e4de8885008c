// The BCF import log: its name next to the model, its bytes, and the text helpers it uses.

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>

#include "platform/rtl/codepage.h"
#include "platform/testkit/temp_folder.h"
#include "platform/testkit/zone_scope.h"
#include "plugin/log_file.h"

namespace
{

// 3 February 2027, 07:05:09 in the zone the test sets (UTC).
std::time_t FixedClock()
{
    // tm_year counts from 1900 and tm_mon from 0, so 1 is February; timegm reads the fields as UTC
    // whatever zone is set.
    std::tm t{};
    t.tm_year = 2027 - 1900;
    t.tm_mon = 1;
    t.tm_mday = 3;
    t.tm_hour = 7;
    t.tm_min = 5;
    t.tm_sec = 9;
    return timegm(&t);
}

std::string Bytes(const std::string& path)
{
    // Binary mode keeps each "\r\n" as written; a missing file gives an empty string.
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Fixes both the time zone and the clock LogFile reads, so each entry stamp reads [03-02-2027
// 07:05:09]; TearDown gives both back.
class LogFileTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_zone.emplace("UTC");
        LogFile::clock = FixedClock;
    }
    void TearDown() override
    {
        m_zone.reset();
        LogFile::clock = m_clock;
    }
    std::u16string Model(const std::string& name) { return pal::FromUtf8(m_folder.Path() + "/" + name); }

    TempDirectory m_folder{"ambrelon-log"};
    std::optional<testkit::ScopedZone> m_zone;
    // Taken when the fixture is built, before SetUp swaps in FixedClock, so TearDown restores the
    // clock the test found.
    std::time_t (*m_clock)() = LogFile::clock;
};

// The frame of a block: two rows of 123 underscores open and close it, and a row of 122 hyphens
// follows each entry; each row ends in CRLF.
const std::string kBar = std::string(123, '_') + "\r\n";
const std::string kHyphens = std::string(122, '-') + "\r\n";

// The log's path is the model's with the last extension of its file name replaced by
// "_LOG_BCF.txt", or the suffix added where there is none; for a "|" member the archive's path is
// used, and an empty model gives an empty path.
TEST(LogFileName, IsTheModelsWithItsExtensionReplaced)
{
    struct Case
    {
        std::u16string model, log;
    } cases[] = {
        {u"/m/House.ifc", u"/m/House_LOG_BCF.txt"},
        {u"/a.b/model.IFC", u"/a.b/model_LOG_BCF.txt"},
        // A dot of a folder starts no extension.
        {u"/a.b/model", u"/a.b/model_LOG_BCF.txt"},
        {u"C:\\a.b\\model", u"C:\\a.b\\model_LOG_BCF.txt"},
        {u"/p/project.TLF", u"/p/project_LOG_BCF.txt"},
        {u"/m/.hidden", u"/m/.hidden_LOG_BCF.txt"},
        // A member of an archive: the log goes next to the archive.
        {u"/m/pack.zip|House.ifc", u"/m/pack_LOG_BCF.txt"},
        {u"", u""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(LogFile::PathFor(c.model), c.log) << pal::ToUtf8(c.model);
}

// format pads to two digits, so 9 gives "09", while 2027 keeps all four.
TEST(LogFileHelpers, ExtensionNameAndUtf8)
{
    EXPECT_EQ(GetFileExtensionInLower(u"C:\\M\\House.IFC"), u".ifc");
    EXPECT_EQ(GetFileExtensionInLower(u"house"), u"");
    EXPECT_EQ(GetFileExtensionInLower(u"a.ZIP|b.ifc"), u".zip");
    EXPECT_EQ(GetFileNameWithExtensionW(u"C:\\M\\House.ifc"), u"House.ifc");
    EXPECT_EQ(GetFileNameWithExtensionW(u"/m/House.ifc"), u"House.ifc");
    EXPECT_EQ(GetFileNameWithExtensionW(u"a.zip|b.ifc"), u"b.ifc");
    EXPECT_EQ(GetFileNameWithExtensionW(u"House.ifc"), u"House.ifc");
    EXPECT_EQ(utf8_encode(u""), "");
    EXPECT_EQ(utf8_encode(u"Łódź"), "\xC5\x81\xC3\xB3\x64\xC5\xBA");
    EXPECT_EQ(LogFile::format(0), u"00");
    EXPECT_EQ(LogFile::format(9), u"09");
    EXPECT_EQ(LogFile::format(10), u"10");
    EXPECT_EQ(LogFile::format(2027), u"2027");
}

TEST_F(LogFileTest, NoEntryMakesNoFile)
{
    // A log that gets no entry creates no file and leaves log_path empty.
    LogFile log(Model("House.ifc"));
    log.Close();
    EXPECT_TRUE(log.log_path.empty());
    EXPECT_FALSE(std::filesystem::exists(m_folder.Path() + "/House_LOG_BCF.txt"));
}

TEST_F(LogFileTest, TwoImportsAppendTwoClosedBlocks)
{
    for (int run = 0; run < 2; ++run)
    {
        // Each run opens the same model's log, writes two entries and closes; the entry after
        // Close is dropped, and with the fixed clock both runs append equal blocks.
        LogFile log(Model("Dom Łódź.ifc"));
        EXPECT_EQ(log.model_name, u"Dom Łódź.ifc");
        log << u"Project \"Dom Łódź.ifc\" lacks: \"X\"\r\n";
        log << u"second";
        log.Close();
        log << u"after closing";
        EXPECT_EQ(log.log_path, Model("Dom Łódź_LOG_BCF.txt"));
    }
    // Day-month-year, four spaces, then the time.
    const std::string stamp = "[03-02-2027    07:05:09]\r\n";
    // Each entry gets its own stamp and a CRLF after it, even one already ending in CRLF, hence
    // the blank line after the first; a hyphen row then parts it from the next.
    const std::string block = kBar + kBar + stamp +
                              "Project \"Dom \xC5\x81\xC3\xB3\x64\xC5\xBA.ifc\" lacks: \"X\"\r\n\r\n" +
                              kHyphens + stamp + "second\r\n" + kHyphens + kBar + kBar;
    EXPECT_EQ(Bytes(m_folder.Path() + "/Dom \xC5\x81\xC3\xB3\x64\xC5\xBA_LOG_BCF.txt"), block + block);
}

TEST_F(LogFileTest, AnImportThatStopsLeavesItsBlockOpen)
{
    {
        // The folder is made after the log object but before the first entry, so the file is
        // opened only when an entry is written.
        LogFile log(Model("a.b/model"));
        std::filesystem::create_directory(m_folder.Path() + "/a.b");
        log << u"entry";
    }
    // Without Close the two closing rows of underscores are never written.
    EXPECT_EQ(Bytes(m_folder.Path() + "/a.b/model_LOG_BCF.txt"),
              kBar + kBar + "[03-02-2027    07:05:09]\r\nentry\r\n" + kHyphens);
}

TEST_F(LogFileTest, AnUnwritableFolderLosesTheEntryWithoutFailing)
{
    // The folder does not exist: the entry is lost with no exception, log_path is still set, and
    // no folder is made.
    LogFile log(Model("missing/House.ifc"));
    log << u"lost";
    log.Close();
    EXPECT_EQ(log.log_path, Model("missing/House_LOG_BCF.txt"));
    EXPECT_FALSE(std::filesystem::exists(m_folder.Path() + "/missing"));
}

} // namespace
