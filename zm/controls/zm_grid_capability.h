#pragma once
// The editor's half of in-place editing: every control that may serve as a column editor of the
// editors grid embeds one ZM_grid_capability. Detached (on a form) it only swallows Enter;
// attached, the keys that end an edit become a request to the grid, and the editor's exit hands
// control back to the grid.

#include "platform/controls/controls.h"

// Posted to the grid when an editor is left with a key.
constexpr UINT WM_ZM_EDITOR_KEY = WM_USER + 100; // 1124

// What an editor needs of the grid it edits for; the editors grid implements it.
class ZM_editor_host
{
public:
    virtual ~ZM_editor_host() = default;
    // The grid as a windowed control.
    virtual TWinControl* host_control() = 0;
    // Takes the editor out of every column.
    virtual void RemoveEditor(TWinControl* editor) = 0;
    virtual void set_last_key(WORD key) = 0;
    // Moves the cursor by the last key (the editor was hidden).
    virtual void editor_exit() = 0;
    // Measures the row again (with the open editor's text when forEditor); the new height.
    virtual int UpdateRowHeight(int row, bool forEditor) = 0;
    virtual int current_row() = 0;
    virtual void host_key_down(WORD& key, TShiftState shift) = 0;
};

class ZM_grid_capability
{
public:
    explicit ZM_grid_capability(TWinControl* control) : control(control) {}
    ~ZM_grid_capability();
    ZM_grid_capability(const ZM_grid_capability&) = delete;
    ZM_grid_capability& operator=(const ZM_grid_capability&) = delete;

    void set_grid(ZM_editor_host* host);
    ZM_editor_host* get_grid() const { return grid; }
    WORD get_key() const { return key; }
    static void remove_Ctl3D(TWinControl* control);
    // Attached, Tab, Enter, Esc, Up and Down are recorded and posted to the grid (true);
    // any other key clears the recorded one (false). Detached: false.
    bool key_down(WORD& key, TShiftState shift);
    // Enter becomes 0 (beeping when BeepOnEnter is set); always false.
    bool key_press(WideChar& key);
    // After an allowed exit: hidden, the grid moves its cursor on.
    void do_exit();
    // While set, the control is neither entered nor left (CM_ENTER, CM_EXIT): the grid hides it
    // with its cell scrolled out of view and shows it again, its edit going on.
    void set_quiet(bool value) { quiet = value; }

    static bool BeepOnEnter;

private:
    // Attached, the control asks for Tab (CM_WANTSPECIALKEY), so that Tab reaches its KeyDown
    // instead of the form's tab order, and the Tab character that follows is not typed.
    void hook();
    void unhook();
    void window_proc(TMessage& message);

    ZM_editor_host* grid = nullptr;
    TWinControl* control;
    // The wheel and the page keys scroll the grid (unless the control's own list is down).
    bool scrolls_grid() const;

    WORD key = 0;
    TShiftState shift;
    Closure<void(TMessage&)> savedWindowProc;
    bool hooked = false;
    bool quiet = false;
};

// Whether a typed character opens a grid cell's editor: Backspace and every printable character,
// letters beyond Latin-1 included.
bool zm_is_editor_key(WideChar key);

// The focus to the next control in tab order of the control's form that has a tab stop and can
// take the focus (wrapping once round); nothing when there is none.
void zm_select_next(TWinControl* control);
