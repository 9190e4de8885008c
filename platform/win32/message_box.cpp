/*
 * Serves message boxes and beeps in a headless process. MessageBoxW copies the opening handler
 * under g_messageBoxMutex, counts itself as a modal loop, and calls the handler. It then takes the
 * answer from the installed provider, or from HeadlessMessageBox, and records the box with that
 * answer in g_boxes. MessageBoxA decodes its texts and forwards to MessageBoxW. The headless path
 * answers from the queue that tests fill through g_boxes, and it ends the process when a box with
 * a choice has no fitting answer; beeps are only appended to the capped g_beeps.
 */
#include "platform/win32/message_box.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <mutex>

#include "platform/rtl/codepage.h"
#include "platform/win32/modal_depth.h"
#include "platform/win32/queued_answers.h"
#include "platform/win32/scripted_answers.h"

namespace
{

std::recursive_mutex g_messageBoxMutex; // the beeps and the opening handler
pal::ScriptedAnswers<int, pal::MessageBoxProvider, pal::ShownMessageBox> g_boxes;
std::vector<pal::RecordedBeep> g_beeps;
pal::MessageBoxOpening g_opening; // under g_messageBoxMutex

constexpr size_t kMaxRecorded = 4096;

template <class T>
void Record(std::vector<T>& list, T item)
{
    // Once the cap is reached, the oldest half goes in a single erase: with 4096 entries the next
    // item leaves 2048 old ones plus itself, 2049 in all.
    if (list.size() >= kMaxRecorded) list.erase(list.begin(), list.begin() + kMaxRecorded / 2);
    list.push_back(std::move(item));
}

const char* ButtonName(int id)
{
    switch (id)
    {
    case IDOK:
        return "OK";
    case IDCANCEL:
        return "Cancel";
    case IDABORT:
        return "Abort";
    case IDRETRY:
        return "Retry";
    case IDIGNORE:
        return "Ignore";
    case IDYES:
        return "Yes";
    case IDNO:
        return "No";
    case IDTRYAGAIN:
        return "Try Again";
    case IDCONTINUE:
        return "Continue";
    case IDHELP:
        return "Help";
    default:
        return "?";
    }
}

// Joins the names as "[Yes] [No] [Cancel]", with a space only between entries.
std::string ButtonList(const std::vector<int>& buttons)
{
    std::string out;
    for (int id : buttons)
        out += std::string(out.empty() ? "" : " ") + "[" + ButtonName(id) + "]";
    return out;
}

[[noreturn]] void FailUnanswered(const std::u16string& text, const std::u16string& caption,
                                 const std::vector<int>& buttons, const char* why)
{
    std::fprintf(stderr,
                 "FATAL: message box \"%s\" (%s) needs an answer: %s; queue one with "
                 "pal::PushMessageBoxAnswer. Text: %s\n",
                 pal::ToUtf8(caption).c_str(), ButtonList(buttons).c_str(), why, pal::ToUtf8(text).c_str());
    // std::_Exit runs no atexit handlers or destructors and need not flush streams, so the message
    // is flushed first.
    std::fflush(stderr);
    std::_Exit(pal::kUnansweredMessageBoxExitCode);
}

// The headless default: the box goes to standard error and is answered from the queue.
int HeadlessMessageBox(HWND, const std::u16string& text, const std::u16string& caption, UINT type)
{
    const std::vector<int> buttons = pal::MessageBoxButtons(type);
    std::fprintf(stderr, "[MessageBox] %s: %s %s\n", pal::ToUtf8(caption).c_str(), pal::ToUtf8(text).c_str(),
                 ButtonList(buttons).c_str());
    // A lone OK button has nothing to choose, so it answers without taking from the queue; MB_OK
    // with MB_HELP has two buttons and does take an answer.
    if (buttons.size() == 1 && buttons.front() == IDOK) return IDOK;
    std::optional<int> queued = g_boxes.Take();
    if (!queued) FailUnanswered(text, caption, buttons, "no answer is queued");
    const int answer = *queued;
    // An answer outside the box's buttons, such as IDYES for MB_OKCANCEL, ends the process just as
    // an empty queue does.
    if (std::find(buttons.begin(), buttons.end(), answer) == buttons.end())
    {
        char why[64];
        std::snprintf(why, sizeof why, "the queued answer %d is not one of its buttons", answer);
        FailUnanswered(text, caption, buttons, why);
    }
    return answer;
}

} // namespace

int MessageBoxW(HWND owner, LPCWSTR text, LPCWSTR caption, UINT type)
{
    const std::u16string boxText = text ? text : u"";
    const std::u16string boxCaption = caption ? caption : u"Error";
    // The handler is copied under the lock and called after the lock is released, so the lock is
    // not held while the handler or the provider runs.
    pal::MessageBoxOpening opening;
    {
        std::lock_guard<std::recursive_mutex> lock(g_messageBoxMutex);
        opening = g_opening;
    }
    int answer = 0;
    {
        // The box counts toward ModalDepth while the handler and the provider run, and stops
        // counting before it is recorded.
        const pal::ModalDepthScope modal;
        if (opening) opening(owner);
        pal::MessageBoxProvider provider = g_boxes.CurrentProvider();
        answer = provider ? provider(owner, boxText, boxCaption, type)
                          : HeadlessMessageBox(owner, boxText, boxCaption, type);
    }
    // Every box that gets an answer is recorded, whichever provider gave it; a headless box that
    // fails never returns here.
    g_boxes.Record(pal::ShownMessageBox{owner, boxText, boxCaption, type, answer});
    return answer;
}

int MessageBoxA(HWND owner, LPCSTR text, LPCSTR caption, UINT type)
{
    // Null pointers become the empty text and "Error", as in MessageBoxW, and the texts are
    // decoded from the system ANSI code page.
    const std::u16string wideText = text ? pal::DecodeCodePage(pal::CP_SYSTEM_ANSI, text) : u"";
    const std::u16string wideCaption = caption ? pal::DecodeCodePage(pal::CP_SYSTEM_ANSI, caption) : u"Error";
    return MessageBoxW(owner, wideText.c_str(), wideCaption.c_str(), type);
}

BOOL MessageBeep(UINT type)
{
    std::lock_guard<std::recursive_mutex> lock(g_messageBoxMutex);
    // A MessageBeep entry leaves frequency and duration at zero.
    Record(g_beeps, pal::RecordedBeep{true, type, 0, 0});
    return TRUE;
}

BOOL Beep(DWORD frequency, DWORD duration)
{
    // Recorded only: a headless process has nothing to play on, and tests must not wait.
    std::lock_guard<std::recursive_mutex> lock(g_messageBoxMutex);
    Record(g_beeps, pal::RecordedBeep{false, 0, frequency, duration});
    return TRUE;
}

namespace pal
{

MessageBoxProvider SetMessageBoxProvider(MessageBoxProvider provider)
{
    return g_boxes.SetProvider(std::move(provider));
}

MessageBoxOpening SetMessageBoxOpeningHandler(MessageBoxOpening handler)
{
    std::lock_guard<std::recursive_mutex> lock(g_messageBoxMutex);
    // The swap installs the new handler and hands the previous one back.
    std::swap(handler, g_opening);
    return handler;
}

void PushMessageBoxAnswer(int answer)
{
    g_boxes.Push(answer);
}

void ClearMessageBoxAnswers()
{
    g_boxes.Clear();
}

size_t PendingMessageBoxAnswers()
{
    return g_boxes.Pending();
}

std::optional<int> TakeMessageBoxAnswer()
{
    return g_boxes.Take();
}

std::vector<int> MessageBoxButtons(UINT type)
{
    std::vector<int> buttons;
    // Only the low four bits pick the set; MB_OK and the values 7 to 15, which have no case, give
    // a lone OK.
    switch (type & MB_TYPEMASK)
    {
    case MB_OKCANCEL:
        buttons = {IDOK, IDCANCEL};
        break;
    case MB_ABORTRETRYIGNORE:
        buttons = {IDABORT, IDRETRY, IDIGNORE};
        break;
    case MB_YESNOCANCEL:
        buttons = {IDYES, IDNO, IDCANCEL};
        break;
    case MB_YESNO:
        buttons = {IDYES, IDNO};
        break;
    case MB_RETRYCANCEL:
        buttons = {IDRETRY, IDCANCEL};
        break;
    case MB_CANCELTRYCONTINUE:
        buttons = {IDCANCEL, IDTRYAGAIN, IDCONTINUE};
        break;
    default:
        buttons = {IDOK};
        break;
    }
    // MB_HELP adds IDHELP last, so MB_YESNO | MB_HELP | MB_ICONQUESTION gives IDYES, IDNO, IDHELP.
    if (type & MB_HELP) buttons.push_back(IDHELP);
    return buttons;
}

const std::vector<ShownMessageBox>& ShownMessageBoxes()
{
    return g_boxes.ShownList();
}

void ClearShownMessageBoxes()
{
    g_boxes.ClearShown();
}

const std::vector<RecordedBeep>& RecordedBeeps()
{
    return g_beeps;
}

void ClearRecordedBeeps()
{
    std::lock_guard<std::recursive_mutex> lock(g_messageBoxMutex);
    g_beeps.clear();
}

} // namespace pal
