// Kernel lists of solid entities: host entities for a list of kernel bodies (es7002), the first
// face of a body of a surface type (es7033), and sheet analysis (es7034): the single face of a
// body, found through the connected-entity enquiries of the older kernel interface as the host asks
// them of solid entities.
#include <es_sheets.h>
#include <es_solid_create.h>
#include <es_solids.h>
#include <gemkor/ki.h>
#include <gemkor/qw_attrib.h>
#include <kora/selection.h>
#include <qx_queries.h>
#include <qx_table.h>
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
  return qx_failure_state != QXERR_FLAG_NONE;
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

namespace {
constexpr int kIntList = 10001;
constexpr int kAnyFaceType = 4000;

// The four display values (layer, colour, font, width) a kernel body carries from the entity it
// had before, in `values`; false when it carries none. They are the body's once: the attribute
// goes as soon as it is read, so that no later entity of the body takes them again. A kernel
// failure in reading them is left in `ifail`.
bool TakeDisplayValues(int body, int values[4], int* ifail) {
  *ifail = 0;
  int attdef = 0, attribute = 0;
  if (QW_ATTDEF_find("QK2/QK02_LCFD_ATTRIBUTE", &attdef) != 0 || attdef == 0) return false;
  int absent = 0;
  KI_idaten(&body, &attdef, &attribute, &absent);
  if (absent != 0 || attribute == 0 || qx_failure_state != QXERR_FLAG_NONE) return false;
  int ints = 0, reals = 0;
  KI_outatt(&attribute, &ints, &reals, ifail);
  if (*ifail != 0) return false;
  const int first = 1, four = 4;
  KI_gtinli(&ints, &first, &four, values, ifail);
  int ignored = 0;
  KI_delent(&ints, &ignored);
  if (reals != 0) KI_delent(&reals, &ignored);
  if (*ifail == 0) KI_delent(&attribute, ifail);
  return *ifail == 0;
}

}  // namespace

void es7002(const int* bodies, const int* count, int* hosts) {
  *hosts = 0;
  int list = 0;
  int ifail = 0;
  KI_crlist(&kIntList, &list, &ifail);
  // A failure stops the routine with no list: the half-filled one goes before the failure is
  // reported, however the report ends.
  auto stop = [&list](int code) {
    int ignored = 0;
    if (list != 0) KI_delent(&list, &ignored);
    qxerr(&code);
  };
  if (ifail != 0) return stop(ifail);
  for (int position = 1; position <= *count; ++position) {
    int body = 0;
    const int one = 1;
    KI_gttgli(bodies, &position, &one, &body, &ifail);
    if (ifail != 0) return stop(ifail);
    unsigned int entity = NULL_TAG;
    qxlook(&body, &entity);
    if (entity == NULL_TAG) {
      int values[4] = {0, 0, 0, 0};
      if (TakeDisplayValues(body, values, &ifail)) {
        es7004(&body, &values[0], &values[1], &values[2], &values[3], &entity);
      } else if (ifail != 0) {
        return stop(ifail);
      } else {
        const int subtype = ES_SOLID_SUBTYPE_BODY, colour = 0;
        es7003(&subtype, &colour, &body, &entity);
      }
    } else {
      gt310(&entity);
    }
    const int value = static_cast<int>(entity);
    KI_ptinli(&list, &position, &one, &value, &ifail);
    if (ifail != 0) return stop(ifail);
  }
  *hosts = list;
}

void es7033(const unsigned int* body, const int* face_type, unsigned int* face) {
  *face = NULL_TAG;
  int list = 0;
  int ifail = 0;
  KI_crlist(&kIntList, &list, &ifail);
  if (Failed(ifail)) return;
  QX_body_ask_faces(*body, list);
  int count = 0;
  KI_colist(&list, &count, &ifail);
  for (int position = 1; ifail == 0 && position <= count && *face == NULL_TAG; ++position) {
    int value = 0;
    const int one = 1;
    KI_gtinli(&list, &position, &one, &value, &ifail);
    if (ifail != 0) break;
    const int type = QX_face_ask_type(static_cast<unsigned int>(value));
    if (*face_type == kAnyFaceType ? type > 0 : type == *face_type) *face = static_cast<unsigned int>(value);
  }
  int delete_fail = 0;
  KI_delent(&list, &delete_fail);
  Failed(ifail);
}
