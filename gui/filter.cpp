#include "gui/filter.h"

#include <algorithm>
#include <string_view>

#include <unicode/uchar.h>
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
// UTF-16 iterators. An unpaired surrogate stays as it is: Boost's UTF-16 iterators throw on one,
// and a search takes any text, such as the first half of a pair typed a moment before the second.
void AppendWide(std::wstring& out, const char16_t* s, int32_t n)
{
    for (int32_t i = 0; i < n;)
    {
        UChar32 c;
        U16_NEXT(s, i, n, c);
        out.push_back(static_cast<wchar_t>(c));
    }
}

void AppendWide(std::wstring& out, const UnicodeString& text)
{
    AppendWide(out, text.c_str(), text.Length());
}

std::wstring Wide(std::u16string_view text)
{
    std::wstring out;
    AppendWide(out, text.data(), static_cast<int32_t>(text.size()));
    return out;
}

std::u16string Utf16(const std::wstring& text)
{
    std::u16string out;
    out.reserve(text.size());
    for (wchar_t c : text)
    {
        const auto point = static_cast<UChar32>(c);
        if (point > 0xFFFF)
        {
            out.push_back(static_cast<char16_t>(U16_LEAD(point)));
            out.push_back(static_cast<char16_t>(U16_TRAIL(point)));
        }
        else
            out.push_back(static_cast<char16_t>(point));
    }
    return out;
}

std::wstring ReplaceWide(const std::wstring& text, std::u16string_view pattern, std::u16string_view format)
{
    WideRegex regex =
        boost::make_u32regex(Wide(pattern), boost::regex_constants::perl | boost::regex_constants::no_except);
    if (regex.status() != 0) return text;
    return boost::u32regex_replace(text, regex, Wide(format), boost::match_default | boost::format_perl);
}

// A character as the prefilter compares it: lower-cased as the expression's case-blind
// comparison does (u_tolower), and any character that the expression's blank could match turned
// into a blank. Blanking more than that only lets a few more topics through to the expression.
bool IsAnyBlank(UChar32 c)
{
    return u_isspace(c) || u_isUWhiteSpace(c) || u_isWhitespace(c) || (U_GET_GC_MASK(c) & U_GC_Z_MASK) != 0;
}

wchar_t FoldSlow(UChar32 c)
{
    const UChar32 lower = u_tolower(c);
    return IsAnyBlank(c) || IsAnyBlank(lower) ? L' ' : static_cast<wchar_t>(lower);
}

// The alphabets most texts are written in (Latin, Greek, Cyrillic, Hebrew, Arabic) from a table:
// asking ICU per character would cost more than the whole rest of the search.
constexpr UChar32 kTabled = 0x800;
struct FoldTable
{
    wchar_t folded[kTabled];
    FoldTable()
    {
        for (UChar32 c = 0; c < kTabled; ++c)
            folded[c] = FoldSlow(c);
    }
};
const FoldTable kFoldTable;

wchar_t Fold(UChar32 c)
{
    return c >= 0 && c < kTabled ? kFoldTable.folded[c] : FoldSlow(c);
}

// Appends the text folded, as UTF-32.
void AppendFolded(std::wstring& folded, const UnicodeString& text)
{
    const char16_t* s = text.c_str();
    const int32_t n = text.Length();
    size_t size = folded.size();
    folded.resize(size + static_cast<size_t>(n));
    wchar_t* out = folded.data();
    for (int32_t i = 0; i < n;)
    {
        const char16_t unit = s[i];
        if (unit < kTabled)
        {
            out[size++] = kFoldTable.folded[unit];
            ++i;
            continue;
        }
        UChar32 c;
        U16_NEXT(s, i, n, c);
        out[size++] = Fold(c);
    }
    folded.resize(size);
}

void PrefetchTopic(const Topic* topic)
{
    if (!topic) return;
    __builtin_prefetch(&topic->Title);
    __builtin_prefetch(&topic->Description);
    __builtin_prefetch(&topic->CreationAuthor);
    __builtin_prefetch(&topic->Labels);
}

void PrefetchText(const UnicodeString& text, int32_t upTo)
{
    const char16_t* s = text.c_str();
    const int32_t n = std::min(text.Length(), upTo);
    __builtin_prefetch(s);
    for (int32_t i = 32; i < n; i += 32)
        __builtin_prefetch(s + i);
}

void PrefetchTexts(const Topic* topic)
{
    if (!topic) return;
    PrefetchText(topic->Title, 32);
    PrefetchText(topic->Description, 256);
    PrefetchText(topic->CreationAuthor, 32);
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
    return Utf16(ReplaceWide(Wide(text), pattern, format));
}

// ICU's traits fold case and classify characters by Unicode rules whatever the process locale:
// letters beyond ASCII match across case (Ł and ł), and \s and \b follow Unicode white space and
// word characters, not a code page.
std::unique_ptr<WideRegex> CreateRegex(const UnicodeString& text, bool caseSensitive, bool wholeWord)
{
    std::wstring s = Wide(std::u16string_view(text.c_str(), static_cast<size_t>(text.Length())));
    s = ReplaceWide(s, kSpecials, kEscaped);
    // ? first, so that the ? of an inserted lazy run stays.
    s = ReplaceWide(s, u"\\?", u".");
    s = ReplaceWide(s, u"\\*", u".*?");
    s = ReplaceWide(s, kBlanks, kAnyBlank);
    if (wholeWord) s = L"\\b" + s + L"\\b";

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
    // The literal runs: everything but * and ? stands for itself (a blank for a blank).
    m_pieces.clear();
    std::wstring piece;
    const char16_t* s = searchText.c_str();
    int32_t n = searchText.Length();
    for (int32_t i = 0; i < n;)
    {
        UChar32 c;
        U16_NEXT(s, i, n, c);
        if (c == u'*' || c == u'?')
        {
            if (!piece.empty()) m_pieces.push_back(std::move(piece));
            piece.clear();
            continue;
        }
        piece.push_back(Fold(c));
    }
    if (!piece.empty()) m_pieces.push_back(std::move(piece));
}

bool Filter::PiecesFound() const
{
    const size_t end = m_folded.size();
    for (size_t field = 0; field < end;)
    {
        const size_t fieldEnd = std::min(m_folded.find(L'\0', field), end);
        size_t at = field;
        bool all = true;
        for (const std::wstring& piece : m_pieces)
        {
            at = m_folded.find(piece, at);
            // Not anywhere further on: no later field can hold the pieces either.
            if (at == std::wstring::npos) return false;
            if (at + piece.size() > fieldEnd)
            {
                all = false;
                break;
            }
            at += piece.size();
        }
        if (all) return true;
        field = fieldEnd + 1;
    }
    return false;
}

void Filter::RebuildVector()
{
    topics.clear();
    if (!plugin || !plugin->Store()) return;
    CommentFile& store = *plugin->Store();
    unsigned n = store.GetTopicCount();
    topics.reserve(n);
    // The search waits on memory more than it computes: the topics a few places ahead, and the
    // texts of the next one, are asked for early.
    constexpr unsigned kAhead = 4;
    for (unsigned i = 0; i < n; ++i)
    {
        if (i + kAhead < n) PrefetchTopic(store.GetTopic(i + kAhead));
        if (i + 1 < n) PrefetchTexts(store.GetTopic(i + 1));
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

    const std::pair<bool, const UnicodeString*> fields[] = {
        {searchInTitle, &topic->Title},           {searchInDescription, &topic->Description},
        {searchInAuthor, &topic->CreationAuthor}, {searchInStatus, &topic->TopicStatus},
        {searchInType, &topic->TopicType},        {searchInPriority, &topic->Priority},
        {searchInStage, &topic->Stage},
    };
    // Calls f with each ticked field until it answers true.
    auto anyField = [&](auto&& f)
    {
        for (const auto& [on, text] : fields)
            if (on && f(*text)) return true;
        if (searchInLabels)
            for (const UnicodeString& label : topic->Labels)
                if (f(label)) return true;
        return false;
    };

    // A search text holding a NUL is looked for field by field.
    if (std::u16string_view(searchText.c_str(), searchText.Length()).find(u'\0') != std::u16string_view::npos)
        return anyField([&](const UnicodeString& text) { return Found(*searchRegex, text); });

    // Otherwise one search over the ticked fields, each ended by a NUL that nothing in the
    // expression matches (dots are told to skip it), for the topics that pass the prefilter.
    m_folded.clear();
    const bool none = !anyField(
        [&](const UnicodeString& text)
        {
            AppendFolded(m_folded, text);
            m_folded.push_back(L'\0');
            return false;
        });
    if (none && m_folded.empty()) return false;
    if (!PiecesFound()) return false;
    m_text.clear();
    anyField(
        [&](const UnicodeString& text)
        {
            AppendWide(m_text, text);
            m_text.push_back(L'\0');
            return false;
        });
    return Search(*searchRegex, m_text, boost::match_default | boost::match_not_dot_null);
}

bool Filter::MatchRegexStringList(const std::vector<UnicodeString>& list)
{
    for (const UnicodeString& text : list)
        if (Found(*searchRegex, text)) return true;
    return false;
}
