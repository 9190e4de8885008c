#pragma once
// The BCF import: an archive of BCF 1.0, 2.0 or 2.1 becomes the topics of a store. Every topic
// folder gives one topic; its viewpoint files are applied to the view and captured back into the
// topic. One importer is one run: it holds what the run has seen so far and its log.

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "archive/shared_entries.h"
#include "model/comment_file.h"
#include "model/guid_owners.h"
#include "platform/rtl/memory_stream.h"
#include "platform/rtl/ustring.h"
#include "platform/xml/xml_intf.h"

class FileTLFReader;
class LogFile;
class TLCommentFile;
class Topic;
class Viewpoint;
class ViewerPort;

class BcfImporter
{
public:
    struct Result
    {
        // The archive was refused on the way: the text key of why; the store is then to be dropped.
        const char* refused = nullptr;
        // A markup, viewpoint file or snapshot could not be read.
        bool failed = false;
        // A viewpoint names objects the model lacks.
        bool missingGuids = false;
        // Folders or topics the archive should not hold were left out.
        bool refusedParts = false;
        // A viewpoint file was applied to the view and captured into its topic.
        bool viewsCaptured = false;
        // A topic, viewpoint or comment got a GUID in place of the one the archive gave (each
        // renewal is logged).
        bool renewedGuids = false;
        // The titles and GUIDs of the topics that have a picture (their own or a viewpoint's) that
        // decodes neither as a PNG nor as a JPEG: kept as it came.
        std::vector<std::pair<UnicodeString, UnicodeString>> damagedPictures;
    };

    // `defaultView`: the view state each viewpoint file is applied over.
    BcfImporter(TLCommentFile& store, FileTLFReader& reader, ViewerPort& viewer,
                const std::vector<uint8_t>& defaultView);
    ~BcfImporter();
    BcfImporter(const BcfImporter&) = delete;
    BcfImporter& operator=(const BcfImporter&) = delete;

    // The archive's entries, unless it is refused as a whole (unsafe or damaged entries, a version
    // it cannot read, topics inside an extra folder): then the text key of why.
    static const char* Refusal(FileTLFReader& reader, std::vector<UnicodeString>& entries);
    // Reads the archive's entries into the store, which is new and empty.
    Result Run(std::vector<UnicodeString> entries);
    // Where the run's log is written ("" without a model).
    std::u16string LogPath() const;

    // The archive's format: 2 (BCF 2.1), 3 (BCF 2.0), else 1 (BCF 1.0).
    static int32_t GetBcfVersion(FileTLFReader* reader, const std::vector<UnicodeString>& entries);
    // Project texts and value lists of "project.bcfp" and its extension schema.
    bool LoadProjectData(const std::vector<UnicodeString>& entries);
    bool LoadBCF_SnapshotFile(Topic* topic, const UnicodeString& entry);

private:
    // What a topic folder says of its topic's GUID: the folder's name, and its markup's Topic Guid
    // when there was one.
    struct FolderClaim
    {
        Topic* topic;
        UnicodeString folder;
        bool markupNamed = false;
        UnicodeString markup;
    };
    // What the topic folders hold besides their markup, for the steps after it.
    struct Folders
    {
        // Entries outside topic folders (folder, entry).
        std::vector<std::pair<UnicodeString, UnicodeString>> outside;
        // Topics' own "viewpoint.bcfv" entries.
        std::vector<std::pair<Topic*, UnicodeString>> topicViewpoints;
    };
    // A viewpoint whose snapshot is its topic's own picture, with its entry and file name.
    struct TopicSnapshotUse
    {
        Viewpoint* viewpoint;
        UnicodeString entry;
        UnicodeString file;
    };

    void ReadArchive(std::vector<UnicodeString>& entries);
    Folders ReadTopicFolders(const std::vector<UnicodeString>& entries);
    // The topic of the folder named exactly so; its GUID is decided once every folder is read.
    FolderClaim& FolderTopic(const UnicodeString& folder);
    // Every folder's topic gets its GUID at once, whatever the order of the archive: the markup's
    // GUID (as a braced or spaced one spells it) goes first to the topic whose folder has that
    // name, then to the first folder by name whose markup gives it; a topic left without its
    // markup's GUID takes its folder's, else a new one. Each GUID in place of the markup's is noted.
    void DecideTopicGuids();
    // Entries outside topic folders are refused, unless a topic names them as its files.
    void RefuseOutsideEntries(const Folders& folders);
    void AdoptTopicViews();
    // A log line for each GUID given in place of the archive's.
    void LogRenewals();

    void LoadFromXmlSimpleTypeWithEnumeration(const _di_IXMLNode& node);
    void SetListInCommentFile(TopicList::Enum kind, const std::vector<UnicodeString>& values);
    // The markup procedure; false when the markup failed.
    bool LoadBCF_Markup(Topic* topic, const UnicodeString& folder, const UnicodeString& entry);
    // The markup's elements below its Topic; false when a viewpoint file failed.
    bool LoadMarkupElements(const _di_IXMLNode& root, Topic* topic, const UnicodeString& folder);
    // BCF 1.0 keeps the topic's description as its first comment.
    void TakeFirstComment(Topic* topic);
    // Comments take the viewpoints they name.
    void GiveCommentsViewpoints(Topic* topic);
    // True when the last viewpoint file the element names failed. A second element of the GUID
    // that names other files is a viewpoint of its own: the comments naming the GUID keep the
    // first, and the new one gets a GUID of its own with the others that repeat one.
    bool LoadViewpoints_2(const _di_IXMLNode& node, const UnicodeString& folder, Topic* topic);
    // False when the file could not be read or applied; true also when it does not exist. Read into
    // the viewpoint, or (null) into the topic's viewpoint of its own file.
    bool LoadBCF_ViewpointFile(Topic* topic, const UnicodeString& entry, Viewpoint* viewpoint);
    // Reads the components and lines into the viewpoint and shows its visibility; true when some of
    // them are missing from the model. `named`: the viewpoint in the log.
    bool LoadViewpointComponents(const _di_IXMLDocument& document, const _di_IXMLNode& components,
                                 Viewpoint* viewpoint, const UnicodeString& named);
    void ApplyCamera(const _di_IXMLNode& root, double metres);
    void ApplyClippingPlanes(const _di_IXMLNode& root, double metres);
    // Components whose IfcGuid is no IFC GUID are left out, into `refused`.
    void LoadVisibilityNode(const _di_IXMLNode& components, Viewpoint* viewpoint,
                            std::vector<UnicodeString>* refused);
    void LoadSelectionNode(const _di_IXMLNode& components, Viewpoint* viewpoint,
                           std::vector<UnicodeString>* refused);
    // The topic's viewpoint of that GUID, made (owned by the topic) when it has none.
    Viewpoint* ImportedViewpoint(Topic* topic, const UnicodeString& guid);
    // A new viewpoint of the topic that no comment takes by its GUID.
    Viewpoint* RepeatedViewpoint(Topic* topic, const UnicodeString& guid);
    // Reads a viewpoint's snapshot entry.
    void LoadViewpointSnapshot(Viewpoint* viewpoint, const UnicodeString& entry, const UnicodeString& file);
    // A picture, shared with the other records that name it; false when there is none. A damaged
    // one fails alone: it is logged and its topic or viewpoint is read without it.
    bool ReadPicture(const UnicodeString& entry, TMemoryStream& picture);
    // Values the saves write as attributes are shortened to what an attribute holds, logged.
    void KeepValuesToAttributeLimit();
    // Makes the topic's own view, from its viewpoint file or snapshot, its OwnViewpoint; the
    // viewpoint taken from those no comment took, or null.
    const Viewpoint* AdoptTopicView(Topic& topic);
    // A log line of the text of `key` and an outside name.
    void LogRefused(const char* key, const UnicodeString& name);

    TLCommentFile& m_store;
    FileTLFReader& m_reader;
    ViewerPort& m_viewer;
    const std::vector<uint8_t>& m_defaultView;
    std::unique_ptr<LogFile> m_log;
    Result m_result;
    // Per topic, the viewpoint files already applied (entry names).
    std::map<const Topic*, std::set<UnicodeString>> m_appliedViewpoints;
    // Per topic and viewpoint GUID (without case), the files its first Viewpoints element named.
    std::map<std::pair<const Topic*, std::u16string>, std::pair<UnicodeString, UnicodeString>>
        m_viewpointElements;
    // Viewpoints whose snapshot is their topic's own picture. Most are the topic's own view and go,
    // so the picture is read for those left at the end.
    std::vector<TopicSnapshotUse> m_topicSnapshotUses;
    // Entries read as files the topics name (lower case).
    std::set<UnicodeString> m_namedFiles;
    // Topic folders in the order they were met, which is the order of their names, and by name.
    std::vector<FolderClaim> m_claims;
    std::unordered_map<std::u16string, size_t> m_folderTopics;
    // GUIDs given in place of the archive's, for the log.
    std::vector<GuidRenewal> m_renewals;
    // Pictures and files are read once, however many records name them.
    SharedEntries m_entries;
    // Viewpoint documents read (lower case): another viewpoint made of one is charged as a copy.
    std::set<UnicodeString> m_viewpointDocuments;
};
