#pragma once
// Streaming XML writer: free functions over one process-wide output (a byte buffer or a file).
// Element and attribute names are ids into a names table given when the document is opened.
// Narrow texts are Windows-1250; for the encodings other than "none" they are mapped to
// ISO-8859-2 on output (only the six letters that differ change).

#include <cstdarg>

#include "platform/rtl/ustring.h"
#include "zm/base/xml_encoding.h"
#include "zm/base/xml_name_id.h"
#include "zm/base/zm_header.h"

class ZmBuff;

// How line breaks in texts are written.
enum XML_NL_type
{
    XML_NL_KEEP = 0, // as they are, carriage returns dropped
    XML_NL_BR = 1,   // a carriage return and line feed pair becomes "<br/>"
};

// "none", "iso-8859-2", "utf-8" and a null end marker.
extern const char* const encd_name[4];
// Entities of the characters 0x20 to 0x3F, null where the character is written as it is.
extern const char* const xml_char_convert[32];

// The writer's process-wide document encoding; also what texts stored into nodes outside a parse
// convert from. A parse keeps its own (Xml_Parse_Encoding).
void set_encoding_type(ENCD_type encoding);
ENCD_type get_encoding_type();

// Opening and closing. Each open replaces the writer state; the previous document must be closed.
void xml_set_buffer_for_save(ZmBuff* buffer, const char** names, int count);
bool xml_open_file_for_save(const char16_t* path, const char** names, int count, XML_NAMES_CALLBACK callback,
                            XML_NL_type mode);
// The library's compressed container: a ZM_HEADER of the file kind, version and header name
// (with the description packed into it when one is given), then the document as its body.
bool xml_open_file_for_zmzip_save(const char16_t* path, ZMFL_type kind, const char** names, int count,
                                  const char* headerName, const char* description, int version);
void xml_initialize(const char** names, int count, XML_NAMES_CALLBACK callback, XML_NL_type mode);
void xml_close_file();
void xml_free_buffer_for_save();

// Output primitives; without an open sink they write nothing.
void xml_print(const char* format, ...);
void xml_put(char c);
void xml_txt(const char* text);
void xml_txt_ap(const char* text);
void xml_txt_nl(const char* text);
void xml_txt_apnl(const char* text);
void xml_txt_raw(const char* text);

// Element helpers with indentation (two blanks per level). The variadic forms take
// (int attribute id, const char* value) pairs ended by the id -1.
void elem_start(int id);
void elem_stop(int id);
void elem_stop_txt(int id);
void elem_start_stop_txt(int id, const char* text);
void elem_start_stop_txt(int id, const UnicodeString& text);
void elem_arg_start(int id, ...);
void v_elem_start(int id, va_list arguments);
void elem_arg(int id, const char* value);
void welem_arg(int id, const UnicodeString& value);
void elem_arg_end();
void elem_arg_end_stop();
void elem_start_end_arg(int id, ...);
void elem_start_stop_arg(int id, ...);
void elem_cdata(const char* text);
// The bytes as base64 text in a CDATA section.
void elem_mime_cdata(const unsigned char* data, unsigned length);

// The indentation depth; it outlives documents.
int XmlIndentDepth();
void SetXmlIndentDepth(int depth);
