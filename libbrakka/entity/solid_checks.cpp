// Checks of solid entities for the object manager's checks of a part: their initialisation (the
// checkers registered for bodies, faces, edges and occurrences), and the checks of a solid entity,
// a body, an element and an occurrence with their kernel counterparts.
#include <entity/solid_topol.h>
#include <es_solid_checks.h>
#include <es_solids.h>
#include <gemkor/gemkor.h>
#include <gemkor/ki.h>
#include <gemkor/ki_repair.h>
#include <gemkor_session.h>
#include <kora/env.h>
#include <kora/error.h>
#include <kora/es_entity_display.h>
#include <kora/modl_facet_topology.h>
#include <kora/occ.h>
#include <kora/occ_ki.h>
#include <kora/rm.h>
#include <kora/rm_hidden.h>
#include <kora/rm_records.h>
#include <kora/sm.h>
#include <kora/thd_symbolic.h>
#include <kora/vdg.h>
#include <qx_body_split.h>
#include <qx_queries.h>
#include <qx_table.h>

#include <algorithm>
#include <memory>
#include <vector>

namespace {

using Kora::OM::Object;
using Kora::OM::Oset;
using Kora::Solid::Body;
using Kora::Solid::SubBody;
using Kora::Solid::Topol;

int g_solid_checkers_initialised = 0;

// The relationship of a face reference with its face: the one legal role among the illegal ones.
constexpr int kFaceReferenceRecordCode = 0x20016e01;
// Kernel check faults that do not fail a body: its identifiers, and geometry a facetted entity has
// none of.
constexpr int kFaultBadIdentifiers = 13836;
constexpr int kFaultMissingGeometry = 13803;
constexpr int kFaultCheckFailed = 13812;
// The kernel's check of a body reports at most this many faults.
constexpr int kMaxCheckFaults = 5;

const char* ClassNameOf(const Object* object) {
  const char* name = OM_ask_class_name(OM_ask_object_class(object));
  return name != nullptr ? name : "<unknown>";
}

// What a counterpart check compares: an entity, its kernel entity and class, and (for bodies and
// occurrences) the display data its elements must share.
struct Counterpart {
  unsigned int tag = 0;
  int kernel_tag = 0;
  int kernel_class = 0;
  bool has_display = false;
  int layer = 0;
  bool blanked = false;
  std::vector<tag_t> views;
};

std::vector<tag_t> ViewsOf(tag_t entity) {
  int count = 0;
  tag_t* views = nullptr;
  ES_VDG_ask_all_views(ES__find_prototype_of_occ(entity), &count, &views);
  std::vector<tag_t> out(views, views + count);
  SM_free(views);
  return out;
}

Counterpart MakeCounterpart(unsigned int tag, int kernel_tag, int kernel_class, bool with_display) {
  Counterpart c;
  c.tag = tag;
  c.kernel_tag = kernel_tag;
  c.kernel_class = kernel_class;
  c.has_display = with_display;
  if (with_display) {
    c.layer = ES_ask_entity_layer(tag);
    c.blanked = ES_is_blanked(tag);
    c.views = ViewsOf(tag);
  }
  return c;
}

std::vector<int> KernelList(QW_ERROR_code_t (*ask)(int, int*, int**), int entity) {
  int n = 0;
  int* tags = nullptr;
  std::vector<int> out;
  if (ask(entity, &n, &tags) == 0) out.assign(tags, tags + n);
  QW_MEMORY_free(tags);
  return out;
}

// The kernel entities of the class connected to a kernel body, face or edge: the faces or edges of
// a body, the body of a face or edge.
std::vector<int> ConnectedKernel(int kernel_tag, int kernel_class) {
  Kora::System::Gemkor::DisableErrorHandler quiet;
  int own_class = 0;
  if (kernel_tag == 0 || QW_ENTITY_ask_class(kernel_tag, &own_class) != 0) return {};
  if (own_class == QW_CLASS_body) {
    if (kernel_class == QW_CLASS_face) return KernelList(QW_BODY_ask_faces, kernel_tag);
    if (kernel_class == QW_CLASS_edge) return KernelList(QW_BODY_ask_edges, kernel_tag);
    return {};
  }
  if (kernel_class != QW_CLASS_body) return {};
  int body = 0;
  QW_ERROR_code_t code = QW_ERROR_wrong_class;
  if (own_class == QW_CLASS_face) code = QW_FACE_ask_body(kernel_tag, &body);
  if (own_class == QW_CLASS_edge) code = QW_EDGE_ask_body(kernel_tag, &body);
  if (code != 0 || body == 0) return {};
  return {body};
}

// The occurrences of the class connected to an occurrence, each with its kernel tag.
std::vector<std::pair<tag_t, int>> ConnectedOccurrences(tag_t occurrence, int kernel_class) {
  std::vector<std::pair<tag_t, int>> out;
  int list = 0;
  int ifail = 0;
  occ_idcoen(&occurrence, &kernel_class, &list, &ifail);
  if (ifail != 0 || list == 0) return out;
  int count = 0;
  KI_colist(&list, &count, &ifail);
  std::vector<int> tags(static_cast<size_t>(std::max(count, 0)));
  const int first = 1;
  if (count > 0) KI_gttgli(&list, &first, &count, tags.data(), &ifail);
  KI_delent(&list, &ifail);
  for (int tag : tags) {
    const tag_t host = static_cast<tag_t>(tag);
    int kernel_tag = 0;
    es7010_occ(&host, &kernel_tag);
    out.emplace_back(host, kernel_tag);
  }
  return out;
}

// One connected entity against the record: it exists, is awake and shows as the record does.
OM_check_status_t CheckConnected(const Counterpart& record, tag_t entity, int kernel_tag, int kernel_class,
                                 OM_check_control_s* control) {
  const char* words = es_topol_class_word(kernel_class);
  const char* record_words = es_topol_class_word(record.kernel_class);
  if (entity == NULL_TAG) {
    OM_check_message(control, "There is no corresponding QK entity for %s (%d) of %s (%d) in gemkor", words, kernel_tag,
                     record_words, record.kernel_tag);
    return OM_check_fault;
  }
  if (RM_ask_sleep_state(entity)) {
    OM_check_message(control, "QK entity [%u] for %s (%d) of %s (%d) in gemkor is not alive", entity, words, kernel_tag,
                     record_words, record.kernel_tag);
    return OM_check_fault;
  }
  if (!record.has_display) return OM_check_ok;
  OM_check_status_t status = OM_check_ok;
  if (ES_ask_entity_layer(entity) != record.layer) {
    OM_check_message(control, "QK entities %s [%u] and %s [%u] are on different layers", words, entity, record_words,
                     record.tag);
    status = OM_check_inconsistent_display;
  }
  if (ES_is_blanked(entity) != record.blanked) {
    OM_check_message(control, "QK entities %s [%u] and %s [%u] have different blank status", words, entity,
                     record_words, record.tag);
    status = OM_check_inconsistent_display;
  }
  const std::vector<tag_t> views = ViewsOf(entity);
  if (views.size() != record.views.size()) {
    OM_check_message(control, "QK entities %s [%u] and %s [%u] have different view dependent status", words, entity,
                     record_words, record.tag);
    status = OM_check_inconsistent_display;
  } else if (!views.empty()) {
    for (tag_t view : views) {
      if (std::find(record.views.begin(), record.views.end(), view) == record.views.end()) {
        OM_check_message(control, "QK entities %s [%u] and %s [%u] are dependent in different views", words, entity,
                         record_words, record.tag);
        status = OM_check_inconsistent_display;
        break;
      }
    }
  }
  return status;
}

// The kernel entities of the class connected to the record's kernel tag, through the tag table.
OM_check_status_t CheckKernelCounterparts(const Counterpart& record, int kernel_class, OM_check_control_s* control) {
  OM_check_status_t status = OM_check_ok;
  for (int kernel_tag : ConnectedKernel(record.kernel_tag, kernel_class)) {
    tag_t host = NULL_TAG;
    qxlook(&kernel_tag, &host);
    status = OM_escalate_status(status, CheckConnected(record, host, kernel_tag, kernel_class, control));
  }
  return status;
}

OM_check_status_t CheckOccurrenceCounterparts(const Counterpart& record, int kernel_class,
                                              OM_check_control_s* control) {
  OM_check_status_t status = OM_check_ok;
  for (const auto& [occurrence, kernel_tag] : ConnectedOccurrences(record.tag, kernel_class)) {
    status = OM_escalate_status(status, CheckConnected(record, occurrence, kernel_tag, kernel_class, control));
  }
  return status;
}

// Whether the entity takes part in a relationship the record manager does not allow for solids.
bool HasIllegalRelationship(tag_t tag) {
  int legacy = 0;
  rm504(&tag, &legacy);
  if (legacy > 0) return true;
  int count = 0;
  rm517(&tag, &count);
  if (count <= 0) return false;
  RM_relationship_cycle_s cycle;
  RM_init_relationship_cycle(tag, &cycle);
  bool illegal = false;
  int code = 0;
  int role = 0;
  int kind = 0;
  while (count > 0 && RM_cycle_relationships(&cycle, &code, &role, &kind)) {
    if (kind != RM_RELATIONSHIP_RM) continue;
    --count;
    if ((role == 1 || role == 4 || role == 5) && code != kFaceReferenceRecordCode) {
      illegal = true;
      break;
    }
  }
  if (code != 0) RM_abort_relationship_cycle(&cycle);
  return illegal;
}

// The host tags of the kernel's faces and edges of a body.
std::vector<tag_t> KernelElementsOf(tag_t body) {
  std::vector<tag_t> out;
  for (void (*ask)(tag_t, int*, tag_t**) : {QX_body_ask_edges_sm, QX_body_ask_faces_sm}) {
    int count = 0;
    tag_t* tags = nullptr;
    ask(body, &count, &tags);
    for (int i = 0; i < count; ++i) {
      if (tags[i] != NULL_TAG) out.push_back(tags[i]);
    }
    SM_free(tags);
  }
  return out;
}

// The kernel's own check of the body: each fault that matters fails it.
OM_check_status_t KernelBodyCheck(Body* body, int kernel_body, OM_check_control_s* control) {
  const int token = QWP_CHECK_body_c;
  int n_faults = 0;
  int codes = 0;
  int entities = 0;
  int result = 0;
  {
    Kora::System::Gemkor::DisableErrorHandler quiet;
    result = QWP_chcken(kernel_body, kMaxCheckFaults, 1, &token, &n_faults, &codes, &entities, nullptr);
  }
  OM_check_status_t status = OM_check_ok;
  if (result != 0) {
    OM_check_message(control, "CHCKEN gave fault %d for body %u", result, body->askTag());
    status = OM_check_fault;
  }
  for (int i = 1; i <= n_faults; ++i) {
    int fault = 0;
    int entity = 0;
    int ifail = 0;
    const int one = 1;
    KI_gtinli(&codes, &i, &one, &fault, &ifail);
    KI_gttgli(&entities, &i, &one, &entity, &ifail);
    if (fault == kFaultBadIdentifiers) continue;
    if ((fault == kFaultMissingGeometry || fault == kFaultCheckFailed) && Kora::ModlUtils::IsTopologyFacetted(entity)) {
      continue;
    }
    OM_check_message(control, "CHCKEN gave fault %d for body %u", fault, body->askTag());
    status = OM_check_fault;
  }
  // The lists are made whatever the check found.
  int ifail = 0;
  if (codes != 0) KI_delent(&codes, &ifail);
  if (entities != 0) KI_delent(&entities, &ifail);
  return status;
}

// Whether no two faces or edges of the kernel body share a node identifier; a kernel failure of
// the check counts as a failed check (the checks never raise).
bool NodeCheckPasses(int kernel_body) {
  try {
    return qx_node_check(&kernel_body) != 0;
  } catch (const std::exception&) {
    return false;
  }
}

bool KernelBodyCheckSkipped() {
  const Kora::System::EnvironmentVariable skip("QKII_SKIP_QGBODY_CHECK");
  return !skip.IsUnset() && !skip.IsDisabled();
}

// The walk of one element set: each element names the body as parent and has the set's sleep state.
OM_check_status_t CheckElementSet(Body* body, Oset* set, bool asleep, OM_check_control_s* control) {
  OM_check_status_t status = OM_check_ok;
  if (set == nullptr) return status;
  for (int i = 0; i < set->Count(); ++i) {
    Object* member = set->ObjectAt(i);
    if (member == nullptr) continue;
    if (!member->IsOfClass(Kora::Solid::SubBodyClassId)) {
      OM_check_message(control, "solid element &%p has invalid parent &%p (should be &%p)", static_cast<void*>(member),
                       nullptr, static_cast<void*>(body));
      status = OM_check_fault;
      continue;
    }
    auto* element = static_cast<SubBody*>(member);
    if (element->GetParent() != body) {
      OM_check_message(control, "solid element &%p has invalid parent &%p (should be &%p)", static_cast<void*>(element),
                       static_cast<void*>(element->GetParent()), static_cast<void*>(body));
      status = OM_check_fault;
    }
    const bool element_asleep = RM_ask_sleep_state(element->askTag());
    if (element_asleep != asleep) {
      OM_check_message(control, "solid element &%p (sleep state %d) is in wrong set of &%p",
                       static_cast<void*>(element), element_asleep ? 1 : 0, static_cast<void*>(body));
      status = OM_check_fault;
    }
  }
  return status;
}

OM_check_status_t CheckExtraElements(Body* body, OM_check_control_s* control) {
  Oset* set = body->ExtraElementSet();
  OM_check_status_t status = OM_check_ok;
  if (set == nullptr) return status;
  for (int i = 0; i < set->Count(); ++i) {
    Object* member = set->ObjectAt(i);
    if (member == nullptr || member->IsOfClass(Kora::THD_symbolic_dataClassId)) continue;
    // A stub stands for data of a part that is only minimally loaded; this host loads no part so,
    // so a stub among the extra elements is wrong too.
    OM_check_message(control, "solid extra element &%p invalid class %s (should be THD_symbolid_data_c)",
                     static_cast<void*>(member), ClassNameOf(member));
    status = OM_check_fault;
  }
  return status;
}

// ---- The checkers registered with the object manager -------------------------------------------

// An occurrence that the host made as an object of the solid class is checked as an occurrence.
bool CheckedAsOccurrence(Object* object, int subtype, OM_check_control_s* control, OM_check_status_t* status) {
  if (!OCC_is_occurrence(object->askTag())) return false;
  *status = ES_check_solid_occurrence(object->askTag(), subtype, control);
  return true;
}

OM_check_status_t BodyChecker(Object* object, OM_check_control_s* control, void* client_data) {
  OM_check_status_t status = OM_check_ok;
  if (CheckedAsOccurrence(object, ES_SOLID_SUBTYPE_BODY, control, &status)) return status;
  return ES_check_body(static_cast<Body*>(object), control, client_data);
}

OM_check_status_t FaceChecker(Object* object, OM_check_control_s* control, void*) {
  OM_check_status_t status = OM_check_ok;
  if (CheckedAsOccurrence(object, ES_SOLID_SUBTYPE_FACE, control, &status)) return status;
  return ES_check_subbody(control, static_cast<Topol*>(object), ES_SOLID_SUBTYPE_FACE, QW_CLASS_face);
}

OM_check_status_t EdgeChecker(Object* object, OM_check_control_s* control, void*) {
  OM_check_status_t status = OM_check_ok;
  if (CheckedAsOccurrence(object, ES_SOLID_SUBTYPE_EDGE, control, &status)) return status;
  return ES_check_subbody(control, static_cast<Topol*>(object), ES_SOLID_SUBTYPE_EDGE, QW_CLASS_edge);
}

// Entity occurrences of solid entities; other occurrences pass.
OM_check_status_t OccurrenceChecker(Object* object, OM_check_control_s* control, void*) {
  const tag_t occurrence = object->askTag();
  const tag_t prototype = OCC_ask_prototype(occurrence);
  Object* entity = TAG_ask_pointer_of_tag(prototype);
  if (entity == nullptr || !entity->IsOfClass(Kora::Solid::TopolClassId)) return OM_check_ok;
  return ES_check_solid_occurrence(occurrence, RM_ask_entity_subtype(prototype), control);
}

}  // namespace

void ES__init_solid_checkers() {
  if (g_solid_checkers_initialised != 0) return;
  g_solid_checkers_initialised = 1;
  OM_register_object_checker("Kora::Solid::Body", BodyChecker, nullptr);
  OM_register_object_checker("Kora::Solid::Face", FaceChecker, nullptr);
  OM_register_object_checker("Kora::Solid::Edge", EdgeChecker, nullptr);
  OM_register_object_checker("Kora::ASSY_entity_occurrence", OccurrenceChecker, nullptr);
}

bool ES_solid_checkers_initialised() { return g_solid_checkers_initialised != 0; }

const char* es_topol_class_word(int kernel_class) {
  switch (kernel_class) {
    case 5001:
      return "a vertex";
    case 5002:
      return "an edge";
    case 5003:
      return "a loop";
    case 5004:
      return "a face";
    case 5005:
      return "a sheet";
    case 5006:
      return "a body";
    case 5007:
      return "an instance";
    case 5008:
      return "an assembly";
    case 5009:
      return "the World";
    case 5010:
      return "a fin";
    default:
      return "unknown";
  }
}

const char* es_kernel_category_word(int category) {
  switch (category) {
    case 1001:
      return "geometry";
    case 1002:
      return "topology";
    case 1003:
      return "associated data";
    default:
      return "unknown";
  }
}

namespace {

OM_check_status_t CheckSolidObject(Topol* object, OM_check_control_s* control, int expected_class) {
  const unsigned int tag = object->askTag();
  if (HasIllegalRelationship(tag)) {
    OM_check_message(control, "Object %s [%u] is involved in an illegal RM relationship",
                     es_topol_class_word(expected_class), tag);
    return OM_check_fault;
  }
  if (RM_ask_sleep_state(tag)) return OM_check_ok;
  if (RM_is_condemned(tag) && !RM_ask_promoted_state(tag)) {
    OM_check_message(control, "Object %s [%u] is condemned", es_topol_class_word(expected_class), tag);
    return OM_check_fault;
  }
  if (object->IsInLWState()) return OM_check_ok;
  const int kernel_tag = object->GetGemkorTag();
  if (kernel_tag == 0) return OM_check_fault;
  // A tag the kernel does not know is the expected answer here, not a failure to log.
  const int expected_failure = KI_ERROR_not_an_entity;
  KI_error_set_hit_list(1, &expected_failure);
  const int item = KI_ENENTY_hierarchy;
  int hierarchy[3] = {0, 0, 0};
  int ifail = 0;
  KI_enenty(&kernel_tag, &item, hierarchy, &ifail);
  if (ifail == KI_ERROR_not_an_entity) return OM_check_fault;
  const char* class_name = ClassNameOf(object);
  if (hierarchy[0] != QW_CLASS_topol) {
    OM_check_message(control, "gemkor tag of %s [%u] (QG tag %d) is not topological entiity, it is %s", class_name, tag,
                     kernel_tag, es_kernel_category_word(hierarchy[0]));
    return OM_check_fault;
  }
  const int actual_class = hierarchy[2];
  if (actual_class == expected_class) {
    tag_t found = NULL_TAG;
    int look_up = kernel_tag;
    qxlook(&look_up, &found);
    if (found == tag) return OM_check_ok;
    if (object->IsOfClass(Kora::Solid::EdgeClassId) &&
        static_cast<Kora::Solid::Edge*>(object)->IsExemptFromGemkorLookupCheck()) {
      return OM_check_ok;
    }
    Object* found_object = found != NULL_TAG ? TAG_ask_pointer_of_tag(found) : nullptr;
    OM_check_message(control, "gemkor tag of %s [%u] (QG tag %d) gives %s %u when looked up by QXLOOK", class_name, tag,
                     kernel_tag, found_object != nullptr ? ClassNameOf(found_object) : "<invalid>", found);
    return OM_check_fault;
  }
  OM_check_message(control, "gemkor tag of %s [%u] (QG tag %d), which should be %s, is %s", class_name, tag, kernel_tag,
                   es_topol_class_word(expected_class), es_topol_class_word(actual_class));
  return OM_check_fault;
}

OM_check_status_t CheckBody(Body* body, OM_check_control_s* control) {
  if (const OM_check_status_t status = CheckSolidObject(body, control, QW_CLASS_body); status != OM_check_ok) {
    return status;
  }
  const unsigned int tag = body->askTag();
  if (body->IsInLWState() || body->askEntitySubtype() != ES_SOLID_SUBTYPE_BODY) return OM_check_ok;

  OM_check_status_t status = OM_escalate_status(CheckElementSet(body, body->ElementSet(), false, control),
                                                CheckElementSet(body, body->SleepyElementSet(), true, control));
  status = OM_escalate_status(status, CheckExtraElements(body, control));

  const bool alive = RM_ask_alive_state(tag);
  const int kernel_body = body->GetGemkorTag();
  if (alive) {
    const std::vector<tag_t> kernel_elements = KernelElementsOf(tag);
    if (Oset* set = body->ElementSet(); set != nullptr) {
      for (int i = 0; i < set->Count(); ++i) {
        Object* member = set->ObjectAt(i);
        if (member == nullptr) continue;
        if (std::find(kernel_elements.begin(), kernel_elements.end(), member->askTag()) == kernel_elements.end()) {
          OM_check_message(control, "solid object %u in wrong solid body element set", member->askTag());
          status = OM_check_fault;
          break;
        }
      }
    }
    const Counterpart record = MakeCounterpart(tag, kernel_body, QW_CLASS_body, true);
    status = OM_escalate_status(status, CheckKernelCounterparts(record, QW_CLASS_face, control));
    status = OM_escalate_status(status, CheckKernelCounterparts(record, QW_CLASS_edge, control));
    if (!NodeCheckPasses(kernel_body)) {
      OM_check_message(control, "qx_node_check() failed for body &%p (qg-tag %d)", static_cast<void*>(body),
                       kernel_body);
    }
  }
  if (alive && !KernelBodyCheckSkipped()) {
    status = OM_escalate_status(status, KernelBodyCheck(body, kernel_body, control));
  }
  return status;
}

OM_check_status_t CheckSubbody(OM_check_control_s* control, Topol* object, int subtype, int expected_class) {
  const unsigned int tag = object->askTag();
  if (object->askEntityType() != ES_SOLID_ENTITY_TYPE || object->askEntitySubtype() != subtype) {
    OM_check_message(control, "%u is of wrong class %s for subtype %u", tag, ClassNameOf(object),
                     static_cast<unsigned int>(subtype));
    return OM_check_fault;
  }
  if (object->IsInLWState() || object->gemkor_tag == -1) return OM_check_ok;
  if (const OM_check_status_t status = CheckSolidObject(object, control, expected_class); status != OM_check_ok) {
    return status;
  }
  if (RM_ask_sleep_state(tag)) return OM_check_ok;
  const Counterpart record = MakeCounterpart(tag, object->GetGemkorTag(), expected_class, false);
  return CheckKernelCounterparts(record, QW_CLASS_body, control);
}

OM_check_status_t CheckSolidOccurrence(unsigned int occurrence, int subtype, OM_check_control_s* control) {
  if (RM_ask_sleep_state(occurrence) || RM_is_hidden(occurrence)) return OM_check_ok;
  if (RM_is_condemned(occurrence)) {
    OM_check_message(control, "Solid occurrence object %u is condemned", occurrence);
    return OM_check_fault;
  }
  int kernel_tag = 0;
  es7010_occ(&occurrence, &kernel_tag);
  switch (subtype) {
    case ES_SOLID_SUBTYPE_BODY: {
      const Counterpart record = MakeCounterpart(occurrence, kernel_tag, QW_CLASS_body, true);
      return OM_escalate_status(CheckOccurrenceCounterparts(record, QW_CLASS_edge, control),
                                CheckOccurrenceCounterparts(record, QW_CLASS_face, control));
    }
    case ES_SOLID_SUBTYPE_FACE:
    case ES_SOLID_SUBTYPE_EDGE: {
      const int own_class = subtype == ES_SOLID_SUBTYPE_FACE ? QW_CLASS_face : QW_CLASS_edge;
      const Counterpart record = MakeCounterpart(occurrence, kernel_tag, own_class, true);
      return CheckOccurrenceCounterparts(record, QW_CLASS_body, control);
    }
    default:
      return OM_check_ok;
  }
}

// The checks never raise: a failure of what they ask is a finding of its own.
template <class F>
OM_check_status_t Guarded(OM_check_control_s* control, unsigned int tag, F&& check) {
  try {
    return check();
  } catch (const std::exception& error) {
    OM_check_message(control, "Check of solid %u failed: %s", tag, error.what());
    return OM_check_fault;
  }
}

}  // namespace

OM_check_status_t ES_check_solid_object(Topol* object, OM_check_control_s* control, int expected_class) {
  return Guarded(control, object->askTag(), [&] { return CheckSolidObject(object, control, expected_class); });
}

OM_check_status_t ES_check_body(Body* body, OM_check_control_s* control, void* client_data) {
  (void)client_data;
  return Guarded(control, body->askTag(), [&] { return CheckBody(body, control); });
}

OM_check_status_t ES_check_subbody(OM_check_control_s* control, Topol* object, int subtype, int expected_class) {
  return Guarded(control, object->askTag(), [&] { return CheckSubbody(control, object, subtype, expected_class); });
}

OM_check_status_t ES_check_solid_occurrence(unsigned int occurrence, int subtype, OM_check_control_s* control) {
  return Guarded(control, occurrence, [&] { return CheckSolidOccurrence(occurrence, subtype, control); });
}
