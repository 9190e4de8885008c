#pragma once
// The user's topics while the plugin is loaded: the store, whether it changed since it was last
// saved, and the name the user's edits are stamped with.

#include <cstdint>
#include <functional>
#include <memory>

#include "model/tl_comment_file.h"
#include "platform/rtl/ustring.h"

class TopicSession
{
public:
    // `markProject` passes the changed mark on to the viewer's project.
    explicit TopicSession(std::function<void(bool)> markProject);

    // Null only while the plugin is unloaded.
    TLCommentFile* Store() const { return m_store.get(); }
    // Counts the stores that took the user's place: a store made where a freed one was is told
    // apart from it.
    uint64_t Generation() const { return m_generation; }
    // The store takes the user's place: the user's edits of it are stamped with the author and
    // mark the session and the project changed.
    void Replace(std::unique_ptr<TLCommentFile> store);
    // Counts the changes of the user's topics that the changed mark notes (an edit, a topic made or
    // taken back), each counted when it is marked, and those of a store waiting to take the user's
    // place.
    uint64_t Revision() const { return m_revision; }
    void NoteChange() { ++m_revision; }
    // The store taken out, none left in its place.
    std::unique_ptr<TLCommentFile> Take() { return std::move(m_store); }

    void SetAuthor(const UnicodeString& author);

    bool Changed() const { return m_changed; }
    // The mark and the project's together.
    void MarkChanged(bool changed);
    // The mark alone, for a project whose own mark is right already.
    void SetChanged(bool changed);

private:
    std::function<void(bool)> m_markProject;
    std::unique_ptr<TLCommentFile> m_store;
    uint64_t m_generation = 0;
    uint64_t m_revision = 0;
    bool m_changed = false;
    UnicodeString m_author;
};
