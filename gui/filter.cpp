#include "gui/filter.h"

#include <string_view>

#include <unicode/utf16.h>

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

// The expressions search UTF-32 text through plain pointers, much faster than through Boost's
// UTF-16 iterators. An unpaired surrogate stays as it is.
void AppendWide(std::wstring& out, const UnicodeString& text)
{
    const char16_t* s = text.c_str();
    int32_t n = text.Length();
    for (int32_t i = 0; i < n;)
    {
        UChar32 c;
        U16_NEXT(s, i, n, c);
        out.push_back(static_cast<wchar_t>(c));
    }
}

bool Search(const WideRegex& regex, const std::wstring& text,
            boost::match_flag_type flags = boost::match_default)
{
    return boost::u32regex_search(text.data(), text.data() + text.size(), regex, flags);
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

bool Filter::Found(const WideRegex& regex, const UnicodeString& text)
{
    m_text.clear();
    AppendWide(m_text, text);
    return Search(regex, m_text);
}

bool Filter::IsMatched(Topic* topic)
{
    if (hideClosed && Found(*closedRegex, topic->TopicStatus)) return false;
    if (searchText.IsEmpty()) return true;

    // One search over the ticked fields, each ended by a NUL that nothing in the expression matches
    // (dots are told to skip it); only a search text holding a NUL needs a search per field.
    const bool joined =
        std::u16string_view(searchText.c_str(), searchText.Length()).find(u'\0') == std::u16string_view::npos;
    bool anyField = false;
    m_text.clear();
    auto take = [&](const UnicodeString& text)
    {
        anyField = true;
        if (!joined) return Found(*searchRegex, text);
        AppendWide(m_text, text);
        m_text.push_back(L'\0');
        return false;
    };
    const std::pair<bool, const UnicodeString*> fields[] = {
        {searchInTitle, &topic->Title},           {searchInDescription, &topic->Description},
        {searchInAuthor, &topic->CreationAuthor}, {searchInStatus, &topic->TopicStatus},
        {searchInType, &topic->TopicType},        {searchInPriority, &topic->Priority},
        {searchInStage, &topic->Stage},
    };
    for (const auto& [on, text] : fields)
        if (on && take(*text)) return true;
    if (searchInLabels)
        for (const UnicodeString& label : topic->Labels)
            if (take(label)) return true;
    return joined && anyField &&
           Search(*searchRegex, m_text, boost::match_default | boost::match_not_dot_null);
}

bool Filter::MatchRegexStringList(const std::vector<UnicodeString>& list)
{
    for (const UnicodeString& text : list)
        if (Found(*searchRegex, text)) return true;
    return false;
}
