#pragma once
// The search of the topics window: the typed text, the topic fields to look in and whether closed
// topics are hidden; it turns the text (wildcards * and ?) into a regular expression and keeps the
// visible topics in store order.

#include <memory>
#include <string>
#include <vector>

#include <boost/regex/icu.hpp>

#include "platform/rtl/ustring.h"

class Plugin;
class Topic;

// Expressions over the project's UTF-16 text, with Unicode case folding and character classes.
using WideRegex = boost::u32regex;

// The user's search text as an expression: special characters taken literally, * any run of
// characters, ? one character, a blank one white-space character. Never fails; an empty text
// matches everywhere.
std::unique_ptr<WideRegex> CreateRegex(const UnicodeString& text, bool caseSensitive, bool wholeWord);
// Every match of the pattern (case-sensitive) replaced by the format ($0: the match, \\: a backslash).
// A pattern that does not compile leaves the text as it is.
std::u16string ReplaceWithRegex(const std::u16string& text, const std::u16string& pattern,
                                const std::u16string& format);

class Filter
{
public:
    explicit Filter(Plugin* plugin);
    ~Filter();

    Filter(const Filter&) = delete;
    Filter& operator=(const Filter&) = delete;

    // After every change of the settings below: recompile, then RebuildVector.
    void CreateRegex();
    // Refills topics from the plugin's store.
    void RebuildVector();
    bool IsMatched(Topic* topic);
    // Whether the search is found in any of the texts (false for none).
    bool MatchRegexStringList(const std::vector<UnicodeString>& list);

    // Read and toggled in place by the window's filter menu, in this order.
    bool searchInTitle = true;
    bool searchInDescription = true;
    bool searchInAuthor = true;
    bool searchInStatus = true;
    bool searchInType = true;
    bool searchInPriority = true;
    bool searchInStage = true;
    bool searchInLabels = true;
    UnicodeString searchText;
    bool hideClosed = false;
    std::unique_ptr<WideRegex> closedRegex;
    std::unique_ptr<WideRegex> searchRegex;
    Plugin* plugin;
    // Pointers into the store: stale once the store changes.
    std::vector<Topic*> topics;

private:
    bool Found(const WideRegex& regex, const UnicodeString& text);
    // Whether one field of m_folded holds every literal piece of the search, in order: a topic
    // without one cannot match, and most topics are turned away here before the expression.
    bool PiecesFound() const;

    // The text being searched, kept to spare an allocation per topic.
    std::wstring m_text;
    // The same text lower-cased as the expression compares it, every white space a blank.
    std::wstring m_folded;
    // The runs of the search text between its wildcards, lower-cased and blanked the same way.
    std::vector<std::wstring> m_pieces;
};
