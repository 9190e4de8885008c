/*
 * Edits a copy of a topic's document references. The constructor copies each reference into
 * m_references and lists its document at the same index of the list box; add and remove keep that
 * match. Selecting a line fills the edits through Show, which records the index in m_shown. Texts
 * return to the copy when an edit is left, and the external flag on each click. execute shows the
 * dialog and, after OK, writes back the last texts before moving the copies into the given vector.
 */
#include "gui/edit_document_reference.h"

#include "gui/dialog_layout.h"
#include "platform/controls/extctrls.h"
#include "plugin/command_scope.h"
#include "plugin/plugin.h"
#include "sdk/viewer_api.h"
#include "zm/controls/zm_custom_button.h"
#include "zm/controls/zm_multi_edit.h"
#include "zm/controls/zm_panel.h"

const char16_t* const TEditDocumentReference::PlaceholderDocument = u"https://www.example.com/document.pdf";

namespace
{

// The glyphs of Add and Remove: a green plus and a red minus, 20 x 20.
std::unique_ptr<TImageList> MakeButtonImages()
{
    auto images = std::make_unique<TImageList>(20, 20);
    for (int glyph = 0; glyph < 2; ++glyph)
    {
        TBitmap b;
        b.SetSize(20, 20);
        TCanvas* canvas = b.Canvas();
        // Fuchsia fills the background and is also the mask colour passed to AddMasked, so it
        // draws as transparent.
        canvas->Brush()->SetColor(clFuchsia);
        canvas->FillRect(TRect(0, 0, 20, 20));
        const TColor color = glyph == 0 ? static_cast<TColor>(0x2E8B2E) : static_cast<TColor>(0x2828C8);
        canvas->Brush()->SetColor(color);
        // Both glyphs share this 14 x 4 horizontal bar; the plus adds a vertical bar of the same
        // size across it.
        canvas->FillRect(TRect(3, 8, 17, 12));
        if (glyph == 0) canvas->FillRect(TRect(8, 3, 12, 17));
        // Index 0 is the plus and 1 the minus, the order that the Add and Remove buttons use.
        images->AddMasked(&b, clFuchsia);
    }
    return images;
}

ZM_multi_edit* NewEdit(TComponent* owner, TWinControl* parent, const char16_t* name, int top, int height,
                       int vertical)
{
    auto* edit = NewControl<ZM_multi_edit>(owner, parent, name, 5, top, 431, height);
    // Named first, an edit's text would be its name.
    edit->SetText(u"");
    edit->SetAlign(alTop);
    // vertical is the margin above and below: 1 for the document edit and 5 for the description.
    edit->Margins()->SetBounds(5, vertical, 5, vertical);
    edit->SetAlignWithMargins(true);
    edit->SetBorderStyle(bsNone);
    // Return starts no new line, so Enter reaches the form's default button, OK.
    edit->SetWantReturns(false);
    // The edit stays disabled until Show fills it with a reference.
    edit->SetEnabled(false);
    return edit;
}

} // namespace

bool TEditDocumentReference::execute(TForm* owner, Plugin* plugin, DocumentReferences* references)
{
    TObjectPtr<TEditDocumentReference> dialog(make<TEditDocumentReference>(owner, plugin, references));
    if (dialog->ShowModal() != mrOk) return false;
    // A text typed last and confirmed with Enter has not left its edit yet.
    dialog->UpdateDocumentReferenceContent();
    dialog->ApplyReferences();
    return true;
}

TEditDocumentReference::TEditDocumentReference(TForm* owner, Plugin* plugin, DocumentReferences* references)
    : TForm(owner, 0), m_target(references), m_plugin(plugin), pid(plugin->pid)
{
    SetName(u"TEditDocumentReference");
    SetupDialogForm(this, 441, 461, plugin->host_window);
    OnShow = [this](TObject* sender) { FormShow(sender); };
    images = MakeButtonImages();

    // Height 42 without a line: the border of 5 leaves 32 pixels, the size of the Add and Remove
    // buttons.
    const DialogButtons bottom = NewDialogButtons(this, 42, false);
    panelBottom = bottom.bottom;
    panelButtons = bottom.buttons;
    buttonOk = bottom.ok;
    buttonCancel = bottom.cancel;
    panelMain = NewPanel(this, this, u"panelMain", alClient, 0);
    panelEdit = NewPanel(this, panelMain, u"panelEdit", alClient, -1);

    listPanel = NewControl<TPanel>(this, panelEdit, u"listPanel", 0, 0, 441, 120);
    listPanel->SetAlign(alTop);
    listPanel->SetCaption(u"");
    listPanel->SetBevelOuter(bvNone);
    listPanel->SetParentColor(true);
    ReferencedDocumentList =
        NewControl<TListBox>(this, listPanel, u"ReferencedDocumentList", 10, 5, 421, 110);
    ReferencedDocumentList->SetAlign(alClient);
    ReferencedDocumentList->Margins()->SetBounds(10, 5, 10, 5);
    ReferencedDocumentList->SetAlignWithMargins(true);
    ReferencedDocumentList->SetItemHeight(13);
    ReferencedDocumentList->OnClick = [this](TObject* sender) { ReferencedDocumentListClick(sender); };

    // The edits and the check box are top-aligned in panelEdit. Their tops 121, 244 and 393 set
    // their order below listPanel.
    editReferencedDocument = NewEdit(this, panelEdit, u"editReferencedDocument", 121, 117, 1);
    editReferencedDocument->OnExit = [this](TObject* sender, bool& value)
    { editReferencedDocumentExit(sender, value); };
    editDocumentDescription = NewEdit(this, panelEdit, u"editDocumentDescription", 244, 139, 5);
    editDocumentDescription->OnExit = [this](TObject* sender, bool& value)
    { editDocumentDescriptionExit(sender, value); };
    IsExternal = NewControl<TCheckBox>(this, panelEdit, u"IsExternal", 5, 393, 431, 17);
    IsExternal->SetAlign(alTop);
    IsExternal->Margins()->SetBounds(5, 3, 5, 3);
    IsExternal->SetAlignWithMargins(true);
    IsExternal->SetCaption(u"is_external");
    IsExternal->SetEnabled(false);
    IsExternal->OnClick = [this](TObject* sender) { IsExternalClick(sender); };

    // Add and Remove sit on the bottom strip at its border of 5, each 32 wide with 2 pixels
    // between them (left 5 and 39), to the left of the OK and Cancel panel.
    auto button = [this](const char16_t* name, int left, int image)
    {
        auto* b = NewControl<ZM_custom_button>(this, panelBottom, name, left, 5, 32, 32);
        b->setImageList(images.get());
        b->setImageIndex(image);
        return b;
    };
    buttonAdd = button(u"buttonAdd", 5, 0);
    buttonAdd->OnClick = [this](TObject* sender) { buttonAddClick(sender); };
    buttonRemove = button(u"buttonRemove", 39, 1);
    buttonRemove->OnClick = [this](TObject* sender) { buttonRemoveClick(sender); };

    // Each reference is copied, so editing or Cancel never touches the given ones. List line i
    // always shows m_references[i].
    for (const auto& reference : *references)
    {
        m_references.push_back(std::make_unique<DocumentReference>(*reference));
        ReferencedDocumentList->Items()->Add(reference->ReferencedDocument);
    }
    // Localization replaces the caption keys set while building the form with their translated
    // texts.
    Localization();
}

TEditDocumentReference::~TEditDocumentReference()
{
    // The buttons outlive the image list, which is no component to tell them.
    buttonAdd->setImageList(nullptr);
    buttonRemove->setImageList(nullptr);
}

int TEditDocumentReference::ShowModal()
{
    return *CommandScope(*m_plugin).Loop([this] { return TForm::ShowModal(); });
}

void TEditDocumentReference::ApplyReferences()
{
    *m_target = std::move(m_references);
    m_references.clear();
    m_shown = -1;
}

void TEditDocumentReference::Localization()
{
    SetCaption(get_text(pid, "document_reference"));
    buttonOk->SetCaption(get_text(pid, "btn_ok"));
    buttonCancel->SetCaption(get_text(pid, "btn_cancel"));
    IsExternal->SetCaption(get_text(pid, "is_external"));
}

void TEditDocumentReference::UpdateGuiColors()
{
    for (ZM_Panel* panel : {panelBottom, panelButtons, panelMain, panelEdit})
        m_plugin->SetupPanelColors(panel);
    // The check box's text colour follows the panelEdit colour that the plugin has just set.
    IsExternal->Font()->SetColor(TextColorOn(panelEdit->Color()));
}

void TEditDocumentReference::FormShow(TObject*)
{
    UpdateGuiColors();
}

void TEditDocumentReference::EnableEditing(bool enabled)
{
    editReferencedDocument->SetEnabled(enabled);
    editDocumentDescription->SetEnabled(enabled);
    IsExternal->SetEnabled(enabled);
}

void TEditDocumentReference::Show(int index)
{
    // m_shown is set first, so UpdateDocumentReferenceContent writes the edits below back into
    // this reference.
    m_shown = index;
    const DocumentReference& reference = *m_references[static_cast<size_t>(index)];
    ReferencedDocumentList->SetItemIndex(index);
    editReferencedDocument->setText(reference.ReferencedDocument);
    editDocumentDescription->setText(reference.Description);
    IsExternal->SetChecked(reference.isExternal);
    EnableEditing(true);
}

void TEditDocumentReference::buttonAddClick(TObject*)
{
    // A new reference gets the placeholder document, a fixed description and the check box's
    // current state. It is added at the end of both the vector and the list and becomes the shown
    // one.
    m_references.push_back(
        std::make_unique<DocumentReference>(PlaceholderDocument, u"New description", IsExternal->Checked()));
    ReferencedDocumentList->Items()->Add(m_references.back()->ReferencedDocument);
    Show(static_cast<int>(m_references.size()) - 1);
}

void TEditDocumentReference::buttonRemoveClick(TObject*)
{
    // Nothing is removed while no reference is shown. The same index is erased from the vector and
    // from the list, so their lines stay matched.
    if (m_shown < 0) return;
    m_references.erase(m_references.begin() + m_shown);
    ReferencedDocumentList->Items()->Delete(m_shown);
    ReferencedDocumentList->SetItemIndex(-1);
    m_shown = -1;
    editReferencedDocument->setText(u"");
    editDocumentDescription->setText(u"");
    // With no reference shown, the edits are emptied and disabled until another line is clicked.
    EnableEditing(false);
}

void TEditDocumentReference::ReferencedDocumentListClick(TObject*)
{
    const int index = ReferencedDocumentList->ItemIndex();
    // A click that selects no line gives -1 and is ignored.
    if (index < 0 || index >= static_cast<int>(m_references.size())) return;
    Show(index);
}

void TEditDocumentReference::IsExternalClick(TObject*)
{
    if (m_shown < 0) return;
    // The flag goes into the copy at once, unlike the texts, which wait until their edit is left.
    m_references[static_cast<size_t>(m_shown)]->isExternal = IsExternal->Checked();
}

void TEditDocumentReference::UpdateDocumentReferenceContent()
{
    // The reference whose texts the edits were filled with, whatever line a click selects meanwhile.
    if (m_shown < 0) return;
    DocumentReference& reference = *m_references[static_cast<size_t>(m_shown)];
    reference.ReferencedDocument = editReferencedDocument->getText();
    reference.Description = editDocumentDescription->getText();
    // The selected line is read before the shown line's text is replaced and set back afterwards,
    // so the replacement does not move the selection.
    const int selected = ReferencedDocumentList->ItemIndex();
    ReferencedDocumentList->Items()->SetStrings(m_shown, reference.ReferencedDocument);
    ReferencedDocumentList->SetItemIndex(selected);
}

void TEditDocumentReference::editReferencedDocumentExit(TObject*, bool&)
{
    UpdateDocumentReferenceContent();
}

void TEditDocumentReference::editDocumentDescriptionExit(TObject*, bool&)
{
    UpdateDocumentReferenceContent();
}
