// check_list_benchmark: filling the suite's check list box. What it measures: kHelp (--help).

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/controls/forms.h"
#include "platform/dx/cxchecklistbox.h"
#include "platform/testkit/bench_help.h"
#include "platform/ui/ui_hooks.h"

namespace
{
double Millis(std::chrono::steady_clock::duration d)
{
    return std::chrono::duration<double, std::milli>(d).count();
}

// Builds a fresh box on the form and pumps messages first, so creation and first paint stay
// outside the timing. It then times adding count items, ticking every third, plus the repaint that
// follows. The box is destroyed afterwards, so each run starts empty.
double Fill(TForm* form, int count, bool inOneUpdate)
{
    auto* box = make<TcxCheckListBox>(form);
    box->SetParent(form);
    box->SetBounds(10, 10, 380, 280);
    pal::PumpUntilIdle();
    const auto t0 = std::chrono::steady_clock::now();
    TcxCheckListBoxItems* items = box->Items();
    // Inside an update each Add skips syncing the inner list, and EndUpdate rebuilds it once.
    // Outside one, each Add appends one inner entry at once.
    if (inOneUpdate) items->BeginUpdate();
    for (int i = 0; i < count; ++i)
    {
        TcxCheckListBoxItem* item = items->Add();
        item->SetText(u"Topic " +
                      UnicodeString(std::u16string(std::to_string(i).begin(), std::to_string(i).end())));
        item->SetChecked(i % 3 == 0);
    }
    if (inOneUpdate) items->EndUpdate();
    // Pumping before reading the clock counts the repaint that the invalidations queued.
    pal::PumpUntilIdle();
    const double ms = Millis(std::chrono::steady_clock::now() - t0);
    delete box;
    return ms;
}
} // namespace

const char kHelp[] = R"(Usage: check_list_benchmark [largest count]   (default 40000, at least 100)

Filling the suite's check list box as the check-list picker does (in one
update: items added, named and ticked) and item by item without an update, for
a sixteenth, a quarter and all of the largest count: the time per item should
stay flat. Built with the tests, run by hand; build Release to measure.
)";

int main(int argc, char** argv)
{
    if (testkit::PrintedHelp(argc, argv, kHelp)) return 0;
    // A count below 100, or text that atoi reads as 0, becomes 100.
    const int largest = argc > 1 ? std::max(100, std::atoi(argv[1])) : 40000;
    pal::EnsureApplication();
    TForm* form = TForm::CreateNew(Application);
    form->SetBounds(0, 0, 400, 300);
    form->Show();
    std::printf("%10s %16s %14s %16s %14s\n", "items", "one update ms", "us per item", "item by item ms",
                "us per item");
    // The count starts at a sixteenth and grows fourfold while it stays within largest: for 40000
    // the runs are 2500, 10000 and 40000.
    for (int count = largest / 16; count <= largest; count *= 4)
    {
        const double a = Fill(form, count, true), b = Fill(form, count, false);
        // Microseconds per item are 1000 * ms / count.
        std::printf("%10d %16.1f %14.2f %16.1f %14.2f\n", count, a, 1000.0 * a / count, b,
                    1000.0 * b / count);
    }
    delete form;
    return 0;
}
