// The translation request's XML form, through the host's XML DOM service.
#include <kora/cfi_files.h>
#include <kora/error.h>
#include <kora/mach.h>
#include <kora/qkxml.h>
#include <strings.h>
#include <translation_xml.h>

#include <cstdio>
#include <map>
#include <memory>
#include <vector>

namespace {

namespace Translation = Kora::DataManagement::Services::Translation;

// Given to the DOM when a document is created, for writing and reading alike.
constexpr const char* kEncoding = "UTF-8";

// The DOM document of one serialisation or reading, released however it ends.
struct Document {
  // If creation fails the constructor raises, and the destructor then does not run, so
  // release_document is never given a null document. Copying is deleted because two copies would
  // release the same document twice.
  QKXML_document_t doc = nullptr;
  Document() {
    doc = pvtbl_qkxml->create_document(kEncoding);
    if (doc == nullptr) ERROR_raise(__FILE__, __LINE__, QKXML_BAD_ARGUMENT, "Unable to initialize DOM");
  }
  ~Document() { pvtbl_qkxml->release_document(doc); }
  Document(const Document&) = delete;
  Document& operator=(const Document&) = delete;
};

// Turns a failed DOM status into a raised error, so callers can chain steps without testing each
// one. The document is still released, by Document's destructor.
void Check(int status, const char* message) {
  if (status != QKXML_OK) ERROR_raise(__FILE__, __LINE__, status, "%s", message);
}

// Never returns null: a name the DOM refuses and a failed append both raise. The element is
// already in the tree when it is returned, so callers only add attributes.
QKXML_node_t AppendElement(QKXML_document_t doc, QKXML_node_t parent, const char* name) {
  QKXML_node_t element = pvtbl_qkxml->create_element(doc, name);
  if (element == nullptr) ERROR_raise(__FILE__, __LINE__, QKXML_BAD_NAME, "Unable to create element %s", name);
  Check(pvtbl_qkxml->append_child(parent, element), "Unable to append element");
  return element;
}

// The handle's properties in name order (std::map compares the names byte by byte).
void SetProperties(QKXML_node_t element, const CTranslationXML::Handle& handle) {
  for (const auto& [name, value] : handle->GetProperties()) {
    Check(pvtbl_qkxml->set_attribute(element, name.c_str(), value.c_str()), "Unable to set attribute");
  }
}

// Ignores letter case, so files whose tags or attribute names differ in case from what Serialize
// writes are still read.
bool Equal(const char* a, const char* b) { return strcasecmp(a, b) == 0; }

// Reads back the "translator" element of Serialize. Kinds are only switched on here, so one
// already enabled in the request stays on even if the list lacks it, while deep translation is set
// either way when its attribute is present.
void ReadTranslator(CTranslationXML& request, const std::map<std::string, std::string>& attributes) {
  for (const auto& [name, value] : attributes) {
    if (Equal(name.c_str(), "type")) {
      size_t start = 0;
      // For "JT,PDF" the pieces are [0,2) and [3,6), after which start is 7 and the loop ends. The
      // "<=" lets an empty value or a trailing comma produce one empty piece, which matches
      // nothing. Pieces are compared exactly, so "jt" or " PDF" is passed over.
      while (start <= value.size()) {
        size_t end = value.find(',', start);
        if (end == std::string::npos) end = value.size();
        const std::string piece = value.substr(start, end - start);
        if (piece == "JT") request.EnableJTTranslation(true);
        if (piece == "PDF") request.EnablePDFTranslation(true);
        if (piece == "CGM") request.EnableCGMTranslation(true);
        start = end + 1;
      }
    } else if (Equal(name.c_str(), "deeptranslation")) {
      request.EnableDeepTranslation(Equal(value.c_str(), "true"));
    }
  }
}

// Gives null when there is no translation service. DefineRootContext and AddModifiedNode refuse a
// null handle, so such an object is left out of the request.
CTranslationXML::Handle BuildHandle(const std::map<std::string, std::string>& attributes) {
  Translation::ITranslationService* service = Kora::DataManagement::Services::ServiceFactory::GetTranslationService();
  return service != nullptr ? service->CreatePDMTranslationObjectHandle(attributes) : nullptr;
}

}  // namespace

// Initialises the XML service before Serialize or Deserialize can call it through its function
// table.
CTranslationXML::CTranslationXML() { QKXML_init(); }

CTranslationXML::~CTranslationXML() = default;

// Returns 1 for a null handle and keeps the earlier context, 0 once the new one is set.
int CTranslationXML::DefineRootContext(const Handle& handle) {
  if (handle == nullptr) return 1;
  root_context_ = handle;
  return 0;
}

// Nodes are kept in the order they are added, which is also the order Serialize writes them in. A
// null handle returns 1 and adds nothing, so SetProperties can use each node without a test.
int CTranslationXML::AddModifiedNode(const Handle& handle) {
  if (handle == nullptr) return 1;
  modified_nodes_.push_back(handle);
  return 0;
}

void CTranslationXML::GetRootContext(Handle& handle) const { handle = root_context_; }

void CTranslationXML::GetModifiedNodes(HandleList& nodes) const { nodes = modified_nodes_; }

// Writes the context, one "translateObject" for each modified node, and the translator. A failing
// DOM step raises, while a failure to save returns 1. In both cases the caller's text is left
// unchanged.
int CTranslationXML::Serialize(std::string& text) const {
  Document document;
  QKXML_node_t root = pvtbl_qkxml->get_root_element(document.doc);
  // A root the new document already has is reused; otherwise one is created.
  if (root == nullptr) root = pvtbl_qkxml->create_root_element(document.doc, "TranslationRequest");
  QKXML_node_t context = AppendElement(document.doc, root, "context");
  // The context element is written even without a root context. The "isEmpty" mark tells
  // Deserialize not to build a handle from it.
  if (root_context_ == nullptr) {
    Check(pvtbl_qkxml->set_attribute(context, "isEmpty", "true"), "Unable to set attribute");
  } else {
    SetProperties(context, root_context_);
  }
  for (const Handle& node : modified_nodes_) SetProperties(AppendElement(document.doc, root, "translateObject"), node);
  QKXML_node_t translator = AppendElement(document.doc, root, "translator");
  std::string kinds;
  // The kinds come out in this fixed order whatever order they were enabled in: JT and CGM on with
  // PDF off give "JT,CGM". With none on the value is empty, which ReadTranslator reads as no
  // kinds.
  for (const auto& [on, kind] : {std::pair{jt_, "JT"}, std::pair{pdf_, "PDF"}, std::pair{cgm_, "CGM"}}) {
    if (!on) continue;
    if (!kinds.empty()) kinds += ",";
    kinds += kind;
  }
  Check(pvtbl_qkxml->set_attribute(translator, "type", kinds.c_str()), "Unable to set attribute");
  Check(pvtbl_qkxml->set_attribute(translator, "deeptranslation", deep_ ? "true" : "false"),
        "Unable to set attribute");
  char* buffer = nullptr;
  int length = 0;
  if (pvtbl_qkxml->save_to_memory(document.doc, &buffer, &length) != QKXML_OK) {
    ERROR_lprintf("BRAKKA: Failed to write xml dom to buffer.\n");
    return 1;
  }
  // The length is passed explicitly, so the copy does not depend on a closing zero byte. The
  // buffer belongs to the caller and is freed once copied.
  text.assign(buffer, static_cast<size_t>(length));
  SM_free(buffer);
  return 0;
}

// Adds to what the request already holds: nodes read are appended to earlier ones, and a context
// read replaces the earlier one. A null name or a file that is not there returns 1, while a file
// that cannot be parsed raises.
int CTranslationXML::Deserialize(const char* file_name) {
  if (file_name == nullptr || CFI_ask_file_exist(file_name) != 0) return 1;
  Document document;
  const int parsed = pvtbl_qkxml->parse_file(document.doc, file_name, "utf-8");
  if (parsed != QKXML_OK) {
    // The parser's own message is fetched and logged before raising, because the raise releases
    // the document it is asked from.
    const char* why = pvtbl_qkxml->error_text(document.doc);
    ERROR_lprintf("\n%s\n", why != nullptr ? why : "");
    ERROR_raise(__FILE__, __LINE__, parsed, "Unable to parse XML def file %s", file_name);
  }
  QKXML_node_t root = pvtbl_qkxml->get_root_element(document.doc);
  if (root == nullptr) ERROR_raise(__FILE__, __LINE__, QKXML_BAD_ARGUMENT, "Unable to get the DOM document element");
  int count = 0;
  QKXML_node_t* nodes = nullptr;
  int* types = nullptr;
  Check(pvtbl_qkxml->child_nodes(root, &count, &nodes, &types), "Unable to get the DOM document element");
  std::vector<QKXML_node_t> elements;
  for (int i = 0; i < count; ++i) {
    // Text between the tags, such as line breaks and indentation, also arrives as child nodes and
    // is dropped here. The kept nodes are copied out so that both arrays can be freed before any
    // handle is built.
    if (types[i] == QKXML_ELEMENT_NODE) elements.push_back(nodes[i]);
  }
  SM_free(nodes);
  SM_free(types);
  const bool managed = RTENV_ask_qkmanager_active();
  for (QKXML_node_t element : elements) {
    std::map<std::string, std::string> attributes;
    bool empty = false;
    const char* name = nullptr;
    const char* value = nullptr;
    // There is no attribute count: the index runs up until attribute_at returns something other
    // than QKXML_OK.
    for (int i = 0; pvtbl_qkxml->attribute_at(element, i, &name, &value) == QKXML_OK; ++i) {
      if (Equal(name, "isEmpty")) {
        // The presence of the attribute is enough, its value is not looked at.
        empty = true;
        break;
      }
      attributes.emplace(name, value);
    }
    const char* tag = pvtbl_qkxml->element_name(element);
    bool known = false;
    // Handles are built only while the manager is active. Otherwise context and object elements
    // fall through to the log line below, and reading goes on with the next element.
    if (Equal(tag, "context") && !empty && managed) {
      DefineRootContext(BuildHandle(attributes));
      known = true;
    } else if (Equal(tag, "translateObject") && managed) {
      AddModifiedNode(BuildHandle(attributes));
      // Means that the tag was recognised, not that a node was added: the result of
      // AddModifiedNode is not looked at.
      known = true;
    } else if (Equal(tag, "translator")) {
      // Needs no manager, so the kinds and the deep translation setting are read in either mode.
      ReadTranslator(*this, attributes);
      known = true;
    }
    if (!known) ERROR_lprintf(" Tag name not known \n");
  }
  return 0;
}
