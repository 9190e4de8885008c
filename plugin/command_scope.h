#pragma once
// What a command of the plugin acts on, held for the command's whole life across the loops it runs
// (a file dialog, a question box, a message box, a modal form, a popup menu).
//
// While a loop waits, the viewer and other plugins go on: a model is opened, added or closed, the
// project is opened again, topics are made, taken back or edited. Events that would free or replace
// topics wait while any loop of the plugin runs and take effect, in the order they came, as its
// outermost loop returns (Plugin::Modal), before the code that ran the loop goes on. The command
// then looks again at what it acts on:
//   - a command on every topic (a save, an export, a load) acts on the store, the topics in it and
//     the scene as they were: no store took the user's place, no topic was made, taken back or
//     edited, and the scene is the one that was loaded: the models it holds and the loads the
//     plugin heard of are the same (a project opened again is another scene, though it shows the
//     same objects; a project saved under another name is the same one). When any changed, it stops
//     with its message before it touches a file.
//   - a command on one topic (a question, dialog or menu of the topics window) acts on that topic
//     in its store, found again by its GUID (and its comment by the comment's GUID); when either is
//     gone, or another store took the user's place, its result is dropped. The topic outlives a
//     closed model, and a store waiting to take the user's place leaves it until it does.
//   - a command on no topic (the colour of the selection, the user and value-list dialogs, the
//     plugin's own message boxes) keeps every answer.
// A loop answered 0 (a dialog cancelled, a question answered No) ends the command quietly: the
// answer is the user's, whatever changed meanwhile.
// Nothing is kept by pointer: whatever runs meanwhile may free it.

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "platform/rtl/ustring.h"

class Comment;
class Plugin;
class Topic;

class CommandScope
{
public:
    // A command on no topic.
    explicit CommandScope(Plugin& plugin);
    // A command on every topic, as they are now in the scene as it is now; `stopKey`: the text key
    // of the message it stops with.
    CommandScope(Plugin& plugin, const char* stopKey);
    // A command on the topic.
    CommandScope(Plugin& plugin, const Topic& topic);
    // A command on a comment of the topic. A comment without a GUID of its own in its topic (none,
    // or one another comment shares) is given one first, so that its GUID finds it alone.
    CommandScope(Plugin& plugin, Topic& topic, Comment& comment);

    // Runs one loop of the command and answers its answer; nothing when what the command acts on
    // changed while it ran and the answer was not 0, which a command on every topic has then told
    // the user.
    std::optional<int> Loop(const std::function<int()>& loop);
    // What the command acts on is as it was.
    bool Holds() const;
    // The topic of a command on one topic, while the scope holds; else null.
    Topic* Find() const;
    // The comment in the topic found again; null when either is gone.
    Comment* FindComment() const;

    // The scene a command acts on: the models that were loaded, not the file they came from. A
    // project opened again is another scene, though it shows the same objects.
    struct Scene
    {
        std::vector<uint64_t> models;
        uint64_t loads = 0;
        bool operator==(const Scene&) const = default;
    };

private:
    enum class Kind
    {
        NoTopic,
        EveryTopic,
        OneTopic,
    };
    bool SameStore() const;

    Plugin& m_plugin;
    const char* m_stopKey = nullptr;
    Kind m_kind = Kind::NoTopic;
    uint64_t m_store = 0;
    uint64_t m_revision = 0;
    Scene m_scene;
    UnicodeString m_guid;
    UnicodeString m_commentGuid;
};
