#pragma once
// The class library's StdCtrls unit: edits and memos (over the "EDIT" window class of
// edit_control.h, which they subclass as the class library does), buttons, check boxes, radio
// buttons, group boxes and labels. Buttons, check boxes and radio buttons paint themselves in the
// classic look instead of subclassing a system "BUTTON" class; their clicks still arrive as
// CN_COMMAND with BN_CLICKED reflected from the parent.

#include "platform/controls/button_face_state.h"
#include "platform/controls/controls.h"
#include "platform/controls/edit_control.h"

class TPopupMenu;

#ifndef BN_CLICKED
#define BN_CLICKED 0
#define BN_DOUBLECLICKED 5
#define BM_GETCHECK 0x00F0
#define BM_SETCHECK 0x00F1
#define BM_CLICK 0x00F5
#define BST_UNCHECKED 0x0000
#define BST_CHECKED 0x0001
#define BST_INDETERMINATE 0x0002
#endif
#ifndef BCM_SETSHIELD
#define BCM_FIRST 0x1600
#define BCM_SETSHIELD (BCM_FIRST + 0x000C)
#endif

// ---- Edits -------------------------------------------------------------------------------------

enum TEditCharCase
{
    ecNormal,
    ecUpperCase,
    ecLowerCase
};

enum TScrollStyle
{
    ssNone,
    ssHorizontal,
    ssVertical,
    ssBoth
};

class TCustomEdit : public TWinControl
{
public:
    explicit TCustomEdit(TComponent* owner);
    ~TCustomEdit() override;

    static const pal::PropertyTable& StaticProperties();
    const pal::PropertyTable* PublishedProperties() const override { return &StaticProperties(); }

    bool AutoSelect() const { return m_autoSelect; }
    void SetAutoSelect(bool value) { m_autoSelect = value; }
    TBorderStyle BorderStyle() const { return m_borderStyle; }
    void SetBorderStyle(TBorderStyle value);
    TEditCharCase CharCase() const { return m_charCase; }
    void SetCharCase(TEditCharCase value);
    bool HideSelection() const { return m_hideSelection; }
    void SetHideSelection(bool value);
    int MaxLength() const { return m_maxLength; }
    void SetMaxLength(int value);
    bool Modified();
    void SetModified(bool value);
    bool NumbersOnly() const { return m_numbersOnly; }
    void SetNumbersOnly(bool value);
    bool OEMConvert() const { return m_oemConvert; }
    void SetOEMConvert(bool value) { m_oemConvert = value; }
    WideChar PasswordChar() const { return m_passwordChar; }
    void SetPasswordChar(WideChar value);
    bool ReadOnly() const { return m_readOnly; }
    void SetReadOnly(bool value);
    TAlignment Alignment() const { return m_alignment; }
    void SetAlignment(TAlignment value);
    UnicodeString TextHint() const { return m_textHint; }
    void SetTextHint(const UnicodeString& value);

    // Selection: positions in UTF-16 units from 0.
    int SelStart();
    void SetSelStart(int value);
    int SelLength();
    void SetSelLength(int value);
    UnicodeString SelText();
    void SetSelText(const UnicodeString& value);
    void SelectAll();
    void ClearSelection();
    void Clear();
    void CopyToClipboard();
    void CutToClipboard();
    void PasteFromClipboard();
    void Undo();
    bool CanUndo();
    void ClearUndo();
    // The position (from 0) of the character at a client point; the line in the high word.
    int CharFromPos(const TPoint& point);

    TNotifyEvent OnChange;

    void WndProc(TMessage& message) override;
    // The edit engine behind the window (null before the window exists).
    pal::EditState* Engine();

protected:
    void CreateParams(TCreateParams& params) override;
    void CreateWnd() override;
    void DestroyWnd() override;
    virtual void Change();
    void DoEnter() override;
    void DoExit() override;
    void SetTextInternal(const UnicodeString& value) override;
    UnicodeString GetText() const override;

    bool m_autoSelect = true;
    TBorderStyle m_borderStyle = bsSingle;
    TEditCharCase m_charCase = ecNormal;
    bool m_hideSelection = true;
    int m_maxLength = 0;
    bool m_numbersOnly = false;
    bool m_oemConvert = false;
    WideChar m_passwordChar = 0;
    bool m_readOnly = false;
    TAlignment m_alignment = taLeftJustify;
    UnicodeString m_textHint;
    bool m_modified = false;
    // Kept while there is no window.
    int m_selStart = 0;
    int m_selLength = 0;
    bool m_creating = false;
};

class TEdit : public TCustomEdit
{
public:
    explicit TEdit(TComponent* owner) : TCustomEdit(owner) {}
};

class TCustomMemo;

// The lines of a memo, read and written through its window text.
class TMemoStrings : public TStrings
{
public:
    explicit TMemoStrings(TCustomMemo* memo) : m_memo(memo) {}
    void Clear() override;
    void Delete(int index) override;
    void Insert(int index, const UnicodeString& s) override;
    UnicodeString GetTextStr() const;
    void SetTextStr(const UnicodeString& value);

protected:
    UnicodeString Get(int index) const override;
    int GetCount() const override;
    void Put(int index, const UnicodeString& s) override;
    void SetUpdateState(bool updating) override;

private:
    std::vector<UnicodeString> Split() const;
    void Join(const std::vector<UnicodeString>& lines);
    TCustomMemo* m_memo;
};

class TCustomMemo : public TCustomEdit
{
public:
    explicit TCustomMemo(TComponent* owner);
    ~TCustomMemo() override;

    static const pal::PropertyTable& StaticProperties();
    const pal::PropertyTable* PublishedProperties() const override { return &StaticProperties(); }

    // Lines without their CR LF; the text joins them with CR LF.
    TStrings* Lines() const { return m_lines.get(); }
    void SetLines(TStrings* value);
    bool WordWrap() const { return m_wordWrap; }
    void SetWordWrap(bool value);
    bool WantReturns() const { return m_wantReturns; }
    void SetWantReturns(bool value) { m_wantReturns = value; }
    bool WantTabs() const { return m_wantTabs; }
    void SetWantTabs(bool value) { m_wantTabs = value; }
    TScrollStyle ScrollBars() const { return m_scrollBars; }
    void SetScrollBars(TScrollStyle value);
    // The caret as (column, line) of the unwrapped lines.
    TPoint CaretPos();
    void SetCaretPos(const TPoint& value);

    void WndProc(TMessage& message) override;

protected:
    void CreateParams(TCreateParams& params) override;
    void KeyPress(WideChar& key) override;

private:
    std::unique_ptr<TMemoStrings> m_lines;
    bool m_wordWrap = true;
    bool m_wantReturns = true;
    bool m_wantTabs = false;
    TScrollStyle m_scrollBars = ssNone;
};

class TMemo : public TCustomMemo
{
public:
    explicit TMemo(TComponent* owner) : TCustomMemo(owner) {}
};

// ---- Buttons -----------------------------------------------------------------------------------

class TButtonControl : public TWinControl
{
public:
    explicit TButtonControl(TComponent* owner);
    ~TButtonControl() override;
    bool WordWrap() const { return m_wordWrap; }
    void SetWordWrap(bool value);
    void WndProc(TMessage& message) override;
    // The face was pressed (mouse or keyboard) and released inside: BN_CLICKED to the parent,
    // reflected as CN_COMMAND, which runs Click.
    void NotifyClicked();

protected:
    virtual void Paint(TCanvas* canvas) = 0;
    void PaintWindow(HDC dc) override;
    void CreateParams(TCreateParams& params) override;
    // The pressed look while the left button or Space holds the face.
    bool Pressed() const { return m_face.Pressed(); }
    bool Hot() const { return m_face.Hot(); }

    bool m_wordWrap = false;
    pal::ButtonFaceState m_face;
    bool m_mouseDown = false;
    bool m_spaceDown = false;
    std::unique_ptr<TControlCanvas> m_canvas;
};

class TButton : public TButtonControl
{
public:
    explicit TButton(TComponent* owner);
    static const pal::PropertyTable& StaticProperties();
    const pal::PropertyTable* PublishedProperties() const override { return &StaticProperties(); }

    bool Default() const { return m_default; }
    void SetDefault(bool value);
    bool Cancel() const { return m_cancel; }
    void SetCancel(bool value);
    TModalResult ModalResult() const { return m_modalResult; }
    void SetModalResult(TModalResult value) { m_modalResult = value; }
    // The elevation shield beside the caption (BCM_SETSHIELD with lParam TRUE or FALSE).
    bool ElevationRequired() const { return m_shield; }
    void SetElevationRequired(bool value);
    // Sets the parent form's ModalResult, then the inherited click.
    void Click() override;
    void WndProc(TMessage& message) override;

    void SetParent(TWinControl* parent) override;

protected:
    void Paint(TCanvas* canvas) override;

private:
    bool m_default = false;
    bool m_cancel = false;
    // Drawn as the default button (the default one, or a button with the focus).
    bool m_active = false;
    bool m_shield = false;
    TModalResult m_modalResult = mrNone;
};

enum TCheckBoxState
{
    cbUnchecked,
    cbChecked,
    cbGrayed
};

enum TLeftRight
{
    taLeftSide,
    taRightSide
};

class TCustomCheckBox : public TButtonControl
{
public:
    explicit TCustomCheckBox(TComponent* owner);
    static const pal::PropertyTable& StaticProperties();
    const pal::PropertyTable* PublishedProperties() const override { return &StaticProperties(); }

    bool Checked() const { return m_state == cbChecked; }
    void SetChecked(bool value) { SetState(value ? cbChecked : cbUnchecked); }
    TCheckBoxState State() const { return m_state; }
    void SetState(TCheckBoxState value);
    bool AllowGrayed() const { return m_allowGrayed; }
    void SetAllowGrayed(bool value) { m_allowGrayed = value; }
    TLeftRight Alignment() const { return m_alignment; }
    void SetAlignment(TLeftRight value);
    void WndProc(TMessage& message) override;

protected:
    // The next state of a click: unchecked, checked, grayed (when allowed), unchecked...
    virtual void Toggle();
    void Click() override;
    void Paint(TCanvas* canvas) override;

    TCheckBoxState m_state = cbUnchecked;
    bool m_allowGrayed = false;
    TLeftRight m_alignment = taRightSide;
    bool m_clicksDisabled = false;
};

class TCheckBox : public TCustomCheckBox
{
public:
    explicit TCheckBox(TComponent* owner) : TCustomCheckBox(owner) {}
};

// A radio button unchecks the other radio buttons of its parent when it gets checked.
class TRadioButton : public TButtonControl
{
public:
    explicit TRadioButton(TComponent* owner);
    static const pal::PropertyTable& StaticProperties();
    const pal::PropertyTable* PublishedProperties() const override { return &StaticProperties(); }
    bool Checked() const { return m_checked; }
    void SetChecked(bool value);
    TLeftRight Alignment() const { return m_alignment; }
    void SetAlignment(TLeftRight value);

protected:
    void Click() override;
    void Paint(TCanvas* canvas) override;
    void WndProc(TMessage& message) override;

private:
    bool m_checked = false;
    TLeftRight m_alignment = taRightSide;
};

// ---- Group box and labels -----------------------------------------------------------------------

class TCustomGroupBox : public TCustomControl
{
public:
    explicit TCustomGroupBox(TComponent* owner);
    void AdjustClientRect(TRect& rect) override;

protected:
    void Paint() override;
    void CreateParams(TCreateParams& params) override;
    void WndProc(TMessage& message) override;
};

class TGroupBox : public TCustomGroupBox
{
public:
    explicit TGroupBox(TComponent* owner) : TCustomGroupBox(owner) {}
};

class TCustomLabel : public TGraphicControl
{
public:
    explicit TCustomLabel(TComponent* owner);
    static const pal::PropertyTable& StaticProperties();
    const pal::PropertyTable* PublishedProperties() const override { return &StaticProperties(); }

    TAlignment Alignment() const { return m_alignment; }
    void SetAlignment(TAlignment value);
    TTextLayout Layout() const { return m_layout; }
    void SetLayout(TTextLayout value);
    bool WordWrap() const { return m_wordWrap; }
    void SetWordWrap(bool value);
    bool Transparent() const { return m_transparent; }
    void SetTransparent(bool value);
    bool ShowAccelChar() const { return m_showAccelChar; }
    void SetShowAccelChar(bool value);
    TWinControl* FocusControl() const { return m_focusControl; }
    void SetFocusControl(TWinControl* value);
    void SetAutoSize(bool value) override;
    void WndProc(TMessage& message) override;

protected:
    void Paint() override;
    void AdjustSize() override;
    // DrawText of the caption with the label's flags (DT_CALCRECT when measuring).
    virtual void DoDrawText(TRect& rect, UINT flags);
    void Notification(TComponent* component, TOperation operation) override;

private:
    TAlignment m_alignment = taLeftJustify;
    TTextLayout m_layout = tlTop;
    bool m_wordWrap = false;
    bool m_transparent = false;
    bool m_showAccelChar = true;
    TWinControl* m_focusControl = nullptr;
};

class TLabel : public TCustomLabel
{
public:
    explicit TLabel(TComponent* owner) : TCustomLabel(owner) {}
};
