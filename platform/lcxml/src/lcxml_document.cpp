// LCXML documents: reading LCXML files and the LCXML of JT files through libxml2 into objects,
// references between objects, and the reader's queries.
#include <kora/error.h>
#include <lcxml/lcxml.h>
#include <libxml/parser.h>
#include <libxml/tree.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace Kora::Lcxml {

// Scans in stored order, so the first attribute of that name answers. Null means absent, unlike an
// empty value. The pointer is into the object's own string and goes with it.
const char* Object::AskAttribute(const char* name) const {
  for (const auto& [key, value] : attributes_) {
    if (key == name) return value.c_str();
  }
  return nullptr;
}

std::vector<const Object*> Object::Children() const {
  std::vector<const Object*> out;
  for (const auto& child : children_) out.push_back(child.get());
  return out;
}

std::vector<const Object*> Object::ChildrenOfType(const char* type) const {
  std::vector<const Object*> out;
  for (const auto& child : children_) {
    if (child->type_ == type) out.push_back(child.get());
  }
  return out;
}

const Object* Object::FirstChildOfType(const char* type) const {
  for (const auto& child : children_) {
    if (child->type_ == type) return child.get();
  }
  return nullptr;
}

// The parent owns the child. Each object has its own allocation, so the returned pointer stays
// good while further siblings are added.
Object* Object::AddChild(std::string type) {
  children_.push_back(std::make_unique<Object>(document_, this, std::move(type)));
  return children_.back().get();
}

namespace {

// Visits a parent before its children, depth first, so the finders below list objects in document
// order, the root included. An absent root is an empty walk.
template <typename Visit>
void Walk(const Object* object, const Visit& visit) {
  if (object == nullptr) return;
  visit(object);
  for (const Object* child : object->Children()) Walk(child, visit);
}

}  // namespace

std::vector<const Object*> Document::FindById(const std::string& id) const {
  std::vector<const Object*> out;
  Walk(root_.get(), [&](const Object* o) {
    const char* own = o->AskAttribute("id");
    if (own != nullptr && id == own) out.push_back(o);
  });
  return out;
}

std::vector<const Object*> Document::FindAllOfType(const char* type) const {
  std::vector<const Object*> out;
  Walk(root_.get(), [&](const Object* o) {
    if (o->Type() == type) out.push_back(o);
  });
  return out;
}

Object* Document::MakeRoot(std::string type) {
  root_ = std::make_unique<Object>(this, nullptr, std::move(type));
  return root_.get();
}

// Reads the words as ids, with or without a leading '#', and succeeds only when together they
// match exactly one object. "#p1" finds the object whose id is "p1"; "p1 p2" with both present
// finds two and fails, as does one id borne by two objects.
bool ResolveReference(const Object& from, const char* reference, Handle* handle) {
  // Set before the first return, so a failed call leaves an unresolved handle and not what the
  // caller had in it.
  handle->m_kind = HANDLE_KIND_UNRESOLVED;
  handle->m_object = nullptr;
  if (reference == nullptr || from.AskDocument() == nullptr) return false;
  std::istringstream words(reference);
  std::vector<const Object*> found;
  for (std::string id; words >> id;) {
    if (id.front() == '#') id.erase(0, 1);
    for (const Object* o : from.AskDocument()->FindById(id)) found.push_back(o);
  }
  if (found.size() != 1) return false;
  handle->m_kind = HANDLE_KIND_ONE_OBJECT;
  handle->m_object = found.front();
  return true;
}

}  // namespace Kora::Lcxml

namespace {

using Kora::Lcxml::Document;
using Kora::Lcxml::Object;

bool g_initialised = false;

constexpr const char* kJtHeader = "JT2QV-TEST 1";

// Recursively copies attributes, text and child elements. Names are libxml2's local names, so a
// namespace prefix is not kept; comments and processing instructions are passed over.
void Copy(xmlNode* node, Object* into) {
  for (xmlAttr* a = node->properties; a != nullptr; a = a->next) {
    // Null for an attribute with an empty value, hence the "" below. The text is libxml2's
    // allocation and has to be given back with xmlFree.
    xmlChar* value = xmlNodeListGetString(node->doc, a->children, 1);
    into->AddAttribute(reinterpret_cast<const char*>(a->name), value ? reinterpret_cast<const char*>(value) : "");
    xmlFree(value);
  }
  for (xmlNode* child = node->children; child != nullptr; child = child->next) {
    if (child->type == XML_ELEMENT_NODE) {
      Copy(child, into->AddChild(reinterpret_cast<const char*>(child->name)));
    } else if ((child->type == XML_TEXT_NODE || child->type == XML_CDATA_SECTION_NODE) && child->content) {
      into->AppendText(reinterpret_cast<const char*>(child->content));
    }
  }
}

// Parses the text without fetching anything: no network, no external entities or DTDs.
Document* Parse(const std::string& file, const std::string& text) {
  xmlDoc* xml = xmlReadMemory(text.data(), static_cast<int>(text.size()), file.c_str(), nullptr,
                              XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING);
  if (xml == nullptr) {
    ERROR_lprintf("LCXML: %s is not an LCXML document\n", file.c_str());
    return nullptr;
  }
  auto* document = new Document(file);
  xmlNode* root = xmlDocGetRootElement(xml);
  if (root != nullptr) Copy(root, document->MakeRoot(reinterpret_cast<const char*>(root->name)));
  xmlFreeDoc(xml);
  return document;
}

// The document of a JT file that carries no LCXML: its one product, named by the file.
Document* OneProduct(const std::string& file) {
  auto* document = new Document(file);
  Object* graph = document->MakeRoot("PLMXML")->AddChild("ProductDef")->AddChild("InstanceGraph");
  // Matches the id of the view below, so PLM2QV_ask_root_product resolves this document like one
  // that was read.
  graph->AddAttribute("rootRefs", "p1");
  Object* view = graph->AddChild("ProductRevisionView");
  view->AddAttribute("id", "p1");
  view->AddAttribute("name", std::filesystem::path(file).stem().string());
  view->AddAttribute("type", "solid");
  document->MarkSingleProductOfJtFile();
  return document;
}

// A JT file's LCXML: the rest of each line whose first word is "lcxml", in order.
Document* FromJtFile(const std::string& file, std::istream& in) {
  std::string text, line;
  bool any = false;
  while (std::getline(in, line)) {
    const size_t start = line.find_first_not_of(" \t");
    // The compare tests just the five letters; the check on `rest` turns away longer words such as
    // "lcxmlx". In "  lcxml <a>" start is 2, rest is 7 and the text taken begins at 8 with "<a>".
    if (start == std::string::npos || line.compare(start, 5, "lcxml") != 0) continue;
    const size_t rest = start + 5;
    if (rest < line.size() && line[rest] != ' ' && line[rest] != '\t') continue;
    any = true;
    // On a line with the bare keyword `rest` equals the length; min keeps substr in range and an
    // empty line is added.
    text += line.substr(std::min(rest + 1, line.size()));
    text += '\n';
  }
  return any ? Parse(file, text) : OneProduct(file);
}

// A missing value counts as true: a Flag that gives only its name is set.
bool IsTrue(const char* value) {
  return value == nullptr || std::strcmp(value, "true") == 0 || std::strcmp(value, "1") == 0;
}

}  // namespace

void QKLCXML_init() {
  if (g_initialised) return;
  xmlInitParser();
  g_initialised = true;
}

void QKLCXML__reset() { g_initialised = false; }

Document* LCXML_document_load(const char* file, const Kora::Lcxml::LoadOptions& options) {
  if (!g_initialised) {
    ERROR_lprintf("LCXML: the reader is not started\n");
    return nullptr;
  }
  if (file == nullptr || *file == '\0') return nullptr;
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    ERROR_lprintf("LCXML: cannot read %s\n", file);
    return nullptr;
  }
  std::string first;
  std::getline(in, first);
  // The file is opened as binary, so a CRLF line end leaves a '\r' that would defeat the header
  // comparison.
  if (!first.empty() && first.back() == '\r') first.pop_back();
  if (first == kJtHeader) {
    if (std::strcmp(options.m_application.utf8_str(), "JT") != 0) {
      ERROR_lprintf("LCXML: %s is a JT file, read only for the application JT\n", file);
      return nullptr;
    }
    return FromJtFile(file, in);
  }
  std::ostringstream whole;
  // The first line was consumed in looking for the JT header, so it goes back in front of the rest
  // for the parser.
  whole << first << '\n' << in.rdbuf();
  return Parse(file, whole.str());
}

void LCXML_document_free(Document* document) { delete document; }

// Takes the first word of the first rootRefs that resolves, so "p1 p2" gives p1. A graph whose
// reference fails is passed over; when none resolves, the first ProductRevisionView in document
// order stands in, or null without one.
const Object* PLM2QV_ask_root_product(const Document* document) {
  if (document == nullptr) return nullptr;
  const std::vector<const Object*> views = document->FindAllOfType("ProductRevisionView");
  for (const Object* graph : document->FindAllOfType("InstanceGraph")) {
    const char* roots = graph->AskAttribute("rootRefs");
    if (roots == nullptr) continue;
    std::istringstream words(roots);
    std::string first;
    if (!(words >> first)) continue;
    Kora::Lcxml::Handle handle;
    if (Kora::Lcxml::ResolveReference(*graph, first.c_str(), &handle)) return handle.m_object;
  }
  return views.empty() ? nullptr : views.front();
}

// The first Flag child of that name decides. If its value is none of true, 1, false and 0, the
// default is answered and later Flags of the name are not looked at.
bool PLM2QV_ask_flag(const Object* object, const char* name, bool default_value) {
  if (object == nullptr || name == nullptr) return default_value;
  for (const Object* flag : object->ChildrenOfType("Flag")) {
    const char* own = flag->AskAttribute("name");
    if (own == nullptr || std::strcmp(own, name) != 0) continue;
    const char* value = flag->AskAttribute("value");
    // Has to come before the strcmp calls below, since it takes care of a null value.
    if (IsTrue(value)) return true;
    if (std::strcmp(value, "false") == 0 || std::strcmp(value, "0") == 0) return false;
    return default_value;
  }
  return default_value;
}
