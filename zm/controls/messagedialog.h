#pragma once
// MessageBoxZM and its form Tdlg_message: the library's own message box. It takes the MB_ bits for
// the icon and the standard buttons, lays out text and buttons itself, takes extra buttons and
// replacement captions ('|' lists) and can show a "do not show again" check box.

#include <memory>
#include <vector>

#include "platform/controls/extctrls.h"
#include "platform/controls/stdctrls.h"
#include "zm/controls/zm_size_form.h"

class ZM_Panel;
namespace ZM
{
class Accessible;
}

class Tdlg_message : public TSizeForm
{
public:
    explicit Tdlg_message(TComponent* owner);
    ~Tdlg_message() override;
    // WM_GETOBJECT for the client area answers with the box's accessibility object (made on the
    // first request); other objects get 0.
    void WndProc(TMessage& message) override;

    int Execute(const char16_t* caption, const char16_t* text, int flags, const char16_t* extraCaptions,
                const char16_t* replacementCaptions, TColor colour);

    void SetDialogIcon(int flags);
    static int GetIconId(int flags);
    void ResetFont();
    static std::vector<UnicodeString> PrepareButtonNames(const char16_t* text, int n);
    void MoveButtons(int dx);

    // Read-only views for callers and tests.
    int ButtonCount() const { return static_cast<int>(m_buttons.size()); }
    TButton* Button(int k) const { return m_buttons[k].get(); }
    TButton* DefaultButton() const { return m_defaultButton; }
    TButton* CancelButton() const { return m_cancelButton; }
    int LineCount() const { return static_cast<int>(m_lines.size()); }
    TLabel* Line(int i) const { return m_lines[i].get(); }
    int ButtonsWidth() const { return m_buttonsWidth; }

    // The result a button answers: its Tag up to 9, else 9 - Tag.
    static int ButtonResult(const TButton* button);
    // The whole message, as the accessibility object names the box.
    const UnicodeString& MessageText() const { return m_text; }
    // The selection and focus events for the box's client area.
    void NotifyAccessibility();

    ZM_Panel* pnl_btns;
    TCheckBox* check_dont_show;
    ZM_Panel* pnl_main;
    ZM_Panel* pnl_icon;
    TImage* image;
    ZM_Panel* pnl_message;
    ZM_Panel* pnl_space;
    ZM_Panel* pnl_line;

private:
    void FormShow(TObject* sender);
    void FormActivate(TObject* sender);
    void FitDontShowBox();
    void ButtonClick(TObject* sender);
    int PrepareButtons(int kind, const char16_t* extra, const char16_t* replacement);
    void CreateButton(int k, int n, int standardCount, const std::vector<UnicodeString>& extra,
                      const std::vector<UnicodeString>& replacement);
    int PrepareMessage(const char16_t* text, int buttonsWidth);

    int m_result = 0;
    std::vector<TObjectPtr<TButton>> m_buttons;
    TButton* m_defaultButton = nullptr;
    TButton* m_cancelButton = nullptr;
    TButton* m_lastStandardButton = nullptr;
    std::vector<TObjectPtr<TLabel>> m_lines;
    int m_buttonsWidth = 0;
    int m_clientWidth = 0;
    UnicodeString m_text;
    ZM::Accessible* m_accessible = nullptr;
};

int MessageBoxZM(const char16_t* text, const char16_t* caption, int flags,
                 const char16_t* extraCaptions = nullptr, const char16_t* replacementCaptions = nullptr,
                 bool* dontShow = nullptr);
