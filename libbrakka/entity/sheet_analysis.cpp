// Sheet analysis (es7034): the single face of a body, found through the connected-entity
// enquiries of the older kernel interface as the host asks them of solid entities.
#include <es_sheets.h>
#include <es_solids.h>
#include <gemkor/ki.h>
#include <kora/occ.h>
#include <kora/occ_ki.h>
#include <kora/rm.h>
#include <kora/rm_records.h>
#include <qxerr.h>

#include <vector>

namespace {

constexpr int kSurfaceClass = 2003;
constexpr int kFaceClass = 5004;

// Hands a kernel failure to the dispatcher; true when the analysis must stop.
bool Failed(int ifail) {
  qxerr(&ifail);
  return vkierr.flag != QXERR_FLAG_NONE;
}

// The surfaces connected to an entity (-1 after a failure that stops the analysis).
int SurfaceCount(unsigned int entity) {
  int count = 0;
  int ifail = 0;
  occ_idncen(&entity, &kSurfaceClass, &count, &ifail);
  return Failed(ifail) ? -1 : count;
}

// The faces of a body as host tags; false after a failure that stops the analysis. The kernel
// list is deleted in every case.
bool FacesOf(unsigned int body, std::vector<unsigned int>* faces) {
  int list = 0;
  int ifail = 0;
  occ_idcoen(&body, &kFaceClass, &list, &ifail);
  if (Failed(ifail)) return false;
  int count = 0;
  KI_colist(&list, &count, &ifail);
  bool ok = !Failed(ifail);
  if (ok && count > 0) {
    std::vector<int> tags(count, 0);
    const int first = 1;
    KI_gttgli(&list, &first, &count, tags.data(), &ifail);
    ok = !Failed(ifail);
    if (ok) faces->assign(tags.begin(), tags.end());
  }
  int delete_fail = 0;
  KI_delent(&list, &delete_fail);
  return ok && !Failed(delete_fail);
}

}  // namespace

void es7034(unsigned int* entity, unsigned int* face, int* flag) {
  *face = NULL_TAG;
  *flag = 0;
  if (*entity == NULL_TAG) return;
  int type = 0;
  int subtype = 0;
  RM_ask_entity_type_and_subtype(ES__find_prototype_of_occ(*entity), &type, &subtype);
  if (type != ES_SOLID_ENTITY_TYPE) return;
  if (subtype == ES_SOLID_SUBTYPE_FACE) {
    const int surfaces = SurfaceCount(*entity);
    if (surfaces <= 0) return;
    *face = *entity;
    es7009(face, entity);
    std::vector<unsigned int> faces;
    if (*entity == NULL_TAG || !FacesOf(*entity, &faces)) return;
    if (faces.size() == 1) {
      *flag = 1;
    } else if (faces.size() == 2) {
      const int first = SurfaceCount(faces[0]);
      if (first < 0) return;
      const int second = SurfaceCount(faces[1]);
      if (second < 0) return;
      if (first + second == 1) *flag = 1;
    }
  } else if (subtype == ES_SOLID_SUBTYPE_BODY) {
    std::vector<unsigned int> faces;
    if (!FacesOf(*entity, &faces)) return;
    unsigned int answer = NULL_TAG;
    if (faces.size() == 1) {
      answer = faces[0];
    } else if (faces.size() == 2) {
      const int first = SurfaceCount(faces[0]);
      if (first < 0) return;
      const int second = SurfaceCount(faces[1]);
      if (second < 0) return;
      if (first + second == 1) answer = first == 1 ? faces[0] : faces[1];
    }
    if (answer != NULL_TAG) {
      *face = answer;
      *flag = 1;
    }
  }
}
