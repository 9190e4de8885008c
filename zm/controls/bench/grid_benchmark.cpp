// grid_benchmark: a standard grid of 100 against 1,000,000 rows. What it measures: kHelp (--help).

#include <chrono>
#include <cstdio>
#include <cstdlib>

#include "platform/controls/forms.h"
#include "platform/testkit/bench_help.h"
#include "platform/ui/ui_hooks.h"
#include "zm/controls/tests/grid_fonts.h"
#include "zm/controls/zm_standard_grid.h"

namespace
{
double Millis(std::chrono::steady_clock::duration d)
{
    return std::chrono::duration<double, std::milli>(d).count();
}

ZM_standard_grid* MakeGrid(int rows, int top)
{
    // The two forms lie at top 0 and 500 and are 480 high, so both are shown without overlapping.
    TForm* form = TForm::CreateNew(Application);
    form->SetPosition(poDesigned);
    form->SetBounds(0, top, 640, 480);
    auto* grid = make<ZM_standard_grid>(form);
    grid->SetParent(form);
    grid->SetBounds(0, 0, 620, 440);
    grid->SetColCount(6);
    grid->SetRowCount(rows);
    grid->setAlignColNumber(5);
    grid->SetOptions(grid->Options() << goRowSelect);
    grid->OnCellData = [](TObject*, GridCellData& cell)
    {
        // Every seventh row gets a long text and the rest "row/col", so each visible page mixes
        // both kinds of cell.
        cell.text = cell.row % 7 == 0 ? UnicodeString(u"a longer text that wraps over two or three lines")
                                      : IntToStr(cell.row) + u"/" + IntToStr(cell.col);
    };
    form->Show();
    // Creation and the first paint are done before any timing starts.
    pal::PumpUntilIdle();
    return grid;
}

template <class F>
double Time(ZM_standard_grid* grid, F&& step)
{
    // Focus moves and its messages are handled before t0, so only the step is timed. The pump
    // after the step takes in the painting it caused.
    grid->SetFocus();
    pal::PumpUntilIdle();
    auto t0 = std::chrono::steady_clock::now();
    step(grid);
    pal::PumpUntilIdle();
    return Millis(std::chrono::steady_clock::now() - t0);
}

// The two grids take turns, so that the allocator's and the caches' history weighs on both alike.
template <class F>
void Compare(ZM_standard_grid* small, ZM_standard_grid* large, int repeats, F&& step, double& a, double& b)
{
    a = b = 0;
    for (int i = 0; i < repeats; ++i)
    {
        // In each round the small grid runs first, then the large one, with the same i.
        a += Time(small, [&](ZM_standard_grid* g) { step(g, i); });
        b += Time(large, [&](ZM_standard_grid* g) { step(g, i); });
    }
    a /= repeats;
    b /= repeats;
}
} // namespace

const char kHelp[] = R"(Usage: grid_benchmark [repeats]   (default 30)

A standard grid's cost follows what is in view: painting, a page down and
moving the current row, timed for 100 and for 1,000,000 rows, with the ratio of
the two (goal: at most 1.5; exit code 1 above it); then marking and clearing
every one of the 1,000,000 rows. Built with the tests, run by hand; build
Release to measure.
)";

int main(int argc, char** argv)
{
    if (testkit::PrintedHelp(argc, argv, kHelp)) return 0;
    // A non-numeric argument gives atoi 0, so at least one repeat runs.
    int repeats = argc > 1 ? std::max(1, std::atoi(argv[1])) : 30;
    pal::EnsureApplication();
    GridFontTable fonts(13, 5);
    ZM_standard_grid* small = MakeGrid(100, 0);
    ZM_standard_grid* large = MakeGrid(1000000, 500);
    double worst = 0;
    auto line = [&](const char* what, double a, double b)
    {
        // Large time over small time: 1.2 ms against 0.8 ms gives 1.5. Only the largest ratio
        // decides the exit code.
        double ratio = b / a;
        worst = std::max(worst, ratio);
        std::printf("%-22s %8.3f ms (100 rows) %8.3f ms (1,000,000 rows)  ratio %.2f\n", what, a, b, ratio);
    };
    double a, b;
    Compare(
        small, large, repeats, [](ZM_standard_grid* g, int) { g->Invalidate(); }, a, b);
    line("paint", a, b);
    Compare(
        small, large, repeats,
        [](ZM_standard_grid* g, int i)
        {
            // The current row cycles 1, 2, 3 and the view starts at the top, so each page down
            // starts from the same place. SendMessageW handles the key before returning.
            g->setRow(1 + (i % 3));
            g->SetTopRow(1);
            SendMessageW(g->Handle(), WM_KEYDOWN, VK_NEXT, 0);
        },
        a, b);
    line("page down", a, b);
    Compare(
        small, large, repeats, [](ZM_standard_grid* g, int i) { g->SelectRow(1 + (i * 7) % 60); }, a, b);
    line("move the current row", a, b);
    std::printf("worst ratio %.2f (goal: at most 1.5)\n", worst);
    // Marking every row is a pass over the marks, so it grows with the rows: shown per row.
    large->setUseChecks(true);
    const double all = Time(large, [](ZM_standard_grid* g) { g->CheckAll(); });
    const double none = Time(large, [](ZM_standard_grid* g) { g->ClearChecks(); });
    std::printf("check all %8.3f ms, clear all %8.3f ms (1,000,000 rows: %.1f and %.1f ns per row)\n", all,
                none, all * 1e6 / 1000000, none * 1e6 / 1000000);
    pal::ShutdownApplication();
    // Only the three compared steps set the exit code; the check and clear timings are reported
    // without a goal.
    return worst <= 1.5 ? 0 : 1;
}
