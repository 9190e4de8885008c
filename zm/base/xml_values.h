#pragma once
// Typed values out of the nodes of a parsed XML tree: numbers, booleans, base64 content, UTF-8
// texts with normalised line breaks, strings of booleans and dates. Attributes are addressed by
// name (exact match) or by their id in the tree's names table; a missing attribute or, for the id
// forms, one without a value counts as absent.

#include "platform/rtl/date_time.h"

class Xml_Tree_Node;
class ZmBuff;
class ZmStr;

// Numbers are read from the start of the text; what follows them is ignored.
int get_int(const char* text);
int get_int(Xml_Tree_Node* node);
int get_int(Xml_Tree_Node* node, const char* name, int def);
int get_int(Xml_Tree_Node* node, int id, int def);
unsigned long long get_int64_from_hex(Xml_Tree_Node* node, const char* name);
unsigned long long get_int64_from_hex(Xml_Tree_Node* node, int id);
// A text that does not start with a real gives 0.0 (also for the attribute forms).
double get_double(const char* text);
double get_double(Xml_Tree_Node* node);
double get_double(Xml_Tree_Node* node, const char* name, double def);
double get_double(Xml_Tree_Node* node, int id, double def);

// True exactly for the text "true".
bool get_bool(const char* text);
// The base64 content of the node's value, a new buffer the caller deletes.
ZmBuff* get_mime_cdata(Xml_Tree_Node* node);

// The attribute's value converted in place from UTF-8 to Windows-1250; null when absent.
char* str_utf(Xml_Tree_Node* node, const char* name);
char* str_utf(Xml_Tree_Node* node, int id);
// The same, returned as a heap copy (free) ; null when absent.
char* strdup_utf_atn(Xml_Tree_Node* node, const char* name);
char* strdup_utf(Xml_Tree_Node* node, int id);
char* str_dup_utf(char* text);
char* str_dup_xml(Xml_Tree_Node* node, int id);
// Heap copies (free) with every carriage return dropped and every line feed written as CR LF.
char* str_dup_0D(const char* text);
char* str_dup_utf_0D(char* text);
void utf_to_zmstr(ZmStr& target, char* text);
// Leaves the target unchanged when the attribute is absent or empty.
void utf_to_zmstr(ZmStr& target, Xml_Tree_Node* node, int id);

// "0" and "1" per boolean from first through last, in a ring buffer of number_format.h.
const char* bools_to_str(bool* first, bool* last);
// One character per boolean from first on ('0' false, anything else true), up to the end of the
// text or last; nothing changes when the attribute is absent.
void str_to_bools(Xml_Tree_Node* node, int id, bool* first, bool* last);
// The attribute's date and time in the user's format; today at midnight when it does not convert.
void read_date_time(TDateTime& target, Xml_Tree_Node* node, int id);
