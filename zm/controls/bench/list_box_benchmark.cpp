// list_box_benchmark: a virtual list box of 100 against 1,000,000 items. What it measures: kHelp (--help).

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>

#include "platform/controls/forms.h"
#include "platform/testkit/bench_help.h"
#include "platform/ui/ui_hooks.h"
#include "zm/controls/zm_list_box.h"

namespace
{
// Converts a steady_clock duration to milliseconds as a double, so steps shorter than a
// millisecond keep their fraction instead of truncating to 0.
double Millis(std::chrono::steady_clock::duration d)
{
    return std::chrono::duration<double, std::milli>(d).count();
}

// Counts every OnGetData call of both lists; Time reads it before and after a step, so the
// difference is the texts asked for during that step alone.
long g_asked = 0;

// The list is virtual with set_count(items), so a million items hold no texts; each text is built
// on request by OnGetData. Pumping until idle after Show lets the first paint finish before
// anything is timed.
ZM_list_box* MakeList(int items, int top)
{
    TForm* form = TForm::CreateNew(Application);
    form->SetPosition(poDesigned);
    form->SetBounds(0, top, 400, 480);
    auto* list = make<ZM_list_box>(form);
    list->SetParent(form);
    list->SetBounds(0, 0, 380, 440);
    list->set_virtual(true);
    list->set_count(items);
    // The handler keeps no per-item data and derives the text from the index alone; index 42
    // yields the prefix followed by "42".
    list->OnGetData = [](TWinControl*, int index, int, AnsiString& text, TColor*)
    {
        ++g_asked;
        text = AnsiString(u"Zagadnienie " + IntToStr(index));
    };
    form->Show();
    pal::PumpUntilIdle();
    return list;
}

// Focus and a drained queue come first, so messages left over from earlier steps are not timed;
// the clock then covers the step plus every message it triggers (paint, scroll) until the queue is
// idle.
template <class F>
double Time(ZM_list_box* list, F&& step, long& asked)
{
    list->SetFocus();
    pal::PumpUntilIdle();
    long before = g_asked;
    auto t0 = std::chrono::steady_clock::now();
    step(list);
    pal::PumpUntilIdle();
    double ms = Millis(std::chrono::steady_clock::now() - t0);
    // asked accumulates across calls; the caller zeroes it and averages it.
    asked += g_asked - before;
    return ms;
}

// The two lists take turns, so that the allocator's and the caches' history weighs on both alike.
template <class F>
void Compare(ZM_list_box* small, ZM_list_box* large, int repeats, F&& step, double& a, double& b, long& asked)
{
    // asked ends as the large list's texts per step, averaged over repeats; the small list's count
    // goes to a separate counter.
    a = b = 0;
    long askedSmall = 0;
    asked = 0;
    for (int i = 0; i < repeats; ++i)
    {
        a += Time(
            small, [&](ZM_list_box* l) { step(l, i); }, askedSmall);
        b += Time(
            large, [&](ZM_list_box* l) { step(l, i); }, asked);
    }
    a /= repeats;
    b /= repeats;
    // Integer division truncates: 305 texts over 30 repeats report as 10.
    asked /= repeats;
}
} // namespace

const char kHelp[] = R"(Usage: list_box_benchmark [repeats]   (default 30)

A virtual list box's cost follows what is in view: painting, a page down and a
jump of the first visible item, timed for 100 and for 1,000,000 items, with the
ratio of the two (goal: at most 1.5; exit code 1 above it) and the texts asked
for per step. Built with the tests, run by hand; build Release to measure.
)";

int main(int argc, char** argv)
{
    if (testkit::PrintedHelp(argc, argv, kHelp)) return 0;
    // atoi gives 0 for a non-number, and max(1, …) turns that into 1, so Compare never divides by
    // zero.
    int repeats = argc > 1 ? std::max(1, std::atoi(argv[1])) : 30;
    pal::EnsureApplication();
    ZM_list_box* small = MakeList(100, 0);
    // Top 500 places the second 480-pixel-high form below the first, so the two windows do not
    // overlap.
    ZM_list_box* large = MakeList(1000000, 500);
    double worst = 0;
    // Prints one row and keeps the largest large/small ratio in worst, which decides the exit
    // code.
    auto line = [&](const char* what, double a, double b, long asked)
    {
        double ratio = b / a;
        worst = std::max(worst, ratio);
        std::printf("%-24s %8.3f ms (100 items) %8.3f ms (1,000,000 items)  ratio %.2f  texts %ld\n", what, a,
                    b, ratio, asked);
    };
    double a, b;
    long asked;
    Compare(
        small, large, repeats, [](ZM_list_box* l, int) { l->Invalidate(); }, a, b, asked);
    line("paint", a, b, asked);
    Compare(
        small, large, repeats,
        [](ZM_list_box* l, int i)
        {
            // Resetting the top to 0, 1 or 2 before each page down keeps repeated steps from
            // paging through the 100-item list to its end.
            l->SetTopIndex(i % 3);
            SendMessageW(l->Handle(), WM_KEYDOWN, VK_NEXT, 0);
        },
        a, b, asked);
    line("page down", a, b, asked);
    Compare(
        small, large, repeats, [](ZM_list_box* l, int i) { l->SetTopIndex((i * 7919) % l->get_count()); }, a,
        b, asked);
    line("jump of the first item", a, b, asked);
    std::printf("worst ratio %.2f (goal: at most 1.5)\n", worst);
    pal::ShutdownApplication();
    // Exit code 0 only if every one of the three ratios is at most 1.5.
    return worst <= 1.5 ? 0 : 1;
}
