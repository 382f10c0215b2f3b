// Kernel-body utilities of JT import: the JT density, the tracking attributes that later updates
// find bodies by, kernel transforms of JT matrices, and body transforms that report what went
// wrong instead of raising.
#include <es_density.h>
#include <gemkor/ki.h>
#include <gemkor/qw_attrib.h>
#include <gemkor/qw_body.h>
#include <gemkor/qw_entity.h>
#include <gemkor/qw_geom.h>
#include <gemkor/qw_session.h>
#include <jt_derived.h>
#include <kora/env.h>
#include <kora/error.h>
#include <kora/mtx4.h>
#include <kora/qx_jt_att.h>

#include <string>
#include <vector>

namespace Kora::Part {

namespace {

void DeleteAttributes(int owner, int attdef) {
  if (attdef == 0) return;
  int n = 0;
  int* attribs = nullptr;
  if (QW_ENTITY_ask_attribs(owner, attdef, &n, &attribs) != 0) return;
  if (n > 0) QW_ENTITY_delete(n, attribs);
  QW_MEMORY_free(attribs);
}

// Deletes every attribute of the definition on the owner and makes one empty one in their place.
int ReplaceAttribute(int owner, int attdef) {
  if (attdef == 0) return 0;
  DeleteAttributes(owner, attdef);
  int attrib = 0;
  if (QW_ATTRIB_create_empty(owner, attdef, &attrib) != 0) return 0;
  return attrib;
}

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

void ReportFailedTransform(int error, int body, int transform) {
  ERROR_lprintf("+++ QW_BODY_transform_2: returned error code %d attempting to transform body %d\n", error, body);
  QW_TRANSF_sf_s sf{};
  if (QW_TRANSF_ask(transform, &sf) == 0) {
    double m[16];
    for (int i = 0; i < 16; ++i) m[i] = sf.matrix[i / 4][i % 4];
    MTX4_lprintf("+++ This is the matrix used:", m);
  }
  QW_BOX_s box{};
  const int box_error = QW_TOPOL_find_box(body, &box);
  ERROR_lprintf("+++ QW_TOPOL_find_box: returned error code %d and box:\n", box_error);
  ERROR_lprintf("+++      minimum: % g, % g, % g\n", box.coord[0], box.coord[1], box.coord[2]);
  ERROR_lprintf("+++      maximum: % g, % g, % g\n", box.coord[3], box.coord[4], box.coord[5]);
  int type = 0;
  const int type_error = QW_BODY_ask_type(body, &type);
  ERROR_lprintf("+++ QW_BODY_ask_type: returned error code %d and body type: %s\n", type_error,
                type_error == 0 ? BodyTypeName(type) : "UNKNOWN");
  int n_faults = 0;
  QW_BODY_check_fault_s* faults = nullptr;
  const int check_error = QW_BODY_check(body, nullptr, &n_faults, &faults);
  ERROR_lprintf("+++ QW_BODY_check: returned error code %d and number of faults: %d\n", check_error, n_faults);
  for (int i = 0; i < n_faults; ++i) {
    ERROR_lprintf("+++ body %d: fault [%d] code %d entity 1 %d entity 2 %d\n", body, i, faults[i].state,
                  faults[i].entity, faults[i].entity_2);
  }
  QW_MEMORY_free(faults);
}

}  // namespace

void Jt2qvUtils::ApplyJtDensity(const std::vector<int>& bodies, double density, bool force) {
  static const System::EnvironmentVariable override_density("QKII_JT_OVERRIDE_QY_DENSITY");
  const bool always = override_density.IsSet();
  for (int body : bodies) {
    double present = -1.0;
    if (!always) ES_ask_gemkor_body_density(body, &present);
    if (always || present < 0.0 || force) ES_set_gemkor_body_density(body, density);
  }
}

void Jt2qvUtils::ApplyJtTrackingAttributes(const std::vector<int>& bodies, tag_t /*part*/, std::string node_name,
                                           std::string geometry_override) {
  if (node_name.empty()) node_name = "<emptyVisNodeName>";
  const int reference_id = QX_JT_ATT_GetReferenceIdTrackingAttdef();
  const int vis_node = QX_JT_ATT_GetVisNodeNameTrackingAttdef();
  const int override_def = QX_JT_ATT_GetGeomOverrideTrackingAttdef();
  const int disjoined = QX_JT_ATT_GetDisjoinedBodyTrackingAttdef();
  int n = 0;
  for (int body : bodies) {
    DeleteAttributes(body, disjoined);
    if (const int a = ReplaceAttribute(body, reference_id)) QW_ATTRIB_set_ints(a, 0, 1, &n);
    if (const int a = ReplaceAttribute(body, vis_node)) {
      QW_ATTRIB_set_ustring(a, 0, node_name.c_str());
      QW_ATTRIB_set_ints(a, 1, 1, &n);
    }
    if (!geometry_override.empty()) {
      if (const int a = ReplaceAttribute(body, override_def)) {
        QW_ATTRIB_set_ustring(a, 0, geometry_override.c_str());
        QW_ATTRIB_set_ints(a, 1, 1, &n);
      }
    }
    ++n;
  }
  // Moniker GUIDs come with parts made transient from data management, which this host does not
  // make: the bodies keep the moniker attributes the reader gave them.
}

bool Jt2qvUtils::CreateTransform(const double matrix[16], int* transform, bool* replaced) {
  *transform = 0;
  if (replaced) *replaced = false;
  if (MTX4_is_identity(matrix, 1e-10)) return false;
  double copy[16];
  for (int i = 0; i < 16; ++i) copy[i] = matrix[i];
  if (MTX4_fixup_foreign(copy, 1, nullptr) == 3) {
    if (replaced) *replaced = true;
    if (MACH__checking_level != 0) {
      MTX4_lprintf("The bad matrix", matrix);
      ERROR_report_assertion(__FILE__, __LINE__, "A bad matrix has been replaced with the identity matrix");
    }
  }
  QW_TRANSF_sf_s sf{};
  for (int i = 0; i < 16; ++i) sf.matrix[i / 4][i % 4] = copy[i];
  QW_TRANSF_create(&sf, transform);
  return true;
}

int Jt2qvUtils::TransformBody(int kernel_body, int kernel_transform) {
  KI__set_ignore_mild_errors(true);
  int error = 0;
  try {
    error = QW_BODY_transform(kernel_body, kernel_transform);
  } catch (const Kora::Error::Exception& e) {
    KI__set_ignore_mild_errors(false);
    ERROR_severe(__FILE__, __LINE__, e.askCode(), "%s", e.askMessage().c_str());
  }
  KI__set_ignore_mild_errors(false);
  if (error != 0) ReportFailedTransform(error, kernel_body, kernel_transform);
  return error;
}

}  // namespace Kora::Part
