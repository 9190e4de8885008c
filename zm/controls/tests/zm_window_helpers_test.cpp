// Window and dialog helpers: centring, painting, the formatted message, the tab order, radio
// groups by tag, printer states from the fake backend, the shell's program for a file type and
// the file manager, and the label counter.

#include <unistd.h>

#include <map>
#include <string>
#include <vector>

#include "platform/print/winspool.h"
#include "platform/testkit/fake_printers.h"
#include "platform/testkit/temp_folder.h"
#include "platform/testkit/ui_test.h"
#include "platform/win32/message_box.h"
#include "platform/win32/process_spawn.h"
#include "platform/win32/shell.h"
#include "zm/controls/messagedialog.h"
#include "zm/controls/zm_panel.h"
#include "zm/controls/zm_window_helpers.h"

namespace
{

class WindowHelpersTest : public testkit::UiTest
{
};

// get_center_x_left(width, area) gives (area - width) / 2 with integer division, so 301 in 300
// gives -1/2, which truncates to 0, and 500 in 300 gives -100. Without an area, the screen of the
// test fixture (1920 by 1080) is used.
TEST_F(WindowHelpersTest, CentringOnAnAreaOrTheScreen)
{
    EXPECT_EQ(get_center_x_left(100, 300), 100);
    EXPECT_EQ(get_center_x_left(301, 300), 0);
    EXPECT_EQ(get_center_x_left(500, 300), -100);
    EXPECT_EQ(get_center_x_left(100), (1920 - 100) / 2);
    EXPECT_EQ(get_center_y_top(80), (1080 - 80) / 2);
    EXPECT_EQ(get_center_y_top(80, 100), 10);

    TForm* other = NewForm(100, 100);
    other->Show();
    TForm* form = NewForm(100, 100);
    form->SetBounds(5, 7, 400, 300);
    form->Show();
    other->SetFocus();
    input.Pump();
    ASSERT_EQ(GetActiveWindow(), other->Handle());
    // The form is centred across the screen but placed at a third of the free height: left (1920 -
    // 400) / 2 = 760, top (1080 - 300) / 3 = 260. The size is kept, and the other form stays
    // active, so centring must not activate the window.
    center_window(form->Handle());
    EXPECT_EQ(form->Left(), (1920 - 400) / 2);
    EXPECT_EQ(form->Top(), (1080 - 300) / 3);
    EXPECT_EQ(form->Width(), 400);
    EXPECT_EQ(form->Height(), 300);
    EXPECT_EQ(GetActiveWindow(), other->Handle()) << "activation unchanged";
    // As high as the screen: at the top.
    form->SetBounds(0, 50, 200, 1080);
    center_window(form->Handle());
    EXPECT_EQ(form->Top(), 0);
    EXPECT_EQ(form->Left(), 860);
}

TEST_F(WindowHelpersTest, LinesButtonFacesAndRectangles)
{
    TBitmap bitmap;
    bitmap.SetSize(60, 30);
    TCanvas* canvas = bitmap.Canvas();
    canvas->Brush()->SetColor(clWhite);
    canvas->FillRect(TRect(0, 0, 60, 30));
    canvas->Pen()->SetColor(clBlack);
    canvas->Brush()->SetColor(clYellow);
    // The checked red pixels (2,2) and (7,7) lie on the diagonal from the rectangle's top-left
    // corner, while (7,8) just below stays white. The pen colour set before the call must come
    // back unchanged.
    draw_c_line(canvas, clRed, TRect(2, 2, 12, 12));
    EXPECT_EQ(canvas->Pixels(2, 2), clRed);
    EXPECT_EQ(canvas->Pixels(7, 7), clRed);
    EXPECT_EQ(canvas->Pixels(7, 8), clWhite);
    EXPECT_EQ(canvas->Pen()->Color(), clBlack);

    // The raised face is drawn at x 20 to 40 and the pressed face at x 40 to 60. Afterwards the
    // brush must still be the yellow set before the calls.
    draw_button(canvas, false, TRect(20, 0, 40, 20));
    draw_button(canvas, true, TRect(40, 0, 60, 20));
    EXPECT_EQ(canvas->Brush()->Color(), clYellow);
    // Pixels reads back RGB values, so the system colour constants are turned into RGB before they
    // are compared.
    const auto sys = [](TColor c) { return static_cast<TColor>(ColorToRGB(c)); };
    const struct
    {
        int x, y;
        TColor colour;
    } pixels[] = {
        // Raised: dark frame bottom-right, highlight top-left, shadow inside bottom-right.
        {39, 10, sys(cl3DDkShadow)},
        {30, 19, sys(cl3DDkShadow)},
        {20, 10, sys(clBtnHighlight)},
        {30, 0, sys(clBtnHighlight)},
        {38, 10, sys(clBtnShadow)},
        {30, 18, sys(clBtnShadow)},
        {30, 10, sys(clBtnFace)},
        // Pressed: dark top-left, highlight bottom-right, shadow inside top-left.
        {40, 10, sys(cl3DDkShadow)},
        {50, 0, sys(cl3DDkShadow)},
        {59, 10, sys(clBtnHighlight)},
        {41, 10, sys(clBtnShadow)},
        {50, 1, sys(clBtnShadow)},
        {50, 10, sys(clBtnFace)},
    };
    for (const auto& p : pixels)
        EXPECT_EQ(canvas->Pixels(p.x, p.y), p.colour) << p.x << "," << p.y;

    TRect out;
    // The offsets move each side outward: left 10 - 2 = 8, right 20 + 2 = 22, top 10 - (-3) = 13,
    // bottom 20 + (-3) = 17. A negative value therefore shrinks that axis.
    resize_rect(out, TRect(10, 10, 20, 20), 2, -3);
    EXPECT_EQ(out, TRect(8, 13, 22, 17));
}

TEST_F(WindowHelpersTest, MessagesAreFormattedBoundedAndShownByKind)
{
    TForm* form = NewForm();
    form->Show();
    // One IDCANCEL is queued. It comes back only from the warning call, the one box shown with
    // MB_OKCANCEL; the error and plain calls report IDOK.
    pal::PushMessageBoxAnswer(IDCANCEL);
    EXPECT_EQ(show_message(WIN_MESSAGE_ERROR, form, "Plik %s: %d", "a.txt", 5), IDOK);
    EXPECT_EQ(show_message(WIN_MESSAGE_WARNING, form, "Usun\xB9\xE6?"), IDCANCEL);
    // The format goes through printf-style expansion, so %% becomes a single percent sign; a null
    // owner is passed on as a null owner.
    EXPECT_EQ(show_message(WIN_MESSAGE_PLAIN, nullptr, "%i%%", 50), IDOK);
    const auto& shown = pal::ShownMessageBoxes();
    ASSERT_EQ(shown.size(), 3u);
    EXPECT_EQ(shown[0].owner, form->Handle());
    EXPECT_EQ(shown[0].text, u"Plik a.txt: 5");
    // The kind decides the caption and the box style: error gives MB_OK with an error icon,
    // warning gives MB_OKCANCEL with a question icon, and plain gives MB_OK with an empty caption.
    EXPECT_EQ(shown[0].caption, u"Błąd");
    EXPECT_EQ(shown[0].type, UINT(MB_OK | MB_ICONERROR));
    EXPECT_EQ(shown[1].text, u"Usunąć?");
    EXPECT_EQ(shown[1].caption, u"Uwaga");
    EXPECT_EQ(shown[1].type, UINT(MB_OKCANCEL | MB_ICONQUESTION));
    EXPECT_EQ(shown[2].owner, nullptr);
    EXPECT_EQ(shown[2].text, u"50%");
    EXPECT_EQ(shown[2].caption, u"");
    EXPECT_EQ(shown[2].type, UINT(MB_OK));

    // A text longer than the box takes is cut at 511 characters.
    const std::string longText(2000, 'x');
    // Formatted, the text is "<", 2000 x and ">", which is 2002 characters. Only the first 511 are
    // kept, so the closing ">" is lost.
    show_message(WIN_MESSAGE_PLAIN, form, "<%s>", longText.c_str());
    ASSERT_EQ(shown.size(), 4u);
    EXPECT_EQ(shown[3].text.size(), 511u);
    EXPECT_EQ(shown[3].text.substr(0, 3), u"<xx");
}

// The step follows the controls that take tab stops and wraps at both ends. A current control
// without a tab stop still finds its neighbours: forward from skipped gives last, backward gives
// second. A control on another form, a null control and a null form all give nullptr.
TEST_F(WindowHelpersTest, TheTabOrderIsSteppedThroughWithWrapping)
{
    TForm* form = NewForm();
    TEdit* first = Add<TEdit>(form, 10, 10, 100, 20);
    TEdit* second = Add<TEdit>(form, 10, 40, 100, 20);
    TEdit* skipped = Add<TEdit>(form, 10, 70, 100, 20);
    skipped->SetTabStop(false);
    TEdit* last = Add<TEdit>(form, 10, 100, 100, 20);
    TEdit* unlisted = Add<TEdit>(NewForm(), 10, 10, 100, 20);
    const struct
    {
        TWinControl* current;
        bool forward;
        TWinControl* next;
    } cases[] = {
        {first, true, second},    {second, true, last},      {last, true, first},
        {first, false, last},     {last, false, second},     {skipped, true, last},
        {skipped, false, second}, {unlisted, true, nullptr}, {nullptr, true, nullptr},
    };
    for (const auto& c : cases)
    {
        // The trace labels each case by the control's Top, or -1 for the null case, so a failure
        // names the row of the table.
        SCOPED_TRACE(c.current ? c.current->Top() : -1);
        EXPECT_EQ(get_next_dialog_control(form, c.current, c.forward), c.next);
    }
    EXPECT_EQ(get_next_dialog_control(nullptr, first, true), nullptr);
    // A round without any other tab stop ends on the control itself, or finds none at all.
    second->SetTabStop(false);
    last->SetTabStop(false);
    // With first as the only tab stop, the round comes back to first itself; once first loses its
    // tab stop too, there is nothing to return.
    EXPECT_EQ(get_next_dialog_control(form, first, true), first);
    first->SetTabStop(false);
    EXPECT_EQ(get_next_dialog_control(form, first, false), nullptr);
}

// get_active_radio returns the tag of the checked radio button among the box's direct children, or
// -1 if none is checked. The checked nested button with tag 40 is never seen, so the first query
// gives -1.
TEST_F(WindowHelpersTest, RadioButtonsAreAddressedByTheirTag)
{
    TForm* form = NewForm();
    TGroupBox* box = Add<TGroupBox>(form, 10, 10, 200, 150);
    std::map<int, TRadioButton*> radios;
    for (int tag : {10, 20, 30})
    {
        radios[tag] = Add<TRadioButton>(box, 10, tag, 100, 17);
        radios[tag]->SetTag(tag);
    }
    // One inside a panel of the box is no direct child.
    TPanel* panel = Add<TPanel>(box, 120, 10, 60, 60);
    TRadioButton* nested = Add<TRadioButton>(panel, 5, 5, 50, 17);
    nested->SetTag(40);
    nested->SetChecked(true);
    EXPECT_EQ(get_active_radio(box), -1);
    set_active_radio(box, 20);
    EXPECT_TRUE(radios[20]->Checked());
    EXPECT_EQ(get_active_radio(box), 20);
    // Checking tag 30 unchecks tag 20, so at most one direct child stays checked and the query
    // follows the last one set.
    set_active_radio(box, 30);
    EXPECT_FALSE(radios[20]->Checked());
    EXPECT_EQ(get_active_radio(box), 30);
    // A tag held only by the nested button, or by no button at all, changes nothing: 30 stays
    // checked. A null box gives -1 and is ignored when setting.
    set_active_radio(box, 40);
    set_active_radio(box, 99);
    EXPECT_EQ(get_active_radio(box), 30);
    EXPECT_EQ(get_active_radio(nullptr), -1);
    set_active_radio(nullptr, 10);
}

// update_groupbox_size widens check boxes, radio buttons and buttons to reach four pixels short of
// the client width, so each new width is the client width minus 4 minus the control's left. An
// edit keeps its width, and a null box is accepted.
TEST_F(WindowHelpersTest, ButtonLikeChildrenReachTheRightEdge)
{
    TForm* form = NewForm();
    TGroupBox* box = Add<TGroupBox>(form, 10, 10, 250, 150);
    TCheckBox* check = Add<TCheckBox>(box, 10, 20, 50, 17);
    TRadioButton* radio = Add<TRadioButton>(box, 20, 45, 50, 17);
    TButton* button = Add<TButton>(box, 30, 70, 75, 25);
    TEdit* edit = Add<TEdit>(box, 10, 100, 60, 20);
    update_groupbox_size(box);
    const int client = box->ClientWidth();
    EXPECT_EQ(check->Width(), client - 4 - 10);
    EXPECT_EQ(radio->Width(), client - 4 - 20);
    EXPECT_EQ(button->Width(), client - 4 - 30);
    EXPECT_EQ(edit->Width(), 60);
    update_groupbox_size(nullptr);
}

// The counter keeps a letter and a repeat count. Each call returns the letter repeated count times
// and then moves on, and after Z the count rises and the letter starts again at A. Eighty calls
// cover A to Z, AA to ZZ, AAA to ZZZ, then AAAA (78) and BBBB (79), leaving count 4 and letter C
// for the next label.
TEST(IndexCounterTest, LettersThenDoubledThenTripled)
{
    IndexCounter counter;
    std::vector<std::u16string> labels;
    for (int i = 0; i < 26 * 3 + 2; ++i)
        labels.push_back(counter.get_text().u16());
    EXPECT_EQ(labels[0], u"A");
    EXPECT_EQ(labels[25], u"Z");
    EXPECT_EQ(labels[26], u"AA");
    EXPECT_EQ(labels[27], u"BB");
    EXPECT_EQ(labels[51], u"ZZ");
    EXPECT_EQ(labels[52], u"AAA");
    EXPECT_EQ(labels[79], u"BBBB");
    EXPECT_EQ(counter.count, 4);
    EXPECT_EQ(counter.letter, u'C');
}

// ---- Printers from the fake backend ---------------------------------------------------------------

class PrinterHelpersTest : public testkit::UiTest
{
protected:
    // The backend belongs to m_printers for the life of the test. Printers added to it are what
    // the spooler functions and Printers() see.
    pal::FakePrintBackend& Fake() { return m_printers.Fake(); }
    void ThreePrinters()
    {
        // Laser and Plotter get ports and Remote keeps none. Plotter, at index 1, is the system
        // default.
        Fake().AddPrinter(u"Laser").port = u"usb://laser";
        Fake().AddPrinter(u"Plotter").port = u"ipp://plotter";
        Fake().AddPrinter(u"Remote");
        Fake().defaultPrinter = u"Plotter";
    }

private:
    testkit::ScopedFakePrinters m_printers;
};

// The order of the checks decides the result. The work-offline attribute or the offline status
// wins first, then paused, then the error, not-available and out-of-memory flags. Other flags,
// such as paper out while printing, still count as ready, and paused with an error reports paused.
TEST_F(PrinterHelpersTest, TheStateOfThePrinterDecidesInOrder)
{
    const struct
    {
        DWORD status;
        DWORD attributes;
        PRINTER_STATUS expected;
    } cases[] = {
        {0, 0, PRN_READY},
        {PRINTER_STATUS_PAPER_OUT | PRINTER_STATUS_PRINTING, 0, PRN_READY},
        {0, PRINTER_ATTRIBUTE_WORK_OFFLINE, PRN_OFF_LINE},
        {PRINTER_STATUS_PAUSED, PRINTER_ATTRIBUTE_WORK_OFFLINE, PRN_OFF_LINE},
        {PRINTER_STATUS_OFFLINE | PRINTER_STATUS_PAUSED, 0, PRN_OFF_LINE},
        {PRINTER_STATUS_PAUSED | PRINTER_STATUS_ERROR, 0, PRN_PAUSED},
        {PRINTER_STATUS_ERROR, 0, PRN_ERROR},
        {PRINTER_STATUS_NOT_AVAILABLE, 0, PRN_ERROR},
        {PRINTER_STATUS_OUT_OF_MEMORY, 0, PRN_ERROR},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.status | c.attributes);
        Fake().printers.clear();
        Fake().AddPrinter(u"Laser", c.status, c.attributes);
        Fake().defaultPrinter = u"Laser";
        delete SetPrinter(nullptr);
        PRINTER_STATUS status = PRN_NO_PRINTER;
        // The status is written through the pointer, and a null pointer only drops it: the
        // returned flag stays the same.
        EXPECT_EQ(is_printer_ready(Printers(), &status), c.expected == PRN_READY);
        EXPECT_EQ(status, c.expected);
        EXPECT_EQ(is_printer_ready(Printers(), nullptr), c.expected == PRN_READY);
    }
}

TEST_F(PrinterHelpersTest, NoPrinterOrNoneToOpen)
{
    PRINTER_STATUS status = PRN_READY;
    // With no printer object, or an object listing no printers, the status becomes PRN_NO_PRINTER
    // and the spooler shows no printers.
    EXPECT_FALSE(is_printer_ready(nullptr, &status));
    EXPECT_EQ(status, PRN_NO_PRINTER);
    // An object without printers has no current printer.
    status = PRN_READY;
    EXPECT_FALSE(is_printer_ready(Printers(), &status));
    EXPECT_EQ(status, PRN_NO_PRINTER);
    EXPECT_EQ(get_system_printers_count(), 0);
    // The object still lists a printer the spooler no longer knows: the status is left alone.
    Fake().AddPrinter(u"Laser");
    delete SetPrinter(nullptr);
    ASSERT_EQ(get_system_printers_count(), 1);
    // Printers but none chosen and no default: no current printer either.
    status = PRN_READY;
    EXPECT_FALSE(is_printer_ready(Printers(), &status));
    EXPECT_EQ(status, PRN_NO_PRINTER);
    Printers()->SetPrinterIndex(0);
    Fake().printers.clear();
    // A printer is now chosen but the spooler no longer lists it. The preset PRN_PAUSED survives,
    // which shows that the function returns false without writing the status.
    status = PRN_PAUSED;
    EXPECT_FALSE(is_printer_ready(Printers(), &status));
    EXPECT_EQ(status, PRN_PAUSED);
}

TEST_F(PrinterHelpersTest, PrinterDataAndTheDefaultPrinter)
{
    ThreePrinters();
    EXPECT_EQ(get_system_printers_count(), 3);
    UnicodeString device = u"unchanged", port = u"unchanged";
    // A valid index makes that printer current, as PrinterIndex shows, and fills whichever of the
    // device and port pointers are not null. An index out of range, or a null object, returns
    // false and leaves the outputs untouched.
    EXPECT_TRUE(get_printer_data(Printers(), 1, &device, &port));
    EXPECT_EQ(device, u"Plotter");
    EXPECT_EQ(port, u"ipp://plotter");
    EXPECT_EQ(Printers()->PrinterIndex(), 1);
    EXPECT_TRUE(get_printer_data(Printers(), 0, nullptr, &port));
    EXPECT_EQ(port, u"usb://laser");
    device = port = u"unchanged";
    EXPECT_FALSE(get_printer_data(Printers(), 7, &device, &port));
    EXPECT_EQ(device, u"unchanged");
    EXPECT_FALSE(get_printer_data(nullptr, 0, &device, &port));

    WCHAR buffer[32];
    DWORD size = 32;
    // The size is counted in characters and includes the terminator. Plotter needs 7 + 1 = 8, so a
    // size of 3 fails and is set to 8.
    EXPECT_TRUE(get_default_printer_name(buffer, &size));
    EXPECT_EQ(std::u16string(buffer), u"Plotter");
    size = 3;
    EXPECT_FALSE(get_default_printer_name(buffer, &size));
    EXPECT_EQ(size, 8u);

    UnicodeString name;
    // The call returns the printer object and the default's name when a default exists. With no
    // default it returns nullptr and empties the name.
    EXPECT_EQ(get_system_default_printer_name(name), Printers());
    EXPECT_EQ(name, u"Plotter");
    EXPECT_EQ(name.Length(), 7);
    Fake().defaultPrinter.clear();
    EXPECT_EQ(get_system_default_printer_name(name), nullptr);
    EXPECT_EQ(name, u"");
}

TEST_F(PrinterHelpersTest, TheSystemDefaultBecomesTheCurrentPrinter)
{
    ThreePrinters();
    Printers()->SetPrinterIndex(0);
    // The system default Plotter is listed at index 1, so it becomes the current printer. A
    // default the object does not list leaves index 2 as it was.
    EXPECT_EQ(set_system_default_printer(), Printers());
    EXPECT_EQ(Printers()->PrinterIndex(), 1);
    // A default the object does not list changes nothing.
    Printers()->SetPrinterIndex(2);
    Fake().defaultPrinter = u"Elsewhere";
    EXPECT_EQ(set_system_default_printer(), Printers());
    EXPECT_EQ(Printers()->PrinterIndex(), 2);
    // An error of the class library is shown in the library's box.
    Fake().defaultPrinter = u"Laser";
    // A document is opened before the third call, and changing the printer then raises an error of
    // the class library. That error is shown in dlg_message, the call returns nullptr and the
    // index stays 2 after Abort.
    Printers()->BeginDoc();
    bool shown = false;
    // The handler runs when dlg_message appears. It checks the caption, the text, the icon and the
    // single button, then presses Enter so the modal box closes and the call can return.
    script.OnForm(u"dlg_message",
                  [&](TCustomForm* f)
                  {
                      auto* box = dynamic_cast<Tdlg_message*>(f);
                      ASSERT_NE(box, nullptr);
                      shown = true;
                      EXPECT_EQ(box->Caption(), u"Błąd");
                      EXPECT_EQ(box->MessageText(), u"Printing in progress");
                      EXPECT_TRUE(box->pnl_icon->Visible());
                      EXPECT_EQ(box->ButtonCount(), 1);
                      input.Press(VK_RETURN);
                  });
    EXPECT_EQ(set_system_default_printer(), nullptr);
    EXPECT_TRUE(shown);
    Printers()->Abort();
    EXPECT_EQ(Printers()->PrinterIndex(), 2);
}

// ---- Shell ----------------------------------------------------------------------------------------

using Argv = std::vector<std::string>;

// Runs in a fresh current folder with the desktop's associations answered by a recording runner.
class ShellHelpersTest : public TempFolder
{
protected:
    // The temporary file for a file type is made in the current folder, so the test moves into the
    // temp folder first. Every command is recorded and answered by its exact argv; an unknown
    // command gets a default ProcessOutcome. The file-type query also records whether tmp.html
    // exists while it is being asked.
    void SetUp() override
    {
        TempFolder::SetUp();
        char here[4096];
        ASSERT_NE(getcwd(here, sizeof here), nullptr);
        m_savedFolder = here;
        ASSERT_EQ(chdir(m_dir.c_str()), 0);
        pal::SetDesktopShell(true);
        m_previous = pal::SetProcessRunner(
            [this](const pal::ProcessRequest& r)
            {
                commands.push_back(r.argv);
                if (r.argv.size() >= 4 && r.argv[2] == "filetype") typeAsked = Exists("tmp.html");
                const auto it = answers.find(r.argv);
                return it == answers.end() ? pal::ProcessOutcome{} : it->second;
            });
        const char* old = std::getenv("XDG_DATA_HOME");
        if (old) m_savedDataHome = old;
        mkdir(L("data").c_str(), 0700);
        mkdir(L("data/applications").c_str(), 0700);
        Put("data/applications/web.desktop", "[Desktop Entry]\nName=Web\nExec=/opt/web/bin/web %u\n");
        // Desktop entries are looked up under XDG_DATA_HOME, so it is pointed at the folder
        // holding web.desktop, whose Exec line carries a %u field.
        setenv("XDG_DATA_HOME", L("data").c_str(), 1);
    }
    void TearDown() override
    {
        // Everything changed in SetUp is put back: the runner, the desktop shell flag and
        // XDG_DATA_HOME, which is unset if it had no value before. The current folder is restored
        // before the base TearDown runs.
        pal::SetProcessRunner(m_previous);
        pal::SetDesktopShell(false);
        if (m_savedDataHome.empty())
            unsetenv("XDG_DATA_HOME");
        else
            setenv("XDG_DATA_HOME", m_savedDataHome.c_str(), 1);
        EXPECT_EQ(chdir(m_savedFolder.c_str()), 0);
        TempFolder::TearDown();
    }
    void AnswerHtml()
    {
        // The two answers chain: the temp file's type is text/html, and the default handler for
        // text/html is web.desktop. The expected program is the Exec path without its %u field.
        answers[{"xdg-mime", "query", "filetype", L("tmp.html")}] = {true, 0, "text/html\n"};
        answers[{"xdg-mime", "query", "default", "text/html"}] = {true, 0, "web.desktop\n"};
    }

    std::vector<Argv> commands;
    std::map<Argv, pal::ProcessOutcome> answers;
    bool typeAsked = false;

private:
    pal::ProcessRunner m_previous;
    std::string m_savedFolder;
    std::string m_savedDataHome;
};

TEST_F(ShellHelpersTest, TheProgramForAnExtensionIsAskedAboutATemporaryFile)
{
    AnswerHtml();
    UnicodeString program;
    EXPECT_TRUE(get_default_browser(program, u"html"));
    EXPECT_EQ(program, u"/opt/web/bin/web");
    EXPECT_TRUE(typeAsked) << "the file exists while the shell is asked";
    EXPECT_FALSE(Exists("tmp.html")) << "and is gone afterwards";
    // No program for the type.
    commands.clear();
    // The file-type query gets no answer, so only one command runs, the program is emptied and the
    // temporary file is still removed.
    EXPECT_FALSE(get_default_browser(program, u"xyz"));
    EXPECT_EQ(program, u"");
    EXPECT_EQ(commands.size(), 1u);
    EXPECT_FALSE(Exists("tmp.xyz"));
}

TEST_F(ShellHelpersTest, AFileThatCannotBeWrittenIsNeverShownToTheShell)
{
    UnicodeString program = u"old";
    // A name too long for the file system, and extensions that would leave the folder.
    for (const UnicodeString& extension :
         {UnicodeString(std::u16string(300, u'h')), UnicodeString(u"/../../tmp/x"), UnicodeString(u"a\\b")})
    {
        EXPECT_FALSE(get_default_browser(program, extension));
        EXPECT_EQ(program, u"");
    }
    EXPECT_TRUE(commands.empty());
}

TEST_F(ShellHelpersTest, AnExistingFileOfThatNameIsLeftAlone)
{
    AnswerHtml();
    // A file of the temporary name that is already there keeps its contents, and the lookup still
    // succeeds.
    Put("tmp.html", "<p>mine</p>");
    UnicodeString program;
    EXPECT_TRUE(get_default_browser(program, u"html"));
    EXPECT_EQ(program, u"/opt/web/bin/web");
    EXPECT_EQ(Get("tmp.html"), "<p>mine</p>");
}

TEST_F(ShellHelpersTest, TheFileManagerShowsTheFileSelected)
{
    Put("report.xlsx", "x");
    answers[{"dbus-send", "--session", "--print-reply", "--dest=org.freedesktop.FileManager1",
             "--type=method_call", "/org/freedesktop/FileManager1", "org.freedesktop.FileManager1.ShowItems",
             "array:string:file://" + L("report.xlsx"), "string:"}] = {true, 0, ""};
    EXPECT_TRUE(browse_to_file(UnicodeString(W("report.xlsx"))));
    ASSERT_EQ(commands.size(), 1u);
    EXPECT_EQ(commands[0][0], "dbus-send");
    commands.clear();
    EXPECT_FALSE(browse_to_file(UnicodeString(W("missing.xlsx"))));
    EXPECT_FALSE(browse_to_file(u""));
    EXPECT_TRUE(commands.empty());
}

} // namespace
