#pragma once
// The class library's Dialogs unit: the open and save dialogs over the common file dialogs
// GetOpenFileNameW/GetSaveFileNameW (platform/win32/common_dialogs.h, whose provider the test kit
// and the stand-in viewer's scripts answer). Message boxes go through MessageBoxW and its provider
// (platform/win32/message_box.h).

#include <functional>
#include <vector>

#include "platform/controls/controls.h"
#include "platform/controls/forms.h"
#include "platform/win32/common_dialogs.h"

enum TOpenOption
{
    ofReadOnly,
    ofOverwritePrompt,
    ofHideReadOnly,
    ofNoChangeDir,
    ofShowHelp,
    ofNoValidate,
    ofAllowMultiSelect,
    ofExtensionDifferent,
    ofPathMustExist,
    ofFileMustExist,
    ofCreatePrompt,
    ofShareAware,
    ofNoReadOnlyReturn,
    ofNoTestFileCreate,
    ofNoNetworkButton,
    ofNoLongNames,
    ofOldStyleDialog,
    ofNoDereferenceLinks,
    ofEnableIncludeNotify,
    ofEnableSizing,
    ofDontAddToRecent,
    ofForceShowHidden
};
using TOpenOptions = Set<TOpenOption, ofReadOnly, ofForceShowHidden>;

class TOpenDialog;

namespace pal
{
// What a file dialog asks and, once answered, what the user chose.
struct FileDialogRequest
{
    bool save = false;
    UnicodeString title;
    UnicodeString filter; // "Text files|*.txt|All|*.*"
    int filterIndex = 1;  // from 1
    UnicodeString defaultExt;
    UnicodeString initialDir;
    UnicodeString fileName; // in: the preset name; out: the chosen one
    std::vector<UnicodeString> files;
    TOpenOptions options;
    HWND owner = nullptr;
    // The child template with the caller's controls (set and read by the caller), or null.
    TWinControl* templateControl = nullptr;
};
// Runs a request through the provider with the default-extension and existence rules.
bool RunFileDialog(FileDialogRequest& request);
} // namespace pal

class TCommonDialog : public TComponent
{
public:
    explicit TCommonDialog(TComponent* owner) : TComponent(owner) {}
    // Without a parent the dialog has no owner window.
    virtual bool Execute() { return Execute(nullptr); }
    // The dialog owned by the parent window.
    virtual bool Execute(HWND parent) = 0;
    TNotifyEvent OnShow;
    TNotifyEvent OnClose;
};

using TCloseQueryDialogEvent = Closure<void(TObject* sender, bool& canClose)>;

class TOpenDialog : public TCommonDialog
{
public:
    explicit TOpenDialog(TComponent* owner);
    ~TOpenDialog() override;
    using TCommonDialog::Execute;
    bool Execute(HWND parent) override;

    UnicodeString DefaultExt() const { return m_defaultExt; }
    void SetDefaultExt(const UnicodeString& value) { m_defaultExt = value; }
    UnicodeString FileName() const { return m_fileName; }
    void SetFileName(const UnicodeString& value) { m_fileName = value; }
    TStrings* Files() const { return m_files.get(); }
    UnicodeString Filter() const { return m_filter; }
    void SetFilter(const UnicodeString& value) { m_filter = value; }
    int FilterIndex() const { return m_filterIndex; }
    void SetFilterIndex(int value) { m_filterIndex = value; }
    UnicodeString InitialDir() const { return m_initialDir; }
    void SetInitialDir(const UnicodeString& value) { m_initialDir = value; }
    TOpenOptions Options() const { return m_options; }
    void SetOptions(TOpenOptions value) { m_options = value; }
    UnicodeString Title() const { return m_title; }
    void SetTitle(const UnicodeString& value) { m_title = value; }
    // The child template: a control (usually a panel) with the caller's extra controls.
    TWinControl* Template() const { return m_template; }
    void SetTemplate(TWinControl* value) { m_template = value; }

    TCloseQueryDialogEvent OnCanClose;
    TNotifyEvent OnTypeChange;

protected:
    virtual bool IsSave() const { return false; }

private:
    UnicodeString m_defaultExt;
    UnicodeString m_fileName;
    std::unique_ptr<TStringList> m_files;
    UnicodeString m_filter;
    int m_filterIndex = 1;
    UnicodeString m_initialDir;
    TOpenOptions m_options{ofHideReadOnly, ofEnableSizing};
    UnicodeString m_title;
    TWinControl* m_template = nullptr;
};

class TSaveDialog : public TOpenDialog
{
public:
    explicit TSaveDialog(TComponent* owner) : TOpenDialog(owner) {}

protected:
    bool IsSave() const override { return true; }
};
