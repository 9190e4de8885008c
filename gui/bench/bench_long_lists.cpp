// bench_long_lists: the topics window when "default.cfg" holds a long status. What it measures: kHelp
// (--help).

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "gui/bench/bench_text.h"
#include "gui/bench/bench_window.h"
#include "gui/frm_edit_lists.h"
#include "gui/frm_topics.h"
#include "model/attribute_values.h"
#include "model/default_config.h"
#include "model/topic.h"
#include "platform/controls/forms.h"
#include "platform/testkit/bench_help.h"
#include "platform/testkit/no_new_threads.h"
#include "platform/testkit/resident_peak.h"
#include "platform/testkit/temp_folder.h"
#include "platform/testkit/ui_driver.h"
#include "platform/win32/module.h"
#include "plugin/plugin.h"

namespace
{

using bench::ThreadMilliseconds;

// Results of one round, filled by the measuring run and read back in main; the times are this
// thread's processor milliseconds, and peak is MiB of resident memory above the base.
struct Figures
{
    // main treats a false ok as a failed run and exits with status 1.
    bool ok = false;
    double read = 0, open = 0, lists = 0, peak = 0;
    // The file was set aside: the status was longer than a saved value may hold.
    bool refused = false;
};

// Finds the handle of the module holding this code through the address of a function-local static;
// both the writing and the measuring run build their Plugin from it.
HINSTANCE Module()
{
    static int anchor;
    return pal::ModuleFromAddress(&anchor);
}

// A status of that many characters; none at all: as many as a saved value holds.
std::u16string Status(size_t length, bool words)
{
    // The text is first built to at least one MiB of characters, or to the asked length if larger,
    // then cut to that length; for 2 MiB that is 2,097,152 characters.
    std::u16string text;
    if (words)
        for (unsigned seed = 1; text.size() < std::max<size_t>(length, 1u << 20); ++seed)
            text += bench::Words(seed, 64).u16() + u' ';
    else
        text.assign(std::max<size_t>(length, 1u << 20), u'x');
    UnicodeString status(text.substr(0, length ? length : text.size()));
    // A length of zero keeps the whole built text and lets KeepToAttributeLimit trim it to what a
    // saved value holds.
    if (!length) KeepToAttributeLimit(status);
    return status.u16();
}

// The built-in statuses and the given one, kept in "default.cfg" as the plugin keeps them.
bool WriteDefaults(const std::u16string& status)
{
    pal::EnsureApplication();
    Plugin plugin(Module());
    // The status list is reset before the one status is added, so every round's file holds the
    // same built-in statuses and exactly one long one.
    plugin.Defaults()->ResetListAndDefaultValue(TopicList::TopicStatus);
    plugin.Defaults()->Statuses()->Add(UnicodeString(status));
    return true;
}

bool Measure(Figures& figures)
{
    pal::EnsureApplication();
    testkit::InputDriver input;
    // Created before the plugin, so the peak covers reading the file, opening the window and
    // opening the editor.
    const testkit::ResidentPeak resident;
    double t = ThreadMilliseconds();
    Plugin plugin(Module());
    plugin.RecreateCommentFile();
    figures.read = ThreadMilliseconds() - t;
    figures.refused = plugin.Defaults()->SetAside() != ZM_config::SetAsideReason::None;
    const std::vector<UnicodeString>& statuses = plugin.Store()->Lists[TopicList::TopicStatus];
    // A set-aside file leaves only the built-in list, so four statuses are expected then and five
    // otherwise; any other count fails the round.
    if (statuses.size() != (figures.refused ? 4u : 5u)) return false;
    Topic* topic = plugin.Store()->CreateTopic();
    topic->Title = u"short";
    // The topic takes the last status: the long one when the file was read, the last built-in one
    // when it was set aside.
    topic->TopicStatus = statuses.back();

    t = ThreadMilliseconds();
    Tfrm_topics* window = bench::OpenTopicsWindow(plugin, input);
    figures.open = ThreadMilliseconds() - t;

    t = ThreadMilliseconds();
    auto* editor = new Tfrm_edit_lists(window, &plugin, TopicList::TopicStatus);
    editor->Show();
    // Pumping input lets the editor paint before the clock is read, so the time includes its grid.
    input.Pump();
    figures.lists = ThreadMilliseconds() - t;
    figures.peak = resident.MiBAbove();
    // The editor is deleted before the window that owns it is closed.
    delete editor;
    bench::CloseTopicsWindow(window, input);
    return true;
}

} // namespace

const char kHelp[] = R"(Usage: bench_long_lists [rounds] [largest MiB]   (default 3 16)

A status of as many characters as a saved value holds (312,500 bytes of UTF-8),
then of 1, 2, 4, 8 and 16 MiB of characters, that the user's "default.cfg"
holds and a topic has; one run without blanks, then words with Polish letters.
A status longer than a saved value may hold sets the file aside: the built-in
lists are used and the topic gets the last of them. Measured: reading the file
(the plugin object made, its lists copied into a new store), opening the topics
window on that topic (its list painted, the topic shown with its fields) and
opening the editor of the status list (its grid painted), each in milliseconds
of this thread's processor time, the best of the rounds, each round a process
of its own (the file written afresh before it); and the peak resident memory
above the process's base over the three steps. The times per MiB, and the
memory each MiB more adds, stay flat when the costs grow in proportion to the
text. Built with the tests; build Release to measure.
)";

int main(int argc, char** argv)
{
    if (testkit::PrintedHelp(argc, argv, kHelp)) return 0;
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 3;
    // A largest of 4 stops after the 4 MiB row; 0 keeps only the row at the saved-value limit,
    // since the loop stops at the first size above largest.
    const long largest = argc > 2 ? std::atol(argv[2]) : 16;
    TempDirectory folder("ambrelon-bench-long-lists");
    setenv("AMBRELON_LOCAL_APPDATA", (folder.Path() + "/local").c_str(), 1);
    setenv("AMBRELON_COMMON_APPDATA", (folder.Path() + "/common").c_str(), 1);
    for (const bool words : {false, true})
    {
        std::printf("%s\n%7s %9s %9s %9s %10s | %9s %9s %9s %12s\n", words ? "\nwords" : "one run", "status",
                    "read ms", "open ms", "lists ms", "peak MiB", "read/MiB", "open/MiB", "lists/MiB",
                    "peak +/MiB");
        double previous = 0, previousPeak = 0;
        for (long mib : {0L, 1L, 2L, 4L, 8L, 16L})
        {
            if (mib > largest) break;
            // mib 0 asks for a status at the saved-value limit; the others shift MiB into
            // characters, 1 becoming 1,048,576.
            const std::u16string status = Status(static_cast<size_t>(mib) << 20, words);
            // The status length in MiB of characters, the divisor of every per-MiB column.
            const double m = static_cast<double>(status.size()) / (1 << 20);
            Figures best;
            for (int round = 0; round < rounds; ++round)
            {
                // Each round takes two child runs, as the help describes: the first writes
                // default.cfg afresh, and only if it succeeds does the second measure; otherwise
                // an empty Figures with a false ok fails the run.
                const Figures f = testkit::InChildProcessFigures<Figures>(
                                      [&](Figures&) {
                                          return WriteDefaults(status);
                                      }).ok
                                      ? testkit::InChildProcessFigures<Figures>([](Figures& figures)
                                                                                { return Measure(figures); })
                                      : Figures{};
                if (!f.ok)
                {
                    std::printf("%5.2f MiB: the run failed\n", m);
                    return 1;
                }
                // The first round is taken whole; later rounds keep the lowest of each figure,
                // while refused comes from the latest round.
                best = round == 0 ? f
                                  : Figures{true,
                                            std::min(best.read, f.read),
                                            std::min(best.open, f.open),
                                            std::min(best.lists, f.lists),
                                            std::min(best.peak, f.peak),
                                            f.refused};
            }
            // The memory the MiB since the size before added (the first size: with the window's own).
            const double added = (best.peak - previousPeak) / (m - previous);
            std::printf("%5.2f MiB %7.1f %9.1f %9.1f %10.1f | %9.1f %9.1f %9.1f %12.1f%s\n", m, best.read,
                        best.open, best.lists, best.peak, best.read / m, best.open / m, best.lists / m, added,
                        best.refused ? "  set aside" : "");
            std::fflush(stdout);
            // previous and previousPeak start at 0, so the first row's added figure is its whole
            // peak divided by its size.
            previous = m;
            previousPeak = best.peak;
        }
    }
    return 0;
}
