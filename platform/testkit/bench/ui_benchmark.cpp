// ui_benchmark: the cost of painting and of the message queue. What it measures: kHelp (--help).

#include <chrono>
#include <cstdio>
#include <cstdlib>

#include "platform/controls/extctrls.h"
#include "platform/controls/forms.h"
#include "platform/controls/stdctrls.h"
#include "platform/testkit/bench_help.h"
#include "platform/ui/ui_hooks.h"

namespace
{
// The steady_clock ticks are converted to fractional milliseconds.
double Millis(std::chrono::steady_clock::duration d)
{
    return std::chrono::duration<double, std::milli>(d).count();
}
} // namespace

const char kHelp[] = R"(Usage: ui_benchmark [repaints]   (default 20)

The cost of painting and of the message queue: the first show of a form of 500
controls (100 panels, each with a label, an edit, a button and a check box), a
full repaint of it, 50 invalidations of one control before a pump (one paint),
and 10,000 posted messages through the application. Prints milliseconds and
the WM_PAINT messages per repaint. Built with the tests, run by hand; build
Release to measure.
)";

int main(int argc, char** argv)
{
    if (testkit::PrintedHelp(argc, argv, kHelp)) return 0;
    // A non-numeric argument gives atoi 0, which is raised to 1, so the later divisions by
    // repaints never divide by zero.
    int repaints = argc > 1 ? std::max(1, std::atoi(argv[1])) : 20;
    pal::EnsureApplication();
    TForm* form = TForm::CreateNew(Application);
    form->SetPosition(poDesigned);
    form->SetBounds(0, 0, 1200, 900);
    // 500 controls: 100 panels, each with a label, an edit, a button and a check box.
    for (int i = 0; i < 100; ++i)
    {
        TPanel* panel = make<TPanel>(form);
        panel->SetParent(form);
        // A grid of 10 by 10 with a pitch of 118 by 85 pixels holds 115 by 82 panels. The last
        // column ends at 9*118+115 = 1177 and the last row at 9*85+82 = 847, both inside the 1200
        // by 900 form.
        panel->SetBounds((i % 10) * 118, (i / 10) * 85, 115, 82);
        panel->SetCaption(u"Panel");
        TLabel* label = make<TLabel>(form);
        label->SetParent(panel);
        label->SetBounds(4, 4, 100, 13);
        label->SetCaption(u"Label");
        TEdit* edit = make<TEdit>(form);
        edit->SetParent(panel);
        edit->SetBounds(4, 20, 105, 21);
        edit->SetText(u"text");
        TButton* button = make<TButton>(form);
        button->SetParent(panel);
        button->SetBounds(4, 44, 50, 23);
        button->SetCaption(u"OK");
        TCheckBox* check = make<TCheckBox>(form);
        check->SetParent(panel);
        check->SetBounds(58, 48, 50, 17);
        check->SetCaption(u"On");
    }
    auto t0 = std::chrono::steady_clock::now();
    // The pump until idle is timed as well, so window creation and the first paint are counted.
    form->Show();
    pal::PumpUntilIdle();
    auto t1 = std::chrono::steady_clock::now();
    // The 401 in the text is the form plus 100 each of panels, edits, buttons and check boxes; it
    // leaves out the 100 labels.
    std::printf("first show (creating 401 windows):      %8.2f ms\n", Millis(t1 - t0));

    // The counters are reset so that paintMessages counts only this phase.
    pal::Counters() = pal::UiCounters{};
    t0 = std::chrono::steady_clock::now();
    for (int i = 0; i < repaints; ++i)
    {
        // This invalidates and erases the form with all its children; the pump then delivers the
        // paints.
        RedrawWindow(form->Handle(), nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
        pal::PumpUntilIdle();
    }
    t1 = std::chrono::steady_clock::now();
    std::printf(
        "full repaint of 500 controls:           %8.2f ms each (%llu WM_PAINT per repaint)\n",
        Millis(t1 - t0) / repaints,
        static_cast<unsigned long long>(pal::Counters().paintMessages / static_cast<uint64_t>(repaints)));

    // Many invalidations of one control before a pump cost one paint.
    TControl* one = form->Controls(55);
    // The counters are reset again so that only the paints caused by the 50 invalidations are
    // counted.
    pal::Counters() = pal::UiCounters{};
    t0 = std::chrono::steady_clock::now();
    for (int i = 0; i < repaints; ++i)
    {
        for (int k = 0; k < 50; ++k)
            one->Invalidate();
        pal::PumpUntilIdle();
    }
    t1 = std::chrono::steady_clock::now();
    std::printf(
        "50 invalidations of one panel + pump:   %8.2f ms each (%llu WM_PAINT per pump)\n",
        Millis(t1 - t0) / repaints,
        static_cast<unsigned long long>(pal::Counters().paintMessages / static_cast<uint64_t>(repaints)));

    int received = 0;
    const UINT kMsg = WM_USER + 1;
    // The message is counted and not forwarded; every other message goes to the form's WndProc.
    // The lambda captures received and form by reference.
    form->WindowProc = [&](TMessage& m)
    {
        if (m.Msg == kMsg)
            ++received;
        else
            form->WndProc(m);
    };
    t0 = std::chrono::steady_clock::now();
    for (int i = 0; i < 10000; ++i)
        PostMessageW(form->Handle(), kMsg, 0, 0);
    // ProcessMessages delivers the queued posts; the count printed below shows how many were
    // handled.
    Application->ProcessMessages();
    t1 = std::chrono::steady_clock::now();
    std::printf("10,000 posted messages through the app: %8.2f ms (%d handled)\n", Millis(t1 - t0), received);
    // The handler is removed before shutdown because it refers to the local received.
    form->WindowProc = nullptr;
    pal::ShutdownApplication();
    // The exit code is 0 only when all 10,000 posts were handled.
    return received == 10000 ? 0 : 1;
}
