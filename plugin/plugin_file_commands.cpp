// The load and save commands of the ribbon: the plugin's topics from and to own files and BCF
// archives, with their dialogs.

#include <iterator>
#include <memory>
#include <new>
#include <optional>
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
    // The question and the dialog are about the topics there now: when they change meanwhile, or
    // the model does, nothing is loaded.
    CommandScope scope(*this, "load_changed_meanwhile");
    if (m_session.Changed())
    {
        const std::optional<int> proceed =
            scope.Loop([this] { return AskYesNo(get_text("need_save_data")); });
        if (!proceed) return true;
        if (!*proceed) return false;
    }
    TObjectPtr<TOpenDialog> dialog(new TOpenDialog(nullptr));
    dialog->SetFilter(get_text("load.filter2"));
    const std::optional<int> chosen =
        scope.Loop([&] { return static_cast<TCommonDialog&>(*dialog).Execute(host_window); });
    if (chosen && *chosen) LoadFile(dialog->FileName());
    return true;
}

void Plugin::LoadFile(const UnicodeString& fileName)
{
    HourGlass wait;
    DisableKorvane();
    const unsigned before = Store()->GetTopicCount();
    const UnicodeString extension = ExtractFileExt(fileName).UpperCase();
    ReadReport report;
    // Whether the file's topics took the user's place: each reader replaces them only with what it
    // could read.
    bool replaced = false;
    if (extension == u".COMMENTS")
    {
        // The file that was picked; the topics go only when it could be read.
        std::vector<old::Comment> annotations;
        if (!old::ReadCommentsFile(fileName, pid, annotations))
            report.Add(get_text("load_error"), true);
        else
        {
            RecreateCommentFile();
            LegacyImporter(*Store(), *this).Import(annotations);
            replaced = true;
        }
    }
    else if (extension == u".BCFZIP" || extension == u".BCF")
    {
        // The archive's "bcf.version" decides the version in the end.
        load_format = extension == u".BCF" ? FileFormat::Bcf_2_1 : FileFormat::Bcf_1_0;
        FileTLFReader reader(fileName, load_format, u"");
        replaced = ImportBCF(reader, report);
    }
    else
    {
        // A file that is no archive at all is reported, not taken for an empty container; nor is an
        // archive without the topics document.
        FileTLFReader reader(fileName, TlfSubDirectory);
        std::vector<UnicodeString> entries;
        reader.get_file_list(entries);
        std::unique_ptr<TLCommentFile> store;
        if (entries.empty())
            report.Add(get_text("load_error"), true);
        else
            store = ReadEntries(reader, false, report, fileName);
        replaced = store != nullptr;
        if (replaced) ReplaceCommentFile(std::move(store));
    }
    if (replaced && (before != 0 || Store()->GetTopicCount() != 0)) DataWasChanged(true);
    UpdateCommitedStatus();
    UpdateTopicButtonCaption();
    ShowFormTopics(nullptr);
    // The command's last loop: nothing it did waits for the answer.
    Tell(report);
}

bool Plugin::SaveCommand()
{
    // Each loop is about the topics and the model there now: when they change meanwhile, nothing
    // is written.
    CommandScope scope(*this, "save_changed_meanwhile");
    TObjectPtr<TSaveDialog> dialog(new TSaveDialog(nullptr));
    dialog->SetOptions(TOpenOptions{ofOverwritePrompt});
    const UnicodeString modelPath = get_loaded_ifc_path(pid);
    if (!modelPath.IsEmpty()) dialog->SetFileName(ChangeFileExt(ExtractFileName(modelPath), u""));
    dialog->SetFilter(get_text("save.filter2"));
    const std::optional<int> chosen =
        scope.Loop([&] { return static_cast<TCommonDialog&>(*dialog).Execute(host_window); });
    if (!chosen || !*chosen) return true;
    return SaveFile(scope, dialog->FileName(), dialog->FilterIndex());
}

bool Plugin::SaveFile(CommandScope& scope, const UnicodeString& chosenName, int filterIndex)
{
    HourGlass wait;
    const SaveType* type = SaveTypeOf(filterIndex);
    if (!type) return true;
    // The question is about the file that is written; the dialog's own prompt has asked about it
    // already when it was the name chosen there.
    const UnicodeString fileName = ChangeFileExt(chosenName, type->extension);
    if (fileName != chosenName && FileExists(fileName))
    {
        const std::optional<int> overwrite = scope.Loop(
            [&]
            {
                return AskYesNo(UnicodeString(get_text("save_overwrite_file")) + u" " +
                                ExtractFileName(fileName) + u" ?");
            });
        if (!overwrite) return true;
        if (!*overwrite) return false;
    }
    // Both writers build the archive beside the file and put it in place only when it is whole.
    if (type->bcf)
    {
        ExportBCF(scope, fileName, type->format);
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
