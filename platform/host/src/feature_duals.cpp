// Sketches made by sketch features, the pairing of features with the objects they make, and the
// displayed names of features.
#include <kora/error.h>
#include <kora/feature_duals.h>
#include <kora/features.h>
#include <kora/obj_names.h>
#include <kora/occ.h>
#include <kora/part.h>
#include <kora/part_state.h>
#include <kora/part_structure.h>
#include <kora/rm.h>
#include <kora/sketches.h>
#include <kora/sm.h>

#include <string>

namespace Kora {

OM::ClassIdentifier SKETCH_sketchClassId = 0;

namespace {

// "Kora::SKETCH_sketch": a sketch and the feature that made it, filed with its part.
class SketchEntity : public RM_displayable_entity {
 public:
  SketchEntity(OM::ClassIdentifier class_id, void* argument) : RM_displayable_entity(class_id, argument) {}
  tag_t feature = NULL_TAG;
  // Files written before old sketches existed hold only sketches of type 1.
  int type = 1;
  // The sketch's placement: its X, Y and Z axes, then its origin (absolute coordinates).
  double matrix[12] = {1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0};
  // The point the sketch's curves were placed about when they came from another part.
  double reference_origin[3] = {0, 0, 0};
  static OM::AttributeId featureAttId, typeAttId, matrixAttId, referenceOriginAttId;
};
OM::AttributeId SketchEntity::featureAttId;
OM::AttributeId SketchEntity::typeAttId;
OM::AttributeId SketchEntity::matrixAttId;
OM::AttributeId SketchEntity::referenceOriginAttId;

const OM::AttributeDescriptor kSketchAttributes[] = {
    {&SKETCH_sketchClassId, &SketchEntity::featureAttId, "feature", nullptr, nullptr, 1, OM_ATT_TAG, OM_ELEMENTS_ONE, 0,
     0, OM::AccessMember<&SketchEntity::feature>},
    {&SKETCH_sketchClassId, &SketchEntity::typeAttId, "type", nullptr, nullptr, 2, OM_ATT_INT, OM_ELEMENTS_ONE, 0, 0,
     OM::AccessMember<&SketchEntity::type>},
    {&SKETCH_sketchClassId, &SketchEntity::matrixAttId, "matrix", nullptr, nullptr, 3, OM_ATT_REAL, 12, 0, 0,
     OM::AccessMember<&SketchEntity::matrix>},
    {&SKETCH_sketchClassId, &SketchEntity::referenceOriginAttId, "reference_origin", nullptr, nullptr, 4, OM_ATT_REAL, 3,
     0, 0, OM::AccessMember<&SketchEntity::reference_origin>},
};
OM::ClassRegistrant g_sketch(OM::SchemaClassRegistration("Kora::SKETCH", "Kora::SKETCH_sketch", &SKETCH_sketchClassId,
                                                         "Kora::RM_displayable_entity", 0, 4, kSketchAttributes,
                                                         OM::Object::CustomConstructObjectFunction<SketchEntity>,
                                                         OM::Object::SizeOfObjectFunction<SketchEntity>));

// The host's entity types of features (assembly cuts among them) and sketches.
[[maybe_unused]] const int g_mapped = RM_set_type_class_mapping(MODL_FEATURE_ENTITY_TYPE, 0, "Kora::FREC_feature") +
                                      RM_set_type_class_mapping(MODL_FEATURE_ENTITY_TYPE, 1, "Kora::ACUT_feature") +
                                      RM_set_type_class_mapping(MODL_SKETCH_ENTITY_TYPE, 0, "Kora::SKETCH_sketch");

SketchEntity* SketchOf(tag_t tag) { return OM::TagToTypedPointer<SketchEntity>(tag, SKETCH_sketchClassId); }

tag_t MakeSketch(tag_t feature, int type) {
  auto* sketch = static_cast<SketchEntity*>(OM_create_object(SKETCH_sketchClassId));
  OM_set_tag(sketch, SketchEntity::featureAttId, feature);
  OM_set_int(sketch, SketchEntity::typeAttId, type);
  const tag_t tag = RM_init_entity(sketch, OM_ask_owning_part(TAG_ask_pointer_of_tag(feature)));
  PART_note_object_modified(tag);
  return tag;
}

}  // namespace

}  // namespace Kora

tag_t SKETCH_create_sketch(tag_t part, const char* feature_name) {
  return SKETCH_create_sketch_of_feature(SKETCH_create(part, feature_name));
}

tag_t SKETCH_create_sketch_of_feature(tag_t feature) {
  const Kora::OM::Object* parms = FREC_is_frec(feature) ? FREC_ask_parms_of_frec(feature) : nullptr;
  if (parms == nullptr || !parms->IsOfClass(Kora::SKETCH_PARMSClassId)) {
    ERROR_raise(__FILE__, __LINE__, SKETCH_ERR_NOT_SKETCH, "Tag %u is no sketch feature", feature);
  }
  return Kora::MakeSketch(feature, 1);
}

tag_t SKETCH_create_old_sketch(tag_t part, const char* feature_name, const std::vector<tag_t>& curves) {
  const tag_t feature = FREC_create_feature(part, feature_name, curves);
  const tag_t sketch = Kora::MakeSketch(feature, 0);
  // The sketch is what its feature makes (FREC_ask_body_eid), the curves follow it.
  std::vector<tag_t> made{sketch};
  made.insert(made.end(), curves.begin(), curves.end());
  FREC_set_bodies(feature, made);
  return sketch;
}

tag_t SKETCH_create_internal_sketch(tag_t owner_feature) {
  if (!FREC_is_frec(owner_feature)) {
    ERROR_raise(__FILE__, __LINE__, FREC_ERR_NOT_FEATURE, "Tag %u is no feature record", owner_feature);
  }
  return Kora::MakeSketch(owner_feature, 1);
}

tag_t SKETCH_ask_feature_of_sketch(tag_t sketch) {
  const Kora::SketchEntity* entity = Kora::SketchOf(sketch);
  return entity != nullptr && FREC_is_frec(entity->feature) ? entity->feature : NULL_TAG;
}

tag_t frec_by_eid(tag_t entity) {
  if (Kora::SketchOf(entity) != nullptr) return SKETCH_ask_feature_of_sketch(entity);
  tag_t feature = NULL_TAG;
  if (FREC_is_frec(entity) || !MODL_map_object_to_dual_object(entity, &feature)) return NULL_TAG;
  return FREC_is_frec(feature) ? feature : NULL_TAG;
}

int SKETCH_ask_sketch_type(tag_t sketch) {
  const Kora::SketchEntity* entity = Kora::SketchOf(sketch);
  return entity != nullptr ? entity->type : -1;
}

int SKET_ask_sketch_type(tag_t sketch) { return SKETCH_ask_sketch_type(sketch); }

void SKET_ask_sketch_matrix(tag_t sketch, double x_axis[3], double y_axis[3], double z_axis[3], double origin[3]) {
  const Kora::SketchEntity* entity = Kora::SketchOf(sketch);
  if (entity == nullptr) ERROR_raise(__FILE__, __LINE__, SKETCH_ERR_NOT_SKETCH, "Tag %u is no sketch", sketch);
  double* out[4] = {x_axis, y_axis, z_axis, origin};
  for (int row = 0; row < 4; ++row) {
    for (int i = 0; i < 3; ++i) out[row][i] = entity->matrix[3 * row + i];
  }
}

void SKET_set_sketch_matrix(tag_t sketch, const double x_axis[3], const double y_axis[3], const double origin[3]) {
  Kora::SketchEntity* entity = Kora::SketchOf(sketch);
  if (entity == nullptr) ERROR_raise(__FILE__, __LINE__, SKETCH_ERR_NOT_SKETCH, "Tag %u is no sketch", sketch);
  const double z_axis[3] = {x_axis[1] * y_axis[2] - x_axis[2] * y_axis[1], x_axis[2] * y_axis[0] - x_axis[0] * y_axis[2],
                            x_axis[0] * y_axis[1] - x_axis[1] * y_axis[0]};
  double values[12];
  const double* rows[4] = {x_axis, y_axis, z_axis, origin};
  for (int row = 0; row < 4; ++row) {
    for (int i = 0; i < 3; ++i) values[3 * row + i] = rows[row][i];
  }
  OM_set_reals(entity, Kora::SketchEntity::matrixAttId, 0, 12, values);
  PART_note_object_modified(sketch);
}

void SKET_ask_reference_origin(tag_t sketch, double origin[3]) {
  const Kora::SketchEntity* entity = Kora::SketchOf(sketch);
  if (entity == nullptr) ERROR_raise(__FILE__, __LINE__, SKETCH_ERR_NOT_SKETCH, "Tag %u is no sketch", sketch);
  for (int i = 0; i < 3; ++i) origin[i] = entity->reference_origin[i];
}

void SKET_set_reference_origin(tag_t sketch, const double origin[3]) {
  Kora::SketchEntity* entity = Kora::SketchOf(sketch);
  if (entity == nullptr) ERROR_raise(__FILE__, __LINE__, SKETCH_ERR_NOT_SKETCH, "Tag %u is no sketch", sketch);
  OM_set_reals(entity, Kora::SketchEntity::referenceOriginAttId, 0, 3, origin);
  PART_note_object_modified(sketch);
}

bool SKET_is_old_sketch(tag_t feature) {
  return FREC_is_frec(feature) && SKETCH_ask_sketch_type(SKETCH_ask_sketch_of_feature(feature)) == 0;
}

tag_t SKETCH_ask_sketch_of_feature(tag_t feature) {
  Kora::OM::Object* object = feature != NULL_TAG ? TAG_ask_pointer_of_tag(feature) : nullptr;
  if (object == nullptr) return NULL_TAG;
  for (Kora::OM::Object* referrer : OM_ask_referencing_objects(object)) {
    if (referrer->IsOfClass(Kora::SKETCH_sketchClassId)) return referrer->askTag();
  }
  return NULL_TAG;
}

namespace {
// A sketch its own feature stands for: an old sketch, or the sketch of a sketch feature (not the
// internal sketch a feature of another kind keeps for itself).
bool IsSketchOfItsFeature(tag_t sketch) {
  if (SKETCH_ask_sketch_type(sketch) == 0) return true;
  const tag_t feature = SKETCH_ask_feature_of_sketch(sketch);
  const Kora::OM::Object* parms = feature != NULL_TAG ? FREC_ask_parms_of_frec(feature) : nullptr;
  return parms != nullptr && parms->IsOfClass(Kora::SKETCH_PARMSClassId);
}
}  // namespace

bool MODL_map_object_to_dual_object(tag_t object, tag_t* dual) {
  *dual = NULL_TAG;
  if (object == NULL_TAG || TAG_ask_pointer_of_tag(object) == nullptr) return false;
  // An internal sketch is its feature's own, not the object the feature stands for.
  if (FREC_is_frec(object)) {
    const tag_t sketch = SKETCH_ask_sketch_of_feature(object);
    *dual = IsSketchOfItsFeature(sketch) ? sketch : NULL_TAG;
    if (*dual == NULL_TAG) *dual = FREC_ask_body_eid(object);
    return *dual != NULL_TAG;
  }
  // An occurrence stands for its prototype's feature.
  const tag_t shown = OCC_is_occurrence(object) && !OCC_is_part_occurrence(object) ? OCC_ask_prototype(object) : object;
  *dual = IsSketchOfItsFeature(shown) ? SKETCH_ask_feature_of_sketch(shown) : NULL_TAG;
  if (*dual != NULL_TAG) return true;
  for (Kora::OM::Object* referrer :
       OM_ask_referencing_top_objects(TAG_ask_pointer_of_tag(shown), Kora::FREC_featureClassId)) {
    if (FREC_is_frec(referrer->askTag()) && FREC_ask_body_eid(referrer->askTag()) == shown) {
      *dual = referrer->askTag();
      return true;
    }
  }
  return false;
}

char* FREC_ask_displayed_name(tag_t feature, FREC_name_composition_s* composition) {
  if (!FREC_is_frec(feature))
    ERROR_raise(__FILE__, __LINE__, FREC_ERR_NOT_FEATURE, "Tag %u is not a feature record", feature);
  const std::string first = std::string(FREC_ask_name(feature)) + "(" + std::to_string(FREC_ask_number(feature)) + ")";
  const char* given = OM_ask_object_name(feature);
  composition->first = SM_string_copy(first.c_str());
  composition->second = *given != '\0' ? SM_string_copy(given) : nullptr;
  composition->type = SM_string_copy(FREC_ask_name(feature));
  return SM_string_copy(composition->first);
}

void FREC_free_composition(FREC_name_composition_s* composition) {
  if (composition == nullptr) return;
  SM_free(composition->first);
  SM_free(composition->second);
  SM_free(composition->type);
  composition->first = nullptr;
  composition->second = nullptr;
  composition->type = nullptr;
}
