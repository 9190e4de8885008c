#pragma once
// The common file dialogs: GetOpenFileNameW and GetSaveFileNameW.
//
// Both go to a replaceable provider. The headless default answers from a queue that tests and the
// stand-in viewer's scripts fill (pal::PushFileDialogAnswer): an answer is one or more paths, or a
// cancel. A dialog with no answer queued ends the process with pal::kUnansweredFileDialogExitCode
// instead of waiting for a user who is not there. Every dialog shown is recorded.

#include <functional>
#include <string>
#include <vector>

#include "platform/win32/win_types.h"

#define OFN_READONLY 0x00000001
#define OFN_OVERWRITEPROMPT 0x00000002
#define OFN_HIDEREADONLY 0x00000004
#define OFN_NOCHANGEDIR 0x00000008
#define OFN_SHOWHELP 0x00000010
#define OFN_ENABLEHOOK 0x00000020
#define OFN_ENABLETEMPLATE 0x00000040
#define OFN_NOVALIDATE 0x00000100
#define OFN_ALLOWMULTISELECT 0x00000200
#define OFN_EXTENSIONDIFFERENT 0x00000400
#define OFN_PATHMUSTEXIST 0x00000800
#define OFN_FILEMUSTEXIST 0x00001000
#define OFN_CREATEPROMPT 0x00002000
#define OFN_NOREADONLYRETURN 0x00008000
#define OFN_EXPLORER 0x00080000
#define OFN_NODEREFERENCELINKS 0x00100000
#define OFN_ENABLESIZING 0x00800000

#define FNERR_BUFFERTOOSMALL 0x3003

typedef UINT_PTR (*LPOFNHOOKPROC)(HWND, UINT, WPARAM, LPARAM);

// The Windows layout of the record, field for field.
struct OPENFILENAMEW
{
    DWORD lStructSize;
    HWND hwndOwner;
    HINSTANCE hInstance;
    LPCWSTR lpstrFilter;
    LPWSTR lpstrCustomFilter;
    DWORD nMaxCustFilter;
    DWORD nFilterIndex;
    LPWSTR lpstrFile;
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
    LPOFNHOOKPROC lpfnHook;
    LPCWSTR lpTemplateName;
    void* pvReserved;
    DWORD dwReserved;
    DWORD FlagsEx;
};
typedef OPENFILENAMEW* LPOPENFILENAMEW;

// TRUE with the chosen file (or, for several files, the folder, then each name, each ended by a
// zero, and one more zero) in lpstrFile; FALSE for a cancel or an error (CommDlgExtendedError).
BOOL GetOpenFileNameW(LPOPENFILENAMEW ofn);
// A name without an extension gets lpstrDefExt.
BOOL GetSaveFileNameW(LPOPENFILENAMEW ofn);
// The error of the last failed dialog, 0 after a cancel.
DWORD CommDlgExtendedError();

namespace pal
{

constexpr int kUnansweredFileDialogExitCode = 72;

struct FileDialogAnswer
{
    bool cancel = false;
    std::vector<std::u16string> paths; // one, or several for a multi-selection
    DWORD filterIndex = 0;             // the filter chosen (from 1); 0 keeps the caller's
};

struct ShownFileDialog
{
    HWND owner;
    bool save;
    std::u16string title;
    std::u16string filter; // with '|' in place of the zeros
    std::u16string initialFolder;
    std::u16string fileName; // the name the dialog was opened with
    FileDialogAnswer answer;
};

using FileDialogProvider = std::function<FileDialogAnswer(const ShownFileDialog& dialog)>;
// An empty provider restores the headless default; returns the previous one.
FileDialogProvider SetFileDialogProvider(FileDialogProvider provider);

void PushFileDialogAnswer(FileDialogAnswer answer);
void ClearFileDialogAnswers();
size_t PendingFileDialogAnswers();
const std::vector<ShownFileDialog>& ShownFileDialogs();
void ClearShownFileDialogs();

} // namespace pal
