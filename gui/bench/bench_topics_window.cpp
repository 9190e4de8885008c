// bench_topics_window: the topics window with 10,000 topics against 100. What it measures: kHelp (--help).

#include <cairo.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "gui/bench/bench_text.h"
#include "gui/bench/bench_window.h"
#include "gui/frm_topics.h"
#include "model/topic.h"
#include "platform/controls/forms.h"
#include "platform/rtl/memory_stream.h"
#include "platform/testkit/bench_help.h"
#include "platform/testkit/temp_folder.h"
#include "platform/testkit/ui_driver.h"
#include "platform/ui/ui_hooks.h"
#include "platform/ui/winuser.h"
#include "platform/win32/module.h"
#include "plugin/plugin.h"
#include "zm/controls/zm_common_grid.h"

namespace
{

using bench::ThreadMilliseconds;
using bench::Words;

cairo_status_t Append(void* closure, const unsigned char* data, unsigned int length)
{
    static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
    return CAIRO_STATUS_SUCCESS;
}

// A 320 x 240 snapshot as PNG bytes.
std::string Snapshot()
{
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, 320, 240);
    cairo_t* cr = cairo_create(surface);
    cairo_set_source_rgb(cr, 0.6, 0.75, 0.9);
    cairo_paint(cr);
    cairo_set_source_rgb(cr, 0.8, 0.45, 0.3);
    cairo_rectangle(cr, 100, 60, 120, 140);
    cairo_fill(cr);
    cairo_destroy(cr);
    std::string png;
    cairo_surface_write_to_png_stream(surface, Append, &png);
    cairo_surface_destroy(surface);
    return png;
}

double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

struct Figures
{
    double open, paint, scroll, type;
};

Figures Measure(unsigned topics, int repeats)
{
    static int anchor;
    Plugin plugin(pal::ModuleFromAddress(&anchor));
    plugin.RecreateCommentFile();
    const std::string png = Snapshot();
    for (unsigned i = 0; i < topics; ++i)
    {
        Topic* topic = plugin.Store()->CreateTopic();
        topic->Title = Words(i, 5) + u" " + UnicodeString(std::to_string(i).c_str());
        topic->Description = Words(i * 7 + 1, 25);
        topic->CreationAuthor = u"anna.kowalska@example.com";
        for (int c = 0; c < 5; ++c)
            plugin.Store()->CreateComment(topic)->CommentText = Words(i * 11 + c, 12);
        auto stream = std::make_unique<TMemoryStream>();
        stream->WriteBuffer(png.data(), png.size());
        plugin.Store()->SetImageForTopic(topic, std::move(stream));
    }
    testkit::InputDriver input;
    std::vector<double> open, paint, scroll, type;
    for (int r = 0; r < repeats; ++r)
    {
        double t = ThreadMilliseconds();
        Tfrm_topics* window = bench::OpenTopicsWindow(plugin, input);
        open.push_back(ThreadMilliseconds() - t);

        t = ThreadMilliseconds();
        window->gridTopics->Repaint();
        paint.push_back(ThreadMilliseconds() - t);

        t = ThreadMilliseconds();
        SendMessageW(window->gridTopics->Handle(), WM_KEYDOWN, VK_NEXT, 0);
        input.Pump();
        window->gridTopics->Repaint();
        scroll.push_back(ThreadMilliseconds() - t);

        window->editSearch->SetText(u"wall d");
        input.Pump();
        t = ThreadMilliseconds();
        window->editSearch->SetText(u"wall do*");
        input.Pump();
        window->gridTopics->Repaint();
        type.push_back(ThreadMilliseconds() - t);

        bench::CloseTopicsWindow(window, input);
    }
    return {Median(open), Median(paint), Median(scroll), Median(type)};
}

} // namespace

const char kHelp[] = R"(Usage: bench_topics_window [repeats]   (default 5)

The topics window with a store of 10,000 topics against one of 100 (5 comments
and a snapshot each): opening the window, painting the topic list, scrolling it
a page and typing one more character into the search box. Prints the medians of
the repeats in milliseconds of this thread's processor time, and the ratio of
the two stores. Built with the tests; build Release to measure.
)";

int main(int argc, char** argv)
{
    if (testkit::PrintedHelp(argc, argv, kHelp)) return 0;
    const int repeats = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
    TempDirectory folder("ambrelon-bench-topics-window");
    setenv("AMBRELON_LOCAL_APPDATA", (folder.Path() + "/local").c_str(), 1);
    setenv("AMBRELON_COMMON_APPDATA", (folder.Path() + "/common").c_str(), 1);
    pal::EnsureApplication();
    const Figures small = Measure(100, repeats);
    const Figures large = Measure(10000, repeats);
    std::printf("%-24s %10s %10s %8s\n", "", "100", "10,000", "ratio");
    auto row = [](const char* name, double a, double b)
    { std::printf("%-24s %8.2f ms %8.2f ms %8.2f\n", name, a, b, a > 0 ? b / a : 0.0); };
    row("open the window", small.open, large.open);
    row("paint the list", small.paint, large.paint);
    row("scroll a page", small.scroll, large.scroll);
    row("type one character", small.type, large.type);
    pal::ShutdownApplication();
    return 0;
}
