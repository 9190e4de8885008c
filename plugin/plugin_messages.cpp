// Requests of other plugins: create topics, attach objects to them, refresh, delete their topics.

#include <set>
#include <vector>

#include "model/topic.h"
#include "plugin/plugin.h"
#include "plugin/topics_window.h"
#include "zm/base/zm_hash.h"

namespace
{

void Reply(viewer::PluginMessage* message, int32_t type, uint64_t payload1 = 0)
{
    message->type = type;
    message->payload1 = payload1;
    message->payload2 = 0;
    message->payload3 = 0;
}

} // namespace

void Plugin::on_plugin_message(const char16_t* sender, viewer::PluginMessage* message)
{
    if (!message || !Store()) return;
    const int64_t tag = static_cast<int64_t>(calc_hash64(sender ? sender : u""));
    auto refresh = [this]
    {
        if (frm_topics) frm_topics->UpdateView();
        SetButtonsState(false);
    };
    switch (message->type)
    {
    case 0:
        if (m_pending)
        {
            // A model load waits for a dialog: the sender's topics of the loaded model go now.
            m_pending->store->DeleteTopicsWithPluginTag(tag);
            if (!m_pending->store->HasTopic(m_pending->active)) m_pending->active = nullptr;
            m_pending->changed = true;
            m_session.NoteChange();
        }
        else
        {
            // The sender's topics may be open in a dialog: those it has now go when it closes,
            // and topics it makes meanwhile stay.
            std::set<UnicodeString> asked;
            for (Topic* topic : Store()->Topics)
                if (topic->PluginTag == tag) asked.insert(topic->Guid);
            RunOrDefer(
                [this, tag, asked, refresh]
                {
                    const auto goes = [&](const Topic& topic)
                    { return topic.PluginTag == tag && asked.count(topic.Guid) != 0; };
                    if (frm_topics) frm_topics->EndEdits(goes);
                    std::vector<Topic*> doomed;
                    for (Topic* topic : Store()->Topics)
                        if (goes(*topic)) doomed.push_back(topic);
                    for (Topic* topic : doomed)
                        Store()->DeleteTopic(topic);
                    m_view.Show(nullptr);
                    if (!doomed.empty()) m_session.SetChanged(true);
                    refresh();
                });
        }
        Reply(message, 1);
        break;
    case 3:
        refresh();
        Reply(message, 1);
        break;
    case 1:
    {
        Topic* topic = CreateAndUpdateTopic();
        topic->PluginTag = tag;
        if (message->payload1) topic->Title = reinterpret_cast<const char16_t*>(message->payload1);
        if (message->payload2) topic->Description = reinterpret_cast<const char16_t*>(message->payload2);
        Reply(message, 1, reinterpret_cast<uint64_t>(topic));
        break;
    }
    case 2:
    {
        // The handle is compared with the store's topics, never followed before it is found.
        Topic* topic = reinterpret_cast<Topic*>(message->payload1);
        const uint32_t count = static_cast<uint32_t>(message->payload2);
        const uint64_t* ids = reinterpret_cast<const uint64_t*>(message->payload3);
        int32_t result = 1;
        if (!topic || count == 0 || !ids)
            result = 0;
        else if (!CurrentStore().HasTopic(topic))
            result = 2;
        else
            topic->Components.insert(topic->Components.end(), ids, ids + count);
        Reply(message, result);
        break;
    }
    default:
        break;
    }
}
