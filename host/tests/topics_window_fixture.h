#pragma once
// The topics window of the plugin loaded in the stand-in viewer, reached in-process through the
// probe plugin's entry points: a session on a model, the window opened on its topics, its controls
// and menu items by name, clicks on grid cells and menu items.

#include <gtest/gtest.h>

#include "host/tests/shared_data.h"
#include "host/tests/test_folder.h"

#include "host/tests/probe_function.h"

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>

#include "host/script_runner.h"
#include "host/talmora_host.h"
#include "model/topic.h"
#include "platform/controls/buttons.h"
#include "platform/controls/combo_box.h"
#include "platform/controls/extctrls.h"
#include "platform/controls/grids.h"
#include "platform/controls/stdctrls.h"
#include "platform/dx/cx_check_list_box.h"
#include "platform/dx/dx_bar_button.h"
#include "platform/dx/dx_bar_item_links.h"
#include "platform/dx/dx_bar_popup_menu.h"
#include "platform/dx/dx_ribbon.h"
#include "platform/dx/dx_ribbon_popup_menu.h"
#include "platform/testkit/ui_test.h"
#include "platform/ui/ui_hooks.h"

namespace
{

// A component (not only a control) owned by root or by one of its components, by name.
TComponent* FindComponent(TComponent* root, const UnicodeString& name)
{
    for (int i = 0; i < root->ComponentCount(); ++i)
    {
        TComponent* c = root->Components(i);
        if (c->Name() == name) return c;
        if (TComponent* inner = FindComponent(c, name)) return inner;
    }
    return nullptr;
}

class TopicsWindowTest : public testkit::UiTest
{
protected:
    void SetUp() override
    {
        UiTest::SetUp();
        if (!std::filesystem::exists(kShared + "/data/ifc/Architectural.ifc"))
            GTEST_SKIP() << "shared models not found under " << kShared;
        KeepSettingsInTestFolder();
        std::filesystem::remove_all(TestFolder() / "local");
        m_host = std::make_unique<talmora::Talmora>(m_out);
        m_runner = std::make_unique<talmora::ScriptRunner>(*m_host, m_out);
        script.Install(&input);
        m_host->AddFakePlugin("korvane.dll");
        m_host->LoadPlugin(AMBRELON_PROBE_PATH);
        Run("open " + kShared + "/data/ifc/Architectural.ifc\n");
    }
    void TearDown() override
    {
        m_runner.reset();
        m_host.reset();
        UiTest::TearDown();
    }
    void Run(const std::string& text) { m_runner->RunText(text, "/", "session.tls"); }
    template <class F>
    F Probe(const char* name)
    {
        return ProbeFunction<F>(AMBRELON_PROBE_PATH, name);
    }
    Topic* NewTopic(const UnicodeString& title)
    {
        Topic* topic = Probe<Topic* (*)()>("probe_new_topic")();
        topic->Title = title;
        return topic;
    }
    uint32_t TopicCount() { return Probe<uint32_t (*)()>("probe_topic_count")(); }
    Topic* TopicAt(int index) { return Probe<Topic* (*)(int32_t)>("probe_topic")(index); }
    TForm* OpenWindow()
    {
        window = Probe<TForm* (*)()>("probe_topics_window")();
        input.Pump();
        return window;
    }
    template <class T>
    T* Control(const char16_t* name)
    {
        T* control = testkit::Find<T>(window, name);
        EXPECT_NE(control, nullptr) << "no control " << UnicodeString(name).utf8();
        return control;
    }
    template <class T>
    T* Item(const char16_t* name)
    {
        T* item = dynamic_cast<T*>(FindComponent(window, name));
        EXPECT_NE(item, nullptr) << "no item " << UnicodeString(name).utf8();
        return item;
    }
    TStringGrid* Grid(const char16_t* name) { return Control<TStringGrid>(name); }
    UnicodeString Caption(const char16_t* panel) { return Control<TPanel>(panel)->Caption(); }
    // A click on the middle of a grid cell.
    void ClickCell(TStringGrid* grid, int col, int row, bool twice = false)
    {
        const TRect r = grid->CellRect(col, row);
        // Clicks of earlier steps are no part of this one.
        input.Wait(1000);
        if (twice)
            input.DoubleClick(grid, (r.left + r.right) / 2, (r.top + r.bottom) / 2);
        else
            input.Click(grid, (r.left + r.right) / 2, (r.top + r.bottom) / 2);
        input.Pump();
    }
    // Opens the menu with the button and clicks the item in it; a menu that stays open after the
    // click (its item keeps it open) is closed with Esc, which would otherwise reach the window.
    void ChooseFromMenu(const char16_t* button, const char16_t* menuName, const char16_t* itemName)
    {
        auto* menu = Item<TdxBarCustomPopupMenu>(menuName);
        auto* item = Item<TdxBarItem>(itemName);
        ASSERT_TRUE(menu && item);
        auto* checkButton = dynamic_cast<TdxBarButton*>(item);
        const bool staysOpen = checkButton && !checkButton->CloseSubMenuOnClick();
        bool opened = false;
        script.OnWindow(
            [&](HWND menuWindow)
            {
                opened = true;
                TdxBarItemLink* link = menu->ItemLinks()->FindByItem(item);
                ASSERT_NE(link, nullptr);
                const TRect r = link->ItemRect();
                POINT p{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
                ClientToScreen(menuWindow, &p);
                input.ClickScreen(TPoint(p.x, p.y));
                if (staysOpen && menu->Visible())
                {
                    pal::InjectKey(VK_ESCAPE, true);
                    pal::InjectKey(VK_ESCAPE, false);
                }
            });
        input.Click(Control<TControl>(button));
        input.Pump();
        EXPECT_TRUE(opened);
    }
    Topic* Current() { return Probe<Topic* (*)()>("probe_current_topic")(); }
    // Makes the topic current with a click on its card.
    void Select(Topic* topic)
    {
        for (int row = 0; row < Grid(u"gridTopics")->RowCount(); ++row)
            if (Probe<Topic* (*)(int32_t)>("probe_visible_topic")(row) == topic)
            {
                ClickCell(Grid(u"gridTopics"), 1, row);
                break;
            }
        ASSERT_EQ(Current(), topic);
    }

    std::ostringstream m_out;
    std::unique_ptr<talmora::Talmora> m_host;
    std::unique_ptr<talmora::ScriptRunner> m_runner;
    TForm* window = nullptr;
};

} // namespace
