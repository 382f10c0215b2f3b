// The host's LCXML reader: documents read from LCXML files (XML) and from JT files, their objects
// (the elements, with their attributes and children), references between objects resolved
// through handles, and the reader's queries of objects (README.md lists the elements read).
#pragma once

#include <kora/ustring.h>

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace Kora::Lcxml {

class Document;

// One element of a document: its type (the element name), its attributes in document order,
// its text and its child elements.
class Object {
 public:
  Object(Document* document, const Object* parent, std::string type) :
      document_(document), parent_(parent), type_(std::move(type)) {}
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;

  const std::string& Type() const { return type_; }
  // The attribute's value, null when the object has none of that name.
  const char* AskAttribute(const char* name) const;
  const std::vector<std::pair<std::string, std::string>>& Attributes() const { return attributes_; }
  const std::string& Text() const { return text_; }
  const Object* Parent() const { return parent_; }
  Document* AskDocument() const { return document_; }
  std::vector<const Object*> Children() const;
  std::vector<const Object*> ChildrenOfType(const char* type) const;
  const Object* FirstChildOfType(const char* type) const;

  // Building (the reader).
  void AddAttribute(std::string name, std::string value) { attributes_.emplace_back(std::move(name), std::move(value)); }
  void AppendText(const std::string& text) { text_ += text; }
  Object* AddChild(std::string type);

 private:
  Document* document_;
  const Object* parent_;
  std::string type_;
  std::vector<std::pair<std::string, std::string>> attributes_;
  std::string text_;
  std::vector<std::unique_ptr<Object>> children_;
};

// One triangle mesh of a document, placed in its space: coordinates in metres (x, y, z of each
// vertex), three vertex indices (from 0) per triangle, counter-clockwise seen from outside.
struct Mesh {
  std::string name;
  std::vector<double> positions;
  std::vector<uint32_t> triangles;
};

// A loaded document: the file it was read from and its root element; a document a translator
// made also holds the meshes of what it translated.
class Document {
 public:
  explicit Document(std::string file) : file_(std::move(file)) {}
  Document(const Document&) = delete;
  Document& operator=(const Document&) = delete;

  const std::string& FileName() const { return file_; }
  const Object* Root() const { return root_.get(); }
  // The objects whose "id" is the text, in document order.
  std::vector<const Object*> FindById(const std::string& id) const;
  // Every object of the type, in document order.
  std::vector<const Object*> FindAllOfType(const char* type) const;

  Object* MakeRoot(std::string type);

  const std::vector<Mesh>& Meshes() const { return meshes_; }
  void AddMesh(Mesh mesh) { meshes_.push_back(std::move(mesh)); }

  // Whether the document is the one product the reader made for a JT file that holds no LCXML
  // of its own (a monolithic JT file, which has no product structure to import).
  bool IsSingleProductOfJtFile() const { return single_product_; }
  void MarkSingleProductOfJtFile() { single_product_ = true; }

 private:
  std::string file_;
  bool single_product_ = false;
  std::unique_ptr<Object> root_;
  std::vector<Mesh> meshes_;
};

// How a file is loaded: the application it is read for ("JT" reads JT files too).
class LoadOptions {
 public:
  explicit LoadOptions(const UString& application = UString("")) : m_application(application) {}
  virtual ~LoadOptions() = default;
  UString m_application;
};

// The occurrence a handle's object is reached through (none here: both fields stay 0).
struct HandleOccInfo {
  virtual ~HandleOccInfo() = default;
  int m_instance = 0;
  int m_occurrence = 0;
};

constexpr int HANDLE_KIND_ONE_OBJECT = 1;  // the reference named exactly one object
constexpr int HANDLE_KIND_UNRESOLVED = 6;  // what a handle is set to before it is resolved

struct Handle {
  virtual ~Handle() = default;
  int m_kind = 0;
  const Object* m_object = nullptr;
  HandleOccInfo m_occInfo;
};

// Resolves a reference (ids separated by spaces, each with or without a leading "#") in the
// document of `from`: a reference that names exactly one object gives kind 1 and that object;
// any other leaves kind 6 and no object. Answers whether it resolved.
bool ResolveReference(const Object& from, const char* reference, Handle* handle);

}  // namespace Kora::Lcxml

// Starts the reader; documents load only after it (a second call does nothing).
void QKLCXML_init();
// Forgets the start, as at process start (tests).
void QKLCXML__reset();
// Loads the file: an LCXML file (XML); for the application "JT" also a JT file, whose document is
// the LCXML its `lcxml` lines hold, or the one product of the file when it has none. Null when
// the reader is not started, the file cannot be read or does not parse (the reason is logged).
// External entities and network access are never used. The caller frees the document.
Kora::Lcxml::Document* LCXML_document_load(const char* file, const Kora::Lcxml::LoadOptions& options);
void LCXML_document_free(Kora::Lcxml::Document* document);
// A new document is made by LCXML_document_create (lcxml/lcxml_export.h) and built through
// `MakeRoot` (which replaces its root) and the objects' building calls; freed with LCXML_document_free.

// The root product of a document: the product revision view the instance graph's first root
// reference names, else the first product revision view; null when there is none.
const Kora::Lcxml::Object* PLM2QV_ask_root_product(const Kora::Lcxml::Document* document);
// The object's flag of the name: a child "Flag" of that name, whose "value" (default "true") is
// read as "true"/"1" or "false"/"0"; the default without such a flag.
bool PLM2QV_ask_flag(const Kora::Lcxml::Object* object, const char* name, bool default_value);
