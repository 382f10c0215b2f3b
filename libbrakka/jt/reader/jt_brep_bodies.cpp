// The JT importer's precise bodies: each batch of the module's kernel bodies becomes host solids
// of the part (sheets merged into one disjoined body where asked), transformed, given the file's
// density, the kernel colours of their faces, a feature set and a name, put on the layer and in
// reference sets, and marked JT-derived.
#include <es_density.h>
#include <es_solid_colors.h>
#include <es_solid_create.h>
#include <es_solids.h>
#include <es_translucency.h>
#include <facet/facet_jt_interop.h>
#include <facet/facet_topols.h>
#include <gemkor/qw_attrib.h>
#include <gemkor/qw_body.h>
#include <gemkor/qw_entity.h>
#include <gemkor/qw_part.h>
#include <gemkor/qw_session.h>
#include <gemkor/qw_simplify.h>
#include <jt2qv.h>
#include <jt_derived.h>
#include <kora/attr.h>
#include <kora/attr_inheritance.h>
#include <kora/body_heal.h>
#include <kora/bref.h>
#include <kora/cfi_files.h>
#include <kora/checksum_stream.h>
#include <kora/cm_modelling.h>
#include <kora/cm_qk_bodies.h>
#include <kora/env.h>
#include <kora/error.h>
#include <kora/es_entity_display.h>
#include <kora/feature_sets.h>
#include <kora/monikers.h>
#include <kora/obj_names.h>
#include <kora/object_naming.h>
#include <kora/part.h>
#include <kora/part_foreign.h>
#include <kora/pman.h>
#include <kora/qx_jt_att.h>
#include <kora/rdebug.h>
#include <kora/refset.h>
#include <kora/refset_names.h>
#include <kora/rm.h>
#include <kora/undo_qg.h>
#include <kora/undo_qg_kernel.h>
#include <legacy_attr.h>
#include <qx_display_attributes.h>
#include <qx_table.h>
#include <uico.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "jt/reader/jt_brep_internal.h"

namespace Kora::Jt2qv {

namespace Brep {

namespace {

// Process-wide choices, filled in on first use. An empty disjoined_enabled and a false sheets_read
// both mean not yet worked out, so a value of false can be told from one nobody has asked for.
struct Options {
  std::optional<bool> disjoined_enabled;
  bool sheets_read = false;
  bool merge_qy_sheets = false;
  // A batch merges when it has more sheets than this, so 1 lets two sheets merge.
  int qy_threshold = 1;
};
Options& Opts() {
  static Options options;
  return options;
}

bool DisjoinedBodiesEnabled() {
  // The stored answer also keeps the log line to one per process, until ResetOptions empties it.
  // Merging stays on unless the variable says NO, in upper or lower case.
  if (!Opts().disjoined_enabled) {
    static const System::EnvironmentVariable variable("QKII_JT2QV_CREATE_DISJOINED_BODY");
    Opts().disjoined_enabled = !variable.HasValueNoCase("NO");
    ERROR_lprintf(*Opts().disjoined_enabled ? "JT_interop: Creation of disjoined bodies is enabled\n"
                                            : "JT_interop: Creation of disjoined bodies is disabled\n");
  }
  return *Opts().disjoined_enabled;
}

void ReadMergeQySheets() {
  if (Opts().sheets_read) return;
  // Set before the variable is tested, so that finding it unset is remembered too and later
  // batches return at once.
  Opts().sheets_read = true;
  static const System::EnvironmentVariable variable("QKII_JT2QV_MERGE_QY_SHEETS");
  if (!variable.IsSet()) return;
  const std::string value = variable.GetValue();
  // Setting the variable is enough to turn merging on, whatever its text. With "5" the threshold
  // becomes 5 and it takes six sheets to merge; with "abc" or "0" it stays at 1.
  Opts().merge_qy_sheets = true;
  char* end = nullptr;
  const long n = std::strtol(value.c_str(), &end, 10);
  // A text that is no number, or a number of one or less, merges any two sheets; a number too big
  // for an int still means a threshold no batch reaches.
  if (end != value.c_str() && n > 1) Opts().qy_threshold = static_cast<int>(std::min<long>(n, INT_MAX));
  ERROR_lprintf("JT2QV: QKII_JT2QV_MERGE_QY_SHEETS is set to %s \n", value.c_str());
}

// The body that stands for its first region when combining (sheets may have none here).
int FirstRegionOrBody(int body) {
  int n = 0;
  int* regions = nullptr;
  QW_BODY_ask_regions(body, &n, &regions);
  // The region is read out before the array goes back to the kernel, which allocated it.
  const int region = n > 0 ? regions[0] : body;
  QW_MEMORY_free(regions);
  return region;
}

// Simplifies the sheets as the customer default asks: 1 the kernel's own simplification, 2 the
// host's body healing; other values leave them as they are.
void SimplifySheets(const std::vector<int>& sheets) {
  int mode = 0;
  // Modes 1 and 2 are let through and nothing else, so the else branch in the loop can take mode 2
  // for granted.
  if (PMAN_ask_int("Gateway_JT_brep_simplification", &mode) != 0 || (mode != 1 && mode != 2)) return;
  int simplified = 0;
  for (int sheet : sheets) {
    int n = 0;
    int code = 0;
    if (mode == 1) {
      code = QW_BODY_simplify_geom(sheet, QW_LOGICAL_true, &n);
    } else {
      const BODY_HEAL_simplify_options_s options;
      code = BODY_HEAL_simplify(sheet, &options, &n);
    }
    // A sheet counts as simplified if the call succeeded and reported at least one change. A
    // failure on one sheet does not stop the others.
    if (code == 0 && n > 0) ++simplified;
  }
  ERROR_lprintf("+++ Simplified %d out of %d bodies\n", simplified, static_cast<int>(sheets.size()));
}

// 0 when the target could not be copied.
int CombineSheets(const std::vector<int>& sheets, bool copy) {
  // Runs before any copying, so that the target and the copies below take over the simplified
  // geometry.
  SimplifySheets(sheets);
  // The first sheet becomes the target the others are combined into. Without `copy` it is the
  // caller's own body that grows; with it, a duplicate in its own partition.
  const int target = copy ? CopyIntoNewPartition(sheets[0]) : sheets[0];
  if (target == 0) return 0;
  std::vector<int> copies;
  // Starts at 1 because sheet 0 is the target. These sheets are copied whatever `copy` says, so
  // the bodies handed to the combine call are never the caller's own.
  for (size_t i = 1; i < sheets.size(); ++i) {
    int c = 0;
    if (const int code = QW_ENTITY_copy(sheets[i], &c); code == 0) {
      copies.push_back(c);
    } else {
      ERROR_lprintf("+++ Could not copy sheet body %d to combine it (error %d): it is left out\n", sheets[i], code);
    }
  }
  if (!copies.empty()) {
    QW_REGION_combine_bodies(FirstRegionOrBody(target), static_cast<int>(copies.size()), copies.data());
  }
  if (sheets.size() > 1) {
    int attrib = 0;
    QW_ATTRIB_create_empty(target, DisjoinedBodyAttdef(), &attrib);
  }
  return target;
}

}  // namespace

int DisjoinedBodyAttdef() { return QX_JT_ATT_GetDisjoinedBodyTrackingAttdef(); }

int CopyIntoNewPartition(int body) {
  int copy = 0, partition = 0;
  // Never the module's body itself: the clean-up deletes that, and a solid made of it would be left
  // without its kernel body.
  if (const int code = QW_ENTITY_copy(body, &copy); code != 0) {
    ERROR_lprintf("+++ Could not copy body %d (error %d): it is not imported\n", body, code);
    return 0;
  }
  // If no partition can be created, the copy stays where the kernel made it and is still returned:
  // only a failed copy gives 0.
  if (UNDO_QG_create_partition(&partition) == 0) UNDO_CM_move_body_partition(copy, partition);
  return copy;
}

// The type decides which switch applies, then the sheets are counted. For example, solid 10, sheet
// 11, wire 12 and sheet 13 with a threshold of 1 give two bodies: 10, then 11 combined with 13. No
// value and an empty vector differ: the first tells the caller to prepare the bodies itself, the
// second that nothing usable was left after merging.
std::optional<std::vector<int>> MergeSheets(JT2QV_brep_type_t type, bool disjoined, int count, const int* bodies,
                                            bool copy) {
  int threshold = 1;
  if (type == JT2QV_jt_brep && disjoined) {
    if (!DisjoinedBodiesEnabled()) return std::nullopt;
  } else if (type == JT2QV_qy_brep) {
    ReadMergeQySheets();
    if (!Opts().merge_qy_sheets) return std::nullopt;
    threshold = Opts().qy_threshold;
  } else {
    return std::nullopt;
  }
  std::vector<int> sheets, others;
  // Whatever is not a sheet goes to `others`, wires included, so the count tested next is of
  // sheets alone.
  for (int i = 0; i < count; ++i) (BodyType(bodies[i]) == QW_BODY_type_sheet_c ? sheets : others).push_back(bodies[i]);
  // Strictly more than the threshold is needed: at 5, five sheets stay separate and six are
  // merged.
  if (static_cast<int>(sheets.size()) <= threshold) return std::nullopt;
  std::vector<int> merged;
  for (int body : others) {
    if (BodyType(body) == QW_BODY_type_wire_c) continue;
    const int kept = copy ? CopyIntoNewPartition(body) : body;
    if (kept != 0) merged.push_back(kept);
  }
  if (const int combined = CombineSheets(sheets, copy); combined != 0) merged.push_back(combined);
  return merged;
}

int BodyType(int body) {
  int type = 0;
  QW_BODY_ask_type(body, &type);
  return type;
}

UString NameAttribute(tag_t solid) {
  Attr::Attr value;
  if (Attr::GetUserAttribute(solid, Attr::Desc(UString("Name"), Attr::String), &value)) return value.GetString();
  return {};
}

void NoteFacetAssociativity(tag_t part, VisPartNode* node, const std::vector<int>& bodies) {
  // Nodes and bodies are paired by position, so the bodies must come in the order of the nodes the
  // split returns.
  if (node == nullptr || bodies.empty()) return;
  // Gives false when the node has no subfile id or the part refuses the pairing, which ends the
  // loop over several bodies below.
  auto note = [&](VisPartNode* one, int body) {
    const unsigned id = FACET_JT_ask_subfile_id(one);
    return id != 0 && PART_note_facet_body_associativity(part, id, 1, 1, &body);
  };
  static const System::EnvironmentVariable dont_split("QKII_JT2QV_DONT_ALLOW_MULTI_BODY_VISPART_SPLIT");
  if (bodies.size() == 1) {
    note(node, bodies[0]);
  } else if (RDEBUG_ask_flag("JT_interop_dont_split_vispartnode", 1) == 0 && !dont_split.IsSet()) {
    const std::vector<VisPartNode*> nodes = FACET_JT_split_vis_part_node(node);
    // With unequal counts the pairing by position would tie facets to the wrong kernel bodies or
    // run past the end of the vector, so none is noted.
    if (nodes.size() != bodies.size()) {
      ERROR_report_assertion(__FILE__, __LINE__,
                             "Splitting of VisPartNode &%p did not result in the correct number of VisPartNodes. "
                             "Expected %d found %d",
                             static_cast<void*>(node), static_cast<int>(bodies.size()), static_cast<int>(nodes.size()));
      return;
    }
    for (size_t i = 0; i < nodes.size(); ++i) {
      // Stops at the first refusal; pairs noted before it remain.
      if (!note(nodes[i], bodies[i])) break;
    }
  }
}

// Clears the marks for options already read along with their values, so the next batch works them
// out again.
void ResetOptions() { Opts() = Options{}; }

void LogAttributes(const char* what, int entity) {
  int n = 0;
  int* attribs = nullptr;
  QW_ENTITY_ask_attribs(entity, 0, &n, &attribs);
  // Copied so that the kernel's array can be released before the further kernel calls in the loop.
  const std::vector<int> list(attribs, attribs + n);
  QW_MEMORY_free(attribs);
  ERROR_lprintf("+++ %s %d has %d attributes\n", what, entity, n);
  for (int attrib : list) {
    int attdef = 0;
    char* name = nullptr;
    int cls = 0, n_fields = 0;
    int* fields = nullptr;
    // `name` stays null when the definition cannot be found, and the log then shows <unknown>.
    if (QW_ATTRIB_ask_attdef(attrib, &attdef) == 0) QW_ATTDEF_ask(attdef, &name, &cls, &n_fields, &fields);
    ERROR_lprintf("+++     attribute %d: %s\n", attrib, name != nullptr ? name : "<unknown>");
    QW_MEMORY_free(name);
    QW_MEMORY_free(fields);
  }
}

void LogBodyDetails(int body) {
  LogAttributes("body", body);
  int n = 0;
  int* faces = nullptr;
  QW_BODY_ask_faces(body, &n, &faces);
  const std::vector<int> list(faces, faces + n);
  QW_MEMORY_free(faces);
  for (int face : list) {
    LogAttributes("face", face);
    MONIKER_face_id_s moniker;
    if (MONIKER_face_ask_face_id(face, &moniker)) {
      ERROR_lprintf("+++     moniker %d %d %s\n", moniker.first, moniker.second, moniker.text.c_str());
    }
  }
}

}  // namespace Brep

namespace {

bool Debug(const char* token) { return RDEBUG_ask_flag(token, 1) != 0; }

void UseBodyPartition(int body) {
  int partition = 0;
  // The current partition is left as it was when the body's cannot be found or is 0.
  if (QW_ENTITY_ask_partition(body, &partition) == 0 && partition != 0) UNDO_QG_set_current_partition(partition);
}

// Face colours of a new solid from its kernel faces: one palette look-up per run of equal colours.
void ColourFaces(tag_t solid, int kernel_body) {
  int n = 0;
  int* faces = nullptr;
  QW_BODY_ask_faces(kernel_body, &n, &faces);
  // No palette index chosen yet, which forces a look-up for the first coloured face.
  int colour = -1;
  double last[3] = {0, 0, 0};
  bool body_coloured = false;
  for (int i = 0; i < n; ++i) {
    double rgb[3];
    if (QX_get_color(faces[i], rgb)) {
      // Compared with the last colour looked up, not with all earlier ones: faces coloured red,
      // red, blue, red cost three look-ups. Uncoloured faces in between do not end a run.
      if (colour == -1 || std::fabs(rgb[0] - last[0]) > 1e-10 || std::fabs(rgb[1] - last[1]) > 1e-10 ||
          std::fabs(rgb[2] - last[2]) > 1e-10) {
        colour = UICO_ask_closest_color(0, rgb, 1);
        for (int c = 0; c < 3; ++c) last[c] = rgb[c];
      }
      unsigned int face = 0;
      QX_look_checking(faces[i], &face);
      ES_write_face_color(face, colour);
      // The body takes the colour of its first coloured face. If no face has one, the body colour
      // is not written.
      if (!body_coloured) {
        ES_write_body_color(solid, colour, false);
        body_coloured = true;
      }
    }
    // Asked for separately from the colour, since a face may carry either without the other.
    int translucency = 0;
    if (QX_get_translucency(faces[i], &translucency)) {
      unsigned int face = 0;
      QX_look_checking(faces[i], &face);
      ES_write_translucency(face, translucency);
    }
  }
  QW_MEMORY_free(faces);
  if (Debug("JT_interop_brep_body_detailed")) Brep::LogBodyDetails(kernel_body);
}

// Writes the kernel body of the solid to a transmit file in the temporary directory, for a look
// at what the reader handed in.
void DumpKernelBody(tag_t part, tag_t solid) {
  int body = ES_solid_ask_gemkor_tag(solid);
  const std::string leaf = std::filesystem::path(PART_ask_filename_of_part(part)).filename().string();
  char name[512];
  // snprintf cuts an overlong name to fit the buffer. The solid's subfile id at the end tells
  // apart the dumps of several solids of one part.
  std::snprintf(name, sizeof name, "JtInterop_QWBody_%s_%u", leaf.c_str(), TAG_ask_sub_file_id_of_tag(solid));
  const std::string file = (std::filesystem::path(CFI_ask_temporary_directory()) / name).string();
  ERROR_lprintf("Dumping Gemkor Body for SolidBody{%u} in file {%s}\n", solid, file.c_str());
  if (const int code = QW_PART_transmit(1, &body, file.c_str(), nullptr); code != 0) {
    ERROR_lprintf("+++ Could not transmit body %d to %s (error %d)\n", body, file.c_str(), code);
  }
}

// Names the solid's faces after the monikers their source system gave them.
void NameFacesFromMonikers(tag_t solid) {
  int n = 0;
  int* faces = nullptr;
  QW_BODY_ask_faces(ES_solid_ask_gemkor_tag(solid), &n, &faces);
  const std::vector<int> kernel_faces(faces, faces + n);
  QW_MEMORY_free(faces);
  for (int kernel_face : kernel_faces) {
    MONIKER_face_id_s moniker;
    if (!MONIKER_face_ask_face_id(kernel_face, &moniker)) continue;
    unsigned int face = 0;
    QX_look_checking(kernel_face, &face);
    // The kernel face has no host face to name.
    if (face == 0) continue;
    // Numbers 12 and 3 with the text "abc" give "FACE MONIKER 12 3 abc", which is put in upper
    // case below. Without a text the name ends after the second number.
    std::string text = "FACE MONIKER " + std::to_string(moniker.first) + " " + std::to_string(moniker.second);
    if (!moniker.text.empty()) text += " " + moniker.text;
    UString upper;
    if (NAME_validate_and_uppercase_name(UString(text), &upper) == 0) {
      OM_set_object_name(face, upper.utf8_str());
      ERROR_lprintf("assigned face %u name %s\n", face, upper.utf8_str());
    } else {
      OM_set_object_name(face, "BAD NAME SEE SYSLOG");
      ERROR_lprintf("Failed to assign face name %s\n", text.c_str());
    }
    const tag_t shown = face;
    at020(&shown);
  }
}

}  // namespace

void Importer::PreProcessBreps(const char* first, const char* second, JT2QV_brep_type_t type, int body_count,
                               const int* bodies) {
  // The tracking attributes must be on the bodies before their batch copies them.
  if (body_count > 0 && type == JT2QV_qy_brep) {
    Part::Jt2qvUtils::ApplyJtTrackingAttributes(Part::Jt2qvUtils::BodyVector(bodies, bodies + body_count), m_part,
                                                first != nullptr ? first : "", second != nullptr ? second : "");
  }
}

// Wraps one batch: picks the way it is imported and keeps the map of kernel to facet bodies empty
// before and after. A failure leaves as an exception, so the return value is always 0.
int Importer::ProcessBreps(const char* datastore, int unused, int body_count, const int* bodies, bool have_solids,
                           const double transform[16], VisPartNode* node, bool disjoined, bool as_interop_feature,
                           JT2QV_brep_type_t type, const RefsetNameSet& refsets, bool request_check,
                           const Attr::DescVector& descs, const Attr::AttrVector& values) {
  // This debug flag forces the simple way, whatever the caller asked for; PostProcessBreps tests
  // the same flag to name the faces.
  if (Debug("JT_moniker_face_names")) as_interop_feature = false;
  // The call empties the map as well as telling whether it held anything, so after the report the
  // batch goes on with a clean one.
  if (FACET_empty_qw_body_to_facet_body_map()) {
    ERROR_report_assertion(__FILE__, __LINE__, "The map of kernel bodies to facet bodies was not empty before a batch");
  }
  try {
    // The batch writes many attributes on its solids: their inheritors update once, after it.
    const Attr::ScopedChangePropagationLock lock;
    if (as_interop_feature) {
      ProcessBrepsForInteropFeature(datastore, unused, body_count, bodies, have_solids, transform, node, disjoined,
                                    type, refsets, request_check, descs, values);
    } else {
      ProcessBrepsForSimpleFeature(datastore, unused, body_count, bodies, have_solids, transform, node, disjoined, type,
                                   refsets, request_check, descs, values);
    }
  } catch (Error::Exception& error) {
    // The lock has been released by now, as it belongs to the try block. The map is emptied here
    // too, or the next batch would start with this one's leftovers.
    error.AddSourcePlace(__FILE__, __LINE__);
    FACET_empty_qw_body_to_facet_body_map();
    throw;
  }
  FACET_empty_qw_body_to_facet_body_map();
  return 0;
}

// Turns the batch into a list of kernel bodies to work on, makes or finds a solid for each, then
// does what concerns the batch as a whole: name, feature set, reference sets and material. With
// `have_solids` the solids exist already, so copying, transform, density, colours, layer and
// reference sets are left alone.
int Importer::ProcessBrepsForSimpleFeature(const char*, int, int body_count, const int* bodies, bool have_solids,
                                           const double transform[16], VisPartNode* node, bool disjoined,
                                           JT2QV_brep_type_t type, const RefsetNameSet& refsets, bool request_check,
                                           const Attr::DescVector& descs, const Attr::AttrVector& values) {
  if (body_count <= 0) return 0;
  // Once a batch has asked for the check, later batches that do not ask cannot withdraw it.
  m_requestBodyCheck = m_requestBodyCheck || request_check;
  const std::optional<std::vector<int>> merged = Brep::MergeSheets(type, disjoined, body_count, bodies, true);

  std::vector<int> work = merged.value_or(std::vector<int>{});
  for (int i = 0; i < body_count; ++i) {
    // Records the body as handed in, not its copy, and does so before the tests that skip wires
    // and merged batches.
    if (!have_solids) m_kernelBodiesSeen.insert(bodies[i]);
    if (Brep::BodyType(bodies[i]) == QW_BODY_type_wire_c) {
      ERROR_lprintf("QW body %d has body type: %s.  Ignoring this body.\n", bodies[i], "QW_BODY_type_wire_c");
      continue;
    }
    // After a merge the work list is complete; the loop goes on just to record the bodies and log
    // the wires.
    if (merged) continue;
    const int body = have_solids ? bodies[i] : Brep::CopyIntoNewPartition(bodies[i]);
    if (body != 0) work.push_back(body);
  }
  const int m = static_cast<int>(work.size());
  if (Debug("JT_interop_detailed")) {
    for (int i = 0; i < m; ++i) {
      int cls = 0;
      const int code = QW_ENTITY_ask_class(work[i], &cls);
      ERROR_lprintf("+++ body %d (%d of %d) has class %d (error: %d)\n", work[i], i + 1, m, cls, code);
    }
  }
  // Reached when the batch held nothing but wires, or when no body could be copied.
  if (m == 0) return 0;
  if (!have_solids) {
    // Must come before the loop below, which reads the density from the kernel body and carries it
    // over to the solid.
    ApplyJtDensityToBodies(m, work.data(), type);
    // This may replace m_jtDensity with the body's own value, which AssignMaterialToBodies then
    // uses at the end of the batch.
    if (m_hasJtDensity && type == JT2QV_qy_brep && m == 1) CompareJtAndBodyDensities(work[0]);
  }
  // Stays 0 if no transform is made, and the loop takes 0 to mean that the bodies are already in
  // place.
  int kernel_transform = 0;
  if (!have_solids) CreateTransform(transform, &kernel_transform);
  // A merged batch is left out because it has fewer bodies than were handed in, so the node's
  // facet bodies no longer match them one to one.
  if (type == JT2QV_qy_brep && !merged) Brep::NoteFacetAssociativity(m_part, node, work);

  std::vector<tag_t> solids, features;
  for (int i = 0; i < m; ++i) {
    int body = work[i];
    unsigned int solid = 0;
    int failure = 0;
    if (have_solids) {
      qxlook(&body, &solid);
      UseBodyPartition(body);
      CM__create_unparametrized_frec(true, &body, &failure);
    } else {
      // The body is moved while it is still a bare kernel body, before es7000 gives it a solid.
      if (kernel_transform != 0) TransformBody(body, kernel_transform);
      UseBodyPartition(body);
      // Read before the solid is made and written back afterwards, to the solid's kernel body and
      // to its bref. The starting value of -1 stands for no density, and just a value above 0 is
      // written back.
      double density = -1.0;
      ES_ask_gemkor_body_density(body, &density);
      es7000(&body, &solid);
      failure = ui_add_cmod_data(body);
      // The stand-alone creation data of an imported body names no feature: it gets its own.
      if (failure == 0 && solid != 0 && BREF_ask_bref_of_eidbody(solid) == NULL_TAG) {
        CM__create_unparametrized_frec(true, &body, &failure);
      }
      if (density > 0.0 && solid != 0) {
        ES_set_gemkor_body_density(ES_solid_ask_gemkor_tag(solid), density);
        if (const tag_t bref = BREF_ask_bref_of_eidbody(solid); bref != NULL_TAG) {
          BREF_set_density_of_bref(bref, density, true);
        }
      }
    }
    if (failure != 0 && Debug("JT_interop_detailed")) {
      ERROR_lprintf("  [%d] %d : ifail %d: QK body %u\n", i, body, failure, static_cast<unsigned>(body));
    }
    // A body that gave no solid is dropped from the lists here, but it still counts in `m`.
    if (solid == 0) continue;
    if (!have_solids) {
      ColourFaces(solid, body);
      FACET_inherit_facet_topol_from_qw_body_of_solid(solid);
    }
    solids.push_back(solid);
    const tag_t bref = BREF_ask_bref_of_eidbody(solid);
    // Solids without a bref add no feature, so `features` can be shorter than `solids` and the two
    // must not be matched by index.
    if (bref != NULL_TAG) features.push_back(BREF_ask_root_feature(bref));
    if (!have_solids) {
      if (m_layer != 0) ES_set_layer(solid, m_layer);
      PART_mark_entity_as_jt_derived(solid);
    }
    // Bodies that were in the part before the import are not registered as new, so
    // PostProcessBreps, which walks the new ones, passes them by.
    if (!AskBodiesAlreadyPresent()->Contains(solid)) {
      AskNewBodies()->Insert(solid);
      AskColouredBodies()->Insert(solid);
    }
  }
  // One transform serves all bodies of the batch, so it can go only after the loop.
  if (kernel_transform != 0) QW_ENTITY_delete(1, &kernel_transform);

  UString name;
  if (!have_solids) {
    name = PART_jt_add_attributes(static_cast<int>(solids.size()), solids.data(), descs, values);
  } else {
    KORA_ASSERT(descs.empty() && values.empty());
    if (!solids.empty()) name = Brep::NameAttribute(solids[0]);
  }
  // Tests the number of bodies worked on, not of solids made: a batch of two that gave one feature
  // still gets a set.
  if (m > 1 && !features.empty()) {
    const tag_t set = FSET_create_feature_set(m_part, name.utf8_str(), features, {});
    if (set != NULL_TAG) PART_mark_entity_as_jt_derived(set);
  }
  for (tag_t feature : features) OM_set_object_name(feature, name.utf8_str());
  if (!have_solids) {
    AddSolidsToRefsets(refsets, static_cast<int>(solids.size()), solids.data());
    AssignMaterialToBodies(static_cast<int>(solids.size()), solids.data());
  }
  return 0;
}

void Importer::AddSolidsToRefsets(const RefsetNameSet& refsets, int count, const tag_t* solids) {
  std::vector<tag_t> remaining;
  // Solids that were in the part before the import keep their reference sets as they are.
  for (int i = 0; i < count; ++i) {
    if (!AskBodiesAlreadyPresent()->Contains(solids[i])) remaining.push_back(solids[i]);
  }
  const tag_t model = REFSET_ask_model(m_part);
  // Neither the batch nor the part knows JT reference sets: the new solids go into the model set,
  // if there is one, and nothing else is done.
  if (refsets.empty() && !PART_has_jt_refsets(m_part)) {
    if (model != NULL_TAG) {
      for (tag_t solid : remaining) OCC_add_to_reference_set(model, solid, false);
    }
    return;
  }
  bool names_model = false;
  for (const UString& name : refsets) {
    names_model = names_model || (model != NULL_TAG && name == UString(OCC_ask_ref_set_name(model)));
  }
  // Solids stay in the model set only if the batch names it. With the names A and B and a model
  // set called MODEL, a new solid leaves MODEL and joins A and B. With no names in a part that has
  // JT reference sets, it leaves the model set and joins none.
  if (!names_model && model != NULL_TAG) {
    for (tag_t solid : remaining) {
      if (OCC_ref_set_member(model, solid)) OCC_delete_from_ref_set(model, solid);
    }
  }
  for (const UString& name : refsets) {
    for (tag_t solid : remaining) OCC_add_to_named_reference_set(m_part, name.utf8_str(), solid);
  }
}

void Importer::PostProcessBreps(JT2QV_brep_type_t type) {
  std::vector<tag_t> solids;
  // Walks all bodies registered as new so far, not just those of the last batch.
  for (tag_t body : AskNewBodies()->Members()) {
    int entity_type = 0, subtype = 0;
    RM_ask_entity_type_and_subtype(body, &entity_type, &subtype);
    if (entity_type != 70 || subtype != 0) continue;
    solids.push_back(body);
    // This also reaches new solids from a `have_solids` batch, whose layer
    // ProcessBrepsForSimpleFeature does not set.
    if (m_layer != 0) ES_set_layer(body, m_layer);
  }
  if (Debug("JT_interop_ps_body_dump")) {
    for (tag_t solid : solids) DumpKernelBody(m_part, solid);
  }
  if (Debug("JT_moniker_face_names")) {
    for (tag_t solid : solids) NameFacesFromMonikers(solid);
  }
  if (!solids.empty()) {
    Part::EstablishJtReferenceManager(m_part)->ProcessSolidRefIdAttributes(solids, type == JT2QV_qy_brep);
  }
}

}  // namespace Kora::Jt2qv
