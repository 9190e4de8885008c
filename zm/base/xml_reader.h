#pragma once
// The XML reader: a forgiving single-pass parser that builds an Xml_Tree from a document in
// memory or in a file. Only the first element of a document is read. No DTD is loaded and no
// entity other than the five predefined ones and decimal character references is known.

class Xml_Tree;
class Xml_Tree_Node;
class Character_Reader;

// Names of the reader's states, by state number (NONE to CDATA).
extern const char* const entry_name[17];

// Deepest element nesting accepted, and the largest file read.
constexpr int XML_MAX_DEPTH = 256;
constexpr unsigned XML_MAX_FILE_SIZE = 64u * 1024u * 1024u;

// Parses length bytes into the tree; false after a syntax error (the message goes to the log).
bool read_xml_tree_from_buffer(Xml_Tree* tree, char* text, int length, int* stop_ids, int stop_count);
// Reads the whole file and parses it; the still open handle on success, else -1.
int read_xml_tree_keep_file(Xml_Tree* tree, const char16_t* path, int* stop_ids, int stop_count);
bool read_xml_tree(Xml_Tree* tree, const char16_t* path, int* stop_ids, int stop_count);
// Parses the body of a container written by xml_open_file_for_zmzip_save (what follows the
// 293-byte header); false when the container does not open.
bool xml_read_tree_from_zmzip(Xml_Tree* tree, const char16_t* path, int* stop_ids, int stop_count);
// Reads one element into a new node under parent (or as a root); throws Xml_Exception.
void read_xml(Xml_Tree* tree, Xml_Tree_Node* parent, Character_Reader* input, int* stop_ids, int stop_count);
