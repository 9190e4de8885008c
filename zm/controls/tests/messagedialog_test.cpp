// The library's message box: button layouts per kind, extra and replacement captions, markers,
// the "do not show again" box, text lines and widths, answered through the test kit.

#include <functional>

#include "platform/testkit/ui_test.h"
#include "zm/controls/messagedialog.h"
#include "zm/controls/zm_panel.h"

namespace
{

class MessageBoxZMTest : public testkit::UiTest
{
protected:
    // Shows the box; look runs inside its modal loop and answers it.
    int Show(const char16_t* text, int flags, const char16_t* extra, const char16_t* replacement,
             bool* dontShow, std::function<void(Tdlg_message*)> look)
    {
        script.OnForm(u"dlg_message",
                      [&](TCustomForm* f)
                      {
                          auto* box = dynamic_cast<Tdlg_message*>(f);
                          ASSERT_NE(box, nullptr);
                          look(box);
                      });
        return MessageBoxZM(text, u"Pytanie", flags, extra, replacement, dontShow);
    }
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
                       input.Press(VK_ESCAPE);
                   }),
              IDNO);
    EXPECT_EQ(Show(u"Zapisać?", MB_YESNO | MB_ICONQUESTION, nullptr, nullptr, nullptr,
                   [&](Tdlg_message* box) { box->Close(); }),
              IDNO);
    EXPECT_EQ(Show(u"Zapisać?", MB_YESNO, nullptr, nullptr, nullptr,
                   [&](Tdlg_message*) { input.Press(VK_RETURN); }),
              IDYES);
}

TEST_F(MessageBoxZMTest, EveryButtonAnswersItsResult)
{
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
                       EXPECT_EQ(box->Button(2)->Caption(), u"Zamknij");
                       EXPECT_EQ(box->CancelButton(), box->Button(2));
                       EXPECT_EQ(box->Button(3)->Caption(), u"Zawsze");
                       EXPECT_EQ(box->DefaultButton(), box->Button(3));
                       EXPECT_TRUE(box->Button(3)->Focused());
                       input.Press(VK_ESCAPE);
                   }),
              -1);
    EXPECT_EQ(Show(u"Tekst", MB_YESNO, u"#Zamknij|$Zawsze", nullptr, nullptr,
                   [&](Tdlg_message*) { input.Press(VK_RETURN); }),
              -2);
}

TEST_F(MessageBoxZMTest, AKindWithoutStandardButtonsGetsAnOkButton)
{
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
        bool dontShow = !tick;
        EXPECT_EQ(Show(u"Krótko", MB_OK | MB_ICONINFORMATION, nullptr, nullptr, &dontShow,
                       [&](Tdlg_message* box)
                       {
                           EXPECT_TRUE(box->check_dont_show->Visible());
                           EXPECT_GE(box->ClientWidth(), 400);
                           EXPECT_EQ(box->check_dont_show->Top(),
                                     (box->pnl_btns->Height() - box->check_dont_show->Height()) / 2);
                           if (tick) input.Click(box->check_dont_show, 5, 10);
                           input.Click(box->Button(0));
                       }),
                  IDOK);
        EXPECT_EQ(dontShow, tick);
    }
}

TEST_F(MessageBoxZMTest, TextLinesAndWidths)
{
    Show(u"Jedna linia\n\n", MB_OK, nullptr, nullptr, nullptr,
         [&](Tdlg_message* box)
         {
             EXPECT_EQ(box->LineCount(), 1);
             EXPECT_FALSE(box->pnl_icon->Visible());
             input.Press(VK_RETURN);
         });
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
    for (int i = 0; i < 40; ++i)
        longLine += u"słowo ";
    Show(longLine.c_str(), MB_OK, nullptr, nullptr, nullptr,
         [&](Tdlg_message* box)
         {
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
                       EXPECT_EQ(box->LineCount(), 0);
                       EXPECT_GT(box->ClientHeight(), box->pnl_btns->Height());
                       input.Press(VK_RETURN);
                   }),
              IDOK);
}

TEST_F(MessageBoxZMTest, SmallUtilities)
{
    EXPECT_EQ(Tdlg_message::GetIconId(MB_ICONERROR), 32513);
    EXPECT_EQ(Tdlg_message::GetIconId(MB_ICONQUESTION | MB_YESNO), 32514);
    EXPECT_EQ(Tdlg_message::GetIconId(MB_ICONWARNING), 32515);
    EXPECT_EQ(Tdlg_message::GetIconId(MB_ICONINFORMATION), 32516);
    EXPECT_EQ(Tdlg_message::GetIconId(0x50), 0);
    const auto names = Tdlg_message::PrepareButtonNames(u"a||b|", 2);
    ASSERT_EQ(names.size(), 6u);
    EXPECT_EQ(names[0], u"a");
    EXPECT_EQ(names[1], u"");
    EXPECT_EQ(names[2], u"b");
    EXPECT_EQ(names[3], u"");
    EXPECT_EQ(Tdlg_message::PrepareButtonNames(nullptr, 3).size(), 3u);
    EXPECT_EQ(Tdlg_message::PrepareButtonNames(u"", 0).size(), 0u);
}

} // namespace
