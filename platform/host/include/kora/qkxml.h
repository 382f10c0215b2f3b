// The host XML library: a SAX parser reached through the function table pvtbl_qkxml, which
// QKXML_init fills. A parser context carries the callbacks of one parse; the parser reads a
// local file named by a "FILE:///" URL. External entities and DTDs are read only from the paths
// the registered entity resolver gives; anything it does not resolve is refused and reported,
// and the parser never goes to the network.
#pragma once

#include <cstddef>

struct QKXML_parser_context_s;
using QKXML_parser_context_t = QKXML_parser_context_s*;
// The attributes of one start-element event, valid only during the callback.
struct QKXML_attribute_list_s;

// Element callbacks; their results are the application's and are not used by the parser.
using QKXML_start_element_fn_t = int (*)(const char* name, const QKXML_attribute_list_s* attributes);
using QKXML_characters_fn_t = int (*)(const char* text, int length);  // text is not terminated
using QKXML_end_element_fn_t = int (*)(const char* name);
// Message callbacks get one text ending in a line break: "<file>:<line>: <message>\n".
using QKXML_message_fn_t = void (*)(const char* text);
using QKXML_reset_errors_fn_t = void (*)();
// Gives the local path of an external entity or DTD in a buffer of the run-time allocator
// (malloc), which the parser frees; null refuses it.
using QKXML_entity_resolver_fn_t = char* (*)(const char* public_id, const char* system_id);

// Result codes of parse_url.
constexpr int QKXML_OK = 0;
constexpr int QKXML_BAD_URL = 3341020;            // not a "FILE:///" URL, or no context
constexpr int QKXML_CANNOT_OPEN_FILE = 3341021;   // the file cannot be read
constexpr int QKXML_MESSAGES_REPORTED = 3341022;  // parsed; its errors or warnings went to the callbacks
constexpr int QKXML_NOT_WELL_FORMED = 3341023;    // errors found and no error callback to take them
// Host XML error codes the applications use: no usable input file; a handler's request to end a
// parse early (raised from a callback, it ends the parse without being a failure).
constexpr int QKXML_ERROR_NO_INPUT_FILE = 1543278;
constexpr int QKXML_ERROR_PARSE_ENDED = 1543280;

// Documents of the DOM service: a document owns every node made for it; an element name or
// attribute name that is no XML name is refused, attribute texts are escaped when saved.
struct QKXML_document_s;
using QKXML_document_t = QKXML_document_s*;
struct QKXML_node_s;
using QKXML_node_t = QKXML_node_s*;
// Node types of child_nodes (the DOM's numbers).
constexpr int QKXML_ELEMENT_NODE = 1;
constexpr int QKXML_TEXT_NODE = 3;
constexpr int QKXML_CDATA_NODE = 4;
constexpr int QKXML_PI_NODE = 7;
constexpr int QKXML_COMMENT_NODE = 8;

// Result codes of the DOM functions (besides QKXML_OK, QKXML_CANNOT_OPEN_FILE and
// QKXML_NOT_WELL_FORMED).
constexpr int QKXML_BAD_NAME = 3341024;       // an element or attribute name that is no XML name
constexpr int QKXML_CANNOT_SAVE = 3341025;    // the document cannot be written to the file
constexpr int QKXML_NO_ATTRIBUTE = 3341026;   // the element has no attribute of that name
constexpr int QKXML_NOT_A_NUMBER = 3341027;   // the attribute's text is no number
constexpr int QKXML_BAD_ARGUMENT = 3341028;   // a null document, node or name, or a node of another document

struct QKXML_function_table_s {
  QKXML_parser_context_t (*create_parser_context)();
  void (*destroy_parser_context)(QKXML_parser_context_t context);
  // A null function removes the callback; a callback may be changed while its parse runs.
  void (*set_start_element_handler)(QKXML_parser_context_t context, QKXML_start_element_fn_t fn);
  void (*set_characters_handler)(QKXML_parser_context_t context, QKXML_characters_fn_t fn);
  void (*set_end_element_handler)(QKXML_parser_context_t context, QKXML_end_element_fn_t fn);
  void (*set_warning_handler)(QKXML_parser_context_t context, QKXML_message_fn_t fn);
  void (*set_error_handler)(QKXML_parser_context_t context, QKXML_message_fn_t fn);
  void (*set_fatal_error_handler)(QKXML_parser_context_t context, QKXML_message_fn_t fn);
  void (*set_reset_errors_handler)(QKXML_parser_context_t context, QKXML_reset_errors_fn_t fn);
  void (*set_entity_resolver)(QKXML_parser_context_t context, QKXML_entity_resolver_fn_t fn);
  // Parses the file of "FILE:///<path>". validate: check against the DTD; load_external_dtd:
  // read the external DTD (through the resolver). Returns a result code above. An exception
  // thrown by a callback stops the parse and is thrown on from here after the parser is cleaned.
  int (*parse_url)(QKXML_parser_context_t context, const char* url, int validate, int load_external_dtd);
  // Attribute access: qualified names and values in document order.
  int (*attribute_count)(const QKXML_attribute_list_s* attributes);
  const char* (*attribute_name)(const QKXML_attribute_list_s* attributes, int index);
  const char* (*attribute_value)(const QKXML_attribute_list_s* attributes, int index);
  // The value of a named attribute, or null.
  const char* (*find_attribute_value)(const QKXML_attribute_list_s* attributes, const char* name);

  // ---- DOM ----
  // An empty document whose saved form declares the encoding (null: "UTF-8").
  QKXML_document_t (*create_document)(const char* encoding);
  // Frees the document and every node made for it; null does nothing.
  void (*release_document)(QKXML_document_t document);
  // Makes the document's root element (replacing an earlier root); null for a bad name.
  QKXML_node_t (*create_root_element)(QKXML_document_t document, const char* name);
  QKXML_node_t (*get_root_element)(QKXML_document_t document);
  // A new element of the document, not yet in its tree; null for a bad name.
  QKXML_node_t (*create_element)(QKXML_document_t document, const char* name);
  // Appends the element as the parent's last child (moving it from where it was).
  int (*append_child)(QKXML_node_t parent, QKXML_node_t child);
  int (*set_attribute)(QKXML_node_t element, const char* name, const char* value);
  // Writes the document, indented, to a local file path.
  int (*save_document)(QKXML_document_t document, const char* path);
  // Replaces the document's tree by the file's (read without network, DTDs or entity
  // substitution); encoding null: the file's own.
  int (*parse_file)(QKXML_document_t document, const char* path, const char* encoding);
  // The child nodes of a node in document order, with their node types, in SM arrays the caller
  // frees with SM_free (null for none).
  int (*child_nodes)(QKXML_node_t node, int* count, QKXML_node_t** nodes, int** types);
  // The name of an element; null for another node.
  const char* (*element_name)(QKXML_node_t element);
  // The text of an attribute (valid while the document lives), or null.
  const char* (*attribute_text)(QKXML_node_t element, const char* name);
  // The first child element of that exact name, or null.
  QKXML_node_t (*first_child_element)(QKXML_node_t element, const char* name);
  // The attribute's text read as a number.
  int (*attribute_number)(QKXML_node_t element, const char* name, double* value);
  // Replaces the document's tree by the bytes' (read as parse_file reads files); on failure
  // (QKXML_NOT_WELL_FORMED) the tree stays and error_text says why until the next parse.
  int (*parse_memory)(QKXML_document_t document, const char* bytes, int length, const char* encoding);
  const char* (*error_text)(QKXML_document_t document);
  // The text of a text or CDATA node (valid while the document lives); null for another node.
  const char* (*node_text)(QKXML_node_t node);
  // The element's name with its namespace prefix ("lcxml_report:Issue"; element_name gives the
  // local name alone); null for another node.
  const char* (*qualified_name)(QKXML_node_t element);
  // Writes the document, indented, into a new SM text (freed with SM_free) with its length.
  int (*save_to_memory)(QKXML_document_t document, char** text, int* length);
  // The element's attribute at `index` in document order (texts valid while the document lives);
  // QKXML_NO_ATTRIBUTE past the last.
  int (*attribute_at)(QKXML_node_t element, int index, const char** name, const char** value);
};

// Null until QKXML_init.
extern const QKXML_function_table_s* pvtbl_qkxml;

// Initialises the XML library (repeat calls do nothing more); returns 0.
int QKXML_init();
