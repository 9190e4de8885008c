#pragma once
// ZM_editors_grid: the standard grid with in-place editing. Each column may be given one editor
// control (a line or standard edit, the multi-line edit, the combo box or the date picker); the
// grid places it over the current cell, fills it from the cell record, keeps the cell's text in
// step with it while it is open and moves on to the next editable cell when the edit ends. The
// editor's half of the protocol is its embedded ZM_grid_capability.
//
// The class library's editor mode is only a switch here: its in-place edit is never left visible
// (CanEditShow shows the column's editor instead). Editing means that the current cell's editor
// control is open: visible, or hidden with its cell scrolled out of view.
//
// An open editor moves with its cell as the view scrolls (scroll bar, wheel, page keys): while the
// cell is out of view it is hidden and the grid has the keyboard, its edit going on; it shows again
// when the cell comes back, or when a key brings the cell back into view (the key goes on into it).
// While an editor is open the wheel and the page keys scroll the view rather than move the current
// cell, which would end the edit.

#include <vector>

#include "platform/rtl/published.h"
#include "zm/controls/zm_grid_capability.h"
#include "zm/controls/zm_standard_grid.h"

// Called when the cursor moves after an edit: the target cell may be changed.
using TSelectNextCellEvent =
    Closure<void(TObject* sender, int col, int row, int& newCol, int& newRow, char key)>;
// May refuse to open an editor for a typed character.
using TCanActivateEditorEvent = Closure<bool(TObject* sender, WideChar key)>;

class ZM_editors_grid : public ZM_standard_grid, public ZM_editor_host
{
public:
    explicit ZM_editors_grid(TComponent* owner);
    ~ZM_editors_grid() override;

    static const pal::PropertyTable& StaticProperties();
    const pal::PropertyTable* PublishedProperties() const override { return &StaticProperties(); }
    // Makes the class known to the component streaming (the palette page "TAVIN" of the form
    // designer).
    static void Register();

    // ---- Published
    bool DblClickActivateEditor() const { return m_dblClickActivateEditor; }
    void SetDblClickActivateEditor(bool value) { m_dblClickActivateEditor = value; }
    bool UseKeyPress() const { return m_useKeyPress; }
    void SetUseKeyPress(bool value) { m_useKeyPress = value; }

    TSelectNextCellEvent OnSelectNextCell;
    TCanActivateEditorEvent OnCanActivateEditor;
    TNotifyEvent OnBeforeDblClick;

    // ---- Virtual operations (slot order)
    // Ends editing in the grid after the editor was left (hidden): moves the cursor by lastKey.
    void editor_exit() override;
    virtual void select_next_cell(char key);
    // Brings the cell into view, then places, fills, shows and focuses its editor; false when none
    // was opened.
    virtual bool showEditor(int col, int row);
    virtual void setEditorRect(TRect rect);
    // The editor of a cell: the column's entry (the row is not used here).
    virtual TWinControl* getEditorForCell(int col, int row);

    // ---- Editor list
    // Ignored for a column at or beyond the column count. Null removes the column's editor. An
    // editor of a class that cannot edit in a grid raises Exception and leaves the column as it
    // was (its previous editor still attached).
    void setColEditors(int col, TWinControl* editor);
    TWinControl* getColEditors(int col) const;
    // Detaches the editor from every column that holds it (editors call it when destroyed).
    void RemoveEditor(TWinControl* editor) override;
    void clearEditorList();
    // The capability embedded in one of the editor classes; null for null; Exception otherwise.
    static ZM_grid_capability* getGridCapability(TWinControl* control);
    static void clearGridCapability(TWinControl* control);
    int ColEditorCount() const { return static_cast<int>(colEditors.size()); }

    // ---- Editing
    // The current cell's editor when it is visible, else null.
    TWinControl* getActiveEditor();
    // The current cell's editor when it is open: visible, or hidden with its cell out of view.
    TWinControl* getOpenEditor();
    TRect getEditorRect();
    // Moves the open editor with its cell: hidden while the cell is out of view, shown over it again
    // when it comes back.
    void updateEditorRect();
    // Closes an open editor before the selection moves; false when its exit refused.
    bool CheckFinishEditing(TWinControl* editor);
    // The grid and its parents up to its form are visible.
    bool isVisible();
    // Backspace and every printable character (letters beyond Latin-1 included).
    static bool isKeyThatActivateEditor(long key);
    void postEnterEditorMessage();
    void CancelMouseDown() { mouseDown = false; }
    bool IsMouseDown() const { return mouseDown; }
    int EditedCellState() const { return editedCellState; }
    WORD LastKey() const { return lastKey; }

    void setEditorValues();
    void setEditorMargins();
    void showAndFocusEditor();
    void sendLastPressedKey();
    void updateTextFromEditor();

    // ---- ZM_editor_host
    TWinControl* host_control() override { return this; }
    void set_last_key(WORD key) override { lastKey = key; }
    int UpdateRowHeight(int row, bool forEditor) override
    {
        return ZM_standard_grid::UpdateRowHeight(row, forEditor);
    }
    int current_row() override { return getRow(); }
    void host_key_down(WORD& key, TShiftState shift) override { KeyDown(key, shift); }

    // ---- Overridden family slots
    bool initCellDrawing(int col, int row, const TRect& rect, TGridDrawState drawState) override;
    void invokeCellDataEvent() override;
    void setValidData(bool value) override;
    // While the open editor's row is measured the grid still repaints (the standard grid does not
    // while it measures), so the row grows on screen as the editor's text does.
    void Invalidate() override;

protected:
    void WndProc(TMessage& message) override;
    bool CanEditShow() override;
    bool SelectCell(int col, int row) override;
    void KeyDown(WORD& key, TShiftState shift) override;
    void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override;
    void MouseUp(TMouseButton button, TShiftState shift, int x, int y) override;
    void DblClick() override;
    void ColWidthsChanged() override;
    void RowHeightsChanged() override;
    void TopLeftChanged() override;

    // A typed character: opens the editor or goes to the grid's own key handling.
    void charTyped(TMessage& message);
    // Switches the class library's editor mode off.
    void editorModeOff();
    // The open editor's cell left the view: the editor is hidden, neither left nor entered, and
    // the grid takes the keyboard. Back in view it shows and takes the keyboard again.
    void hideWithCell(TWinControl* editor);
    void showWithCell(TWinControl* editor);
    // Scrolls the hidden editor's cell back into view, which shows the editor.
    void bringEditorBack();
    // Scrolls the view by rows (up when negative), the current cell staying.
    void scrollRows(int rows);
    // The current cell prepared for its editor (editing set, 0x10 added with an editor); false
    // when the preparation refused.
    bool prepareEditedCell(int col, int row, TWinControl* editor);

    bool mouseDown = false;
    bool m_dblClickActivateEditor = false;
    bool m_useKeyPress = true;
    int editedCellState = 0;
    WORD lastKey = 0;
    // A press that selects without opening the editor is being handled.
    bool m_pressOnly = false;
    // The open editor hidden while its cell is out of view.
    TWinControl* m_hiddenEditor = nullptr;
    std::vector<TWinControl*> colEditors;
};
