// Implementation functions of the database entity proxy collection of a part.
#include <ja_pdm_dbentity_proxy_collection.h>
#include <ja_result_codes.h>
#include <kora/context.h>
#include <kora/dm_attribute_references.h>
#include <kora/error.h>
#include <kora/om.h>
#include <kora/part.h>
#include <kora/part_attribute.h>
#include <kora/sm.h>
#include <kora/ustring.h>

#include <vector>

using namespace Kora::Automation;
using Kora::DataManagement::Core::DBEntityProxy;
using Kora::DataManagement::Core::DBEntityProxyClassId;
using Kora::DataManagement::Core::IDBAttributeReferenceContext;

namespace {

// The proxies of the part's file in the file's object order; false when the tag names no part
// with a record-manager part.
bool ProxiesInFile(tag_t part_tag, std::vector<DBEntityProxy*>* proxies) {
  proxies->clear();
  const auto* part = Kora::OM::TagToTypedPointer<Kora::PART_part>(part_tag, Kora::PART_partClassId);
  if (part == nullptr || !PART_ask_rm_part_of_part_p(part)) return false;
  Kora::OM::Object** objects = nullptr;
  const int count = OM_ask_objects_in_file(OM_ask_root_object(part), &objects);
  for (int i = 0; i < count; ++i) {
    if (Kora::OM::IsSubClass(OM_ask_object_class(objects[i]), DBEntityProxyClassId)) {
      proxies->push_back(static_cast<DBEntityProxy*>(objects[i]));
    }
  }
  SM_free(objects);
  return true;
}

}  // namespace

int JAX_DBENTITYPROXY_COLLECTION_FindProxy(tag_t part, const char* journal_identifier, tag_t* found) {
  if (found == nullptr) return JA_ERR_NULL_POINTER;
  const Kora::UString wanted(journal_identifier);
  std::vector<DBEntityProxy*> proxies;
  if (!ProxiesInFile(part, &proxies)) return JA_ERR_NOT_FOUND;
  for (const DBEntityProxy* proxy : proxies) {
    if (proxy->GetJournalIdentifier() == wanted) {
      *found = proxy->GetTag();
      return 0;
    }
  }
  return JA_ERR_NOT_FOUND;
}

int JAX_DBENTITYPROXY_COLLECTION_CreateDbEntityProxy(tag_t part, const char* title, int index, tag_t context,
                                                     tag_t attribute_owner, tag_t* proxy) {
  if (proxy == nullptr) return JA_ERR_NULL_POINTER;
  auto* context_object =
      context != NULL_TAG ? Kora::OM::TagToTypedPointer<Kora::OM::TaggedObject>(context, Kora::OM::TaggedObjectClassId)
                          : nullptr;
  if (context_object == nullptr) return JA_ERR_NOT_FOUND;
  // A context stands for the database item in one part (or in none): a proxy made for another
  // part's context would carry that part's item into this one.
  const tag_t context_part = OM_ask_owning_part(context_object);
  if (MACH__checking_level != 0 && context_part != NULL_TAG && PART_ask_part_of_object(context) != part) {
    ERROR_assertion_failed("jax_pdm_dbentity_proxy_collection", __LINE__, "PART_ask_part_of_object(context) == part");
  }
  if (context_part != NULL_TAG && context_part != part) return JA_ERR_NOT_FOUND;
  // A context of no part makes its proxies in the work part: for any other part they would land
  // where this collection never finds them.
  if (!PART_is_part(part) || (context_part == NULL_TAG && part != CONTEXT_ask_work_part())) return JA_ERR_NOT_FOUND;
  auto* references = static_cast<IDBAttributeReferenceContext*>(
      context_object->GetInterfaceByTypeInfo(typeid(IDBAttributeReferenceContext)));
  if (references == nullptr) return JA_ERR_NOT_FOUND;
  Kora::OM::Object* owner = nullptr;
  if (attribute_owner != NULL_TAG) {
    owner = Kora::OM::TagToTypedPointer<Kora::OM::TaggedObject>(attribute_owner, Kora::OM::TaggedObjectClassId);
    // A stale owner must not turn into a proxy of no owner.
    if (owner == nullptr) return JA_ERR_MISSING_OBJECT;
  }
  const DBEntityProxy* made = references->CreateDBEntityProxy(owner, Kora::UString(title), index);
  *proxy = made != nullptr ? made->GetTag() : NULL_TAG;
  return 0;
}

int JAX_DBENTITYPROXY_COLLECTION_enumerate(tag_t part, tag_t* current, unsigned int* cursor) {
  if (current == nullptr || cursor == nullptr) return JA_ERR_NULL_POINTER;
  std::vector<DBEntityProxy*> proxies;
  ProxiesInFile(part, &proxies);
  const auto n = static_cast<unsigned>(proxies.size());
  unsigned next = 0;
  if (*current != NULL_TAG) {
    if (cursor[0] != n || cursor[1] >= n || proxies[cursor[1]]->GetTag() != *current) return JA_ERR_COLLECTION_CHANGED;
    next = cursor[1] + 1;
  } else {
    cursor[0] = n;
    cursor[1] = 0;
  }
  *current = NULL_TAG;
  if (next < n) {
    *current = proxies[next]->GetTag();
    cursor[1] = next;
  }
  return 0;
}
