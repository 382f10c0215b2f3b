// The DOM service of the host XML library: documents and their elements on libxml2's tree
// interface. A document keeps the elements made for it that are not (or no longer) in its tree,
// and frees them with itself; attribute texts it hands out stay valid while it lives.
#include "qkxml_dom.h"

#include <kora/sm.h>
#include <libxml/parser.h>
#include <libxml/tree.h>

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

// made holds attached elements as well as detached ones; which of them need freeing is worked out
// by FreeDetached. texts holds pointers to strings rather than strings, because a growing vector
// would move short strings and break the char pointers already handed out.
struct QKXML_document_s {
  xmlDocPtr doc = nullptr;
  std::string encoding;
  std::set<xmlNodePtr> made;                       // elements made for the document
  std::vector<std::unique_ptr<std::string>> texts;  // attribute texts handed out
  std::string error;                                // why the last parse failed ("" when it did not)
};

namespace qkxml_dom {

namespace {

// The set is allocated once and not destroyed at exit, so it can still be used while other static
// objects are being torn down.
std::set<QKXML_document_t>& Documents() {
  static std::set<QKXML_document_t>* all = new std::set<QKXML_document_t>;
  return *all;
}

bool IsDocument(QKXML_document_t document) { return document != nullptr && Documents().count(document) != 0; }

xmlNodePtr Node(QKXML_node_t node) { return reinterpret_cast<xmlNodePtr>(node); }
QKXML_node_t Handle(xmlNodePtr node) { return reinterpret_cast<QKXML_node_t>(node); }
const xmlChar* X(const char* text) { return reinterpret_cast<const xmlChar*>(text); }

// The 0 forbids blanks around the name. Colons are accepted, so "k:part" is a valid name here.
bool IsXmlName(const char* name) { return name != nullptr && *name != '\0' && xmlValidateName(X(name), 0) == 0; }

// The document a node belongs to, among the live ones.
QKXML_document_t DocumentOf(xmlNodePtr node) {
  // Finds the owner by comparing node->doc with the live documents. This reads the node, so the
  // handle must still point to an existing one. The search is linear in the number of live
  // documents.
  if (node == nullptr) return nullptr;
  for (QKXML_document_t document : Documents()) {
    if (document->doc == node->doc) return document;
  }
  return nullptr;
}

// An attached node reaches the document itself by its parent links, as the root's parent is the
// xmlDoc. A detached subtree ends at a null parent instead.
bool InTree(const QKXML_document_s& document, xmlNodePtr node) {
  for (xmlNodePtr up = node; up != nullptr; up = up->parent) {
    if (up == reinterpret_cast<xmlNodePtr>(document.doc)) return true;
  }
  return false;
}

// Must run while document.doc still exists: InTree compares against it, and xmlFreeNode looks at
// the node's document to tell which strings belong to the shared dictionary.
void FreeDetached(QKXML_document_s& document) {
  // Free only the tops of detached subtrees: their descendants go with them.
  std::vector<xmlNodePtr> tops;
  for (xmlNodePtr node : document.made) {
    if (InTree(document, node)) continue;
    bool under_detached = false;
    for (xmlNodePtr up = node->parent; up != nullptr; up = up->parent) {
      // If A and B were both made and B hangs below a detached A, only A becomes a top; freeing B
      // as well would free it twice. The tops are gathered before the first xmlFreeNode because
      // the climb reads parents that would be gone by then.
      if (document.made.count(up) != 0) under_detached = true;
    }
    if (!under_detached) tops.push_back(node);
  }
  for (xmlNodePtr node : tops) xmlFreeNode(node);
  document.made.clear();
}

}  // namespace

// The encoding is used when the document is written, not for the strings passed in, which libxml2
// expects as UTF-8.
QKXML_document_t create_document(const char* encoding) {
  auto document = std::make_unique<QKXML_document_s>();
  document->doc = xmlNewDoc(X("1.0"));
  document->encoding = encoding != nullptr && *encoding != '\0' ? encoding : "UTF-8";
  QKXML_document_t handle = document.release();
  Documents().insert(handle);
  return handle;
}

// A handle that is not in the live set is ignored. Otherwise all nodes and texts obtained from the
// document become invalid with it.
void release_document(QKXML_document_t document) {
  if (!IsDocument(document)) return;
  Documents().erase(document);
  FreeDetached(*document);
  xmlFreeDoc(document->doc);
  delete document;
}

QKXML_node_t create_root_element(QKXML_document_t document, const char* name) {
  if (!IsDocument(document) || !IsXmlName(name)) return nullptr;
  xmlNodePtr root = xmlNewDocNode(document->doc, nullptr, X(name), nullptr);
  // Recorded like any other element, so that it is still freed if a later root replaces it.
  document->made.insert(root);
  xmlNodePtr old = xmlDocSetRootElement(document->doc, root);
  // The replaced root stays the document's, detached, until the document goes.
  if (old != nullptr) document->made.insert(old);
  return Handle(root);
}

// Null as well when the document has no root element yet.
QKXML_node_t get_root_element(QKXML_document_t document) {
  if (!IsDocument(document)) return nullptr;
  return Handle(xmlDocGetRootElement(document->doc));
}

// The new element is detached: it is not written with the document until append_child puts it
// below an attached node. Until then made is the only record of it.
QKXML_node_t create_element(QKXML_document_t document, const char* name) {
  if (!IsDocument(document) || !IsXmlName(name)) return nullptr;
  xmlNodePtr element = xmlNewDocNode(document->doc, nullptr, X(name), nullptr);
  document->made.insert(element);
  return Handle(element);
}

// Moves the child when it already has a parent, rather than copying it. Both nodes must belong to
// the same live document, since each document frees its own nodes.
int append_child(QKXML_node_t parent, QKXML_node_t child) {
  xmlNodePtr p = Node(parent);
  xmlNodePtr c = Node(child);
  if (p == nullptr || c == nullptr || p == c || DocumentOf(p) == nullptr || p->doc != c->doc) return QKXML_BAD_ARGUMENT;
  for (xmlNodePtr up = p; up != nullptr; up = up->parent) {
    if (up == c) return QKXML_BAD_ARGUMENT;  // a node cannot go below itself
  }
  // Unlinked first, so the old parent and siblings no longer point to the node when it joins its
  // new parent.
  xmlUnlinkNode(c);
  xmlAddChild(p, c);
  return QKXML_OK;
}

// Replaces the value when the attribute exists, and stores a null value as an empty one.
int set_attribute(QKXML_node_t element, const char* name, const char* value) {
  xmlNodePtr e = Node(element);
  if (e == nullptr || e->type != XML_ELEMENT_NODE || DocumentOf(e) == nullptr) return QKXML_BAD_ARGUMENT;
  if (!IsXmlName(name)) return QKXML_BAD_NAME;
  xmlSetProp(e, X(name), X(value != nullptr ? value : ""));
  return QKXML_OK;
}

int save_document(QKXML_document_t document, const char* path) {
  if (!IsDocument(document) || path == nullptr || *path == '\0') return QKXML_BAD_ARGUMENT;
  // The result is a byte count or -1, so only a negative value is a failure. The last argument
  // asks for indented output.
  const int written = xmlSaveFormatFileEnc(path, document->doc, document->encoding.c_str(), 1);
  return written < 0 ? QKXML_CANNOT_SAVE : QKXML_OK;
}

// Replaces the document's content only after the new file has been parsed. On failure the old
// tree, its nodes and texts stay usable, and error_text gives the reason. On success all node
// handles and texts obtained earlier become invalid. The document's encoding for saving is not
// changed by the one given here.
int parse_file(QKXML_document_t document, const char* path, const char* encoding) {
  if (!IsDocument(document) || path == nullptr) return QKXML_BAD_ARGUMENT;
  // Opened once beforehand to tell a file that cannot be opened from one that is not well formed,
  // as xmlReadFile returns null for both.
  FILE* probe = std::fopen(path, "rb");
  if (probe == nullptr) return QKXML_CANNOT_OPEN_FILE;
  std::fclose(probe);
  document->error.clear();
  // Clears the last error, so the message read after a failure cannot stem from an earlier call.
  xmlResetLastError();
  xmlDocPtr read = xmlReadFile(path, encoding, XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING);
  if (read == nullptr) {
    const xmlError* e = xmlGetLastError();
    document->error = e != nullptr && e->message != nullptr ? e->message : "the file is not well-formed XML";
    while (!document->error.empty() && document->error.back() == '\n') document->error.pop_back();
    return QKXML_NOT_WELL_FORMED;
  }
  // Detached elements are freed before their document, as in release_document.
  FreeDetached(*document);
  document->texts.clear();
  xmlFreeDoc(document->doc);
  document->doc = read;
  return QKXML_OK;
}

// The bytes from libxml2 have to go back through xmlFree, so the caller gets a copy from SM_alloc.
// The length leaves out the added terminator: 10 bytes of XML give an 11-byte block and a length
// of 10.
int save_to_memory(QKXML_document_t document, char** text, int* length) {
  if (text != nullptr) *text = nullptr;
  if (length != nullptr) *length = 0;
  if (!IsDocument(document) || text == nullptr) return QKXML_BAD_ARGUMENT;
  xmlChar* bytes = nullptr;
  int size = 0;
  xmlDocDumpFormatMemoryEnc(document->doc, &bytes, &size, document->encoding.c_str(), 1);
  if (bytes == nullptr) return QKXML_CANNOT_SAVE;
  char* copy = static_cast<char*>(SM_alloc(static_cast<size_t>(size) + 1));
  std::memcpy(copy, bytes, static_cast<size_t>(size));
  copy[size] = '\0';
  xmlFree(bytes);
  *text = copy;
  if (length != nullptr) *length = size;
  return QKXML_OK;
}

// Walks the linked attribute list from its start, so reading all attributes by index takes
// quadratic time. Namespace declarations are not in that list and are not counted. The name comes
// without its prefix and points into the tree, while the value is a copy kept in texts.
int attribute_at(QKXML_node_t element, int index, const char** name, const char** value) {
  if (name != nullptr) *name = nullptr;
  if (value != nullptr) *value = nullptr;
  xmlNodePtr e = Node(element);
  if (e == nullptr || e->type != XML_ELEMENT_NODE || index < 0) return QKXML_BAD_ARGUMENT;
  QKXML_document_t document = DocumentOf(e);
  if (document == nullptr) return QKXML_BAD_ARGUMENT;
  xmlAttrPtr attribute = e->properties;
  for (int i = 0; attribute != nullptr && i < index; ++i) attribute = attribute->next;
  if (attribute == nullptr) return QKXML_NO_ATTRIBUTE;
  xmlChar* content = xmlNodeGetContent(reinterpret_cast<xmlNodePtr>(attribute));
  document->texts.push_back(
      std::make_unique<std::string>(content != nullptr ? reinterpret_cast<const char*>(content) : ""));
  xmlFree(content);
  if (name != nullptr) *name = reinterpret_cast<const char*>(attribute->name);
  if (value != nullptr) *value = document->texts.back()->c_str();
  return QKXML_OK;
}

// Follows the same order as parse_file: the old content goes only after the new text has been
// parsed. Null bytes are accepted with length 0 and then fail as an empty text.
int parse_memory(QKXML_document_t document, const char* bytes, int length, const char* encoding) {
  if (!IsDocument(document) || (bytes == nullptr && length != 0) || length < 0) return QKXML_BAD_ARGUMENT;
  document->error.clear();
  xmlResetLastError();
  xmlDocPtr read = xmlReadMemory(bytes != nullptr ? bytes : "", length, "memory", encoding,
                                 XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING);
  if (read == nullptr) {
    const xmlError* e = xmlGetLastError();
    document->error = e != nullptr && e->message != nullptr ? e->message : "the text is not well-formed XML";
    while (!document->error.empty() && document->error.back() == '\n') document->error.pop_back();
    return QKXML_NOT_WELL_FORMED;
  }
  FreeDetached(*document);
  document->texts.clear();
  xmlFreeDoc(document->doc);
  document->doc = read;
  return QKXML_OK;
}

// A name without a prefix points into the tree, while a prefixed one is composed and kept in
// texts, so each such call adds a string to the document.
const char* qualified_name(QKXML_node_t element) {
  xmlNodePtr e = Node(element);
  if (e == nullptr || e->type != XML_ELEMENT_NODE) return nullptr;
  QKXML_document_t document = DocumentOf(e);
  if (document == nullptr) return nullptr;
  if (e->ns == nullptr || e->ns->prefix == nullptr) return reinterpret_cast<const char*>(e->name);
  document->texts.push_back(std::make_unique<std::string>(std::string(reinterpret_cast<const char*>(e->ns->prefix)) +
                                                          ":" + reinterpret_cast<const char*>(e->name)));
  return document->texts.back()->c_str();
}

// An empty string after a successful parse; null only for an unknown document. The pointer is good
// until the next parse changes the text.
const char* error_text(QKXML_document_t document) {
  return IsDocument(document) ? document->error.c_str() : nullptr;
}

// Serves text and CDATA nodes only; elements give null, so their text has to be fetched through
// child_nodes. The pointer is the node's own content, not a copy.
const char* node_text(QKXML_node_t node) {
  xmlNodePtr n = Node(node);
  if (n == nullptr || (n->type != XML_TEXT_NODE && n->type != XML_CDATA_SECTION_NODE) || DocumentOf(n) == nullptr) {
    return nullptr;
  }
  return reinterpret_cast<const char*>(n->content != nullptr ? n->content : reinterpret_cast<const xmlChar*>(""));
}

// Lists direct children of all kinds, whitespace text and comments included; types carries
// libxml2's node type for each at the same index. The count is required and either array may be
// left out. Without children the arrays stay null, so there is nothing to free.
int child_nodes(QKXML_node_t node, int* count, QKXML_node_t** nodes, int** types) {
  if (count != nullptr) *count = 0;
  if (nodes != nullptr) *nodes = nullptr;
  if (types != nullptr) *types = nullptr;
  xmlNodePtr n = Node(node);
  if (n == nullptr || count == nullptr || DocumentOf(n) == nullptr) return QKXML_BAD_ARGUMENT;
  std::vector<xmlNodePtr> children;
  for (xmlNodePtr c = n->children; c != nullptr; c = c->next) children.push_back(c);
  *count = static_cast<int>(children.size());
  if (children.empty()) return QKXML_OK;
  if (nodes != nullptr) {
    *nodes = static_cast<QKXML_node_t*>(SM_alloc(children.size() * sizeof(QKXML_node_t)));
    for (size_t i = 0; i < children.size(); ++i) (*nodes)[i] = Handle(children[i]);
  }
  if (types != nullptr) {
    *types = static_cast<int*>(SM_alloc(children.size() * sizeof(int)));
    for (size_t i = 0; i < children.size(); ++i) (*types)[i] = static_cast<int>(children[i]->type);
  }
  return QKXML_OK;
}

// For a parsed element k:part this gives "part", as libxml2 keeps the prefix apart. An element
// made here under the name "k:part" has no namespace and gives the whole "k:part".
const char* element_name(QKXML_node_t element) {
  xmlNodePtr e = Node(element);
  if (e == nullptr || e->type != XML_ELEMENT_NODE || DocumentOf(e) == nullptr) return nullptr;
  return reinterpret_cast<const char*>(e->name);
}

// xmlGetProp returns a copy that must be freed, so the text is moved into texts, where it outlives
// this call. Repeated reads of one attribute add a string each time.
const char* attribute_text(QKXML_node_t element, const char* name) {
  xmlNodePtr e = Node(element);
  if (e == nullptr || e->type != XML_ELEMENT_NODE || name == nullptr) return nullptr;
  QKXML_document_t document = DocumentOf(e);
  if (document == nullptr) return nullptr;
  xmlChar* value = xmlGetProp(e, X(name));
  if (value == nullptr) return nullptr;
  document->texts.push_back(std::make_unique<std::string>(reinterpret_cast<const char*>(value)));
  xmlFree(value);
  return document->texts.back()->c_str();
}

// Looks at direct children only and returns the first match in document order, comparing names as
// element_name gives them, without a prefix.
QKXML_node_t first_child_element(QKXML_node_t element, const char* name) {
  xmlNodePtr e = Node(element);
  if (e == nullptr || name == nullptr || DocumentOf(e) == nullptr) return nullptr;
  for (xmlNodePtr c = e->children; c != nullptr; c = c->next) {
    if (c->type == XML_ELEMENT_NODE && std::strcmp(reinterpret_cast<const char*>(c->name), name) == 0) return Handle(c);
  }
  return nullptr;
}

// Writes *value only on success. The checks are repeated here, before attribute_text, because its
// null alone could not tell a bad element from a missing attribute.
int attribute_number(QKXML_node_t element, const char* name, double* value) {
  if (value == nullptr) return QKXML_BAD_ARGUMENT;
  xmlNodePtr e = Node(element);
  if (e == nullptr || e->type != XML_ELEMENT_NODE || DocumentOf(e) == nullptr) return QKXML_BAD_ARGUMENT;
  const char* text = attribute_text(element, name);
  if (text == nullptr) return QKXML_NO_ATTRIBUTE;
  errno = 0;
  char* end = nullptr;
  const double number = std::strtod(text, &end);
  while (end != nullptr && (*end == ' ' || *end == '\t')) ++end;
  // Text left after the number is refused, so "12.5mm" fails while "12.5 " gives 12.5. "1e999"
  // overflows to infinity and fails the finite test.
  if (end == text || (end != nullptr && *end != '\0') || !std::isfinite(number)) {
    return QKXML_NOT_A_NUMBER;
  }
  *value = number;
  return QKXML_OK;
}

}  // namespace qkxml_dom
