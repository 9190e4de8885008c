// The open and save dialogs over the file-dialog provider.

#include "platform/controls/dialogs.h"

#include <algorithm>
#include <filesystem>

#include "platform/rtl/string_list.h"

namespace pal
{
namespace
{
// True only when the last dot comes after the last slash or backslash, so a dot that appears only
// in a folder name does not count as an extension. With no separator, the slash position is
// clamped to 0.
bool HasExtension(const UnicodeString& name)
{
    int slash = std::max(name.LastDelimiter(u"/\\"), 0);
    int dot = name.LastDelimiter(u".");
    return dot > slash;
}

// Asks the common file dialog; fills the request's names and filter index from its answer.
bool AskCommonDialog(FileDialogRequest& request)
{
    // The provider takes the filter as zero-separated pairs ended by two zeros, so each '|'
    // becomes a zero and two more are appended; "Text|*.txt" turns into "Text\0*.txt\0\0\0".
    std::u16string filter = request.filter.c_str();
    for (char16_t& c : filter)
        if (c == u'|') c = u'\0';
    filter.append(2, u'\0');
    std::u16string defaultExt = request.defaultExt.c_str();
    // The dialog is given the default extension without its leading dot, so ".txt" is passed as
    // "txt".
    if (!defaultExt.empty() && defaultExt[0] == u'.') defaultExt.erase(0, 1);
    // The answer buffer also holds the preset name. The preset is cut short if needed so that a
    // terminating zero always remains, and the buffer's size is what nMaxFile reports.
    std::vector<char16_t> buffer(32768, u'\0');
    std::u16string preset = request.fileName.c_str();
    std::copy_n(preset.begin(), std::min(preset.size(), buffer.size() - 1), buffer.begin());

    OPENFILENAMEW ofn{};
    ofn.lStructSize = sizeof(ofn);
    ofn.hwndOwner = request.owner;
    ofn.lpstrFilter = request.filter.IsEmpty() ? nullptr : filter.c_str();
    // Filter indexes count from 1, so zero or a negative value is raised to 1.
    ofn.nFilterIndex = DWORD(std::max(request.filterIndex, 1));
    ofn.lpstrFile = buffer.data();
    ofn.nMaxFile = DWORD(buffer.size());
    ofn.lpstrInitialDir = request.initialDir.IsEmpty() ? nullptr : request.initialDir.c_str();
    ofn.lpstrTitle = request.title.IsEmpty() ? nullptr : request.title.c_str();
    ofn.lpstrDefExt = defaultExt.empty() ? nullptr : defaultExt.c_str();
    ofn.Flags = OFN_EXPLORER | (request.options.Contains(ofAllowMultiSelect) ? OFN_ALLOWMULTISELECT : 0);
    // On a cancelled or failed dialog, files, fileName and filterIndex are all left untouched.
    if (!(request.save ? ::GetSaveFileNameW(&ofn) : ::GetOpenFileNameW(&ofn))) return false;

    // One path, or (several chosen) the folder then each name, each ended by a zero.
    std::vector<UnicodeString> parts;
    // Each piece is read up to its zero, and the pointer then steps past that zero. A zero at the
    // start of a piece (the double zero) ends the list.
    for (const char16_t* p = buffer.data(); *p && p < buffer.data() + buffer.size();)
    {
        UnicodeString part(p);
        parts.push_back(part);
        p += part.Length() + 1;
    }
    if (parts.empty()) return false;
    request.files.clear();
    // A single piece is already a full path. With several pieces, the first is the folder and each
    // later name is joined to it with '/', so "C:\d", "a", "b" give "C:\d/a" and "C:\d/b".
    if (parts.size() == 1)
        request.files.push_back(parts[0]);
    else
        for (size_t i = 1; i < parts.size(); ++i)
            request.files.push_back(parts[0] + u"/" + parts[i]);
    // fileName reports the first chosen file, and filterIndex reports the filter left selected in
    // the dialog.
    request.fileName = request.files.front();
    request.filterIndex = int(ofn.nFilterIndex);
    return true;
}
} // namespace

bool RunFileDialog(FileDialogRequest& request)
{
    if (!AskCommonDialog(request)) return false;
    // A name typed without an extension gets defaultExt appended, with any leading dot of
    // defaultExt dropped; "notes" with ".txt" becomes "notes.txt". The last entry of files is then
    // set to that name.
    if (!request.defaultExt.IsEmpty() && !HasExtension(request.fileName))
    {
        UnicodeString ext = request.defaultExt;
        if (ext[1] == u'.') ext = ext.SubString(2, ext.Length());
        request.fileName += UnicodeString(u".") + ext;
        if (!request.files.empty()) request.files.back() = request.fileName;
    }
    // Passing an error_code makes a failed check count as "does not exist" instead of throwing.
    std::error_code ec;
    bool exists = std::filesystem::exists(std::filesystem::path(request.fileName.utf8()), ec);
    // For an open dialog with ofFileMustExist, a missing file gives false without any message.
    if (!request.save && request.options.Contains(ofFileMustExist) && !exists) return false;
    // For a save over an existing file with ofOverwritePrompt, any answer but Yes cancels. An
    // empty title falls back to "Save As".
    if (request.save && request.options.Contains(ofOverwritePrompt) && exists)
    {
        UnicodeString text = request.fileName + u" already exists.\nDo you want to replace it?";
        if (MessageBoxW(request.owner, text.c_str(),
                        request.title.IsEmpty() ? u"Save As" : request.title.c_str(),
                        MB_YESNO | MB_ICONWARNING) != IDYES)
            return false;
    }
    return true;
}
} // namespace pal

// The dialog owns its Files list for its whole lifetime, so the pointer returned by Files() never
// changes.
TOpenDialog::TOpenDialog(TComponent* owner) : TCommonDialog(owner), m_files(std::make_unique<TStringList>())
{
}
TOpenDialog::~TOpenDialog() = default;

// The properties are copied into a request, and OnShow runs before the dialog appears. OnCanClose
// can veto a successful choice, and OnClose runs whether or not the choice stands. FileName,
// FilterIndex and Files change only when the result is true.
bool TOpenDialog::Execute(HWND parent)
{
    pal::FileDialogRequest request;
    request.owner = parent;
    request.save = IsSave();
    request.title = m_title;
    request.filter = m_filter;
    request.filterIndex = m_filterIndex;
    request.defaultExt = m_defaultExt;
    request.initialDir = m_initialDir;
    request.fileName = m_fileName;
    request.options = m_options;
    request.templateControl = m_template;
    if (OnShow) OnShow(this);
    bool ok = pal::RunFileDialog(request);
    if (ok && OnCanClose)
    {
        bool canClose = true;
        OnCanClose(this, canClose);
        ok = canClose;
    }
    if (OnClose) OnClose(this);
    if (!ok) return false;
    m_fileName = request.fileName;
    m_filterIndex = request.filterIndex;
    m_files->Clear();
    for (const UnicodeString& f : request.files)
        m_files->Add(f);
    // Files is never left empty after success: it falls back to the single FileName.
    if (m_files->Count() == 0) m_files->Add(m_fileName);
    return true;
}
