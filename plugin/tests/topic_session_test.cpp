// The user's topics: which store is in place, its changed mark and the project's, and the author
// of its stamps across stores.

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "model/topic.h"
#include "plugin/topic_session.h"

TEST(TopicSession, EditsOfTheStoreInPlaceAreStampedAndMarkTheProject)
{
    std::vector<bool> project;
    TopicSession session([&](bool changed) { project.push_back(changed); });
    EXPECT_EQ(session.Store(), nullptr);
    session.SetAuthor(u"Eva");
    session.Replace(std::make_unique<TLCommentFile>());
    const uint64_t first = session.Generation();
    Topic* topic = session.Store()->CreateTopic();
    EXPECT_TRUE(project.empty()) << "a topic made is no edit";
    session.Store()->RenameTopic(topic, u"Roof");
    EXPECT_EQ(topic->ModifiedAuthor, u"Eva");
    EXPECT_TRUE(session.Changed());
    EXPECT_EQ(project, std::vector<bool>{true});

    session.SetChanged(false);
    EXPECT_FALSE(session.Changed());
    EXPECT_EQ(project.size(), 1u) << "the mark alone leaves the project's";
    session.MarkChanged(false);
    EXPECT_EQ(project, (std::vector<bool>{true, false}));

    // A later author stamps the next store's edits too.
    session.SetAuthor(u"Adam");
    std::unique_ptr<TLCommentFile> taken = session.Take();
    EXPECT_EQ(session.Store(), nullptr);
    session.Replace(std::make_unique<TLCommentFile>());
    EXPECT_GT(session.Generation(), first);
    Topic* next = session.Store()->CreateTopic();
    session.Store()->TopicChanged(next);
    EXPECT_EQ(next->ModifiedAuthor, u"Adam");
    EXPECT_EQ(project, (std::vector<bool>{true, false, true}));
}
