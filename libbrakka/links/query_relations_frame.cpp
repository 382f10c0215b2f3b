// The frame of the relations queries: the query key, its resolution to an in-session object and
// the classification callback.
#include <kora/om.h>
#include <kora/tag.h>

#include "links_info_utils.h"
#include "links_query_relations.h"

namespace Kora::Assy::Linkra {

namespace {
ClassificationCallback g_classification = nullptr;
}  // namespace

QueryKey::~QueryKey() {
  part_spec = nullptr;
  entity_spec = nullptr;
}

void QueryRelations::RegisterClassificationCallback(ClassificationCallback callback) { g_classification = callback; }

ClassificationCallback QueryRelations::GetClassificationCallback() { return g_classification; }

tag_t QueryRelations::ResolveKey(const QueryKey& key) {
  tag_t tag = key.tag;
  if (tag == NULL_TAG) tag = InfoUtils::AskTagOfHandle(key.part_spec, key.entity_spec);
  if (tag == NULL_TAG) return NULL_TAG;
  const Kora::OM::Object* object = TAG_ask_pointer_of_tag(tag);
  if (object == nullptr || OM_is_stub(object)) return NULL_TAG;
  return tag;
}

}  // namespace Kora::Assy::Linkra
