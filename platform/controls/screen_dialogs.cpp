/*
 * Builds the message box and the open/save file dialogs as ordinary forms of the class library and
 * installs them as the providers behind MessageBoxW and the file dialogs. ScreenDialogs'
 * constructor installs providers that answer from a queued answer when one fits and otherwise show
 * a modal form; it keeps what the setters return and hands that back in its destructor.
 * ShowMessageBoxForm sizes its form from the wrapped label, an optional painted icon and a centred
 * row of buttons. FileDialogForm lists one folder at a time, filtered by the chosen file type, and
 * answers a single path.
 */
#include "platform/controls/screen_dialogs.h"

#include <fnmatch.h>

#include <algorithm>
#include <filesystem>
#include <system_error>
#include <vector>

#include "platform/controls/combo_box.h"
#include "platform/controls/extctrls.h"
#include "platform/controls/forms.h"
#include "platform/controls/list_box.h"
#include "platform/controls/stdctrls.h"
#include "platform/rtl/codepage.h"
#include "platform/win32/queued_answers.h"

namespace pal
{
namespace
{

namespace fs = std::filesystem;

// Layout in pixels: kMaxTextWidth is the width the message label wraps at, and kIconSize is the
// side of the painted icon's square.
constexpr int kMargin = 12;
constexpr int kButtonWidth = 80;
constexpr int kButtonHeight = 25;
constexpr int kButtonGap = 8;
constexpr int kIconSize = 32;
constexpr int kMaxTextWidth = 420;

// Any id not listed, IDHELP included, gets "Help"; an '&' gives the caption an accelerator key.
const char16_t* ButtonCaption(int id)
{
    switch (id)
    {
    case IDOK:
        return u"OK";
    case IDCANCEL:
        return u"Cancel";
    case IDABORT:
        return u"&Abort";
    case IDRETRY:
        return u"&Retry";
    case IDIGNORE:
        return u"&Ignore";
    case IDYES:
        return u"&Yes";
    case IDNO:
        return u"&No";
    case IDTRYAGAIN:
        return u"&Try Again";
    case IDCONTINUE:
        return u"&Continue";
    default:
        return u"Help";
    }
}

// What Esc and the frame's close answer: Cancel, else No, else OK; 0 when the box has none.
int EscapeAnswer(const std::vector<int>& buttons)
{
    // The order sets priority: a Yes/No/Cancel box answers Cancel, a Yes/No box answers No, and an
    // OK-only box answers OK.
    for (int id : {IDCANCEL, IDNO, IDOK})
        if (std::find(buttons.begin(), buttons.end(), id) != buttons.end()) return id;
    return 0;
}

// The window a box belongs to: the active one, else the one asked for.
HWND BoxOwner(HWND owner)
{
    // A hidden active window does not own the box; an owner that is no longer a window gives null,
    // and the box then has no owner.
    HWND active = GetActiveWindow();
    if (active && IsWindowVisible(active)) return active;
    return owner && IsWindow(owner) ? owner : nullptr;
}

// Puts a form in the middle of its owner (of the screen without one).
void CentreOn(TForm* form, HWND owner)
{
    // The screen rectangle is used unless an owner replaces it. Example: an owner at
    // (100,100)-(900,700) and a 400x200 form give left 100+(800-400)/2=300 and top
    // 100+(600-200)/2=300.
    RECT area{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
    if (owner) GetWindowRect(owner, &area);
    form->SetPosition(poDesigned);
    form->SetBounds(area.left + (area.right - area.left - form->Width()) / 2,
                    area.top + (area.bottom - area.top - form->Height()) / 2, form->Width(), form->Height());
}

// The symbol of a box's icon in a coloured disc: error, warning, question, information.
void PaintIcon(TCanvas* canvas, UINT type)
{
    // Only the icon bits count; a box without them paints nothing, and its label starts at the
    // margin instead.
    const UINT icon = type & MB_ICONMASK;
    if (!icon) return;
    TColor colour = static_cast<TColor>(0x00C07000); // information: blue
    const char16_t* symbol = u"i";
    if (icon == MB_ICONHAND)
    {
        colour = static_cast<TColor>(0x002020D0);
        symbol = u"\u00D7";
    }
    else if (icon == MB_ICONEXCLAMATION)
    {
        colour = static_cast<TColor>(0x0000A8E8);
        symbol = u"!";
    }
    else if (icon == MB_ICONQUESTION)
        symbol = u"?";
    canvas->Brush()->SetColor(colour);
    canvas->Pen()->SetColor(colour);
    canvas->Ellipse(0, 0, kIconSize, kIconSize);
    canvas->Font()->SetColor(clWhite);
    canvas->Font()->SetSize(16);
    canvas->Font()->SetStyle(TFontStyles{fsBold});
    canvas->Brush()->SetStyle(bsClear);
    const TSize extent = canvas->TextExtent(symbol);
    // Centres the symbol in the square; for example, a 10x20 extent is drawn at (11,6).
    canvas->TextOut((kIconSize - extent.cx) / 2, (kIconSize - extent.cy) / 2, symbol);
}

// The filter's types: pairs of a description and patterns separated by ';'.
struct FileType
{
    std::u16string description;
    std::vector<std::string> patterns;
};

// Splits on '|' and pairs the parts, so a trailing description without patterns is dropped.
// Example: "Text|*.txt; *.log|All|*" gives Text with "*.txt" and "*.log", and All with "*".
std::vector<FileType> FileTypes(const std::u16string& filter)
{
    std::vector<std::u16string> parts;
    size_t start = 0;
    // An empty filter gives no parts and therefore no types; a trailing '|' adds an empty last
    // part.
    while (start <= filter.size() && !filter.empty())
    {
        const size_t bar = filter.find(u'|', start);
        parts.push_back(
            filter.substr(start, bar == std::u16string::npos ? std::u16string::npos : bar - start));
        if (bar == std::u16string::npos) break;
        start = bar + 1;
    }
    std::vector<FileType> types;
    for (size_t i = 0; i + 1 < parts.size(); i += 2)
    {
        FileType type{parts[i], {}};
        std::string patterns = ToUtf8(parts[i + 1]);
        size_t from = 0;
        while (from <= patterns.size())
        {
            const size_t semicolon = patterns.find(';', from);
            std::string one =
                patterns.substr(from, semicolon == std::string::npos ? std::string::npos : semicolon - from);
            // Only leading spaces are trimmed; an all-space or empty pattern, as between ";;", is
            // skipped.
            one.erase(0, one.find_first_not_of(' '));
            if (!one.empty()) type.patterns.push_back(one);
            if (semicolon == std::string::npos) break;
            from = semicolon + 1;
        }
        types.push_back(std::move(type));
    }
    return types;
}

bool Matches(const FileType* type, const std::string& name)
{
    // With no type or no patterns every file matches; FNM_CASEFOLD lets "*.TXT" match "a.txt".
    if (!type || type->patterns.empty()) return true;
    for (const std::string& pattern : type->patterns)
        if (fnmatch(pattern.c_str(), name.c_str(), FNM_CASEFOLD) == 0) return true;
    return false;
}

// The open or save dialog's form and what it chose.
class FileDialogForm
{
public:
    explicit FileDialogForm(const ShownFileDialog& dialog)
        : m_dialog(dialog), m_types(FileTypes(dialog.filter)), m_form(TForm::CreateNew(nullptr))
    {
        // An empty title falls back to "Save As" or "Open" depending on the dialog's kind.
        m_form->SetCaption(!dialog.title.empty() ? dialog.title : dialog.save ? u"Save As" : u"Open");
        m_form->SetBorderStyle(bsDialog);
        m_form->SetClientWidth(520);
        m_form->SetClientHeight(340);
        m_form->SetPopupParentWindow(BoxOwner(dialog.owner));

        m_folderLabel = Add<TLabel>(kMargin, kMargin, 496, 18);
        // A long path is cut at the dialog's edge instead of widening the label past it.
        m_folderLabel->SetAutoSize(false);
        m_list = Add<TListBox>(kMargin, kMargin + 22, 496, 230);
        m_list->OnDblClick = [this](TObject*) { Choose(); };
        m_list->OnClick = [this](TObject*) { Picked(); };
        TLabel* nameLabel = Add<TLabel>(kMargin, 274, 104, 18);
        nameLabel->SetCaption(u"File &name:");
        m_name = Add<TEdit>(120, 270, 296, 23);
        nameLabel->SetFocusControl(m_name);
        TLabel* typeLabel = Add<TLabel>(kMargin, 306, 104, 18);
        typeLabel->SetCaption(u"Files of &type:");
        m_type = Add<TComboBox>(120, 302, 296, 23);
        typeLabel->SetFocusControl(m_type);
        m_type->SetStyle(csDropDownList);
        for (const FileType& type : m_types)
            m_type->Items()->Add(type.description);
        // The clamped expression yields 0 here, so the first type is selected whenever the filter
        // has any.
        if (!m_types.empty())
            m_type->SetItemIndex(
                std::clamp<int>(static_cast<int>(1) - 1, 0, static_cast<int>(m_types.size()) - 1));
        m_type->OnChange = [this](TObject*) { Fill(); };
        TButton* ok = Add<TButton>(428, 270, kButtonWidth, kButtonHeight);
        ok->SetCaption(dialog.save ? u"&Save" : u"&Open");
        ok->SetDefault(true);
        ok->OnClick = [this](TObject*) { Choose(); };
        TButton* cancel = Add<TButton>(428, 302, kButtonWidth, kButtonHeight);
        cancel->SetCaption(u"Cancel");
        cancel->SetCancel(true);
        // Cancel closes the loop with mrCancel, which Run reports as cancel.
        cancel->SetModalResult(mrCancel);

        // The start folder is the initial folder, else the preset name's folder, else the current
        // directory when the choice isn't a directory. Errors go to ec instead of throwing.
        // Example: fileName "/tmp/x/report.txt" without an initial folder opens /tmp/x with
        // "report.txt" in the edit.
        std::error_code ec;
        fs::path start = dialog.initialFolder.empty() ? fs::path() : fs::path(ToUtf8(dialog.initialFolder));
        const fs::path preset(ToUtf8(dialog.fileName));
        if (start.empty() && preset.has_parent_path()) start = preset.parent_path();
        if (start.empty() || !fs::is_directory(start, ec)) start = fs::current_path(ec);
        // Made absolute and normalised so that parent_path and has_relative_path in Fill and
        // Choose act on a real path.
        m_folder = fs::absolute(start, ec).lexically_normal();
        m_name->SetText(FromUtf8(preset.filename().string()));
        Fill();
        CentreOn(m_form.get(), m_form->PopupParentWindow());
        m_form->SetActiveControl(m_name);
    }

    FileDialogAnswer Run()
    {
        FileDialogAnswer answer;
        // mrOk comes only from Choose, which sets m_chosen just before it.
        if (m_form->ShowModal() != mrOk || m_chosen.empty())
        {
            answer.cancel = true;
            return answer;
        }
        answer.paths.push_back(FromUtf8(m_chosen.string()));
        // The index is 1-based: the first type gives 1, and so does no selection.
        answer.filterIndex = static_cast<DWORD>(std::max(m_type->ItemIndex(), 0) + 1);
        return answer;
    }

private:
    template <class T>
    T* Add(int left, int top, int width, int height)
    {
        // Owned and parented by the form, so the form frees every control with itself.
        T* control = make<T>(m_form.get());
        control->SetParent(m_form.get());
        control->SetBounds(left, top, width, height);
        return control;
    }

    // Null when no type is selected; Matches then accepts every file.
    const FileType* CurrentType() const
    {
        const int index = m_type->ItemIndex();
        return index >= 0 && index < static_cast<int>(m_types.size()) ? &m_types[index] : nullptr;
    }

    // The folder's subfolders (in brackets, ".." first) and its files of the chosen type.
    void Fill()
    {
        m_folderLabel->SetCaption(FromUtf8(m_folder.string()));
        std::vector<std::string> folders, files;
        std::error_code ec;
        // A folder that can't be read stops the listing quietly, leaving only "..".
        for (fs::directory_iterator it(m_folder, fs::directory_options::skip_permission_denied, ec), end;
             !ec && it != end; it.increment(ec))
        {
            const std::string name = it->path().filename().string();
            // Names starting with '.' are hidden, both folders and files.
            if (name.empty() || name[0] == '.') continue;
            std::error_code typeError;
            if (it->is_directory(typeError))
                folders.push_back(name);
            else if (Matches(CurrentType(), name))
                files.push_back(name);
        }
        std::sort(folders.begin(), folders.end());
        std::sort(files.begin(), files.end());
        m_entries.clear();
        // There is no ".." at the root, because "/" has no relative path.
        if (m_folder.has_relative_path()) m_entries.push_back({"..", true});
        for (const std::string& f : folders)
            m_entries.push_back({f, true});
        for (const std::string& f : files)
            m_entries.push_back({f, false});
        // The list rows and m_entries share indices; Picked and Choose both rely on that.
        m_list->Items()->Clear();
        for (const auto& [name, folder] : m_entries)
            m_list->Items()->Add(FromUtf8(folder ? "[" + name + "]" : name));
    }

    void Picked()
    {
        const int index = m_list->ItemIndex();
        // A click on a file copies its name into the edit; a click on a folder leaves the edit
        // alone.
        if (index >= 0 && index < static_cast<int>(m_entries.size()) && !m_entries[index].second)
            m_name->SetText(FromUtf8(m_entries[index].first));
    }

    // A double click, Enter or the Open/Save button: a folder opens, a file is the answer.
    void Choose()
    {
        fs::path target;
        // The list's selection counts only while the list has focus, so after a click on the Open
        // button the edit's text is used even when a folder is selected.
        const int index = m_list->Focused() ? m_list->ItemIndex() : -1;
        if (index >= 0 && index < static_cast<int>(m_entries.size()) && m_entries[index].second)
            target =
                m_entries[index].first == ".." ? m_folder.parent_path() : m_folder / m_entries[index].first;
        else
        {
            const std::string typed = ToUtf8(m_name->Text().c_str());
            if (typed.empty()) return;
            // A relative name is resolved against the folder and an absolute one replaces it; from
            // /home/u, "../a.txt" gives /home/a.txt.
            target = (m_folder / fs::path(typed)).lexically_normal();
        }
        std::error_code ec;
        // A typed folder name opens that folder instead of answering.
        if (fs::is_directory(target, ec))
        {
            m_folder = target.lexically_normal();
            m_name->SetText(u"");
            Fill();
            return;
        }
        // Open needs an existing file; Save accepts any path that isn't a folder, and asks nothing
        // about overwriting.
        if (!m_dialog.save && !fs::exists(target, ec))
        {
            MessageBoxW(m_form->Handle(), FromUtf8(target.filename().string() + "\nFile not found.").c_str(),
                        m_form->Caption().c_str(), MB_OK | MB_ICONWARNING);
            return;
        }
        m_chosen = target;
        m_form->SetModalResult(mrOk);
    }

    // A reference, so the caller's dialog must outlive this object; ShowFileDialogForm keeps it
    // alive for the whole Run.
    const ShownFileDialog& m_dialog;
    std::vector<FileType> m_types;
    TObjectPtr<TForm> m_form;
    TLabel* m_folderLabel = nullptr;
    TListBox* m_list = nullptr;
    TEdit* m_name = nullptr;
    TComboBox* m_type = nullptr;
    fs::path m_folder;
    fs::path m_chosen;
    std::vector<std::pair<std::string, bool>> m_entries; // name, is a folder
};

} // namespace

int ShowMessageBoxForm(HWND owner, const std::u16string& text, const std::u16string& caption, UINT type)
{
    const std::vector<int> buttons = MessageBoxButtons(type);
    TObjectPtr<TForm> form(TForm::CreateNew(nullptr));
    form->SetCaption(caption);
    form->SetBorderStyle(bsDialog);
    form->SetBorderIcons(TBorderIcons{biSystemMenu});
    const HWND ownerWindow = BoxOwner(owner);
    form->SetPopupParentWindow(ownerWindow);

    const bool icon = (type & MB_ICONMASK) != 0;
    const int textLeft = kMargin + (icon ? kIconSize + kMargin : 0);
    TLabel* label = make<TLabel>(form.get());
    label->SetParent(form.get());
    label->SetShowAccelChar(false);
    label->SetWordWrap(true);
    label->SetAutoSize(true);
    // The label wraps at kMaxTextWidth; with AutoSize its height then follows the text, which the
    // layout below reads.
    label->SetBounds(textLeft, kMargin + 4, kMaxTextWidth, 16);
    label->SetCaption(text);
    if (icon)
    {
        TPaintBox* picture = make<TPaintBox>(form.get());
        picture->SetParent(form.get());
        picture->SetBounds(kMargin, kMargin, kIconSize, kIconSize);
        // The picture is captured by pointer; the form owns it and frees it with itself.
        picture->OnPaint = [picture, type](TObject*) { PaintIcon(picture->Canvas(), type); };
    }

    // For example, three buttons take 3*88-8=256 pixels.
    const int buttonsWidth = static_cast<int>(buttons.size()) * (kButtonWidth + kButtonGap) - kButtonGap;
    const int width = std::max(textLeft + label->Width() + kMargin, buttonsWidth + 2 * kMargin);
    // The buttons sit 16 pixels below whichever is lower, the label or the icon.
    const int buttonsTop = std::max(label->Top() + label->Height(), kMargin + (icon ? kIconSize : 0)) + 16;
    form->SetClientWidth(width);
    form->SetClientHeight(buttonsTop + kButtonHeight + kMargin);

    // The MB_DEFBUTTON bits give a 0-based index clamped to the last button. Example:
    // MB_YESNO|MB_DEFBUTTON3 gives 2, which is clamped to 1, so No is the default.
    const size_t defaultIndex = std::min<size_t>((type & MB_DEFMASK) >> 8, buttons.size() - 1);
    const int escape = EscapeAnswer(buttons);
    TButton* focused = nullptr;
    int x = (width - buttonsWidth) / 2;
    for (size_t i = 0; i < buttons.size(); ++i)
    {
        TButton* button = make<TButton>(form.get());
        button->SetParent(form.get());
        button->SetBounds(x, buttonsTop, kButtonWidth, kButtonHeight);
        button->SetCaption(ButtonCaption(buttons[i]));
        // The modal result is the button's id, so ShowModal returns the answer directly.
        button->SetModalResult(buttons[i]);
        if (i == defaultIndex)
        {
            button->SetDefault(true);
            focused = button;
        }
        if (buttons[i] == escape) button->SetCancel(true);
        x += kButtonWidth + kButtonGap;
    }
    CentreOn(form.get(), ownerWindow);
    form->SetActiveControl(focused);
    const int result = form->ShowModal();
    // The frame's close answers mrCancel; a box without Cancel answers as Esc does.
    if (std::find(buttons.begin(), buttons.end(), result) == buttons.end()) return escape ? escape : IDOK;
    return result;
}

FileDialogAnswer ShowFileDialogForm(const ShownFileDialog& dialog)
{
    return FileDialogForm(dialog).Run();
}

ScreenDialogs::ScreenDialogs()
{
    m_boxes = SetMessageBoxProvider(
        [](HWND owner, const std::u16string& text, const std::u16string& caption, UINT type)
        {
            const std::vector<int> buttons = MessageBoxButtons(type);
            // A single-button box never consults the queue; a queued answer that isn't one of the
            // box's buttons doesn't answer it, and the form is shown instead.
            if (buttons.size() > 1)
                if (std::optional<int> queued = TakeMessageBoxAnswer();
                    queued && std::find(buttons.begin(), buttons.end(), *queued) != buttons.end())
                    return *queued;
            return ShowMessageBoxForm(owner, text, caption, type);
        });
    m_files = SetFileDialogProvider(
        [](const ShownFileDialog& dialog)
        {
            // A queued file answer is used as it stands, whatever the dialog asks.
            if (std::optional<FileDialogAnswer> queued = TakeFileDialogAnswer()) return std::move(*queued);
            return ShowFileDialogForm(dialog);
        });
}

ScreenDialogs::~ScreenDialogs()
{
    // Puts back the providers that were in place before the constructor ran.
    SetMessageBoxProvider(std::move(m_boxes));
    SetFileDialogProvider(std::move(m_files));
}

} // namespace pal
