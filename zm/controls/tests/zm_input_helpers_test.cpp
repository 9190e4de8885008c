// Simulated key presses, the character of a virtual key and the default menu item drawing.

#include <cstring>
#include <string>
#include <vector>

#include "platform/controls/stdctrls.h"
#include "platform/testkit/ui_test.h"
#include "zm/controls/zm_input_helpers.h"

namespace
{

// Checks the input helpers on a real form. PostKeyEx is tested by recording the key events an edit
// receives and comparing the whole keyboard state before and after the call. GetCharFromVirtualKey
// is tested by holding Shift through the test input. DrawDefaultMenuItem is compared pixel by
// pixel with DrawMenuItem while the item has its own drawing handler. The fixture adds nothing to
// UiTest, and each test builds its own form or menu item.
class InputHelpers : public testkit::UiTest
{
};

TEST_F(InputHelpers, PostKeyExPressesTheKeyWithOnlyTheGivenModifiers)
{
    TForm* form = NewForm();
    auto* edit = Add<TEdit>(form, 10, 10, 200, 21);
    form->Show();
    edit->SetFocus();
    input.Pump();
    std::vector<std::string> keys;
    // Each key-down is logged as its code followed by the modifiers the edit saw, so the expected
    // strings fix both the key and exactly which of Shift, Ctrl and Alt were reported; 'B' is 66.
    edit->OnKeyDown = [&](TObject*, WORD& key, TShiftState shift)
    {
        std::string s = "down " + std::to_string(key);
        if (shift.Contains(ssShift)) s += " shift";
        if (shift.Contains(ssCtrl)) s += " ctrl";
        if (shift.Contains(ssAlt)) s += " alt";
        keys.push_back(s);
    };
    edit->OnKeyUp = [&](TObject*, WORD& key, TShiftState) { keys.push_back("up " + std::to_string(key)); };

    // A key held by the user does not count; the keyboard is as before afterwards.
    input.KeyDown(VK_CONTROL);
    // The snapshot is taken while Ctrl is held, so equal snapshots show that PostKeyEx puts back a
    // held modifier instead of simply releasing every key.
    BYTE before[256];
    GetKeyboardState(before);
    keys.clear();
    PostKeyEx(edit, 'B', TShiftState{ssShift});
    BYTE after[256];
    GetKeyboardState(after);
    EXPECT_EQ(std::memcmp(before, after, sizeof before), 0);
    // Ctrl is held but missing from the key-down, so only the Shift that was passed in is
    // reported.
    EXPECT_EQ(keys, (std::vector<std::string>{"down 66 shift", "up 66"}));
    input.KeyUp(VK_CONTROL);
    EXPECT_EQ(edit->Text(), u"B");

    keys.clear();
    PostKeyEx(edit, 'C', TShiftState());
    // With no modifiers the letter arrives lower case and is appended.
    EXPECT_EQ(edit->Text(), u"Bc");
    // Alt+X reaches OnKeyDown and OnKeyUp but types nothing, so the text stays Bc.
    PostKeyEx(edit, 'X', TShiftState{ssAlt});
    EXPECT_EQ(keys.back(), "up 88");
    EXPECT_EQ(keys[keys.size() - 2], "down 88 alt");
    EXPECT_EQ(edit->Text(), u"Bc");
    // A null control must be tolerated; nothing is expected from the call.
    PostKeyEx(nullptr, 'A', TShiftState());
}

TEST_F(InputHelpers, GetCharFromVirtualKeyUsesTheKeyboardState)
{
    EXPECT_EQ(GetCharFromVirtualKey('A'), u'a');
    EXPECT_EQ(GetCharFromVirtualKey('1'), u'1');
    EXPECT_EQ(GetCharFromVirtualKey(VK_F1), 0);
    // Holding Shift changes the keyboard state that GetCharFromVirtualKey reads, so 'A' gives A
    // and '1' gives !. The key is released so it does not stay held after this test.
    input.KeyDown(VK_SHIFT);
    EXPECT_EQ(GetCharFromVirtualKey('A'), u'A');
    EXPECT_EQ(GetCharFromVirtualKey('1'), u'!');
    input.KeyUp(VK_SHIFT);
}

TEST_F(InputHelpers, DrawDefaultMenuItemIgnoresTheItemsOwnDrawing)
{
    auto* item = make<TMenuItem>(Application);
    item->SetCaption(u"Open");
    item->SetChecked(true);
    int advanced = 0;
    // The handler paints the whole rectangle red and counts its calls. The count must still be
    // zero after both draws.
    item->OnAdvancedDrawItem = [&](TObject*, TCanvas* canvas, TRect rect, TOwnerDrawState)
    {
        ++advanced;
        canvas->Brush()->SetColor(clRed);
        canvas->FillRect(rect);
    };
    const TRect rect(0, 0, 120, 20);
    TBitmap expected, drawn;
    for (TBitmap* b : {&expected, &drawn})
        b->SetSize(120, 20);
    DrawMenuItem(item, expected.Canvas(), rect, TOwnerDrawState{odSelected});
    DrawDefaultMenuItem(item, drawn.Canvas(), rect, TOwnerDrawState{odSelected});
    EXPECT_EQ(advanced, 0);
    // Every pixel must match the drawing made by DrawMenuItem. At least one pixel must differ from
    // white, so two blank bitmaps cannot pass as a match.
    int inked = 0;
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 120; ++x)
        {
            ASSERT_EQ(drawn.Canvas()->Pixels(x, y), expected.Canvas()->Pixels(x, y)) << x << "," << y;
            inked += drawn.Canvas()->Pixels(x, y) != clWhite;
        }
    EXPECT_GT(inked, 0);
    DrawDefaultMenuItem(nullptr, drawn.Canvas(), rect, TOwnerDrawState());
    delete item;
}

} // namespace
