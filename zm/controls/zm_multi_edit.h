#pragma once
// The library's multi-line edit: a memo with the behaviour of the standard edit (colours by focus,
// overwrite typing, Esc, Ctrl+A, F4 and the button, an exit event that may keep the focus), line
// breaks folded into blanks when asked, and Up and Down that may leave an in-grid editor.

#include "zm/controls/zm_edits.h"

class ZM_multi_edit : public TCustomMemo, public ZM_insert_mode_control, public ZM_multi_edit_base
{
public:
    explicit ZM_multi_edit(TComponent* owner);
    static const pal::PropertyTable& StaticProperties();
    const pal::PropertyTable* PublishedProperties() const override { return &StaticProperties(); }
    // Makes the class known to the component streaming (the palette page "ZM").
    static void Register();

    TExpandEvent OnExit;

    UnicodeString getText() const;
    void setText(const UnicodeString& text);
    bool FlushReturns() const { return m_flushReturns; }
    void set_flush_ret(bool value);
    // Every run of CR and LF becomes one blank; trailing blanks and control characters go.
    static void flush_return(UnicodeString& text);
    bool ArrowGoToNextCtrl() const { return m_arrowGoToNextCtrl; }
    void SetArrowGoToNextCtrl(bool value) { m_arrowGoToNextCtrl = value; }
    TColor get_color(int index) const { return m_colors[index]; }
    void set_color(int index, TColor color);
    void set_insert_mode(bool insert) override { m_insertMode = insert; }
    bool InsertMode() const override { return m_insertMode; }
    bool get_show_button() const { return m_button->Visible(); }
    void set_show_button(bool show) { m_button->SetVisible(show); }
    ZM_edit_button* Button() const { return m_button; }
    bool Aborted() const { return m_aborted; }
    bool DefaultPopup() const { return m_defaultPopup; }
    void SetDefaultPopup(bool value) { m_defaultPopup = value; }
    ZM_grid_capability& capability() { return m_capability; }
    void remove_scroll_bars() override { SetScrollBars(ssNone); }
    void select_next() { zm_select_next(this); }
    void Update() override;
    void WndProc(TMessage& message) override;
    void SetEditRect();
    void draw_border(HDC device, RECT& rect);

    virtual void save_contents() { m_savedText = getText(); }
    virtual void return_contents() { setText(m_savedText); }

protected:
    void CreateWnd() override;
    void DoEnter() override;
    void DoExit() override;
    void KeyDown(WORD& key, TShiftState shift) override;
    void KeyPress(WideChar& key) override;
    void Change() override;

private:
    bool m_entered = false;
    UnicodeString m_savedText;
    UnicodeString m_overwriteText;
    ZM_edit_button* m_button = nullptr;
    bool m_arrowGoToNextCtrl = false;
    TColor m_colors[6] = {clWindowText, clWindow, clWindowText, clWindow, cl3DDkShadow, cl3DDkShadow};
    bool m_flushReturns = false;
    bool m_insertMode = true;
    bool m_saveOnEnter = true;
    bool m_aborted = false;
    bool m_defaultPopup = false;
    ZM_grid_capability m_capability{this};
};
