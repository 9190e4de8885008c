#pragma once
// TSizeForm: the base of the library's dialogs. It keeps a minimum client size while the user
// drags the frame, tells how much the form grew since the last look, hands the screen and print
// font tables to the application's design callback when shown, asks the application once at
// creation whether edits start in insert mode, and raises is_window_sizing while it is moved or
// sized.

#include "zm/controls/text_elem.h"
#include "zm/controls/zm_form.h"

class ZM_Panel;

enum MIN_VALUE_type : int
{
    MIN_HEIGHT = 0,
    MIN_WIDTH = 1
};

using TUpdateDesignProc = void (*)(TControl* control, bool, ZM_FONT* screenFonts, TEXT_ELEM* screenElems,
                                   ZM_FONT* printFonts, TEXT_ELEM* printElems);

class TSizeForm : public TZMForm
{
public:
    TSizeForm();
    explicit TSizeForm(bool dummy);
    explicit TSizeForm(TComponent* owner);
    ~TSizeForm() override;

    void AfterConstruction() override;
    void WndProc(TMessage& message) override;

    // The minimums, and the present outer size as the last measured one.
    void construct_form(int minWidth, int minHeight);
    // The change of the outer size since the last measure (after reset_dimentions).
    void size_dxdy(int& dx, int& dy);
    // Width and Height raised to the minimums.
    void reset_dimentions();
    void set_min_dimentions(int value, MIN_VALUE_type which);
    int get_min_dimentions(MIN_VALUE_type which) const;
    void SelectTabStopped(TWinControl* current, bool forward);

    static void set_default_elem_font(TUpdateDesignProc callback, ZM_FONT* screenFonts,
                                      TEXT_ELEM* screenElems, ZM_FONT* printFonts, TEXT_ELEM* printElems);
    void set_elem_font(ZM_FONT* screenFonts, TEXT_ELEM* screenElems, ZM_FONT* printFonts,
                       TEXT_ELEM* printElems);

    virtual void update_design();
    virtual void update_design_control(TControl* control);
    virtual void set_insert_mode(bool insert);

    TWinControl* get_active_control();
    // Activates the control unless it or a parent on the way to its form is hidden or disabled.
    void set_active_control(TWinControl* control);

    ZM_Panel* DebugNamePanel() const { return debugNamePanel; }

    static bool isDebugMode;
    static ZM_FONT* m_stat_fnt_scr;
    static TEXT_ELEM* m_stat_elem_scr;
    static ZM_FONT* m_stat_fnt_prnt;
    static TEXT_ELEM* m_stat_elem_prnt;
    static TUpdateDesignProc m_stat_update_design;

protected:
    void CreateWnd() override;
    void DoShow() override;

    int lastWidth = 0;
    int lastHeight = 0;
    int minWidth = 0;
    int minHeight = 0;
    ZM_FONT* printFonts = nullptr;
    TEXT_ELEM* printElems = nullptr;
    ZM_Panel* debugNamePanel = nullptr;
    ZM_FONT* screenFonts = nullptr;
    TEXT_ELEM* screenElems = nullptr;

private:
    void Initialize();
    void KeepMinimumSize(int edge, RECT& rect);
};
