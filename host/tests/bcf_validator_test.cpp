// The in-process BCF check that the export and round-trip tests rely on: it judges the shared
// sample archives as the shared tool validate_bcf.sh does, and finds each kind of fault in a small
// archive made by hand.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "archive/tests/raw_zip.h"
#include "host/tests/bcf_validator.h"
#include "host/tests/shared_data.h"
#include "host/tests/shell_command.h"
#include "host/tests/test_folder.h"

namespace fs = std::filesystem;

namespace
{

// kTopic is both the topic folder's name and the Topic's Guid; kView links the Viewpoints element,
// the view document's Guid and the comment's Viewpoint.
const char* const kTopic = "0a1b2c00-1111-4222-8333-000000000001";
const char* const kView = "0a1b2c01-1111-4222-8333-000000000001";

// The defaults give an archive that BcfProblems accepts; each case below changes one field.
struct Parts
{
    // Only the folder follows this field; the markup's Topic Guid stays kTopic, so changing it
    // breaks the match.
    std::string folder = kTopic;
    std::string topicType = "Issue";
    // Markup inserted into the Topic right after its Title, used to add an unknown or unclosed
    // element.
    std::string topicExtra;
    std::string comment = std::string("<Comment Guid=\"0a1b2c02-1111-4222-8333-000000000001\"><Date>"
                                      "2024-05-06T08:00:00Z</Date><Author>ewa</Author><Comment>see</Comment>"
                                      "<Viewpoint Guid=\"") +
                          kView + "\"/></Comment>";
    std::string viewGuid = kView;
    // False leaves snapshot.png out while the markup still names it.
    bool snapshot = true;
    // False leaves extensions.xsd out, so only the official markup schema judges the topic type.
    bool extensions = true;
};

// A BCF 2.1 archive of one topic with one viewpoint and its picture, the archive's own
// extensions allowing the topic types "Issue" and "Request".
std::string Archive(const Parts& p)
{
    // The Viewpoints element always names viewpoint.bcfv and snapshot.png, which resolve only
    // inside p.folder.
    const std::string markup =
        std::string("<?xml version=\"1.0\" encoding=\"UTF-8\"?><Markup><Topic Guid=\"") + kTopic +
        "\" TopicType=\"" + p.topicType + "\"><Title>t</Title>" + p.topicExtra +
        "<CreationDate>2024-05-06T07:08:09Z</CreationDate><CreationAuthor>ewa</CreationAuthor></Topic>" +
        p.comment + "<Viewpoints Guid=\"" + kView +
        "\"><Viewpoint>viewpoint.bcfv</Viewpoint><Snapshot>snapshot.png</Snapshot></Viewpoints></Markup>";
    const std::string visinfo = "<?xml version=\"1.0\" encoding=\"UTF-8\"?><VisualizationInfo Guid=\"" +
                                p.viewGuid + "\"></VisualizationInfo>";
    std::vector<RawZipEntry> entries{
        Entry("bcf.version", "<?xml version=\"1.0\" encoding=\"UTF-8\"?><Version VersionId=\"2.1\">"
                             "<DetailedVersion>2.1</DetailedVersion></Version>"),
        Entry(p.folder + "/markup.bcf", markup), Entry(p.folder + "/viewpoint.bcfv", visinfo)};
    if (p.snapshot) entries.push_back(Entry(p.folder + "/snapshot.png", "\x89PNG\r\n\x1a\n", false));
    // The redefine restricts TopicType to Issue and Request, so any other type fails the markup's
    // second validation.
    if (p.extensions)
        entries.push_back(Entry("extensions.xsd", R"(<?xml version="1.0" encoding="UTF-8"?>
<xs:schema xmlns:xs="http://www.w3.org/2001/XMLSchema"><xs:redefine schemaLocation="markup.xsd">
<xs:simpleType name="TopicType"><xs:restriction base="TopicType"><xs:enumeration value="Issue"/>
<xs:enumeration value="Request"/></xs:restriction></xs:simpleType></xs:redefine></xs:schema>)"));
    return BuildRawZip(entries);
}

} // namespace

// The samples in name order until one the tool accepts and one it refuses were compared: each run
// of the tool costs a dozen processes.
TEST(BcfValidator, JudgesTheSharedSamplesAsTheSharedToolDoes)
{
    // The comparison needs xmllint, the schemas and the script; without them the test is skipped,
    // not failed.
    if (!fs::exists(kSchemas) || !fs::exists(kValidate) ||
        RunShellCommand("command -v xmllint").exitCode != 0)
        GTEST_SKIP() << "xmllint, " << kSchemas << " or " << kValidate << " missing";
    std::vector<std::pair<fs::path, std::string>> samples;
    for (const char* version : {"2.0", "2.1"})
        for (const fs::directory_entry& sample : fs::directory_iterator(kSharedBcf + version))
            samples.emplace_back(sample.path(), version);
    // Sorting by path fixes the order, and so which samples are compared, on every run.
    std::sort(samples.begin(), samples.end());
    int valid = 0, invalid = 0;
    for (const auto& [sample, version] : samples)
    {
        // Stops once one accepted and one refused sample have both been compared.
        if (valid && invalid) break;
        SCOPED_TRACE(sample.string());
        const auto [code, said] =
            RunShellCommand("bash '" + kValidate + "' '" + sample.string() + "' " + version);
        const std::string problems = BcfProblems(sample, version, kSchemas);
        EXPECT_EQ(problems.empty(), code == 0) << "the tool says:\n" << said << "here:\n" << problems;
        // Counts by the tool's verdict, so a disagreement still counts toward the stop.
        ++(code == 0 ? valid : invalid);
    }
    EXPECT_TRUE(valid && invalid) << "the samples hold archives of both kinds";
}

TEST(BcfValidator, FindsEachKindOfFault)
{
    struct Case
    {
        const char* what;
        std::function<void(Parts&)> change;
        // A substring expected in the report, or null when the report must be empty.
        const char* said; // what the report holds; null: nothing to report
    } cases[] = {
        {"a sound archive", [](Parts&) {}, nullptr},
        {"an element the schema lacks", [](Parts& p) { p.topicExtra = "<Colour>red</Colour>"; },
         "markup.bcf"},
        {"a topic type the archive's extensions refuse", [](Parts& p) { p.topicType = "Solution"; },
         "markup.bcf"},
        {"the same type without extensions", [](Parts& p) { p.topicType = "Solution", p.extensions = false; },
         nullptr},
        {"a folder that is not the topic's GUID",
         [](Parts& p) { p.folder = "0a1b2c00-1111-4222-8333-0000000000ff"; }, "!= folder"},
        {"a missing picture", [](Parts& p) { p.snapshot = false; }, "Snapshot snapshot.png missing"},
        {"a view document of another GUID",
         [](Parts& p) { p.viewGuid = "0a1b2c01-1111-4222-8333-0000000000ff"; }, "has Guid"},
        {"a comment naming another viewpoint",
         [](Parts& p)
         {
             // 36 is the length of the GUID text, so exactly kView is replaced and the rest of the
             // comment stays intact.
             const size_t at = p.comment.find(kView);
             p.comment.replace(at, 36, "0a1b2c01-1111-4222-8333-0000000000ff");
         },
         "unknown viewpoint"},
        {"a document that is not well-formed", [](Parts& p) { p.topicExtra = "<Labels>"; },
         "not well-formed"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        Parts parts;
        c.change(parts);
        const fs::path path = CaseFolder() / "case.bcf";
        // trunc makes each case's archive replace the one before at the same path.
        std::ofstream(path, std::ios::binary | std::ios::trunc) << Archive(parts);
        const std::string problems = BcfProblems(path, "2.1", kSchemas);
        // A faulty case only checks that its finding appears; other lines may come with it.
        if (c.said)
            EXPECT_NE(problems.find(c.said), std::string::npos) << problems;
        else
            EXPECT_EQ(problems, "");
    }
    // Bytes that do not form a whole archive: ReadEntries fails, and its line is the whole report.
    std::ofstream(CaseFolder() / "broken.bcf", std::ios::binary) << "PK\x03\x04 not a whole archive";
    EXPECT_NE(BcfProblems(CaseFolder() / "broken.bcf", "2.1", kSchemas), "");
}
