// bench_model: the topic store's speed. What it measures: kHelp (--help).

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <vector>

#include "model/tl_comment_file.h"
#include "model/topic.h"
#include "platform/testkit/bench_help.h"

namespace
{

double Milliseconds(std::chrono::steady_clock::time_point since)
{
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - since).count();
}

// A stem followed by the decimal digits of n: Text(u"user", 7) gives "user7".
UnicodeString Text(const char16_t* stem, unsigned n)
{
    return UnicodeString(stem) + UnicodeString(std::to_string(n).c_str());
}

} // namespace

const char kHelp[] = R"(Usage: bench_model [topics]   (default 10000)

The topic store with 10,000 topics of 5 comments each: creating them, finding
each by GUID (and as many GUIDs that are absent), and sorting by every key in
both directions. Prints milliseconds; the slowest sort stays well under 50 ms
(exit code 1 above it). Built with the tests; build Release to measure.
)";

int main(int argc, char** argv)
{
    if (testkit::PrintedHelp(argc, argv, kHelp)) return 0;
    const unsigned count = argc > 1 ? static_cast<unsigned>(std::strtoul(argv[1], nullptr, 10)) : 10000;
    // The fixed seed makes every run build the same fields and the same look-up order, so timings
    // compare between runs.
    std::mt19937 random(7);
    TLCommentFile store;
    store.DefaultValues[TopicList::TopicStatus] = u"Open";

    auto start = std::chrono::steady_clock::now();
    for (unsigned i = 0; i < count; ++i)
    {
        Topic* topic = store.CreateTopic();
        // One draw drives all of a topic's fields with different periods. For r = 12345 the title
        // is "Topic 12345" (odd), the author "user8" (12345 % 13 = 8), the status "Closed" (12345
        // % 3 = 0), the priority "Normal" and the date 44123.45.
        const unsigned r = random() % 100000;
        topic->Title = Text(r % 2 ? u"Topic " : u"wall clash ", r);
        topic->Description = Text(u"Slab on level ", r % 37);
        topic->CreationAuthor = Text(u"user", r % 13);
        topic->CreationDate = 44000 + r / 100.0;
        topic->TopicStatus = r % 3 ? u"Open" : u"Closed";
        topic->TopicType = Text(u"Type ", r % 5);
        topic->Priority = r % 4 ? u"Normal" : u"";
        topic->Stage = Text(u"Stage ", r % 11);
        for (int c = 0; c < 5; ++c)
        {
            Comment* comment = store.CreateComment(topic);
            comment->Author = u"reviewer";
            comment->CommentText = Text(u"Comment ", c);
        }
    }
    std::printf("create %u topics x 5 comments: %.1f ms\n", count, Milliseconds(start));

    std::vector<UnicodeString> guids;
    for (Topic* topic : store.Topics)
        guids.push_back(topic->Guid);
    // The same generator shuffles the GUIDs, so look-ups do not follow creation order.
    std::shuffle(guids.begin(), guids.end(), random);
    start = std::chrono::steady_clock::now();
    unsigned found = 0;
    for (const UnicodeString& guid : guids)
        found += store.FindTopic(guid) != nullptr;
    const double findAll = Milliseconds(start);
    start = std::chrono::steady_clock::now();
    // This pass looks up each GUID lower-cased and is reported as the absent look-ups. Any hits it
    // has also add to `found`, so the printed count covers both passes.
    for (const UnicodeString& guid : guids)
        found += store.FindTopic(guid.LowerCase()) != nullptr;
    const double missAll = Milliseconds(start);
    std::printf("find each of %u topics by GUID: %.2f ms (%.3f us each, %u found)\n", count, findAll,
                1000 * findAll / count, found);
    std::printf("look up %u absent GUIDs: %.2f ms (%.3f us each)\n", count, missAll, 1000 * missAll / count);

    // Entry 0 is empty, so names[column] lines up with the column values 1 to 8 that the loop
    // casts to SortColumn.
    const char* names[] = {"",       "title", "description", "author", "date",
                           "status", "type",  "priority",    "stage"};
    double worst = 0;
    for (int column = 1; column <= 8; ++column)
        for (int direction = 0; direction <= 1; ++direction)
        {
            start = std::chrono::steady_clock::now();
            store.SortTopics(static_cast<SortColumn>(column), static_cast<SortType>(direction));
            const double ms = Milliseconds(start);
            worst = std::max(worst, ms);
            std::printf("sort by %-11s %s: %6.2f ms\n", names[column],
                        direction ? "descending" : "ascending ", ms);
        }
    std::printf("slowest sort: %.2f ms (limit: well under 50 ms)\n", worst);
    // Only the slowest sort decides the exit code (1 at 50 ms or more); creation and look-up times
    // are printed only.
    return worst < 50 ? 0 : 1;
}
