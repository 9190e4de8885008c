// The library's message box: button layouts per kind, extra and replacement captions, markers,
// the "do not show again" box, text lines and widths, answered through the test kit.

#include <functional>

#include "platform/testkit/ui_test.h"
#include "platform/ui/oleacc.h"
#include "zm/controls/messagedialog.h"
#include "zm/controls/zm_panel.h"

namespace
{

// Each test shows a real box through MessageBoxZM and inspects it from a callback the test kit
// runs once the form named dlg_message appears; the callback must end the modal loop itself, by a
// key, a click or Close.
class MessageBoxZMTest : public testkit::UiTest
{
protected:
    // Shows the box; look runs inside its modal loop and answers it.
    int Show(const char16_t* text, int flags, const char16_t* extra, const char16_t* replacement,
             bool* dontShow, std::function<void(Tdlg_message*)> look)
    {
        // The handler is registered before MessageBoxZM so it is in place when the modal form
        // appears; capturing look by reference is sound because MessageBoxZM returns only after
        // the box has closed.
        script.OnForm(u"dlg_message",
                      [&](TCustomForm* f)
                      {
                          auto* box = dynamic_cast<Tdlg_message*>(f);
                          ASSERT_NE(box, nullptr);
                          look(box);
                      });
        return MessageBoxZM(text, u"Pytanie", flags, extra, replacement, dontShow);
    }
    // Holds an accessibility reference past the box's lifetime; the test that sets it also
    // releases it.
    IAccessible* m_kept = nullptr;
};

TEST_F(MessageBoxZMTest, YesNoPlacesTwoButtonsAndEscapeOrCloseAnswersNo)
{
    auto look = [&](Tdlg_message* box)
    {
        ASSERT_EQ(box->ButtonCount(), 2);
        TButton* yes = box->Button(0);
        TButton* no = box->Button(1);
        EXPECT_EQ(yes->Caption(), u"Tak");
        EXPECT_EQ(no->Caption(), u"Nie");
        // Buttons are 108 pixels apart at a top margin of 8; the first standard button is the
        // default and the last the cancel button, which is why Escape and Close below both answer
        // IDNO.
        EXPECT_EQ(no->Left() - yes->Left(), 108);
        EXPECT_EQ(yes->Top(), 8);
        EXPECT_EQ(no->Top(), 8);
        EXPECT_EQ(box->DefaultButton(), yes);
        EXPECT_EQ(box->CancelButton(), no);
        EXPECT_TRUE(yes->Focused());
        EXPECT_EQ(box->Caption(), u"Pytanie");
        EXPECT_TRUE(box->pnl_icon->Visible());
        // The button block is right-aligned in the client area.
        EXPECT_EQ(no->Left() + 108, box->ClientWidth());
    };
    EXPECT_EQ(Show(u"Zapisać?", MB_YESNO | MB_ICONQUESTION, nullptr, nullptr, nullptr,
                   [&](Tdlg_message* box)
                   {
                       look(box);
                       // Escape presses the cancel button.
                       input.Press(VK_ESCAPE);
                   }),
              IDNO);
    // Closing the window without any button also gives the cancel button's result.
    EXPECT_EQ(Show(u"Zapisać?", MB_YESNO | MB_ICONQUESTION, nullptr, nullptr, nullptr,
                   [&](Tdlg_message* box) { box->Close(); }),
              IDNO);
    // Return presses the default button, the first one, so IDYES; this box has no icon flag.
    EXPECT_EQ(Show(u"Zapisać?", MB_YESNO, nullptr, nullptr, nullptr,
                   [&](Tdlg_message*) { input.Press(VK_RETURN); }),
              IDYES);
}

TEST_F(MessageBoxZMTest, EveryButtonAnswersItsResult)
{
    // Extra buttons follow the standard ones and answer -1, -2 and so on in order, whatever the
    // standard kind.
    const struct
    {
        int flags;
        const char16_t* extra;
        int button;
        int result;
    } cases[] = {
        {MB_OK, nullptr, 0, IDOK},
        {MB_OKCANCEL, nullptr, 1, IDCANCEL},
        {MB_YESNOCANCEL, nullptr, 0, IDYES},
        {MB_YESNOCANCEL, nullptr, 1, IDNO},
        {MB_YESNOCANCEL, nullptr, 2, IDCANCEL},
        {MB_OKCANCEL, u"Pierwszy|Drugi", 0, IDOK},
        {MB_OKCANCEL, u"Pierwszy|Drugi", 1, IDCANCEL},
        {MB_OKCANCEL, u"Pierwszy|Drugi", 2, -1},
        {MB_OKCANCEL, u"Pierwszy|Drugi", 3, -2},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.button);
        EXPECT_EQ(Show(u"Tekst", c.flags, c.extra, nullptr, nullptr,
                       [&](Tdlg_message* box) { input.Click(box->Button(c.button)); }),
                  c.result);
    }
}

TEST_F(MessageBoxZMTest, FourButtonsTakeTwoColumnsAndFiveCentreTheirLastRow)
{
    // Four buttons wrap into two columns: button 2 returns to the first column on a second row 33
    // pixels lower, and the panel grows to 8 + 33 + 33 = 74.
    Show(u"Tekst", MB_OKCANCEL, u"Pierwszy|Drugi", nullptr, nullptr,
         [&](Tdlg_message* box)
         {
             ASSERT_EQ(box->ButtonCount(), 4);
             const int left = box->Button(0)->Left();
             EXPECT_EQ(box->Button(1)->Left() - left, 108);
             EXPECT_EQ(box->Button(2)->Left(), left);
             EXPECT_EQ(box->Button(3)->Left() - left, 108);
             EXPECT_EQ(box->Button(2)->Top(), 8 + 33);
             EXPECT_EQ(box->Button(3)->Caption(), u"Drugi");
             EXPECT_EQ(box->pnl_btns->Height(), 8 + 33 + 33);
             input.Press(VK_ESCAPE);
         });
    // Five buttons fill a row of three (2 × 108 = 216 across) and the two left over are centred
    // beneath: shifted 62 - 8 = 54, half of one 108 step, so button 4 lies 54 + 108 right of
    // button 0.
    Show(u"Tekst", MB_OK, u"A|B|C|D", nullptr, nullptr,
         [&](Tdlg_message* box)
         {
             ASSERT_EQ(box->ButtonCount(), 5);
             const int left = box->Button(0)->Left();
             EXPECT_EQ(box->Button(2)->Left() - left, 216);
             EXPECT_EQ(box->Button(3)->Left() - left, 62 - 8);
             EXPECT_EQ(box->Button(4)->Left() - left, 62 - 8 + 108);
             EXPECT_EQ(box->Button(4)->Top(), 41);
             input.Press(VK_ESCAPE);
         });
}

TEST_F(MessageBoxZMTest, ReplacementsAndMarkers)
{
    // An empty replacement keeps the standard caption, so "|Drugi" renames only the second button.
    Show(u"Tekst", MB_OKCANCEL, nullptr, u"|Drugi", nullptr,
         [&](Tdlg_message* box)
         {
             EXPECT_EQ(box->Button(0)->Caption(), u"OK");
             EXPECT_EQ(box->Button(1)->Caption(), u"Drugi");
             input.Press(VK_ESCAPE);
         });
    // "#" makes an extra button the cancel button, "$" the default one.
    EXPECT_EQ(Show(u"Tekst", MB_YESNO, u"#Zamknij|$Zawsze", nullptr, nullptr,
                   [&](Tdlg_message* box)
                   {
                       // The marker is dropped from the caption; Escape then answers the '#'
                       // button's -1 instead of Nie, and the '$' button takes the focus.
                       EXPECT_EQ(box->Button(2)->Caption(), u"Zamknij");
                       EXPECT_EQ(box->CancelButton(), box->Button(2));
                       EXPECT_EQ(box->Button(3)->Caption(), u"Zawsze");
                       EXPECT_EQ(box->DefaultButton(), box->Button(3));
                       EXPECT_TRUE(box->Button(3)->Focused());
                       input.Press(VK_ESCAPE);
                   }),
              -1);
    // Return presses the '$' button, the second extra one, hence -2.
    EXPECT_EQ(Show(u"Tekst", MB_YESNO, u"#Zamknij|$Zawsze", nullptr, nullptr,
                   [&](Tdlg_message*) { input.Press(VK_RETURN); }),
              -2);
}

TEST_F(MessageBoxZMTest, AKindWithoutStandardButtonsGetsAnOkButton)
{
    // Abort-retry-ignore, retry-cancel and 0x0F get no standard buttons of their own, so a single
    // OK button appears that is both default and cancel.
    for (int kind : {int(MB_ABORTRETRYIGNORE), int(MB_RETRYCANCEL), 0x0F})
    {
        SCOPED_TRACE(kind);
        EXPECT_EQ(Show(u"Tekst", kind, nullptr, nullptr, nullptr,
                       [&](Tdlg_message* box)
                       {
                           ASSERT_EQ(box->ButtonCount(), 1);
                           EXPECT_EQ(box->Button(0)->Caption(), u"OK");
                           EXPECT_EQ(box->DefaultButton(), box->Button(0));
                           EXPECT_EQ(box->CancelButton(), box->Button(0));
                           input.Press(VK_ESCAPE);
                       }),
                  IDOK);
    }
    // Extra captions alone keep just their buttons.
    EXPECT_EQ(Show(u"Tekst", MB_RETRYCANCEL, u"Jeden", nullptr, nullptr,
                   [&](Tdlg_message* box)
                   {
                       // With an extra caption no OK button is added: the extra button is the only
                       // one, there is no cancel button, and a click answers -1.
                       ASSERT_EQ(box->ButtonCount(), 1);
                       EXPECT_EQ(box->CancelButton(), nullptr);
                       input.Click(box->Button(0));
                   }),
              -1);
}

TEST_F(MessageBoxZMTest, TheDontShowBoxWidensTheFormAndReportsItsState)
{
    for (bool tick : {true, false})
    {
        // The flag starts opposite to the expected outcome, so the test shows MessageBoxZM writes
        // it back in both directions.
        bool dontShow = !tick;
        EXPECT_EQ(Show(u"Krótko", MB_OK | MB_ICONINFORMATION, nullptr, nullptr, &dontShow,
                       [&](Tdlg_message* box)
                       {
                           EXPECT_TRUE(box->check_dont_show->Visible());
                           // The check box widens the form to at least 400 pixels.
                           EXPECT_GE(box->ClientWidth(), 400);
                           // The caption fits beside the box, left of the buttons.
                           const int needed = box->check_dont_show->Caption().Length() * 7 + 24;
                           EXPECT_EQ(box->check_dont_show->Width(),
                                     std::max(179, std::min(needed, box->Button(0)->Left() - 8 - 9)));
                           EXPECT_EQ(box->check_dont_show->Top(),
                                     (box->pnl_btns->Height() - box->check_dont_show->Height()) / 2);
                           // Clicking at (5, 10) hits the box itself and ticks it before OK closes
                           // the dialog.
                           if (tick) input.Click(box->check_dont_show, 5, 10);
                           input.Click(box->Button(0));
                       }),
                  IDOK);
        EXPECT_EQ(dontShow, tick);
    }
}

// The check box never lies under a button: it takes the room left of the buttons when its caption
// fits there, else a row of its own below them; its whole caption shows either way.
TEST_F(MessageBoxZMTest, TheDontShowBoxStaysClearOfTheButtons)
{
    // ownRow marks the cases whose caption does not fit left of the buttons, so the check box must
    // take a row below them.
    struct Case
    {
        int flags;
        const char16_t* extra;
        bool ownRow;
    } cases[] = {
        {MB_OK, nullptr, false},
        {MB_YESNO, nullptr, true}, // 7-pixel glyphs: the caption needs more
                                   // room than is left
        {MB_YESNOCANCEL, nullptr, true},
        {MB_OKCANCEL, u"Raz|Dwa", true},
        {MB_OK, u"A|B|C|D", true},
    };
    // Strict comparisons, so rectangles that only touch do not count as overlapping.
    auto overlap = [](const TRect& a, const TRect& b)
    { return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom; };
    int index = 0;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.flags);
        ++index;
        bool dontShow = false;
        Show(u"Krótko", c.flags | MB_ICONQUESTION, c.extra, nullptr, &dontShow,
             [&](Tdlg_message* box)
             {
                 TCheckBox* check = box->check_dont_show;
                 const TRect r = check->BoundsRect();
                 int buttonsBottom = 0;
                 for (int i = 0; i < box->ButtonCount(); ++i)
                 {
                     const TRect b = box->Button(i)->BoundsRect();
                     EXPECT_FALSE(overlap(r, b)) << "button " << i;
                     // On a shared row every button keeps 8 pixels clear of the check box's right
                     // edge; on its own row only the button's left margin is checked.
                     EXPECT_GE(b.left - 8, c.ownRow ? 0 : r.right) << "button " << i;
                     buttonsBottom = std::max(buttonsBottom, b.bottom);
                 }
                 if (c.ownRow)
                 {
                     EXPECT_GE(r.top, buttonsBottom);
                 }
                 EXPECT_GE(r.Width(), check->Caption().Length() * 7 + 24) << "the caption shows whole";
                 EXPECT_GE(r.left, 0);
                 EXPECT_LE(r.right, box->pnl_btns->Width());
                 EXPECT_LE(r.bottom, box->pnl_btns->Height());
                 // Every case ticks the box, so dontShow must come back true each time.
                 input.Click(check, 5, 10);
                 Snapshot(box, u"dont_show_" + IntToStr(index));
                 input.Press(VK_ESCAPE);
             });
        EXPECT_TRUE(dontShow);
    }
}

TEST_F(MessageBoxZMTest, TextLinesAndWidths)
{
    // Trailing empty lines are dropped, leaving one label; without an icon flag the icon panel is
    // hidden.
    Show(u"Jedna linia\n\n", MB_OK, nullptr, nullptr, nullptr,
         [&](Tdlg_message* box)
         {
             EXPECT_EQ(box->LineCount(), 1);
             EXPECT_FALSE(box->pnl_icon->Visible());
             input.Press(VK_RETURN);
         });
    // Each line of the text gets its own label, stacked downward in order.
    Show(u"Pierwsza\nDruga\nTrzecia", MB_OK, nullptr, nullptr, nullptr,
         [&](Tdlg_message* box)
         {
             ASSERT_EQ(box->LineCount(), 3);
             EXPECT_LT(box->Line(0)->Top(), box->Line(1)->Top());
             EXPECT_LT(box->Line(1)->Top(), box->Line(2)->Top());
             EXPECT_EQ(box->Line(1)->Caption(), u"Druga");
             Snapshot(box, u"three_lines");
             input.Press(VK_RETURN);
         });
    UnicodeString longLine;
    // Forty copies of a six-character word make 240 glyphs on one line.
    for (int i = 0; i < 40; ++i)
        longLine += u"słowo ";
    Show(longLine.c_str(), MB_OK, nullptr, nullptr, nullptr,
         [&](Tdlg_message* box)
         {
             // The client width is capped at 520 or half the desktop width, whichever is smaller;
             // the single label wraps into several 13-pixel lines within that width.
             EXPECT_EQ(box->ClientWidth(), std::min(520, Screen->DesktopWidth() / 2));
             // 240 glyphs of 7 px wrap into several lines of 13 px.
             EXPECT_GT(box->Line(0)->Height(), 13);
             EXPECT_LE(box->Line(0)->Width(), box->ClientWidth());
             Snapshot(box, u"long_line");
             input.Press(VK_RETURN);
         });
    // No text at all: the layout still works.
    EXPECT_EQ(Show(u"\n\n", MB_OK, nullptr, nullptr, nullptr,
                   [&](Tdlg_message* box)
                   {
                       // Only newlines give no labels, yet the form stays taller than the button
                       // panel.
                       EXPECT_EQ(box->LineCount(), 0);
                       EXPECT_GT(box->ClientHeight(), box->pnl_btns->Height());
                       input.Press(VK_RETURN);
                   }),
              IDOK);
}

TEST_F(MessageBoxZMTest, SmallUtilities)
{
    // The ids are the system's predefined icons; the button bits beside MB_ICONQUESTION do not
    // change the lookup, and 0x50 gives 0.
    EXPECT_EQ(Tdlg_message::GetIconId(MB_ICONERROR), 32513);
    EXPECT_EQ(Tdlg_message::GetIconId(MB_ICONQUESTION | MB_YESNO), 32514);
    EXPECT_EQ(Tdlg_message::GetIconId(MB_ICONWARNING), 32515);
    EXPECT_EQ(Tdlg_message::GetIconId(MB_ICONINFORMATION), 32516);
    EXPECT_EQ(Tdlg_message::GetIconId(0x50), 0);
    // The result holds the '|'-separated pieces, empty ones included, followed by n more entries:
    // four pieces plus 2 make 6, and null or empty text gives just n.
    const auto names = Tdlg_message::PrepareButtonNames(u"a||b|", 2);
    ASSERT_EQ(names.size(), 6u);
    EXPECT_EQ(names[0], u"a");
    EXPECT_EQ(names[1], u"");
    EXPECT_EQ(names[2], u"b");
    EXPECT_EQ(names[3], u"");
    EXPECT_EQ(Tdlg_message::PrepareButtonNames(nullptr, 3).size(), 3u);
    EXPECT_EQ(Tdlg_message::PrepareButtonNames(u"", 0).size(), 0u);
}

TEST_F(MessageBoxZMTest, TheIconOfEachKindIsDrawn)
{
    // Each probe pixel lies inside the drawn sign, where the kind's colour must appear.
    const struct
    {
        int flags;
        POINT probe; // in icon coordinates
        TColor colour;
    } cases[] = {
        {MB_ICONERROR, {6, 15}, clRed},
        {MB_ICONQUESTION, {16, 19}, clBlue},
        {MB_ICONWARNING, {8, 26}, clYellow},
        {MB_ICONINFORMATION, {16, 5}, clBlue},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.flags);
        Show(u"Tekst", MB_OK | c.flags, nullptr, nullptr, nullptr,
             [&](Tdlg_message* box)
             {
                 // Pumping lets the icon paint before its pixels are read.
                 input.Pump();
                 ASSERT_TRUE(box->pnl_icon->Visible());
                 EXPECT_EQ(box->image->Width(), 32);
                 EXPECT_EQ(testkit::PixelAt(box->image, c.probe.x, c.probe.y), c.colour);
                 // Outside the sign the panel shows through.
                 EXPECT_EQ(testkit::PixelAt(box->image, 0, 0), static_cast<TColor>(ColorToRGB(clBtnFace)));
                 input.Press(VK_RETURN);
             });
    }
}

TEST_F(MessageBoxZMTest, ATildeCaptionShowsTheShield)
{
    // '~' marks a button that needs elevation: the marker leaves the caption, the button widens
    // for the shield to 24 × 7 + 8 + 19 = 195 and sits one 108 step after button 1, while
    // "|#Anuluj" renames button 1 and makes it the cancel button.
    Show(u"Zmienić ustawienia systemu?", MB_OKCANCEL | MB_ICONWARNING, u"~Zmień ustawienia systemu",
         u"|#Anuluj", nullptr,
         [&](Tdlg_message* box)
         {
             input.Pump();
             ASSERT_EQ(box->ButtonCount(), 3);
             TButton* shielded = box->Button(2);
             EXPECT_EQ(shielded->Caption(), u"Zmień ustawienia systemu");
             // 24 glyphs of 7 px, the margin and the shield's room; the box takes the whole button.
             EXPECT_EQ(shielded->Width(), 24 * 7 + 8 + 19);
             EXPECT_LE(shielded->Left() + shielded->Width(), box->ClientWidth());
             EXPECT_EQ(shielded->Left(), box->Button(1)->Left() + 108);
             EXPECT_TRUE(shielded->ElevationRequired());
             EXPECT_FALSE(box->Button(0)->ElevationRequired());
             // The shield's blue top-left quarter, beside the caption.
             bool blue = false;
             // Scans the left half of pixel row 9 for the shield's blue.
             for (int x = 0; x < shielded->Width() / 2; ++x)
                 blue = blue || testkit::PixelAt(shielded, x, 9) == static_cast<TColor>(RGB(0, 64, 192));
             EXPECT_TRUE(blue);
             EXPECT_EQ(box->CancelButton(), box->Button(1));
             Snapshot(box, u"shield");
             input.Press(VK_ESCAPE);
         });
}

TEST_F(MessageBoxZMTest, AScreenReaderGetsTheMessageAsTheWindowsName)
{
    Show(u"Plik zapisany.\nDruga linia", MB_OK | MB_ICONINFORMATION, nullptr, nullptr, nullptr,
         [&](Tdlg_message* box)
         {
             HWND hwnd = box->Handle();
             // Clearing first means only events raised by the requests below are counted.
             pal::AccessibilityRecorder::Clear();
             // Other objects than the client area are not answered by the box.
             EXPECT_EQ(SendMessageW(hwnd, WM_GETOBJECT, 0, OBJID_WINDOW), 0);
             EXPECT_EQ(SendMessageW(hwnd, WM_GETOBJECT, 0, OBJID_VSCROLL), 0);
             void* object = nullptr;
             // The first client-area request creates the object and raises one selection and one
             // focus event.
             ASSERT_EQ(AccessibleObjectFromWindow(hwnd, OBJID_CLIENT, IID_IAccessible, &object), S_OK);
             auto* accessible = static_cast<IAccessible*>(object);
             // The first request announces the box.
             EXPECT_EQ(pal::AccessibilityRecorder::EventsOf(EVENT_OBJECT_SELECTION, hwnd).size(), 1u);
             EXPECT_EQ(pal::AccessibilityRecorder::EventsOf(EVENT_OBJECT_FOCUS, hwnd).size(), 1u);
             // The object is named with the whole message, newline included, in the window role.
             const pal::AccessibleReading self = pal::AccessibilityRecorder::Read(accessible, CHILDID_SELF);
             EXPECT_EQ(self.name, u"Plik zapisany.\nDruga linia");
             EXPECT_EQ(self.role, ROLE_SYSTEM_WINDOW);
             // The object reports no children, a selection of VT_I4 0, and rejects child id 1 with
             // E_INVALIDARG.
             LONG children = -1;
             EXPECT_EQ(accessible->get_accChildCount(&children), S_OK);
             EXPECT_EQ(children, 0);
             VARIANT selection;
             EXPECT_EQ(accessible->get_accSelection(&selection), S_OK);
             EXPECT_EQ(selection.vt, VT_I4);
             EXPECT_EQ(selection.lVal, 0);
             VARIANT child;
             VariantInit(&child);
             child.vt = VT_I4;
             child.lVal = 1;
             BSTR name = nullptr;
             EXPECT_EQ(accessible->get_accName(child, &name), E_INVALIDARG);
             // The same object answers the next request, without new events.
             void* again = nullptr;
             ASSERT_EQ(AccessibleObjectFromWindow(hwnd, OBJID_CLIENT, IID_IAccessible, &again), S_OK);
             EXPECT_EQ(again, object);
             // Releases only the second reference; the first stays held for the checks that
             // follow.
             static_cast<IAccessible*>(again)->Release();
             EXPECT_EQ(pal::AccessibilityRecorder::EventsOf(EVENT_OBJECT_FOCUS, hwnd).size(), 1u);
             // A clone is a new object on the same box, announced again.
             IEnumVARIANT* clone = nullptr;
             IEnumVARIANT* enumerator = nullptr;
             ASSERT_EQ(accessible->QueryInterface(IID_IEnumVARIANT, reinterpret_cast<void**>(&enumerator)),
                       S_OK);
             // A clone is announced again, raising the focus count to 2.
             ASSERT_EQ(enumerator->Clone(&clone), S_OK);
             EXPECT_EQ(pal::AccessibilityRecorder::EventsOf(EVENT_OBJECT_FOCUS, hwnd).size(), 2u);
             clone->Release();
             enumerator->Release();
             // The reader keeps its reference after the box is gone.
             m_kept = accessible;
             input.Press(VK_RETURN);
         });
    // Once the box has closed, the kept object still answers, now with an empty name.
    ASSERT_NE(m_kept, nullptr);
    EXPECT_EQ(pal::AccessibilityRecorder::Read(m_kept, CHILDID_SELF).name, u"");
    m_kept->Release();
}

TEST_F(MessageBoxZMTest, ClonesOfTheReadersObjectOutliveTheBox)
{
    // Declared outside the callback so the clones outlive the box.
    IEnumVARIANT* clone = nullptr;
    IEnumVARIANT* cloneOfClone = nullptr;
    Show(u"Plik zapisany.", MB_OK, nullptr, nullptr, nullptr,
         [&](Tdlg_message* box)
         {
             void* object = nullptr;
             ASSERT_EQ(AccessibleObjectFromWindow(box->Handle(), OBJID_CLIENT, IID_IAccessible, &object),
                       S_OK);
             auto* accessible = static_cast<IAccessible*>(object);
             IEnumVARIANT* enumerator = nullptr;
             ASSERT_EQ(accessible->QueryInterface(IID_IEnumVARIANT, reinterpret_cast<void**>(&enumerator)),
                       S_OK);
             ASSERT_EQ(enumerator->Clone(&clone), S_OK);
             ASSERT_EQ(clone->Clone(&cloneOfClone), S_OK);
             // Releasing the originals leaves the clones as the only references to the box's
             // object.
             enumerator->Release();
             accessible->Release();
             input.Press(VK_RETURN);
         });
    // Only the clones are left: they answer as a box without a window.
    for (IEnumVARIANT* kept : {clone, cloneOfClone})
    {
        ASSERT_NE(kept, nullptr);
        IAccessible* reader = nullptr;
        ASSERT_EQ(kept->QueryInterface(IID_IAccessible, reinterpret_cast<void**>(&reader)), S_OK);
        EXPECT_EQ(pal::AccessibilityRecorder::Read(reader, CHILDID_SELF).name, u"");
        IEnumVARIANT* late = nullptr;
        // A clone of a closed box can itself still be cloned.
        ASSERT_EQ(kept->Clone(&late), S_OK);
        late->Release();
        reader->Release();
        kept->Release();
    }
}

TEST_F(MessageBoxZMTest, ActivationIsAnnouncedToAReader)
{
    // The recorder reads as a screen reader would while the box is activated; afterwards one
    // reading must carry the message as a window's name.
    pal::AccessibilityRecorder::StartReading();
    Show(u"Uwaga, zmiany!", MB_YESNO | MB_ICONQUESTION, nullptr, nullptr, nullptr,
         [&](Tdlg_message*)
         {
             input.Pump();
             input.Press(VK_ESCAPE);
         });
    pal::AccessibilityRecorder::StopReading();
    bool readMessage = false;
    for (const pal::AccessibleReading& r : pal::AccessibilityRecorder::Readings())
        if (r.name == u"Uwaga, zmiany!" && r.role == ROLE_SYSTEM_WINDOW) readMessage = true;
    EXPECT_TRUE(readMessage);
}

TEST_F(MessageBoxZMTest, AColourReachesThePlainPanelsOnly)
{
    // The box is made directly and run through Execute with a colour, so panels can be added
    // before it runs.
    TObjectPtr<Tdlg_message> box = MakeOwned<Tdlg_message>(nullptr);
    // One panel sits inside pnl_message, one directly on the form, and one nested inside that
    // second panel.
    auto* behind = Add<TPanel>(box->pnl_message, 0, 0, 20, 20);
    auto* direct = Add<TPanel>(box.get(), 0, 0, 20, 20);
    auto* nested = Add<TPanel>(direct, 0, 0, 10, 10);
    // pnl_main's colour is recorded to show the library's own panels keep theirs.
    const TColor own = box->pnl_main->Color();
    script.OnForm(u"dlg_message",
                  [&](TCustomForm*)
                  {
                      EXPECT_EQ(box->Color(), clSkyBlue);
                      EXPECT_EQ(direct->Color(), clSkyBlue);
                      EXPECT_EQ(nested->Color(), clSkyBlue);
                      EXPECT_EQ(behind->Color(), clBtnFace) << "inside a panel of the library";
                      EXPECT_EQ(box->pnl_main->Color(), own);
                      input.Press(VK_RETURN);
                  });
    // Execute with clSkyBlue colours the form and the plain panels on it, nested ones included,
    // but not a panel inside a library panel nor the library panels themselves.
    EXPECT_EQ(box->Execute(u"Tytuł", u"Tekst", MB_OK, nullptr, nullptr, clSkyBlue), IDOK);
}

} // namespace
