#pragma once
// The XML reader's input: a byte range read one character at a time, with line and column
// counting, a small pushback area and a stop flag.

class Character_Reader
{
public:
    Character_Reader(const char* begin, const char* end) : m_pos(begin), m_end(end) {}

    // The next character: pushed-back bytes first (a pushed 0 counts as none), then the input
    // without carriage returns. Throws Xml_Exception at the end of the input.
    char read();
    // Pushes a byte back; pushed bytes are read most recent first.
    void push_back(char c);

    unsigned line() const { return m_line; }
    unsigned column() const { return m_column; }
    bool stopped() const { return m_stop; }
    void stop() { m_stop = true; }

private:
    unsigned m_line = 0;
    unsigned m_column = 0;
    bool m_stop = false;
    const char* m_pos;
    const char* m_end;
    char m_pushback[16] = {};
    int m_pushed = 0;
};
