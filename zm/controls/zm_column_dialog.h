#pragma once
// ZM::TColumnDialog: the modal dialog in which the user of a plan chart reorders its columns and
// switches them on and off. Built in code on the sizeable form base; opened by
// ZM::TColumns::ShowDialog, which loads the columns into it and, after OK, writes the result back.

#include "platform/controls/comctrls.h"
#include "platform/controls/stdctrls.h"
#include "zm/controls/zm_custom_button.h"
#include "zm/controls/zm_panel.h"
#include "zm/controls/zm_plan_columns.h"
#include "zm/controls/zm_size_form.h"

namespace ZM
{

class TColumnDialog : public TSizeForm
{
public:
    TColumnDialog();
    ~TColumnDialog() override;

    void setImages(TCustomImageList* list);
    void setCheckImages(TCustomImageList* list);
    void LoadColumns(TColumns* columns);
    bool Execute();
    void SaveColumns();
    TListItem* addItem(TColumn* column, int index);
    TColumn* getColumn(TListItem* item) const;
    TListItem* getLinkedItem(TListItem* item) const;
    void update_design() override;

    TListView* List() const { return m_list; }
    ZM_custom_button* UpButton() const { return m_up; }
    ZM_custom_button* DownButton() const { return m_down; }
    ZM_custom_button* DefaultButton() const { return m_default; }

    void listSelectItem(TObject* sender, TListItem* item, bool selected);
    void buttonUpClick(TObject* sender);
    void buttonDownClick(TObject* sender);
    void buttonDefaultClick(TObject* sender);
    void listMouseDown(TObject* sender, TMouseButton button, TShiftState shift, int x, int y);
    void listMouseUp(TObject* sender, TMouseButton button, TShiftState shift, int x, int y);

private:
    void MoveSelected(int delta);

    TCustomImageList* m_images = nullptr;
    TCustomImageList* m_checkImages = nullptr;
    TListItem* m_pressed = nullptr;
    TListView* m_list = nullptr;
    ZM_custom_button* m_up = nullptr;
    ZM_custom_button* m_down = nullptr;
    ZM_custom_button* m_default = nullptr;
};

} // namespace ZM
