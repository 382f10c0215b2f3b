// Where an object is used by the loaded parts of the session: the walk over product interfaces,
// groups and subentities, and the walkers of each kind of object and referencer.
#include <es_solids.h>
#include <groups.h>
#include <kora/annot.h>
#include <kora/copy_body.h>
#include <kora/datum_planes.h>
#include <kora/directions.h>
#include <kora/exp.h>
#include <kora/exp_interpart.h>
#include <kora/facet_subbodies.h>
#include <kora/feature_duals.h>
#include <kora/feature_groups.h>
#include <kora/feature_parms.h>
#include <kora/feature_sets.h>
#include <kora/feature_update.h>
#include <kora/features.h>
#include <kora/link_source_states.h>
#include <kora/link_sources.h>
#include <kora/mating_conditions.h>
#include <kora/om.h>
#include <kora/part.h>
#include <kora/part_load.h>
#include <kora/reference_entities.h>
#include <kora/rm.h>
#include <kora/selection_intent.h>
#include <kora/session_referencers.h>
#include <kora/sketches.h>
#include <kora/sm.h>
#include <kora/tag.h>
#include <kora/tag_handles.h>

#include <set>
#include <vector>

#include "links_feature_geometry.h"
#include "links_info_utils.h"
#include "links_prodint.h"

namespace Kora::Assy::Linkra {

// What the host's referencing-object walk hands to each callback: the result, the part of the
// object being walked, whether a walker found anything, and the objects already walked through (a
// referencer met twice in one walk is not followed again, so that references going round end).
struct InfoUtils::ReferenceWalkContext {
  // Not owned: the caller's result set, to which the callbacks add.
  OM::Set* references = nullptr;
  // Callbacks that look for users in other parts compare a user's part with this one and skip
  // equal ones.
  tag_t part = NULL_TAG;
  // Set by the mirror plane callback when it finds an owner; the walks whose answer does not
  // depend on a find leave it false.
  bool found = false;
  std::set<tag_t> walked;
};

namespace {

const ProductInterfaceServices& ProdInt() { return GetProductInterfaceServices(); }

// A temporary tag set of the object manager, deleted at the end of the scope.
class TempTagSet {
 public:
  TempTagSet() : set_(OM_create_tag_set()) {}
  ~TempTagSet() {
    // The set is deleted only while its tag still leads to the same pointer, so a set that has
    // gone in the meantime is not deleted a second time.
    if (set_ != nullptr && TAG_ask_pointer_of_tag(tag_) == set_) OM_delete_object(set_);
  }
  TempTagSet(const TempTagSet&) = delete;
  TempTagSet& operator=(const TempTagSet&) = delete;
  OM::Set* get() const { return set_; }

 private:
  OM::Set* set_;
  // Must stay declared after set_: members are initialised in the order of declaration, and this
  // initialiser reads set_.
  tag_t tag_ = set_ == nullptr ? NULL_TAG : set_->askTag();
};

// Whether the object is of the host class of that name; false when the host has no such class.
bool IsOfHostClass(tag_t tag, const char* class_name) {
  const OM::ClassIdentifier class_id = OM_lookup_class(class_name);
  if (class_id == 0) return false;
  const OM::Object* object = TAG_ask_pointer_of_tag(tag);
  return object != nullptr && object->IsOfClass(class_id);
}

// Class id 0 and a tag with no object behind it both give false, so callers need no check of their
// own before asking.
bool IsOfClass(tag_t tag, OM::ClassIdentifier class_id) {
  const OM::Object* object = TAG_ask_pointer_of_tag(tag);
  return object != nullptr && class_id != 0 && object->IsOfClass(class_id);
}

bool IsSolidOfSubtype(tag_t tag, int subtype) {
  // The type is asked only of tags known to be entities; anything else is simply not a solid.
  if (!RM_is_entity(tag)) return false;
  int type = 0;
  int sub = 0;
  RM_ask_entity_type_and_subtype(tag, &type, &sub);
  return type == ES_SOLID_ENTITY_TYPE && sub == subtype;
}

bool IsSolidTopology(tag_t tag) {
  return IsSolidOfSubtype(tag, ES_SOLID_SUBTYPE_BODY) || IsSolidOfSubtype(tag, ES_SOLID_SUBTYPE_FACE) ||
         IsSolidOfSubtype(tag, ES_SOLID_SUBTYPE_EDGE);
}

bool IsFeatureRecord(tag_t tag) {
  if (!RM_is_entity(tag)) return false;
  int type = 0;
  int sub = 0;
  RM_ask_entity_type_and_subtype(tag, &type, &sub);
  return type == MODL_FEATURE_ENTITY_TYPE;
}

// The feature an object stands for: a feature record itself, else the feature that made it.
tag_t FeatureOf(tag_t object) {
  if (object == NULL_TAG) return NULL_TAG;
  if (FREC_is_frec(object)) return object;
  // NULL_TAG for something that is neither a feature record nor an entity is what sends
  // general_walk to its tests for other kinds of referencer.
  return RM_is_entity(object) ? MODL_ask_feature_of_rm_entity(object) : NULL_TAG;
}

// A null object and an object without owner both come out as NULL_TAG, so the callbacks have a
// single value to test.
tag_t OwnerTag(const OM::Object* object) {
  const OM::Object* owner = object == nullptr ? nullptr : OM_ask_owner(object);
  return owner == nullptr ? NULL_TAG : owner->askTag();
}

// Drops NULL_TAG, which lets callers pass the result of FeatureOf or of a group lookup without
// testing it first.
void Add(OM::Set* references, tag_t tag) {
  if (tag != NULL_TAG) OM_insert_into_tag_set(references, tag);
}

bool IsPublished(tag_t object) { return ProdInt().GetProductInterfaceOfTag(object, false) != NULL_TAG; }

// Whether the feature record carries a product interface object of its own.
bool CarriesProductInterface(tag_t feature) {
  const FEATURE_RECORD* record = FREC_ask_record(feature);
  return record != nullptr && record->GetProdIntObjectTag() != NULL_TAG;
}

// A referencing-object walk callback that ends the walk at the first referencer.
bool AnyReferencer(OM::Object*, const OM::AttributeId&, void*) { return true; }

}  // namespace

// Returns true when the walk left at least one user in the set. The object's own part must not be
// partially loaded; if it is, the answer is false with an empty set, without any walk.
bool InfoUtils::AskWhereReferencedInSession(tag_t object, OM::Set* references, bool routing,
                                            bool product_interface_filter, bool descend, bool descend_deeper,
                                            bool reserved, bool hidden_members_as_groups) {
  if (references == nullptr) return false;
  // Cleared before the remaining checks, so that an early false does not leave results of a
  // previous query in the caller's set.
  references->Clear();
  if (object == NULL_TAG) return false;
  // The part is asked only for an object that has a pointer; without one the partial-load check is
  // skipped.
  const tag_t part = TAG_ask_pointer_of_tag(object) == nullptr ? NULL_TAG : PART_ask_part_of_object(object);
  if (part != NULL_TAG && PART_partially_loaded(part)) return false;
  get_all_in_session_references(object, routing, product_interface_filter, references, descend, descend_deeper,
                                reserved, hidden_members_as_groups);
  return OM_sizeof_set(references) > 0;
}

bool InfoUtils::AskWhereReferencedInSession(const char* handle, OM::Set* references, bool routing,
                                            bool product_interface_filter, bool descend, bool descend_deeper,
                                            bool reserved, bool hidden_members_as_groups) {
  if (references == nullptr) return false;
  // This overload has to clear the set itself, because an empty handle returns before the tag
  // overload is reached. A handle that resolves to nothing becomes NULL_TAG there and gives false
  // as well.
  references->Clear();
  if (handle == nullptr || *handle == '\0') return false;
  return AskWhereReferencedInSession(TAG_ask_tag_of_handle_tol(handle), references, routing, product_interface_filter,
                                     descend, descend_deeper, reserved, hidden_members_as_groups);
}

// Recursive: it resolves the object, replaces groups by their members, collects the direct users
// of what remains and then descends into subentities. Results accumulate in the one set, so
// nothing here may clear it.
void InfoUtils::get_all_in_session_references(tag_t object, bool routing, bool product_interface_filter,
                                              OM::Set* references, bool descend, bool descend_deeper, bool reserved,
                                              bool hidden_members_as_groups) {
  // An interface with a hidden extract is answered first for what the extract made.
  if (ProdInt().IsInterfaceObject(object)) {
    if (const tag_t extract = ProdInt().AskExtractFeatureTag(object, true); extract != NULL_TAG) {
      tag_t output = EXTRACT_UTILS_GetOutputOfExtract(extract);
      // An extract that is an expression may have no output; the expression itself is then what
      // gets walked.
      if (output == NULL_TAG && EXP_is_expression(extract)) output = extract;
      if (output != NULL_TAG) {
        // This inner walk has the filter on and the descent off, whatever the caller asked for.
        // The interface object itself is still walked below with the caller's own flags.
        get_all_in_session_references(output, true, true, references, false, false, reserved, hidden_members_as_groups);
      }
    }
  }

  tag_t qv = get_qv_object_tag(object);
  if (qv == NULL_TAG) return;
  if (TAG_ask_tag_loaded(qv)) {
    qv = QueryFeatureGeometry::GetBodyFromFeature(qv);
    if (qv == NULL_TAG) return;
    // From here on a feature has been replaced by what GetBodyFromFeature gives for it, so the
    // group tests apply to that result.
    if (IsOfClass(qv, GROUP::ThisClassId)) {
      std::vector<tag_t> members;
      GROUP_ask_members(qv, false, members);
      // Members are walked with unchanged descent flags, so a group does not use up a level of
      // descent. The group's own referencers are not collected, since the function returns after
      // the loop.
      for (tag_t member : members) {
        get_all_in_session_references(member, routing, product_interface_filter, references, descend, descend_deeper,
                                      reserved, hidden_members_as_groups);
      }
      return;
    }
    if (FSET_FrecIsFeatureGroup(qv)) {
      tag_t* members = FSET_ask_group_members(qv);
      // The member array ends with NULL_TAG and may be null; it belongs to this function and is
      // freed after the loop.
      for (tag_t* member = members; member != nullptr && *member != NULL_TAG; ++member) {
        get_all_in_session_references(*member, routing, product_interface_filter, references, descend, descend_deeper,
                                      reserved, hidden_members_as_groups);
      }
      SM_free(members);
      return;
    }
  }

  get_in_session_references(qv, routing, product_interface_filter, reserved, hidden_members_as_groups, references);

  // The first flag governs this level, and descend_deeper takes its place for the children. With
  // descend true and descend_deeper false, a body's subentities are walked but receive false for
  // both, so the walk stops one level down. With descend false nothing is descended into, even if
  // descend_deeper is true.
  if (descend) {
    int count = 0;
    tag_t* subentities = nullptr;
    GetSubentities(qv, false, &count, &subentities, !product_interface_filter, false);
    for (int i = 0; i < count; ++i) {
      get_all_in_session_references(subentities[i], routing, product_interface_filter, references, descend_deeper,
                                    descend_deeper, reserved, hidden_members_as_groups);
    }
    SM_free(subentities);
  }
}

// Picks one walker for the object by its kind, and the order of the tests decides where several
// apply. The filter and the hidden member flag have an effect only in the general walk.
void InfoUtils::get_in_session_references(tag_t object, bool routing, bool product_interface_filter, bool reserved,
                                          bool hidden_members_as_groups, OM::Set* references) {
  // The routing flag is for routing ports, whose referencers the routing module collects; this
  // host registers no port class, so such objects never reach that hand-over.
  (void)routing;
  (void)reserved;
  if (TAG_ask_pointer_of_tag(object) == nullptr) return;
  // An edge without an eref does not stop here: it falls through to the later tests and, if none
  // of them applies, to the general walk.
  if (IsSolidOfSubtype(object, ES_SOLID_SUBTYPE_EDGE) && MOD_UI_ask_eref_of_disp_entity(object) != NULL_TAG) {
    process_edge(object, PART_ask_part_of_object(object), references);
  } else if (EXP_is_expression(object)) {
    process_expression(object, references);
  } else if (Annot::Link::DoesObjectSupportLinking(object)) {
    // Asked before the face test, so a face that supports linking is answered by its reverse links
    // and not by process_face.
    collect_pmi_reverse_links(object, references);
  } else if (IsSolidOfSubtype(object, ES_SOLID_SUBTYPE_FACE)) {
    process_face(object, references);
  } else {
    general_walk(object, product_interface_filter, hidden_members_as_groups, references);
  }
}

// Takes the dependents of the object one by one, turns each into the object that should be
// reported (a link feature, a feature or a group) and drops those that are no use of it. The tests
// run on the replaced tag, so their order matters.
void InfoUtils::general_walk(tag_t object, bool product_interface_filter, bool hidden_members_as_groups,
                             OM::Set* references) {
  std::set<tag_t> loaded_parts;
  // Referencers whose part is not in this set are skipped further down.
  ProdInt().CollectFullyLoadedParts(loaded_parts);
  const tag_t object_part = PART_ask_part_of_object(object);
  const bool published = IsPublished(object);
  // When the object's feature carries an interface, the last test of the loop lets only feature
  // records through.
  const bool feature_only = CarriesProductInterface(FeatureOf(object));
  // Bodies, faces and edges that depend on a body and have no feature are not reported as its
  // users.
  const bool object_is_body = IsSolidOfSubtype(object, ES_SOLID_SUBTYPE_BODY);

  for (tag_t referencer : OM_ask_dependents_of_object(object)) {
    referencer = get_qv_object_tag(referencer);
    if (referencer == NULL_TAG || FACET_is_subbody(referencer) || IsOfHostClass(referencer, "Kora::OM::ObjectState")) {
      continue;
    }
    if (IsOfClass(referencer, SC_collectorClassId)) {
      // Done before the part check, so that the part checked is that of the link feature found and
      // not that of the collector.
      referencer = map_collector_to_link_feature(referencer);
      if (referencer == NULL_TAG) continue;
    }
    if (loaded_parts.count(PART_ask_part_of_object(referencer)) == 0 || is_promotion_referencer(referencer)) {
      continue;
    }

    if (const tag_t feature = FeatureOf(referencer); feature != NULL_TAG) {
      // From here the feature stands for the dependent, so several dependents made by one feature
      // all lead to the same tag.
      referencer = feature;
      // The body copy an interface owns takes the bodies it copies, pairs their faces and edges with
      // its own and makes its promoted bodies: none of that is a use of them.
      if (COPY_BODY_is_body_copy(feature) && FREC_ask_record(feature)->GetProdIntObjectTag() != NULL_TAG) continue;
      if (published && product_interface_filter) {
        // A user that reaches the published object only through its own published subentities
        // uses those, not the object.
        bool has_other_sources = false;
        // Say the sources are F1 and F2, published faces of the object: has_other_sources becomes
        // true, this flag stays false and the feature is dropped. If F2 is unpublished, or
        // is_not_subentity holds for it, this flag is set and the feature is kept. A feature whose
        // sole source is the object sets neither flag and is kept too.
        bool uses_object_itself = false;
        for (tag_t source : IP_ask_link_sources(feature, false)) {
          if (source == object) continue;
          has_other_sources = true;
          if (!IsPublished(source) || is_not_subentity(source, object)) uses_object_itself = true;
        }
        if (has_other_sources && !uses_object_itself) continue;
      }
    } else if (am_processing_point(referencer, references) || am_processing_mirror_plane(referencer, references) ||
               am_processing_mating_condition(referencer, references) ||
               am_processing_section_curve(referencer, references, object_part) || DIRR_is_direction(referencer) ||
               IsOfHostClass(referencer, "Kora::SCALAR") || (object_is_body && IsSolidTopology(referencer))) {
      // The referencer is not reported itself. Points, mirror planes and section curve objects
      // have had the users behind them added by their helper; mating conditions, directions and
      // scalars are dropped with nothing added.
      continue;
    }

    if (FSET_frec_is_a_member(referencer) && FSET_frec_is_a_hidden_member(referencer)) {
      // Hidden members count only when the caller wants them shown through their group.
      if (!hidden_members_as_groups) continue;
      const bool published_link =
          IsIP(TAG_ask_pointer_of_tag(referencer)) && IsPublished(QueryFeatureGeometry::GetBodyFromFeature(referencer));
      // A hidden link whose body is published is reported itself; any other hidden member is
      // replaced by the group that holds it.
      if (!published_link) referencer = FSET_frec_ask_group_of_member(referencer);
    }
    // Tested last, so it judges the group where a hidden member was replaced by one.
    if (feature_only && !IsFeatureRecord(referencer)) continue;
    Add(references, referencer);
  }
}

// Looks through the objects that reference the collector and returns the first one whose top
// object is a feature record accepted by IsIP. Without such a holder the collector comes back
// unchanged and is treated like any other referencer.
tag_t InfoUtils::map_collector_to_link_feature(tag_t collector) {
  const OM::Object* object = TAG_ask_pointer_of_tag(collector);
  if (object == nullptr) return collector;
  for (OM::Object* holder : OM_ask_referencing_objects(object)) {
    const OM::Object* top = OM_ask_top_object(holder);
    // The cast also gives null for a null top object, so IsIP and askTag are reached only with a
    // real feature record.
    if (dynamic_cast<const FEATURE_RECORD*>(top) != nullptr && IsIP(top)) return top->askTag();
  }
  return collector;
}

// Recognises a promotion by its class or by the parameters of its feature record. A promotion that
// is a hidden member gives false, which lets general_walk go on to its hidden member handling.
bool InfoUtils::is_promotion_referencer(tag_t referencer) {
  const bool promotion = IsOfHostClass(referencer, "Kora::OCC_promotion") ||
                         (FREC_is_frec(referencer) &&
                          dynamic_cast<const PROM_feature_parms*>(FREC_ask_parms_of_frec(referencer)) != nullptr);
  return promotion && !FSET_frec_is_a_hidden_member(referencer);
}

// Claims every point, even when no feature is found behind it, so that general_walk does not
// report the bare point.
bool InfoUtils::am_processing_point(tag_t referencer, OM::Set* references) {
  if (!POINT_is_point(referencer)) return false;
  ReferenceWalkContext context;
  context.references = references;
  OM_for_all_referencing_objects(referencer, FREC_parmsClassId, get_point_referencers, &context);
  return true;
}

bool InfoUtils::am_processing_mirror_plane(tag_t referencer, OM::Set* references) {
  if (!DPLANE_is_datum_plane(referencer)) return false;
  ReferenceWalkContext context;
  context.references = references;
  OM_for_all_referencing_objects(referencer, MODL_mirror_body_parmsClassId, get_mirrored_datum_plane_referencers,
                                 &context);
  // Unlike for points, the plane is claimed only if a mirror feature's parameters led to an owner;
  // otherwise general_walk goes on testing it.
  return context.found;
}

// Claims mating conditions without adding anything, which keeps them out of the result.
bool InfoUtils::am_processing_mating_condition(tag_t referencer, OM::Set*) {
  return OCC_is_mating_condition(referencer);
}

// Follows a chain one link per call: sorted collector, collector use, section, feature parameters.
// The collector callback calls back into this method for the next link, and the section callback
// adds the owner at the end. True means the referencer belongs to the chain, not that a user was
// found.
bool InfoUtils::am_processing_section_curve(tag_t referencer, OM::Set* references, tag_t part) {
  ReferenceWalkContext context;
  context.references = references;
  context.part = part;
  if (IsOfClass(referencer, SC_sorted_collectorClassId)) {
    OM_for_all_referencing_objects(referencer, SC_collector_useClassId, get_referencers_of_collector, &context);
    return true;
  }
  if (IsOfClass(referencer, SC_collector_useClassId)) {
    OM_for_all_referencing_objects(referencer, SC_sectionClassId, get_referencers_of_collector, &context);
    return true;
  }
  if (IsOfClass(referencer, SC_sectionClassId)) {
    OM_for_all_referencing_objects(referencer, FREC_parmsClassId, get_referencers_of_section, &context);
    return true;
  }
  return false;
}

bool InfoUtils::get_point_referencers(OM::Object* referencer, const OM::AttributeId&, void* context) {
  auto* walk = static_cast<ReferenceWalkContext*>(context);
  Add(walk->references, FeatureOf(OwnerTag(referencer)));
  // False keeps the walk going to the next referencer; true would end it, as AnyReferencer does.
  return false;
}

bool InfoUtils::get_mirrored_datum_plane_referencers(OM::Object* referencer, const OM::AttributeId&, void* context) {
  auto* walk = static_cast<ReferenceWalkContext*>(context);
  const tag_t owner = OwnerTag(referencer);
  if (owner != NULL_TAG) {
    Add(walk->references, owner);
    walk->found = true;
  }
  return false;
}

bool InfoUtils::get_referencers_of_collector(OM::Object* referencer, const OM::AttributeId&, void* context) {
  auto* walk = static_cast<ReferenceWalkContext*>(context);
  // A referencer already entered in this context is not followed again.
  if (walk->walked.insert(referencer->askTag()).second) {
    am_processing_section_curve(referencer->askTag(), walk->references, walk->part);
  }
  return false;
}

bool InfoUtils::get_referencers_of_section(OM::Object* referencer, const OM::AttributeId&, void* context) {
  auto* walk = static_cast<ReferenceWalkContext*>(context);
  const tag_t owner = OwnerTag(referencer);
  // Sections owned in the walked object's own part are left out, so this chain reports only users
  // in other parts.
  if (owner != NULL_TAG && PART_ask_part_of_object(owner) != walk->part) Add(walk->references, owner);
  return false;
}

// Tracks are held below a top object, and that one is handed to the section curve chain. If it is
// not part of the chain, nothing is added.
bool InfoUtils::get_referencers_of_track(OM::Object* referencer, const OM::AttributeId&, void* context) {
  auto* walk = static_cast<ReferenceWalkContext*>(context);
  const OM::Object* top = OM_ask_top_object(referencer);
  if (top != nullptr) am_processing_section_curve(top->askTag(), walk->references, walk->part);
  return false;
}

// An edge's users do not refer to the edge but to its eref, so the walk starts there and goes by
// way of the tracks.
void InfoUtils::process_edge(tag_t edge, tag_t part, OM::Set* references) {
  const tag_t eref = MOD_UI_ask_eref_of_disp_entity(edge);
  if (eref == NULL_TAG) return;
  ReferenceWalkContext context;
  context.references = references;
  context.part = part;
  OM_for_all_referencing_objects(eref, SC_trackClassId, get_referencers_of_track, &context);
}

// Collects in two passes: the features that hold the face's fref, then the points whose parameters
// refer to the face. A face without an fref still gets the second pass.
void InfoUtils::process_face(tag_t face, OM::Set* references) {
  ReferenceWalkContext context;
  context.references = references;
  context.part = PART_ask_part_of_object(face);
  if (const tag_t fref = MOD_UI_ask_fref_of_disp_entity(face); fref != NULL_TAG) {
    OM_for_all_referencing_objects(fref, FREC_parmsClassId, get_referencers_of_face, &context);
  }
  context.walked.insert(face);
  OM_for_all_referencing_objects(face, FREC_parmsClassId, get_points_on_surface, &context);
}

bool InfoUtils::get_referencers_of_face(OM::Object* referencer, const OM::AttributeId&, void* context) {
  auto* walk = static_cast<ReferenceWalkContext*>(context);
  const tag_t owner = OwnerTag(referencer);
  // Users in the face's own part are not reported.
  if (owner == NULL_TAG || PART_ask_part_of_object(owner) == walk->part) return false;
  Add(walk->references, FeatureOf(owner));
  return false;
}

// Follows points that refer to a face or to another point until a feature is reached. For a face
// in part A, a point P1 in part B without a feature adds nothing itself; if P2 refers to P1 and
// was made by feature F in B, the nested walk reaches P2 and adds F.
bool InfoUtils::get_points_on_surface(OM::Object* referencer, const OM::AttributeId&, void* context) {
  auto* walk = static_cast<ReferenceWalkContext*>(context);
  const tag_t point = OwnerTag(referencer);
  // Entering the point before following it is what ends the recursion when points refer to each
  // other in a ring.
  if (!POINT_is_point(point) || !walk->walked.insert(point).second) return false;
  const tag_t point_part = PART_ask_part_of_object(point);
  if (const tag_t feature = MODL_ask_feature_of_rm_entity(point); feature != NULL_TAG) {
    // A point made by a feature ends this branch either way: the feature is added if the point is
    // in another part and ignored if it is in the face's part.
    if (point_part != walk->part) Add(walk->references, feature);
    return false;
  }
  if (point_part == walk->part) {
    // A published point of the face's part is where other parts link; the walk stops there
    // unless its interface was removed.
    const tag_t interface_object = ProdInt().GetProductInterfaceOfTag(point, false);
    if (interface_object != NULL_TAG && ProdInt().GetStatus(interface_object) != PROD_INT_PIO_REMOVED) return false;
  }
  // The same context is passed on, so the nested walk shares the visited points and still compares
  // with the face's part.
  OM_for_all_referencing_objects(point, FREC_parmsClassId, get_points_on_surface, walk);
  return false;
}

void InfoUtils::process_expression(tag_t expression, OM::Set* references) {
  ReferenceWalkContext context;
  context.references = references;
  context.part = PART_ask_part_of_object(expression);
  // Entered beforehand, so that a chain of expressions leading back to the start is not followed
  // round again.
  context.walked.insert(expression);
  // No particular class is named here, because expressions, cached copies, parameters and other
  // objects can all lead to users; the callback sorts them.
  OM_for_all_referencing_objects(expression, 0, get_referencers_of_expression, &context);
}

// Deals with cached expressions and feature parameters. True tells get_referencers_of_expression
// that the referencer is finished; false sends it on to the interface and part tests.
bool InfoUtils::am_logging_intermediate(OM::Object* object, ReferenceWalkContext* context) {
  const tag_t tag = object->askTag();
  if (object->IsOfClass(EXP_cached_expressionClassId)) {
    // Only the versioned objects that use a cached copy make it a way to users; a copy held by
    // nothing versioned leads nowhere.
    if (OM_for_all_referencing_objects(tag, OM::VersionedObjectClassId, AnyReferencer, nullptr)) {
      OM_for_all_referencing_objects(tag, 0, get_referencers_of_expression, context);
    }
    // An unlocked copy is finished once its users have been followed; a locked one returns false
    // and is tested further by the caller as an object in its own right.
    return !EXP_ask_lock(tag);
  }
  if (object->IsOfClass(FREC_parmsClassId)) {
    // Relies on the caller having returned already for a referencer without a top object. The
    // feature is added whatever its part, as the caller compares parts only afterwards.
    Add(context->references, OM_ask_top_object(object)->askTag());
    return true;
  }
  return false;
}

bool InfoUtils::get_referencers_of_expression(OM::Object* referencer, const OM::AttributeId&, void* context) {
  auto* walk = static_cast<ReferenceWalkContext*>(context);
  OM::Object* object = OM_ask_top_object(referencer);
  const tag_t tag = object == nullptr ? NULL_TAG : object->askTag();
  // Visited objects are kept by top object, so two parameter objects of one feature count once:
  // the second finds the feature's tag already entered and stops.
  if (tag == NULL_TAG || !walk->walked.insert(tag).second) return false;
  // Feature parameters are owned by their feature, so their top object is the feature: the
  // parameters object itself is what tells that a feature uses the expression.
  if (am_logging_intermediate(referencer->IsOfClass(FREC_parmsClassId) ? referencer : object, walk)) return false;
  if (!ProdInt().CanBeProductInterface(tag)) return false;
  const tag_t part = PART_ask_part_of_object(tag);
  // An object in the expression's own part is neither added nor followed from here.
  if (part == walk->part) return false;
  if (EXP_is_expression(tag)) {
    if (!EXP_kf_is_rhs_interpart_exp(tag)) {
      // An expression in another part that is not an interpart one is only a step on the way: its
      // own users are walked with the same context, and it is not added.
      OM_for_all_referencing_objects(tag, 0, get_referencers_of_expression, walk);
    } else if ((EXP_kf_ask_up_to_date_state(tag) & (EXP_UP_TO_DATE_OUT_OF_DATE | EXP_UP_TO_DATE_IPE_BROKEN)) == 0 &&
               !PART_partially_loaded(part)) {
      // Reached only if neither state bit is set and the part is not partially loaded; a link that
      // is out of date or broken is not counted as a use.
      Add(walk->references, tag);
    }
    return false;
  }
  Add(walk->references, tag);
  return false;
}

void InfoUtils::collect_pmi_reverse_links(tag_t object, OM::Set* references) {
  // The links are gathered in a set of their own and then copied to the result one by one. If the
  // set cannot be created or the object has no reverse links, the result is left as it was.
  TempTagSet links;
  if (links.get() == nullptr || !IsPMIReverseLinked(object, links.get())) return;
  for (tag_t link : links.get()->Members()) Add(references, link);
}

}  // namespace Kora::Assy::Linkra
