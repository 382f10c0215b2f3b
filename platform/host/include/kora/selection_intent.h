// Selection intent: the collectors through which a feature takes the objects it works on, and the
// sections of its curve inputs. A section is made of collector uses, each a use of a sorted
// collector (the curves of one string, in order); a track follows an edge of a body through a
// section. Collectors, sorted collectors, uses and sections are objects of their part of their own;
// a track belongs to its section. A feature holds its collectors and sections in its parameter
// object (the "selection" of Kora::FREC_parms), so they are what the feature references.
#pragma once

#include <kora/om.h>
#include <kora/tag.h>

#include <vector>

namespace Kora {
extern OM::ClassIdentifier SC_collectorClassId;
extern OM::ClassIdentifier SC_sorted_collectorClassId;
extern OM::ClassIdentifier SC_collector_useClassId;
extern OM::ClassIdentifier SC_sectionClassId;
extern OM::ClassIdentifier SC_trackClassId;
}  // namespace Kora

// A collector of the part holding the objects (of any part; each once, in order). Raises
// PART_ERR_NOT_A_PART for a tag that is no loaded part.
tag_t SC_create_collector(tag_t part, const std::vector<tag_t>& objects);
// A sorted collector of the part holding the curves in the order given.
tag_t SC_create_sorted_collector(tag_t part, const std::vector<tag_t>& curves);
// The objects a collector or a sorted collector holds (none for another tag).
std::vector<tag_t> SC_ask_collected_objects(tag_t collector);
// Replaces what a collector or sorted collector holds (logged for undo). OM_ERR_WRONG_CLASS for another tag.
void SC_set_collected_objects(tag_t collector, const std::vector<tag_t>& objects);
// A use of the sorted collector, in the collector's part. OM_ERR_WRONG_CLASS for another tag.
tag_t SC_create_collector_use(tag_t sorted_collector);
// A section of the part made of the collector uses (OM_ERR_WRONG_CLASS for a tag that is none).
tag_t SC_create_section(tag_t part, const std::vector<tag_t>& uses);
// The collector uses a section is made of, and the sorted collector of a use (none / NULL_TAG for
// another tag).
std::vector<tag_t> SC_ask_section_uses(tag_t section);
tag_t SC_ask_use_collector(tag_t use);
bool SC_is_section(tag_t tag);
// Replaces the collector uses a section is made of (logged for undo; OM_ERR_WRONG_CLASS for a tag
// that is no section or a use that is none).
void SC_set_section_uses(tag_t section, const std::vector<tag_t>& uses);
// A track of the section along the edge reference (kora/frec_refs.h); the section owns it.
// OM_ERR_WRONG_CLASS for a tag that is no section.
tag_t SC_create_track(tag_t section, tag_t edge_reference);
// Adds a collector or a section to the selection of the feature's parameter object (once).
// FREC_ERR_NO_PARMS for a feature without one, OM_ERR_WRONG_CLASS for an input of another class.
void SC_add_selection_to_feature(tag_t feature, tag_t input);
// The collectors and sections the feature's parameter object holds, in order.
std::vector<tag_t> SC_ask_selection_of_feature(tag_t feature);

// ---- Rules ------------------------------------------------------------------------------------------
// What the collector and section factories build from: the input objects of a rule and a rule of a
// numbered type over them (what each type collects is the host's; the stand-in collects the
// inputs themselves).
struct SC_input_data_s {
  std::vector<tag_t> objects;
};
void SC_init_input_data(SC_input_data_s* data, int count, const tag_t* objects);
void SC_free_input_data(SC_input_data_s* data);
struct SC_rule_s {
  int type = 0;
  std::vector<tag_t> inputs;
};
struct SC_BODYFactory {
  static SC_rule_s sc_body(int rule_type, const SC_input_data_s& data);
};
struct SC_FACEFactory {
  static SC_rule_s sc_face(int rule_type, const SC_input_data_s& data);
};
struct SC_collectorFactory {
  // An empty collector of the part.
  static tag_t object(tag_t part);
  // A collector of the part collecting what the rules take, in order; it keeps the rules' types.
  static tag_t from_rules(tag_t part, int count, const SC_rule_s* rules);
};
// The types of the rules a collector collects by, in order: those it was made from, else its body
// rule (SC_ask_body_rule of kora/extract_features.h) when it has one; none for a collector made
// from objects alone, or another tag.
std::vector<int> SC_collector_ask_rule_types(tag_t collector);
struct SC_sectionFactory {
  // An empty section of the part built to the tolerances given (kept with it, filed and undone).
  static tag_t object(tag_t part, double distance_tolerance, double chaining_tolerance, double angle_tolerance);
};
// The tolerances a section was built to; all 0 for one made without (SC_create_section).
// OM_ERR_WRONG_CLASS for a tag that is no section.
struct SC_section_tolerances_s {
  double distance = 0.0;
  double chaining = 0.0;
  double angle = 0.0;
};
SC_section_tolerances_s SC_section_ask_tolerances(tag_t section);
// Adds one rule of the type over the input data to the section: a use of a sorted collector of the
// inputs that keeps the rule type (SC_ask_rule_type). OM_ERR_WRONG_CLASS for a tag that is no section.
void SC_section_add_rule(tag_t section, int rule_type, const SC_input_data_s& data);
// How a section takes the objects of its rules (6: the points of a feature rather than its curves;
// 0 until set). The setter is logged for undo and filed with the section; both raise
// OM_ERR_WRONG_CLASS for a tag that is no section.
void SC_section_set_object_mode(tag_t section, int mode);
int SC_section_ask_object_mode(tag_t section);
