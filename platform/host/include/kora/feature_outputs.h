// What the feature modeller tells about a part's features and what they made: the walk over the
// feature records of a modelling part, the name a feature's parameter object gives, the objects
// that use a feature's outputs (collected in a one-to-many tag map) and the feature that made a
// displayed face. A feature's outputs are the faces of its face labels (FREF_set_feature_of_label).
#pragma once

#include <kora/cm_modelling.h>
#include <kora/om.h>
#include <kora/sketches.h>
#include <kora/tag.h>

#include <map>
#include <memory>
#include <set>

namespace Kora {

extern OM::ClassIdentifier FREC_named_parmsClassId;

// A parameter object that names the kind of feature it parameterises ("Law Extension").
class FREC_named_parms : public FREC_parms {
 public:
  FREC_named_parms(OM::ClassIdentifier class_id, void* argument) : FREC_parms(class_id, argument) {}
  char* name = nullptr;
  static OM::AttributeId nameAttId;
};

// The feature records of one modelling part, oldest (lowest tag) first.
class CM_feature_record_iterator {
 public:
  explicit CM_feature_record_iterator(tag_t part);
  // The next feature record; NULL_TAG after the last.
  tag_t next();

 private:
  std::vector<tag_t> features_;
  size_t at_ = 0;
};

class CM_feature_record_iteratorFactory {
 public:
  // A walk over the part's feature records (none for a null part record).
  static std::unique_ptr<CM_feature_record_iterator> feature_record_iterator(const CM_part_s* part);
};

}  // namespace Kora

// Gives the feature a parameter object that names it (the feature's parameter object from then on).
// Raises FREC_ERR_NOT_FEATURE for a tag that is no feature record.
void FREC_create_named_parms(tag_t feature, const char* name);
// The name the feature's parameter object gives, as an SM string the caller frees; null when the
// feature has no parameter object or one that gives no name.
char* FREC_ask_parms_name(tag_t feature);

// A map from a host tag to the set of host tags related to it.
struct OM_one2many_tag_map_s {
  std::map<tag_t, std::set<tag_t>> entries;
};
using OM_one2many_tag_map_t = OM_one2many_tag_map_s*;
OM_one2many_tag_map_t OM_create_one2many_tag_map();
void OM_delete_one2many_tag_map(OM_one2many_tag_map_t map);
void OM_add_to_one2many_tag_map(OM_one2many_tag_map_t map, tag_t key, tag_t related);
// The tags related to the key, as a new tag set (Kora::OM::Set) the caller deletes with
// OM_delete_object; an empty set for a key the map does not hold.
tag_t OM_ask_one2many_tag_map_set(OM_one2many_tag_map_t map, tag_t key);
// The member after `previous` (NULL_TAG: the first); NULL_TAG after the last.
tag_t OM_next_member_of_tag_set(const Kora::OM::Set* set, tag_t previous);

namespace Kora::ModlUtilsJA {
// Records in the map, for each face among the feature's outputs, the face itself as an object that
// uses it. Raises FREC_ERR_NOT_FEATURE for a tag that is no feature record.
void GetDetailedObjectUsageOfFeatureOutputs(tag_t feature, OM_one2many_tag_map_t map);
}  // namespace Kora::ModlUtilsJA

// The entity a reference is displayed as: the host face of a face reference, the host edge of an
// edge reference (NULL_TAG when the reference has none), any other live object itself; NULL_TAG
// for a dead tag.
tag_t MOD_UI_disp_entity_of_ref(tag_t reference);
// The feature that made the displayed face (through its face references); NULL_TAG when none.
tag_t MOD_UI_ask_frec_of_disp_entity(tag_t entity);
