#include "gui/filter.h"

#include "model/topic.h"
#include "plugin/plugin.h"

namespace
{

// Special characters of the expression syntax, each given a backslash.
constexpr char16_t kSpecials[] = uR"([[\\\^\$\.\|\+\(\)\]\-\{\}])";
constexpr char16_t kEscaped[] = uR"(\\$0)";
// A blank, tab or no-break space of the text matches any one white-space character, the no-break
// space named outright.
constexpr char16_t kBlanks[] = uR"([ \t\x{A0}])";
constexpr char16_t kAnyBlank[] = uR"([\\s\\x{A0}])";

bool Search(const WideRegex& regex, const char16_t* first, const char16_t* last)
{
    return boost::u32regex_search(first, last, regex);
}

} // namespace

std::u16string ReplaceWithRegex(const std::u16string& text, const std::u16string& pattern,
                                const std::u16string& format)
{
    WideRegex regex =
        boost::make_u32regex(pattern, boost::regex_constants::perl | boost::regex_constants::no_except);
    if (regex.status() != 0) return text;
    return boost::u32regex_replace(text, regex, format, boost::match_default | boost::format_perl);
}

// The original used the Windows locale's traits. ICU's traits used here fold case and classify
// characters by Unicode rules whatever the process locale: letters beyond ASCII match across case
// (Ł and ł) and \s and \b follow Unicode white space and word characters, not a code page.
std::unique_ptr<WideRegex> CreateRegex(const UnicodeString& text, bool caseSensitive, bool wholeWord)
{
    std::u16string s(text.c_str(), static_cast<size_t>(text.Length()));
    s = ReplaceWithRegex(s, kSpecials, kEscaped);
    // ? first, so that the ? of an inserted lazy run stays.
    s = ReplaceWithRegex(s, u"\\?", u".");
    s = ReplaceWithRegex(s, u"\\*", u".*?");
    s = ReplaceWithRegex(s, kBlanks, kAnyBlank);
    if (wholeWord) s = u"\\b" + s + u"\\b";

    auto flags = boost::regex_constants::perl | boost::regex_constants::no_except;
    if (!caseSensitive) flags |= boost::regex_constants::icase;
    return std::make_unique<WideRegex>(boost::make_u32regex(s, flags));
}

Filter::Filter(Plugin* plugin) : closedRegex(::CreateRegex(u"close", false, false)), plugin(plugin)
{
    CreateRegex();
    RebuildVector();
}

Filter::~Filter() = default;

void Filter::CreateRegex()
{
    searchRegex = ::CreateRegex(searchText, false, false);
}

void Filter::RebuildVector()
{
    topics.clear();
    if (!plugin || !plugin->comment_file) return;
    CommentFile& store = *plugin->comment_file;
    unsigned n = store.GetTopicCount();
    topics.reserve(n);
    for (unsigned i = 0; i < n; ++i)
    {
        Topic* topic = store.GetTopic(i);
        if (topic && IsMatched(topic)) topics.push_back(topic);
    }
}

bool Filter::Found(const UnicodeString& text) const
{
    return Search(*searchRegex, text.c_str(), text.c_str() + text.Length());
}

bool Filter::IsMatched(Topic* topic)
{
    if (hideClosed && Search(*closedRegex, topic->TopicStatus.c_str(),
                             topic->TopicStatus.c_str() + topic->TopicStatus.Length()))
        return false;
    if (searchText.IsEmpty()) return true;

    const std::pair<bool, const UnicodeString*> fields[] = {
        {searchInTitle, &topic->Title},           {searchInDescription, &topic->Description},
        {searchInAuthor, &topic->CreationAuthor}, {searchInStatus, &topic->TopicStatus},
        {searchInType, &topic->TopicType},        {searchInPriority, &topic->Priority},
        {searchInStage, &topic->Stage},
    };
    for (const auto& [on, text] : fields)
        if (on && Found(*text)) return true;
    return searchInLabels && MatchRegexStringList(topic->Labels);
}

bool Filter::MatchRegexStringList(const std::vector<UnicodeString>& list)
{
    for (const UnicodeString& text : list)
        if (Found(text)) return true;
    return false;
}
