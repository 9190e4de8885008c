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

// Above 32 on success, an SE_ERR_* value otherwise (as a handle).
HINSTANCE ShellExecuteW(HWND owner, LPCWSTR operation, LPCWSTR file, LPCWSTR parameters, LPCWSTR directory,
                        INT showCommand);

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

} // namespace pal
