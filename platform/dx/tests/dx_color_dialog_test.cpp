/*
 * Runs TdxColorDialog with the test kit answering each showing of its form by editing fields and
 * clicking buttons, then reads Execute's result and the colour. The Hex edit and Color use alpha,
 * red, green, blue order, while custom colours are stored as Name=Value strings in alpha, blue,
 * green, red order. Without alpha editing, the hex is six digits and results are opaque. The last
 * tests replace resource strings, check the form's texts and layout, and reset the strings at the
 * end.
 */
#include <gtest/gtest.h>

#include "platform/dx/dxcolordialog.h"
#include "platform/testkit/ui_test.h"

namespace
{

using testkit::Find;

// Adds nothing to testkit::UiTest.
class DxColorDialogTest : public testkit::UiTest
{
};

TEST_F(DxColorDialogTest, ReturnsAScriptedColourWithAlpha)
{
    auto dlg = MakeOwned<TdxColorDialog>(nullptr);
    // The Hex edit shows all eight digits, alpha first, and a new value typed there comes back as
    // Color in the same order.
    dlg->SetColor(0xFF102030u);
    script.OnForm(u"TdxColorDialogForm",
                  [&](TCustomForm* f)
                  {
                      EXPECT_EQ(Find<TEdit>(f, u"Hex")->Text(), u"FF102030");
                      EXPECT_NE(Find<TEdit>(f, u"Alpha"), nullptr);
                      Find<TEdit>(f, u"Hex")->SetText(u"80C04020");
                      input.Click(Find<TButton>(f, u"OK"));
                  });
    ASSERT_TRUE(dlg->Execute());
    EXPECT_EQ(dlg->Color(), 0x80C04020u);
}

TEST_F(DxColorDialogTest, WithoutAlphaTheColourIsOpaqueAndCancelKeepsIt)
{
    auto dlg = MakeOwned<TdxColorDialog>(nullptr);
    dlg->Options()->SetAllowEditAlpha(false);
    dlg->SetColor(0x40FFFFFFu);
    script.OnForm(u"TdxColorDialogForm",
                  [&](TCustomForm* f)
                  {
                      EXPECT_EQ(Find<TEdit>(f, u"Alpha"), nullptr);
                      // With alpha editing off, only the six colour digits show, and the 0x40
                      // alpha is dropped.
                      EXPECT_EQ(Find<TEdit>(f, u"Hex")->Text(), u"FFFFFF");
                      Find<TEdit>(f, u"Red")->SetText(u"255");
                      Find<TEdit>(f, u"Green")->SetText(u"0");
                      Find<TEdit>(f, u"Blue")->SetText(u"300"); // clamped
                      input.Click(Find<TButton>(f, u"OK"));
                  });
    // Alpha FF, red 255, green 0 and blue clamped to 255 give 0xFFFF00FF.
    ASSERT_TRUE(dlg->Execute());
    EXPECT_EQ(dlg->Color(), 0xFFFF00FFu);
    // A second showing, dismissed with Escape, makes Execute false and keeps the colour from the
    // first.
    script.OnForm(u"TdxColorDialogForm",
                  [&](TCustomForm* f)
                  {
                      input.Click(f->FindComponent(u"Basic0")
                                      ? static_cast<TControl*>(f->FindComponent(u"Basic0"))
                                      : nullptr);
                      input.Press(VK_ESCAPE);
                  });
    EXPECT_FALSE(dlg->Execute());
    EXPECT_EQ(dlg->Color(), 0xFFFF00FFu);
}

TEST_F(DxColorDialogTest, AddedCustomColoursStayInTheListInBothFormats)
{
    for (bool alpha : {true, false})
    {
        SCOPED_TRACE(alpha ? "alpha" : "no alpha");
        auto dlg = MakeOwned<TdxColorDialog>(nullptr);
        dlg->Options()->SetAllowEditAlpha(alpha);
        // Slot A (index 0) starts as alpha FF, blue 00, green 00, red FF, which reads as
        // 0xFFFF0000.
        dlg->CustomColors()->Add(u"ColorA=FF0000FF");
        script.OnForm(u"TdxColorDialogForm",
                      [&](TCustomForm* f)
                      {
                          // Slot C gets a half-transparent colour; the dialog is then cancelled.
                          input.Click(static_cast<TControl*>(f->FindComponent(u"Custom2")));
                          // The editor takes 0x80112233 in alpha, red, green, blue order, and the
                          // list stores it as 80332211 (alpha, blue, green, red).
                          Find<TEdit>(f, u"Hex")->SetText(alpha ? u"80112233" : u"112233");
                          input.Click(Find<TButton>(f, u"AddToCustom"));
                          input.Click(Find<TButton>(f, u"Cancel"));
                      });
        // Cancel makes Execute false, but the colour added to the custom list stays.
        EXPECT_FALSE(dlg->Execute());
        ASSERT_EQ(dlg->CustomColors()->Count(), 2);
        // Without alpha, the stored value of the pre-filled entry is rewritten to six digits and
        // drops its alpha.
        EXPECT_EQ(dlg->CustomColors()->Strings(0), alpha ? u"ColorA=FF0000FF" : u"ColorA=0000FF");
        EXPECT_EQ(dlg->CustomColors()->Strings(1), alpha ? u"ColorC=80332211" : u"ColorC=332211");
        const auto slots = dlg->ReadCustomColors();
        EXPECT_EQ(slots[0], 0xFFFF0000u);
        EXPECT_EQ(slots[2], alpha ? 0x80112233u : 0xFF112233u);
        // Slot B (index 1) was never filled, so it reads as 0.
        EXPECT_EQ(slots[1], 0u);
        // The next showing starts with them: clicking slot C picks its colour.
        script.OnForm(u"TdxColorDialogForm",
                      [&](TCustomForm* f)
                      {
                          input.Click(static_cast<TControl*>(f->FindComponent(u"Custom2")));
                          input.Click(Find<TButton>(f, u"OK"));
                      });
        EXPECT_TRUE(dlg->Execute());
        EXPECT_EQ(dlg->Color(), alpha ? 0x80112233u : 0xFF112233u);
    }
}

// A plain test without a form: it checks only the parser for stored custom values.
TEST(DxColorDialogFormatTest, CustomValuesReadByTheListRules)
{
    struct Case
    {
        const char16_t* text;
        TdxAlphaColor colour;
    };
    const Case cases[] = {
        {u"80332211", 0x80112233u}, // alpha, blue, green, red
        {u"332211", 0xFF112233u},   // six digits: opaque
        {u"FF", 0xFFFF0000u},       // padded to six: red FF
        {u"1332211", 0x01112233u},  // seven: one leading zero
        {u"80ZZ2211", 0x80112200u}, // an unparsable pair reads as 0
        {u"", 0xFF000000u},
    };
    for (const Case& c : cases)
        EXPECT_EQ(pal::DxParseCustomColor(c.text), c.colour) << UnicodeString(c.text).utf8();
}

TEST_F(DxColorDialogTest, TheDialogTakesItsTextsFromTheResourceStrings)
{
    // The strings are replaced before the dialog is made, so its form shows the new texts.
    cxSetResourceString(&sdxColorDialogCaption, u"Kolor");
    cxSetResourceString(&sdxColorDialogCancel, u"Anuluj");
    auto dlg = MakeOwned<TdxColorDialog>(nullptr);
    script.OnForm(u"TdxColorDialogForm",
                  [&](TCustomForm* f)
                  {
                      EXPECT_EQ(f->Caption(), u"Kolor");
                      EXPECT_EQ(Find<TButton>(f, u"Cancel")->Caption(), u"Anuluj");
                      Snapshot(f, u"color_dialog");
                      input.Click(Find<TButton>(f, u"DefineCustom"));
                      // After the click on DefineCustom, the Hex edit is no longer on screen.
                      EXPECT_FALSE(Find<TEdit>(f, u"Hex")->IsVisibleOnScreen());
                      // Setting the modal result from inside the script ends the modal showing, so
                      // Execute returns.
                      f->SetModalResult(mrCancel);
                  });
    dlg->Execute();
    // Resets the resource strings replaced above before the test ends.
    pal::ResetResourceStrings();
}

// Every button is as wide as its caption needs and lies inside the dialog, in English and in
// Polish (whose texts are longer); the editing side shows from the start.
TEST_F(DxColorDialogTest, ButtonsFitTheirCaptionsInEveryLanguage)
{
    struct Text
    {
        TResStringRec* rec;
        const char16_t* polish;
    };
    const Text polish[] = {{&sdxColorDialogDefineCustomColor, u"Definiuj kolory niestandardowe >>"},
                           {&sdxColorDialogAddToCustomColors, u"Dodaj do kolor\u00F3w niestandardowych"},
                           {&sdxColorDialogCancel, u"Anuluj"},
                           {&sdxColorDialogAlpha, u"Przezroczysto\u015B\u0107:"}};
    for (bool inPolish : {false, true})
    {
        SCOPED_TRACE(inPolish ? "Polish" : "English");
        // Only the second pass replaces the strings with Polish; the first measures the current
        // texts.
        if (inPolish)
            for (const Text& t : polish)
                cxSetResourceString(t.rec, t.polish);
        auto dlg = MakeOwned<TdxColorDialog>(nullptr);
        script.OnNextForm(u"TdxColorDialogForm",
                          [&](TCustomForm* f)
                          {
                              input.Pump();
                              Snapshot(f, inPolish ? u"color_dialog_polish" : u"color_dialog_english");
                              TCanvas* canvas = f->Canvas();
                              // Copying the form's font makes TextWidth measure the captions in
                              // the font the form uses.
                              canvas->Font()->Assign(f->Font());
                              for (const char16_t* name : {u"DefineCustom", u"AddToCustom", u"OK", u"Cancel"})
                              {
                                  auto* button = Find<TButton>(f, name);
                                  SCOPED_TRACE(UnicodeString(name).utf8());
                                  // Each button must be at least its caption's width plus 12
                                  // pixels.
                                  EXPECT_GE(button->Width(), canvas->TextWidth(button->Caption()) + 12);
                                  const TRect r = button->ClientRect();
                                  TPoint topLeft = button->ClientToScreen(TPoint(r.left, r.top));
                                  TPoint bottomRight = button->ClientToScreen(TPoint(r.right, r.bottom));
                                  // The button's corners are mapped from its client area to the
                                  // screen and then into the form's client area, so they can be
                                  // compared with the form's client size.
                                  topLeft = f->ScreenToClient(topLeft);
                                  bottomRight = f->ScreenToClient(bottomRight);
                                  EXPECT_GE(topLeft.x, 0);
                                  EXPECT_LE(bottomRight.x, f->ClientWidth());
                                  EXPECT_LE(bottomRight.y, f->ClientHeight());
                              }
                              const TRect ok = Find<TButton>(f, u"OK")->BoundsRect(),
                                          cancel = Find<TButton>(f, u"Cancel")->BoundsRect();
                              // OK ends at or before the left edge of Cancel, so the two buttons
                              // do not overlap.
                              EXPECT_LE(ok.right, cancel.left);
                              f->SetModalResult(mrCancel);
                          });
        dlg->Execute();
    }
    // Resets the resource strings after both passes.
    pal::ResetResourceStrings();
}

} // namespace
