// Legacy routines that apply a caller's function to the members of a kernel list or to the faces
// and edges of a body, and that log a solid for deletion at the next update.
#include <es_solids.h>
#include <gemkor/ki.h>
#include <kora/error.h>
#include <kora/rm_records.h>
#include <kora/sm.h>
#include <kora/update_log.h>
#include <qx_legacy_geometry.h>
#include <qx_queries.h>

#include <vector>

namespace {

constexpr int kGemkorErrorBase = 820000;

void CheckKernel(int ifail) {
  if (ifail != 0) ERROR_raise(__FILE__, __LINE__, kGemkorErrorBase + ifail, "Gemkor ifail %d", ifail);
}

// Calls the function for each entity of an SM array the query handed out, freeing it on every
// path.
void ForEach(int count, tag_t* entities, void (*function)(tag_t*)) {
  try {
    for (int i = 0; i < count; ++i) function(&entities[i]);
  } catch (...) {
    SM_free(entities);
    throw;
  }
  SM_free(entities);
}

}  // namespace

void qxprc1(const int* list, const int* count, void (*function)(int* member), int* status) {
  *status = 0;
  if (*count <= 0) return;
  std::vector<int> members(static_cast<size_t>(*count));
  const int first = 1;
  int ifail = 0;
  KI_gtinli(list, &first, count, members.data(), &ifail);
  CheckKernel(ifail);
  for (int& member : members) function(&member);
}

void qxprc3(const tag_t* body, void (*function)(tag_t* entity), int* status) {
  *status = 0;
  int n = 0;
  tag_t* entities = nullptr;
  QX_body_ask_faces_sm(*body, &n, &entities);
  ForEach(n, entities, function);
  n = 0;
  entities = nullptr;
  QX_body_ask_edges_sm(*body, &n, &entities);
  ForEach(n, entities, function);
}

void qxkill(const tag_t* entity) {
  if (*entity == NULL_TAG) return;
  int type = 0, subtype = 0;
  rm515(entity, &type, &subtype);
  if (type == ES_SOLID_ENTITY_TYPE) UPDATE_log_entity_to_delete(*entity);
}
