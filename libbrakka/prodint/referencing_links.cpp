// What other parts do with a product interface and what a selection stands for: the links of other
// parts broken when the interface becomes an input, the names and parts of the features that
// reference it, the interfaces of a selected object or feature, and the interfaces of a body.
#include <es_solids.h>
#include <kora/datum_planes.h>
#include <kora/exp.h>
#include <kora/exp_interpart.h>
#include <kora/feature_faces.h>
#include <kora/feature_groups.h>
#include <kora/feature_lists.h>
#include <kora/feature_parms.h>
#include <kora/features.h>
#include <kora/link_contexts.h>
#include <kora/linked_features.h>
#include <kora/occ.h>
#include <kora/part.h>
#include <kora/part_structure.h>
#include <kora/reference_entities.h>
#include <kora/rm.h>
#include <kora/sketches.h>
#include <kora/sm.h>
#include <links_info_utils.h>
#include <links_query_relations.h>
#include <links_relation_records.h>
#include <links_update.h>
#include <prod_int.h>
#include <prod_int_display.h>
#include <prod_int_objects.h>
#include <prod_int_upkeep.h>
#include <prod_int_usage.h>

#include <memory>
#include <string>
#include <vector>

#include "prodint/prod_int_function_helpers.h"
#include "prodint/prod_int_kinds_internal.h"

namespace {

using Kora::Assy::Linkra::InfoPartEntityRelation;
using Kora::Assy::Linkra::InfoRelationSet;
using Kora::Assy::Linkra::InfoUtils;
using Kora::Assy::Linkra::QueryRelations;
using Kora::Assy::Linkra::UpdateUtils;
using Kora::ProdInt::InterfaceObject;
using Kora::ProdInt::Internal::InterfaceOf;

constexpr int kSolidType = 70;
constexpr int kBodySubtype = 0;

// A host object set for the length of a scope.
struct ObjectSet {
  ObjectSet() : set(static_cast<Kora::OM::Set*>(OM_create_object(Kora::OM::SetClassId))) {}
  ~ObjectSet() { OM_delete_object(set); }
  ObjectSet(const ObjectSet&) = delete;
  ObjectSet& operator=(const ObjectSet&) = delete;
  Kora::OM::Set* set;
};

// The update link warnings switched as asked for the length of a scope, and back however it ends.
struct LinkWarnings {
  explicit LinkWarnings(bool enable) : before(UpdateUtils::EnableUpdateLinkWarnings(enable)) {}
  ~LinkWarnings() { UpdateUtils::EnableUpdateLinkWarnings(before); }
  LinkWarnings(const LinkWarnings&) = delete;
  LinkWarnings& operator=(const LinkWarnings&) = delete;
  bool before;
};

// The entity relations of the first relation set that references the interface's extract object;
// the sets are freed when the walk is done. Nothing unless the interface is referenced.
template <class Visit>
void VisitReferencingRelations(tag_t interface_object, Visit visit) {
  if (InterfaceOf(interface_object) == nullptr || !PROD_INT_is_referenced(interface_object, true)) return;
  QueryRelations::SetVector sets;
  {
    const ObjectSet objects;
    objects.set->Insert(PROD_INT_ask_extract_feature_tag(interface_object, true));
    QueryRelations::GetReferences({}, objects.set, sets);
  }
  if (!sets.empty() && sets.front() != nullptr && sets.front()->GetNumberOfRelations() > 0) {
    Kora::Assy::Linkra::RelationVector::const_iterator begin, end;
    sets.front()->GetRelations(&begin, &end);
    for (auto it = begin; it != end; ++it) {
      if (const auto* relation = dynamic_cast<const InfoPartEntityRelation*>(*it); relation != nullptr) {
        if (!visit(*relation)) break;
      }
    }
  }
  for (InfoRelationSet* set : sets) delete set;
}

// A datum plane or axis feature holds the datum it makes as its body.
bool IsDatumPlaneOrAxis(tag_t tag) {
  if (!RM_is_entity(tag)) return false;
  const int type = RM_ask_entity_type(tag);
  return type == DPLANE_ENTITY_TYPE || type == DAXIS_ENTITY_TYPE;
}

bool IsSolidBody(tag_t tag) {
  if (!RM_is_entity(tag)) return false;
  int type = 0, subtype = 0;
  RM_ask_entity_type_and_subtype(tag, &type, &subtype);
  return type == kSolidType && subtype == kBodySubtype;
}

std::vector<tag_t> InterfacesOfBody(tag_t body) {
  int count = 0;
  tag_t* interfaces = nullptr;
  PROD_INT_ask_interfaces_of_body(body, &count, &interfaces);
  std::vector<tag_t> out(interfaces, interfaces + count);
  SM_free(interfaces);
  return out;
}

// The geometric links of other loaded parts that reach the interface, each made dumb and reported
// among the broken links.
void BreakGeometricLinks(tag_t interface_object) {
  const ObjectSet referencers;
  if (!InfoUtils::AskWhereReferencedInSession(interface_object, referencers.set, true, true, true, false, false,
                                              true)) {
    return;
  }
  for (tag_t member : referencers.set->Members()) {
    if (!FREC_is_frec(member) || EXTRACT_UTILS_AskProductInterfaceOfLinkedFeature(member) != interface_object ||
        !EXTRACT_ask_has_ip_ref(member) || EXTRACT_is_extract_dumb(member) ||
        !InfoUtils::IsIP(TAG_ask_pointer_of_tag(member))) {
      continue;
    }
    {
      // The user chose to cut these links: no warning for each.
      const LinkWarnings quiet(false);
      EXTRACT_UTILS_BreakLinksIfNecessary(member, true);
    }
    const LinkWarnings reported(true);
    UpdateUtils::Instance()->AddBrokenLinksInKDPD(member);
  }
}

}  // namespace

void PROD_INT_BreakPIReferencingLinks(tag_t interface_object, int usage) {
  const InterfaceObject* object = InterfaceOf(interface_object);
  if (object == nullptr) return;
  const tag_t extract = PROD_INT_ask_extract_feature_tag(interface_object, true);
  if (extract == NULL_TAG || PROD_INT_GetInterfaceUsageType(interface_object) == usage) return;
  if (usage != JA_PRODINT_OBJ_interface_usage_type_Input &&
      usage != JA_PRODINT_OBJ_interface_usage_type_KeyPerformanceInterface) {
    return;
  }
  if (EXP_is_expression(extract)) {
    const tag_t own = PART_ask_part_of_object(extract);
    for (tag_t part : PART_ask_parts()) {
      const Kora::ESS_part* store = part != own ? EXP__ask_exp_part_of_part(part) : nullptr;
      if (store == nullptr) continue;
      for (tag_t cached : store->AskInterpartReferences()) {
        if (EXP_kf_ask_source_of_cached_exp(cached) != extract) continue;
        static_cast<Kora::EXP_cached_expression*>(TAG_ask_pointer_of_tag(cached))->BreakIPEReference();
      }
    }
    return;
  }
  BreakGeometricLinks(interface_object);
}

void PROD_INT_GetNamesOfAllReferencingFeaturesOfPI(tag_t interface_object, std::string& names) {
  bool first = true;
  VisitReferencingRelations(interface_object, [&](const InfoPartEntityRelation& relation) {
    char* name = relation.GetPartEntityName();
    if (!first) names += ", ";
    names += name != nullptr ? name : "";
    SM_free(name);
    first = false;
    return true;
  });
}

bool PROD_INT_IsProdIntReferencedInGivenPart(tag_t interface_object, tag_t part) {
  bool found = false;
  VisitReferencingRelations(interface_object, [&](const InfoPartEntityRelation& relation) {
    const tag_t entity = relation.GetPartEntityTag();
    found = entity != NULL_TAG && PART_ask_part_of_object(entity) == part;
    return !found;
  });
  return found;
}

tag_t PROD_INT_GetProductInterfaceOfTagForPNT(Kora::OM::Object* object) {
  if (object == nullptr) return NULL_TAG;
  const tag_t tag = object->askTag();
  if (InterfaceOf(tag) != nullptr) return NULL_TAG;
  if (const tag_t found = PROD_INT_get_product_interface_of_tag(tag, false, nullptr, nullptr); found != NULL_TAG) {
    return found;
  }
  if (!FREC_is_frec(tag)) return NULL_TAG;
  // Sketch and datum features are published through what they make. (A coordinate-system feature
  // needs nothing more: the look-up above finds it by the coordinate system stored for it.)
  const tag_t body = FREC_ask_body_eid_p(tag);
  const Kora::OM::Object* parms = FREC_ask_parms_of_frec(tag);
  const bool sketch = parms != nullptr && parms->IsOfClass(Kora::SKETCH_PARMSClassId);
  if (body == NULL_TAG || !(sketch || IsDatumPlaneOrAxis(body) || DATUM_is_frec_a_datum(tag))) return NULL_TAG;
  return PROD_INT_get_product_interface_of_tag(body, false, nullptr, nullptr);
}

void PROD_INT_GetProductInterfaceTagsFromObject(Kora::OM::Object* object, std::vector<tag_t>& interfaces) {
  if (object == nullptr) return;
  const tag_t tag = object->askTag();
  if (FREC_is_frec(tag)) {
    const std::vector<tag_t> features = UDF_is_udf(tag) ? UDF_ask_components(tag) : std::vector<tag_t>{tag};
    for (tag_t feature : features) {
      for (tag_t output : SHD_ask_rm_outputs(feature)) {
        if (OCC_is_occurrence(output)) output = OCC_ask_prototype(output);
        if (IsSolidBody(output)) {
          for (tag_t found : InterfacesOfBody(output)) interfaces.push_back(found);
        } else if (const tag_t found = PROD_INT_GetProductInterfaceOfTagForPNT(TAG_ask_pointer_of_tag(output));
                   found != NULL_TAG) {
          interfaces.push_back(found);
        }
      }
    }
  }
  if (const tag_t own = PROD_INT_GetProductInterfaceOfTagForPNT(object); own != NULL_TAG) interfaces.push_back(own);
}

void PROD_INT_ask_interfaces_of_body(tag_t body, int* count, tag_t** interfaces) {
  *count = 0;
  *interfaces = nullptr;
  const Kora::OM::Object* object = body != NULL_TAG ? TAG_ask_pointer_of_tag(body) : nullptr;
  if (object == nullptr) return;
  int n = 0;
  tag_t* all = nullptr;
  PROD_INT_ask_product_interface_tags(OM_ask_owning_part(object), PROD_INT_UNKNOWN_STATUS, 0, &n, &all);
  const std::unique_ptr<tag_t, decltype(&SM_free)> owned(all, &SM_free);
  if (n == 0) return;
  auto* found = static_cast<tag_t*>(SM_alloc(sizeof(tag_t) * static_cast<size_t>(n)));
  for (int i = 0; i < n; ++i) {
    const tag_t published = PROD_INT_ask_qv_tag(all[i]);
    const PROD_INT_object_type_t kind = Kora::ProdInt::KindOfEntity(published);
    const bool face_or_edge = kind == PROD_INT_SINGLE_FACE_TYPE || kind == PROD_INT_SINGLE_EDGE_TYPE;
    if (published == body || (face_or_edge && ES_solid_ask_parent_body(published) == body)) found[(*count)++] = all[i];
  }
  if (*count == 0) {
    SM_free(found);
    return;
  }
  *interfaces = static_cast<tag_t*>(SM_realloc(found, sizeof(tag_t) * static_cast<size_t>(*count)));
}
