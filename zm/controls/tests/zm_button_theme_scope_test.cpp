// Button themes installed by scopes: a form's theme for the form's own buttons while its scope
// lives, the theme for every button elsewhere and afterwards, and scopes ending in any order.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/testkit/ui_test.h"
#include "zm/controls/zm_button_theme_scope.h"
#include "zm/controls/zm_custom_button.h"

namespace
{

class ButtonThemeScopeTest : public testkit::UiTest
{
protected:
    void SetUp() override
    {
        UiTest::SetUp();
        general = {Recorder("theme normal"), Recorder("theme hover"), Recorder("theme down")};
        generalScope = std::make_unique<ZM_ButtonThemeScope>(general);
        window = NewForm(200, 60);
        dialog = NewForm(200, 60);
        dialog->SetLeft(window->Left() + 300);
        own = Add<ZM_custom_button>(window, 10, 10, 40, 26);
        other = Add<ZM_custom_button>(dialog, 10, 10, 40, 26);
        window->Show();
        dialog->Show();
        input.Pump();
    }
    void TearDown() override
    {
        generalScope.reset();
        UiTest::TearDown();
    }
    ZM_ButtonPaintRoutine Recorder(std::string name)
    {
        return [this, name](ZM_custom_button* b, TCanvas*)
        { calls.push_back(name + (b == own ? " own" : " other")); };
    }
    // The routines that paint the button as the pointer goes over it and away.
    std::vector<std::string> HoverAndLeave(ZM_custom_button* button)
    {
        calls.clear();
        input.MoveTo(button);
        input.MoveTo(GetParentForm(button), 180, 50);
        return calls;
    }

    TForm* window = nullptr;
    TForm* dialog = nullptr;
    ZM_custom_button* own = nullptr;
    ZM_custom_button* other = nullptr;
    std::vector<std::string> calls;
    // The theme for every button, as the design updater installs it.
    ZM_ButtonTheme general;
    std::unique_ptr<ZM_ButtonThemeScope> generalScope;
};

TEST_F(ButtonThemeScopeTest, TheWindowPaintsItsOwnButtonsOnlyAndGivesTheRoutinesBack)
{
    const ZM_ButtonTheme windowTheme{Recorder("window normal"), Recorder("window hover"),
                                     Recorder("window down")};
    auto scope = std::make_unique<ZM_ButtonThemeScope>(windowTheme, window);
    EXPECT_EQ(HoverAndLeave(own), (std::vector<std::string>{"window hover own", "window normal own"}));
    EXPECT_EQ(HoverAndLeave(other), (std::vector<std::string>{"theme hover other", "theme normal other"}));
    input.MoveTo(other);
    input.Down(other);
    EXPECT_EQ(calls.back(), "theme down other");
    input.Up(other);
    input.MoveTo(dialog, 180, 50);
    scope.reset();
    EXPECT_EQ(HoverAndLeave(own), (std::vector<std::string>{"theme hover own", "theme normal own"}));
    EXPECT_EQ(HoverAndLeave(other), (std::vector<std::string>{"theme hover other", "theme normal other"}));
}

TEST_F(ButtonThemeScopeTest, RoutinesInstalledAfterTheScopeStayWhenItEnds)
{
    const ZM_ButtonTheme windowTheme{Recorder("window normal"), Recorder("window hover"),
                                     Recorder("window down")};
    auto scope = std::make_unique<ZM_ButtonThemeScope>(windowTheme, window);
    const ZM_ButtonTheme later{Recorder("theme normal"), Recorder("later hover"), Recorder("theme down")};
    auto laterScope = std::make_unique<ZM_ButtonThemeScope>(later);
    scope.reset();
    EXPECT_EQ(HoverAndLeave(other), (std::vector<std::string>{"later hover other", "theme normal other"}));
    // The first theme for every button ends before the later one: the later one stays, and
    // once it ends too no button paints a face.
    generalScope.reset();
    EXPECT_EQ(HoverAndLeave(own), (std::vector<std::string>{"later hover own", "theme normal own"}));
    laterScope.reset();
    EXPECT_TRUE(HoverAndLeave(own).empty());
    EXPECT_EQ(ZM_ButtonThemeScope::For(own), nullptr);
}

} // namespace
