#pragma once
// Message boxes and beeps.
//
// MessageBoxW goes to a replaceable provider. The headless default writes the box to standard error
// and answers from a queue that tests fill (pal::PushMessageBoxAnswer): a box with only an OK button
// answers IDOK by itself; a box with more buttons takes the next queued answer, and when there is
// none (or the answer is not one of its buttons) it ends the process with
// pal::kUnansweredMessageBoxExitCode instead of waiting for a user who is not there. Every box shown,
// whichever provider answers it, is recorded. Beeps are recorded, never played or waited for.

#include <functional>
#include <string>
#include <vector>

#include "platform/win32/win_types.h"

#define MB_OK 0x00000000L
#define MB_OKCANCEL 0x00000001L
#define MB_ABORTRETRYIGNORE 0x00000002L
#define MB_YESNOCANCEL 0x00000003L
#define MB_YESNO 0x00000004L
#define MB_RETRYCANCEL 0x00000005L
#define MB_CANCELTRYCONTINUE 0x00000006L
#define MB_ICONHAND 0x00000010L
#define MB_ICONQUESTION 0x00000020L
#define MB_ICONEXCLAMATION 0x00000030L
#define MB_ICONASTERISK 0x00000040L
#define MB_USERICON 0x00000080L
#define MB_ICONWARNING MB_ICONEXCLAMATION
#define MB_ICONERROR MB_ICONHAND
#define MB_ICONSTOP MB_ICONHAND
#define MB_ICONINFORMATION MB_ICONASTERISK
#define MB_DEFBUTTON1 0x00000000L
#define MB_DEFBUTTON2 0x00000100L
#define MB_DEFBUTTON3 0x00000200L
#define MB_DEFBUTTON4 0x00000300L
#define MB_APPLMODAL 0x00000000L
#define MB_SYSTEMMODAL 0x00001000L
#define MB_TASKMODAL 0x00002000L
#define MB_HELP 0x00004000L
#define MB_NOFOCUS 0x00008000L
#define MB_SETFOREGROUND 0x00010000L
#define MB_DEFAULT_DESKTOP_ONLY 0x00020000L
#define MB_TOPMOST 0x00040000L
#define MB_RIGHT 0x00080000L
#define MB_RTLREADING 0x00100000L
#define MB_SERVICE_NOTIFICATION 0x00200000L
#define MB_TYPEMASK 0x0000000FL
#define MB_ICONMASK 0x000000F0L
#define MB_DEFMASK 0x00000F00L
#define MB_MODEMASK 0x00003000L
#define MB_MISCMASK 0x0000C000L

#define IDOK 1
#define IDCANCEL 2
#define IDABORT 3
#define IDRETRY 4
#define IDIGNORE 5
#define IDYES 6
#define IDNO 7
#define IDCLOSE 8
#define IDHELP 9
#define IDTRYAGAIN 10
#define IDCONTINUE 11

// MessageBeep's simple beep.
#define MB_SIMPLEBEEP 0xFFFFFFFF

// Null text shows an empty text, null caption "Error". The answer, or 0 on failure.
int MessageBoxW(HWND owner, LPCWSTR text, LPCWSTR caption, UINT type);
// Narrow texts in the system code page (Windows-1250).
int MessageBoxA(HWND owner, LPCSTR text, LPCSTR caption, UINT type);
BOOL MessageBeep(UINT type);
BOOL Beep(DWORD frequency, DWORD duration);

namespace pal
{

constexpr int kUnansweredMessageBoxExitCode = 71;

// Shows a box and answers it. Texts are never null here.
using MessageBoxProvider =
    std::function<int(HWND owner, const std::u16string& text, const std::u16string& caption, UINT type)>;

// Installs a provider; an empty one restores the headless default. Returns the previous provider
// (empty when it was the default).
MessageBoxProvider SetMessageBoxProvider(MessageBoxProvider provider);

// Told as every box opens, before any provider answers it, with the box's owner: test kits act
// there as a person may while a box waits. An empty one tells nobody. Returns the previous one.
using MessageBoxOpening = std::function<void(HWND owner)>;
MessageBoxOpening SetMessageBoxOpeningHandler(MessageBoxOpening handler);

// The answers of the default provider, taken in order by boxes that have more than one button.
void PushMessageBoxAnswer(int answer);
void ClearMessageBoxAnswers();
size_t PendingMessageBoxAnswers();

// The buttons of a box type, in order of display (IDOK, IDCANCEL, ...).
std::vector<int> MessageBoxButtons(UINT type);

struct ShownMessageBox
{
    HWND owner;
    std::u16string text;
    std::u16string caption;
    UINT type;
    int answer;
};
const std::vector<ShownMessageBox>& ShownMessageBoxes();
void ClearShownMessageBoxes();

struct RecordedBeep
{
    bool isMessageBeep; // MessageBeep(type), else Beep(frequency, duration)
    UINT type;
    DWORD frequency;
    DWORD duration;
};
// The most recent beeps (at most a few thousand are kept).
const std::vector<RecordedBeep>& RecordedBeeps();
void ClearRecordedBeeps();

} // namespace pal
