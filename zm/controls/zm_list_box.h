#pragma once
// ZM_list_box: the library's list box. Colours by focus like the edits, Enter moves to the next
// control, and a virtual mode that stores no strings: the list knows only how many items there
// are, asks OnGetData for the text of each item it needs and tells OnTopIndexChanged when the
// first visible item changed (before the texts of the new items are asked for).

#include "platform/controls/list_box.h"
#include "zm/controls/zm_grid_capability.h"

// Supplies the text of an item (in the system code page) and, when color is given, its colour.
using TGetDataEvent =
    Closure<void(TWinControl* sender, int index, int column, AnsiString& text, TColor* color)>;
using TTopIndexChanged = Closure<void(TObject* sender, int oldTop, int newTop)>;

class ZM_list_box : public TListBox
{
public:
    explicit ZM_list_box(TComponent* owner);

    static const pal::PropertyTable& StaticProperties();
    const pal::PropertyTable* PublishedProperties() const override { return &StaticProperties(); }

    bool Virtual() const { return m_virtual; }
    // Re-creates the window (the styles differ) unless the list box is being read from a stream.
    void set_virtual(bool value);
    // The items of the virtual list, else the number of items.
    int get_count();
    // Negative counts are taken as 0.
    void set_count(int n);
    TColor get_color(int index) const { return index >= 0 && index < 4 ? m_colors[index] : clNone; }
    void set_color(int index, TColor color);
    // The text of an item in textBuffer: from OnGetData in virtual mode, else the item's text in
    // the system code page (EStringListError for an index without an item).
    const char* GetString(int index, int column, TColor* color);
    void select_next() { zm_select_next(this); }
    void Update() override;
    void WndProc(TMessage& message) override;

    TGetDataEvent OnGetData;
    TTopIndexChanged OnTopIndexChanged;

protected:
    void CreateParams(TCreateParams& params) override;
    void CreateWnd() override;
    void DoEnter() override;
    void DoExit() override;
    void KeyPress(WideChar& key) override;
    // A virtual list is never cleared by Items.Clear (Count 0 empties it).
    void ResetContent() override;

private:
    // Fires OnTopIndexChanged when the first visible item moved since it was last seen; true then.
    bool CheckTopIndex();
    void AnswerText(TMessage& message);

    bool m_virtual = false;
    int m_count = 0;
    AnsiString m_textBuffer;
    TColor m_colors[4] = {clWindowText, clWindow, clWindowText, clWindow};
    // Per list box: the last top index seen and whether OnTopIndexChanged is running.
    int m_topIndex = 0;
    bool m_block = false;
    // The length answered by the last LB_GETTEXTLEN and its item: the caller's buffer for the
    // following LB_GETTEXT holds that many characters and the terminating zero.
    int m_lengthIndex = -1;
    int m_length = 0;
};
