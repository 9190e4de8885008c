#pragma once
// What the topics window shows and edits, apart from its controls: the visible topics and the
// search behind them, the current topic, the sort order, what the cards show, and which editor is
// open on which topic. The topic list, the field grid and the comment list read and change it; the
// window holds it.

#include <cstddef>
#include <utility>

#include "gui/filter.h"
#include "gui/topic_painter.h"
#include "model/comment_file.h"

class Comment;
class Plugin;
class Topic;

struct TopicsWindowState
{
    explicit TopicsWindowState(Plugin* plugin) : filter(plugin) {}

    // The visible topic at a row of the list; null outside them.
    Topic* VisibleTopic(int row) const
    {
        if (row < 0 || static_cast<size_t>(row) >= filter.topics.size()) return nullptr;
        return filter.topics[static_cast<size_t>(row)];
    }
    // The topic of the editor being left; null once its edit was ended or dropped.
    Topic* TakeEditTopic() { return std::exchange(editTopic, nullptr); }

    // The search, and the visible topics it leaves in store order.
    Filter filter;
    Topic* currentTopic = nullptr;
    SortColumn sortColumn = static_cast<SortColumn>(0);
    SortType sortType = SortType::Ascending;
    // What the topic cards show.
    TopicCardOptions cardOptions;

    // ---- Open editors
    // The topic whose field or comment editor is open: its edit belongs to it, whatever the lists
    // show by the time the editor is left.
    Topic* editTopic = nullptr;
    // The comment whose text is being edited.
    Comment* editedComment = nullptr;
    bool endingEdits = false;
    // The topic being edited or shown went: no key opens an editor until the user chooses a topic
    // (a card, or a click on the field grid or the comment list).
    bool typingHeld = false;
    // Esc was pressed in the open value-list combo box: leaving it changes nothing.
    bool comboEscaped = false;
    // The due date shown when its picker opened: leaving it unchanged is no edit, unless the user
    // confirmed it (Enter, or a day picked), which sets an empty due date.
    double dueDateShown = 0;
    bool dueDateConfirmed = false;
};
