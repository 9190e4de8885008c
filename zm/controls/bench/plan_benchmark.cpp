// plan_benchmark: the plan chart's paint and page scrolling. What it measures: kHelp (--help).

#include <chrono>
#include <cstdio>
#include <memory>

#include "platform/controls/forms.h"
#include "platform/testkit/bench_help.h"
#include "platform/ui/ui_hooks.h"
#include "zm/controls/tests/plan_data.h"

namespace
{
// Average milliseconds per round of the repaint loop and of the scroll loop.
struct Result
{
    double paintMs;
    double scrollMs;
};

// Builds a plan of rows tasks, shows it, times kRounds full repaints and then kRounds scroll
// rounds, and frees the form before returning, so each call starts from a new chart.
Result Measure(int rows)
{
    // Five years of 365 days plus one extra day: 1826.
    constexpr int kDays = 5 * 365 + 1;
    PlanData data;
    Smp_Node_Ex* parent = nullptr;
    for (int i = 0; i < rows; ++i)
    {
        PlanTask t;
        t.name = ZM::StringPrintf(u"Zadanie %d", i + 1);
        // Starts stride by 37 modulo kDays - 30, and the longest task is 3 + 19 = 22 days, so
        // every end stays inside the range; i = 100 gives begin 3700 % 1796 = 108 and end 111.
        t.begin = (i * 37) % (kDays - 30);
        t.end = t.begin + 3 + i % 20;
        t.critical = i % 11 == 0;
        // Each tenth task (i = 0, 10, 20, …) becomes a top-level parent of kind 1 and the next
        // nine go under it; since i = 0 is a parent, parent is set before the first child is
        // added.
        if (i % 10 == 0)
        {
            t.kind = 1;
            parent = data.Add(nullptr, t);
        }
        else
            data.Add(parent, t);
        // Links every third task to the one before it: (2, 3), (5, 6), and so on.
        if (i > 0 && i % 3 == 0) data.linkSpecs.push_back({i - 1, i});
    }
    TForm* form = TForm::CreateNew(nullptr);
    form->SetBounds(0, 0, 1000, 700);
    auto* plan = new ZM::TPlan(form);
    static_cast<TControl*>(plan)->SetParent(form);
    plan->SetAlign(alClient);
    PlanData::AddColumns(plan);
    data.Bind(plan);
    plan->setStartDate(TDateTime(2024, 1, 1));
    plan->setWithoutDate(false);
    plan->getDays().setEnd(kDays);
    form->Show();
    // The root is assigned once the form is visible; the pump that follows completes the first
    // layout and paint outside the timed loops.
    plan->setRoot(data.Root());
    pal::PumpUntilIdle();

    using Clock = std::chrono::steady_clock;
    constexpr int kRounds = 40;
    auto t0 = Clock::now();
    for (int i = 0; i < kRounds; ++i)
    {
        plan->Invalidate();
        pal::PumpUntilIdle();
    }
    auto t1 = Clock::now();
    for (int i = 0; i < kRounds; ++i)
    {
        // Even rounds page down and odd rounds page up on both axes, so the view moves back and
        // forth instead of running into the end of the rows or days.
        SendMessageW(plan->Handle(), WM_VSCROLL, i % 2 ? SB_PAGEUP : SB_PAGEDOWN, 0);
        SendMessageW(plan->Handle(), WM_HSCROLL, i % 2 ? SB_PAGEUP : SB_PAGEDOWN, 0);
        pal::PumpUntilIdle();
    }
    auto t2 = Clock::now();
    form->Free();
    pal::PumpUntilIdle();
    auto ms = [](auto d) { return std::chrono::duration<double, std::milli>(d).count(); };
    // Each total is divided by kRounds to give a per-round average.
    return {ms(t1 - t0) / kRounds, ms(t2 - t1) / kRounds};
}
} // namespace

const char kHelp[] = R"(Usage: plan_benchmark

The plan chart's cost follows what is visible, not what exists: a full paint
and page scrolling (rows and days) of a plan of 100 rows and one of 10,000
rows, both over five years of days. Prints milliseconds and the two ratios,
each at most 1.5 (exit code 1 above). Built with the tests, not run by CTest;
build Release to measure.
)";

int main(int argc, char** argv)
{
    if (testkit::PrintedHelp(argc, argv, kHelp)) return 0;
    pal::EnsureApplication();
    Measure(100); // warm up fonts and caches
    const Result small = Measure(100);
    const Result large = Measure(10000);
    std::printf("rows     paint ms  page-scroll ms\n");
    std::printf("100      %8.3f  %8.3f\n", small.paintMs, small.scrollMs);
    std::printf("10000    %8.3f  %8.3f\n", large.paintMs, large.scrollMs);
    // Both ratios divide the 10,000-row time by the 100-row time; the exit code is 1 if either is
    // above 1.5.
    const double paintRatio = large.paintMs / small.paintMs, scrollRatio = large.scrollMs / small.scrollMs;
    std::printf("ratio    %8.2fx  %8.2fx  (limit 1.5x)\n", paintRatio, scrollRatio);
    pal::ShutdownApplication();
    return paintRatio <= 1.5 && scrollRatio <= 1.5 ? 0 : 1;
}
