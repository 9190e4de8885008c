#pragma once
// The GUID text of a topic: a UnicodeString that tells the topic list holding the topic when it
// is assigned, so that the list finds topics by GUID without scanning. Only whole assignment
// changes it; the in-place editors of UnicodeString are not offered.

#include "platform/rtl/ustring.h"

class Topic;
class TopicVector;

class TopicGuid : public UnicodeString
{
public:
    TopicGuid() = default;
    TopicGuid(const TopicGuid&) = delete;

    TopicGuid& operator=(const TopicGuid& value) { return Assign(value); }
    TopicGuid& operator=(const UnicodeString& value) { return Assign(value); }
    TopicGuid& operator=(const char16_t* value) { return Assign(UnicodeString(value)); }

    const std::u16string& u16() const { return UnicodeString::u16(); }
    char16_t operator[](int index) const { return UnicodeString::operator[](index); }

private:
    friend class Topic;
    friend class TopicVector;

    TopicGuid& Assign(const UnicodeString& value);

    using UnicodeString::cat_sprintf;
    using UnicodeString::cat_vprintf;
    using UnicodeString::data;
    using UnicodeString::Delete;
    using UnicodeString::Insert;
    using UnicodeString::operator+=;
    using UnicodeString::printf;
    using UnicodeString::SetLength;
    using UnicodeString::sprintf;
    using UnicodeString::Unique;
    using UnicodeString::vprintf;

    Topic* m_topic = nullptr;
    TopicVector* m_list = nullptr;
};
