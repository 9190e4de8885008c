#pragma once
// The library's combo box and date field: colours by focus, Esc restoring the value of the entry,
// Enter moving on, and the editor's side of in-grid editing.

#include "platform/controls/combo_box.h"
#include "platform/controls/date_picker.h"
#include "zm/controls/zm_grid_capability.h"
#include "zm/controls/zm_insert_mode.h"

class ZM_combo : public TCustomComboBox, public ZM_insert_mode_control
{
public:
    explicit ZM_combo(TComponent* owner);
    static const pal::PropertyTable& StaticProperties();
    const pal::PropertyTable* PublishedProperties() const override { return &StaticProperties(); }
    // Makes the class known to the component streaming (the palette page "ZM").
    static void Register();

    bool AutoSelect() const { return m_autoSelect; }
    void SetAutoSelect(bool value) { m_autoSelect = value; }
    int ComboHeight() const { return m_comboHeight; }
    void set_combo_height(int height);
    TColor get_color(int index) const { return m_colors[index]; }
    // Takes effect at the next entry or exit.
    void set_color(int index, TColor color);
    void set_insert_mode(bool insert) override { m_insertMode = insert; }
    bool InsertMode() const override { return m_insertMode; }
    ZM_grid_capability& capability() { return m_capability; }
    void select_next() { zm_select_next(this); }

    virtual void save_contents() { m_savedText = Text(); }
    virtual void return_contents() { SetText(m_savedText); }

protected:
    void CreateHandle() override;
    void DrawItem(int index, const TRect& rect, TOwnerDrawState state) override;
    void DoEnter() override;
    void DoExit() override;
    void KeyDown(WORD& key, TShiftState shift) override;
    void KeyPress(WideChar& key) override;

private:
    UnicodeString m_savedText;
    UnicodeString m_overwriteText;
    bool m_autoSelect = true;
    int m_comboHeight = 15;
    TColor m_colors[4] = {clWindowText, clWindow, clWindowText, clWindow};
    bool m_insertMode = true;
    ZM_grid_capability m_capability{this};
};

// Not one of the edits the form-wide typing-mode switch reaches: the picker keeps its own mode.
class ZM_date_picker : public TDateTimePicker
{
public:
    explicit ZM_date_picker(TComponent* owner) : TDateTimePicker(owner) {}
    static const pal::PropertyTable& StaticProperties();
    const pal::PropertyTable* PublishedProperties() const override { return &StaticProperties(); }
    static void Register();

    int ComboHeight() const { return m_comboHeight; }
    void set_combo_height(int height);
    bool Aborted() const { return m_aborted; }
    TColor get_color(int index) const { return m_colors[index]; }
    void set_color(int index, TColor color);
    // Stored only: typing in the picker does not depend on it.
    void set_insert_mode(bool insert) { m_insertMode = insert; }
    bool InsertMode() const { return m_insertMode; }
    ZM_grid_capability& capability() { return m_capability; }
    void select_next() { zm_select_next(this); }

    // The value is kept with its text and given back whole: the text shows neither the time of a
    // date nor always a year's century.
    virtual void save_contents()
    {
        m_savedText = Text();
        m_savedValue = DateTime();
    }
    virtual void return_contents() { SetDateTime(m_savedValue); }

protected:
    void CreateHandle() override;
    void DoEnter() override;
    void DoExit() override;
    void KeyDown(WORD& key, TShiftState shift) override;
    void KeyPress(WideChar& key) override;

private:
    UnicodeString m_savedText;
    TDateTime m_savedValue;
    int m_comboHeight = 15;
    bool m_aborted = false;
    TColor m_colors[4] = {clWindowText, clWindow, clWindowText, clWindow};
    bool m_insertMode = true;
    ZM_grid_capability m_capability{this};
};
