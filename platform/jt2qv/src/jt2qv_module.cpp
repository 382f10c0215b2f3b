// The stand-in JT reader module: reads the test format of README.md and calls the importer back
// as a JT reader would, or fills a part with facet models directly for the import into a part.
#include <facet/facet_jt_interop.h>
#include <facet/facet_jt_partition.h>
#include <facet/facet_jt_smart_lw.h>
#include <facet/facet_jt_test_file.h>
#include <facet/facet_topols.h>
#include <gemkor/ki.h>
#include <gemkor/qw_attrib.h>
#include <gemkor/qw_body.h>
#include <gemkor/qw_query_surf.h>
#include <gemkor/qw_session.h>
#include <jt2qv.h>
#include <kora/attr.h>
#include <kora/error.h>
#include <kora/part_foreign.h>
#include <kora/refset_jt.h>
#include <kora/rm_records.h>
#include <kora/refset_names.h>
#include <kora/sm.h>
#include <kora/tag_handles.h>
#include <kora/undo.h>
#include <kora/units_length.h>

#include <sys/stat.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

using Kora::Jt2qv::ColorRGBA;
using Kora::Jt2qv::Importer;
using Kora::Jt2qv::RefsetNameSet;

using Statement = Kora::Facet::JT::TestStatement;

double Num(const Statement& s, size_t i) { return Kora::Facet::JT::TestNumber(s, i); }
bool HasWord(const Statement& s, const char* word) { return Kora::Facet::JT::TestHasWord(s, word); }

// The JT sub-file id of a host object: the number of its handle in its part's file.
uint32_t SubfileId(tag_t object) {
  char* handle = TAG_ask_stripped_handle_of_tag(object);
  unsigned char version = 0;
  char* file = nullptr;
  uint32_t number = 0, check = 0;
  if (handle != nullptr) TAG_decompose_handle(handle, &version, &file, &number, &check);
  SM_free(handle);
  SM_free(file);
  return number;
}

std::string Option(const Statement& s, const char* key) { return Kora::Facet::JT::TestOption(s, key); }

RefsetNameSet Refsets(const Statement& s) {
  RefsetNameSet names;
  std::istringstream list(Option(s, "refsets"));
  for (std::string name; std::getline(list, name, ',');) {
    if (!name.empty()) names.insert(Kora::UString(name));
  }
  return names;
}

void AttributeOf(const Statement& s, Kora::Attr::DescVector* descs, Kora::Attr::AttrVector* values) {
  if (s.args.size() < 3) return;
  std::string text = s.args[2];
  for (size_t i = 3; i < s.args.size(); ++i) text += " " + s.args[i];
  const Kora::UString title(s.args[1]);
  if (s.args[0] == "number") {
    descs->emplace_back(title, Kora::Attr::Number);
    values->push_back(Kora::Attr::Attr::MakeNumber(std::atof(text.c_str())));
  } else if (s.args[0] == "integer") {
    descs->emplace_back(title, Kora::Attr::Integer);
    values->push_back(Kora::Attr::Attr::MakeInteger(std::atoi(text.c_str())));
  } else {
    descs->emplace_back(title, Kora::Attr::String);
    values->push_back(Kora::Attr::Attr::MakeString(Kora::UString(text)));
  }
}

// The statement's numbers, its key=value options left out.
Statement NumbersOf(const Statement& s) {
  Statement numbers{s.word, {}};
  for (const std::string& a : s.args) {
    if (a.find('=') == std::string::npos) numbers.args.push_back(a);
  }
  return numbers;
}

// The wireframe record of a `wire` or `polyline` statement's options.
JT2QV_wf_attrib_data_t WireframeRecordOf(const Statement& s) {
  JT2QV_wf_attrib_data_t record;
  if (const std::string name = Option(s, "name"); !name.empty()) record.name = Kora::UString(name);
  if (const std::string layer = Option(s, "layer"); !layer.empty()) record.layer = std::atoi(layer.c_str());
  if (const std::string colour = Option(s, "colour"); !colour.empty()) record.colour = std::atoi(colour.c_str());
  if (const std::string id = Option(s, "id"); !id.empty()) {
    record.element_id = static_cast<uint32_t>(std::strtoul(id.c_str(), nullptr, 10));
  }
  record.refsets = Refsets(s);
  return record;
}

std::vector<Kora::Math::Point3> PointsOf(const Statement& s) {
  std::vector<Kora::Math::Point3> points;
  for (size_t i = 0; i + 2 < s.args.size(); i += 3) points.push_back({Num(s, i), Num(s, i + 1), Num(s, i + 2)});
  return points;
}

int MakeKernelBody(const Statement& s) {
  int body = 0;
  if (s.args.size() >= 2 && s.args[1] == "cylinder") {
    QW_BODY_create_solid_cyl(Num(s, 2), Num(s, 3), nullptr, &body);
  } else if (s.args.size() >= 2 && s.args[1] == "sheet") {
    // A flat sheet of width by length at the height: a straight profile swept sideways.
    const double w = Num(s, 2), z = Num(s, 4);
    const QW_VECTOR_s points[3] = {{{0, 0, z}}, {{w / 2, 0, z}}, {{w, 0, z}}};
    const QW_VECTOR_s sweep{{0, Num(s, 3), 0}};
    QW_BODY_create_sheet_swept(3, points, &sweep, &body);
  } else {
    QW_BODY_create_solid_block(Num(s, 2), Num(s, 3), Num(s, 4), nullptr, &body);
  }
  return body;
}

// A reader hands a body's JT colour ("R,G,B") on as the kernel colour of each of its faces.
void ColourKernelFaces(int body, const std::string& colour) {
  double rgb[3] = {0, 0, 0};
  if (colour.empty() || std::sscanf(colour.c_str(), "%lf,%lf,%lf", &rgb[0], &rgb[1], &rgb[2]) != 3) return;
  int attdef = 0;
  if (QW_ATTDEF_find("KDL/ZOVA_COLOUR", &attdef) != 0 || attdef == 0) return;
  int n = 0;
  int* faces = nullptr;
  QW_BODY_ask_faces(body, &n, &faces);
  for (int i = 0; i < n; ++i) {
    int attrib = 0;
    if (QW_ATTRIB_create_empty(faces[i], attdef, &attrib) == 0) QW_ATTRIB_set_doubles(attrib, 0, 3, rgb);
  }
  QW_MEMORY_free(faces);
}

class Reader {
 public:
  Reader(const JT2QV_import_options& options, const char* jt_file, Importer* importer, tag_t part)
      : options_(options),
        leaf_(std::filesystem::path(jt_file ? jt_file : "").filename().string()),
        importer_(importer),
        part_(part) {}

  void Run(const std::vector<Statement>& statements) {
    // A file that gives no units is read in the caller's default unit, and the importer is told so.
    bool units = false;
    for (const Statement& s : statements) units = units || s.word == "units";
    if (!units) {
      importer_->SetCurrentUnits(static_cast<UNITS_length_e>(options_.default_length_unit), Importer::UnitsDefaulted);
    }
    for (const Statement& s : statements) {
      if (s.word == "facet_body" && HasWord(s, "precise")) ++precise_in_file_;
    }
    for (const Statement& s : statements) Step(s);
    FlushAttributes();
    if (brep_open_) importer_->EndBrep(true);
    importer_->PostImport(0);
  }

 private:
  bool Wants(uint32_t flag) const { return (options_.flags & flag) != 0; }
  // A body of a node below the file's top level, which a read of the top level only passes over.
  bool BelowTopLevel(const Statement& s) const { return Wants(JT2QV_OPTION_TOP_LEVEL_ONLY) && HasWord(s, "sub"); }

  void FlushAttributes() {
    if (descs_.empty()) return;
    importer_->AddPartAttributes(descs_, values_);
    descs_.clear();
    values_.clear();
  }

  void Step(const Statement& s) {
    // Attributes inside a batch are its node's: they go with the batch's bodies, not to the part.
    if (s.word == "attribute" && (in_batch_ || skipping_batch_)) {
      if (in_batch_) AttributeOf(s, &batch_descs_, &batch_values_);
      return;
    }
    if (s.word != "attribute") FlushAttributes();
    if (s.word == "attribute") {
      AttributeOf(s, &descs_, &values_);
    } else if (s.word == "units") {
      const UNITS_length_e unit = UNITS_get_length_unit(s.args.empty() ? "" : s.args[0].c_str());
      importer_->SetCurrentUnits(unit, static_cast<Importer::UnitsStatus>(static_cast<int>(Num(s, 1))));
    } else if (s.word == "default_material") {
      importer_->SetDefaultMaterial(Num(s, 0), Num(s, 1), Num(s, 2), Num(s, 3));
    } else if (s.word == "material") {
      const ColorRGBA c{Num(s, 0), Num(s, 1), Num(s, 2), Num(s, 3)};
      if (in_body_) {
        importer_->SetFaceMaterial(c, c, c, c);
      } else {
        importer_->SetCurrentMaterial(c, c, c, c);
      }
      current_ = c;
    } else if (s.word == "transform") {
      for (size_t i = 0; i < 16; ++i) transform_[i] = Num(s, i);
    } else if (s.word == "facet_body") {
      body_ = s;
      if (HasWord(s, "precise")) ++precise_bodies_;
      in_body_ = Wants(JT2QV_OPTION_FACETS) && !BelowTopLevel(s) &&
                 importer_->AskProcessLod(static_cast<int>(std::atof(Option(s, "lod").c_str())), 0) == 1;
      if (in_body_) {
        importer_->StartFacetBody(nullptr, 0, 0);
        importer_->SetFacetBodyNames(Option(s, "name").c_str(), Option(s, "override").c_str());
      } else if (HasWord(s, "precise")) {
        unread_precise_.push_back(precise_bodies_ - 1);
      }
    } else if ((s.word == "triangle" || s.word == "polygon") && in_body_) {
      std::vector<double> vertices, normals;
      if (Kora::Facet::JT::TestFacetOf(s, &vertices, &normals)) {
        importer_->ProcessFacet(static_cast<int>(vertices.size() / 3), vertices.data(), normals.data(), nullptr,
                                transform_);
      }
    } else if (s.word == "end" && in_body_) {
      in_body_ = false;
      importer_->EndFacetBody(HasWord(body_, "first"), HasWord(body_, "precise"), Refsets(body_), {}, {});
      if (importer_->AskCurrentFacetBody() != NULL_TAG) facets_.push_back(importer_->AskCurrentFacetBody());
    } else if ((s.word == "brep" || s.word == "brep_batch") && !Wants(JT2QV_OPTION_PRECISE)) {
      // A reader knows the file holds B-rep even when it is not asked to read it.
      if (!brep_seen_) importer_->SetHasBrepData(true);
      brep_seen_ = true;
      skipping_batch_ = s.word == "brep_batch";
    } else if (s.word == "brep_batch") {
      batch_ = s;
      batch_bodies_.clear();
      batch_descs_.clear();
      batch_values_.clear();
      in_batch_ = true;
    } else if (s.word == "brep" && in_batch_) {
      batch_bodies_.push_back(MakeColouredBody(s));
    } else if (s.word == "end" && in_batch_) {
      in_batch_ = false;
      HandBatch(batch_, batch_bodies_, batch_descs_, batch_values_);
    } else if (s.word == "end" && skipping_batch_) {
      skipping_batch_ = false;
    } else if (s.word == "brep" && !skipping_batch_ && BelowTopLevel(s)) {
      if (!brep_seen_) importer_->SetHasBrepData(true);
      brep_seen_ = true;
    } else if (s.word == "brep" && !skipping_batch_) {
      HandBatch(s, {MakeColouredBody(s)});
    } else if (s.word == "wire" && Wants(JT2QV_OPTION_WIREFRAME)) {
      const Statement numbers = NumbersOf(s);
      const int degree = static_cast<int>(Num(numbers, 0));
      const int poles = static_cast<int>(Num(numbers, 1));
      std::vector<double> data;
      for (size_t i = 2; i < numbers.args.size(); ++i) data.push_back(Num(numbers, i));
      if (poles < 1 || data.size() < static_cast<size_t>(4 * poles + poles + degree + 1)) return;
      const JT2QV_wf_attrib_data_t attributes = WireframeRecordOf(s);
      importer_->ProcessWireframe(degree, poles, data.data(), data.data() + 4 * poles, transform_, &attributes,
                                  Option(s, "ref").c_str(), std::atoi(Option(s, "refid").c_str()));
    } else if (s.word == "points" && Wants(JT2QV_OPTION_WIREFRAME)) {
      const std::vector<Kora::Math::Point3> points = PointsOf(s);
      importer_->ProcessPoints(points, std::vector<ColorRGBA>(points.size(), current_), transform_, {}, {}, {},
                               ++element_id_);
    } else if (s.word == "polyline" && Wants(JT2QV_OPTION_WIREFRAME)) {
      const JT2QV_wf_attrib_data_t attributes = WireframeRecordOf(s);
      importer_->ProcessPolyline(PointsOf(NumbersOf(s)), transform_, &attributes);
    } else if (s.word == "timer") {
      importer_->StartTimer();
      importer_->ReadTimer(s.args.empty() ? "" : s.args[0].c_str(), 0);
    } else if (s.word == "timer_discard") {
      importer_->StartTimer();
      importer_->ReadTimer("", 1);
    } else if (s.word == "invalid_bodies") {
      importer_->SetHasInvalidBodies(true);
    } else if (s.word == "disturb_kernel") {
      // A reader that changes the kernel session's settings for its own work and leaves them so.
      QW_SESSION_set_check_arguments(QW_LOGICAL_false);
      KI_disable_qw_error_handler();
      QW_FRU_table_s empty{};
      empty.version = 1;
      QW_SESSION_register_fru_2(&empty);
    } else if (s.word == "irreversible") {
      // A reader that runs a host operation which cannot be undone: every undo mark goes.
      UNDO_QK_reset_mark_list("JT reader");
    } else if (s.word == "fail") {
      ERROR_raise(__FILE__, __LINE__, static_cast<int>(Num(s, 0)), "The JT reader failed in the middle of its read");
    }
  }

  // One batch of kernel bodies through the importer's three B-rep steps. The batch's node stands
  // for the facet bodies read since the last batch, one node body per facet body.
  // A body of a `brep` statement, with the JT colour it names on its faces.
  static int MakeColouredBody(const Statement& s) {
    const int body = MakeKernelBody(s);
    ColourKernelFaces(body, Option(s, "colour"));
    // A body of the file's smart lightweight data is handed over marked as such.
    if (HasWord(s, "smartlw")) FACET_JT_mark_smart_lw_kernel_body(body);
    return body;
  }

  void HandBatch(const Statement& spec, std::vector<int> bodies, const Kora::Attr::DescVector& descs = {},
                 const Kora::Attr::AttrVector& values = {}) {
    if (!brep_open_) {
      brep_open_ = true;
      brep_seen_ = true;
      importer_->StartBrep(false);
      importer_->SetHasBrepData(true);
    }
    const JT2QV_brep_type_t type = !spec.args.empty() && spec.args[0] == "jt" ? JT2QV_jt_brep : JT2QV_qy_brep;
    std::string datastore = Option(spec, "datastore");
    if (datastore.empty()) datastore = leaf_;
    const std::string name = Option(spec, "name");
    VisPartNode node;
    // Facets an earlier read made are the node's when this read reads none.
    if (HasWord(spec, "node") && facets_.empty()) facets_ = HeldPreciseFacets();
    unread_precise_.clear();
    const bool has_node = HasWord(spec, "node") && !facets_.empty();
    if (has_node && facets_.size() == 1) {
      node.subfile_id = SubfileId(facets_[0]);
    } else if (has_node) {
      for (tag_t facet : facets_) node.body_subfile_ids.push_back(SubfileId(facet));
    }
    facets_.clear();
    const int n = static_cast<int>(bodies.size());
    importer_->PreProcessBreps(name.c_str(), Option(spec, "override").c_str(), type, n, bodies.data());
    importer_->ProcessBreps(datastore.c_str(), 0, n, bodies.data(), false, transform_, has_node ? &node : nullptr,
                            HasWord(spec, "disjoined"), Wants(JT2QV_OPTION_INTEROP_FEATURES), type, Refsets(spec),
                            HasWord(spec, "check"), descs, values);
    importer_->PostProcessBreps(type);
  }

  // The facet models the part holds for the file's precise facet bodies since the previous batch
  // that this read did not read: the last of the part's facet models that do not stand alone, one
  // for each precise facet body of the file, are those bodies in file order.
  std::vector<tag_t> HeldPreciseFacets() const {
    std::vector<tag_t> held;
    if (part_ == NULL_TAG || unread_precise_.empty()) return held;
    std::vector<tag_t> precise;
    for (tag_t model = RM_cycle_entities_by_type(part_, FACET_ENTITY_TYPE); model != NULL_TAG;
         model = RM_next_entity_of_type(model)) {
      if (!FACET_is_jt_derived_stand_alone(model)) precise.push_back(model);
    }
    if (precise.size() < static_cast<size_t>(precise_in_file_)) return held;
    const size_t first = precise.size() - static_cast<size_t>(precise_in_file_);
    for (int ordinal : unread_precise_) held.push_back(precise[first + static_cast<size_t>(ordinal)]);
    return held;
  }

  const JT2QV_import_options& options_;
  std::string leaf_;
  Importer* importer_;
  tag_t part_ = NULL_TAG;
  int precise_bodies_ = 0;
  int precise_in_file_ = 0;
  std::vector<int> unread_precise_;
  Statement batch_;
  std::vector<int> batch_bodies_;
  Kora::Attr::DescVector batch_descs_;
  Kora::Attr::AttrVector batch_values_;
  std::vector<tag_t> facets_;
  bool in_batch_ = false;
  bool skipping_batch_ = false;
  Kora::Attr::DescVector descs_;
  Kora::Attr::AttrVector values_;
  double transform_[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
  ColorRGBA current_{0.8, 0.8, 0.8, 1.0};
  Statement body_;
  bool in_body_ = false;
  bool brep_open_ = false;
  bool brep_seen_ = false;
  unsigned element_id_ = 0;
};

int Import(void* partition, const char* jt_file, const JT2QV_import_options* options, Importer* importer) {
  std::vector<Statement> statements;
  int status = 0;
  if (!Kora::Facet::JT::ReadTestFile(jt_file, &statements, &status)) return status;
  // A reader that turns the file down answers its code before it hands anything over.
  for (const Statement& s : statements) {
    if (s.word == "answer") return static_cast<int>(Num(s, 0));
  }
  const JT2QV_import_options defaults;
  Reader(options ? *options : defaults, jt_file, importer, Kora::Facet::JT::AskPartOfReaderHandle(partition))
      .Run(statements);
  return 0;
}

uint32_t ContentsFlag(const std::string& word) {
  if (word == "jtbrep") return 1;
  if (word == "kernelbrep") return 2;
  if (word == "pmi") return 4;
  if (word == "refgeom") return 8;
  if (word == "refsets") return 16;
  return 0;
}

// What a reader's partition import records on a part it read: the details record (version 2, the
// file's time, facets, the file's B-rep and name) and the file read with its facets.
void RecordDetails(tag_t part, const char* jt_file, uint32_t contents, int smart_lw_bodies, int bodies) {
  struct stat st{};
  const long long time = stat(jt_file, &st) == 0 ? static_cast<long long>(st.st_mtime) : 0;
  const bool brep = (contents & 3u) != 0;
  const std::string record = "2|" + std::to_string(time) + "|0|1|" + (brep ? "1" : "0") + "|" + jt_file;
  const bool was_transient = PART_set_transient_mod(part);
  Kora::Attr::SetUserAttribute(part, Kora::Attr::Desc(Kora::UString("QKII_JT_DETAILS"), Kora::Attr::String),
                               Kora::Attr::Attr::MakeString(Kora::UString(record)));
  if (!was_transient) PART_clear_transient_mod(part);
  Kora::Part::ForeignData* data = Kora::Part::EstablishForeignData(part);
  const uint32_t held = data->HasJtImportedState() ? data->GetJtImportedState() : 0;
  data->SetJtImportedState(held | 3u);
  // 1 every body of the file is smart lightweight, 2 some are, 3 none.
  if (bodies > 0) data->SetJtSmartLWState(smart_lw_bodies == 0 ? 3u : smart_lw_bodies != bodies ? 2u : 1u);
}

int ImportIntoPart(tag_t part, const char* jt_file, void* partition, bool record_details) {
  std::vector<Statement> statements;
  int status = 0;
  // The file is read through the partition, which may read a copy of it (one data management holds).
  const char* read = Kora::Facet::JT::FileOfReaderHandle(partition);
  if (!Kora::Facet::JT::ReadTestFile(read != nullptr ? read : jt_file, &statements, &status)) return status;
  uint32_t contents = 0;
  int bodies = 0;
  int smart_lw_bodies = 0;
  for (const Statement& s : statements) {
    if (s.word == "brep") {
      ++bodies;
      if (HasWord(s, "smartlw")) ++smart_lw_bodies;
    } else if (s.word == "contents") {
      uint32_t flags = 0;
      for (const std::string& w : s.args) flags |= ContentsFlag(w);
      Kora::Part::EstablishForeignData(part)->SetJtFileContentsCache(flags);
      contents = flags;
    } else if (s.word == "version") {
      const std::string text = std::to_string(static_cast<int>(Num(s, 0))) + "|" + std::to_string(static_cast<int>(Num(s, 1)));
      Kora::Attr::SetUserAttribute(part, Kora::Attr::Desc(Kora::UString("QKII_JT_FILE_VERSION"), Kora::Attr::String),
                                   Kora::Attr::Attr::MakeString(Kora::UString(text)));
    } else if (s.word == "refset" && !s.args.empty()) {
      // A reference set of the file: the part gets it with the kinds of JT data its members are,
      // so that a later load for the set knows what to read.
      const tag_t ref_set = REFSET_establish_refset(part, s.args[0].c_str(), nullptr);
      int kinds = 0;
      if (HasWord(s, "lightweight")) kinds |= Kora::Assy::ReferenceSet::JtLightweight;
      if (HasWord(s, "brep")) kinds |= Kora::Assy::ReferenceSet::JtBrep;
      if (HasWord(s, "wireframe")) kinds |= Kora::Assy::ReferenceSet::JtWireframe;
      if (ref_set != NULL_TAG && kinds != 0) Kora::Assy::ReferenceSet::AddJtMemberKinds(ref_set, kinds);
    }
  }
  // A part that holds the file's facets already (reopened, or read again) keeps those it has.
  const Kora::Part::ForeignData* data = Kora::Part::AskForeignData(part);
  const bool held = data != nullptr && data->HasJtImportedState() && (data->GetJtImportedState() & 2u) != 0;
  if (!held) Kora::Facet::JT::MakeTestFacetModels(part, statements);
  if (record_details) RecordDetails(part, jt_file, contents, smart_lw_bodies, bodies);
  return 0;
}

const JT2QV_module_interface kInterface = {Import, ImportIntoPart};

}  // namespace

extern "C" __attribute__((visibility("default"))) void* JT2QV_init_module(int interface_version) {
  if (interface_version != JT2QV_INTERFACE_VERSION) return nullptr;
  return const_cast<JT2QV_module_interface*>(&kInterface);
}
