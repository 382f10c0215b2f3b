// Solid entities: the module initialisation, the kernel tag each entity holds (with occurrences
// read through their prototypes and refused for writing), the element sets of bodies, body ids,
// extra elements and boxes.
#include <entity/solid_topol.h>
#include <es_solids.h>
#include <gemkor/gemkor.h>
#include <kora/assy.h>
#include <kora/context.h>
#include <kora/error.h>
#include <kora/occ.h>
#include <kora/part.h>
#include <kora/part_kernel_refs.h>
#include <kora/part_structure.h>
#include <kora/prom.h>
#include <kora/rdebug.h>
#include <kora/refset.h>
#include <kora/rm.h>
#include <kora/rm_modified.h>
#include <kora/rm_records.h>
#include <kora/sm.h>
#include <kora/vdg.h>
#include <qx_table.h>

#include <algorithm>
#include <cstring>
#include <string>

namespace {

using Kora::OM::Object;
using Kora::OM::Oset;
using Kora::Solid::Body;
using Kora::Solid::SubBody;
using Kora::Solid::Topol;

// Set once by ES__solids_init and not reset here, so the registrations run a single time.
bool g_solids_initialised = false;
// Null means that no alternate box algorithm is registered, and the box queries then answer false.
ES_solid_body_box_fn_t g_alternate_box_fn = nullptr;

// The format must take one unsigned tag and bring no line end, since that is printed separately.
void Trace(const char* token, const char* format, unsigned int tag) {
  if (RDEBUG_ask_flag(token, 1)) {
    ERROR_lprintf(format, tag);
    ERROR_lprintf("\n");
  }
}

// Hands the answer back unchanged, so a predicate can wrap its return expression in it.
bool TraceAnswer(const char* format, bool answer) {
  if (RDEBUG_ask_flag("ES_solids_verbose", 1)) {
    ERROR_lprintf(format, answer ? "true" : "false");
    ERROR_lprintf("\n");
  }
  return answer;
}

// Gives null both for a null object and for one of another class, which leaves callers a single
// test before they read a kernel tag.
Topol* AsTopol(Object* object) {
  return object != nullptr && object->IsOfClass(Kora::Solid::TopolClassId) ? static_cast<Topol*>(object) : nullptr;
}

// The body of a tag. The class is tested whatever the checking level: the callers read and write
// the body's own members, which another object does not have.
Body* BodyOfTag(unsigned int tag) {
  Object* object = OM_ask_object_of_tag(tag);
  OM_assert_ptr_class(object, Kora::Solid::BodyClassId);
  return static_cast<Body*>(object);
}

// The set is placed in the body's own part, but it is not yet attached: the caller has to store it
// in the body.
Oset* NewSetOf(Body* body) {
  Oset* set = OM_create_oset();
  OM_set_owning_part(set, OM_ask_owning_part(body));
  return set;
}

// The tags of the set's members of the class (any class for 0), in set order.
void CollectMembers(const Oset* set, Kora::OM::ClassIdentifier class_id, std::vector<unsigned int>* out) {
  // A body may have no set yet, as sets are made on demand; that counts as an empty one. Null
  // members are skipped as well, so the result can be shorter than Count().
  if (set == nullptr) return;
  for (int i = 0; i < set->Count(); ++i) {
    Object* member = set->ObjectAt(i);
    if (member == nullptr) continue;
    if (class_id == 0 || member->IsOfClass(class_id)) out->push_back(member->askTag());
  }
}

// Counts through CollectMembers, so the number follows the same class filter and the same skipping
// of nulls as the arrays handed out.
int CountMembers(const Oset* set, Kora::OM::ClassIdentifier class_id) {
  std::vector<unsigned int> members;
  CollectMembers(set, class_id, &members);
  return static_cast<int>(members.size());
}

// No tags give a null array, not an allocation of zero bytes. The caller's flag picks the
// allocator, and whoever releases the array has to know which one was used.
unsigned int* ToArray(const std::vector<unsigned int>& tags, bool persistent) {
  if (tags.empty()) return nullptr;
  const size_t bytes = tags.size() * sizeof(unsigned int);
  auto* array = static_cast<unsigned int*>(persistent ? SM_alloc_persistent(bytes) : SM_alloc(bytes));
  std::memcpy(array, tags.data(), bytes);
  return array;
}

// Faces or edges of a body (the prototype's for an occurrence), awake ones first.
void AskSubBodies(unsigned int tag, bool include_sleeping, Kora::OM::ClassIdentifier class_id, bool persistent,
                  int* count, unsigned int** array) {
  *count = 0;
  *array = nullptr;
  unsigned int body_tag = tag;
  unsigned int part_occ = NULL_TAG;
  if (OCC_is_occurrence(tag)) {
    body_tag = OCC_ask_prototype(tag);
    // A prototype that is not loaded is not brought in here: the caller gets count 0 and a null
    // array.
    if (!TAG_ask_tag_loaded(body_tag)) return;
    part_occ = OCC_ask_part_occurrence(tag);
  }
  Object* object = OM_ask_object_of_tag(body_tag);
  if (!object->IsOfClass(Kora::Solid::BodyClassId)) return;
  auto* body = static_cast<Body*>(object);
  std::vector<unsigned int> awake;
  std::vector<unsigned int> asleep;
  CollectMembers(body->ElementSet(), class_id, &awake);
  if (include_sleeping) CollectMembers(body->SleepyElementSet(), class_id, &asleep);
  // An occurrence answers the occurrences of the prototype's elements in its part occurrence.
  auto as_occurrences = [&](std::vector<unsigned int>* tags) {
    // A tag that is no occurrence has no part occurrence, and its tags stay as they are. Otherwise
    // the list keeps its length and order, and an entry that the lookup does not fill stays
    // NULL_TAG.
    if (part_occ == NULL_TAG || tags->empty()) return;
    std::vector<unsigned int> occs(tags->size(), NULL_TAG);
    OCC_find_occurrences_of_solid_sub_bodies(part_occ, body_tag, static_cast<int>(tags->size()), tags->data(),
                                             occs.data());
    *tags = std::move(occs);
  };
  std::vector<unsigned int> tags;
  // Edges are turned into occurrences in two calls, awake and asleep apart, other classes in one
  // call on the joined list. With 3 awake and 2 asleep, edges make calls of 3 and 2, faces one
  // call of 5. Either way the awake ones come first.
  if (class_id == Kora::Solid::EdgeClassId) {
    as_occurrences(&awake);
    as_occurrences(&asleep);
    tags = awake;
    tags.insert(tags.end(), asleep.begin(), asleep.end());
  } else {
    tags = awake;
    tags.insert(tags.end(), asleep.begin(), asleep.end());
    as_occurrences(&tags);
  }
  *count = static_cast<int>(tags.size());
  *array = ToArray(tags, persistent);
}

// An occurrence is counted on its prototype, without looking up occurrences: AskSubBodies swaps
// tags one for one, so the number is the same.
int CountSubBodies(unsigned int tag, bool include_sleeping, Kora::OM::ClassIdentifier class_id) {
  unsigned int body_tag = tag;
  if (OCC_is_occurrence(tag)) {
    body_tag = OCC_ask_prototype(tag);
    if (!TAG_ask_tag_loaded(body_tag)) {
      // With checking on, an unloaded prototype is reported, because the 0 returned here cannot be
      // told from a body without such elements.
      if (MACH__checking_level > 0) ERROR_assertion_failed(__FILE__, __LINE__, "TAG_ask_tag_loaded(protoBody)");
      return 0;
    }
  }
  Object* object = OM_ask_object_of_tag(body_tag);
  if (!object->IsOfClass(Kora::Solid::BodyClassId)) return 0;
  auto* body = static_cast<Body*>(object);
  int n = CountMembers(body->ElementSet(), class_id);
  if (include_sleeping) n += CountMembers(body->SleepyElementSet(), class_id);
  return n;
}

// Answers for occurrences through their prototype. A null tag, a tag without an object and an
// object of another class all give false.
bool IsOfSolidClass(unsigned int tag, Kora::OM::ClassIdentifier class_id) {
  if (tag == NULL_TAG) return false;
  Object* object = nullptr;
  if (OCC_is_occurrence(tag)) {
    unsigned int prototype = OCC_ask_prototype(tag);
    // A part occurrence (its prototype a part) is no solid.
    if (PART_is_part(prototype)) return false;
    object = TAG_ask_pointer_of_tag(prototype);
  } else {
    object = TAG_ask_pointer_of_tag(tag);
  }
  return object != nullptr && object->IsOfClass(class_id);
}

// The body occurrence of an occurrence of a body or of one of its elements: the occurrence of
// the prototype's body in the same part occurrence.
unsigned int BodyOccurrence(unsigned int occurrence) {
  // NULL_TAG comes back when the prototype has no object, is neither a body nor an element, or is
  // an element without a parent.
  const unsigned int prototype = OCC_ask_prototype(occurrence);
  Object* object = TAG_ask_pointer_of_tag(prototype);
  if (object == nullptr) return NULL_TAG;
  // An occurrence whose prototype is a body is already the answer.
  if (object->IsOfClass(Kora::Solid::BodyClassId)) return occurrence;
  if (!object->IsOfClass(Kora::Solid::SubBodyClassId)) return NULL_TAG;
  Body* parent = static_cast<SubBody*>(object)->GetParent();
  if (parent == nullptr) return NULL_TAG;
  return OCC_find_occurrence(OCC_ask_part_occurrence(occurrence), parent->askTag(), true);
}

// Whether the kernel body has a laminar edge: an edge with one fin, the open border of a sheet.
// Fins are counted, not faces: a seam edge meets one face twice and bounds nothing. A body whose
// edges the kernel cannot tell counts as open.
bool HasLaminarEdges(int kernel_body) {
  int n_edges = 0;
  int* edges = nullptr;
  if (QW_BODY_ask_edges(kernel_body, &n_edges, &edges) != 0) return true;
  bool laminar = false;
  for (int i = 0; i < n_edges && !laminar; ++i) {
    int n_fins = 0;
    int* fins = nullptr;
    // An edge shared by two faces has two fins. A flat rectangular sheet has one fin on each of
    // its four edges, so the first edge looked at settles it.
    if (QW_EDGE_ask_fins(edges[i], &n_fins, &fins) != 0 || n_fins == 1) laminar = true;
    // The loop ends through its condition and not by a break, so the fins of the deciding edge are
    // freed too.
    QW_MEMORY_free(fins);
  }
  QW_MEMORY_free(edges);
  return laminar;
}

// Shared entry test for adding and removing extra elements. A tag without an object is an internal
// error. A NULL_TAG element is let through here and caught by the callers, which test its object
// pointer.
Body* ExtraElementBody(unsigned int body_tag, unsigned int element) {
  Object* object = TAG_ask_pointer_of_tag(body_tag);
  if (object == nullptr) ERROR_internal(__FILE__, __LINE__, "Invalid NULL solid body pointer");
  // The body's class always (its extra set is a member of bodies only), the element's when checking.
  OM_assert_ptr_class(object, Kora::Solid::BodyClassId);
  if (MACH__checking_level > 0 && element != NULL_TAG) {
    OM_assert_ptr_class(OM_ask_object_of_tag(element), Kora::RM_entityClassId);
  }
  return static_cast<Body*>(object);
}

}  // namespace

void ES__solids_init() {
  if (g_solids_initialised) return;
  // Set before the registrations, so a call that comes back here while they run returns at once.
  g_solids_initialised = true;
  ES__init_solid_checkers();
  // Subtypes 0 and 1 of type 70 both lead to the body class, as does the mapping for ambiguous
  // subtypes. The classes are given by name as text, so renaming a class means changing its string
  // here as well.
  RM_set_type_class_mapping(70, 0, "Kora::Solid::Body");
  RM_set_type_class_mapping(70, 3, "Kora::Solid::Edge");
  RM_set_type_class_mapping(70, 2, "Kora::Solid::Face");
  RM_set_type_class_mapping(70, 4, "Kora::ES_silhouette");
  RM_set_type_class_mapping(53, 13, "Kora::Solid::Parameter");
  RM_set_type_class_mapping(53, 14, "Kora::Solid::ColorParameter");
  RM_set_type_class_mapping(70, 1, "Kora::Solid::Body");
  RM_set_ambiguous_subtype_mapping(70, "Kora::Solid::Body");
  // Trace and TraceAnswer query such tokens by the same text, so a token renamed here has to be
  // renamed there.
  RDEBUG_register_token("ES_solids");
  RDEBUG_register_token("ES_solids_verbose");
  RDEBUG_register_token("SOLID_log_gemkor_demand_load");
  RDEBUG_register_token("SOLID_lwproxy_debug");
}

namespace {

// The kernel tag of a solid entity: traced, an occurrence read through its prototype (noted as a
// possible fault unless `note` is off or the prototype is a promotion).
int AskGemkorTag(unsigned int tag, bool note) {
  Trace("ES_solids_verbose", "read gemkor tag from solid entity '%u'", tag);
  if (MACH__checking_level > 0 && tag == NULL_TAG) ERROR_assertion_failed(__FILE__, __LINE__, "solid_tag != NULL_TAG");
  Object* entity = nullptr;
  if (OCC_is_occurrence(tag)) {
    const unsigned int prototype = OCC_ask_prototype(tag);
    entity = RM_ask_entity_of_tag(prototype, RM_access_read);
    // A promotion is read through its occurrences by design; any other prototype should have
    // been resolved by the caller.
    if (note && !PROM_is_object_a_promotion(prototype) && MACH__checking_level > 0) {
      ERROR_note(__FILE__, __LINE__,
                 "Call to ES_solid_ask_gemkor_tag with occurrence - please report this as a possible fault.\n");
    }
  } else {
    entity = RM_ask_entity_of_tag(tag, RM_access_read);
  }
  // Bodies, faces and edges all pass, since each of them holds a kernel tag.
  Topol* solid = AsTopol(entity);
  // With checking on, the assertion reports first; without it the error is still raised, so no
  // kernel tag is read through a null pointer.
  if (solid == nullptr) {
    if (MACH__checking_level > 0) {
      ERROR_assertion_failed(__FILE__, __LINE__, "OM_is_subclass( OM_ask_object_class( solid_entity ), SOLID_c )");
    }
    ERROR_raise(__FILE__, __LINE__, ES_ERR_NOT_GEMKOR_ENTITY, "Tag %u is not a QK gemkor entity", tag);
  }
  return solid->GetGemkorTag();
}

}  // namespace

// For callers that have already resolved occurrences: with checking on, an occurrence is noted
// unless its prototype is a promotion. Use es7010_occ where occurrences are expected.
int ES_solid_ask_gemkor_tag(unsigned int tag) { return AskGemkorTag(tag, true); }

void es7010(const unsigned int* tag, int* kernel_tag) { *kernel_tag = ES_solid_ask_gemkor_tag(*tag); }

// Accepts occurrences without a note, which is what sets it apart from es7010.
void es7010_occ(const unsigned int* tag, int* kernel_tag) {
  // The entity must exist before anything is read of it (unchecked, the object manager refuses the tag).
  if (MACH__checking_level > 0 && *tag != NULL_TAG &&
      TAG_ask_pointer_of_tag(ES__find_prototype_of_occ(*tag)) == nullptr) {
    ERROR_assertion_failed(__FILE__, __LINE__, "solid_entity != NULL");
  }
  *kernel_tag = AskGemkorTag(*tag, false);
}

// For callers about to change the kernel entity. The prototype is what gets tested and answered,
// never the occurrence.
void es7010_no_occ(const unsigned int* tag, int* kernel_tag) {
  unsigned int entity_tag = ES__find_prototype_of_occ(*tag);
  Object* entity = OM_ask_object_of_tag(entity_tag);
  // With part A as work part, an occurrence in A of a body that lives in part B is refused,
  // because the prototype's owning part is B.
  if (OM_ask_owning_part(entity) != CONTEXT_ask_work_part()) {
    ERROR_severe(__FILE__, __LINE__, ES_ERR_NOT_IN_WORK_PART,
                 "Bad entity (not in work part) in call to es7010_no_occ: %u\n", *tag);
  }
  Topol* solid = AsTopol(entity);
  // Also without checking: the answer would read a kernel tag out of an object that has none.
  if (solid == nullptr)
    ERROR_severe(__FILE__, __LINE__, ES_ERR_NOT_GEMKOR_ENTITY, "Tag %u is not a QK gemkor entity", *tag);
  *kernel_tag = solid->GetGemkorTag();
}

// The kernel tag is kept on the entity, and qxadtb is given the pair of kernel tag and host tag.
// Both belong together: es7009 goes from a kernel body back to the host tag through qxlook.
void es_solid_store_gemkor_tag(Kora::Solid::Topol* entity, int kernel_tag) {
  OM_set_ki_tag(entity, Topol::gemkor_tagAttId, kernel_tag);
  const unsigned int host_tag = entity->askTag();
  qxadtb(&kernel_tag, &host_tag);
}

// A body answers itself, an element its parent, and an occurrence the body occurrence in the same
// part occurrence, so the answer is an occurrence whenever the question was.
void ES_solid_ask_body(unsigned int tag, unsigned int* body) {
  *body = NULL_TAG;
  if (OCC_is_occurrence(tag)) {
    *body = BodyOccurrence(tag);
    return;
  }
  Object* object = OM_ask_object_of_tag(tag);
  if (object->IsOfClass(Kora::Solid::BodyClassId)) {
    *body = tag;
    return;
  }
  // Tested at every checking level, unlike in ES_solid_ask_parent_body, because the cast below
  // relies on it.
  OM_assert_ptr_class(object, Kora::Solid::SubBodyClassId);
  Body* parent = static_cast<SubBody*>(object)->GetParent();
  *body = parent != nullptr ? parent->askTag() : NULL_TAG;
  if (MACH__checking_level > 0 && *body == NULL_TAG)
    ERROR_assertion_failed(__FILE__, __LINE__, "*body_eid != NULL_TAG");
}

// The tag's own object is tested, with no step to a prototype. With checking off, anything that is
// not an element gives NULL_TAG.
unsigned int ES_solid_ask_parent_body(unsigned int tag) {
  Object* object = OM_ask_object_of_tag(tag);
  if (MACH__checking_level > 0) OM_assert_ptr_class(object, Kora::Solid::SubBodyClassId);
  if (!object->IsOfClass(Kora::Solid::SubBodyClassId)) return NULL_TAG;
  Body* parent = static_cast<SubBody*>(object)->GetParent();
  return parent != nullptr ? parent->askTag() : NULL_TAG;
}

// Finds the body by way of the kernel, not by the parent pointer: from the face or edge to its
// kernel body, then to the host tag. A body given as input, or a tag of another type, answers
// NULL_TAG.
void es7009(const unsigned int* tag, unsigned int* body) {
  *body = NULL_TAG;
  if (*tag == NULL_TAG) return;
  int type = 0;
  int subtype = 0;
  // An occurrence has no type of its own: its prototype's tells.
  RM_ask_entity_type_and_subtype(ES__find_prototype_of_occ(*tag), &type, &subtype);
  if (type != Kora::Solid::SOLID_ENTITY_TYPE || subtype == ES_SOLID_SUBTYPE_BODY) return;
  if (OCC_is_occurrence(*tag)) {
    // BodyOccurrence needs the prototype's object and would answer NULL_TAG without it, so the
    // part is loaded first.
    if (!TAG_ask_tag_loaded(OCC_ask_prototype(*tag))) {
      PART_load_on_demand(PART_ask_part_of_object(OCC_ask_prototype(*tag)), 0);
    }
    *body = BodyOccurrence(*tag);
    return;
  }
  Topol* solid = AsTopol(OM_ask_object_of_tag(*tag));
  // An element without a kernel tag cannot be put to the kernel queries below, so the answer stays
  // NULL_TAG.
  if (solid == nullptr || solid->GetGemkorTag() == 0) return;
  int kernel_body = 0;
  const int code = subtype == ES_SOLID_SUBTYPE_FACE ? QW_FACE_ask_body(solid->GetGemkorTag(), &kernel_body)
                                                    : QW_EDGE_ask_body(solid->GetGemkorTag(), &kernel_body);
  if (code != 0 || kernel_body == 0) return;
  qxlook(&kernel_body, body);
}

// Faces come in a persistent array, edges in one from the ordinary allocator, so the two must not
// be released alike.
void ES_solid_ask_faces(unsigned int body, bool include_sleeping, int* count, unsigned int** faces) {
  AskSubBodies(body, include_sleeping, Kora::Solid::FaceClassId, true, count, faces);
}

void ES_solid_ask_edges(unsigned int body, bool include_sleeping, int* count, unsigned int** edges) {
  AskSubBodies(body, include_sleeping, Kora::Solid::EdgeClassId, false, count, edges);
}

// The order is awake elements, sleeping ones, then the body itself if wanted. With 6 awake, 2
// asleep and include_self the count is 9 and the body stands at index 8.
void ES_solid_ask_elements(unsigned int body_tag, bool include_self, int* count, unsigned int** elements) {
  Body* body = BodyOfTag(body_tag);
  std::vector<unsigned int> tags;
  CollectMembers(body->ElementSet(), 0, &tags);
  if (body->sleepy_element_set != nullptr && body->sleepy_element_set->IsOfClass(Kora::OM::OsetClassId)) {
    CollectMembers(body->SleepyElementSet(), 0, &tags);
  }
  if (include_self) tags.push_back(body_tag);
  *count = static_cast<int>(tags.size());
  *elements = ToArray(tags, false);
}

int ES_solid_ask_num_faces(unsigned int body, bool include_sleeping) {
  return CountSubBodies(body, include_sleeping, Kora::Solid::FaceClassId);
}

int ES_solid_ask_num_edges(unsigned int body, bool include_sleeping) {
  return CountSubBodies(body, include_sleeping, Kora::Solid::EdgeClassId);
}

// Can be called repeatedly: only a missing set is made, and an existing one keeps its members.
// Afterwards both sets exist, which ES_solid_add_element counts on.
void ES_solid_body_cre_element_sets(unsigned int body_tag) {
  Body* body = BodyOfTag(body_tag);
  if (body->element_set == nullptr) OM_set_pointer(body, Body::element_setAttId, NewSetOf(body));
  if (body->sleepy_element_set == nullptr) OM_set_pointer(body, Body::sleepy_element_setAttId, NewSetOf(body));
}

// Sleeping elements count as content, extra elements do not. A set that was never made counts as
// zero.
bool ES_solid_is_body_empty(unsigned int body_tag) {
  Body* body = BodyOfTag(body_tag);
  const int awake = body->ElementSet() != nullptr ? body->ElementSet()->Count() : 0;
  const int asleep = body->SleepyElementSet() != nullptr ? body->SleepyElementSet()->Count() : 0;
  return awake == 0 && asleep == 0;
}

// Looks at the tag's own object only, whereas the face and edge tests below step from an
// occurrence to its prototype.
bool ES_solid_is_element(unsigned int tag) {
  Object* object = TAG_ask_pointer_of_tag(tag);
  return object != nullptr && object->IsOfClass(Kora::Solid::SubBodyClassId);
}

bool ES_solid_is_a_body(unsigned int tag) {
  return TraceAnswer("is_a_body: %s", IsOfSolidClass(tag, Kora::Solid::BodyClassId));
}

bool ES_solid_is_a_face(unsigned int tag) {
  return TraceAnswer("is_a_face: %s", IsOfSolidClass(tag, Kora::Solid::FaceClassId));
}

bool ES_solid_is_a_edge(unsigned int tag) {
  return TraceAnswer("is_an_edge: %s", IsOfSolidClass(tag, Kora::Solid::EdgeClassId));
}

// Also serves to move an element, be it from another body or between the awake and sleeping sets
// of the same one.
void ES_solid_add_element(unsigned int body_tag, unsigned int element_tag, bool asleep) {
  ES_solid_body_cre_element_sets(body_tag);
  Body* body = BodyOfTag(body_tag);
  Object* object = OM_ask_object_of_tag(element_tag);
  OM_assert_ptr_class(object, Kora::Solid::SubBodyClassId);
  auto* element = static_cast<SubBody*>(object);
  if (Body* old = element->GetParent(); old != nullptr) {
    // The element does not say which set holds it, so it is taken out of both. That keeps it in
    // one set at a time; left in the old set, it would be listed and counted twice.
    if (old->ElementSet() != nullptr) old->ElementSet()->Remove(element);
    if (old->SleepyElementSet() != nullptr) old->SleepyElementSet()->Remove(element);
  }
  // Parent pointer and set membership have to change together: ES_solid_ask_body follows the
  // pointer, while the face and edge queries go through the sets.
  OM_set_pointer(element, SubBody::parentAttId, body);
  (asleep ? body->SleepyElementSet() : body->ElementSet())->Insert(element);
}

int ES_solid_ask_body_id(unsigned int body) { return BodyOfTag(body)->gemkor_body_id; }

void ES_solid_set_body_id(unsigned int body_tag, int id) {
  Body* body = BodyOfTag(body_tag);
  if (MACH__checking_level > 0 && id != 0) {
    // With checking on, an id may be given once: from 0 to 7 or from 7 to 7 passes, from 7 to 9
    // asserts. Setting 0 skips this test and so clears the id for a new one.
    KORA_ASSERT(body->gemkor_body_id == 0 || body->gemkor_body_id == id);
  }
  OM_set_int(body, Body::gemkor_body_idAttId, id);
}

// The set is made with the first extra element. These elements are kept apart from the awake and
// sleeping sets, so the face and edge queries do not see them.
void ES_add_extra_element(unsigned int body_tag, unsigned int element) {
  Body* body = ExtraElementBody(body_tag, element);
  // Marked before the set is made or changed, the same order as in ES_remove_extra_element.
  RM_set_modified(body_tag);
  Object* object = TAG_ask_pointer_of_tag(element);
  if (object == nullptr) ERROR_assertion_failed(__FILE__, __LINE__, "element != NULL");
  if (body->extra_element_set == nullptr) OM_set_pointer(body, Body::extra_element_setAttId, NewSetOf(body));
  body->ExtraElementSet()->Insert(object);
}

void ES_remove_extra_element(unsigned int body_tag, unsigned int element) {
  Body* body = ExtraElementBody(body_tag, element);
  Object* object = TAG_ask_pointer_of_tag(element);
  if (object == nullptr) ERROR_assertion_failed(__FILE__, __LINE__, "element != NULL");
  // Only a real removal marks the body as modified; asking for an element that is not in the set
  // changes nothing.
  if (body->ExtraElementSet() != nullptr && body->ExtraElementSet()->Contains(object)) {
    RM_set_modified(body_tag);
    body->ExtraElementSet()->Remove(object);
  }
}

// Tells whether the set exists, not whether it has members: it stays true after the last extra
// element is removed, because the removal keeps the empty set.
bool ES_is_extra_element_set(unsigned int body_tag) { return BodyOfTag(body_tag)->extra_element_set != nullptr; }

bool ES_is_member_of_extra_element_set(unsigned int body_tag, unsigned int element) {
  Body* body = BodyOfTag(body_tag);
  Object* object = TAG_ask_pointer_of_tag(element);
  return object != nullptr && body->ExtraElementSet() != nullptr && body->ExtraElementSet()->Contains(object);
}

// Returns the function registered before, so a caller can put it back later. Passing null turns
// the alternate algorithm off.
ES_solid_body_box_fn_t ES_solid_register_alternate_body_box_algorithm(ES_solid_body_box_fn_t fn) {
  ES_solid_body_box_fn_t previous = g_alternate_box_fn;
  g_alternate_box_fn = fn;
  return previous;
}

// Works on a body's own tag. Any other object becomes a null pointer, which the pointer version
// answers with false.
bool ES_solid_ask_alternate_algorithm_body_box(unsigned int tag, Kora::VIEW_base* view,
                                               Kora::Math::TransformMatrix* transform, BOX3_s* box) {
  if (tag == NULL_TAG) return false;
  Object* object = TAG_ask_pointer_of_tag(tag);
  Body* body = object != nullptr && object->IsOfClass(Kora::Solid::BodyClassId) ? static_cast<Body*>(object) : nullptr;
  return ES_solid_ask_alternate_algorithm_body_box_p(body, view, transform, box);
}

bool ES_solid_ask_alternate_algorithm_body_box_p(Kora::Solid::Body* body, Kora::VIEW_base* view,
                                                 Kora::Math::TransformMatrix* transform, BOX3_s* box) {
  // The class is tested again because callers can also come here directly with a pointer. When
  // this answers false the box has not been written.
  if (body == nullptr || !body->IsOfClass(Kora::Solid::BodyClassId) || g_alternate_box_fn == nullptr) return false;
  return g_alternate_box_fn(body, view, transform, box);
}

// Use the box only when the answer is true: an object of another class returns before anything is
// filled in.
bool ES_solid_ask_cached_body_box(unsigned int tag, double box[6]) {
  Object* object = OM_ask_object_of_tag(tag);
  if (!object->IsOfClass(Kora::Solid::BodyClassId)) return false;
  return static_cast<Body*>(object)->AskCachedBodyBox(box);
}

// True only for a sheet that has no open border. Solid bodies, bodies without a kernel tag and
// failed queries all answer false.
bool ES_solid_is_sheet_body_closed(unsigned int tag) {
  if (tag == NULL_TAG || !ES_solid_is_a_body(tag)) return false;
  const int kernel_body = ES_solid_ask_gemkor_tag(tag);
  if (kernel_body == 0) return false;
  int body_type = 5608;  // a failed query leaves a type that is no sheet
  if (QW_BODY_ask_type(kernel_body, &body_type) != 0 || body_type != QW_BODY_type_sheet_c) return false;
  // A sheet without edges, such as a full sphere, has nothing to count and is therefore closed.
  return !HasLaminarEdges(kernel_body);
}

void copy_tag_vector_to_persistent_array(const std::vector<unsigned int>& tags, int* count, unsigned int** array) {
  *count = static_cast<int>(tags.size());
  // The array may be left out by passing null when only the count is wanted; the count pointer is
  // required.
  if (array != nullptr) *array = ToArray(tags, true);
}

// A body has to be loaded, awake, independent of views and a member of at least one model
// reference set. When none qualifies, the count is 0 and the array null.
void ES_solid_ask_model_bodies(unsigned int part, int* count, unsigned int** bodies) {
  // Each body once, in the order met; geometry that belongs to views is no model body.
  std::vector<unsigned int> kept;
  for (const std::string& name : ASSY_ask_model_reference_sets()) {
    const unsigned int ref_set = OCC_find_ref_set_by_name(part, name.c_str());
    if (ref_set == NULL_TAG) continue;
    for (unsigned int entity : PART_ask_entities_of_type(part, Kora::Solid::SOLID_ENTITY_TYPE)) {
      // Loading is tested first, since the subtype and the later tests are asked of the entity
      // itself.
      if (!TAG_ask_tag_loaded(entity) || RM_ask_entity_subtype(entity) != ES_SOLID_SUBTYPE_BODY) continue;
      if (RM_ask_sleep_state(entity) || ES_VDG_is_dependent(entity)) continue;
      if (!OCC_ref_set_member(ref_set, entity)) continue;
      // A body can belong to several reference sets. If the first gives A and B and the second B
      // and C, the result is A, B, C.
      if (std::find(kept.begin(), kept.end(), entity) == kept.end()) kept.push_back(entity);
    }
  }
  *count = static_cast<int>(kept.size());
  *bodies = ToArray(kept, false);
}
