/*
 * Holds the seven value lists and their defaults, fills them with built-in values at construction,
 * publishes them as named properties for the settings file, and copies them into each new store.
 * After a read, AcceptRead checks every value and default with FitsAttribute; if any one does not
 * fit, it restores the built-in state of all seven kinds.
 */
#include "model/default_config.h"

#include <algorithm>
#include <initializer_list>

#include "model/attribute_values.h"

namespace
{

// Indexed by TopicList::Enum; user id types have no built-in values.
const std::initializer_list<const char16_t*> kBuiltIn[TopicList::Count] = {
    {u"Open", u"In Progress", u"Closed", u"ReOpened"},
    {u"Comment", u"Issue", u"Request", u"Solution"},
    {u"Preliminary Planning End", u"Construction Start", u"Construction End"},
    {u"Low", u"Normal", u"High", u"Critical"},
    {u"Architecture", u"Structure", u"Mechanical", u"Electrical", u"Specifications", u"Technology"},
    {u".ifc", u".ifcXML", u".xlsx"},
    {},
};

} // namespace

DefaultConfig::DefaultConfig(const UnicodeString& file) : ZM_config(file)
{
    for (int kind = 0; kind < TopicList::Count; ++kind)
    {
        // Each list must exist before the reset, which clears and fills it through this pointer.
        Lists[kind] = std::make_unique<TStringList>();
        ResetListAndDefaultValue(static_cast<TopicList::Enum>(kind));
    }
}

DefaultConfig::~DefaultConfig() = default;

const pal::PropertyTable& DefaultConfig::StaticProperties()
{
    using P = pal::Publish<DefaultConfig>;
    static const pal::PropertyTable table(
        &TComponent::StaticProperties(),
        {
            P::Object(u"Statuses", &DefaultConfig::Statuses, &DefaultConfig::SetStatuses),
            P::String(u"DefaultStatus", &DefaultConfig::DefaultStatus, &DefaultConfig::SetDefaultStatus),
            P::Object(u"Types", &DefaultConfig::Types, &DefaultConfig::SetTypes),
            P::String(u"DefaultType", &DefaultConfig::DefaultType, &DefaultConfig::SetDefaultType),
            P::Object(u"StageList", &DefaultConfig::StageList, &DefaultConfig::SetStageList),
            P::String(u"DefaultStage", &DefaultConfig::DefaultStage, &DefaultConfig::SetDefaultStage),
            P::Object(u"PriorityList", &DefaultConfig::PriorityList, &DefaultConfig::SetPriorityList),
            P::String(u"DefaultPriority", &DefaultConfig::DefaultPriority,
                      &DefaultConfig::SetDefaultPriority),
            P::Object(u"LabelList", &DefaultConfig::LabelList, &DefaultConfig::SetLabelList),
            P::Object(u"SnippetTypeList", &DefaultConfig::SnippetTypeList,
                      &DefaultConfig::SetSnippetTypeList),
            P::Object(u"UserIdTypeList", &DefaultConfig::UserIdTypeList, &DefaultConfig::SetUserIdTypeList),
        });
    return table;
}

void DefaultConfig::ResetListAndDefaultValue(TopicList::Enum kind)
{
    if (kind < 0 || kind >= TopicList::Count) return;
    TStringList* list = Lists[kind].get();
    list->Clear();
    for (const char16_t* value : kBuiltIn[kind])
        list->Add(value);
    // Only these four kinds get a default here: status Open, type Issue, and empty stage and
    // priority. The other three keep whatever default they had.
    if (kind == TopicList::TopicStatus) DefaultValues[kind] = u"Open";
    if (kind == TopicList::TopicType) DefaultValues[kind] = u"Issue";
    if (kind == TopicList::Stage || kind == TopicList::Priority) DefaultValues[kind] = UnicodeString();
}

void DefaultConfig::GetList(TopicList::Enum kind, std::vector<UnicodeString>& out) const
{
    // Cleared first, so an out-of-range kind yields an empty list rather than stale entries.
    out.clear();
    if (kind < 0 || kind >= TopicList::Count) return;
    const TStringList* list = Lists[kind].get();
    for (int i = 0; i < list->Count(); ++i)
        out.push_back(list->Strings(i));
}

void DefaultConfig::CopyTo(CommentFile& store) const
{
    for (int kind = 0; kind < TopicList::Count; ++kind)
    {
        GetList(static_cast<TopicList::Enum>(kind), store.Lists[kind]);
        store.DefaultValues[kind] = DefaultValues[kind];
    }
}

bool DefaultConfig::FitsAValue(const std::vector<UnicodeString>& values)
{
    // An empty vector passes, since std::all_of gives true when there are no elements.
    return std::all_of(values.begin(), values.end(), FitsAttribute);
}

bool DefaultConfig::AcceptRead()
{
    bool fits = FitsAValue({DefaultValues.begin(), DefaultValues.end()});
    // The loop stops at the first value that does not fit; defaults are checked before any list.
    for (const auto& list : Lists)
        for (int i = 0; fits && i < list->Count(); ++i)
            fits = FitsAttribute(list->Strings(i));
    if (fits) return true;
    // One misfit resets all seven kinds, not just the one that failed: a single overlong label
    // also restores the built-in statuses and types.
    for (int kind = 0; kind < TopicList::Count; ++kind)
        ResetListAndDefaultValue(static_cast<TopicList::Enum>(kind));
    return false;
}
