// What a plugin leaves when it goes, and when it may go: hint windows made through its class go
// with it, so that the viewer's bars and forms hover safely after it; and the viewer refuses to
// unload it while one of its modal loops (a question, a dialog) runs, as its blocked window does.

#include <gtest/gtest.h>

#include <dlfcn.h>

#include <memory>
#include <sstream>
#include <string>

#include "host/script_runner.h"
#include "host/talmora_host.h"
#include "host/tests/script_session.h"
#include "host/tests/shared_data.h"
#include "host/tests/test_folder.h"
#include "platform/controls/forms.h"
#include "platform/controls/grids.h"
#include "platform/controls/stdctrls.h"
#include "platform/dx/tests/dx_test_support.h"
#include "platform/testkit/ui_test.h"

namespace fs = std::filesystem;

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

class PluginUnloadSessionTest : public ScriptSession
{
protected:
    void SetUp() override
    {
        if (!fs::exists(kArchitectural)) GTEST_SKIP() << "shared models not found under " << kArchitectural;
        KeepSettingsInTestFolder();
        Run("plugin " AMBRELON_PLUGIN_PATH "\nopen " + kArchitectural +
            "\nmessage planner.dll ambrelon.dll 1 First\nmessage planner.dll ambrelon.dll 1 Second\n"
            "click btn_topics\npump\n");
    }
    std::u16string TopicsCaption()
    {
        std::string error;
        const int32_t id = m_host.FindButtonByKey("btn_topics", false, &error);
        EXPECT_NE(id, 0) << error;
        return m_host.buttons[id].caption;
    }
    // The double click on the field grid's cell that opens the labels picker, as a script line.
    std::string DoubleClickLabelsLine()
    {
        TCustomForm* topics = nullptr;
        for (int i = 0; i < Screen->FormCount(); ++i)
            if (Screen->Forms(i)->Name() == u"frm_topics") topics = Screen->Forms(i);
        EXPECT_NE(topics, nullptr);
        auto* info = topics ? testkit::Find<TStringGrid>(topics, u"gridInfo") : nullptr;
        EXPECT_NE(info, nullptr);
        if (!info) return "";
        const TRect cell = info->CellRect(1, 5);
        return "double_click frm_topics/gridInfo " + std::to_string((cell.left + cell.right) / 2) + " " +
               std::to_string((cell.top + cell.bottom) / 2) + "\n";
    }
};

bool Contains(const std::string& text, const std::string& part)
{
    return text.find(part) != std::string::npos;
}

TEST_F(PluginUnloadSessionTest, AnUnloadWhileThePluginAsksIsRefusedAndWorksOnceTheLoopEnded)
{
    const std::string refused = "the plugins cannot be unloaded while a modal window";
    // "Remove the topic?": the unload is refused, and the Yes still removes the topic.
    std::string failure =
        Failure("while_modal unload\nanswer_box yes\nclick_control frm_topics/buttonRemoveTopic\n");
    EXPECT_TRUE(Contains(failure, "session.tls:3:")) << failure;
    EXPECT_TRUE(Contains(failure, refused)) << failure;
    Run("pump\n");
    ASSERT_EQ(m_host.Plugins().size(), 1u);
    EXPECT_EQ(TopicsCaption(), u"Topics (1)");

    // The labels picker: refused too, and its answer still reaches the plugin.
    Run("pump 1000\n");
    failure = Failure(
        "while_modal unload\nwhile_modal echo picker open\nanswer_form frm_edit_checklist press ok\n" +
        DoubleClickLabelsLine());
    EXPECT_TRUE(Contains(failure, refused)) << failure;
    EXPECT_TRUE(Contains(m_out.str(), "picker open")) << m_out.str();
    Run("pump\n");
    ASSERT_EQ(m_host.Plugins().size(), 1u);

    // The session goes on with the plugin, and it can be unloaded now that no loop runs.
    Run("message planner.dll ambrelon.dll 1 Third\nmessage planner.dll ambrelon.dll 3\npump\n");
    EXPECT_EQ(TopicsCaption(), u"Topics (2)");
    Run("unload\n");
    EXPECT_TRUE(m_host.Plugins().empty());
    EXPECT_FALSE(PluginLibraryLoaded());
    EXPECT_TRUE(Contains(m_out.str(), "plugins unloaded")) << m_out.str();
}

} // namespace
