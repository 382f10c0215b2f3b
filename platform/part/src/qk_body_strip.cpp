// The stripping of host data from a kernel body: the body id, the load-only attributes and the
// feature labels of the body and its topology.
#include <gemkor/gemkor.h>
#include <gemkor/qx_att.h>
#include <kora/cm_gemkor.h>
#include <kora/qk_body_strip.h>

#include <vector>

#include "part_internal.h"

namespace {

std::vector<int> Listed(QW_ERROR_code_t (*ask)(int, int*, int**), int body) {
  int n = 0;
  int* tags = nullptr;
  std::vector<int> out;
  if (ask(body, &n, &tags) == 0) out.assign(tags, tags + n);
  QW_MEMORY_free(tags);
  return out;
}

void DeleteAll(int entity, int attdef) {
  if (attdef == 0) return;
  int n = 0;
  QW_ENTITY_delete_attribs(entity, attdef, &n);
}

}  // namespace

int strip_qk_body(int body) {
  Kora::Part::KernelCodesScope codes;
  int cls = 0;
  if (int code = QW_ENTITY_ask_class(body, &cls); code != 0) return code;
  if (cls != QW_CLASS_body) return QW_ERROR_wrong_class;
  int body_id = 0;
  if (QW_ATTDEF_find("body_id", &body_id) == 0) DeleteAll(body, body_id);
  if (int n = CM_gemkor_delete_unused_attrs(body, CM_UNUSED_ATTRS_LOAD_ONLY); n < 0) return -n;
  int feature = 0;
  if (QW_ATTDEF_find("QX/FEATURE_ID", &feature) == 0 && feature != 0) {
    DeleteAll(body, feature);
    for (int face : Listed(QW_BODY_ask_faces, body)) DeleteAll(face, feature);
    for (int edge : Listed(QW_BODY_ask_edges, body)) DeleteAll(edge, feature);
  }
  return 0;
}
