/*
 * Parses an XML document held in memory into an Xml_Tree, reading each element with one call of a
 * recursive character state machine. The file and container readers bound the size and pass the
 * bytes to read_xml_tree_from_buffer. That function opens a UTF-8 encoding scope, brackets the
 * parse with begin_update and end_update, and turns a thrown Xml_Exception into a logged false
 * result. read_xml adds the parent's depth and calls ReadElement. ReadElement reads through
 * Character_Reader and pushes characters back when a child begins, so the child's own call reads
 * that child's '<' again. Stop ids let a caller end the whole parse once a matching element has
 * opened.
 */
#include "zm/base/xml_reader.h"

#include <cctype>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/rtl/format.h"
#include "zm/base/character_reader.h"
#include "zm/base/mmsm.h"
#include "zm/base/xml_exception.h"
#include "zm/base/xml_tree.h"
#include "zm/base/xml_tree_node.h"
#include "zm/base/xml_writer.h"
#include "zm/base/zm_header.h"
#include "zm/base/zm_log.h"
#include "zm/base/zm_str.h"
#include "zm/base/zmfl.h"

// Indexed by XmlState value, so the order here must follow the enum.
const char* const entry_name[17] = {"NONE",
                                    "TEXT",
                                    "ENTITY",
                                    "OPEN_TAG",
                                    "CLOSE_TAG",
                                    "START_TAG",
                                    "ATTRIBUTE_LVALUE",
                                    "ATTRIBUTE_EQUAL",
                                    "ATTRIBUTE_RVALUE",
                                    "QUOTE",
                                    "IN_TAG",
                                    "SINGLE_TAG",
                                    "COMMENT",
                                    "DONE",
                                    "DOCTYPE",
                                    "PRE",
                                    "CDATA"};

namespace
{

// Reader states, named in entry_name.
enum XmlState : unsigned char
{
    NONE,
    TEXT,
    ENTITY,
    OPEN_TAG,
    CLOSE_TAG,
    START_TAG,
    ATTRIBUTE_LVALUE,
    ATTRIBUTE_EQUAL,
    ATTRIBUTE_RVALUE,
    QUOTE,
    IN_TAG,
    SINGLE_TAG,
    COMMENT,
    DONE,
    DOCTYPE,
    PRE,
    CDATA,
};

// Character_Reader::read uses this too, so running out of input is reported with a position, like
// a syntax error.
[[noreturn]] void Fail(const Character_Reader& input, const char* what)
{
    const std::string message =
        pal::FormatA("%s near line %d, column %d\n", what, static_cast<int>(input.line()),
                     static_cast<int>(input.column()));
    throw Xml_Exception(message.c_str());
}

// A stack of states whose empty pop gives PRE.
class StateStack
{
public:
    StateStack() { m_states.reserve(4); }
    void push(XmlState s) { m_states.push_back(s); }
    XmlState pop()
    {
        // An empty stack sends the machine back to skipping characters until the next '<'.
        if (m_states.empty()) return PRE;
        const XmlState s = m_states.back();
        m_states.pop_back();
        return s;
    }

private:
    std::vector<XmlState> m_states;
};

bool IsSpace(char c)
{
    // The cast keeps bytes above 127 from reaching isspace as negative values, which the C library
    // does not allow.
    return std::isspace(static_cast<unsigned char>(c)) != 0;
}

bool IsStopId(int id, const int* stopIds, int stopCount)
{
    if (!stopIds) return false;
    for (int i = 0; i < stopCount; ++i)
        if (stopIds[i] == id) return true;
    return false;
}

// Appends the character of an entity to the text, or throws for an unknown entity.
void ResolveEntity(const Character_Reader& input, const ZmStr& entity, ZmStr& text)
{
    static const struct
    {
        const char* name;
        char c;
    } predefined[] = {{"lt", '<'}, {"gt", '>'}, {"amp", '&'}, {"quot", '"'}, {"apos", '\''}};
    // Names match ignoring case, so "&AMP;" also gives '&'.
    for (const auto& p : predefined)
    {
        if (entity.equals_i(p.name))
        {
            text.add(p.c);
            return;
        }
    }
    const char* name = entity.c_str();
    if (name[0] == '#')
    {
        // The low 8 bits of the decimal number; 0 (nothing) when no number follows.
        unsigned value = 0;
        // For "&#353;" the value grows 3, 35, 353, then keeps 353 & 0xFF = 97, which appends 'a'.
        // For "&#x41;" the loop stops at 'x' and the value stays 0.
        for (const char* p = name + 1; *p >= '0' && *p <= '9'; ++p)
            value = (value * 10 + static_cast<unsigned>(*p - '0')) & 0xFF;
        text.add(static_cast<char>(value));
        return;
    }
    const std::string message =
        pal::FormatA("Unknown entity: %s; near line %d, column %d\n", name, static_cast<int>(input.line()),
                     static_cast<int>(input.column()));
    throw Xml_Exception(message.c_str());
}

// One state machine over the characters of an element; its states share the buffers and the state
// stack, so it stays one function.
void ReadElement(Xml_Tree* tree, Xml_Tree_Node* parent, Character_Reader* input, int* stopIds, int stopCount,
                 int depth)
{
    // The depth counts the parent's ancestors as well, so the limit covers the whole tree and
    // bounds this recursion.
    if (depth >= XML_MAX_DEPTH) Fail(*input, "Elements nested too deep");
    // The node joins the tree before any character is read, so a thrown error leaves it and its
    // partial contents in place.
    auto* node = new Xml_Tree_Node;
    if (parent)
        parent->add_last_child(node);
    else
        tree->add_root(node);

    ZmStr buffer;
    ZmStr attribName;
    ZmStr entity;
    StateStack stack;
    XmlState state = PRE;
    char closingQuote = '"';

    // The stop flag ends the parse right after the step that set it, before any further read.
    while (!input->stopped())
    {
        // read throws when the input ends before this element is closed.
        const char c = input->read();
        switch (state)
        {
        case PRE:
            if (c == '<')
            {
                // TEXT is pushed so that the '>' ending the opening tag pops into reading the
                // element's text.
                stack.push(TEXT);
                state = START_TAG;
            }
            break;
        case START_TAG:
            // Staying in START_TAG on '?' makes "<?xml" read as a tag named "xml"; its closing
            // "?>" then goes from IN_TAG to DOCTYPE.
            if (c == '/')
                state = CLOSE_TAG;
            else if (c == '?')
                break;
            else if (!node->get_tag())
            {
                buffer.reset();
                buffer.add(c);
                state = OPEN_TAG;
            }
            else
            {
                // A child element begins: it reads the '<' and this character again.
                input->push_back(c);
                input->push_back('<');
                // This drops the TEXT pushed by the '<' that led here. The stack is then empty, so
                // the pop after the child gives PRE, and text after a child is skipped up to the
                // next '<'.
                stack.pop();
                ReadElement(tree, node, input, stopIds, stopCount, depth + 1);
                // A stop set inside the child ends this element too, without reading its close
                // tag.
                if (input->stopped()) return;
                state = stack.pop();
            }
            break;
        case OPEN_TAG:
            // The buffer holds what follows '<' so far. "<!--" reaches COMMENT when the buffer is
            // "!-" and '-' arrives, and "<![CDATA[" reaches CDATA when it is "![CDATA" and '['
            // arrives.
            if (c == '-' && buffer.equals("!-"))
                state = COMMENT;
            else if (c == '[' && buffer.equals("![CDATA"))
            {
                buffer.reset();
                state = CDATA;
            }
            else if (c == 'E' && buffer.equals("!DOCTYP"))
                // No document of ours declares a type; one that does may define entities that grow
                // without bound.
                Fail(*input, "Document type declarations are not accepted");
            else if (c == '/')
                state = SINGLE_TAG;
            else if (c == '>')
            {
                if (!node->get_tag()) node->set_tag(buffer.c_str());
                // After a stop, this call and every enclosing ReadElement return without reading
                // another character.
                if (IsStopId(node->get_tag_id(), stopIds, stopCount)) input->stop();
                buffer.reset();
                state = stack.pop();
            }
            else if (IsSpace(c))
            {
                // A space ends the name, and attributes may follow.
                node->set_tag(buffer.c_str());
                buffer.reset();
                state = IN_TAG;
            }
            else
                buffer.add(c);
            break;
        case IN_TAG:
            if (c == '/')
                state = SINGLE_TAG;
            else if (c == '?')
                state = DOCTYPE;
            else if (c == '>')
                state = stack.pop();
            else if (!IsSpace(c))
            {
                buffer.reset();
                buffer.add(c);
                state = ATTRIBUTE_LVALUE;
            }
            break;
        case ATTRIBUTE_LVALUE:
            // The name ends at '=' or at a space. After a space, ATTRIBUTE_EQUAL skips further
            // spaces until the '='.
            if (IsSpace(c) || c == '=')
            {
                attribName.set(buffer.c_str());
                buffer.reset();
                state = c == '=' ? ATTRIBUTE_RVALUE : ATTRIBUTE_EQUAL;
            }
            else
                buffer.add(c);
            break;
        case ATTRIBUTE_EQUAL:
            if (c == '=')
                state = ATTRIBUTE_RVALUE;
            else if (!IsSpace(c))
                Fail(*input, "Error in attribute processing");
            break;
        case ATTRIBUTE_RVALUE:
            if (c == '"' || c == '\'')
            {
                // The value ends only at the same quote character, so a double-quoted value may
                // contain apostrophes.
                closingQuote = c;
                state = QUOTE;
            }
            else if (!IsSpace(c))
                Fail(*input, "Error in attribute processing");
            break;
        case QUOTE:
            if (c == closingQuote)
            {
                node->add_attrib(attribName.c_str(), buffer.c_str());
                buffer.reset();
                state = IN_TAG;
            }
            else if (c == '\n')
                buffer.add("\r\n");
            else if (c == ' ' || c == '\r' || c == '\t')
                buffer.add(' ');
            else if (c == '&')
            {
                // Pushing QUOTE returns the resolved character into the attribute value rather
                // than into the text.
                stack.push(QUOTE);
                entity.reset();
                state = ENTITY;
            }
            else
                buffer.add(c);
            break;
        case TEXT:
            // Leading white space of a text is dropped. Once a text has begun, its spaces,
            // including trailing ones, are kept.
            if (IsSpace(c) && buffer.is_empty()) break;
            if (c == '\n')
                buffer.add("\r\n");
            else if (c == '&')
            {
                stack.push(TEXT);
                entity.reset();
                state = ENTITY;
            }
            else if (c == '<')
            {
                stack.push(TEXT);
                if (!buffer.is_empty())
                {
                    // The text is stored only when a '<' ends it; an empty text leaves the value
                    // untouched.
                    node->set_value(buffer.c_str());
                    buffer.reset();
                }
                state = START_TAG;
            }
            else
                buffer.add(c);
            break;
        case ENTITY:
            if (c == ';')
            {
                // The state is popped before resolving, and the character goes into the shared
                // buffer, which holds either the text or the attribute value being read.
                state = stack.pop();
                ResolveEntity(*input, entity, buffer);
            }
            else
                entity.add(c);
            break;
        case CLOSE_TAG:
            if (c == '>')
            {
                // For a name found in the names table, get_tag returns the table's spelling, so
                // the close tag is compared with that spelling, ignoring case.
                if (!buffer.equals_i(node->get_tag() ? node->get_tag() : ""))
                    Fail(*input, "Mismatched close tag");
                return;
            }
            buffer.add(c);
            break;
        case SINGLE_TAG:
            // For "<br/>" the name ends at '/', so it is stored here. With attributes, set_tag has
            // already run in OPEN_TAG.
            if (!node->get_tag())
            {
                node->set_tag(buffer.c_str());
                buffer.reset();
            }
            // A self-closing element has no close tag, so it is complete at this '>'.
            if (c == '>') return;
            {
                const std::string message =
                    pal::FormatA("Expected > for tag <%s/> near line %d, column %d\n",
                                 node->get_tag() ? node->get_tag() : "", static_cast<int>(input->line()),
                                 static_cast<int>(input->column()));
                throw Xml_Exception(message.c_str());
            }
        case COMMENT:
            // The buffer keeps every character of the comment, so "-->" is recognised when a '>'
            // follows two '-'.
            if (c == '>' && buffer.length() >= 2 &&
                std::strcmp(buffer.c_str() + buffer.length() - 2, "--") == 0)
            {
                buffer.reset();
                state = stack.pop();
            }
            else
                buffer.add(c);
            break;
        case DOCTYPE:
            if (c == '>')
            {
                // After "<?xml ...?>", the encoding attribute is compared exactly, including case,
                // with each encd_name entry, and a match sets the encoding with that index.
                // read_xml has always opened a scope by now, so current() returns one.
                const char* encoding = node->get_attrib_value("encoding");
                for (int i = 0; encoding && encd_name[i]; ++i)
                    if (std::strcmp(encoding, encd_name[i]) == 0)
                        Xml_Parse_Encoding::current()->set(static_cast<ENCD_type>(i));
                // The declaration's name and attributes are dropped, so this same node takes the
                // document's first real element.
                node->reset();
                state = stack.pop();
                // A return to PRE skips any text between the declaration and that element.
                if (state == TEXT) state = PRE;
            }
            break;
        case CDATA:
            if (c == '>' && buffer.length() >= 2 &&
                std::strcmp(buffer.c_str() + buffer.length() - 2, "]]") == 0)
            {
                // The "]]" before the '>' was buffered and is cut off here. Entities are not
                // resolved and spaces are kept inside CDATA, but the text is still converted from
                // the document encoding. The section becomes a node of its own.
                buffer.delete_last_n_char(2);
                node->set_tag_id(XML_CDATA_TAG_ID);
                node->set_value(buffer.c_str());
                return;
            }
            buffer.add(c);
            break;
        case NONE:
        // The machine never enters these states.
        case DONE:
            break;
        }
    }
}

} // namespace

char Character_Reader::read()
{
    // Pushed-back characters come out last-pushed first, so '<' is read before the character
    // pushed ahead of it. Zero entries are skipped.
    while (m_pushed > 0)
    {
        const char c = m_pushback[--m_pushed];
        if (c != 0) return c;
    }
    for (;;)
    {
        // An element still open at the end of the input ends the parse here with an exception.
        if (m_pos >= m_end) Fail(*this, "Missing end tag");
        const char c = *m_pos++;
        // Every '\r' is dropped, so "\r\n" counts as one line break and no state ever sees a '\r'.
        if (c == '\r') continue;
        if (c == '\n')
        {
            ++m_line;
            m_column = 0;
        }
        else
            ++m_column;
        return c;
    }
}

void Character_Reader::push_back(char c)
{
    // Characters beyond the capacity of m_pushback are not kept.
    if (m_pushed < static_cast<int>(sizeof(m_pushback))) m_pushback[m_pushed++] = c;
}

void read_xml(Xml_Tree* tree, Xml_Tree_Node* parent, Character_Reader* input, int* stop_ids, int stop_count)
{
    int depth = 0;
    // Counting the existing ancestors makes XML_MAX_DEPTH apply to the whole tree when reading
    // under a given parent.
    for (const Smp_Node* p = parent; p; p = p->m_parent)
        ++depth;
    // A caller outside a parse reads in the writer's encoding, without changing it.
    std::optional<Xml_Parse_Encoding> scope;
    if (!Xml_Parse_Encoding::current()) scope.emplace(get_encoding_type());
    ReadElement(tree, parent, input, stop_ids, stop_count, depth);
}

bool read_xml_tree_from_buffer(Xml_Tree* tree, char* text, int length, int* stop_ids, int stop_count)
{
    if (!tree) return false;
    // The default is UTF-8 until a declaration says otherwise. The scope lasts the whole function,
    // so the line that stores the encoding sees any declared value.
    Xml_Parse_Encoding encoding(ENCD_UTF_8);
    tree->begin_update();
    bool ok = true;
    {
        const char* begin = text ? text : "";
        // A null text or a length of 0 or less gives an empty range. The first read then throws,
        // and the result is false.
        Character_Reader input(begin, begin + (text && length > 0 ? length : 0));
        try
        {
            read_xml(tree, nullptr, &input, stop_ids, stop_count);
        }
        catch (const Xml_Exception& e)
        {
            log_level_print(1, "%s", e.get_message());
            ok = false;
        }
    }
    // The exception is caught inside, so end_update and set_encoding run on both outcomes.
    tree->end_update();
    tree->set_encoding(encoding.get());
    return ok;
}

int read_xml_tree_keep_file(Xml_Tree* tree, const char16_t* path, int* stop_ids, int stop_count)
{
    // Read only, no sharing.
    const int file = zmfl_sopen(path, ZMFL_O_RDONLY | ZMFL_O_TEXT, ZMFL_SH_DENYRW, ZMFL_S_IREADWRITE);
    if (file < 0) return -1;
    const unsigned length = zmfl_filelength(file);
    bool ok = false;
    // The size is checked before allocating, so a file larger than XML_MAX_FILE_SIZE is logged and
    // never read into memory.
    if (length > XML_MAX_FILE_SIZE)
        log_level_print(1, "XML file too large: %u bytes\n", length);
    else
    {
        std::vector<char> block(length);
        const int got = length ? zmfl_read(file, block.data(), length) : 0;
        // A short read skips the parse and counts as a failure.
        if (got == static_cast<int>(length))
            ok =
                read_xml_tree_from_buffer(tree, block.data(), static_cast<int>(length), stop_ids, stop_count);
    }
    // The caller owns the returned handle, opened with ZMFL_SH_DENYRW, and must close it.
    if (ok) return file;
    zmfl_close(file);
    return -1;
}

bool read_xml_tree(Xml_Tree* tree, const char16_t* path, int* stop_ids, int stop_count)
{
    const int file = read_xml_tree_keep_file(tree, path, stop_ids, stop_count);
    if (file < 0) return false;
    zmfl_close(file);
    return true;
}

bool xml_read_tree_from_zmzip(Xml_Tree* tree, const char16_t* path, int* stop_ids, int stop_count)
{
    // Read only, binary.
    const int container = mmsm_open(path, MMSM_CONTAINER, ZMFL_O_RDONLY | ZMFL_O_BINARY, ZMFL_S_IREAD);
    if (container < 0) return false;
    const uint64_t length = mmsm_filelength(container);
    bool ok = false;
    // The first test keeps the unsigned subtraction from wrapping for a container shorter than its
    // header.
    if (length >= ZM_HEADER_SIZE && length - ZM_HEADER_SIZE <= XML_MAX_FILE_SIZE)
    {
        auto* body = reinterpret_cast<char*>(mmsm_get_file_buffer(container, ZM_HEADER_SIZE));
        ok = read_xml_tree_from_buffer(tree, body, static_cast<int>(length - ZM_HEADER_SIZE), stop_ids,
                                       stop_count);
    }
    // The container can be closed after parsing because set_value, add_attrib and set_tag store
    // heap copies, so no node points into its buffer.
    mmsm_close(container);
    return ok;
}
