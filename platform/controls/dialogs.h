#pragma once
// The class library's Dialogs unit: the open and save dialogs over a replaceable file-dialog
// provider (the test kit scripts it), plus GetOpenFileNameW/GetSaveFileNameW on the same provider.
// Message boxes go through MessageBoxW and its provider (platform/win32/message_box.h).
//
// The headless default provider has nobody to ask: it raises EModalNotAnswered unless an answer
// was queued (pal::PushFileDialogAnswer).

#include <functional>
#include <vector>

#include "platform/controls/controls.h"
#include "platform/controls/forms.h"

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
    // The child template with the caller's controls (set and read by the caller), or null.
    TWinControl* templateControl = nullptr;
};
// Answers a request: fills fileName/files/filterIndex and returns true (OK) or false (Cancel).
using FileDialogProvider = std::function<bool(FileDialogRequest& request)>;
FileDialogProvider SetFileDialogProvider(FileDialogProvider provider);

// Answers of the default provider, in order: a file name (empty: Cancel). The default
// extension is added when the answer has none; ofOverwritePrompt and ofFileMustExist are applied.
void PushFileDialogAnswer(const UnicodeString& fileName, int filterIndex = 0);
void ClearFileDialogAnswers();
size_t PendingFileDialogAnswers();
// Every request the provider saw (the last is the most recent).
const std::vector<FileDialogRequest>& ShownFileDialogs();
void ClearShownFileDialogs();
// Runs a request through the provider with the default-extension and existence rules.
bool RunFileDialog(FileDialogRequest& request);
} // namespace pal

class TCommonDialog : public TComponent
{
public:
    explicit TCommonDialog(TComponent* owner) : TComponent(owner) {}
    virtual bool Execute() = 0;
    bool Execute(HWND) { return Execute(); }
    TNotifyEvent OnShow;
    TNotifyEvent OnClose;
};

using TCloseQueryDialogEvent = Closure<void(TObject* sender, bool& canClose)>;

class TOpenDialog : public TCommonDialog
{
public:
    explicit TOpenDialog(TComponent* owner);
    ~TOpenDialog() override;
    bool Execute() override;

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

// ---- The Windows form of the dialogs ------------------------------------------------------------

#ifndef OFN_READONLY
#define OFN_READONLY 0x00000001
#define OFN_OVERWRITEPROMPT 0x00000002
#define OFN_HIDEREADONLY 0x00000004
#define OFN_NOCHANGEDIR 0x00000008
#define OFN_ALLOWMULTISELECT 0x00000200
#define OFN_PATHMUSTEXIST 0x00000800
#define OFN_FILEMUSTEXIST 0x00001000
#define OFN_EXPLORER 0x00080000
#define OFN_ENABLESIZING 0x00800000
#endif

struct OPENFILENAMEW
{
    DWORD lStructSize;
    HWND hwndOwner;
    HINSTANCE hInstance;
    LPCWSTR lpstrFilter; // pairs of NUL-terminated texts, ended by an empty one
    LPWSTR lpstrCustomFilter;
    DWORD nMaxCustFilter;
    DWORD nFilterIndex; // from 1
    LPWSTR lpstrFile;   // in: preset name; out: the chosen path
    DWORD nMaxFile;
    LPWSTR lpstrFileTitle;
    DWORD nMaxFileTitle;
    LPCWSTR lpstrInitialDir;
    LPCWSTR lpstrTitle;
    DWORD Flags;
    WORD nFileOffset;
    WORD nFileExtension;
    LPCWSTR lpstrDefExt;
    LPARAM lCustData;
    void* lpfnHook;
    LPCWSTR lpTemplateName;
    void* pvReserved;
    DWORD dwReserved;
    DWORD FlagsEx;
};
typedef OPENFILENAMEW* LPOPENFILENAMEW;

// False on Cancel and when the chosen path does not fit nMaxFile.
BOOL GetOpenFileNameW(LPOPENFILENAMEW ofn);
BOOL GetSaveFileNameW(LPOPENFILENAMEW ofn);
