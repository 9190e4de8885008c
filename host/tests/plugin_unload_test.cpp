// What a plugin leaves when it goes: hint windows made through its class go with it, so that the
// viewer's bars and forms hover safely after it.

#include <gtest/gtest.h>

#include <dlfcn.h>

#include <memory>
#include <sstream>

#include "host/talmora_host.h"
#include "host/tests/test_folder.h"
#include "platform/controls/forms.h"
#include "platform/controls/stdctrls.h"
#include "platform/dx/tests/dx_test_support.h"
#include "platform/testkit/ui_test.h"

namespace
{

bool PluginLibraryLoaded()
{
    void* library = dlopen(AMBRELON_PLUGIN_PATH, RTLD_NOW | RTLD_NOLOAD);
    if (library) dlclose(library);
    return library != nullptr;
}

// The class of the hint window on screen, empty when none shows.
UnicodeString ShownHintClass()
{
    UnicodeString shown;
    EnumThreadWindows(
        GetCurrentThreadId(),
        [](HWND window, LPARAM found) -> BOOL
        {
            auto* hint = dynamic_cast<THintWindow*>(FindControl(window));
            if (hint && IsWindowVisible(window)) *reinterpret_cast<UnicodeString*>(found) = hint->ClassName();
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&shown));
    return shown;
}

class PluginHintWindowTest : public testkit::UiTest
{
protected:
    void SetUp() override
    {
        UiTest::SetUp();
        KeepSettingsInTestFolder();
        m_host = std::make_unique<talmora::Talmora>(m_out);
    }
    void TearDown() override
    {
        m_host.reset();
        UiTest::TearDown();
    }
    std::ostringstream m_out;
    std::unique_ptr<talmora::Talmora> m_host;
};

} // namespace

TEST_F(PluginHintWindowTest, TheViewersBarsAndFormsHintSafelyAfterThePluginWhoseClassMadeTheirHintsWent)
{
    // A bar and a button of the viewer's own (or of a second plugin), hovered before and after.
    dxtest::BarForm bars(NewForm(400, 120), u"Office2007Blue");
    auto* item = bars.Item<TdxBarButton>(u"Measure", 0);
    item->SetHint(u"Measures a distance");
    TdxBarItemLink* link = bars.Link(item);
    auto* button = Add<TButton>(bars.form, 10, 60, 75, 25);
    button->SetHint(u"Resets the view");
    button->SetShowHint(true);
    bars.form->Show();
    input.Pump();
    auto hoverBar = [&]
    {
        input.MoveTo(bars.dock, 380, 10);
        const TRect r = link->ItemRect();
        input.MoveTo(bars.dock, r.left + 3, r.top + 3);
        input.Wait(Application->HintPause() + 10);
        const UnicodeString shown = bars.dock->ShownHint();
        EXPECT_EQ(shown, u"Measures a distance");
        return ShownHintClass();
    };
    auto hoverButton = [&]
    {
        input.MoveTo(bars.form, 390, 110);
        input.MoveTo(button);
        input.Wait(Application->HintPause() + 10);
        EXPECT_NE(Application->HintWindow(), nullptr);
        return ShownHintClass();
    };

    m_host->LoadPlugin(AMBRELON_PLUGIN_PATH);
    EXPECT_EQ(hoverBar(), u"THintWindowNoShadow") << "the plugin's class made the bar's hint";
    EXPECT_EQ(hoverButton(), u"THintWindowNoShadow") << "and the application's";
    m_host->UnloadPlugins();
    ASSERT_FALSE(PluginLibraryLoaded()) << "the library whose class made the hints is gone";
    EXPECT_EQ(hoverBar(), u"THintWindow");
    EXPECT_EQ(hoverButton(), u"THintWindow");
}

