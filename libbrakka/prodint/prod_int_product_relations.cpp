// Product relations of links and inter-part expressions, relation records of the entities data
// management shows, the published state of interface objects, and the "(PIO)" mark of names of
// objects published through a product interface.
#include <kora/dm_feature_publish.h>
#include <kora/dm_feature_query.h>
#include <kora/error.h>
#include <kora/exp.h>
#include <kora/features.h>
#include <kora/link_contexts.h>
#include <kora/mach.h>
#include <kora/om.h>
#include <kora/part.h>
#include <kora/part_structure.h>
#include <kora/sm.h>
#include <links_info_utils.h>
#include <links_query_relations.h>
#include <links_relation_records.h>
#include <prod_int.h>
#include <prod_int_objects.h>
#include <prod_int_publishing.h>
#include <prod_int_usage.h>

#include <cstring>
#include <exception>
#include <set>
#include <string>
#include <vector>

#include "prodint/publishing_internal.h"

namespace Pub = Kora::ProdInt::Publishing;
using Kora::ProdInt::AskInterfaceObject;
using Kora::ProdInt::InterfaceObject;

namespace {

// One relation while it is being collected. An empty path means the relation does not depend on a
// context, and interface_object is kept so that its handle can be made in HandOut.
struct Relation {
  tag_t part = NULL_TAG;
  std::vector<tag_t> path;
  tag_t interface_object = NULL_TAG;
};

// Hands the relations out as SM arrays sized to their count.
void HandOut(const std::vector<Relation>& found, int* count, PROD_INT_product_relation_t** relations,
             tag_t** interfaces) {
  const int n = static_cast<int>(found.size());
  *count = n;
  // With nothing found the output pointers are left alone, so they must have been set to null
  // before, as ClearRelationOutputs does.
  if (n == 0) return;
  *relations = static_cast<PROD_INT_product_relation_t*>(SM_calloc(found.size(), sizeof(PROD_INT_product_relation_t)));
  // Runs parallel to the relations: entry i is the interface object behind relation i. Callers
  // that do not want it pass null.
  if (interfaces != nullptr) *interfaces = static_cast<tag_t*>(SM_calloc(found.size(), sizeof(tag_t)));
  for (int i = 0; i < n; ++i) {
    const Relation& relation = found[static_cast<size_t>(i)];
    PROD_INT_product_relation_t& out = (*relations)[i];
    out.part = relation.part;
    out.instance_path_length = static_cast<int>(relation.path.size());
    // The array comes zeroed from SM_calloc, so a relation without a path keeps a null
    // instance_path beside its length of 0.
    if (!relation.path.empty()) {
      out.instance_path = static_cast<tag_t*>(SM_alloc(sizeof(tag_t) * relation.path.size()));
      for (size_t j = 0; j < relation.path.size(); ++j) out.instance_path[j] = relation.path[j];
    }
    // The handle becomes part of the relation and is freed with it in
    // PROD_INT_free_product_relations.
    out.product_interface_handle = Pub::HandleOf(relation.interface_object);
    if (interfaces != nullptr) (*interfaces)[i] = relation.interface_object;
  }
}

// Writes to the log only while publishing debug is on. The head text must hold one %d, which takes
// the entity's tag, and the relations are read only up to count, so null goes with a count of 0.
void LogRelations(const char* head, tag_t entity, bool dependent, tag_t context_part, int count,
                  const PROD_INT_product_relation_t* relations) {
  if (!Pub::PublishingDebug()) return;
  ERROR_lprintf(head, static_cast<int>(entity));
  if (dependent) {
    ERROR_lprintf("   Context dependent : Yes\n");
    ERROR_lprintf("   Context part      : %d\n", static_cast<int>(context_part));
  } else {
    ERROR_lprintf("   Context dependent : No\n");
  }
  ERROR_lprintf("\n");
  for (int i = 0; i < count; ++i) {
    ERROR_lprintf("   Instance path :");
    for (int j = 0; j < relations[i].instance_path_length; ++j) {
      ERROR_lprintf(" %d;", static_cast<int>(relations[i].instance_path[j]));
    }
    ERROR_lprintf("\n");
    ERROR_lprintf("   Product interface handle : %s",
                  relations[i].product_interface_handle != nullptr ? relations[i].product_interface_handle : "");
  }
  ERROR_lprintf("\n");
}

// Runs before any check that can fail, so that a caller getting -1 still finds a count of 0 and
// null arrays. The interfaces output is optional.
void ClearRelationOutputs(bool* dependent, tag_t* context_part, int* count, PROD_INT_product_relation_t** relations,
                          tag_t** interfaces) {
  *dependent = false;
  *context_part = NULL_TAG;
  *count = 0;
  *relations = nullptr;
  if (interfaces != nullptr) *interfaces = nullptr;
}

// A null text becomes an empty string, so the texts of a record can be read without a null test.
char* PersistentCopy(const char* text) { return SM_string_copy_persistent(text != nullptr ? text : ""); }

// Builds a record in persistent memory with its own copies of all texts. It takes over
// modified_date and frees it after copying, so the caller must not use that string again; handle
// stays the caller's.
PROD_INT_relation_record_t* NewRecord(tag_t part, int category, const char* handle, const Kora::UString& name,
                                      char* modified_date) {
  auto* record = static_cast<PROD_INT_relation_record_t*>(SM_calloc_persistent(1, sizeof(PROD_INT_relation_record_t)));
  record->part = part;
  record->category = category;
  record->handle = PersistentCopy(handle);
  record->display_name = PersistentCopy(name.utf8_str());
  record->modified_date = PersistentCopy(modified_date);
  SM_free(modified_date);
  return record;
}

// The tag must be that of an interface object, since the pointer is used unchecked;
// PROD_INT_ask_relation_records tests this before it calls. Expressions are sorted out first, then
// coordinate systems, and whatever is left counts as geometry.
int CategoryOfInterface(tag_t interface_object) {
  const InterfaceObject* object = AskInterfaceObject(interface_object);
  if (object->IsExpressionType()) return PROD_INT_CATEGORY_EXPRESSION;
  return PROD_INT_IsGivenProductInterfaceOfCsysType(interface_object) ? PROD_INT_CATEGORY_CSYS
                                                                       : PROD_INT_CATEGORY_GEOMETRY;
}

// The members of the part's interface set that are interface objects.
std::vector<InterfaceObject*> InterfacesOfSet(tag_t part) {
  std::vector<InterfaceObject*> objects;
  Kora::ProdInt::InterfaceSet* set = PROD_INT_get_product_interface_set_of_part(part);
  if (set == nullptr) return objects;
  // Members of the set that are not interface objects are passed over. The pointers collected
  // still belong to their part, so they are for use at once and not for keeping.
  for (tag_t member : set->ask_members()) {
    if (InterfaceObject* object = AskInterfaceObject(member)) objects.push_back(object);
  }
  return objects;
}

// The published state can be asked only with the data manager active, and for a part that is
// neither a subset, a native part in a managed session nor a foreign file, and whose file name is
// that of a part master. The tag is checked to be a part before its object is looked up.
bool MayAskPublishedState(tag_t part) {
  if (!RTENV_ask_qkmanager_active() || !PART_is_part(part) || PART_is_subset_part(part)) return false;
  const auto* part_object = dynamic_cast<const Kora::PART_part*>(TAG_ask_pointer_of_tag(part));
  if (part_object == nullptr || part_object->IsNativePartInManagedSession()) return false;
  if (QKMGR_is_part_tag_of_foreign_file(part)) return false;
  return QKMGR_is_part_master(PART_ask_filename_of_part(part));
}

}  // namespace

// Returns -1 with cleared outputs when the category is not that of links or the handle does not
// lead to a feature, and 0 otherwise, even when no relation was found. The caller frees the
// relations with PROD_INT_free_product_relations and the interfaces array, if it asked for one,
// with SM_free.
int PROD_INT_ask_linked_feature_product_relations(tag_t part, int category, const char* handle,
                                                  bool* context_dependent, tag_t* context_part, int* count,
                                                  PROD_INT_product_relation_t** relations, tag_t** interfaces) {
  ClearRelationOutputs(context_dependent, context_part, count, relations, interfaces);
  if (category != PROD_INT_CATEGORY_LINK) return -1;
  const tag_t link = Pub::EntityOf(part, handle);
  if (!FREC_is_frec(link)) return -1;
  std::vector<tag_t> path;
  // The transform is asked for only when the feature has parameters. Without them, without a
  // transform, or for an extracted feature, the link counts as independent of context and the path
  // stays empty.
  if (FREC_ask_parms_of_frec(link) != nullptr) {
    const tag_t xform = IP_ask_xform(link);
    if (!EXTRACT_is_extracted_pilo(link) && xform != NULL_TAG) {
      *context_dependent = true;
      *context_part = Pub::ContextPartOfXform(xform);
      int length = 0;
      tag_t* components = nullptr;
      XFORM_ask_down_ipath(xform, &length, &components);
      // Listed from the part the source is in up to the context.
      for (int i = length - 1; i >= 0; --i) path.push_back(components[i]);
      // The path holds its own copies of the tags by now. Components a, b, c have become c, b, a.
      SM_free(components);
    }
  }
  std::set<tag_t> sources;
  PROD_INT_get_linked_source(link, sources);
  const tag_t own_part = Pub::PartOf(link);
  std::set<tag_t> seen;
  std::vector<Relation> found;
  for (tag_t source : sources) {
    const tag_t source_part = Pub::PartOf(source);
    // Sources in the link's own part are left out, as are those whose part cannot be told: only
    // references to other parts become relations.
    if (source == NULL_TAG || source_part == NULL_TAG || source_part == own_part) continue;
    const tag_t interface_object = Pub::InterfaceOf(source, true);
    // Several sources can lead to the same interface object, and the set lets it through once.
    // Three linked faces published by one interface therefore give one relation, not three.
    if (interface_object == NULL_TAG || !seen.insert(interface_object).second) continue;
    Relation relation;
    relation.interface_object = interface_object;
    // A link that depends on a context names the context part and the instance path in each
    // relation, whichever part the interface is in. Any other link names the part of the interface
    // and carries no path.
    if (*context_dependent) {
      relation.part = *context_part;
      relation.path = path;
    } else {
      relation.part = Pub::PartOf(interface_object);
      *context_part = NULL_TAG;
    }
    found.push_back(relation);
  }
  HandOut(found, count, relations, interfaces);
  LogRelations("References to be published for linked feature %d:\n", link, *context_dependent, *context_part, *count,
               *relations);
  return 0;
}

// Follows the same contract as the query for links, but an expression is never reported as context
// dependent: the flag and the context part keep the values they were cleared to.
int PROD_INT_ask_expression_product_relations(tag_t part, int category, const char* handle, bool* context_dependent,
                                              tag_t* context_part, int* count, PROD_INT_product_relation_t** relations,
                                              tag_t** interfaces) {
  ClearRelationOutputs(context_dependent, context_part, count, relations, interfaces);
  if (category != PROD_INT_CATEGORY_IPE) return -1;
  const tag_t expression = Pub::EntityOf(part, handle);
  if (!EXP_is_expression(expression)) return -1;
  // A temporary set that this function owns; it must outlive the loop over its members and is
  // deleted right after it.
  Kora::OM::Set* sources = OM_create_tag_set();
  PROD_INT_get_inter_part_exp_sources(expression, sources, nullptr, nullptr, nullptr);
  std::vector<Relation> found;
  for (tag_t source : sources->Members()) {
    const tag_t interface_object = Pub::InterfaceOf(source, true);
    // Sources that are not published through an interface give no relation. Interfaces are not
    // compared with each other here, so two sources under one interface give two relations, unlike
    // for links.
    if (interface_object == NULL_TAG) continue;
    Relation relation;
    relation.part = Pub::PartOf(interface_object);
    relation.interface_object = interface_object;
    found.push_back(relation);
  }
  OM_delete_object(sources);
  HandOut(found, count, relations, interfaces);
  LogRelations("References to be published for inter-part expression %d:\n", expression, false, NULL_TAG, *count,
               *relations);
  return 0;
}

// The same query with a signature that carries two more texts, which are ignored. It passes null
// for the interfaces, so the caller has just the relations to free.
int PROD_INT_ask_linked_feature_relations(tag_t part, int category, const char* handle, const char*, const char*,
                                          bool* context_dependent, tag_t* context_part, int* count,
                                          PROD_INT_product_relation_t** relations) {
  return PROD_INT_ask_linked_feature_product_relations(part, category, handle, context_dependent, context_part, count,
                                                       relations, nullptr);
}

int PROD_INT_ask_expression_relations(tag_t part, int category, const char* handle, const char*, const char*,
                                      bool* context_dependent, tag_t* context_part, int* count,
                                      PROD_INT_product_relation_t** relations) {
  return PROD_INT_ask_expression_product_relations(part, category, handle, context_dependent, context_part, count,
                                                   relations, nullptr);
}

// The count must be the one handed out with the array, since each entry owns a path and a handle
// that are freed before the array itself. The parallel array of interfaces is not touched and
// stays for the caller to free.
void PROD_INT_free_product_relations(int count, PROD_INT_product_relation_t* relations) {
  if (relations == nullptr) return;
  for (int i = 0; i < count; ++i) {
    SM_free(relations[i].instance_path);
    SM_free(relations[i].product_interface_handle);
  }
  SM_free(relations);
}

// Accepts null, so the empty places that PROD_INT_ask_relation_records can leave in its array may
// be passed straight in. The array holding the records is freed separately.
void PROD_INT_free_relation_record(PROD_INT_relation_record_t* record) {
  if (record == nullptr) return;
  SM_free(record->handle);
  SM_free(record->display_name);
  SM_free(record->modified_date);
  SM_free(record);
}

// Gives a record of the entity itself and, for links and inter-part expressions, one for each
// interface they reference. On -1 all outputs are null or 0. Records and array are in persistent
// memory and belong to the caller.
int PROD_INT_ask_relation_records(tag_t part, int category, const char* handle, PROD_INT_relation_record_t** record,
                                  void*, int* count, PROD_INT_relation_record_t*** records) {
  *record = nullptr;
  *count = 0;
  *records = nullptr;
  const tag_t entity = Pub::EntityOf(part, handle);
  if (entity == NULL_TAG) return -1;
  switch (category) {
    case PROD_INT_CATEGORY_GEOMETRY:
    case PROD_INT_CATEGORY_EXPRESSION:
    case PROD_INT_CATEGORY_CSYS:
      // An interface object references nothing further here, so the answer is its own record with
      // a count of 0 and no array.
      if (AskInterfaceObject(entity) == nullptr) return -1;
      *record = NewRecord(part, category, handle, PROD_INT_ask_full_source_name(entity, true),
                          Pub::AttributeValue(entity, "Modified_Date"));
      return 0;
    case PROD_INT_CATEGORY_LINK:
      if (!FREC_is_frec(entity)) return -1;
      break;
    case PROD_INT_CATEGORY_IPE:
      if (!EXP_is_expression(entity)) return -1;
      break;
    default:
      return -1;
  }
  *record = NewRecord(part, category, handle, PROD_INT_ask_full_source_name(entity, false),
                      Pub::AttributeValue(entity, "Modified_Date"));
  bool dependent = false;
  tag_t context_part = NULL_TAG;
  int n = 0;
  PROD_INT_product_relation_t* relations = nullptr;
  tag_t* interfaces = nullptr;
  // The return value can be ignored: the category and the entity have been checked above, and a
  // failing query would leave n at 0, which gives an empty answer.
  if (category == PROD_INT_CATEGORY_LINK) {
    PROD_INT_ask_linked_feature_product_relations(part, category, handle, &dependent, &context_part, &n, &relations,
                                                  &interfaces);
  } else {
    PROD_INT_ask_expression_product_relations(part, category, handle, &dependent, &context_part, &n, &relations,
                                              &interfaces);
  }
  *count = n;
  if (n > 0) {
    *records = static_cast<PROD_INT_relation_record_t**>(
        SM_calloc_persistent(static_cast<size_t>(n), sizeof(PROD_INT_relation_record_t*)));
  }
  for (int i = 0; i < n; ++i) {
    const tag_t interface_object = interfaces[i];
    // The place of a skipped relation stays null while the count still includes it. With three
    // relations and the second one without a handle, the caller gets a count of 3 and a null at
    // index 1, so it must test each entry.
    if (relations[i].product_interface_handle == nullptr || AskInterfaceObject(interface_object) == nullptr) continue;
    (*records)[i] = NewRecord(Pub::PartOf(interface_object), CategoryOfInterface(interface_object),
                              relations[i].product_interface_handle,
                              PROD_INT_ask_full_source_name(interface_object, true),
                              Pub::AttributeValue(interface_object, "Modified_Date"));
  }
  // The new records hold copies of the handles, so the relations and the interfaces can go now.
  PROD_INT_free_product_relations(n, relations);
  SM_free(interfaces);
  return 0;
}

// Brings the published state of the part's interfaces up to date with one query for all of them.
// The state is 1 for published and 2 for not published; PROD_INT_clear_not_published turns 2 back
// into 0.
void PROD_INT_refresh_is_published(tag_t part) {
  if (!MayAskPublishedState(part)) return;
  if (PROD_INT_get_product_interface_set_of_part(part) == nullptr) return;
  std::vector<InterfaceObject*> asked;
  std::vector<char*> handles;
  for (InterfaceObject* object : InterfacesOfSet(part)) {
    // An interface known to be published is not asked about again, while states 0 and 2 are.
    if (object->GetIsPublishedStatus() == 1) continue;
    char* handle = Pub::HandleOf(object->askTag());
    if (handle == nullptr) continue;
    // Both vectors grow together, so that index i means the same interface in each. The answer
    // flags below are matched by that index, so an interface without a handle must be missing from
    // both.
    asked.push_back(object);
    handles.push_back(handle);
  }
  QKMGR__qj_feature_query_input_s input;
  input.reserved = static_cast<int>(part);
  input.part_spec = nullptr;
  input.category = QKMGR_EFM_PRODUCT_INTERFACE;
  input.count = static_cast<int>(handles.size());
  input.handles = handles.data();
  try {
    bool* flags = nullptr;
    const int answer = QKMGR_QJ_are_features_published(input, &flags);
    // This answer is taken to mean that none of the interfaces asked about is published. With any
    // other answer but 0 the states stay as they were.
    if (answer == QKMGR_ERR_NO_ATTRIBUTE_NAMES) {
      for (InterfaceObject* object : asked) object->SetIsPublishedStatus(2);
    } else if (answer == 0) {
      for (size_t i = 0; i < asked.size(); ++i) asked[i]->SetIsPublishedStatus(flags[i] ? 1 : 2);
    }
    SM_free(flags);
  } catch (const std::exception& error) {
    // An exception is reported and goes no further, so the handles below are still freed and the
    // caller carries on with the states it had.
    Kora::Error::Severe severe = Kora::Error::Severe::Convert(error);
    severe.AddSourcePlace(__FILE__, __LINE__);
    severe.Report();
  }
  for (char* handle : handles) SM_free(handle);
}

// Forgets the negative answers only: state 2 goes back to 0, while 1 is kept.
void PROD_INT_clear_not_published(tag_t part) {
  for (InterfaceObject* object : InterfacesOfSet(part)) {
    if (object->GetIsPublishedStatus() == 2) object->SetIsPublishedStatus(0);
  }
}

// Marks the values titled "Name" when the entity is reached through a product interface. The
// values must be allocated with SM, because a marked one is freed and replaced in the caller's
// array.
void PROD_INT_adjust_name_for_pio(
    tag_t part, int, const char* handle, int count, const char* const* titles, char** values,
    const Kora::Memory::SharedPtr<Kora::DataManagement::Model::RelationsBrowser::IFeatureQueryContext>& context) {
  using namespace Kora::Assy::Linkra;
  const tag_t entity = Pub::EntityOf(part, handle);
  if (entity == NULL_TAG || titles == nullptr || values == nullptr) return;
  InfoPartEntityRelation* relation = nullptr;
  QueryRelations::SetVector sets;
  QueryRelations::GetOriginators(context, QueryKey(entity, nullptr, nullptr), &relation, sets);
  bool through_interface = false;
  // The parent's name itself is not wanted and is freed at once; the call is made for the flag it
  // sets. Without a relation the flag stays false and no value is changed.
  if (relation != nullptr) SM_free(InfoUtils::GetParentPIObjectName(*relation, sets, &through_interface, false));
  // The relation and the sets belong to this function after the query, and they are deleted before
  // the early return so that both ways out release them.
  for (InfoRelationSet* set : sets) delete set;
  delete relation;
  if (!through_interface) return;
  for (int i = 0; i < count; ++i) {
    if (titles[i] == nullptr || std::strcmp(titles[i], "Name") != 0) continue;
    // Keeps the mark from being added twice when the same values come through again: "Plate"
    // becomes "Plate(PIO)" and then stays so. A null value is not skipped and becomes just
    // "(PIO)".
    if (values[i] != nullptr && std::strstr(values[i], "(PIO)") != nullptr) continue;
    char* marked = SM_sprintf("%s(PIO)", values[i] != nullptr ? values[i] : "");
    // The old value can be freed only now, since the marked text was made from it.
    SM_free(values[i]);
    values[i] = marked;
  }
}
