// The topics window's painters of the in-house buttons: installed for the window's own buttons
// while its scope lives, the routines from before for every other form, and those back after it.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "gui/button_paint_scope.h"
#include "platform/testkit/ui_test.h"
#include "zm/controls/zm_custom_button.h"

namespace
{

// Each test gives the static ZM_custom_button routines labelled recorders, so every call's label
// tells which routine painted and whether the button was the window's (own) or the dialog's
// (other).
class ButtonPaintScopeTest : public testkit::UiTest
{
protected:
    void SetUp() override
    {
        UiTest::SetUp();
        ZM_custom_button::m_draw_normal = Recorder("theme normal");
        ZM_custom_button::m_draw_hover = Recorder("theme hover");
        ZM_custom_button::m_draw_down = Recorder("theme down");
        window = NewForm(200, 60);
        dialog = NewForm(200, 60);
        // The dialog sits 300 pixels right of the window, so pointer moves land on the intended
        // form.
        dialog->SetLeft(window->Left() + 300);
        own = Add<ZM_custom_button>(window, 10, 10, 40, 26);
        other = Add<ZM_custom_button>(dialog, 10, 10, 40, 26);
        window->Show();
        dialog->Show();
        // Lets both forms finish showing before any test clears the calls.
        input.Pump();
    }
    void TearDown() override
    {
        // The routines are static; clearing them keeps these recorders, which capture the fixture,
        // out of later tests.
        ZM_custom_button::m_draw_normal = nullptr;
        ZM_custom_button::m_draw_hover = nullptr;
        ZM_custom_button::m_draw_down = nullptr;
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
        // A point on the form well clear of the 40x26 button at 10,10, so the pointer leaves the
        // button.
        input.MoveTo(GetParentForm(button), 180, 50);
        return calls;
    }

    TForm* window = nullptr;
    TForm* dialog = nullptr;
    ZM_custom_button* own = nullptr;
    ZM_custom_button* other = nullptr;
    std::vector<std::string> calls;
};

} // namespace

TEST_F(ButtonPaintScopeTest, TheWindowPaintsItsOwnButtonsOnlyAndGivesTheRoutinesBack)
{
    auto scope = std::make_unique<ButtonPaintScope>(
        window, ButtonPaintScope::Painters{Recorder("window normal"), Recorder("window hover"),
                                           Recorder("window down")});
    EXPECT_EQ(HoverAndLeave(own), (std::vector<std::string>{"window hover own", "window normal own"}));
    EXPECT_EQ(HoverAndLeave(other), (std::vector<std::string>{"theme hover other", "theme normal other"}));
    // When the dialog's button is pressed, the theme's down routine still paints it: the scope's
    // down painter covers only the window.
    input.MoveTo(other);
    input.Down(other);
    EXPECT_EQ(calls.back(), "theme down other");
    input.Up(other);
    // The pointer is moved off the dialog's button before the scope ends, so no hover is pending.
    input.MoveTo(dialog, 180, 50);
    scope.reset();
    EXPECT_EQ(HoverAndLeave(own), (std::vector<std::string>{"theme hover own", "theme normal own"}));
    EXPECT_EQ(HoverAndLeave(other), (std::vector<std::string>{"theme hover other", "theme normal other"}));
}

TEST_F(ButtonPaintScopeTest, RoutinesInstalledAfterTheScopeStayWhenItEnds)
{
    auto scope = std::make_unique<ButtonPaintScope>(
        window, ButtonPaintScope::Painters{Recorder("window normal"), Recorder("window hover"),
                                           Recorder("window down")});
    // Replaced while the scope lives: ending the scope keeps this hover routine, while the normal
    // routine comes back from the theme.
    ZM_custom_button::m_draw_hover = Recorder("later hover");
    scope.reset();
    EXPECT_EQ(HoverAndLeave(other), (std::vector<std::string>{"later hover other", "theme normal other"}));
}
