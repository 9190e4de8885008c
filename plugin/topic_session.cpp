/*
 * Holds the session's store, author and changed mark. Replace counts the new store, stamps it with
 * the current author and routes its change callback to MarkChanged. MarkChanged tells the project
 * first and then sets the session's own mark.
 */
#include "plugin/topic_session.h"

#include <utility>

TopicSession::TopicSession(std::function<void(bool)> markProject) : m_markProject(std::move(markProject)) {}

void TopicSession::Replace(std::unique_ptr<TLCommentFile> store)
{
    m_store = std::move(store);
    ++m_generation;
    if (!m_store) return;
    m_store->SetAuthor(m_author);
    m_store->SetOnChanged([this] { MarkChanged(true); });
}

void TopicSession::SetAuthor(const UnicodeString& author)
{
    m_author = author;
    if (m_store) m_store->SetAuthor(author);
}

void TopicSession::MarkChanged(bool changed)
{
    m_markProject(changed);
    SetChanged(changed);
}

void TopicSession::SetChanged(bool changed)
{
    if (changed) NoteChange();
    m_changed = changed;
}
