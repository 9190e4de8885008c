#pragma once
// A topic, and maybe one of its comments, held across a modal loop (a dialog, a question box, a
// popup menu): whatever runs meanwhile (events the plugin held back for the loop, or did not) may
// free either, or replace the whole store. Nothing keeps a pointer across the loop: the topic is
// found again by its GUID in the store it came from, the comment by its GUID in that topic, and
// once either is gone the loop's result is dropped.

#include <cstdint>

#include "platform/rtl/ustring.h"

class Comment;
class Plugin;
class Topic;

class HeldTopic
{
public:
    HeldTopic(const Plugin& plugin, const Topic& topic);
    // A comment without a GUID of its own in its topic (none, or one another comment shares) is
    // given one first, so that its GUID finds it alone.
    HeldTopic(const Plugin& plugin, Topic& topic, Comment& comment);

    // The topic, while the plugin's store is the one it came from and still holds it; else null.
    Topic* Find() const;
    // The comment in the topic found again; null when either is gone.
    Comment* FindComment() const;

private:
    const Plugin& m_plugin;
    uint64_t m_store;
    UnicodeString m_guid;
    UnicodeString m_commentGuid;
};
