#pragma once
// The topics window's field grid: the current topic's fields as names and values, a row of its
// table (gui/field_grid_rows.h) for each, edited in place with line edits, value-list combo boxes
// and a date picker, or through dialogs. Every edit goes to the topic store, made on the topic whose
// editor was open.

#include <functional>

#include "gui/field_grid_rows.h"
#include "model/comment_file.h"
#include "platform/controls/controls.h"
#include "platform/rtl/classes.h"

class CommandScope;
struct GridCellData;
class Plugin;
class TCanvas;
class TCustomComboBox;
class Tfrm_topics;
class Topic;
struct TopicsWindowState;
class ZM_common_grid;

// Gives a column (by id) its editor; one the column holds already is left as it is, open or not.
void SetColumnEditor(ZM_common_grid* grid, int colId, TWinControl* editor);

// The GUID of a related-topic reference: that of "title (GUID)" whatever the title, or the whole
// text when it is no such reference (a bare GUID).
UnicodeString GetGuid(UnicodeString text);

class FieldGridView
{
public:
    FieldGridView(Tfrm_topics& form, TopicsWindowState& state, Plugin* plugin);

    // Fills the grid: built once, on the title. A refresh of the topic shown keeps the user's cell
    // (keepCell); another topic shown puts its title current and in view.
    void Init(bool keepCell);
    void FocusTitle();
    // The value columns take the free width, or keep their own where it is narrow.
    void ResizeGridInfo();
    // Makes a cell current (no selection events) with its row's editors.
    void FocusCell(int col, int row);
    // The editors of a row (-1: the current row) for the value columns.
    void AssignEditors(int row);
    // Opens what edits a cell: its dialog, or its in-place editor.
    void OpenCellEditor(int colId, int row);
    bool CanEditCell(int colId, int row);
    // The in-place editor of a field cell; null for none or a dialog.
    TWinControl* Editor(FieldEditor editor);

    // ---- Events
    void gridInfoOnCellData(TObject* sender, GridCellData& cell);
    void gridInfoOnCellTextRect(TObject* sender, TRect& textRect, GridCellData& cell);
    void gridInfoOnCellFinish(TObject* sender, TCanvas* canvas, TRect rect, GridCellData& cell);
    void gridInfoOnCellSetRowHeight(TObject* sender, int row, int& height);
    void gridInfoOnSelectCell(TObject* sender, int col, int row, bool& canSelect);
    void gridInfoOnBeforeMouseDown(TObject* sender, TMouseButton button, TShiftState shift, int x, int y);
    void gridInfoOnEnter(TObject* sender);
    void gridInfoOnExit(TObject* sender);
    void editTitleOnExit(TObject* sender, bool& value);
    void editDescriptionOnExit(TObject* sender, bool& value);
    void editAssignedToOnExit(TObject* sender, bool& value);
    void editBimsnippetReferenceExit(TObject* sender, bool& value);
    // The value-list combo boxes: the list opens on the field's value; leaving it sets the field.
    void ListComboEnter(FieldEditor editor);
    void ListComboExit(FieldEditor editor);
    void comboOnKeyDown(TObject* sender, WORD& key, TShiftState shift);
    void comboOnCloseUp(TObject* sender);
    void editDueDateChange(TObject* sender);
    void editDueDateOnExit(TObject* sender);
    void editDueDateOnKeyDown(TObject* sender, WORD& key, TShiftState shift);
    // Why a due date typed was not stored: the date or the time typed is none, or the date is the
    // one that stands for no due date.
    enum class DueDateRefusal : WPARAM
    {
        NoDate,
        NoTime,
        NoDueDate
    };
    // Tells the user why the due date typed was refused, so the due date was kept.
    void TellDueDateRefused(DueDateRefusal why);

private:
    void UpdateCellEditorState(GridCellData& cell);
    // Fills the due-date picker as it opens on its cell.
    void OpenDueDate(GridCellData& cell);
    void LoadListToCombo(TCustomComboBox* combo, TopicList::Enum list, const UnicodeString& current);
    // An edit of a topic: the store makes it (none: made already), then its label and the window
    // are refreshed.
    void TopicEdited(Topic* topic, bool tooltip, const std::function<void(Topic&)>& edit);
    // Runs a dialog of the held topic; the topic found again after OK, else null.
    Topic* RunDialog(CommandScope& held, const std::function<bool()>& dialog);
    void ShowLabelsEditor();
    void ShowDocumentReferenceEditor();
    void ShowDocumentRelatedTopicEditor();

    Tfrm_topics& m_form;
    TopicsWindowState& m_state;
    Plugin* m_plugin;
    bool m_built = false;
};
