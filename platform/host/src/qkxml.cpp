// The host XML library on libxml2's SAX2 interface: parser contexts, callback trampolines, the
// guarded loader of external entities and the library's message tables.
#include <kora/error.h>
#include <kora/qkxml.h>
#include <libxml/parser.h>

#include "qkxml_dom.h"
#include <libxml/parserInternals.h>
#include <libxml/xmlerror.h>
#include <strings.h>

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

// The attributes of one start tag, in the order on_start collects them: namespace declarations
// first, then the ordinary attributes. The list lives on the stack of on_start, so it and the
// strings the accessors return from it are valid only until the start callback returns.
struct QKXML_attribute_list_s {
  std::vector<std::pair<std::string, std::string>> items;
};

// The callbacks stay set from one parse to the next and may be null. The pending exception and the
// two counters are cleared by parse_url before each parse, and xml is set only while libxml2 is
// being fed.
struct QKXML_parser_context_s {
  QKXML_start_element_fn_t start = nullptr;
  QKXML_characters_fn_t characters = nullptr;
  QKXML_end_element_fn_t end = nullptr;
  QKXML_message_fn_t warning = nullptr;
  QKXML_message_fn_t error = nullptr;
  QKXML_message_fn_t fatal = nullptr;
  QKXML_reset_errors_fn_t reset = nullptr;
  QKXML_entity_resolver_fn_t resolver = nullptr;

  // State of the parse in progress.
  xmlParserCtxtPtr xml = nullptr;
  std::exception_ptr pending;  // first exception thrown by a callback
  int reported = 0;            // messages handed to a callback
  int unreported_errors = 0;   // errors or fatal errors with no callback to take them
};

namespace {

// Both tables are handed to the decoder as bare pointers without a count, so the closing {0,
// nullptr} entry has to stay last.
const ERROR_message_s kParserMessages[] = {
    {QKXML_BAD_URL, "The XML parser can read only local files named by a FILE:/// URL"},
    {QKXML_CANNOT_OPEN_FILE, "The XML parser cannot read the file"},
    {QKXML_MESSAGES_REPORTED, "The XML file was parsed with errors or warnings"},
    {QKXML_NOT_WELL_FORMED, "The XML file is not well formed"},
    {QKXML_BAD_NAME, "The name is not a valid XML name"},
    {QKXML_CANNOT_SAVE, "The XML document cannot be written to the file"},
    {QKXML_NO_ATTRIBUTE, "The XML element has no such attribute"},
    {QKXML_NOT_A_NUMBER, "The XML attribute is not a number"},
    {QKXML_BAD_ARGUMENT, "No XML document or node was given"},
    {0, nullptr}};
const ERROR_message_s kApplicationMessages[] = {{QKXML_ERROR_NO_INPUT_FILE, "Unable to locate the XML input file"},
                                                {QKXML_ERROR_PARSE_ENDED, "XML parsing ended by the application"},
                                                {0, nullptr}};

// The tables are registered when the host library loads, so applications can decode the
// codes before the XML library is initialised.
const bool g_tables_registered = [] {
  ERROR_register_decoder_fn(3341000, 100, ERROR_decode_in_table, kParserMessages);
  ERROR_register_decoder_fn(1543270, 20, ERROR_decode_in_table, kApplicationMessages);
  return true;
}();

// Owns every context, keyed by its own address, so that is_context can test a handle without
// dereferencing it.
std::unordered_map<QKXML_parser_context_t, std::unique_ptr<QKXML_parser_context_s>>& contexts() {
  static std::unordered_map<QKXML_parser_context_t, std::unique_ptr<QKXML_parser_context_s>> all;
  return all;
}

bool is_context(QKXML_parser_context_t context) { return context != nullptr && contexts().count(context) != 0; }

// The parse in progress on this thread. libxml2 hands sub-parsers of entities other context
// pointers, so the callbacks find their parse here rather than through their arguments.
thread_local QKXML_parser_context_s* t_current = nullptr;

// xml_ctx may be a sub-parser that is reading an entity, while c->xml is the parser fed by
// parse_url. Both are stopped, because the loop in parse_url looks at the state of c->xml only.
void stop(QKXML_parser_context_s* c, void* xml_ctx) {
  if (xml_ctx != nullptr) xmlStopParser(static_cast<xmlParserCtxtPtr>(xml_ctx));
  if (c->xml != nullptr) xmlStopParser(c->xml);
}

// Runs one application callback; an exception stops the parse and is kept for parse_url.
template <typename F>
void guarded(void* xml_ctx, F&& call) {
  QKXML_parser_context_s* c = t_current;
  // Once an exception is pending, later events are dropped, so the application sees no further
  // callbacks and parse_url rethrows the first exception rather than a later one.
  if (c == nullptr || c->pending) return;
  try {
    call(c);
  } catch (...) {
    // The exception must not unwind through the C frames of libxml2 that lie between here and
    // parse_url, so it is stored and the parser is asked to stop instead.
    c->pending = std::current_exception();
    stop(c, xml_ctx);
  }
}

// Prefix "k" and local name "part" give "k:part"; a null prefix gives "part".
std::string qualified(const xmlChar* prefix, const xmlChar* local) {
  std::string name;
  if (prefix != nullptr) {
    name = reinterpret_cast<const char*>(prefix);
    name += ':';
  }
  name += reinterpret_cast<const char*>(local);
  return name;
}

// Turns libxml2's split names back into the qualified form and puts namespace declarations into
// the attribute list. An element with xmlns="u" and k:id="7" gives index 0 as "xmlns" with value
// "u" and index 1 as "k:id" with value "7". Attributes defaulted from a DTD are counted in
// nb_attributes and so appear too.
void on_start(void* ctx, const xmlChar* localname, const xmlChar* prefix, const xmlChar* /*uri*/, int nb_namespaces,
              const xmlChar** namespaces, int nb_attributes, int /*nb_defaulted*/, const xmlChar** attributes) {
  guarded(ctx, [&](QKXML_parser_context_s* c) {
    if (c->start == nullptr) return;
    QKXML_attribute_list_s list;
    for (int i = 0; i < nb_namespaces; ++i) {
      const xmlChar* ns_prefix = namespaces[2 * i];
      const xmlChar* ns_uri = namespaces[2 * i + 1];
      std::string name = ns_prefix ? "xmlns:" + std::string(reinterpret_cast<const char*>(ns_prefix)) : "xmlns";
      list.items.emplace_back(std::move(name), ns_uri ? reinterpret_cast<const char*>(ns_uri) : "");
    }
    for (int i = 0; i < nb_attributes; ++i) {
      // Each attribute takes five pointers: local name, prefix, URI, start of value and end of
      // value. Attribute 1 therefore starts at attributes + 5. The value is not null-terminated,
      // so its length has to come from a[4] - a[3].
      const xmlChar** a = attributes + 5 * i;
      std::string value(reinterpret_cast<const char*>(a[3]), static_cast<size_t>(a[4] - a[3]));
      list.items.emplace_back(qualified(a[1], a[0]), std::move(value));
    }
    c->start(qualified(prefix, localname).c_str(), &list);
  });
}

void on_end(void* ctx, const xmlChar* localname, const xmlChar* prefix, const xmlChar* /*uri*/) {
  guarded(ctx, [&](QKXML_parser_context_s* c) {
    if (c->end != nullptr) c->end(qualified(prefix, localname).c_str());
  });
}

// Also receives CDATA sections and ignorable whitespace. The text is not null-terminated, and
// libxml2 may split one run of text over several calls, so a callback must honour the length and
// join the pieces itself.
void on_characters(void* ctx, const xmlChar* text, int length) {
  guarded(ctx, [&](QKXML_parser_context_s* c) {
    if (c->characters != nullptr) c->characters(reinterpret_cast<const char*>(text), length);
  });
}

// Hands a message to the callback of its level; a warning nobody takes is dropped, an error
// nobody takes makes the parse fail.
void report(QKXML_parser_context_s* c, int level, const std::string& text) {
  // A level that is neither warning nor error goes to the fatal callback. The callbacks do not
  // stand in for each other: a fatal error with only an error callback set counts as unreported.
  QKXML_message_fn_t fn = level == XML_ERR_WARNING ? c->warning : level == XML_ERR_ERROR ? c->error : c->fatal;
  if (fn == nullptr) {
    if (level != XML_ERR_WARNING) ++c->unreported_errors;
    return;
  }
  ++c->reported;
  fn(text.c_str());
}

std::string message_text(const char* file, int line, const std::string& message) {
  std::string text = file != nullptr ? file : "(input)";
  text += ':' + std::to_string(line) + ": " + message;
  if (text.empty() || text.back() != '\n') text += '\n';
  return text;
}

void on_structured_error(void* ctx, xmlErrorPtr error) {
  if (error == nullptr) return;
  guarded(ctx, [&](QKXML_parser_context_s* c) {
    report(c, error->level, message_text(error->file, error->line, error->message ? error->message : "XML error"));
  });
}

// Messages libxml2 gives without a parser context go the same way, as errors.
void on_generic_error(void* /*ctx*/, const char* format, ...) {
  // A longer message is cut to 1023 characters and the terminator.
  char buffer[1024];
  va_list args;
  va_start(args, format);
  std::vsnprintf(buffer, sizeof buffer, format, args);
  va_end(args);
  guarded(nullptr, [&](QKXML_parser_context_s* c) { report(c, XML_ERR_ERROR, message_text(nullptr, 0, buffer)); });
}

// Reports a refused entity at the place in the input that referred to it, when that is known. It
// counts as an error, so without an error callback the refusal makes parse_url return
// QKXML_NOT_WELL_FORMED even if the document itself is well formed.
void refuse(const char* what, const char* url, void* xml_ctx) {
  std::string text = std::string(what) + ": " + (url != nullptr ? url : "(none)") + "\n";
  auto* xml = static_cast<xmlParserCtxtPtr>(xml_ctx);
  const char* file = xml != nullptr && xml->input != nullptr ? xml->input->filename : nullptr;
  int line = xml != nullptr && xml->input != nullptr ? xml->input->line : 0;
  guarded(nullptr, [&](QKXML_parser_context_s* c) { report(c, XML_ERR_ERROR, message_text(file, line, text)); });
}

// Reads the bytes unchanged, leaving the encoding for libxml2 to detect. An empty file succeeds
// with empty data.
bool read_file(const std::string& path, std::string* data) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  data->assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return !in.bad();
}

// Every external entity and DTD of every parse passes here. Within a parse of this library only
// a local file that the application's resolver names is read; outside one, network access is
// refused for any other user of libxml2 in the process.
xmlParserInputPtr load_entity(const char* url, const char* id, xmlParserCtxtPtr xml) {
  QKXML_parser_context_s* c = t_current;
  if (c == nullptr) return xmlNoNetExternalEntityLoader(url, id, xml);
  if (c->pending) return nullptr;
  char* resolved = nullptr;
  if (c->resolver != nullptr) {
    guarded(xml, [&](QKXML_parser_context_s* cc) { resolved = cc->resolver(id, url); });
  }
  // The resolver's answer is released with std::free on every path below, so a resolver has to
  // allocate it with malloc or a compatible function.
  std::unique_ptr<char, decltype(&std::free)> owned(resolved, &std::free);
  // A resolver that threw has given no answer; its exception is what the caller will see, so no
  // refusal is reported on top of it.
  if (c->pending) return nullptr;
  if (resolved == nullptr || *resolved == '\0') {
    refuse("External entity not resolved, refused", url, xml);
    return nullptr;
  }
  std::string path = resolved;
  if (path.find("://") != std::string::npos) {
    refuse("External entity resolved to a location that is not a local file, refused", path.c_str(), xml);
    return nullptr;
  }
  std::string data;
  if (!read_file(path, &data)) {
    refuse("Unable to read the external entity file", path.c_str(), xml);
    return nullptr;
  }
  // libxml2 copies the bytes into the buffer, so data may go out of scope when this function
  // returns.
  xmlParserInputBufferPtr buffer =
      xmlParserInputBufferCreateMem(data.data(), static_cast<int>(data.size()), XML_CHAR_ENCODING_NONE);
  if (buffer == nullptr) return nullptr;
  xmlParserInputPtr input = xmlNewIOInputStream(xml, buffer, XML_CHAR_ENCODING_NONE);
  if (input == nullptr) {
    // The buffer belongs to the input stream only once that stream exists; until then it has to be
    // freed here.
    xmlFreeParserInputBuffer(buffer);
    return nullptr;
  }
  // libxml2 frees the file name together with the input, so it needs a copy from libxml2's own
  // allocator. Messages about this entity take their file name from it.
  input->filename = reinterpret_cast<const char*>(xmlStrdup(reinterpret_cast<const xmlChar*>(path.c_str())));
  return input;
}

QKXML_parser_context_t create_parser_context() {
  auto context = std::make_unique<QKXML_parser_context_s>();
  // The handle is taken before the move, which leaves context empty.
  QKXML_parser_context_t handle = context.get();
  contexts().emplace(handle, std::move(context));
  return handle;
}

void destroy_parser_context(QKXML_parser_context_t context) {
  if (context != nullptr && context == t_current) return;  // not while its own parse runs
  contexts().erase(context);
}

// Passing a null function removes the callback, and an unknown handle is ignored. The event
// callbacks are read from the context at each event, so a callback may replace another one in the
// middle of a parse.
#define QKXML_SETTER(fn_name, member, type)               \
  void fn_name(QKXML_parser_context_t context, type fn) { \
    if (is_context(context)) context->member = fn;        \
  }
QKXML_SETTER(set_start, start, QKXML_start_element_fn_t)
QKXML_SETTER(set_characters, characters, QKXML_characters_fn_t)
QKXML_SETTER(set_end, end, QKXML_end_element_fn_t)
QKXML_SETTER(set_warning, warning, QKXML_message_fn_t)
QKXML_SETTER(set_error, error, QKXML_message_fn_t)
QKXML_SETTER(set_fatal, fatal, QKXML_message_fn_t)
QKXML_SETTER(set_reset, reset, QKXML_reset_errors_fn_t)
QKXML_SETTER(set_resolver, resolver, QKXML_entity_resolver_fn_t)
#undef QKXML_SETTER

// Puts back the thread's parse and libxml2's error functions when a parse ends.
class ParseScope {
 public:
  // Saves the outer parse as well as the error functions, so a callback may run a parse on another
  // context: the inner scope puts the outer one back when it ends. Being a destructor's work, this
  // also happens on early returns and when a stored exception is rethrown.
  explicit ParseScope(QKXML_parser_context_s* c) : previous_(t_current) {
    t_current = c;
    previous_generic_ = xmlGenericError;
    previous_generic_ctx_ = xmlGenericErrorContext;
    previous_structured_ = xmlStructuredError;
    previous_structured_ctx_ = xmlStructuredErrorContext;
    xmlSetGenericErrorFunc(nullptr, on_generic_error);
    xmlSetStructuredErrorFunc(nullptr, on_structured_error);
  }
  ~ParseScope() {
    xmlSetGenericErrorFunc(previous_generic_ctx_, previous_generic_);
    xmlSetStructuredErrorFunc(previous_structured_ctx_, previous_structured_);
    t_current = previous_;
  }
  ParseScope(const ParseScope&) = delete;
  ParseScope& operator=(const ParseScope&) = delete;

 private:
  QKXML_parser_context_s* previous_;
  xmlGenericErrorFunc previous_generic_;
  void* previous_generic_ctx_;
  xmlStructuredErrorFunc previous_structured_;
  void* previous_structured_ctx_;
};

// xmlFreeParserCtxt does not free myDoc. The default document handlers kept in the SAX table
// create one to hold the DTD and entities, so it has to be freed separately.
struct XmlContextFree {
  void operator()(xmlParserCtxtPtr xml) const {
    if (xml->myDoc != nullptr) xmlFreeDoc(xml->myDoc);
    xml->myDoc = nullptr;
    xmlFreeParserCtxt(xml);
  }
};

int parse_url(QKXML_parser_context_t context, const char* url, int validate, int load_external_dtd) {
  static const char kScheme[] = "FILE:///";
  const size_t scheme_length = sizeof kScheme - 1;
  if (!is_context(context) || url == nullptr || strncasecmp(url, kScheme, scheme_length) != 0 ||
      url[scheme_length] == '\0')
    return QKXML_BAD_URL;
  std::string path = url + scheme_length;
  std::string data;
  if (!read_file(path, &data)) return QKXML_CANNOT_OPEN_FILE;

  QKXML_parser_context_s* c = context;
  c->pending = nullptr;
  c->reported = 0;
  c->unreported_errors = 0;
  // Entered before the reset callback runs, so destroy_parser_context already refuses to delete
  // this context from inside that callback.
  ParseScope scope(c);
  if (c->reset != nullptr) {
    try {
      c->reset();
    } catch (...) {
      c->pending = std::current_exception();
    }
  }

  xmlSAXHandler sax;
  std::memset(&sax, 0, sizeof sax);
  // This call also marks the table as SAX2; without the mark libxml2 would ignore startElementNs,
  // endElementNs and serror.
  xmlSAXVersion(&sax, 2);  // the default entity, DTD and document handlers
  sax.startElementNs = on_start;
  sax.endElementNs = on_end;
  sax.characters = on_characters;
  sax.cdataBlock = on_characters;
  sax.ignorableWhitespace = on_characters;
  // The default versions of these handlers would add nodes to a tree, and no element tree is built
  // here.
  sax.comment = nullptr;
  sax.processingInstruction = nullptr;
  sax.reference = nullptr;
  sax.warning = nullptr;
  sax.error = nullptr;
  sax.fatalError = nullptr;
  // With serror set, each parser message arrives once in structured form, with its level, file and
  // line, which report needs to choose the callback.
  sax.serror = on_structured_error;

  if (!c->pending) {
    // With null user data libxml2 passes the parser context itself as the first argument of the
    // SAX callbacks, and stop relies on that when it casts xml_ctx. The path only names the input
    // in messages and as the base of relative references; the bytes come from data.
    std::unique_ptr<xmlParserCtxt, XmlContextFree> xml(
        xmlCreatePushParserCtxt(&sax, nullptr, nullptr, 0, path.c_str()));
    if (!xml) return QKXML_CANNOT_OPEN_FILE;
    // Entities are replaced by their content, so the application gets their text through
    // on_characters and needs no reference callback.
    int options = XML_PARSE_NONET | XML_PARSE_NOENT | XML_PARSE_NOCDATA;
    if (load_external_dtd != 0) options |= XML_PARSE_DTDLOAD | XML_PARSE_DTDATTR;
    if (validate != 0) options |= XML_PARSE_DTDVALID;
    xmlCtxtUseOptions(xml.get(), options);
    c->xml = xml.get();
    // In slices, so that a stop asked for by a callback takes effect soon.
    const size_t slice = 65536;
    size_t offset = 0;
    do {
      // A file of 150000 bytes goes in as 65536, 65536 and 18928 bytes, the last with the
      // terminate flag that makes libxml2 check that the document is complete. An empty file still
      // gets one call, with n = 0 and last true.
      size_t n = std::min(slice, data.size() - offset);
      bool last = offset + n == data.size();
      xmlParseChunk(xml.get(), data.data() + offset, static_cast<int>(n), last ? 1 : 0);
      offset += n;
      if (last || c->pending || xml->instate == XML_PARSER_EOF || xml->disableSAX) break;
    } while (true);
    // Catches a document that libxml2 found not well formed without any message having been
    // counted, which would otherwise return QKXML_OK.
    if (!c->pending && !xml->wellFormed && c->reported == 0 && c->unreported_errors == 0) ++c->unreported_errors;
    // Cleared before the smart pointer frees the parser, so stop cannot reach a freed one later.
    c->xml = nullptr;
  }
  if (c->pending) {
    // Taken out of the context before rethrowing, so the context does not hold on to the exception
    // and can be used for another parse.
    std::exception_ptr pending = std::exchange(c->pending, nullptr);
    std::rethrow_exception(pending);
  }
  // An error that nobody took outweighs messages that were delivered. One delivered warning gives
  // QKXML_MESSAGES_REPORTED, and so does a fatal error when the fatal callback took it; the
  // application then knows of it from the callback alone.
  if (c->unreported_errors > 0) return QKXML_NOT_WELL_FORMED;
  return c->reported > 0 ? QKXML_MESSAGES_REPORTED : QKXML_OK;
}

int attribute_count(const QKXML_attribute_list_s* attributes) {
  return attributes != nullptr ? static_cast<int>(attributes->items.size()) : 0;
}
const char* attribute_name(const QKXML_attribute_list_s* attributes, int index) {
  // A null list has a count of 0, so this test covers it too.
  if (index < 0 || index >= attribute_count(attributes)) return nullptr;
  return attributes->items[static_cast<size_t>(index)].first.c_str();
}
const char* attribute_value(const QKXML_attribute_list_s* attributes, int index) {
  if (index < 0 || index >= attribute_count(attributes)) return nullptr;
  return attributes->items[static_cast<size_t>(index)].second.c_str();
}
// Compares the full qualified name, case included, so "k:id" is not found as "id". Null means
// absent, while an attribute with an empty value gives "".
const char* find_attribute_value(const QKXML_attribute_list_s* attributes, const char* name) {
  if (attributes == nullptr || name == nullptr) return nullptr;
  for (const auto& [n, v] : attributes->items) {
    if (n == name) return v.c_str();
  }
  return nullptr;
}

// Filled by position, so the entries must keep the member order of QKXML_function_table_s. Two
// functions of the same signature, such as set_warning and set_error, could be swapped without a
// compile error.
const QKXML_function_table_s kTable = {create_parser_context,
                                       destroy_parser_context,
                                       set_start,
                                       set_characters,
                                       set_end,
                                       set_warning,
                                       set_error,
                                       set_fatal,
                                       set_reset,
                                       set_resolver,
                                       parse_url,
                                       attribute_count,
                                       attribute_name,
                                       attribute_value,
                                       find_attribute_value,
                                       qkxml_dom::create_document,
                                       qkxml_dom::release_document,
                                       qkxml_dom::create_root_element,
                                       qkxml_dom::get_root_element,
                                       qkxml_dom::create_element,
                                       qkxml_dom::append_child,
                                       qkxml_dom::set_attribute,
                                       qkxml_dom::save_document,
                                       qkxml_dom::parse_file,
                                       qkxml_dom::child_nodes,
                                       qkxml_dom::element_name,
                                       qkxml_dom::attribute_text,
                                       qkxml_dom::first_child_element,
                                       qkxml_dom::attribute_number,
                                       qkxml_dom::parse_memory,
                                       qkxml_dom::error_text,
                                       qkxml_dom::node_text,
                                       qkxml_dom::qualified_name,
                                       qkxml_dom::save_to_memory,
                                       qkxml_dom::attribute_at};

}  // namespace

const QKXML_function_table_s* pvtbl_qkxml = nullptr;

// Further calls do nothing once pvtbl_qkxml is set. The entity loader is a setting of the whole
// process, which is why load_entity also has to serve parses that do not come from parse_url.
int QKXML_init() {
  if (pvtbl_qkxml != nullptr) return 0;
  (void)g_tables_registered;
  xmlInitParser();
  xmlSetExternalEntityLoader(load_entity);
  pvtbl_qkxml = &kTable;
  return 0;
}
