// The 3MF adapter: a zip package of the content types, the package relationship and the 3D
// model XML, each mesh an object of the model and an item of its build. The model is deflated
// into the package as it is written, a fixed buffer at a time.
#include <adapter_output.h>
#include <zip.h>

#include <ctime>

namespace {

using namespace Kora::LcxmlAdapter;

// Types are declared by file extension, so these two defaults cover the relationship part and the
// model part. An entry with another extension would need its own line here.
constexpr const char kContentTypes[] =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
    "<Default Extension=\"rels\" ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
    "<Default Extension=\"model\" ContentType=\"application/vnd.ms-package.3dmanufacturing-3dmodel+xml\"/>"
    "</Types>\n";

// The target must agree with the entry name "3D/3dmodel.model" used when the package is written,
// since readers find the model through this relationship. The leading slash stands for the package
// root.
constexpr const char kRelationships[] =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
    "<Relationship Target=\"/3D/3dmodel.model\" Id=\"rel0\" "
    "Type=\"http://schemas.microsoft.com/3dmanufacturing/2013/01/3dmodel\"/>"
    "</Relationships>\n";

// The core metadata names the configuration may set ("adapters/3MF/3MFWriter/3mf<Name>").
constexpr const char* kMetadataNames[] = {"Title", "Designer", "Description", "Copyright",
                                          "LicenseTerms", "Rating", "Application"};

// Writes into the package entry that is open.
class ZipEntrySink : public Sink {
 public:
  // Borrows the package handle; opening and closing the entry is left to WriteEntry, and closing
  // the package to the exported function.
  explicit ZipEntrySink(zipFile zip) : zip_(zip) {}
  bool Write(const char* data, size_t size) override {
    return zipWriteInFileInZip(zip_, data, static_cast<unsigned>(size)) == ZIP_OK;
  }

 private:
  zipFile zip_;
};

// Replaces the five characters XML reserves, quotes included, so the result fits both element text
// and a quoted attribute: A<B becomes A&lt;B. Other bytes pass unchanged, which keeps multi-byte
// UTF-8 sequences whole.
void Escaped(TextOutput& out, std::string_view text) {
  for (char c : text) {
    switch (c) {
      case '<': out << "&lt;"; break;
      case '>': out << "&gt;"; break;
      case '&': out << "&amp;"; break;
      case '"': out << "&quot;"; break;
      case '\'': out << "&apos;"; break;
      default: out << c;
    }
  }
}

// The model's unit: millimetres unless the configuration asks for inches.
std::pair<const char*, double> ModelUnit(const LCXML_adapter_input_s& input) {
  // The factor turns metres into the unit named beside it, so the two must change together: 0.0254
  // m times 1/0.0254 is 1 inch. Any other option value, or none, gives millimetres.
  if (Option(input, "adapters/3MF/3MFWriter/OutputUnits") == "inches") return {"inch", 1.0 / 0.0254};
  return {"millimeter", 1000.0};
}

void WriteModel(const LCXML_adapter_input_s& input, TextOutput& out) {
  const auto [unit, factor] = ModelUnit(input);
  out << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<model unit=\"" << unit
      << "\" xml:lang=\"en-US\" xmlns=\"http://schemas.microsoft.com/3dmanufacturing/core/2015/02\">\n";
  // Asks the callback directly rather than through Option, which would turn an unset value into an
  // empty one. An unset name is left out, while one set to an empty string is written as an empty
  // element.
  for (const char* name : kMetadataNames) {
    const std::string key = std::string("adapters/3MF/3MFWriter/3mf") + name;
    const char* value = input.ask_option ? input.ask_option(input.option_context, key.c_str()) : nullptr;
    if (value == nullptr) continue;
    out << " <metadata name=\"" << name << "\">";
    Escaped(out, value);
    out << "</metadata>\n";
  }
  out << " <resources>\n";
  for (size_t m = 0; m < input.mesh_count; ++m) {
    const LCXML_adapter_mesh_s& mesh = input.meshes[m];
    // Ids are the mesh index plus one, because 3MF resource ids must be positive. The build
    // section below derives its references in the same way, so the numbering has to stay the same
    // in both loops.
    out << "  <object id=\"" << m + 1 << "\" type=\"model\"";
    if (mesh.name && *mesh.name) {
      out << " name=\"";
      Escaped(out, mesh.name);
      out << '"';
    }
    out << ">\n   <mesh>\n    <vertices>\n";
    // Vertices are written in array order with none dropped or merged, since the triangles refer
    // to them by position.
    for (size_t v = 0; v < mesh.vertex_count; ++v) {
      const double* p = mesh.positions + 3 * v;
      out << "     <vertex x=\"" << p[0] * factor << "\" y=\"" << p[1] * factor << "\" z=\"" << p[2] * factor
          << "\"/>\n";
    }
    out << "    </vertices>\n    <triangles>\n";
    for (size_t t = 0; t < mesh.triangle_count; ++t) {
      // Indices count from zero within this mesh, as 3MF does, so they go out unchanged.
      const uint32_t* f = mesh.triangles + 3 * t;
      out << "     <triangle v1=\"" << f[0] << "\" v2=\"" << f[1] << "\" v3=\"" << f[2] << "\"/>\n";
    }
    out << "    </triangles>\n   </mesh>\n  </object>\n";
  }
  out << " </resources>\n <build>\n";
  // An object shows up in the printed scene only through a build item, so each mesh gets one,
  // without a transform.
  for (size_t m = 0; m < input.mesh_count; ++m) out << "  <item objectid=\"" << m + 1 << "\"/>\n";
  out << " </build>\n</model>\n";
}

// One entry of the package; the body writes its text.
template <typename Body>
bool WriteEntry(zipFile zip, const char* name, int zip64, const Body& body) {
  // Starts zeroed, so if the local time cannot be had the entry is still written, just without a
  // date.
  zip_fileinfo info{};
  const std::time_t now = std::time(nullptr);
  if (const std::tm* t = std::localtime(&now)) {
    // The zip library wants the full year but a month counted from zero, as the C library gives
    // it; hence only the year is adjusted, 125 becoming 2025.
    info.tmz_date = {static_cast<uInt>(t->tm_sec),  static_cast<uInt>(t->tm_min),  static_cast<uInt>(t->tm_hour),
                     static_cast<uInt>(t->tm_mday), static_cast<uInt>(t->tm_mon), static_cast<uInt>(t->tm_year + 1900)};
  }
  if (zipOpenNewFileInZip64(zip, name, &info, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED, Z_BEST_SPEED, zip64) !=
      ZIP_OK) {
    return false;
  }
  ZipEntrySink sink(zip);
  TextOutput out(sink);
  body(out);
  // The last part of the text is still in the buffer and must reach the entry before it is closed.
  // The result is kept aside so that the entry is closed even after a failed write, and a failure
  // anywhere in the body shows up here.
  const bool flushed = out.Flush();
  return zipCloseFileInZip(zip) == ZIP_OK && flushed;
}

}  // namespace

// Returns 0 on success, 1 for a null argument, 2 when the output cannot be opened and 3 when
// writing, closing or renaming fails. Code 1 is returned without a message.
extern "C" __attribute__((visibility("default"))) int LCXML_ADAPTER_write(const LCXML_adapter_input_s* input,
                                                                          const char* file) {
  if (input == nullptr || file == nullptr) return 1;
  StagedFile staged(file);
  // Opens the file StagedFile has already created; an empty name means it could not be made, and
  // ends in the same error as a failed open.
  zipFile zip = staged.Name().empty() ? nullptr : zipOpen64(staged.Name().c_str(), APPEND_STATUS_CREATE);
  if (zip == nullptr) {
    Report(input->error, std::string("Cannot open ") + file + " for writing");
    return 2;
  }
  // Zip64 headers only where an entry may pass 4 GB: the model of a large mesh.
  const bool ok = WriteEntry(zip, "[Content_Types].xml", 0, [](TextOutput& out) { out << kContentTypes; }) &&
                  WriteEntry(zip, "_rels/.rels", 0, [](TextOutput& out) { out << kRelationships; }) &&
                  WriteEntry(zip, "3D/3dmodel.model", 1, [&](TextOutput& out) { WriteModel(*input, out); });
  // Closed whether or not the entries succeeded, which releases the handle and writes the zip
  // directory. It must come before the rename, so that only a finished package takes the target's
  // name.
  const bool closed = zipClose(zip, nullptr) == ZIP_OK;
  // The rename is tried only when all before it succeeded; otherwise the staged file's destructor
  // deletes it and an existing target stays as it was.
  if (!ok || !closed || !staged.PutInPlace()) {
    Report(input->error, std::string("Could not write the 3MF package ") + file);
    return 3;
  }
  Report(input->log, "3MF: wrote " + std::to_string(input->mesh_count) + " objects to " + file);
  return 0;
}
