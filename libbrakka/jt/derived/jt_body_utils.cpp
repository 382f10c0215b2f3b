// Kernel-body utilities of JT import: the JT density, the tracking attributes that later updates
// find bodies by, kernel transforms of JT matrices, and body transforms that report what went
// wrong instead of raising.
#include <es_density.h>
#include <gemkor/ki.h>
#include <gemkor/qw_attrib.h>
#include <gemkor/qw_body.h>
#include <gemkor/qw_body_transform.h>
#include <gemkor/qw_entity.h>
#include <gemkor/qw_geom.h>
#include <gemkor/qw_session.h>
#include <jt_derived.h>
#include <kora/env.h>
#include <kora/error.h>
#include <kora/local_ops.h>
#include <kora/mach.h>
#include <kora/monikers.h>
#include <kora/mtx4.h>
#include <kora/part_state.h>
#include <kora/qx_jt_att.h>
#include <kora/rdebug.h>

#include <map>
#include <string>
#include <vector>

#include "kernel/kernel_session.h"

namespace Kora::Part {

namespace {

// A definition of 0 stands for one the session does not have, and nothing is done for it. The same
// call serves ReplaceAttribute, which makes a new attribute afterwards, and callers that only want
// the old ones gone, such as the disjoined-body mark in ApplyJtTrackingAttributes.
void DeleteAttributes(int owner, int attdef) {
  if (attdef == 0) return;
  int n = 0;
  int* attribs = nullptr;
  if (QW_ENTITY_ask_attribs(owner, attdef, &n, &attribs) != 0) return;
  // An attribute left behind would stand beside its replacement, and a later update would find
  // the body or face by the stale one.
  if (n > 0 && QW_ENTITY_delete(n, attribs) != 0) {
    ERROR_report_assertion(__FILE__, __LINE__, "All %d attributes of definition %d on entity %d deleted", n, attdef,
                           owner);
  }
  QW_MEMORY_free(attribs);
}

// Writes of tracking-attribute fields: a field the kernel refuses would leave the body stamped
// with an empty attribute that later updates take for a real one, so the failure is severe.
[[noreturn]] void RaiseFieldWriteFailure(int error, int attrib, int field) {
  // Kernel codes are shifted by SYS_GEMKOR_ERROR_BASE before they are raised, so a kernel error 5
  // travels as base + 5; the text keeps the bare kernel number.
  ERROR_severe(__FILE__, __LINE__, SYS_GEMKOR_ERROR_BASE + error,
               "Failed to write field %d of tracking attribute %d: kernel error %d", field, attrib, error);
}

// The kernel's setters return 0 on success, so the condition holds just for a refusal. The text is
// passed as a C string and therefore ends at its first zero byte.
void WriteText(int attrib, int field, const std::string& text) {
  if (const int error = QW_ATTRIB_set_ustring(attrib, field, text.c_str())) RaiseFieldWriteFailure(error, attrib, field);
}

// The value goes in as an array of length one, which is why readers such as AssignMonikerGuids
// take element [0].
void WriteInt(int attrib, int field, int value) {
  if (const int error = QW_ATTRIB_set_ints(attrib, field, 1, &value)) RaiseFieldWriteFailure(error, attrib, field);
}

void WriteDouble(int attrib, int field, double value) {
  if (const int error = QW_ATTRIB_set_doubles(attrib, field, 1, &value)) RaiseFieldWriteFailure(error, attrib, field);
}

// Deletes every attribute of the definition on the owner and makes one empty one in their place.
int ReplaceAttribute(int owner, int attdef) {
  // A result of 0 means there is nothing to write to, either because the definition is absent or
  // because the kernel made no attribute. Callers test for it before writing fields.
  if (attdef == 0) return 0;
  DeleteAttributes(owner, attdef);
  int attrib = 0;
  if (QW_ATTRIB_create_empty(owner, attdef, &attrib) != 0) return 0;
  return attrib;
}

// The names are string literals, so the result needs no freeing and can go straight into a log
// call.
const char* BodyTypeName(int type) {
  switch (type) {
    case QW_BODY_type_solid_c: return "QW_BODY_type_solid_c";
    case QW_BODY_type_sheet_c: return "QW_BODY_type_sheet_c";
    case QW_BODY_type_minimum_c: return "QW_BODY_type_minimum_c";
    case QW_BODY_type_wire_c: return "QW_BODY_type_wire_c";
    case QW_BODY_type_general_c: return "QW_BODY_type_general_c";
    case QW_BODY_type_acorn_c: return "QW_BODY_type_acorn_c";
    case QW_BODY_type_unspecified_c: return "QW_BODY_type_unspecified_c";
    case QW_BODY_type_empty_c: return "QW_BODY_type_empty_c";
    case QW_BODY_type_compound_c: return "QW_BODY_type_compound_c";
    default:
      ERROR_report_assertion(__FILE__, __LINE__, "Encountered unknown body type %d", type);
      return "UNKNOWN";
  }
}

// This only writes to the log. Each enquiry's own error code is printed with its result, because
// the body or the transform may be too damaged for the enquiry to answer.
void ReportFailedTransform(int error, int body, int transform) {
  ERROR_lprintf("+++ QW_BODY_transform_2: returned error code %d attempting to transform body %d\n", error, body);
  QW_TRANSF_sf_s sf{};
  if (QW_TRANSF_ask(transform, &sf) == 0) {
    double m[16];
    // Element i of the flat array is row i / 4, column i % 4, the reverse of the copy in
    // CreateTransform.
    for (int i = 0; i < 16; ++i) m[i] = sf.matrix[i / 4][i % 4];
    MTX4_lprintf("+++ This is the matrix used:", m);
  }
  int n_transform_faults = 0;
  const int transform_error = QW_TRANSF_check(transform, QW_LOGICAL_true, QW_LOGICAL_true, &n_transform_faults);
  ERROR_lprintf("+++ QW_TRANSF_check: returned error code %d and number of faults: %d\n", transform_error,
                n_transform_faults);
  // Zeroed so that a failed enquiry still leaves defined numbers for the two lines that print the
  // box.
  QW_BOX_s box{};
  const int box_error = QW_TOPOL_find_box(body, &box);
  ERROR_lprintf("+++ QW_TOPOL_find_box: returned error code %d and box:\n", box_error);
  ERROR_lprintf("+++      minimum: % g, % g, % g\n", box.coord[0], box.coord[1], box.coord[2]);
  ERROR_lprintf("+++      maximum: % g, % g, % g\n", box.coord[3], box.coord[4], box.coord[5]);
  int type = 0;
  const int type_error = QW_BODY_ask_type(body, &type);
  // BodyTypeName is called only for a type the kernel delivered; the initial 0 after a failed
  // enquiry could otherwise set off its assertion about unknown types.
  ERROR_lprintf("+++ QW_BODY_ask_type: returned error code %d and body type: %s\n", type_error,
                type_error == 0 ? BodyTypeName(type) : "UNKNOWN");
  int n_faults = 0;
  QW_BODY_check_fault_s* faults = nullptr;
  // Ten faults say enough of what is wrong with the body.
  QW_BODY_check_o_s check_options;
  check_options.max_faults = 10;
  const int check_error = QW_BODY_check(body, &check_options, &n_faults, &faults);
  ERROR_lprintf("+++ QW_BODY_check: returned error code %d and number of faults: %d\n", check_error, n_faults);
  for (int i = 0; i < n_faults; ++i) {
    ERROR_lprintf("+++ body %d: fault [%d] code %d entity 1 %d entity 2 %d\n", body, i, faults[i].state,
                  faults[i].entity, faults[i].entity_2);
  }
  QW_MEMORY_free(faults);
}

// Copies the kernel's array into a vector and frees it, so callers own nothing of the kernel's and
// may delete attributes while they loop. An empty result covers a definition of 0, a failed
// enquiry and an owner without such attributes alike.
std::vector<int> Attribs(int owner, int attdef) {
  int n = 0;
  int* attribs = nullptr;
  if (attdef == 0 || QW_ENTITY_ask_attribs(owner, attdef, &n, &attribs) != 0) return {};
  std::vector<int> out(attribs, attribs + n);
  QW_MEMORY_free(attribs);
  return out;
}

// The values of a field of an attribute, by the kernel's enquiry for the field's type.
template <class T>
std::vector<T> FieldValues(QW_ERROR_code_t (*ask)(int, int, int*, T**), int attrib, int field) {
  int n = 0;
  T* values = nullptr;
  if (ask(attrib, field, &n, &values) != 0) return {};
  std::vector<T> out(values, values + n);
  QW_MEMORY_free(values);
  return out;
}

// The element type is deduced from the enquiry handed over. A field that cannot be read gives an
// empty vector, so callers must test empty() before taking element [0].
std::vector<int> Ints(int attrib, int field) { return FieldValues(QW_ATTRIB_ask_ints, attrib, field); }
std::vector<double> Doubles(int attrib, int field) { return FieldValues(QW_ATTRIB_ask_doubles, attrib, field); }

std::string Text(int attrib, int field) {
  char* text = nullptr;
  if (QW_ATTRIB_ask_ustring(attrib, field, &text) != 0) return {};
  // The text is copied before the kernel's buffer is freed; a null text becomes an empty string.
  std::string out = text != nullptr ? text : "";
  QW_MEMORY_free(text);
  return out;
}

std::vector<int> Topology(int body, bool faces) {
  int n = 0;
  int* entities = nullptr;
  const int error = faces ? QW_BODY_ask_faces(body, &n, &entities) : QW_BODY_ask_edges(body, &n, &entities);
  if (error != 0) return {};
  std::vector<int> out(entities, entities + n);
  QW_MEMORY_free(entities);
  return out;
}

// Turns an unknown name into 0, the value that Attribs, DeleteAttributes and ReplaceAttribute all
// take for an absent definition.
int FindDefinition(const char* name) {
  int attdef = 0;
  return QW_ATTDEF_find(name, &attdef) == 0 ? attdef : 0;
}

using GuidTable = std::map<int, std::string>;

// The GUIDs the body's GUID table attributes list, by GUID index.
void CollectMonikerGuids(int body, int table_def, bool trace, GuidTable* table) {
  const std::vector<int> attribs = Attribs(body, table_def);
  if (trace) {
    ERROR_lprintf("GetMonikerGuids: Body{%d} has %d attributes of type MONIKER/GUID_TABLE_ATTRIB\n", body,
                  static_cast<int>(attribs.size()));
  }
  // Field 0 holds the GUID and field 2 its index. Entries are added to what the table already has,
  // and a repeated index takes the later GUID: index 3 listed by one body and again by the next
  // ends up with the second body's.
  for (int attrib : attribs) {
    const std::string guid = Text(attrib, 0);
    const std::vector<int> index = Ints(attrib, 2);
    if (index.empty() || guid.empty()) continue;
    (*table)[index[0]] = guid;
    if (trace) ERROR_lprintf("GetMonikerGuids: for Body{%d} adding guid{%s} at guidIndex{%d}\n", body, guid.c_str(), index[0]);
  }
}

// Gives each face of the body the GUID its moniker data name, with the face index, as the JT
// tracking attribute later updates find the face by.
void AssignMonikerGuids(int body, int data_def, const GuidTable& table, bool trace) {
  const int guid_def = QX_JT_ATT_GetMonikerGuidTrackingAttdef();
  const std::vector<int> faces = Topology(body, true);
  if (trace) ERROR_lprintf("AssignMonikerGuidAttributes: Body{%d} has %d faces\n", body, static_cast<int>(faces.size()));
  for (int face : faces) {
    // Done before the face's moniker data are looked at, so a face that has none now does not keep
    // a GUID from an earlier import.
    DeleteAttributes(face, guid_def);
    const std::vector<int> data = Attribs(face, data_def);
    if (data.empty()) continue;
    // Only the first data attribute decides: its field 0 is the GUID index and its field 1 the
    // face index. Further ones appear in the trace and have no other effect.
    const std::vector<int> guid_index = Ints(data[0], 0);
    const std::vector<int> face_index = Ints(data[0], 1);
    if (guid_index.empty() || face_index.empty()) continue;
    const auto found = table.find(guid_index[0]);
    // An index the table does not list still gets the face stamped, with an empty GUID and its
    // face index. With a table of indexes 1 and 2, a face naming index 7 ends up that way.
    const std::string guid = found != table.end() ? found->second : std::string();
    int attrib = 0;
    if (guid_def != 0 && QW_ATTRIB_create_empty(face, guid_def, &attrib) == 0) {
      WriteText(attrib, 0, guid);
      WriteInt(attrib, 1, face_index[0]);
    }
    // From here on there is only trace output; the face already has its attribute.
    if (!trace) continue;
    ERROR_lprintf("AssignMonikerGuidAttributes: Face{%d}, GuidIndex{%d}, FaceIndex{%d}\n", face, guid_index[0],
                  face_index[0]);
    if (data.size() < 2) continue;
    ERROR_lprintf("\t\t Face{%d} has more than 1 MONIKER/MONIKER_DATA_ATTRIB attributes specified\n", face);
    for (int other : data) {
      const std::vector<int> g = Ints(other, 0);
      const std::vector<int> f = Ints(other, 1);
      // In the trace -1 stands for a field that is empty or could not be read.
      const int gi = g.empty() ? -1 : g[0];
      const auto named = table.find(gi);
      ERROR_lprintf("\t\t GuidIndex{%d}, Guid{%s} and FaceIndex{%d}\n", gi,
                    named != table.end() ? named->second.c_str() : "", f.empty() ? -1 : f[0]);
    }
  }
}

// The body ids other systems gave the body become its JT body monikers.
void ApplyBodyMonikers(int body, int body_id_def) {
  // A body without foreign ids is left before anything is deleted, so body monikers it already has
  // stay.
  const std::vector<int> ids = Attribs(body, body_id_def);
  if (ids.empty()) return;
  const int moniker_def = QX_JT_ATT_GetBodyMonikerTrackingAttdef();
  if (moniker_def == 0) {
    if (MACH__checking_level != 0) ERROR_report_assertion(__FILE__, __LINE__, "body moniker attribute definition");
    return;
  }
  // The old monikers are cleared once, ahead of the loop, because a body may get several: three
  // ids give three attributes. Calling ReplaceAttribute for each id would delete the one just made
  // and leave only the last.
  DeleteAttributes(body, moniker_def);
  for (int id : ids) {
    const std::vector<double> values = Doubles(id, 0);
    if (values.empty()) continue;
    int attrib = 0;
    if (QW_ATTRIB_create_empty(body, moniker_def, &attrib) == 0) WriteDouble(attrib, 0, values[0]);
  }
}

// Lists faces and edges that carry two or more entity ids; it changes nothing on the body.
void TraceEntityIds(int body) {
  const int id_def = QX_JT_ATT_GetQyEntityIdAttdef();
  if (id_def == 0) return;
  for (const bool faces : {true, false}) {
    for (int entity : Topology(body, faces)) {
      const std::vector<int> attribs = Attribs(entity, id_def);
      if (attribs.size() < 2) continue;
      ERROR_lprintf("Gemkor %s {%d} has %d QY_ENTITY_IDs:\n", faces ? "Face" : "Edge", entity,
                    static_cast<int>(attribs.size()));
      for (int attrib : attribs) {
        for (int value : Ints(attrib, 0)) ERROR_lprintf("\t%d\n", value);
      }
    }
  }
}

}  // namespace

void Jt2qvUtils::ApplyJtDensity(const BodyVector& bodies, double density, bool force) {
  static const System::EnvironmentVariable override_density("QKII_JT_OVERRIDE_QY_DENSITY");
  const bool always = override_density.IsSet();
  for (int body : bodies) {
    double present = -1.0;
    if (!always) ES_ask_gemkor_body_density(body, &present);
    // A density below zero means the body has none. A body at 7.85 keeps it unless force or the
    // environment variable is set, and a density of 0.0 counts as present. The variable also
    // spares the enquiry, since its answer could not matter.
    if (always || present < 0.0 || force) ES_set_gemkor_body_density(body, density);
  }
}

void Jt2qvUtils::ApplyJtTrackingAttributes(const BodyVector& bodies, tag_t part, std::string node_name,
                                           std::string geometry_override) {
  // Comes first, so that the moniker steps further down work on the bodies as stripped.
  if (RDEBUG_ask_flag("JT_moniker_delete", 1)) {
    for (size_t i = 0; i < bodies.size(); ++i) {
      ERROR_lprintf("JT_moniker_delete: stripping monikers from body[%d]: %d\n", static_cast<int>(i), bodies[i]);
      MONIKER_strip_body(bodies[i]);
    }
  }
  if (node_name.empty()) node_name = "<emptyVisNodeName>";
  const int reference_id = QX_JT_ATT_GetReferenceIdTrackingAttdef();
  const int vis_node = QX_JT_ATT_GetVisNodeNameTrackingAttdef();
  const int override_def = QX_JT_ATT_GetGeomOverrideTrackingAttdef();
  const int disjoined = QX_JT_ATT_GetDisjoinedBodyTrackingAttdef();
  // n is the body's position in the list and is written to each of its tracking attributes, so two
  // bodies get 0 and 1. It advances even when an attribute could not be made, which keeps number
  // and position in step. The order of the list therefore matters to later updates.
  int n = 0;
  for (int body : bodies) {
    // Deleted without a replacement: the bodies stamped here start without the disjoined mark.
    DeleteAttributes(body, disjoined);
    if (const int a = ReplaceAttribute(body, reference_id)) WriteInt(a, 0, n);
    if (const int a = ReplaceAttribute(body, vis_node)) {
      WriteText(a, 0, node_name);
      WriteInt(a, 1, n);
    }
    if (!geometry_override.empty()) {
      if (const int a = ReplaceAttribute(body, override_def)) {
        WriteText(a, 0, geometry_override);
        WriteInt(a, 1, n);
      }
    }
    ++n;
    if (MACH__checking_level >= 1) TraceEntityIds(body);
  }
  // Only parts made in the session keep the faces' JT monikers, from the monikers the bodies came with.
  if (!PART_ask_initially_transient(part) || !OM::IsCreateJtMonikerRefCacheEnabled()) return;
  // A name the session does not know yields 0, and the steps that depend on it are skipped.
  const int table_def = FindDefinition("MONIKER/GUID_TABLE_ATTRIB");
  const int data_def = FindDefinition("MONIKER/MONIKER_DATA_ATTRIB");
  const int body_id_def = FindDefinition("MONIKER/BODY_ID_ATTRIB");
  const bool trace = RDEBUG_ask_flag("MONIKER_debug_info", 1) != 0;
  if (table_def != 0 && data_def != 0) {
    // GUID indexes are only unambiguous while at most one body brings tables. Then the whole table
    // is gathered before any face is stamped, so a table on the second body also serves the faces
    // of the first.
    int with_tables = 0;
    for (int body : bodies) with_tables += Attribs(body, table_def).empty() ? 0 : 1;
    GuidTable table;
    if (with_tables <= 1) {
      for (int body : bodies) CollectMonikerGuids(body, table_def, trace, &table);
      for (int body : bodies) AssignMonikerGuids(body, data_def, GuidTable(table), trace);
    } else {
      // Each body is given the GUIDs of the bodies before it and its own.
      for (int body : bodies) {
        // Collecting and stamping must alternate here. If body A lists index 1 as X and body B
        // lists it as Y, A's faces are stamped with X before B's entry overwrites it, and B's
        // faces get Y. Collecting everything first would give Y to both.
        CollectMonikerGuids(body, table_def, trace, &table);
        AssignMonikerGuids(body, data_def, GuidTable(table), trace);
      }
    }
  }
  if (body_id_def != 0) {
    for (int body : bodies) ApplyBodyMonikers(body, body_id_def);
  }
}

bool Jt2qvUtils::CreateTransform(const double matrix[16], int* transform, bool* replaced) {
  *transform = 0;
  if (replaced) *replaced = false;
  // False means there is nothing to apply: the matrix is the identity within 1e-10 and *transform
  // stays 0.
  if (MTX4_is_identity(matrix, 1e-10)) return false;
  // The fix-up changes the matrix it is given, while the caller's is const and is still needed
  // unchanged for the message about a bad matrix.
  double copy[16];
  for (int i = 0; i < 16; ++i) copy[i] = matrix[i];
  if (MTX4_fixup_foreign(copy, 1, nullptr) == 3) {
    // The caller still gets true and a transform for the replacement, so this flag is how it
    // learns that the file's matrix was not used. It is optional and may be null.
    if (replaced) *replaced = true;
    if (MACH__checking_level != 0) {
      MTX4_lprintf("The bad matrix", matrix);
      ERROR_report_assertion(__FILE__, __LINE__, "A bad matrix has been replaced with the identity matrix");
    }
  }
  QW_TRANSF_sf_s sf{};
  // Row i / 4, column i % 4: element 7 goes to [1][3] and element 13 to [3][1].
  for (int i = 0; i < 16; ++i) sf.matrix[i / 4][i % 4] = copy[i];
  QW_TRANSF_create(&sf, transform);
  return true;
}

int Jt2qvUtils::TransformBody(int kernel_body, int kernel_transform) {
  QW_BODY_transform_2_o_s options;
  options.o_t_version = 2;
  options.keep_identifiers = QW_LOGICAL_true;
  options.check_token = 18341;
  options.update = GetLocalOpsUpdateOptionFromAlgorithmVersion(0);
  // Both results start out empty, so they can be freed on every path, also when the call raises
  // before filling them.
  QW_TOPOL_track_r_s tracking{0, nullptr};
  QW_TOPOL_local_r_s results{0, 0, nullptr};
  // The setting outlasts the call, so it is taken back both in the handler and after the try
  // block; otherwise later kernel calls would go on ignoring mild errors.
  KI__set_ignore_mild_errors(true);
  int error = 0;
  try {
    error = QW_BODY_transform_2(kernel_body, kernel_transform, 1e-6, &options, &tracking, &results);
  } catch (const Kora::Error::Exception& e) {
    // Setting and results are dealt with before ERROR_severe, which does not return.
    KI__set_ignore_mild_errors(false);
    QW_TOPOL_track_r_f(&tracking);
    QW_TOPOL_local_r_f(&results);
    ERROR_severe(__FILE__, __LINE__, e.askCode(), "%s", e.askMessage().c_str());
  }
  KI__set_ignore_mild_errors(false);
  if (error == 0) {
    // A return code of 0 can come with another status. That is only logged, and the caller still
    // receives 0.
    if (results.status != QW_BODY_transform_ok_c && results.status != QW_BODY_transform_converted_c) {
      ERROR_lprintf("+++ QW_BODY_transform_2: returned status %d and %d error entities\n", results.status,
                    results.n_error_entities);
    }
  } else {
    ReportFailedTransform(error, kernel_body, kernel_transform);
  }
  QW_TOPOL_track_r_f(&tracking);
  QW_TOPOL_local_r_f(&results);
  return error;
}

}  // namespace Kora::Part
