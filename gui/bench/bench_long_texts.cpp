// bench_long_texts: the topics window on texts of one long run. What it measures: kHelp (--help).

#include <cstdio>
#include <cstdlib>
#include <string>

#include "gui/bench/bench_text.h"
#include "gui/bench/bench_window.h"
#include "gui/frm_topics.h"
#include "model/comment.h"
#include "model/topic.h"
#include "platform/controls/forms.h"
#include "platform/testkit/bench_help.h"
#include "platform/testkit/resident_peak.h"
#include "platform/testkit/temp_folder.h"
#include "platform/testkit/ui_driver.h"
#include "platform/ui/winuser.h"
#include "platform/win32/module.h"
#include "plugin/plugin.h"
#include "zm/controls/zm_common_grid.h"

namespace
{

using bench::ThreadMilliseconds;

// Results for one length: open and paint in this thread's processor milliseconds, peak in MiB as
// ResidentPeak reports it.
struct Figures
{
    double open, paint, peak;
};

// Builds a fresh plugin and store with one topic and one comment whose five texts are each length
// characters of 'x', plus one short topic, then opens the window, repaints its list and closes it;
// every length runs in this same process, one after another.
Figures Measure(size_t length)
{
    static int anchor;
    Plugin plugin(pal::ModuleFromAddress(&anchor));
    plugin.RecreateCommentFile();
    const UnicodeString run(std::u16string(length, u'x'));
    Topic* topic = plugin.Store()->CreateTopic();
    topic->Title = run;
    topic->Description = run;
    topic->CreationAuthor = run;
    Comment* comment = plugin.Store()->CreateComment(topic);
    comment->CommentText = run;
    comment->Author = run;
    plugin.Store()->CreateTopic()->Title = u"short";
    testkit::InputDriver input;
    // Created after the store is filled, just before the window opens; the peak is read before the
    // window closes.
    const testkit::ResidentPeak resident;
    double t = ThreadMilliseconds();
    Tfrm_topics* window = bench::OpenTopicsWindow(plugin, input);
    const double open = ThreadMilliseconds() - t;
    t = ThreadMilliseconds();
    // One more paint of the list on its own, after opening has already painted it once.
    window->gridTopics->Repaint();
    const double paint = ThreadMilliseconds() - t;
    const double peak = resident.MiB();
    bench::CloseTopicsWindow(window, input);
    return {open, paint, peak};
}

} // namespace

const char kHelp[] = R"(Usage: bench_long_texts [largest KiB]   (default 9216)

Time and peak memory of the topics window on texts of one long run without
blanks: a topic whose title, description and author, and a comment whose text
and author, are each 64 KiB, 1 MiB and 9 MiB long (up to the largest size
given). For each: opening the window on it (the list painted, the topic shown
with its fields and comment) and one more paint of the list, in milliseconds of
this thread's processor time, and the process's peak resident memory over that
size's run. Built with the tests; build Release to measure.
)";

int main(int argc, char** argv)
{
    if (testkit::PrintedHelp(argc, argv, kHelp)) return 0;
    // A largest of 1000 runs only the 64 KiB size; below 64 nothing is measured and only the
    // header prints.
    const long largest = argc > 1 ? std::atol(argv[1]) : 9 * 1024;
    TempDirectory folder("ambrelon-bench-long-texts");
    setenv("AMBRELON_LOCAL_APPDATA", (folder.Path() + "/local").c_str(), 1);
    setenv("AMBRELON_COMMON_APPDATA", (folder.Path() + "/common").c_str(), 1);
    pal::EnsureApplication();
    std::printf("%10s %12s %12s %14s\n", "run", "open", "paint", "peak RSS");
    for (long kib : {64L, 1024L, 9 * 1024L})
    {
        if (kib > largest) break;
        // KiB become characters per text: 64 gives 65,536, and 9,216 gives 9,437,184.
        const Figures f = Measure(static_cast<size_t>(kib) * 1024);
        std::printf("%7ld KiB %9.1f ms %9.1f ms %10.1f MiB\n", kib, f.open, f.paint, f.peak);
        std::fflush(stdout);
    }
    return 0;
}
