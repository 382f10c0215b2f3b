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
};

// Null until QKXML_init.
extern const QKXML_function_table_s* pvtbl_qkxml;

// Initialises the XML library (repeat calls do nothing more); returns 0.
int QKXML_init();
