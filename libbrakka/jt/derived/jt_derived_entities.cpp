// The JT-derived mark of entities made by a JT import, and the attributes a JT node hands on to
// the objects made for it.
#include <facet/facet_jt_partition.h>
#include <facet/facet_jt_smart_lw.h>
#include <facet/facet_topols.h>
#include <es_solids.h>
#include <kora/bref.h>
#include <kora/collections.h>
#include <kora/error.h>
#include <kora/features.h>
#include <kora/groups.h>
#include <kora/library_callbacks.h>
#include <kora/obj_names.h>
#include <kora/om_check_control.h>
#include <kora/part.h>
#include <kora/part_foreign.h>
#include <kora/part_foreign_attributes.h>
#include <kora/part_load.h>
#include <kora/rdebug.h>
#include <kora/rm.h>
#include <kora/rm_records.h>
#include <kora/tag_handles.h>
#include <kora/update_log.h>
#include <kora/part_structure.h>
#include <kora/tag.h>
#include <jt_derived.h>

#include <algorithm>
#include <cstdarg>
#include <string>
#include <typeinfo>

#include <entity/solid_topol.h>
#include "jt/derived/jt_part_attributes.h"

namespace {

// Title of the user attribute that marks an entity as JT-derived. Its presence is the mark; the
// integer it holds is 0 and is not looked at.
constexpr const char* kDerivedTitle = "QKII_JT_DERIVED";
// Put on the second and later objects made for one JT node, whose attributes only the first one
// carries.
constexpr const char* kNoAttributesTitle = "QKII_JT_NO_ATTRIBUTES";

}  // namespace

void PART_mark_entity_as_jt_derived(tag_t entity) {
  using Kora::Attr::Desc;
  const Kora::UString title(kDerivedTitle);
  Kora::Attr::Attr present;
  // An attribute of this title with a string value is removed first, so that the entity ends up
  // with the integer form, the one PART_is_entity_jt_derived asks for.
  if (Kora::Attr::GetUserAttribute(entity, Desc(title, Kora::Attr::String), &present)) {
    Kora::Attr::RemoveUserAttributeArray(entity, Desc(title, Kora::Attr::String));
  }
  Kora::Attr::SetUserAttribute(entity, Desc(title, Kora::Attr::Integer), Kora::Attr::Attr::MakeInteger(0));
}

// The implementation is registered by its library under the type's name. Without a registration
// the result is null, and callers must test for that.
const Kora::Facet::JT::IJtSmartLW* Kora::Jt2qv::Internal::FindJtSmartLW() {
  return Kora::System::LibraryCallbackRegistrant::Find<const Kora::Facet::JT::IJtSmartLW>(
      typeid(Kora::Facet::JT::IJtSmartLW).name());
}

bool PART_is_entity_jt_derived(tag_t entity) {
  // Unloaded entities and occurrences are answered with false before their attributes are asked
  // for.
  if (!TAG_ask_tag_loaded(entity) || OCC_is_occurrence(entity)) return false;
  // has_value() is what counts: the mark is written with the value 0, so testing the number itself
  // would miss every marked entity.
  if (Kora::Jt2qv::Internal::AskInteger(entity, kDerivedTitle).has_value()) return true;
  // A smart lightweight solid stands on its JT data without carrying the mark.
  const Kora::Facet::JT::IJtSmartLW* smart_lw = Kora::Jt2qv::Internal::FindJtSmartLW();
  if (smart_lw == nullptr) return false;
  const Kora::OM::Object* object = TAG_ask_pointer_of_tag(entity);
  return object != nullptr && object->IsOfClass(Kora::Solid::BodyClassId) && smart_lw->IsSmartLWBody(entity);
}

void PART_foreign_wipe_jt_association(tag_t entity) {
  if (!PART_is_entity_jt_derived(entity)) return;
  // AnyType takes the title off whatever type its value has. Only the attribute goes, so a smart
  // lightweight body can still count as JT-derived through the second test of
  // PART_is_entity_jt_derived.
  Kora::Attr::RemoveUserAttributeArray(entity, Kora::Attr::Desc(Kora::UString(kDerivedTitle), Kora::Attr::AnyType));
}

Kora::UString PART_jt_add_attributes(tag_t object, const Kora::Attr::DescVector& descs,
                                     const std::vector<Kora::Attr::Attr>& values) {
  // The node's "Name" names an object the read just made, as it names the solids an update finds.
  return PART_foreign_add_attributes(object, descs, values, true);
}

Kora::UString PART_jt_add_attributes(int count, const tag_t* objects, const Kora::Attr::DescVector& descs,
                                     const std::vector<Kora::Attr::Attr>& values) {
  // With nothing to name, the result is an empty string and objects[0] is not touched.
  if (count < 1 || objects == nullptr) return {};
  const Kora::UString name = PART_jt_add_attributes(objects[0], descs, values);
  // With three objects, the first gets the node's attributes, while the second and third get the
  // no-attributes mark and the name the first call returned. The node's data are thus held once,
  // yet all three objects share the name.
  for (int i = 1; i < count; ++i) {
    Kora::Attr::SetUserAttribute(objects[i], Kora::Attr::Desc(Kora::UString(kNoAttributesTitle), Kora::Attr::Null),
                                 Kora::Attr::Attr(Kora::Attr::Null));
    Kora::OM::UserObjectName::Set(TAG_ask_pointer_of_tag(objects[i]), name);
  }
  return name;
}

// ---- Facet association and clean-up ----------------------------------------------------------------

namespace {

// Prefix of each key in the part's JT reference table: an object named "Bracket" is filed under
// "RM ENTITY:Bracket". Writing and looking up must use the same prefix, or nothing is found.
constexpr const char* kReferenceKey = "RM ENTITY:";

void Reassociation(const char* format, ...) __attribute__((format(printf, 1, 2)));
// Adds the line end itself, so callers pass their text without one. The format attribute on the
// declaration lets the compiler check the arguments against the format.
void Reassociation(const char* format, ...) {
  if (!RDEBUG_ask_flag("FACET_JT_REASSOC_DEBUG", 1)) return;
  va_list args;
  va_start(args, format);
  ERROR_vlprintf(format, args);
  va_end(args);
  ERROR_lprintf("\n");
}

bool JtInterop() { return RDEBUG_ask_flag("JT_interop", 1) != 0; }

// Whether a top object that keeps a JT-derived entity alive refers to it: collectors and groups of
// selections, features, smart objects and positioning constraints, in that order. Anything else
// (a reference set listing it, say) does not keep it. A class the host does not have counts none.
bool IsKeptByReferences(const Kora::OM::Object* object) {
  // The second name in a row is tried when the host does not know the first; a null means there is
  // no alternative.
  static const char* const kKeepers[][2] = {
      {"Kora::SC_entity_group", nullptr},
      {"Kora::SC_collector", nullptr},
      {"Kora::FEATURE_RECORD", "Kora::FREC_feature"},
      {"Kora::SO", "Kora::SO_parms"},
      {"Kora::GENPOS_constraint_ref_data", nullptr},
      {"Kora::Genpos::RefDataPath", nullptr},
  };
  for (const auto& names : kKeepers) {
    Kora::OM::ClassIdentifier id = OM_lookup_class(names[0]);
    if (id == 0 && names[1] != nullptr) id = OM_lookup_class(names[1]);
    // The id is 0 when neither name is known, and that row is then passed over. The first class
    // with a referencing top object settles the answer.
    if (id != 0 && OM_count_referencing_top_objects(object, id) > 0) return true;
  }
  return false;
}

// Whether a group or a collection entity holds the entity: either leaves a back record of its
// member relationship on it. Reference sets, the import's own lists among them, hold members by
// attribute and make no use of a facet model that a solid replaced.
bool HeldByLegacyRecords(tag_t entity) {
  // A record type whose code is 0 is skipped; a hit for either type is enough.
  for (const int type : {GROUP_MEMBER_RECORD_TYPE, COLLECTION_MEMBER_FIELD}) {
    const int key = RM__record_type_codes[type][1];
    if (key != 0 && rm503(&entity, &key) != 0) return true;
  }
  return false;
}

// A solid body whose root feature the rule-based engineering application made is that
// application's to keep or remove, whatever the JT file now holds.
bool IsRuleBasedSolid(tag_t entity) {
  // The type is tested first, since only solids are taken on to the lookup of the body and its
  // root feature.
  if (RM_ask_entity_type(entity) != ES_SOLID_ENTITY_TYPE || RM_ask_entity_subtype(entity) != 0) return false;
  const tag_t bref = BREF_ask_bref_of_eidbody(entity);
  return bref != NULL_TAG && KF_is_kf_feature(BREF_ask_root_feature(bref));
}

// Gives "?" for a null object or a class without a name, so the result can always be printed with
// %s.
const char* ClassName(const Kora::OM::Object* object) {
  const char* name = object ? OM_ask_class_name(object->askClassId()) : nullptr;
  return name ? name : "?";
}

const char* PartFileName(tag_t part) {
  const char* name = PART_ask_filename_of_part(part);
  return name ? name : "";
}

}  // namespace

bool PART_jt_contains_stable_names(tag_t part) { return PART_has_omnidex_data_imported(part); }

// Files the entity in the part's JT reference table under its present name and type, or takes it
// out when it is being deleted. Returns false, with the table untouched, when the part has no
// stable names or no table, or the entity has no object or no name. The name is read from the
// object, so this has to run while the entity still exists.
bool PART_jt_update_jt_reference_entry(tag_t part, tag_t entity, bool deleting) {
  if (part == NULL_TAG || entity == NULL_TAG || !PART_jt_contains_stable_names(part)) return false;
  Kora::Part::JtReferenceManager* manager = Kora::Part::AskJtReferenceManager(part);
  Kora::OM::Object* object = TAG_ask_pointer_of_tag(entity);
  if (manager == nullptr || object == nullptr) return false;
  const Kora::UString name = Kora::OM::UserObjectName::Get(object);
  if (name.empty()) return false;
  const std::string key = std::string(kReferenceKey) + name.utf8_str();
  int type = 0, subtype = 0;
  RM_ask_type_subtype_of_object(entity, &type, &subtype);
  // The old entry goes in either case, so calling this again for an entity that stays replaces its
  // entry instead of adding a second one.
  manager->RemoveJtRefToQvObject(key.c_str(), type);
  if (!deleting) manager->InsertJtRefToQvObject(key.c_str(), type, static_cast<Kora::OM::TaggedObject*>(object));
  return true;
}

// Takes the bare name, without the prefix, and finds what PART_jt_update_jt_reference_entry filed
// under the same name and type. NULL_TAG answers an empty name, a part without a table and an
// unknown name alike.
tag_t PART_jt_find_object_by_jt_reference(tag_t part, const char* name, int type) {
  if (part == NULL_TAG || name == nullptr || *name == '\0') return NULL_TAG;
  const Kora::Part::JtReferenceManager* manager = Kora::Part::AskJtReferenceManager(part);
  if (manager == nullptr) return NULL_TAG;
  const Kora::OM::TaggedObject* found = manager->LookupQvObjectFromJtRef((std::string(kReferenceKey) + name).c_str(), type);
  return found ? found->askTag() : NULL_TAG;
}

bool PART_note_facet_body_associativity(tag_t part, unsigned subfile_id, int bodies_in_node, int kernel_body_count,
                                        const int* kernel_bodies) {
  // These checks run only at a raised checking level, which is why the tests below cover bad
  // counts and a null body once more.
  if (MACH__checking_level != 0) {
    if (kernel_body_count <= 0 || kernel_bodies == nullptr || kernel_bodies[0] == 0) {
      ERROR_report_assertion(__FILE__, __LINE__, "kernel_body_count > 0 && kernel_bodies[0] != QW_ENTITY_null");
    }
    if (bodies_in_node < kernel_body_count) {
      ERROR_report_assertion(__FILE__, __LINE__, "bodies_in_node >= kernel_body_count");
    }
  }
  // Facets can only be paired with a solid one to one. With three bodies in the node and one
  // kernel body, nothing tells which of the three the facets belong to, so the pairing is
  // declined.
  if (bodies_in_node != 1 || kernel_body_count != 1) {
    Reassociation("Cannot associate facet subfileid %u with %d (%d) QW bodies", subfile_id, bodies_in_node,
                  kernel_body_count);
    return false;
  }
  const int kernel_body = kernel_bodies ? kernel_bodies[0] : 0;
  if (kernel_body == 0) {
    Reassociation("Cannot associate facet subfileid %u with QW_ENTITY_null", subfile_id);
    return false;
  }
  // Looked up whatever its class, so that an object of another class at the id is reported as such.
  const tag_t facet = TAG_ask_tag_of_handle_info_tol(TAG_ask_file_id_of_tag(part), subfile_id, 0);
  if (facet == NULL_TAG) {
    Reassociation("Cannot associate facet NULL for subfileid %u", subfile_id);
    return false;
  }
  if (!FACET_is_facet_body(facet)) {
    if (MACH__checking_level != 0) {
      ERROR_report_assertion(__FILE__, __LINE__, "Subfileid %d (tag %u) is %s", static_cast<int>(subfile_id), facet,
                             ClassName(TAG_ask_pointer_of_tag(facet)));
    }
    return false;
  }
  // A facet body logged for deletion, for instance by PART_jt_delete_facet_bodies_before_import,
  // still has a tag and would be found here, but the solid would be tied to facets about to go.
  if (UPDATE_is_object_logged_to_delete(facet)) {
    Reassociation("Cannot associate delete-logged facet %u", facet);
    return false;
  }
  if (!PART_is_entity_jt_derived(facet)) {
    ERROR_report_assertion(__FILE__, __LINE__, "Facet %u isn't JT-derived", facet);
    return false;
  }
  if (!FACET_can_associate_with_pk_body(facet, kernel_body)) {
    Reassociation("Cannot associate facet %u with solid %u", facet, static_cast<unsigned>(kernel_body));
    return false;
  }
  Reassociation("Can associate facet %u with solid %u", facet, static_cast<unsigned>(kernel_body));
  // Reached only when all the tests have passed, so true means that the kernel body now refers to
  // the facet body.
  FACET_set_facet_topol_for_pk_body(kernel_body, facet);
  return true;
}

// Returns the number of bodies logged for deletion. Logging leaves the body in place for now, so
// the loop can still step on from it.
int PART_jt_delete_facet_bodies_before_import(tag_t part, bool keep_stand_alone) {
  int count = 0;
  for (tag_t body = RM_cycle_entities_by_type(part, FACET_ENTITY_TYPE); body != NULL_TAG;
       body = RM_next_entity_of_type(body)) {
    if (!PART_is_entity_jt_derived(body)) continue;
    // A body stays only if stand-alone ones are to be kept and it is one of them; otherwise it
    // goes.
    const bool goes = !(keep_stand_alone && FACET_is_jt_derived_stand_alone(body));
    // Called for both outcomes: a body that goes loses its entry in the reference table, and one
    // that stays has its entry renewed.
    PART_jt_update_jt_reference_entry(part, body, goes);
    if (!goes) continue;
    UPDATE_log_entity_to_delete(body);
    ++count;
  }
  if (JtInterop()) {
    ERROR_lprintf("Deleted %d facetted bodies before JT file import (%s)\n", count, PartFileName(part));
    ERROR_lprintf(keep_stand_alone ? "\t (this is excluding JT derived stand-alone facetted bodies)\n"
                                   : "\t (this is all JT derived facetted bodies)\n");
  }
  return count;
}

int PART_jt_delete_unused_facet_bodies_after_brep_import(tag_t part) {
  int count = 0;
  for (tag_t body = RM_cycle_entities_by_type(part, FACET_ENTITY_TYPE); body != NULL_TAG;
       body = RM_next_entity_of_type(body)) {
    if (!PART_is_entity_jt_derived(body) || FACET_is_jt_derived_stand_alone(body)) continue;
    if (HeldByLegacyRecords(body)) continue;
    UPDATE_log_entity_to_delete(body);
    ++count;
  }
  if (JtInterop()) ERROR_lprintf("Deleted %d unused facetted bodies after brep import (%s)\n", count, PartFileName(part));
  return count;
}

// Logs the part's JT-derived entities of one type for deletion and returns how many. A subtype of
// -1 matches every subtype. Without check_references, entities that features or collectors refer
// to go as well; solids of rule-based features stay either way.
int PART_jt_delete_jt_derived_entities_of_type(tag_t part, int type, int subtype, bool check_references) {
  int count = 0;
  for (tag_t entity = RM_cycle_entities_by_type(part, type); entity != NULL_TAG;
       entity = RM_next_entity_of_type(entity)) {
    if (subtype != -1 && RM_ask_entity_subtype(entity) != subtype) continue;
    if (!PART_is_entity_jt_derived(entity)) continue;
    if (check_references) {
      Kora::OM::Object* object = TAG_ask_pointer_of_tag(entity);
      if (IsKeptByReferences(object)) {
        if (JtInterop()) {
          ERROR_lprintf("JT derived object &%p is referenced by the following top objects:\n",
                        static_cast<void*>(object));
          // The log names the top object of every reference, including classes that
          // IsKeptByReferences does not count.
          for (Kora::OM::Object* holder : OM_ask_referencing_objects(object)) {
            Kora::OM::Object* top = OM_ask_top_object(holder);
            ERROR_lprintf("  %s %u\n", ClassName(top), top->askTag());
          }
          ERROR_lprintf("- - - - - - - - - - - - - - - - - - - - - - - - - - - - - - - - -\n");
        }
        // The entry is renewed for an entity that stays, so that
        // PART_jt_find_object_by_jt_reference can still find it by name.
        PART_jt_update_jt_reference_entry(part, entity, false);
        continue;
      }
    }
    if (IsRuleBasedSolid(entity)) {
      PART_jt_update_jt_reference_entry(part, entity, false);
      continue;
    }
    // Taken out of the table before the entity is logged, so that a later lookup by name does not
    // return an object about to be deleted.
    PART_jt_update_jt_reference_entry(part, entity, true);
    UPDATE_log_entity_to_delete(entity);
    ++count;
  }
  return count;
}

// All three must hold: the file is unchanged, reuse is switched on, and the part's facets may
// stand beside its solids.
bool PART_jt_facets_reusable(tag_t part, bool modified) {
  return !modified && Kora::Part::ForeignJt::ReuseJtFacets() && PART_jt_facets_may_stay_with_brep(part);
}

void PART_jt_remove_derived_facets(tag_t part, bool brep_in_file, bool force, bool modified, const char* jt_file) {
  // force skips the question of reuse altogether; without it, reusable facets end the call with
  // nothing changed.
  if (!force && PART_jt_facets_reusable(part, modified)) return;
  ERROR_lprintf("Deleting existing derived facets because we can't reuse them\n");
  if (modified) ERROR_lprintf("Deleting existing derived facets because the JT file is modified on disk\n");
  const bool all = force || modified;
  // Stand-alone bodies are spared only when the file has solids and neither force nor modified is
  // set. With solids in a modified file everything derived goes; with no solids in the file
  // everything goes too, even when it is unmodified.
  const bool keep_stand_alone = brep_in_file && !all;
  PART_jt_delete_facet_bodies_before_import(part, keep_stand_alone);
  // What is held for the file's partition is dropped only on a forced or modified run; in other
  // cases the file's content has not changed.
  if (all && jt_file != nullptr) Kora::Facet::JT::GetPartitionOperations()->forget(part, jt_file);
  // The facets count as not imported only when all derived ones were removed. While stand-alone
  // bodies remain, the state has to stay set.
  if (!keep_stand_alone) PART_foreign_jt_clear_imported_state(part, PART_JT_STATE_FACETS);
}
