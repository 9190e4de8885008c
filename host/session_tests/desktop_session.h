#pragma once
// The fixture of the desktop sessions: the viewer's window on a real X server, played by XTEST
// input (x11test::Tester), its modal loops answered once their windows are on the screen, and waits
// for states, not for time. Settings go below a folder of the test output; without DISPLAY the
// test skips itself.

#include <gtest/gtest.h>

#include <clocale>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <sstream>
#include <string>

#include "host/talmora_host.h"
#include "host/window_app.h"
#include "platform/controls/forms.h"
#include "platform/rtl/codepage.h"
#include "platform/rtl/user_locale.h"
#include "platform/ui/x11_tests/x11_test_support.h"

namespace desktop
{

using x11test::kGuardMs;

inline POINT Centre(const RECT& r)
{
    return POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
}

inline TCustomForm* FormOfClass(const char16_t* className)
{
    for (int i = 0; Screen && i < Screen->FormCount(); ++i)
        if (Screen->Forms(i)->ClassName() == className) return Screen->Forms(i);
    return nullptr;
}

// The user's locale, as the viewer takes it when it starts (LC_ALL, the C library's locale and the
// date and time settings), each as it was again when the scope ends.
class UserLocale
{
public:
    explicit UserLocale(const char* name) : m_savedLocale(std::setlocale(LC_ALL, nullptr))
    {
        if (const char* all = std::getenv("LC_ALL")) m_savedAll = all;
        m_savedSettings = FormatSettings;
        setenv("LC_ALL", name, 1);
        m_active = std::setlocale(LC_ALL, name) != nullptr;
        pal::AssignDateTimeSettings(FormatSettings, pal::UserTimeSettings());
    }
    ~UserLocale()
    {
        FormatSettings = m_savedSettings;
        if (m_savedAll)
            setenv("LC_ALL", m_savedAll->c_str(), 1);
        else
            unsetenv("LC_ALL");
        std::setlocale(LC_ALL, m_savedLocale.c_str());
    }
    UserLocale(const UserLocale&) = delete;
    UserLocale& operator=(const UserLocale&) = delete;

    // Whether the locale opens (the build makes the tests' locales: testkit::LocaleMissing says why not).
    bool Active() const { return m_active; }

private:
    std::string m_savedLocale;
    std::optional<std::string> m_savedAll;
    TFormatSettings m_savedSettings;
    bool m_active = false;
};

class DesktopSession : public ::testing::Test
{
protected:
    // The folder below the test output, the settings folders in it and the display. The test skips
    // itself without DISPLAY; check IsSkipped() and HasFatalFailure() after it.
    void SetUpDesktop(const std::filesystem::path& folder)
    {
        const std::string missing = x11test::MissingDisplay();
        if (!missing.empty()) GTEST_SKIP() << missing;
        m_folder = std::filesystem::path(AMBRELON_TEST_OUTPUT) / folder;
        std::filesystem::remove_all(m_folder);
        std::filesystem::create_directories(m_folder / "local");
        std::filesystem::create_directories(m_folder / "common");
        setenv("AMBRELON_LOCAL_APPDATA", (m_folder / "local").c_str(), 1);
        setenv("AMBRELON_COMMON_APPDATA", (m_folder / "common").c_str(), 1);
        m_tester = std::make_unique<x11test::Tester>();
        ASSERT_TRUE(m_tester->Connected());
        std::string error;
        ASSERT_TRUE(pal::UseX11Display(&error)) << error;
        m_modal =
            std::make_unique<x11test::ModalAnswers>(*m_tester, [this](HWND window) { WaitShown(window); });
    }
    void TearDownDesktop()
    {
        if (!m_tester) return;
        Stop();
        m_modal.reset();
        pal::SetDisplayBackend(nullptr);
        unsetenv("AMBRELON_LOCAL_APPDATA");
        unsetenv("AMBRELON_COMMON_APPDATA");
        m_manager.reset();
    }

    // A window manager (twm) takes the screen. The test skips itself where twm is missing; check
    // IsSkipped() and HasFatalFailure() after it.
    void StartWindowManager(x11test::WindowManager::Frames frames = x11test::WindowManager::Frames::OwnOnly)
    {
        m_manager = std::make_unique<x11test::WindowManager>((m_folder / "twmrc").string(), frames);
        if (!m_manager->Running()) GTEST_SKIP() << "twm is not installed (scripts/deps.sh installs it)";
        ASSERT_TRUE(x11test::PumpUntil([&] { return m_tester->WindowManagerRunning(); }))
            << "twm did not take the screen; see " << (m_folder / "twmrc.log");
    }
    // The viewer with the plugin, shown on the display.
    void Start()
    {
        m_host = std::make_unique<talmora::Talmora>(m_log);
        m_host->LoadPlugin(AMBRELON_PLUGIN_PATH);
        m_app = std::make_unique<talmora::WindowApp>(*m_host);
        ASSERT_TRUE(Pump([&] { return m_tester->Viewable(pal::X11WindowOf(m_host->MainWindow())); }));
        ASSERT_TRUE(Quiet());
        m_app->UpdateRibbon();
    }
    // The whole desktop of a session in the folder: the display, twm, and the viewer with the plugin
    // on the hand-written model. Check IsSkipped() and HasFatalFailure() after it.
    void StartOnTheModel(const std::filesystem::path& folder)
    {
        SetUpDesktop(folder);
        if (IsSkipped() || HasFatalFailure()) return;
        StartWindowManager();
        if (IsSkipped() || HasFatalFailure()) return;
        Start();
        if (HasFatalFailure()) return;
        m_host->OpenFile(
            (std::filesystem::path(AMBRELON_SOURCE_DIR) / "examples/models/small-house.ifc").string(), false);
        m_app->UpdateRibbon();
        ASSERT_TRUE(Quiet());
    }
    void Stop()
    {
        if (m_host) m_host->UnloadPlugins();
        m_app.reset();
        m_host.reset();
    }

    bool Pump(const std::function<bool()>& done)
    {
        return x11test::PumpUntil(
            [&]
            {
                if (m_host) m_host->Pump();
                return done();
            },
            kGuardMs);
    }
    // Our side of the display has settled: what we drew and asked for has reached the server, what
    // the server sent back (input included) has been handled, and nothing is left to do (no
    // message, paint, due timer or redraw of the view).
    bool Quiet()
    {
        return Pump([&] { return x11test::Drained() && !(m_host && m_host->redrawPending); });
    }
    void WaitShown(HWND window)
    {
        const unsigned long xid = pal::X11WindowOf(window);
        EXPECT_TRUE(Pump([&] { return xid && m_tester->Viewable(xid); })) << "not shown";
        EXPECT_TRUE(Quiet());
    }
    // A modal step: the action runs when the next modal loop starts, once its window is shown.
    void OnModal(std::function<void(HWND)> action) { m_modal->Push(std::move(action)); }
    bool ModalsDone()
    {
        return Pump([&] { return m_modal->Done(); });
    }
    static POINT ScreenCentre(TControl* control, int x = -1, int y = -1)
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

    std::filesystem::path m_folder;
    std::ostringstream m_log;
    std::unique_ptr<x11test::Tester> m_tester;
    std::unique_ptr<x11test::WindowManager> m_manager;
    std::unique_ptr<talmora::Talmora> m_host;
    std::unique_ptr<talmora::WindowApp> m_app;
    std::unique_ptr<x11test::ModalAnswers> m_modal;
};

} // namespace desktop
