// bench_comment_guids: comments whose GUIDs are renewed on import. What it measures: kHelp (--help).

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "archive/file_tlf_reader.h"
#include "archive/zip_write_file.h"
#include "model/tl_comment_file.h"
#include "model/topic.h"
#include "platform/rtl/codepage.h"
#include "platform/testkit/bench_help.h"
#include "platform/win32/module.h"
#include "plugin/bench/bench_topics.h"
#include "plugin/plugin.h"

namespace
{

// Every archive holds this many comments in its one topic, and Import rejects a load that does not
// give back exactly this count.
constexpr int kComments = 64000;
// The one topic's GUID serves three places: the Topic element, each comment's Topic reference and
// the folder of the markup entry.
const char* const kTopic = "0a1b2c3d-0000-4000-8000-000000000001";

// The three archives differ only in the comment GUIDs. Valid gives each comment its own
// GUID-shaped text, Malformed gives texts that are no GUIDs, and Repeated gives two neighbouring
// comments the same GUID.
enum class Guids
{
    Valid,
    Malformed,
    Repeated
};

// For Repeated, i / 2 gives comments 4 and 5 both "c0000000-0000-4000-8000-000000000002". The
// 12-digit padding keeps Valid and Repeated texts at 36 characters, which fit the 40-character
// buffer with its terminator.
std::string CommentGuid(Guids kind, int i)
{
    char text[40];
    if (kind == Guids::Malformed)
        std::snprintf(text, sizeof text, "comment %d", i);
    else
        std::snprintf(text, sizeof text, "c0000000-0000-4000-8000-%012d",
                      kind == Guids::Repeated ? i / 2 : i);
    return text;
}

// A BCF 2.0 archive of one topic whose comments each answer the one before.
bool WriteArchive(const std::string& path, Guids kind)
{
    // The whole markup is built in memory as one string and written as one entry, so its size
    // grows with kComments.
    std::string markup = std::string("<?xml version=\"1.0\" encoding=\"UTF-8\"?><Markup><Topic Guid=\"") +
                         kTopic +
                         "\"><Title>Many comments</Title><CreationDate>2021-03-04T05:06:07Z</CreationDate>"
                         "<CreationAuthor>ewa</CreationAuthor></Topic>";
    for (int i = 0; i < kComments; ++i)
    {
        markup += "<Comment Guid=\"" + CommentGuid(kind, i) +
                  "\"><Status>Info</Status><Date>2021-03-04T05:06:07Z</Date><Author>ewa</Author>"
                  "<Comment>text</Comment><Topic Guid=\"" +
                  kTopic + "\"/>";
        // Comment 0 answers nothing; each later one names the previous comment's GUID. With
        // Repeated, comment 5 answers comment 4, and 4 / 2 = 5 / 2 = 2, so every odd comment names
        // its own GUID as the one it answers.
        if (i > 0) markup += "<ReplyToComment Guid=\"" + CommentGuid(kind, i - 1) + "\"/>";
        markup += "</Comment>";
    }
    markup += "</Markup>";
    const std::string version = "<?xml version=\"1.0\" encoding=\"UTF-8\"?><Version VersionId=\"2.0\">"
                                "<DetailedVersion>2.0</DetailedVersion></Version>";
    Zip_Write_File zip(pal::FromUtf8(path), true, nullptr);
    zip.begin_write_file("bcf.version");
    // version is const, so its data() needs the cast to go where markup's non-const data() goes as
    // it is.
    zip.write_file(const_cast<char*>(version.data()), static_cast<unsigned>(version.size()));
    zip.begin_write_file((std::string(kTopic) + "/markup.bcf").c_str());
    zip.write_file(markup.data(), static_cast<unsigned>(markup.size()));
    // A false result here makes main report the path and stop with exit code 1.
    return zip.finish();
}

// The import's time, or a negative one when the import did not give every comment.
double Import(Plugin& plugin, const std::string& path)
{
    // The store is recreated before the clock starts, so each import begins empty and the
    // recreation is not timed.
    plugin.RecreateCommentFile();
    const auto start = std::chrono::steady_clock::now();
    {
        FileTLFReader reader(pal::FromUtf8(path), u"");
        plugin.LoadBCF(&reader);
    }
    const double ms = bench::Milliseconds(start);
    TLCommentFile* store = plugin.Store();
    // Exactly one topic holding all 64,000 comments is required. A comment dropped or merged
    // because its GUID clashed makes the result -1.
    if (!store || store->GetTopicCount() != 1 || store->GetTopic(0)->Comments.size() != kComments) return -1;
    return ms;
}

} // namespace

const char kHelp[] = R"(Usage: bench_comment_guids [rounds]   (default 5)

The BCF import of one topic of 64,000 comments, each answering the one before:
with GUIDs, with texts that are no GUIDs, and with each GUID repeated once. A
comment without a GUID of its own gets a new one and the answers to it follow,
which must cost about what reading the comment costs: those imports stay within
1.5 times the time of the one with GUIDs. Best of the rounds, the kinds taking
turns. Built with the tests; build Release to measure.
)";

int main(int argc, char** argv)
{
    if (testkit::PrintedHelp(argc, argv, kHelp)) return 0;
    // std::max turns 0, a negative count or a non-number (atoi gives 0) into one round.
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
    const std::filesystem::path folder = bench::ScratchFolder("ambrelon-comment-guids-bench");
    static int anchor;
    Plugin plugin(pal::ModuleFromAddress(&anchor));
    const std::pair<Guids, const char*> kinds[] = {
        {Guids::Valid, "valid"}, {Guids::Malformed, "malformed"}, {Guids::Repeated, "repeated"}};
    // Starting at 1e300 lets the first std::min take the first round's time.
    double best[3] = {1e300, 1e300, 1e300};
    std::string paths[3];
    for (int k = 0; k < 3; ++k)
    {
        // All three archives are written before any timing, as valid.bcf, malformed.bcf and
        // repeated.bcf in the scratch folder.
        paths[k] = (folder / (std::string(kinds[k].second) + ".bcf")).string();
        if (!WriteArchive(paths[k], kinds[k].first))
        {
            std::fprintf(stderr, "could not write %s\n", paths[k].c_str());
            return 1;
        }
    }
    // The kinds take turns, so that a busy spell of the machine does not fall on one of them.
    for (int round = 0; round < rounds; ++round)
        for (int k = 0; k < 3; ++k)
        {
            const double ms = Import(plugin, paths[k]);
            if (ms < 0)
            {
                std::fprintf(stderr, "the import of %s lost comments\n", paths[k].c_str());
                return 1;
            }
            best[k] = std::min(best[k], ms);
        }
    std::printf("%-10s %9s %9s\n", "GUIDs", "import ms", "ratio");
    for (int k = 0; k < 3; ++k)
        std::printf("%-10s %9.1f %9.2f\n", kinds[k].second, best[k], best[k] / best[0]);
    return 0;
}
