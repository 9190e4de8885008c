#pragma once
// The document-reference editor: the topic's document references listed by their referenced
// document, each editable with its description and external flag; references added and removed.
// The dialog works on copies: OK puts them in the place of the references it was given, Cancel
// leaves those alone.

#include <memory>
#include <vector>

#include "model/document_reference.h"
#include "platform/controls/forms.h"
#include "platform/controls/list_box.h"
#include "platform/controls/stdctrls.h"
#include "platform/gfx/image_list.h"

class Plugin;
class TPanel;
class ZM_custom_button;
class ZM_multi_edit;
class ZM_Panel;

using DocumentReferences = std::vector<std::unique_ptr<DocumentReference>>;

class TEditDocumentReference : public TForm
{
public:
    // The dialog owned by owner, shown modally; true after OK, when the references given are the
    // edited ones.
    static bool execute(TForm* owner, Plugin* plugin, DocumentReferences* references);

    TEditDocumentReference(TForm* owner, Plugin* plugin, DocumentReferences* references);
    ~TEditDocumentReference() override;

    // Events that delete or replace topics wait while the dialog is open.
    int ShowModal() override;

    // The references given become the edited ones.
    void ApplyReferences();
    void Localization();
    void UpdateGuiColors();
    void FormShow(TObject* sender);
    void UpdateDocumentReferenceContent();
    void buttonAddClick(TObject* sender);
    void buttonRemoveClick(TObject* sender);
    void ReferencedDocumentListClick(TObject* sender);
    void IsExternalClick(TObject* sender);
    void editReferencedDocumentExit(TObject* sender, bool& value);
    void editDocumentDescriptionExit(TObject* sender, bool& value);

    // The edited references, in list order.
    const DocumentReferences& References() const { return m_references; }

    // The text of a new reference's document.
    static const char16_t* const PlaceholderDocument;

    ZM_Panel* panelMain;
    ZM_Panel* panelEdit;
    TPanel* listPanel;
    TListBox* ReferencedDocumentList;
    ZM_multi_edit* editReferencedDocument;
    ZM_multi_edit* editDocumentDescription;
    TCheckBox* IsExternal;
    ZM_Panel* panelBottom;
    ZM_custom_button* buttonAdd;
    ZM_custom_button* buttonRemove;
    ZM_Panel* panelButtons;
    TButton* buttonOk;
    TButton* buttonCancel;
    std::unique_ptr<TImageList> images;

private:
    // The reference whose texts the edits hold (-1: none), the line selected with it.
    void Show(int index);
    void EnableEditing(bool enabled);

    DocumentReferences* m_target;
    DocumentReferences m_references;
    int m_shown = -1;
    Plugin* m_plugin;
    void* pid;
};
