/*
 * A CommandScope captures, at construction, what a command depends on: the store's generation, the
 * session revision and the current scene, or one topic's GUID and possibly one comment's GUID.
 * After the plugin's modal loop, Holds checks whether that capture still matches. Find and
 * FindComment look the topic and comment up again by GUID rather than keeping pointers, and find
 * nothing once the store has changed generation.
 */
#include "plugin/command_scope.h"

#include <algorithm>

#include "model/comment.h"
#include "model/model_text.h"
#include "model/topic.h"
#include "plugin/plugin.h"

CommandScope::CommandScope(Plugin& plugin) : m_plugin(plugin) {}

CommandScope::CommandScope(Plugin& plugin, const char* stopKey)
    : m_plugin(plugin), m_stopKey(stopKey), m_kind(Kind::EveryTopic), m_store(plugin.m_session.Generation()),
      m_revision(plugin.m_session.Revision()), m_scene(plugin.CurrentScene())
{
}

CommandScope::CommandScope(Plugin& plugin, const Topic& topic)
    : m_plugin(plugin), m_kind(Kind::OneTopic), m_store(plugin.m_session.Generation()), m_guid(topic.Guid)
{
}

// A comment with no GUID, or one it shares with another comment of the topic, gets a new GUID
// first, so FindComment can later find this comment alone.
CommandScope::CommandScope(Plugin& plugin, Topic& topic, Comment& comment) : CommandScope(plugin, topic)
{
    const bool shared = std::any_of(topic.Comments.begin(), topic.Comments.end(),
                                    [&comment](const auto& other) {
                                        return other.get() != &comment && SameGuid(other->Guid, comment.Guid);
                                    });
    if (comment.Guid.IsEmpty() || shared) topic.RenewCommentGuid(comment);
    m_commentGuid = comment.Guid;
}

std::optional<int> CommandScope::Loop(const std::function<int()>& loop)
{
    const int answer = m_plugin.Modal(loop);
    // An answer of 0 is returned even when the scope no longer holds. Any other answer needs
    // Holds, else the stop message is shown (when a key was given) and the result is empty.
    if (answer == 0 || Holds()) return answer;
    if (m_stopKey) m_plugin.ShowError(m_stopKey);
    return std::nullopt;
}

bool CommandScope::Holds() const
{
    switch (m_kind)
    {
    case Kind::EveryTopic:
        return SameStore() && m_plugin.m_session.Revision() == m_revision &&
               m_plugin.CurrentScene() == m_scene;
    case Kind::OneTopic:
        return Find() != nullptr;
    default:
        return true;
    }
}

Topic* CommandScope::Find() const
{
    // Only a one-topic scope on the same store generation looks anything up.
    if (m_kind != Kind::OneTopic || !SameStore()) return nullptr;
    return m_plugin.Store()->Topics.Find(m_guid);
}

bool CommandScope::SameStore() const
{
    return m_plugin.Store() && m_plugin.m_session.Generation() == m_store;
}

Comment* CommandScope::FindComment() const
{
    Topic* topic = Find();
    if (!topic || m_commentGuid.IsEmpty()) return nullptr;
    for (const auto& comment : topic->Comments)
        if (SameGuid(comment->Guid, m_commentGuid)) return comment.get();
    return nullptr;
}
