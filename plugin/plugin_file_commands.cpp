// The load and save commands of the ribbon: the plugin's topics from and to own files and BCF
// archives, with their dialogs.

#include <iterator>
#include <new>
#include <vector>

#include "archive/file_tlf_reader.h"
#include "archive/file_tlf_writer.h"
#include "platform/controls/dialogs.h"
#include "platform/rtl/file_utils.h"
#include "platform/win32/message_box.h"
#include "plugin/hour_glass.h"
#include "plugin/legacy_comments.h"
#include "plugin/plugin.h"
#include "sdk/viewer_api.h"

namespace
{

// The types of the save dialog's filter, in its order (filter index 1 to 4).
struct SaveType
{
    const char16_t* extension;
    FileFormat format;
    bool bcf;
};
constexpr SaveType kSaveTypes[] = {
    {u".bcf", FileFormat::Bcf_2_1, true},
    {u".bcfzip", FileFormat::Bcf_2_0, true},
    {u".bcfzip", FileFormat::Bcf_1_0, true},
    {u".comments2", FileFormat::OwnDocument, false},
};

const SaveType* SaveTypeOf(int filterIndex)
{
    if (filterIndex < 1 || filterIndex > static_cast<int>(std::size(kSaveTypes))) return nullptr;
    return &kSaveTypes[filterIndex - 1];
}

} // namespace

bool Plugin::AskYesNo(const UnicodeString& text)
{
    return ShowMessage(text, MB_YESNO | MB_ICONWARNING | MB_DEFBUTTON2) == IDYES;
}

bool Plugin::LoadCommand()
{
    if (m_session.Changed() && !AskYesNo(get_text("need_save_data"))) return false;
    TObjectPtr<TOpenDialog> dialog(new TOpenDialog(nullptr));
    dialog->SetFilter(get_text("load.filter2"));
    if (!Modal([&] { return static_cast<TCommonDialog&>(*dialog).Execute(host_window); })) return true;
    LoadFile(dialog->FileName());
    return true;
}

void Plugin::LoadFile(const UnicodeString& fileName)
{
    HourGlass wait;
    DisableKorvane();
    const unsigned before = Store()->GetTopicCount();
    const TLCommentFile* previous = m_session.Store();
    const UnicodeString extension = ExtractFileExt(fileName).UpperCase();
    if (extension == u".COMMENTS")
    {
        // The file that was picked; the topics go only when it could be read.
        std::vector<old::Comment> annotations;
        if (!old::ReadCommentsFile(fileName, pid, annotations))
            ShowError("load_error");
        else
        {
            RecreateCommentFile();
            LegacyImporter(*Store(), *this).Import(annotations);
        }
    }
    else if (extension == u".BCFZIP" || extension == u".BCF")
    {
        // The archive's "bcf.version" decides the version in the end. The import replaces the
        // topics only with those of an archive it accepts.
        load_format = extension == u".BCF" ? FileFormat::Bcf_2_1 : FileFormat::Bcf_1_0;
        FileTLFReader reader(fileName, load_format, u"");
        LoadBCF(&reader);
    }
    else
    {
        // The topics are replaced only by a container that could be read: a file that is no
        // archive at all is reported, not taken for an empty container.
        FileTLFReader reader(fileName, TlfSubDirectory);
        std::vector<UnicodeString> entries;
        reader.get_file_list(entries);
        if (entries.empty())
            ShowError("load_error");
        else
            LoadCommentsFromTLF(&reader);
    }
    // Every reader makes its new store while the old one still lives: another address means
    // the topics were replaced.
    const bool replaced = m_session.Store() != previous;
    if (replaced && (before != 0 || Store()->GetTopicCount() != 0)) DataWasChanged(true);
    UpdateCommitedStatus();
    UpdateTopicButtonCaption();
    ShowFormTopics(nullptr);
}

bool Plugin::SaveCommand()
{
    TObjectPtr<TSaveDialog> dialog(new TSaveDialog(nullptr));
    dialog->SetOptions(TOpenOptions{ofOverwritePrompt});
    const UnicodeString modelPath = get_loaded_ifc_path(pid);
    if (!modelPath.IsEmpty()) dialog->SetFileName(ChangeFileExt(ExtractFileName(modelPath), u""));
    dialog->SetFilter(get_text("save.filter2"));
    if (!Modal([&] { return static_cast<TCommonDialog&>(*dialog).Execute(host_window); })) return true;
    return SaveFile(dialog->FileName(), dialog->FilterIndex());
}

bool Plugin::SaveFile(const UnicodeString& chosenName, int filterIndex)
{
    HourGlass wait;
    const SaveType* type = SaveTypeOf(filterIndex);
    if (!type) return true;
    // The question is about the file that is written; the dialog's own prompt has asked about it
    // already when it was the name chosen there.
    const UnicodeString fileName = ChangeFileExt(chosenName, type->extension);
    if (fileName != chosenName && FileExists(fileName) &&
        !AskYesNo(UnicodeString(get_text("save_overwrite_file")) + u" " + ExtractFileName(fileName) + u" ?"))
        return false;
    // Both writers build the archive beside the file and put it in place only when it is whole.
    if (type->bcf)
    {
        ExportBCF(fileName, type->format);
        return true;
    }
    try
    {
        FileTLFWriter writer(fileName, TlfSubDirectory, true);
        if (!SaveCommentsToTLF(&writer))
            writer.abandon();
        else if (!writer.finish())
            ShowError("save_error");
    }
    catch (const std::bad_alloc&)
    {
        // The writer, gone unfinished, left the file as it was.
        ShowError("save_error");
    }
    return true;
}
