// Part structure queries of the host as the part-type tests and the save traverser ask them:
// entities of a part by type, cyclable entities, rule-based feature parameters, load and subset
// states, simulation source parts, linked child
// parts, temporary file names and occurrence prototypes. The host keeps the facts that its other
// libraries would give here; tests and the host's loaders set them. The assembly structure is the
// assembly library's (<kora/assy.h>).
#pragma once

#include <kora/tag.h>

#include <memory>
#include <string>
#include <vector>

namespace Kora {
namespace OM {
class Object;
}

// Parameters of a feature record; rule-based features carry QF_feature_parms.
class QF_feature_parms_base {
 public:
  virtual ~QF_feature_parms_base() = default;
};

// The parameters of a rule-based feature; its knowledge link is the feature record's own
// (KLINK_ask_klink_of_object, kora/knowledge.h).
class QF_feature_parms : public QF_feature_parms_base {};

}  // namespace Kora

// ---- Entities of a part ------------------------------------------------------------------------
// The record-manager entities of a part with the type, in tag order.
std::vector<tag_t> PART_ask_entities_of_type(tag_t part, int type);
// The first cyclable entity of the type and subtype, NULL_TAG when none.
tag_t PART_cycle_by_type_and_subtype(tag_t part, int type, int subtype);
// A live entity is cyclable unless marked otherwise (entities being deleted, internal ones).
bool ES_is_entity_cyclable(tag_t entity);
void ES_set_entity_cyclable(tag_t entity, bool cyclable);

// ---- Load states -------------------------------------------------------------------------------
// A live part is fully loaded unless marked otherwise.
bool PART_is_fully_loaded(tag_t part);
void PART_set_fully_loaded(tag_t part, bool loaded);
bool PART_is_subset_part(tag_t part);
void PART_set_subset_part(tag_t part, bool subset);

// ---- Simulation and links -----------------------------------------------------------------------
// The source part of a finite-element model part, NULL_TAG for other parts.
tag_t SIM_ask_fem_source_part(tag_t part);
void SIM_set_fem_source_part(tag_t fem_part, tag_t source_part);
std::vector<tag_t> LINKS_ask_child_linked_parts(tag_t part);
void LINKS_add_child_linked_part(tag_t part, tag_t child);
// A file name of the host's temporary files: its leaf begins "_tmp_" or it ends in ".tmp".
bool PART_is_temporary_file_name(const char* file_name);

// ---- Occurrences of objects ---------------------------------------------------------------------
bool OCC_is_occurrence(tag_t object);
// Whether reads of a live object go to its prototype (then answered): true for an occurrence that
// is no part occurrence (a part occurrence carries records of its own).
bool OCC__reads_go_to_prototype(const Kora::OM::Object* object, tag_t* prototype);
// The prototype of an occurrence, NULL_TAG for an object that is none.
tag_t OCC_ask_prototype(tag_t occurrence);
void OCC_set_prototype(tag_t occurrence, tag_t prototype);

// Forgets every fact set here (tests).
void PART_STRUCTURE_reset();
