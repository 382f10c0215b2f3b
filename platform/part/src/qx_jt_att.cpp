// The kernel attribute definitions of JT import, made by name in the running kernel session.
#include <gemkor/qw_attrib.h>
#include <gemkor/qw_session.h>
#include <kora/qx_jt_att.h>

#include <vector>

namespace {

int Definition(const char* name, std::vector<int> owners, std::vector<int> fields,
               int attdef_class = QW_ATTDEF_class_06_c) {
  QW_LOGICAL_t running = QW_LOGICAL_false;
  if (QW_SESSION_is_running(&running) != 0 || !running) return 0;
  int attdef = 0;
  if (QW_ATTDEF_find(name, &attdef) == 0 && attdef != 0) return attdef;
  QW_ATTDEF_sf_s sf;
  sf.name = name;
  sf.attdef_class = attdef_class;
  sf.n_owner_types = static_cast<int>(owners.size());
  sf.owner_types = owners.data();
  sf.n_fields = static_cast<int>(fields.size());
  sf.field_types = fields.empty() ? nullptr : fields.data();
  if (QW_ATTDEF_create(&sf, &attdef) != 0) return 0;
  return attdef;
}

constexpr int kInt = QW_ATTRIB_field_integer_c;
constexpr int kText = QW_ATTRIB_field_ustring_c;
constexpr int kReal = QW_ATTRIB_field_real_c;

}  // namespace

// The tracking definitions allow several attributes per owner: they are replaced by delete and
// create.
int QX_JT_ATT_GetReferenceIdTrackingAttdef() { return Definition("QV/ReferenceIdTracking", {QW_CLASS_body}, {kInt}); }
int QX_JT_ATT_GetVisNodeNameTrackingAttdef() {
  return Definition("QV/VisNodeNameTrackingUtf16", {QW_CLASS_body}, {kText, kInt});
}
int QX_JT_ATT_GetGeomOverrideTrackingAttdef() {
  return Definition("QV/GeomOverrideTrackingUtf16", {QW_CLASS_body}, {kText, kInt});
}
// The import's own mark of a body combined from several sheets: one mark per body at most.
int QX_JT_ATT_GetDisjoinedBodyTrackingAttdef() {
  return Definition("QV/DisjoinedBodyTracking", {QW_CLASS_body}, {}, QW_ATTDEF_class_01_c);
}
int QX_JT_ATT_GetMonikerGuidTrackingAttdef() {
  return Definition("QV/MonikerGuidTracking", {QW_CLASS_face}, {kText, kInt});
}
int QX_JT_ATT_GetBodyMonikerTrackingAttdef() { return Definition("QV/BodyMonikerTracking", {QW_CLASS_body}, {kReal}); }
int QX_JT_ATT_GetQyEntityIdAttdef() {
  return Definition("QY_ENTITY_ID", {QW_CLASS_face, QW_CLASS_edge}, {kInt});
}
