// The open and save dialogs over the file-dialog provider.

#include "platform/controls/dialogs.h"

#include <deque>
#include <filesystem>
#include <iostream>

#include "platform/rtl/string_list.h"

namespace pal
{
namespace
{
struct Answer
{
    UnicodeString fileName;
    int filterIndex;
};
std::deque<Answer>& Answers()
{
    static std::deque<Answer> answers;
    return answers;
}
std::vector<FileDialogRequest>& Shown()
{
    static std::vector<FileDialogRequest> shown;
    return shown;
}
FileDialogProvider& Provider()
{
    static FileDialogProvider provider;
    return provider;
}

bool DefaultProvider(FileDialogRequest& request)
{
    if (Answers().empty())
    {
        std::cerr << "file dialog \"" << request.title.utf8() << "\" shown with no answer\n";
        throw EModalNotAnswered(UnicodeString(request.save ? u"A save dialog" : u"An open dialog") +
                                u" was shown with no scripted answer");
    }
    Answer a = Answers().front();
    Answers().pop_front();
    if (a.fileName.IsEmpty()) return false;
    request.fileName = a.fileName;
    request.files = {a.fileName};
    if (a.filterIndex > 0) request.filterIndex = a.filterIndex;
    return true;
}

bool HasExtension(const UnicodeString& name)
{
    int slash = std::max(name.LastDelimiter(u"/\\"), 0);
    int dot = name.LastDelimiter(u".");
    return dot > slash;
}
} // namespace

FileDialogProvider SetFileDialogProvider(FileDialogProvider provider)
{
    FileDialogProvider old = std::move(Provider());
    Provider() = std::move(provider);
    return old;
}

void PushFileDialogAnswer(const UnicodeString& fileName, int filterIndex)
{
    Answers().push_back({fileName, filterIndex});
}
void ClearFileDialogAnswers()
{
    Answers().clear();
}
size_t PendingFileDialogAnswers()
{
    return Answers().size();
}
const std::vector<FileDialogRequest>& ShownFileDialogs()
{
    return Shown();
}
void ClearShownFileDialogs()
{
    Shown().clear();
}

bool RunFileDialog(FileDialogRequest& request)
{
    Shown().push_back(request);
    bool ok = Provider() ? Provider()(request) : DefaultProvider(request);
    if (!ok) return false;
    if (!request.defaultExt.IsEmpty() && !HasExtension(request.fileName))
    {
        UnicodeString ext = request.defaultExt;
        if (ext[1] == u'.') ext = ext.SubString(2, ext.Length());
        request.fileName += UnicodeString(u".") + ext;
        if (!request.files.empty()) request.files.back() = request.fileName;
    }
    std::error_code ec;
    bool exists = std::filesystem::exists(std::filesystem::path(request.fileName.utf8()), ec);
    if (!request.save && request.options.Contains(ofFileMustExist) && !exists) return false;
    if (request.save && request.options.Contains(ofOverwritePrompt) && exists)
    {
        UnicodeString text = request.fileName + u" already exists.\nDo you want to replace it?";
        if (MessageBoxW(nullptr, text.c_str(), request.title.IsEmpty() ? u"Save As" : request.title.c_str(),
                        MB_YESNO | MB_ICONWARNING) != IDYES)
            return false;
    }
    Shown().back() = request;
    return true;
}
} // namespace pal

TOpenDialog::TOpenDialog(TComponent* owner) : TCommonDialog(owner), m_files(std::make_unique<TStringList>())
{
}
TOpenDialog::~TOpenDialog() = default;

bool TOpenDialog::Execute()
{
    pal::FileDialogRequest request;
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
    if (m_files->Count() == 0) m_files->Add(m_fileName);
    return true;
}

namespace
{
BOOL RunOpenFileName(LPOPENFILENAMEW ofn, bool save)
{
    if (!ofn || !ofn->lpstrFile || ofn->nMaxFile == 0) return FALSE;
    pal::FileDialogRequest request;
    request.save = save;
    if (ofn->lpstrTitle) request.title = ofn->lpstrTitle;
    if (ofn->lpstrFilter)
    {
        // Pairs of texts ended by an empty one become "name|pattern|...".
        const char16_t* p = ofn->lpstrFilter;
        UnicodeString filter;
        while (*p)
        {
            UnicodeString part(p);
            if (!filter.IsEmpty()) filter += u"|";
            filter += part;
            p += part.Length() + 1;
        }
        request.filter = filter;
    }
    request.filterIndex = static_cast<int>(ofn->nFilterIndex ? ofn->nFilterIndex : 1);
    if (ofn->lpstrDefExt) request.defaultExt = ofn->lpstrDefExt;
    if (ofn->lpstrInitialDir) request.initialDir = ofn->lpstrInitialDir;
    request.fileName = UnicodeString(ofn->lpstrFile);
    if (ofn->Flags & OFN_OVERWRITEPROMPT) request.options << ofOverwritePrompt;
    if (ofn->Flags & OFN_FILEMUSTEXIST) request.options << ofFileMustExist;
    if (ofn->Flags & OFN_ALLOWMULTISELECT) request.options << ofAllowMultiSelect;
    if (!pal::RunFileDialog(request)) return FALSE;
    if (static_cast<DWORD>(request.fileName.Length()) + 1 > ofn->nMaxFile) return FALSE;
    std::copy(request.fileName.c_str(), request.fileName.c_str() + request.fileName.Length() + 1,
              ofn->lpstrFile);
    ofn->nFilterIndex = static_cast<DWORD>(request.filterIndex);
    int slash = std::max(request.fileName.LastDelimiter(u"/\\"), 0);
    int dot = request.fileName.LastDelimiter(u".");
    ofn->nFileOffset = static_cast<WORD>(slash);
    ofn->nFileExtension = static_cast<WORD>(dot > slash ? dot : request.fileName.Length());
    return TRUE;
}
} // namespace

BOOL GetOpenFileNameW(LPOPENFILENAMEW ofn)
{
    return RunOpenFileName(ofn, false);
}
BOOL GetSaveFileNameW(LPOPENFILENAMEW ofn)
{
    return RunOpenFileName(ofn, true);
}
