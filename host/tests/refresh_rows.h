#pragma once
// The cases of typing on while other plugins change the topics window, played through session
// scripts and by real X input alike. Three topics: "Checker one" from one plugin, "Planner one"
// (comments "Planner one 1" and "Planner one 2") and "Planner two" (comment "Planner two 1") from
// another. The user works on Planner one; meanwhile the checker refreshes the window (message
// type 3) or takes back its topic, listed above (type 0). The user types "AA", the message comes,
// the user types "ZZ" (a due date: its first field, then the rest of 24 December 2027).

#include <string>

#include "model/comment.h"
#include "model/topic.h"

namespace refresh_rows
{

enum class Edit
{
    DueDate,
    Description,
    Title,
    NewComment,
    // Planner one's first comment chosen; "xyz" typed after the message.
    ChosenComment,
    // Remove comment twice, the message coming while the first question waits.
    RemoveComments,
};

struct Row
{
    const char* name;
    Edit edit;
    // The checker's message.
    int event;
    // What Planner one holds then: its title, description, whether its due date is the one typed,
    // and its comments (CommentTexts).
    const char* title;
    const char* description;
    bool due;
    const char* comments;
};

inline const Row kRows[] = {
    {"due date, refresh", Edit::DueDate, 3, "Planner one", "", true, "Planner one 1|Planner one 2"},
    {"due date, the topic above goes", Edit::DueDate, 0, "Planner one", "", true,
     "Planner one 1|Planner one 2"},
    {"description, refresh", Edit::Description, 3, "Planner one", "AAZZ", false,
     "Planner one 1|Planner one 2"},
    {"title, the topic above goes", Edit::Title, 0, "AAZZ", "", false, "Planner one 1|Planner one 2"},
    {"new comment, refresh", Edit::NewComment, 3, "Planner one", "", false,
     "Planner one 1|Planner one 2|AAZZ"},
    {"comment chosen, the topic above goes", Edit::ChosenComment, 0, "Planner one", "", false,
     "xyz|Planner one 2"},
    {"remove comment twice, the topic above goes during the first question", Edit::RemoveComments, 0,
     "Planner one", "", false, ""},
};

// A topic's comments, their texts joined by "|".
inline std::string CommentTexts(const Topic& topic)
{
    std::string text;
    for (const auto& comment : topic.Comments)
        text += (text.empty() ? "" : "|") + comment->CommentText.utf8();
    return text;
}

} // namespace refresh_rows
