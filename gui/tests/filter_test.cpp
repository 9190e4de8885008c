// The topics window's search: wildcards, escaping, blanks, letter case, the fields looked in and
// hiding closed topics, over topics made in the plugin's own store.

#include "gui/filter.h"
#include "model/topic.h"
#include "plugin/plugin.h"
#include "plugin/tests/plugin_fixture.h"
#include <gtest/gtest.h>

namespace
{

// Topics are made in the plugin's own store through PluginTest's NewTopic, so every Filter built
// later sees all topics made so far in the test.
class FilterTest : public PluginTest
{
protected:
    // The status defaults to Open, which contains no "close", so hideClosed leaves the topic
    // visible unless a test says otherwise.
    Topic* TopicWith(const UnicodeString& title, const UnicodeString& status = u"Open")
    {
        Topic* topic = NewTopic(title);
        topic->TopicStatus = status;
        return topic;
    }
    // The visible topics after the search text changed.
    std::vector<Topic*> Search(Filter& filter, const UnicodeString& text)
    {
        // The order matters: the expression is built from the new text first, and only then is the
        // visible list rebuilt with it.
        filter.searchText = text;
        filter.CreateRegex();
        filter.RebuildVector();
        return filter.topics;
    }
    // The eight search-in flags are reached through pointers, so a test can switch them all and
    // then set single ones back.
    static void AllFlags(Filter& filter, bool on)
    {
        for (bool* flag : {&filter.searchInTitle, &filter.searchInDescription, &filter.searchInAuthor,
                           &filter.searchInStatus, &filter.searchInType, &filter.searchInPriority,
                           &filter.searchInStage, &filter.searchInLabels})
            *flag = on;
    }
};

// One search text tried on one title, and whether that title should match.
struct MatchCase
{
    const char16_t* search;
    const char16_t* title;
    bool found;
};

// "a*b" matches "ab" because * may stand for nothing, while "a?b" needs exactly one character
// between a and b. "ab*" matching "xaby" shows the search may start and end anywhere in the field.
const MatchCase kMatchCases[] = {
    // Wildcards.
    {u"a*b", u"ab", true},
    {u"a*b", u"axb", true},
    {u"a*b", u"a long b", true},
    {u"a?b", u"axb", true},
    {u"a?b", u"ab", false},
    {u"a?b", u"axxb", false},
    {u"ab*", u"xaby", true},
    {u"wall*crack door", u"Wall with a crack door frame", true},
    // Special characters are taken literally.
    {u"1+1", u"1+1", true},
    {u"1+1", u"11", false},
    {u"[x](y)", u"see [x](y) here", true},
    {u"[x](y)", u"x", false},
    {u"\\", u"a\\b", true},
    {u"\\", u"ab", false},
    {u"^a$", u"^a$", true},
    {u"a.b", u"axb", false},
    {u"{1}|-", u"{1}|-", true},
    {u"\\*", u"\\xyz", true},
    // A blank matches exactly one white-space character.
    {u"a b", u"a b", true},
    {u"a b", u"a\tb", true},
    {u"a b", u"a\u00A0b", true},
    {u"a\u00A0b", u"a b", true},
    {u"a b", u"a  b", false},
    {u"a b", u"ab", false},
    // Letter case is ignored, beyond ASCII too.
    {u"WALL", u"wall", true},
    {u"\u0141\u00D3D\u0179", u"\u0142\u00F3d\u017A", true},
    {u"\u017C\u00F3\u0142w", u"\u017B\u00D3\u0141W", true},
    {u"\u0141", u"L", false},
    // Any text is searched for: a half of a surrogate pair, typed a moment before the other half or
    // alone, stands for itself.
    {u"\U0001F600", u"a \U0001F600 b", true},
    {u"\xD83D", u"a\xD83D", true},
    {u"\xD83D", u"a \U0001F600 b", false},
    {u"\xDE00*?", u"\xDE00\xD83Dx", true},
};

// Each case adds a fresh topic and asks IsMatched directly, without RebuildVector, so the topics
// piling up in the store do not affect the answer.
TEST_F(FilterTest, MatchesTheTitleAsTheSearchTextSays)
{
    Filter filter(m_plugin.get());
    for (const MatchCase& c : kMatchCases)
    {
        Topic* topic = TopicWith(c.title);
        filter.searchText = c.search;
        filter.CreateRegex();
        EXPECT_EQ(filter.IsMatched(topic), c.found) << "search \"" << UnicodeString(c.search).utf8()
                                                    << "\" in \"" << UnicodeString(c.title).utf8() << "\"";
    }
}

// A Filter made after its topics exist lists them at once in store order. The closed topic and the
// topic with an empty title are both shown, because an empty search or "*" hides nothing while
// hideClosed is off.
TEST_F(FilterTest, EmptySearchShowsEveryTopicInStoreOrder)
{
    Topic* first = TopicWith(u"first");
    Topic* second = TopicWith(u"", u"Closed");
    Topic* third = TopicWith(u"third");
    Filter filter(m_plugin.get());
    EXPECT_EQ(filter.topics, (std::vector<Topic*>{first, second, third}));
    EXPECT_EQ(Search(filter, u"*"), (std::vector<Topic*>{first, second, third}));
}

// Hiding is by substring in any letter case: "Closed" and "CLOSE pending" go, while "Reopened"
// holds no "close" and stays. The empty search is filtered the same way.
TEST_F(FilterTest, HideClosedHidesEveryStatusContainingClose)
{
    Topic* open = TopicWith(u"crack", u"Open");
    TopicWith(u"crack", u"Closed");
    TopicWith(u"crack", u"CLOSE pending");
    Topic* reopened = TopicWith(u"crack", u"Reopened");
    Filter filter(m_plugin.get());
    filter.hideClosed = true;
    EXPECT_EQ(Search(filter, u"crack"), (std::vector<Topic*>{open, reopened}));
    EXPECT_EQ(Search(filter, u""), (std::vector<Topic*>{open, reopened}));
    filter.hideClosed = false;
    EXPECT_EQ(Search(filter, u"crack").size(), 4u);
}

// Each field holds a word found in no other field. The word is found with every flag on, missing
// once only its own flag is off, and found again with only that flag on.
TEST_F(FilterTest, LooksOnlyInTheTickedFields)
{
    Topic* topic = TopicWith(u"");
    topic->Description = u"description";
    topic->CreationAuthor = u"author";
    topic->TopicStatus = u"status";
    topic->TopicType = u"type";
    topic->Priority = u"priority";
    topic->Stage = u"stage";
    topic->Labels = {u"one label", u"other label"};
    topic->Title = u"title";
    Filter filter(m_plugin.get());
    struct Field
    {
        // A pointer to a member of Filter, applied with filter.*field.flag to switch one flag.
        bool Filter::*flag;
        const char16_t* text;
    };
    const Field fields[] = {
        {&Filter::searchInTitle, u"title"},   {&Filter::searchInDescription, u"description"},
        {&Filter::searchInAuthor, u"author"}, {&Filter::searchInStatus, u"status"},
        {&Filter::searchInType, u"type"},     {&Filter::searchInPriority, u"priority"},
        {&Filter::searchInStage, u"stage"},   {&Filter::searchInLabels, u"other label"},
    };
    for (const Field& field : fields)
    {
        AllFlags(filter, true);
        EXPECT_EQ(Search(filter, field.text).size(), 1u) << UnicodeString(field.text).utf8();
        filter.*field.flag = false;
        EXPECT_TRUE(Search(filter, field.text).empty()) << UnicodeString(field.text).utf8();
        AllFlags(filter, false);
        filter.*field.flag = true;
        EXPECT_EQ(Search(filter, field.text).size(), 1u) << UnicodeString(field.text).utf8();
    }
}

// Fields are searched one at a time, never joined. "wall*crack" would hit only if title and
// description were read as one text, and "door?frame" or "door frame" only if two labels were
// joined by a character.
TEST_F(FilterTest, AMatchStaysWithinOneField)
{
    Topic* topic = TopicWith(u"wall");
    topic->Description = u"crack";
    topic->Labels = {u"door", u"frame"};
    Filter filter(m_plugin.get());
    EXPECT_TRUE(Search(filter, u"wall*crack").empty());
    EXPECT_TRUE(Search(filter, u"door?frame").empty());
    EXPECT_TRUE(Search(filter, u"door frame").empty());
    EXPECT_EQ(Search(filter, u"fra*").size(), 1u);
    // A search text holding a NUL is looked for field by field.
    topic->Stage = UnicodeString(u"x\0y", 3);
    // "k\0d" could be found only where the end of one field, such as crack, and the start of
    // another, such as door, met across a NUL.
    EXPECT_EQ(Search(filter, UnicodeString(u"x\0y", 3)).size(), 1u);
    EXPECT_TRUE(Search(filter, UnicodeString(u"k\0d", 3)).empty());
}

// The expected list comes from running the standalone expression on each description in store
// order, so any shortcut the filter takes must give exactly the same topics.
TEST_F(FilterTest, TheQuickPathAnswersAsTheExpressionAlone)
{
    // Texts where case, white space and letters beyond ASCII meet the wildcards: the search gives
    // exactly what the expression gives on each field by itself.
    const char16_t* texts[] = {u"Wall crack door",
                               u"\u015Aciana \u0141\u0104CZE",
                               u"a\u00A0b",
                               u"a\u2003b x\ty",
                               u"\u212Aelvin",
                               u"\u01C5ungla",
                               u"\u0130stanbul",
                               u"Stra\u00DFe",
                               u"\U0001D400 bold A",
                               u"close*call (1+1)",
                               u"",
                               u"line\none"};
    const char16_t* searches[] = {u"wall",
                                  u"wa*ck do",
                                  u"\u015Bc*\u0142\u0105",
                                  u"?\u0105c",
                                  u"a b",
                                  u"x y",
                                  u"kelvin",
                                  u"\u01C6",
                                  u"i",
                                  u"stra\u00DFe",
                                  u"\U0001D400 b*",
                                  u"(1+1)",
                                  u"*",
                                  u"?",
                                  u" ",
                                  u"e*o",
                                  u"line one",
                                  u"LINE?ONE",
                                  u"ll cr",
                                  u"\u212A"};
    // Every topic is titled "t" and only the description flag is on below, so searches such as
    // "*", "?" or "t" cannot match through the title.
    for (const char16_t* text : texts)
        TopicWith(u"t")->Description = text;
    Filter filter(m_plugin.get());
    AllFlags(filter, false);
    filter.searchInDescription = true;
    for (const char16_t* search : searches)
    {
        std::vector<Topic*> expected;
        // The two false arguments ask for a case-insensitive expression that need not match whole
        // words, as the CreateRegex test below checks.
        auto regex = CreateRegex(search, false, false);
        for (Topic* topic : Store().Topics)
        {
            const UnicodeString& d = topic->Description;
            if (boost::u32regex_search(d.c_str(), d.c_str() + d.Length(), *regex)) expected.push_back(topic);
        }
        EXPECT_EQ(Search(filter, search), expected) << UnicodeString(search).utf8();
    }
}

// With every flag off nothing is looked in, so even "*" shows nothing. The empty search still
// shows the topic, so an empty text does no field matching at all.
TEST_F(FilterTest, EveryFlagOffHidesAllTopicsForAnyText)
{
    TopicWith(u"wall");
    Filter filter(m_plugin.get());
    AllFlags(filter, false);
    EXPECT_TRUE(Search(filter, u"wall").empty());
    EXPECT_TRUE(Search(filter, u"*").empty());
    EXPECT_EQ(Search(filter, u"").size(), 1u);
}

// "*" matches any text, yet a topic with no labels is still hidden: an empty label list gives no
// match, as MatchRegexStringList({}) shows below.
TEST_F(FilterTest, TopicWithoutLabelsNeverMatchesOnLabelsAlone)
{
    TopicWith(u"wall");
    Filter filter(m_plugin.get());
    AllFlags(filter, false);
    filter.searchInLabels = true;
    EXPECT_TRUE(Search(filter, u"*").empty());
    EXPECT_TRUE(Search(filter, u"wall").empty());
}

// The empty list is false even before any expression is built. "b?d" finds "BeD" inside "xBeDx"
// regardless of case, but not "bd", since ? needs one character.
TEST_F(FilterTest, StringListMatching)
{
    Filter filter(m_plugin.get());
    EXPECT_FALSE(filter.MatchRegexStringList({}));
    filter.searchText = u"b?d";
    filter.CreateRegex();
    EXPECT_TRUE(filter.MatchRegexStringList({u"abc", u"xBeDx"}));
    EXPECT_FALSE(filter.MatchRegexStringList({u"abc", u"bd"}));
}

// Built from OwnModule and never loaded, this plugin has no store, and the filter's list stays
// empty.
TEST_F(FilterTest, WorksWithoutAStore)
{
    // A plugin object that was never loaded has no store.
    Plugin unloaded(OwnModule());
    Filter filter(&unloaded);
    EXPECT_TRUE(filter.topics.empty());
}

// The second argument makes matching case-sensitive and the third asks for whole words, so "walls"
// fails. An empty pattern matches every text, the empty one included.
TEST(CreateRegex, CaseSensitiveAndWholeWordFlags)
{
    auto matches = [](const WideRegex& regex, const std::u16string& text)
    { return boost::u32regex_search(text.data(), text.data() + text.size(), regex); };
    auto sensitive = CreateRegex(u"Wall", true, false);
    EXPECT_TRUE(matches(*sensitive, u"a Wall"));
    EXPECT_FALSE(matches(*sensitive, u"a wall"));
    auto word = CreateRegex(u"wall", false, true);
    EXPECT_TRUE(matches(*word, u"the WALL here"));
    EXPECT_FALSE(matches(*word, u"walls"));
    auto empty = CreateRegex(u"", false, false);
    EXPECT_TRUE(matches(*empty, u""));
    EXPECT_TRUE(matches(*empty, u"anything"));
}

TEST(ReplaceWithRegex, PerlFormat)
{
    // In the C++ source "\\\\$0" is the Perl format \\$0: one literal backslash followed by the
    // whole match, so "+" becomes "\+".
    EXPECT_EQ(ReplaceWithRegex(u"a+b.c", u"[+.]", u"\\\\$0"), u"a\\+b\\.c");
    EXPECT_EQ(ReplaceWithRegex(u"Aaa", u"a", u"<$0>"), u"A<a><a>");
    EXPECT_EQ(ReplaceWithRegex(u"abc", u"x", u"y"), u"abc");
    // A lone high surrogate before "+" and a full surrogate pair after it both come through
    // unchanged; only the "+" is escaped.
    EXPECT_EQ(ReplaceWithRegex(u"\xD83D+\U0001F600", u"[+]", u"\\\\$0"), u"\xD83D\\+\U0001F600");
    // A pattern that does not compile leaves the text alone.
    EXPECT_EQ(ReplaceWithRegex(u"a(b", u"(", u"y"), u"a(b");
}

} // namespace
