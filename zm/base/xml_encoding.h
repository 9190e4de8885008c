#pragma once
// The encodings of the in-house XML documents, and the encoding a parse is reading in.

// A document's encoding.
enum ENCD_type
{
    ENCD_NONE = 0,
    ENCD_ISO_8859_2 = 1,
    ENCD_UTF_8 = 2,
};

// The encoding of the document one parse is reading, kept to that parse: while a scope lives on
// a thread, texts stored into nodes on that thread convert from its encoding, and a DOCTYPE
// changes it there instead of the writer's process-wide setting.
class Xml_Parse_Encoding
{
public:
    explicit Xml_Parse_Encoding(ENCD_type encoding);
    ~Xml_Parse_Encoding();
    Xml_Parse_Encoding(const Xml_Parse_Encoding&) = delete;
    Xml_Parse_Encoding& operator=(const Xml_Parse_Encoding&) = delete;

    ENCD_type get() const { return m_encoding; }
    void set(ENCD_type encoding);
    // The innermost scope of this thread, null outside a parse.
    static Xml_Parse_Encoding* current();

private:
    ENCD_type m_encoding;
    Xml_Parse_Encoding* m_outer;
};
