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

POINT Centre(const RECT& r)
{
    return POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
}

TCustomForm* FormOfClass(const char16_t* className)
{
    for (int i = 0; Screen && i < Screen->FormCount(); ++i)
        if (Screen->Forms(i)->ClassName() == className) return Screen->Forms(i);
    return nullptr;
}

bool HintShown()
{
    for (int i = 0; Application && i < Application->ComponentCount(); ++i)
        if (auto* hint = dynamic_cast<THintWindow*>(Application->Components(i));
            hint && hint->HandleAllocated() && IsWindowVisible(hint->Handle()))
            return true;
    return false;
}

class TopicsWindowOnTheDesktopTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        const std::string missing = x11test::MissingDisplay();
        if (!missing.empty()) GTEST_SKIP() << missing;
        m_folder = fs::path(AMBRELON_TEST_OUTPUT) / "TopicsWindowOnTheDesktop" /
                   ::testing::UnitTest::GetInstance()->current_test_info()->name();
        fs::remove_all(m_folder);
        fs::create_directories(m_folder / "local");
        fs::create_directories(m_folder / "common");
        setenv("AMBRELON_LOCAL_APPDATA", (m_folder / "local").c_str(), 1);
        setenv("AMBRELON_COMMON_APPDATA", (m_folder / "common").c_str(), 1);
        m_tester = std::make_unique<x11test::Tester>();
        ASSERT_TRUE(m_tester->Connected());
        m_manager = std::make_unique<x11test::WindowManager>((m_folder / "twmrc").string());
        if (!m_manager->Running()) GTEST_SKIP() << "twm is not installed (scripts/deps.sh installs it)";
        ASSERT_TRUE(x11test::PumpUntil([&] { return m_tester->WindowManagerRunning(); }));
        std::string error;
        ASSERT_TRUE(pal::UseX11Display(&error)) << error;
        m_modal =
            std::make_unique<x11test::ModalAnswers>(*m_tester, [this](HWND window) { WaitShown(window); });
        m_host = std::make_unique<talmora::Talmora>(m_log);
        m_host->LoadPlugin(AMBRELON_PLUGIN_PATH);
        m_app = std::make_unique<talmora::WindowApp>(*m_host);
        ASSERT_TRUE(Pump([&] { return m_tester->Viewable(pal::X11WindowOf(m_host->MainWindow())); }));
        m_host->OpenFile((fs::path(AMBRELON_SOURCE_DIR) / "examples/models/small-house.ifc").string(), false);
        m_app->UpdateRibbon();
        x11test::Settle(300);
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
        ASSERT_TRUE(Pump([&] { return m_topics->Left() == 980; }, 3000));
        m_app->UpdateRibbon();
        x11test::Settle(300);
    }
    void TearDown() override
    {
        if (!m_tester) return;
        if (m_host) m_host->UnloadPlugins();
        m_app.reset();
        m_host.reset();
        m_modal.reset();
        pal::SetDisplayBackend(nullptr);
        m_manager.reset();
        unsetenv("AMBRELON_LOCAL_APPDATA");
        unsetenv("AMBRELON_COMMON_APPDATA");
    }

    bool Pump(const std::function<bool()>& done, int timeoutMs = 10000)
    {
        return x11test::PumpUntil(
            [&]
            {
                if (m_host) m_host->Pump();
                return done();
            },
            timeoutMs);
    }
    void WaitShown(HWND window)
    {
        const unsigned long xid = pal::X11WindowOf(window);
        x11test::PumpUntil([&] { return xid && m_tester->Viewable(xid); });
        x11test::Settle(200);
    }
    // The next modal loop (a menu, a dialog) runs the action once its window is on the screen.
    void OnModal(std::function<void(HWND)> action) { m_modal->Push(std::move(action)); }
    bool ModalsDone()
    {
        return Pump([&] { return m_modal->Done(); });
    }
    void Shot(const std::string& step)
    {
        if (m_host) m_host->Draw();
        x11test::Settle(300);
        EXPECT_TRUE(m_tester->SaveScreenPng((m_folder / (step + ".png")).string()));
    }
    POINT ScreenCentre(TControl* control, int x = -1, int y = -1)
    {
        const TPoint p = control->ClientToScreen(
            TPoint(x < 0 ? control->Width() / 2 : x, y < 0 ? control->Height() / 2 : y));
        return POINT{p.x, p.y};
    }
    RECT Ribbon(const std::u16string& caption)
    {
        RECT r{};
        EXPECT_TRUE(m_app->ButtonRect(caption, &r)) << pal::ToUtf8(caption);
        return r;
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

    fs::path m_folder;
    std::ostringstream m_log;
    std::unique_ptr<x11test::Tester> m_tester;
    std::unique_ptr<x11test::WindowManager> m_manager;
    std::unique_ptr<talmora::Talmora> m_host;
    std::unique_ptr<talmora::WindowApp> m_app;
    std::unique_ptr<x11test::ModalAnswers> m_modal;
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
            x11test::Settle(300);
            EXPECT_TRUE(m_tester->StackedAbove(dialogX, topicsX))
                << "the dialog went behind the topics window";
            EXPECT_EQ(GetActiveWindow(), dialog);
            Shot("01-colour-dialog-after-a-click-on-the-topics-window");
            // Brought over the dialog by the window manager (as Alt+Tab would), then clicked where
            // it now hides the dialog: the dialog comes to the front again and takes the keys.
            m_tester->Raise(topicsX);
            ASSERT_TRUE(Pump([&] { return m_tester->StackedAbove(topicsX, dialogX); }, 3000))
                << "the window manager did not raise the topics window";
            Shot("02-topics-window-raised-over-the-dialog");
            m_tester->Click(Centre(overlap));
            EXPECT_TRUE(Pump([&] { return m_tester->StackedAbove(dialogX, topicsX); }, 3000))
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
    x11test::Settle(200);
    auto* search = testkit::Find<TEdit>(m_topics, u"editSearch");
    ASSERT_NE(search, nullptr);
    m_tester->Click(ScreenCentre(search));
    ASSERT_TRUE(Pump([&] { return search->Focused(); }, 3000));
    m_tester->Stroke(smileKey);
    ASSERT_TRUE(Pump([&] { return search->Text() == u"\U0001F600"; }, 3000)) << search->Text().utf8();
    Shot("04-emoji-in-the-search");
    m_tester->Stroke(XK_BackSpace);
    EXPECT_TRUE(Pump([&] { return search->Text().IsEmpty(); }, 3000))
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
        x11test::Settle(200);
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
        ASSERT_TRUE(Pump([&] { return !m_topics->Visible(); }, 3000));
        m_app->UpdateRibbon();
        x11test::Settle(300);
        RECT view;
        GetWindowRect(m_host->ViewWindow(), &view);
        m_tester->MoveTo(Centre(view));
        x11test::Settle(100);
        const RECT topicsButton = Ribbon(u"Topics (1)");
        m_tester->MoveTo(POINT{topicsButton.left + 4, topicsButton.top + 4});
        if (hintFirst)
        {
            ASSERT_TRUE(Pump([] { return HintShown(); }, 3000)) << "the button's hint";
        }
        m_tester->Click(Centre(topicsButton));
        ASSERT_TRUE(Pump([&] { return m_topics->Visible(); }, 3000));
        // A hint's time passes with the pointer on the button, moving on it.
        x11test::Settle(Application->HintPause() + 300);
        m_tester->MoveTo(POINT{Centre(topicsButton).x + 2, Centre(topicsButton).y + 1});
        x11test::Settle(Application->HintPause() + 300);
        EXPECT_FALSE(HintShown()) << "the button's hint came over the topics window";
        Shot(hintFirst ? "09-topics-opened-while-the-hint-showed" : "08-topics-opened-before-the-hint");
    }
}

} // namespace
