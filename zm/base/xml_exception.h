#pragma once
// The XML reader's exception: one message text.

#include <string>

class Xml_Exception
{
public:
    explicit Xml_Exception(const char* message) : m_message(message ? message : "") {}
    const char* get_message() const { return m_message.c_str(); }

private:
    std::string m_message;
};
