// Features and the objects they stand for: feature records are entities of type 205, sketches
// (the objects sketch features make) of type 134; the dual of a feature is the object it makes
// (its sketch, else the first body it refers to) and the dual of such an object is that feature.
// The displayed name of a feature is composed of its system name and, when it has one, the name
// the user gave it.
#pragma once

#include <kora/om.h>
#include <kora/tag.h>

#include <vector>

constexpr int MODL_FEATURE_ENTITY_TYPE = 205;
constexpr int MODL_SKETCH_ENTITY_TYPE = 134;

namespace Kora {
extern OM::ClassIdentifier SKETCH_sketchClassId;
}

// A sketch feature named `feature_name` in the part (SKETCH_create) and the sketch it makes;
// answers the sketch.
tag_t SKETCH_create_sketch(tag_t part, const char* feature_name);
// The sketch a sketch feature of a part makes (one made by the extract module for its extracted
// sketches); SKETCH_ERR_NOT_SKETCH for a tag that is no sketch feature.
tag_t SKETCH_create_sketch_of_feature(tag_t feature);
// The feature of a sketch, and the sketch of a feature (NULL_TAG when none).
tag_t SKETCH_ask_feature_of_sketch(tag_t sketch);
tag_t SKETCH_ask_sketch_of_feature(tag_t feature);
// The feature record of an entity: a sketch's feature (SKETCH_ask_feature_of_sketch), else the
// feature an object other than a feature record stands for (MODL_map_object_to_dual_object);
// NULL_TAG when it has none.
tag_t frec_by_eid(tag_t entity);
// An old sketch: a sketch of sketch type 0 made before sketches had parameters of their own. Its
// feature (named `feature_name`) makes the sketch (FREC_ask_body_eid), refers to the curves after
// it, holds them and stands for it. Answers the sketch.
tag_t SKETCH_create_old_sketch(tag_t part, const char* feature_name, const std::vector<tag_t>& curves);
// True for the feature of an old sketch.
bool SKET_is_old_sketch(tag_t feature);
// An internal sketch: the profile sketch a feature of another kind (an extrusion, a revolution)
// makes and keeps for itself. Its feature is that feature; FREC_ERR_NOT_FEATURE for a tag that is
// no feature record.
tag_t SKETCH_create_internal_sketch(tag_t owner_feature);
// The sketch type: 0 for an old sketch, 1 for the sketch of a sketch feature and for an internal
// sketch, -1 for a tag that is no live sketch.
int SKETCH_ask_sketch_type(tag_t sketch);
// The same under the sketcher's name.
int SKET_ask_sketch_type(tag_t sketch);
// The placement of a sketch: its X, Y and Z axes and its origin (a new sketch lies on the XY plane
// at the absolute origin). The set takes the X and Y axes (unit and perpendicular) and the origin;
// the Z axis is their cross product. Logged for undo and filed with the sketch;
// SKETCH_ERR_NOT_SKETCH for a tag that is no sketch.
void SKET_ask_sketch_matrix(tag_t sketch, double x_axis[3], double y_axis[3], double z_axis[3], double origin[3]);
void SKET_set_sketch_matrix(tag_t sketch, const double x_axis[3], const double y_axis[3], const double origin[3]);
// The reference origin of a sketch: the point its curves were placed about when they came into
// the part from another (the absolute origin for a sketch made here). Logged for undo and filed
// with the sketch; SKETCH_ERR_NOT_SKETCH for a tag that is no sketch.
void SKET_ask_reference_origin(tag_t sketch, double origin[3]);
void SKET_set_reference_origin(tag_t sketch, const double origin[3]);

// The dual of the object: for a feature the object it makes, for such an object (or an
// occurrence of one) its feature. An internal sketch and its feature are no duals; an old sketch and
// the sketch of a sketch feature are their features' duals. False, and
// *dual NULL_TAG, when there is none.
bool MODL_map_object_to_dual_object(tag_t object, tag_t* dual);

// The displayed name of a feature: the first text is its system name with the number it was given
// when it was made (FREC_ask_number: "SKETCH(2)"), the second the custom name the user gave it (null when none),
// the type the feature's system name ("SKETCH"). The texts are the caller's:
// FREC_free_composition releases them.
struct FREC_name_composition_s {
  char* first = nullptr;
  char* second = nullptr;
  char* type = nullptr;
};
// The displayed name (the system name with its number; a custom name is shown beside it, not in it)
// as an SM copy the caller frees, and the composition. A tag that is no feature raises
// FREC_ERR_NOT_FEATURE.
char* FREC_ask_displayed_name(tag_t feature, FREC_name_composition_s* composition);
void FREC_free_composition(FREC_name_composition_s* composition);
