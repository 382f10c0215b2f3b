// Writing LCXML documents: as LCXML (XML of the objects and meshes) or, with an adapter
// configuration, through the format's adapter module; the configurations and the function table.
#include <kora/error.h>
#include <kora/ldr.h>
#include <lcxml/lcxml_adapter.h>
#include <lcxml/lcxml_export.h>
#include <libxml/xmlwriter.h>

#include <charconv>
#include <map>
#include <memory>
#include <string>

namespace {

// The handle given to callers is the address of one of these. Each is allocated on its own, so
// handles hold while the list grows.
struct Configuration {
  std::string format;
  // The message callbacks of the caller's option structure: its first four entries.
  Kora::Lcxml::AdapterMessageFn callbacks[4] = {};
  std::map<std::string, std::string> options;
};

std::vector<std::unique_ptr<Configuration>>& Configurations() {
  static std::vector<std::unique_ptr<Configuration>> all;
  return all;
}

// Compares addresses without following the handle, so a value that names no configuration gives
// null and the callers can answer with an error.
Configuration* Find(QKLCXML_adapter_config_t handle) {
  for (const auto& c : Configurations()) {
    if (reinterpret_cast<QKLCXML_adapter_config_t>(c.get()) == handle) return c.get();
  }
  return nullptr;
}

// Handed to adapters as their option query, with the Configuration as context. The null test comes
// first because a std::string key cannot be built from null. The answer points into the stored
// string and holds until that option is set again.
const char* AskOption(const void* context, const char* key) {
  const auto* c = static_cast<const Configuration*>(context);
  if (key == nullptr) return nullptr;
  auto it = c->options.find(key);
  return it == c->options.end() ? nullptr : it->second.c_str();
}

// Leaves its own element open: the loop closes each child after writing it, and the outermost call
// leaves the root open so that WriteLcxml can add the meshes inside it. An object's text goes
// ahead of its children.
void WriteObject(xmlTextWriterPtr w, const Kora::Lcxml::Object& o) {
  xmlTextWriterStartElement(w, BAD_CAST o.Type().c_str());
  for (const auto& [key, value] : o.Attributes()) {
    xmlTextWriterWriteAttribute(w, BAD_CAST key.c_str(), BAD_CAST value.c_str());
  }
  if (!o.Text().empty()) xmlTextWriterWriteString(w, BAD_CAST o.Text().c_str());
  for (const Kora::Lcxml::Object* child : o.Children()) {
    WriteObject(w, *child);
    xmlTextWriterEndElement(w);
  }
}

// std::to_chars writes the shortest text that reads back as the same value, whatever the locale,
// and no terminator, hence the append up to `end`. The values 0, 0.5 and 1 become "0 0.5 1".
template <typename T>
std::string Numbers(const std::vector<T>& values) {
  std::string text;
  char buffer[32];
  for (const T& v : values) {
    auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, v);
    if (!text.empty()) text += ' ';
    text.append(buffer, end);
  }
  return text;
}

int WriteLcxml(const Kora::Lcxml::Document& document, const char* file) {
  xmlTextWriterPtr w = xmlNewTextWriterFilename(file, 0);
  if (w == nullptr) return LCXML_ERR_CANNOT_WRITE;
  xmlTextWriterSetIndent(w, 1);
  int rc = xmlTextWriterStartDocument(w, nullptr, "UTF-8", nullptr);
  if (document.Root() != nullptr) {
    WriteObject(w, *document.Root());
  } else {
    // A document without a root still needs one element for the meshes to stand in.
    xmlTextWriterStartElement(w, BAD_CAST "LCXML");
  }
  for (const Kora::Lcxml::Mesh& mesh : document.Meshes()) {
    xmlTextWriterStartElement(w, BAD_CAST "Mesh");
    xmlTextWriterWriteAttribute(w, BAD_CAST "name", BAD_CAST mesh.name.c_str());
    xmlTextWriterWriteElement(w, BAD_CAST "Positions", BAD_CAST Numbers(mesh.positions).c_str());
    xmlTextWriterWriteElement(w, BAD_CAST "Triangles", BAD_CAST Numbers(mesh.triangles).c_str());
    xmlTextWriterEndElement(w);
  }
  // Also closes the root element, which is still open here.
  if (rc >= 0) rc = xmlTextWriterEndDocument(w);
  xmlFreeTextWriter(w);
  return rc < 0 ? LCXML_ERR_CANNOT_WRITE : 0;
}

int WriteThroughAdapter(const Kora::Lcxml::Document& document, const char* file, const Configuration& c) {
  const std::string module_name = "lcxmlAdapter" + c.format;
  LDR_module_t module = nullptr;
  void* entry = nullptr;
  // The || stops at a failed load, so no symbol is looked up in a module that was not loaded.
  if (LDR_load_module(module_name.c_str(), &module) != LDR_OK ||
      LDR_find_symbol(module, LCXML_ADAPTER_ENTRY_POINT, &entry) != LDR_OK) {
    ERROR_lprintf("LCXML: no adapter module %s for writing %s\n", module_name.c_str(), file);
    return LCXML_ERR_NO_ADAPTER;
  }
  std::vector<LCXML_adapter_mesh_s> meshes;
  meshes.reserve(document.Meshes().size());
  // The entries borrow pointers from the document, which must stay unchanged until the adapter
  // returns. Counts are in triples: nine position numbers are three vertices, six indices are two
  // triangles.
  for (const Kora::Lcxml::Mesh& m : document.Meshes()) {
    meshes.push_back({m.name.c_str(), m.positions.data(), m.positions.size() / 3, m.triangles.data(),
                      m.triangles.size() / 3});
  }
  // The adapter gets the file name, meshes, options and callbacks; the object tree is not passed
  // on.
  const LCXML_adapter_input_s input{document.FileName().c_str(), meshes.data(), meshes.size(), AskOption, &c,
                                    c.callbacks[0], c.callbacks[1], c.callbacks[2], c.callbacks[3]};
  const int rc = reinterpret_cast<LCXML_adapter_write_fn_t>(entry)(&input, file);
  if (rc != 0) {
    ERROR_lprintf("LCXML: adapter %s failed with %d writing %s\n", module_name.c_str(), rc, file);
    return LCXML_ERR_ADAPTER_FAILED;
  }
  return 0;
}

// Handle 0 selects plain LCXML; any other value must be a handle from CreateConfiguration and goes
// through the adapter of its format.
int WriteDocument(const Kora::Lcxml::Document* document, const char* file, QKLCXML_adapter_config_t handle) {
  if (document == nullptr) return LCXML_ERR_NO_DOCUMENT;
  if (file == nullptr || *file == '\0') return LCXML_ERR_CANNOT_WRITE;
  if (handle == 0) return WriteLcxml(*document, file);
  const Configuration* c = Find(handle);
  if (c == nullptr) return LCXML_ERR_BAD_CONFIGURATION;
  return WriteThroughAdapter(*document, file, *c);
}

void ReleaseDocument(Kora::Lcxml::Document* document) { LCXML_document_free(document); }

QKLCXML_adapter_config_t CreateConfiguration(const char* format, const void* options) {
  auto c = std::make_unique<Configuration>();
  c->format = format ? format : "";
  if (options != nullptr) {
    // Every option structure of the formats begins with the four message callbacks.
    const auto* callbacks = static_cast<const Kora::Lcxml::AdapterMessageFn*>(options);
    for (int i = 0; i < 4; ++i) c->callbacks[i] = callbacks[i];
  }
  Configurations().push_back(std::move(c));
  return reinterpret_cast<QKLCXML_adapter_config_t>(Configurations().back().get());
}

int SetOption(QKLCXML_adapter_config_t handle, const char* key, const char* value) {
  Configuration* c = Find(handle);
  if (c == nullptr || key == nullptr) return LCXML_ERR_BAD_CONFIGURATION;
  c->options[key] = value ? value : "";
  return 0;
}

// Filled by position, so the order here must follow the members of QKLCXML_vtbl_t.
const QKLCXML_vtbl_t kTable = {WriteDocument, ReleaseDocument, CreateConfiguration, SetOption};

}  // namespace

const QKLCXML_vtbl_t* QKLCXML_ask_pvtbl() { return &kTable; }

Kora::Lcxml::Document* LCXML_document_create(const char* name) {
  auto* document = new Kora::Lcxml::Document(name ? name : "");
  document->MakeRoot("LCXML");
  return document;
}

// Accepts only whole triples and indices below the vertex count: 12 position numbers make 4
// vertices, so index 3 passes and 4 is refused. The mesh is added after every index has passed, so
// a refused one leaves the document as it was.
int LCXML_document_add_mesh(Kora::Lcxml::Document* document, Kora::Lcxml::Mesh mesh) {
  if (document == nullptr) return LCXML_ERR_NO_DOCUMENT;
  if (mesh.positions.size() % 3 != 0 || mesh.triangles.size() % 3 != 0) return LCXML_ERR_BAD_MESH;
  const size_t vertices = mesh.positions.size() / 3;
  for (uint32_t index : mesh.triangles) {
    if (index >= vertices) return LCXML_ERR_BAD_MESH;
  }
  document->AddMesh(std::move(mesh));
  return 0;
}

// Null for an unknown handle, but an empty text for a configuration created with a null format.
const char* LCXML_configuration_ask_format(QKLCXML_adapter_config_t config) {
  const Configuration* c = Find(config);
  return c ? c->format.c_str() : nullptr;
}

const char* LCXML_configuration_ask_option(QKLCXML_adapter_config_t config, const char* key) {
  const Configuration* c = Find(config);
  return c ? AskOption(c, key) : nullptr;
}
