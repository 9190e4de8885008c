/*
 * Serves GetOpenFileNameW and GetSaveFileNameW without a window. RunDialog reads the OPENFILENAMEW
 * record into a ShownFileDialog and asks the installed provider, or, without one, takes the next
 * queued answer. It then records the dialog and writes the chosen path back into the caller's
 * buffers and offsets. The queue, the provider and the list of shown dialogs all live in
 * g_dialogs, which the pal functions only forward to. g_error holds what CommDlgExtendedError
 * reports and is reset at the start of every dialog.
 */
#include "platform/win32/common_dialogs.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <optional>

#include "platform/rtl/codepage.h"
#include "platform/win32/modal_depth.h"
#include "platform/win32/queued_answers.h"
#include "platform/win32/scripted_answers.h"

namespace
{

pal::ScriptedAnswers<pal::FileDialogAnswer, pal::FileDialogProvider, pal::ShownFileDialog> g_dialogs;
DWORD g_error = 0;

// A list of zero-ended texts ending in an empty one, as the filter is given.
std::u16string FilterText(LPCWSTR filter)
{
    std::u16string out;
    if (!filter) return out;
    // Each entry is skipped together with its zero, and the loop stops at the empty text that ends
    // the list. The entries Text and *.txt become Text|*.txt.
    for (const char16_t* p = filter; *p; p += std::char_traits<char16_t>::length(p) + 1)
        out += (out.empty() ? u"" : u"|") + std::u16string(p);
    return out;
}

pal::FileDialogAnswer HeadlessDialog(const pal::ShownFileDialog& dialog)
{
    std::fprintf(stderr, "[%s] %s\n", dialog.save ? "SaveDialog" : "OpenDialog",
                 pal::ToUtf8(dialog.title).c_str());
    std::optional<pal::FileDialogAnswer> answer = g_dialogs.Take();
    if (!answer)
    {
        std::fprintf(
            stderr, "FATAL: the %s dialog \"%s\" needs an answer; queue one with pal::PushFileDialogAnswer\n",
            dialog.save ? "save" : "open", pal::ToUtf8(dialog.title).c_str());
        std::fflush(stderr);
        // _Exit ends the process at once without running exit handlers, so an unanswered dialog
        // can neither continue nor hang.
        std::_Exit(pal::kUnansweredFileDialogExitCode);
    }
    return std::move(*answer);
}

size_t NameOffset(const std::u16string& path)
{
    // Both slash kinds count, so Windows and native paths give the start of their name; a path
    // with neither slash gives 0.
    size_t slash = path.find_last_of(u"/\\");
    return slash == std::u16string::npos ? 0 : slash + 1;
}

BOOL RunDialog(LPOPENFILENAMEW ofn, bool save)
{
    // Cleared first so that a cancel leaves 0, which tells the caller that no error happened.
    g_error = 0;
    if (!ofn || !ofn->lpstrFile || ofn->nMaxFile == 0)
    {
        g_error = 0xFFFF; // CDERR_DIALOGFAILURE
        return FALSE;
    }
    // The name the dialog opens with; a buffer without its zero gives none.
    size_t length = 0;
    // Scans only up to nMaxFile, so a buffer without a zero is never read past its end.
    while (length < ofn->nMaxFile && ofn->lpstrFile[length])
        ++length;
    pal::ShownFileDialog dialog{ofn->hwndOwner,
                                save,
                                ofn->lpstrTitle ? ofn->lpstrTitle : u"",
                                FilterText(ofn->lpstrFilter),
                                ofn->lpstrInitialDir ? ofn->lpstrInitialDir : u"",
                                length < ofn->nMaxFile ? std::u16string(ofn->lpstrFile, length)
                                                       : std::u16string(),
                                {}};
    {
        // Held only while the answer is obtained, not while the result is written back.
        const pal::ModalDepthScope modal;
        pal::FileDialogProvider provider = g_dialogs.CurrentProvider();
        dialog.answer = provider ? provider(dialog) : HeadlessDialog(dialog);
    }
    // Every dialog is recorded with its answer, cancels included, before any of the result checks
    // below.
    g_dialogs.Record(dialog);
    const pal::FileDialogAnswer& answer = dialog.answer;
    // An answer with no paths counts as a cancel: FALSE, with g_error still 0.
    if (answer.cancel || answer.paths.empty()) return FALSE;
    // A filter index of 0 keeps whatever the caller set.
    if (answer.filterIndex) ofn->nFilterIndex = answer.filterIndex;

    std::u16string result; // the text for lpstrFile, without its final zero
    std::u16string first = answer.paths.front();
    if (answer.paths.size() > 1 && !save && (ofn->Flags & OFN_ALLOWMULTISELECT))
    {
        // The folder, then each name: the names of a multi-selection share the folder of the first.
        size_t offset = NameOffset(first);
        // The folder is the first path up to its last slash. /a/x.txt and /b/y.txt give /a, then
        // x.txt and y.txt, so later paths lose their own folders.
        result = first.substr(0, offset > 0 ? offset - 1 : 0);
        for (const std::u16string& path : answer.paths)
            result += std::u16string(1, u'\0') + path.substr(NameOffset(path));
        // Together with the zero written after the copy, this gives the double zero that ends the
        // list.
        result += u'\0';
    }
    else
    {
        result = first;
        size_t name = NameOffset(result);
        // The default extension is added only when the name part has no dot; a dot in the folder
        // does not count. /d.v/file gets the extension, /d/file.txt does not.
        if (save && ofn->lpstrDefExt && *ofn->lpstrDefExt && result.find(u'.', name) == std::u16string::npos)
            result += u"." + std::u16string(ofn->lpstrDefExt);
    }
    // The final zero counts, so a result of 10 characters needs nMaxFile of at least 11.
    if (result.size() + 1 > ofn->nMaxFile)
    {
        // The needed size in characters goes into the first two characters of the buffer.
        g_error = FNERR_BUFFERTOOSMALL;
        // With room for two characters, the needed size is split into a low and a high 16-bit
        // half: 70000 becomes 4464 and 1.
        if (ofn->nMaxFile >= 2)
        {
            ofn->lpstrFile[0] = static_cast<char16_t>((result.size() + 1) & 0xFFFF);
            ofn->lpstrFile[1] = static_cast<char16_t>(((result.size() + 1) >> 16) & 0xFFFF);
        }
        return FALSE;
    }
    std::copy(result.begin(), result.end(), ofn->lpstrFile);
    ofn->lpstrFile[result.size()] = u'\0';
    // For a multi-selection this is the folder alone, the text before the first zero.
    std::u16string whole = result.substr(0, result.find(u'\0'));
    // In a multi-selection the first name starts right after the folder and its zero, so
    // nFileOffset is the folder length plus one.
    size_t nameOffset = answer.paths.size() > 1 && !save && (ofn->Flags & OFN_ALLOWMULTISELECT)
                            ? whole.size() + 1
                            : NameOffset(whole);
    ofn->nFileOffset = static_cast<WORD>(std::min<size_t>(nameOffset, 0xFFFF));
    size_t dot = whole.find_last_of(u'.');
    // A dot before the name does not count as an extension. nFileExtension points past the dot, or
    // is 0 when there is no extension.
    ofn->nFileExtension = static_cast<WORD>(
        dot == std::u16string::npos || dot < nameOffset ? 0 : std::min<size_t>(dot + 1, 0xFFFF));
    if (ofn->lpstrFileTitle && ofn->nMaxFileTitle > 0)
    {
        std::u16string title = whole.substr(std::min(nameOffset, whole.size()));
        // The title is cut to fit together with its zero rather than failing.
        title.resize(std::min<size_t>(title.size(), ofn->nMaxFileTitle - 1));
        std::copy(title.begin(), title.end(), ofn->lpstrFileTitle);
        ofn->lpstrFileTitle[title.size()] = u'\0';
    }
    return TRUE;
}

} // namespace

BOOL GetOpenFileNameW(LPOPENFILENAMEW ofn)
{
    return RunDialog(ofn, false);
}

BOOL GetSaveFileNameW(LPOPENFILENAMEW ofn)
{
    return RunDialog(ofn, true);
}

DWORD CommDlgExtendedError()
{
    return g_error;
}

namespace pal
{

FileDialogProvider SetFileDialogProvider(FileDialogProvider provider)
{
    return g_dialogs.SetProvider(std::move(provider));
}

void PushFileDialogAnswer(FileDialogAnswer answer)
{
    g_dialogs.Push(std::move(answer));
}

void ClearFileDialogAnswers()
{
    g_dialogs.Clear();
}

size_t PendingFileDialogAnswers()
{
    return g_dialogs.Pending();
}

std::optional<FileDialogAnswer> TakeFileDialogAnswer()
{
    return g_dialogs.Take();
}

const std::vector<ShownFileDialog>& ShownFileDialogs()
{
    return g_dialogs.ShownList();
}

void ClearShownFileDialogs()
{
    g_dialogs.ClearShown();
}

} // namespace pal
