// bench_filter: the topics window's search over 10,000 topics. What it measures: kHelp (--help).

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>
#include <vector>

#include "gui/bench/bench_text.h"
#include "gui/filter.h"
#include "model/topic.h"
#include "platform/testkit/bench_help.h"
#include "platform/testkit/temp_folder.h"
#include "platform/win32/module.h"
#include "plugin/plugin.h"

namespace
{

using bench::ThreadMilliseconds;
using bench::Words;

double Milliseconds(std::chrono::steady_clock::duration d)
{
    return std::chrono::duration<double, std::milli>(d).count();
}

} // namespace

const char kHelp[] = R"(Usage: bench_filter [repeats]   (default 21)

The topics window's search over a store of 10,000 topics of 5 comments each: a
two-word search with a wildcard (compiling the expression and rebuilding the
visible topics), as the median of the repeats, on one core; it must stay under
20 ms. Built with the tests; build Release to measure.
)";

int main(int argc, char** argv)
{
    if (testkit::PrintedHelp(argc, argv, kHelp)) return 0;
    // atoi gives 0 for text that is no number, and max turns that into one repeat; with the
    // default 21 the median below is the 11th sorted time.
    int repeats = argc > 1 ? std::max(1, std::atoi(argv[1])) : 21;
    TempDirectory folder("ambrelon-bench-filter");
    // Both app-data variables point into the temporary folder, so the files the plugin makes land
    // there rather than in the user's folders.
    setenv("AMBRELON_LOCAL_APPDATA", (folder.Path() + "/local").c_str(), 1);
    setenv("AMBRELON_COMMON_APPDATA", (folder.Path() + "/common").c_str(), 1);
    static int anchor;
    // ModuleFromAddress on a static of this program yields the module handle the plugin object is
    // built with.
    Plugin plugin(pal::ModuleFromAddress(&anchor));
    plugin.RecreateCommentFile();

    // 10,000 topics of 5 comments each, 50,000 comments in all; the index appended to each title
    // makes every title distinct.
    const unsigned kTopics = 10000;
    for (unsigned i = 0; i < kTopics; ++i)
    {
        Topic* topic = plugin.Store()->CreateTopic();
        UnicodeString title = Words(i, 5);
        title += u" ";
        title += UnicodeString(std::to_string(i).c_str());
        topic->Title = title;
        topic->Description = Words(i * 7 + 1, 25);
        topic->CreationAuthor = u"anna.kowalska@example.com";
        topic->Labels = {Words(i * 3, 1), Words(i * 5, 1)};
        for (int c = 0; c < 5; ++c)
        {
            Comment* comment = plugin.Store()->CreateComment(topic);
            comment->CommentText = Words(i * 11 + c, 12);
        }
    }

    Filter filter(&plugin);
    std::vector<double> times;
    std::vector<double> cpuTimes;
    size_t visible = 0;
    for (int r = 0; r < repeats; ++r)
    {
        // Alternate texts so that every repeat compiles a new expression.
        filter.searchText = r % 2 ? u"wall*crack door" : u"wall*crack doo";
        auto start = std::chrono::steady_clock::now();
        double cpuStart = ThreadMilliseconds();
        // One span times both steps: compiling the search text into an expression and rebuilding
        // the visible topics from it.
        filter.CreateRegex();
        filter.RebuildVector();
        times.push_back(Milliseconds(std::chrono::steady_clock::now() - start));
        cpuTimes.push_back(ThreadMilliseconds() - cpuStart);
        // Only the count from the last repeat is kept for the report.
        visible = filter.topics.size();
    }
    std::sort(times.begin(), times.end());
    std::sort(cpuTimes.begin(), cpuTimes.end());
    // With an even number of repeats, size / 2 picks the upper of the two middle times; front() is
    // the best time once sorted.
    std::printf("search \"wall*crack door\" over %u topics (%zu visible, %d repeats): wall median %.2f ms, "
                "best %.2f ms; processor median %.2f ms, best %.2f ms\n",
                kTopics, visible, repeats, times[times.size() / 2], times.front(),
                cpuTimes[cpuTimes.size() / 2], cpuTimes.front());
    // Unloads the plugin before the Plugin object goes out of scope at the end of main.
    plugin.on_plugin_unload();
    return 0;
}
