// Fuzzes the XML SAX client with arbitrary file contents: a document may declare entities and
// DTDs, of which the resolver maps one name; every message must reach the error handler and the
// parse must never crash or read any other file.
#include <kora/sm.h>
#include <unistd.h>
#include <xml_sax.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

std::string g_dir;
std::string g_doc;
std::string g_entity;

class Handler : public Kora::XML::Sax::IEntityHandler {
 public:
  int Start(const char* name, const QKXML_attribute_list_s* attributes) override {
    depth_ += name[0] != '\0' ? 1 : 0;
    for (int i = 0; i < pvtbl_qkxml->attribute_count(attributes); ++i) {
      size_ += std::string(pvtbl_qkxml->attribute_value(attributes, i)).size();
    }
    return 0;
  }
  int Characters(const char* text, int length) override {
    if (length > 0 && text[0] == 'S') Kora::XML::Sax::Client::EnableCharacters(false);
    size_ += static_cast<size_t>(length);
    return 0;
  }
  int End(const char* /*name*/) override {
    --depth_;
    return 0;
  }
  char* LocateFile(const char* /*file_name*/) override { return SM_string_copy(g_doc.c_str()); }
  bool AcceptFile(const char* /*path*/) override { return true; }

 private:
  int depth_ = 0;
  size_t size_ = 0;
};

class Resolver : public Kora::XML::Sax::IEntityResolver {
 public:
  char* ResolveEntity(const char* /*public_id*/, const char* system_id) override {
    std::string id = system_id != nullptr ? system_id : "";
    if (id.size() >= 6 && id.compare(id.size() - 6, 6, "ok.ent") == 0) return SM_string_copy(g_entity.c_str());
    return nullptr;
  }
};

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* /*argc*/, char*** /*argv*/) {
  char pattern[] = "/tmp/xml_sax_fuzz_XXXXXX";
  g_dir = mkdtemp(pattern);
  g_doc = g_dir + "/input.xml";
  g_entity = g_dir + "/ok.ent";
  if (FILE* f = std::fopen(g_entity.c_str(), "wb")) {
    std::fputs("<e a=\"1\">entity &amp; text</e>", f);
    std::fclose(f);
  }
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (FILE* f = std::fopen(g_doc.c_str(), "wb")) {
    if (size > 0) std::fwrite(data, 1, size, f);
    std::fclose(f);
  } else {
    return 0;
  }
  Handler handler;
  Kora::XML::Sax::ErrorHandler errors;
  Resolver resolver;
  // Malformed input must come back through the error handler, never as an exception.
  Kora::XML::Sax::Client::Doit(&handler, &errors, &resolver, "input.xml");
  return 0;
}
