#pragma once
// Shell operations, sent to a replaceable provider. The headless default records the call and does
// nothing (there is no desktop to open documents on).

#include <functional>
#include <string>
#include <vector>

#include "platform/win32/win_types.h"

#define SW_HIDE 0
#define SW_SHOWNORMAL 1
#define SW_NORMAL 1
#define SW_SHOWMINIMIZED 2
#define SW_SHOWMAXIMIZED 3
#define SW_MAXIMIZE 3
#define SW_SHOWNOACTIVATE 4
#define SW_SHOW 5
#define SW_MINIMIZE 6
#define SW_SHOWMINNOACTIVE 7
#define SW_SHOWNA 8
#define SW_RESTORE 9
#define SW_SHOWDEFAULT 10

#define SE_ERR_FNF 2
#define SE_ERR_PNF 3
#define SE_ERR_ACCESSDENIED 5
#define SE_ERR_OOM 8
#define SE_ERR_NOASSOC 31

// Above 32 on success, an SE_ERR_* value otherwise (as a handle). The default provider records the
// call; on a desktop (see pal::SetDesktopShell) it opens documents, folders and addresses with
// xdg-open ("open", "explore" or no verb; other verbs: SE_ERR_NOASSOC) and shows a file in its
// folder for "explorer" with "/select,<path>". Programs are not started and parameters are
// ignored otherwise, unlike the original platform.
HINSTANCE ShellExecuteW(HWND owner, LPCWSTR operation, LPCWSTR file, LPCWSTR parameters, LPCWSTR directory,
                        INT showCommand);

// The program that opens the file, asked of the desktop's file associations (xdg-mime): result
// (MAX_PATH characters) gets its path. SE_ERR_FNF when the file does not exist, SE_ERR_NOASSOC when
// no program is associated (or xdg-mime is missing); result is then empty.
HINSTANCE FindExecutableW(LPCWSTR file, LPCWSTR directory, LPWSTR result);

// Item lists stand for file-system paths only.
struct _ITEMIDLIST;
typedef _ITEMIDLIST ITEMIDLIST;
typedef ITEMIDLIST* LPITEMIDLIST;
typedef const ITEMIDLIST* LPCITEMIDLIST;
typedef ITEMIDLIST* PIDLIST_ABSOLUTE;
typedef const ITEMIDLIST* PCIDLIST_ABSOLUTE;
typedef ITEMIDLIST* PIDLIST_RELATIVE;
typedef const ITEMIDLIST* PCUITEMID_CHILD;
typedef const PCUITEMID_CHILD* PCUITEMID_CHILD_ARRAY;

// These three are found by name in "shell32.dll" (GetProcAddress), as callers look them up at run time.
extern "C"
{
    // Null when the path does not exist.
    PIDLIST_ABSOLUTE ILCreateFromPathW(LPCWSTR path);
    // Null and lists not made by ILCreateFromPathW (or already freed) are ignored.
    void ILFree(PIDLIST_RELATIVE list);
    // Shows the folder in the file manager with the items selected; without items, a file list
    // shows its folder with the file selected (a folder list opens the folder). On a desktop through
    // the file manager's ShowItems service (dbus-send), else its folder through xdg-open.
    HRESULT SHOpenFolderAndSelectItems(PCIDLIST_ABSOLUTE folder, UINT count, PCUITEMID_CHILD_ARRAY items,
                                       DWORD flags);
}

namespace pal
{

struct ShellExecuteCall
{
    HWND owner;
    std::u16string operation;
    std::u16string file;
    std::u16string parameters;
    std::u16string directory;
    INT showCommand;
};

// Answers like ShellExecuteW's result (> 32 success). An empty provider restores the default.
using ShellExecuteProvider = std::function<INT_PTR(const ShellExecuteCall& call)>;
ShellExecuteProvider SetShellExecuteProvider(ShellExecuteProvider provider);
// Every call made, whichever provider answered it.
const std::vector<ShellExecuteCall>& ShellExecuteCalls();
void ClearShellExecuteCalls();

// Whether the shell functions reach the desktop (xdg-open, the file manager) or only record.
// By default they do when the process runs in a graphical session (DISPLAY or WAYLAND_DISPLAY).
void SetDesktopShell(bool enabled);
bool DesktopShell();
// What the default provider does on a desktop (for providers that add to it).
INT_PTR DesktopShellExecute(const ShellExecuteCall& call);

} // namespace pal
