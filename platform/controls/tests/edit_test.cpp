// The edit engine through real input: typing, selection, clipboard, undo, limits, EN_CHANGE
// reflection, memos with wrapped lines.

#include "platform/controls/forms.h"
#include "platform/controls/stdctrls.h"
#include "platform/testkit/ui_test.h"

namespace
{

class EditTest : public testkit::UiTest
{
protected:
    void SetUp() override
    {
        UiTest::SetUp();
        form = NewForm(300, 200);
        edit = Add<TEdit>(form, 10, 10, 150, 21);
        edit->OnChange = [this](TObject*) { ++changes; };
        form->Show();
        input.Pump();
    }
    TForm* form = nullptr;
    TEdit* edit = nullptr;
    int changes = 0;
};

TEST_F(EditTest, TypingPolishLettersGoesThroughWmCharIntoTheText)
{
    std::vector<char16_t> keys;
    edit->OnKeyPress = [&](TObject*, WideChar& key) { keys.push_back(key); };
    // The text has 17 characters, each one UTF-16 unit, so the key events, the OnChange count and
    // the final caret position are all expected to be 17.
    input.Type(u"Zażółć gęślą jaźń");
    EXPECT_EQ(edit->Text(), u"Zażółć gęślą jaźń");
    EXPECT_EQ(keys.size(), 17u);
    EXPECT_EQ(changes, 17) << "EN_CHANGE reflected as CN_COMMAND to Change/OnChange per keystroke";
    EXPECT_TRUE(edit->Modified());
    // A caret at 17 with no selection means it sits after the last typed character.
    EXPECT_EQ(edit->SelStart(), 17);
    Snapshot(form, u"edit_typed");
}

TEST_F(EditTest, AKeyPressHandlerCanSwallowOrReplaceAKey)
{
    edit->OnKeyPress = [](TObject*, WideChar& key)
    {
        // Setting key to 0 drops the character, and assigning another character makes the edit
        // insert that one instead, so "axb" is expected to end as "ąb".
        if (key == u'x') key = 0;
        if (key == u'a') key = u'ą';
    };
    input.Type(u"axb");
    EXPECT_EQ(edit->Text(), u"ąb");
}

TEST_F(EditTest, SettingTextRaisesOnChangeOnceAndResetsModified)
{
    // Unlike typing, SetText is expected to leave Modified false while still raising OnChange
    // once.
    edit->SetText(u"abc");
    EXPECT_EQ(changes, 1);
    EXPECT_FALSE(edit->Modified());
    edit->SetText(u"abc");
    EXPECT_EQ(changes, 1) << "no change, no event";
}

TEST_F(EditTest, ShiftArrowsAndMouseSelect)
{
    edit->SetText(u"hello world");
    // End puts the caret at 11, and each Shift+Left extends the selection one character leftward,
    // so two presses give start 9 and length 2, which is "ld".
    input.Press(VK_END);
    input.Press(VK_LEFT, TShiftState{ssShift});
    input.Press(VK_LEFT, TShiftState{ssShift});
    EXPECT_EQ(edit->SelStart(), 9);
    EXPECT_EQ(edit->SelLength(), 2);
    EXPECT_EQ(edit->SelText(), u"ld");
    // Ctrl+Shift+Left extends the selection to the start of the word, so it now covers 6..11.
    input.Press(VK_LEFT, TShiftState{ssShift, ssCtrl});
    EXPECT_EQ(edit->SelText(), u"world");
    input.Press(VK_HOME, TShiftState{ssShift});
    EXPECT_EQ(edit->SelText(), u"hello world");
    // The caret was at 0 after Shift+Home, yet Right without Shift is expected to collapse the
    // selection at its right end, 11, not step to 1.
    input.Press(VK_RIGHT);
    EXPECT_EQ(edit->SelLength(), 0);
    EXPECT_EQ(edit->SelStart(), 11);

    // Fixed-metrics font: 7 px a character, text from the left margin.
    RECT fr;
    // EM_GETRECT returns the formatting rectangle, and its left edge is where character 0 starts.
    SendMessageW(edit->Handle(), EM_GETRECT, 0, reinterpret_cast<LPARAM>(&fr));
    int x0 = fr.left;
    // With 7 px characters, dragging from x0+14 to x0+49 covers the boxes of characters 2 through
    // 6, so the selection is expected to start at 2 and read "llo w".
    input.Drag(edit, TPoint(x0 + 7 * 2, 8), TPoint(x0 + 7 * 7, 8));
    EXPECT_EQ(edit->SelStart(), 2);
    EXPECT_EQ(edit->SelText(), u"llo w");
    // x0+56 falls in character 8, inside "world", so a double-click there is expected to select
    // the whole word.
    input.DoubleClick(edit, x0 + 7 * 8, 8);
    EXPECT_EQ(edit->SelText(), u"world");
    Snapshot(form, u"edit_selection");
    // Between two glyph boxes of the fixed-metrics font: the selection's background.
    EXPECT_EQ(testkit::PixelAt(edit, x0 + 7 * 8 + 6, fr.top + 5),
              static_cast<TColor>(ColorToRGB(clHighlight)));
    // x0+58 is 2 px into character 8's box, where the selected glyph is expected in the highlight
    // text colour.
    EXPECT_EQ(testkit::PixelAt(edit, x0 + 7 * 8 + 2, fr.top + 5),
              static_cast<TColor>(ColorToRGB(clHighlightText)));
    // Character 1 lies outside the selection, so its glyph is expected in the normal window text
    // colour.
    EXPECT_EQ(testkit::PixelAt(edit, x0 + 7 * 1 + 2, fr.top + 5),
              static_cast<TColor>(ColorToRGB(clWindowText)));
}

TEST_F(EditTest, ClipboardKeysAndUndo)
{
    input.Type(u"kot pies");
    // Ctrl+Shift+Left selects "pies" (4..8), and Ctrl+X removes it to the clipboard, leaving "kot
    // ".
    input.Press(VK_LEFT, TShiftState{ssShift, ssCtrl});
    input.Press(u'X', TShiftState{ssCtrl});
    EXPECT_EQ(edit->Text(), u"kot ");
    input.Press(VK_HOME);
    // Ctrl+V with the caret at 0 puts the clipboard text in front.
    input.Press(u'V', TShiftState{ssCtrl});
    EXPECT_EQ(edit->Text(), u"pieskot ");
    // The first Ctrl+Z reverts the paste; the test expects a single undo step, so the second
    // Ctrl+Z reverts that undo.
    input.Press(u'Z', TShiftState{ssCtrl});
    EXPECT_EQ(edit->Text(), u"kot ");
    input.Press(u'Z', TShiftState{ssCtrl});
    EXPECT_EQ(edit->Text(), u"pieskot ") << "undo again redoes";
    // Shift+Insert is a second paste key, putting "pies" into the text once more.
    input.Press(VK_INSERT, TShiftState{ssShift});
    EXPECT_EQ(edit->Text(), u"piespieskot ");
    // Ctrl+A selects the whole text, so that typing replaces it, and types nothing itself.
    input.Press(VK_HOME);
    input.Press(u'A', TShiftState{ssCtrl});
    // 12 is the whole length of "piespieskot ".
    EXPECT_EQ(edit->SelLength(), 12);
    input.Type(u"255");
    EXPECT_EQ(edit->Text(), u"255");
}

TEST_F(EditTest, LimitsCaseNumbersPasswordAndReadOnly)
{
    // With a limit of 4, every typed key after the fourth is expected to be dropped.
    edit->SetMaxLength(4);
    input.Type(u"abcdef");
    EXPECT_EQ(edit->Text(), u"abcd");
    // A limit of 0 removes the limit again.
    edit->SetMaxLength(0);
    edit->SetText(u"");
    edit->SetCharCase(ecUpperCase);
    // Upper-case conversion is expected to apply to non-ASCII letters as well.
    input.Type(u"łódź");
    EXPECT_EQ(edit->Text(), u"ŁÓDŹ");
    edit->SetText(u"");
    edit->SetCharCase(ecNormal);
    edit->SetNumbersOnly(true);
    // NumbersOnly drops the letter while both digits pass.
    input.Type(u"1a2");
    EXPECT_EQ(edit->Text(), u"12");
    edit->SetReadOnly(true);
    // While ReadOnly, both the typed character and Backspace are expected to leave the text as it
    // is.
    input.Type(u"3");
    input.Press(VK_BACK);
    EXPECT_EQ(edit->Text(), u"12");
    edit->SetReadOnly(false);
    edit->SetNumbersOnly(false);
    edit->SetPasswordChar(u'*');
    edit->SelectAll();
    // Here the test checks only that Ctrl+C on a masked edit leaves the text unchanged.
    input.Press(u'C', TShiftState{ssCtrl});
    EXPECT_EQ(edit->Text(), u"12");
}

TEST_F(EditTest, MarginsAndTheFormattingRectangle)
{
    // MAKELPARAM packs the left margin 5 into the low word and the right margin 20 into the high
    // word, so the rectangle should be the client rectangle inset by those amounts.
    SendMessageW(edit->Handle(), EM_SETMARGINS, EC_LEFTMARGIN | EC_RIGHTMARGIN, MAKELPARAM(5, 20));
    RECT fr, cr;
    SendMessageW(edit->Handle(), EM_GETRECT, 0, reinterpret_cast<LPARAM>(&fr));
    GetClientRect(edit->Handle(), &cr);
    EXPECT_EQ(fr.left, 5);
    EXPECT_EQ(fr.right, cr.right - 20);
    RECT mine{2, 3, 60, 16};
    // EM_SETRECTNP sets the rectangle without redrawing, and reading it back should give exactly
    // the rectangle that was set.
    SendMessageW(edit->Handle(), EM_SETRECTNP, 0, reinterpret_cast<LPARAM>(&mine));
    SendMessageW(edit->Handle(), EM_GETRECT, 0, reinterpret_cast<LPARAM>(&fr));
    EXPECT_EQ(TRect(fr), TRect(mine));
    // Horizontal scrolling keeps the caret inside the rectangle.
    input.Type(u"0123456789abcdefghij");
    POINT caret;
    GetCaretPos(&caret);
    EXPECT_LE(caret.x, mine.right);
    EXPECT_GE(caret.x, mine.left);
    EXPECT_GT(edit->Engine()->scrollX, 0);
}

TEST_F(EditTest, AutoSelectOnTabEntryButNotOnClick)
{
    TEdit* second = Add<TEdit>(form, 10, 40, 150, 21);
    second->SetText(u"abc");
    // Entering the second edit by Tab is expected to select all three characters of its text.
    input.Press(VK_TAB);
    EXPECT_TRUE(second->Focused());
    EXPECT_EQ(second->SelLength(), 3);
    // Focus goes back to the first edit first, so the click is a fresh entry; entering by mouse
    // places the caret and selects nothing.
    edit->SetFocus();
    input.Pump();
    input.Click(second, 5, 8);
    EXPECT_EQ(second->SelLength(), 0);
}

TEST_F(EditTest, TheContextMenuCopiesAndPastes)
{
    edit->SetText(u"abc");
    edit->SelectAll();
    // Each ChooseMenu is set up before the right click that opens the edit's context menu, which
    // it then answers with the named item.
    script.ChooseMenu(u"Copy");
    input.Click(edit, -1, -1, pal::MouseButton::Right);
    // With the caret at the end, 3, the paste appends the copied "abc".
    edit->SetSelStart(3);
    script.ChooseMenu(u"Paste");
    input.Click(edit, -1, -1, pal::MouseButton::Right);
    EXPECT_EQ(edit->Text(), u"abcabc");
    script.ChooseMenu(u"Select All");
    input.Click(edit, -1, -1, pal::MouseButton::Right);
    EXPECT_EQ(edit->SelLength(), 6);
}

// A character beyond U+FFFF (two UTF-16 units) is one character to the caret, to deletion and to
// selection, in a single-line edit and across a memo's line breaks.
TEST_F(EditTest, ASurrogatePairIsOneCharacterToTheCaretDeletionAndSelection)
{
    // Both characters lie beyond U+FFFF, so every position and length in the cases below counts
    // UTF-16 units, two for each of these characters.
    const std::u16string smile = u"\U0001F600", bird = u"\U0001F426";
    struct Case
    {
        const char* what;
        std::u16string text;
        std::vector<std::pair<UINT, TShiftState>> keys;
        std::u16string after;
        int selStart;
        int selLength;
    };
    // For example, in "Right over an emoji" the caret starts at 0, one Right passes 'a' to 1, and
    // the next passes both units of the smile to 3.
    const Case cases[] = {
        {"Backspace after an emoji", u"a" + smile, {{VK_END, {}}, {VK_BACK, {}}}, u"a", 1, 0},
        {"Delete before an emoji", smile + u"b", {{VK_HOME, {}}, {VK_DELETE, {}}}, u"b", 0, 0},
        {"Backspace after two emoji", smile + bird, {{VK_END, {}}, {VK_BACK, {}}}, smile, 2, 0},
        {"Right over an emoji",
         u"a" + smile + u"b",
         {{VK_HOME, {}}, {VK_RIGHT, {}}, {VK_RIGHT, {}}},
         u"a" + smile + u"b",
         3,
         0},
        {"Left over an emoji",
         u"a" + smile + u"b",
         {{VK_END, {}}, {VK_LEFT, {}}, {VK_LEFT, {}}},
         u"a" + smile + u"b",
         1,
         0},
        {"Shift+Left selects the emoji whole",
         u"a" + smile,
         {{VK_END, {}}, {VK_LEFT, TShiftState{ssShift}}},
         u"a" + smile,
         1,
         2},
        {"Shift+Right then Delete",
         smile + smile,
         {{VK_HOME, {}}, {VK_RIGHT, TShiftState{ssShift}}, {VK_DELETE, {}}},
         smile,
         0,
         0},
        {"Up and Down of a single line step as Left and Right",
         u"a" + smile,
         {{VK_END, {}}, {VK_UP, {}}, {VK_DOWN, {}}, {VK_UP, {}}},
         u"a" + smile,
         1,
         0},
    };
    for (const Case& c : cases)
    {
        // SCOPED_TRACE labels any failure with the case that produced it.
        SCOPED_TRACE(c.what);
        edit->SetText(c.text);
        // Each case refocuses and pumps so its key presses reach the edit.
        edit->SetFocus();
        input.Pump();
        for (const auto& [vk, shift] : c.keys)
            input.Press(vk, shift);
        EXPECT_EQ(edit->Text(), c.after);
        EXPECT_EQ(edit->SelStart(), c.selStart);
        EXPECT_EQ(edit->SelLength(), c.selLength);
    }

    // Typed, the halves come one at a time; one Backspace takes the character back whole.
    edit->SetText(u"");
    input.Type(u"x" + bird);
    EXPECT_EQ(edit->Text(), u"x" + bird);
    // One Backspace removes both units of the bird, taking the length from 3 to 1.
    input.Press(VK_BACK);
    EXPECT_EQ(edit->Text(), u"x");
    // A position between the halves is taken back to the character's start.
    edit->SetText(u"a" + smile + u"b");
    // 2 is between the smile's units at 1 and 2, and the edit is expected to move it back to 1.
    SendMessageW(edit->Handle(), EM_SETSEL, 2, 2);
    EXPECT_EQ(edit->SelStart(), 1);
    // A limit that has room for one half only takes neither.
    edit->SetText(u"ab");
    // "ab" with a limit of 3 leaves room for one unit, and the two-unit smile must be refused
    // whole rather than split.
    edit->SetMaxLength(3);
    edit->SetSelStart(2);
    SendMessageW(edit->Handle(), EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(smile.c_str()));
    EXPECT_EQ(edit->Text(), u"ab");
}

// The fixture adds nothing, and each memo test builds its own form.
class MemoTest : public testkit::UiTest
{
};

TEST_F(MemoTest, BackspaceTakesAnEmojiAndThenTheLineBreakBeforeIt)
{
    TForm* form = NewForm(300, 200);
    TMemo* memo = Add<TMemo>(form, 10, 10, 200, 100);
    form->Show();
    // The text is 'a', CR LF and the two-unit smile, 5 units in all.
    memo->SetText(u"a\r\n\U0001F600");
    memo->SetFocus();
    input.Pump();
    input.Press(VK_END, TShiftState{ssCtrl});
    // The first Backspace takes both units of the smile, and the second takes CR and LF together.
    input.Press(VK_BACK);
    EXPECT_EQ(memo->Text(), u"a\r\n");
    input.Press(VK_BACK);
    EXPECT_EQ(memo->Text(), u"a");
}

TEST_F(MemoTest, WrappedLinesAndCaretUpDownKeepTheColumn)
{
    TForm* form = NewForm(300, 200);
    // 7 * 10 + 8 gives the memo room for about ten 7 px columns; the assert below checks the count
    // that really fits.
    TMemo* memo = Add<TMemo>(form, 10, 10, 7 * 10 + 8, 120);
    form->Show();
    input.Pump();
    RECT fr;
    SendMessageW(memo->Handle(), EM_GETRECT, 0, reinterpret_cast<LPARAM>(&fr));
    // columns is how many whole 7 px characters fit in the formatting rectangle; the wrap and
    // column expectations below depend on it.
    int columns = (fr.right - fr.left) / 7;
    ASSERT_GE(columns, 9);
    // "aaaa bbbb cccc" wraps after the blanks that fit.
    memo->SetText(u"aaaa bbbb cccc dddd\r\nxy");
    // The Lines count is expected to match the control's own EM_GETLINECOUNT, which counts wrapped
    // lines.
    EXPECT_EQ(memo->Lines()->Count(), static_cast<int>(SendMessageW(memo->Handle(), EM_GETLINECOUNT, 0, 0)));
    int lines = memo->Lines()->Count();
    EXPECT_GE(lines, 3) << "a long line counts as its wrapped lines";
    EXPECT_EQ(memo->Lines()->Strings(lines - 1), u"xy");
    memo->SetFocus();
    input.Pump();
    input.Press(VK_HOME, TShiftState{ssCtrl});
    input.Press(VK_RIGHT);
    input.Press(VK_RIGHT);
    input.Press(VK_DOWN);
    TPoint p = memo->CaretPos();
    EXPECT_EQ(p.y, 1);
    EXPECT_EQ(p.x, 2);
    input.Press(VK_END, TShiftState{ssCtrl});
    // Ctrl+End lands at column 2 of "xy", and Up keeps that column on the line above.
    input.Press(VK_UP);
    EXPECT_EQ(memo->CaretPos().y, lines - 2);
    EXPECT_EQ(memo->CaretPos().x, 2) << "the column of the line below is kept";
    int breaks = memo->Text().Length() - UnicodeString(memo->Text()).Length();
    std::u16string before = memo->Text().u16();
    // A typed CR should insert two units, CR and LF, and add exactly one line.
    input.Type(u"\r");
    EXPECT_EQ(memo->Text().Length(), static_cast<int>(before.size()) + 2 + breaks) << "Enter inserts CR LF";
    EXPECT_EQ(memo->Lines()->Count(), lines + 1);
    Snapshot(form, u"memo_wrapped");
}

TEST_F(MemoTest, LinesEditTheTextAndTabsFollowWantTabs)
{
    TForm* form = NewForm(300, 200);
    TMemo* memo = Add<TMemo>(form, 10, 10, 200, 100);
    // With wrapping off, each entry in Lines is one CR LF separated line of Text.
    memo->SetWordWrap(false);
    TEdit* next = Add<TEdit>(form, 10, 120, 100, 21);
    form->Show();
    input.Pump();
    memo->Lines()->Add(u"one");
    memo->Lines()->Add(u"two");
    // Insert(1) places "between" before "two", and the join uses CR LF without a trailing break.
    memo->Lines()->Insert(1, u"between");
    EXPECT_EQ(memo->Text(), u"one\r\nbetween\r\ntwo");
    memo->Lines()->Delete(0);
    EXPECT_EQ(memo->Lines()->Count(), 2);
    memo->SetFocus();
    input.Pump();
    // Without WantTabs, Tab leaves the memo for the next control in tab order, here next.
    input.Press(VK_TAB);
    EXPECT_TRUE(next->Focused()) << "Tab moves on without WantTabs";
    memo->SetWantTabs(true);
    memo->SetFocus();
    input.Pump();
    input.Press(VK_TAB);
    EXPECT_TRUE(memo->Focused());
    // Pos returns 0 when absent, so a nonzero value shows the Tab went into the text.
    EXPECT_NE(memo->Text().Pos(u"\t"), 0);
}

} // namespace
