#pragma once
// The UI test kit: a headless application fixture, an input driver that goes through the real
// message path (injected input, the application's key handling, dispatch), scripted answers for
// modal loops (forms by class or name, popup menus, message boxes, file dialogs) that fail loudly
// when a loop starts with no answer, lookup of controls by name, and PNG snapshots.
//
//   class MyTest : public testkit::UiTest {};
//   TEST_F(MyTest, Enter) {
//       TForm* form = NewForm();                          // shown later with form->Show()
//       ...
//       input.Click(button);                              // centre of the control
//       input.Type(u"zażółć");                            // any text, Polish letters too
//       script.OnForm(u"TAskForm", [&](TCustomForm* f) { input.Click(Find<TButton>(f, u"OkButton")); });
//       Snapshot(form, u"edit_typed");                    // AMBRELON_TEST_OUTPUT/<suite>/edit_typed.png
//   }

#include <memory>

#include <gtest/gtest.h>

#include "platform/gfx/font_engine.h"
#include "platform/testkit/ui_driver.h"

namespace testkit
{

// The folder for PNGs of a suite (created): AMBRELON_TEST_OUTPUT/<suite>.
UnicodeString OutputFolder(const UnicodeString& suite);
// Writes the control as it is on screen (pump first) as OutputFolder(suite)/name.png; answers the path.
UnicodeString SavePng(TControl* control, const UnicodeString& suite, const UnicodeString& name);

// The fixture: a clean window system and application per test, the fixed-metrics fonts (every
// glyph 7 px wide, lines 13 px high) unless realFonts(), a script installed, and a loud failure
// for loops that would wait for a user.
class UiTest : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;
    virtual bool RealFonts() const { return false; }

    // A new form owned by the application, at (100, 100) with the given client size.
    TForm* NewForm(int clientWidth = 400, int clientHeight = 300);
    template <class T>
    T* Add(TWinControl* parent, int left, int top, int width, int height)
    {
        return AddControl<T>(parent, left, top, width, height);
    }
    UnicodeString Snapshot(TControl* control, const UnicodeString& name);

    InputDriver input;
    ModalScript script;

private:
    std::unique_ptr<pal::ScopedFontEngine> m_fonts;
};

} // namespace testkit
