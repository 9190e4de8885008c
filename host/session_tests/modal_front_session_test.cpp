// The viewer and the topics window under a window manager (twm), played by XTEST input: a click on
// the topics window while a dialog of the viewer's window is open leaves the dialog in front and
// active, also after the window manager raised the topics window over it; one Backspace after an
// emoji empties the search; the sort menu opens at the same place each time; a click on the ribbon's
// Topics button leaves no hint over the window it opened. Screenshots of each step go to the test
// output folder. Skipped without DISPLAY or twm.

#include <X11/keysym.h>

#include <deque>
#include <filesystem>
#include <sstream>

#include "host/session_tests/desktop_session.h"
#include "host/talmora_host.h"
#include "host/window_app.h"
#include "platform/controls/controls.h"
#include "platform/controls/forms.h"
#include "platform/controls/grids.h"
#include "platform/controls/menus.h"
#include "platform/controls/stdctrls.h"
#include "platform/dx/dx_sub_menu_control.h"
#include "platform/rtl/codepage.h"
#include "platform/testkit/ui_driver.h"
#include "platform/ui/x11_tests/x11_test_support.h"

namespace
{

namespace fs = std::filesystem;

using desktop::Centre;
using desktop::FormOfClass;

bool HintShown()
{
    for (int i = 0; Application && i < Application->ComponentCount(); ++i)
        if (auto* hint = dynamic_cast<THintWindow*>(Application->Components(i));
            hint && hint->HandleAllocated() && IsWindowVisible(hint->Handle()))
            return true;
    return false;
}

class TopicsWindowOnTheDesktopTest : public desktop::DesktopSession
{
protected:
    void SetUp() override
    {
        StartOnTheModel(fs::path("TopicsWindowOnTheDesktop") /
                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
        if (IsSkipped() || HasFatalFailure()) return;
        // A topic of the first object, from the view's context menu: the topics window opens.
        m_host->ChangeSelection({m_host->SceneItems().at(0).id});
        m_host->BuildContextMenu();
        std::string missingItem;
        const int32_t newTopic = m_host->FindButtonByKey("btn_new_topic", true, &missingItem);
        ASSERT_NE(newTopic, 0) << missingItem;
        m_host->ClickButton(newTopic);
        ASSERT_TRUE(
            Pump([&] { return FormOfClass(u"Tfrm_topics") && FormOfClass(u"Tfrm_topics")->Visible(); }));
        m_topics = FormOfClass(u"Tfrm_topics");
        WaitShown(m_topics->Handle());
        // Beside the viewer, as a person drags it out of the way.
        m_tester->Move(pal::X11WindowOf(m_topics->Handle()), 980, 40);
        ASSERT_TRUE(Pump([&] { return m_topics->Left() == 980; }));
        m_app->UpdateRibbon();
        ASSERT_TRUE(Quiet());
    }
    void TearDown() override { TearDownDesktop(); }

    void Shot(const std::string& step)
    {
        if (m_host) m_host->Draw();
        EXPECT_TRUE(Quiet());
        EXPECT_TRUE(m_tester->SaveScreenPng((m_folder / (step + ".png")).string()));
    }
    // The colour dialog from the ribbon's colour menu; the action runs while it is open, then
    // Esc closes it.
    void InColourDialog(std::function<void(HWND)> action)
    {
        OnModal(
            [this](HWND)
            {
                HWND menu = pal::OpenPopupMenuWindow();
                ASSERT_NE(menu, nullptr);
                WaitShown(menu);
                RECT r;
                GetWindowRect(menu, &r);
                m_tester->Click(POINT{r.left + 30, r.top + 12});
            });
        OnModal(
            [this, action](HWND dialog)
            {
                action(dialog);
                m_tester->Stroke(XK_Escape);
            });
        m_tester->Click(Centre(Ribbon(u"Colour")));
        ASSERT_TRUE(ModalsDone());
    }

    TCustomForm* m_topics = nullptr;
};

TEST_F(TopicsWindowOnTheDesktopTest, AClickOnTheTopicsWindowLeavesTheViewersDialogInFrontAndActive)
{
    const unsigned long topicsX = pal::X11WindowOf(m_topics->Handle());
    InColourDialog(
        [&](HWND dialog)
        {
            const unsigned long dialogX = pal::X11WindowOf(dialog);
            EXPECT_EQ(m_tester->Property(dialogX, "WM_TRANSIENT_FOR", "WINDOW"),
                      pal::X11WindowOf(m_host->MainWindow()))
                << "owned by the viewer's window";
            // A click on the topics window, which the dialog disables, beside the dialog.
            RECT dialogRect, topicsRect, overlap;
            GetWindowRect(dialog, &dialogRect);
            GetWindowRect(m_topics->Handle(), &topicsRect);
            ASSERT_TRUE(IntersectRect(&overlap, &dialogRect, &topicsRect))
                << "the dialog lies over the topics window";
            const POINT beside{topicsRect.right - 40, topicsRect.bottom - 40};
            ASSERT_FALSE(PtInRect(&dialogRect, beside));
            m_tester->Click(beside);
            ASSERT_TRUE(Quiet());
            // Time for the window manager to raise the window clicked, were it to.
            x11test::Settle(300);
            EXPECT_TRUE(m_tester->StackedAbove(dialogX, topicsX))
                << "the dialog went behind the topics window";
            EXPECT_EQ(GetActiveWindow(), dialog);
            Shot("01-colour-dialog-after-a-click-on-the-topics-window");
            // Brought over the dialog by the window manager (as Alt+Tab would), then clicked where
            // it now hides the dialog: the dialog comes to the front again and takes the keys.
            m_tester->Raise(topicsX);
            ASSERT_TRUE(Pump([&] { return m_tester->StackedAbove(topicsX, dialogX); }))
                << "the window manager did not raise the topics window";
            Shot("02-topics-window-raised-over-the-dialog");
            m_tester->Click(Centre(overlap));
            EXPECT_TRUE(Pump([&] { return m_tester->StackedAbove(dialogX, topicsX); }))
                << "the dialog stayed behind the topics window";
            EXPECT_EQ(GetActiveWindow(), dialog);
            Shot("03-colour-dialog-in-front-again");
        });
    EXPECT_TRUE(IsWindowEnabled(m_topics->Handle()));
}

TEST_F(TopicsWindowOnTheDesktopTest, OneBackspaceAfterAnEmojiEmptiesTheSearch)
{
    if (!x11test::OwnServer())
        GTEST_SKIP() << "gives a spare key an emoji: runs only on the tests' own X server";
    const unsigned long smileKey = 0x1000000 + 0x1F600;
    ASSERT_TRUE(m_tester->MapSpareKey(smileKey));
    ASSERT_TRUE(Quiet());
    auto* search = testkit::Find<TEdit>(m_topics, u"editSearch");
    ASSERT_NE(search, nullptr);
    m_tester->Click(ScreenCentre(search));
    ASSERT_TRUE(Pump([&] { return search->Focused(); }));
    m_tester->Stroke(smileKey);
    ASSERT_TRUE(Pump([&] { return search->Text() == u"\U0001F600"; })) << search->Text().utf8();
    Shot("04-emoji-in-the-search");
    m_tester->Stroke(XK_BackSpace);
    EXPECT_TRUE(Pump([&] { return search->Text().IsEmpty(); }))
        << search->Text().Length() << " units left in the search";
    Shot("05-search-emptied-by-one-backspace");
}

TEST_F(TopicsWindowOnTheDesktopTest, TheSortMenuOpensAtTheSamePlaceEachTime)
{
    auto* sort = testkit::Find<TControl>(m_topics, u"buttonSort");
    ASSERT_NE(sort, nullptr);
    std::vector<RECT> places;
    for (int i = 0; i < 2; ++i)
    {
        OnModal(
            [this, i, &places](HWND)
            {
                HWND menu = pal::DxOpenMenuWindow();
                ASSERT_NE(menu, nullptr);
                WaitShown(menu);
                RECT r;
                GetWindowRect(menu, &r);
                places.push_back(r);
                Shot("0" + std::to_string(6 + i) + "-sort-menu-" + std::to_string(i + 1));
                m_tester->Stroke(XK_Escape);
            });
        m_tester->Click(ScreenCentre(sort));
        ASSERT_TRUE(ModalsDone());
        ASSERT_TRUE(Quiet());
    }
    ASSERT_EQ(places.size(), 2u);
    EXPECT_TRUE(EqualRect(&places[0], &places[1])) << "first at " << places[0].left << "," << places[0].top
                                                   << ", then at " << places[1].left << "," << places[1].top;
}

TEST_F(TopicsWindowOnTheDesktopTest, AClickOnTheTopicsButtonLeavesNoHintOverTheWindowItOpened)
{
    // Clicked before the hint's time, and clicked while the hint shows.
    for (bool hintFirst : {false, true})
    {
        SCOPED_TRACE(hintFirst);
        m_topics->Close();
        ASSERT_TRUE(Pump([&] { return !m_topics->Visible(); }));
        m_app->UpdateRibbon();
        ASSERT_TRUE(Quiet());
        RECT view;
        GetWindowRect(m_host->ViewWindow(), &view);
        m_tester->MoveTo(Centre(view));
        ASSERT_TRUE(Quiet());
        const RECT topicsButton = Ribbon(u"Topics (1)");
        m_tester->MoveTo(POINT{topicsButton.left + 4, topicsButton.top + 4});
        if (hintFirst)
        {
            ASSERT_TRUE(Pump([] { return HintShown(); })) << "the button's hint";
        }
        m_tester->Click(Centre(topicsButton));
        ASSERT_TRUE(Pump([&] { return m_topics->Visible(); }));
        // A hint's time passes with the pointer on the button, moving on it.
        x11test::Settle(Application->HintPause() + 300);
        m_tester->MoveTo(POINT{Centre(topicsButton).x + 2, Centre(topicsButton).y + 1});
        x11test::Settle(Application->HintPause() + 300);
        EXPECT_FALSE(HintShown()) << "the button's hint came over the topics window";
        Shot(hintFirst ? "09-topics-opened-while-the-hint-showed" : "08-topics-opened-before-the-hint");
    }
}

} // namespace
