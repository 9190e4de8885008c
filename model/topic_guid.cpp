/*
 * Renamed runs before the text changes, while the old GUID still stands.
 */
#include "model/topic_guid.h"

#include "model/topic_vector.h"

TopicGuid& TopicGuid::Assign(const UnicodeString& value)
{
    if (m_list && m_topic) m_list->Renamed(m_topic, *this, value);
    UnicodeString::operator=(value);
    return *this;
}
