#pragma once
// What the topics window shows and edits, apart from its controls: the visible topics and the
// search behind them, the current topic, the sort order, what the cards show, and which editor is
// open on which topic. The topic list, the field grid and the comment list read and change it; the
// window holds it.

#include <cstddef>
#include <optional>
#include <utility>

#include "gui/filter.h"
#include "gui/topic_painter.h"
#include "model/comment_file.h"
#include "plugin/command_scope.h"

class Comment;
class Plugin;
class Topic;

struct TopicsWindowState
{
    explicit TopicsWindowState(Plugin* plugin) : filter(plugin), m_plugin(plugin) {}

    // The visible topic at a row of the list; null outside them.
    Topic* VisibleTopic(int row) const
    {
        if (row < 0 || static_cast<size_t>(row) >= filter.topics.size()) return nullptr;
        return filter.topics[static_cast<size_t>(row)];
    }
    // The topic of the editor being left; null once its edit was ended or dropped.
    Topic* TakeEditTopic() { return std::exchange(editTopic, nullptr); }

    // Makes the topic the one shown (null: none); a refresh finds it again by its GUID.
    void ShowTopic(Topic* topic)
    {
        currentTopic = topic;
        if (topic)
            m_shown.emplace(*m_plugin, *topic);
        else
            m_shown.reset();
    }
    // The topic shown, found again in the store as it is now; null when it went.
    Topic* FindShownTopic() const { return m_shown ? m_shown->Find() : nullptr; }
    // The topic that keys and commands act on: the one shown, unless the user has to choose first.
    Topic* ChosenTopic() const { return chosenGone ? nullptr : currentTopic; }

    // The search, and the visible topics it leaves in store order.
    Filter filter;
    // The topic shown (set through ShowTopic).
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
    // The topic being edited or shown went: no key and no command acts on the topic shown in its
    // place until the user chooses one (a card, or a click on the field grid or the comment list).
    bool chosenGone = false;
    // Esc was pressed in the open value-list combo box: leaving it changes nothing.
    bool comboEscaped = false;
    // The due date shown when its picker opened: leaving it unchanged is no edit, unless the user
    // confirmed it (Enter on a due date the topic has, or a value typed, stepped or picked, which
    // sets an empty due date; Enter alone leaves an empty one empty).
    double dueDateShown = 0;
    bool dueDateEmpty = false;
    bool dueDateConfirmed = false;

private:
    Plugin* m_plugin;
    // The topic shown, held by its GUID in its store.
    std::optional<CommandScope> m_shown;
};
