#pragma once
// The user's own value lists and default values ("default.cfg"): every new topic store starts
// with them. A settings object: read when made, written when freed. The defaults of labels,
// snippet types and user id types live only in memory. A file that holds a value longer than a
// saved value may hold (an attribute of the topics document) is refused whole: the built-in lists
// stay and the file is set aside (ZM_config::SetAside), as one that does not parse.

#include <array>
#include <memory>
#include <vector>

#include "model/comment_file.h"
#include "platform/rtl/published.h"
#include "platform/rtl/string_list.h"
#include "zm/base/zm_config.h"

class DefaultConfig : public ZM_config
{
public:
    explicit DefaultConfig(const UnicodeString& file);
    ~DefaultConfig() override;

    static const pal::PropertyTable& StaticProperties();
    const pal::PropertyTable* PublishedProperties() const override { return &StaticProperties(); }

    // The built-in list and default of one kind (labels, snippet and user id types keep their
    // default).
    void ResetListAndDefaultValue(TopicList::Enum kind);
    void GetList(TopicList::Enum kind, std::vector<UnicodeString>& out) const;
    // Every list and default into a new store.
    void CopyTo(CommentFile& store) const;

    TStringList* Statuses() const { return Lists[TopicList::TopicStatus].get(); }
    void SetStatuses(TStringList* value) { Lists[TopicList::TopicStatus]->Assign(value); }
    UnicodeString DefaultStatus() const { return DefaultValues[TopicList::TopicStatus]; }
    void SetDefaultStatus(const UnicodeString& value) { DefaultValues[TopicList::TopicStatus] = value; }
    TStringList* Types() const { return Lists[TopicList::TopicType].get(); }
    void SetTypes(TStringList* value) { Lists[TopicList::TopicType]->Assign(value); }
    UnicodeString DefaultType() const { return DefaultValues[TopicList::TopicType]; }
    void SetDefaultType(const UnicodeString& value) { DefaultValues[TopicList::TopicType] = value; }
    TStringList* StageList() const { return Lists[TopicList::Stage].get(); }
    void SetStageList(TStringList* value) { Lists[TopicList::Stage]->Assign(value); }
    UnicodeString DefaultStage() const { return DefaultValues[TopicList::Stage]; }
    void SetDefaultStage(const UnicodeString& value) { DefaultValues[TopicList::Stage] = value; }
    TStringList* PriorityList() const { return Lists[TopicList::Priority].get(); }
    void SetPriorityList(TStringList* value) { Lists[TopicList::Priority]->Assign(value); }
    UnicodeString DefaultPriority() const { return DefaultValues[TopicList::Priority]; }
    void SetDefaultPriority(const UnicodeString& value) { DefaultValues[TopicList::Priority] = value; }
    TStringList* LabelList() const { return Lists[TopicList::Label].get(); }
    void SetLabelList(TStringList* value) { Lists[TopicList::Label]->Assign(value); }
    TStringList* SnippetTypeList() const { return Lists[TopicList::SnippetType].get(); }
    void SetSnippetTypeList(TStringList* value) { Lists[TopicList::SnippetType]->Assign(value); }
    TStringList* UserIdTypeList() const { return Lists[TopicList::UserIdType].get(); }
    void SetUserIdTypeList(TStringList* value) { Lists[TopicList::UserIdType]->Assign(value); }

    // Whether every value fits what a saved value may hold.
    static bool FitsAValue(const std::vector<UnicodeString>& values);

    // Indexed by TopicList::Enum; read and changed directly by the plugin and the list editor.
    std::array<std::unique_ptr<TStringList>, TopicList::Count> Lists;
    std::array<UnicodeString, TopicList::Count> DefaultValues;

protected:
    bool AcceptRead() override;
};
