// View sets, drawings, the facts that keep a modelling view from a new name, and the name checks of
// views, view sets and drafting member views.
#include <kora/error.h>
#include <kora/obj_names.h>
#include <kora/part.h>
#include <kora/part_structure.h>
#include <kora/rm_object_records.h>
#include <kora/str.h>
#include <kora/view.h>
#include <kora/view_names.h>

#include <algorithm>
#include <vector>

namespace Kora {

OM::ClassIdentifier VIEW_view_setClassId = 0;
OM::ClassIdentifier DWG_drawingClassId = 0;

namespace {

const ERROR_message_s kMessages[] = {
    {VIEW_NAME_ERR_EMPTY, "A view needs a name"},
    {VIEW_NAME_ERR_IN_USE, "Another view has this name"},
    {VIEW_NAME_ERR_NOT_VIEW, "The object is no view"},
    {0, nullptr},
};
const ERROR_message_s kDrawingMessages[] = {
    {DWG_ERR_NAME_TOO_LONG, "The drawing name is too long"},
    {DWG_ERR_BAD_NAME, "The drawing name is not valid"},
    {DMV_ERR_BAD_VIEW_NAME, "The view name is empty or used by another view of the drawing"},
    {DWG_ERR_NAME_IN_USE, "Another drawing has this name"},
    {0, nullptr},
};
[[maybe_unused]] const int g_messages =
    ERROR_register_decoder_fn(892100, 100, ERROR_decode_in_table, kMessages) +
    ERROR_register_decoder_fn(1170000, 100, ERROR_decode_in_table, kDrawingMessages);

OM::ClassRegistration Registration(const char* name, OM::ClassIdentifier* id, const char* superclass,
                                   OM::CreateCallback create, OM::SizeFunction size) {
  OM::ClassRegistration r;
  r.name = name;
  r.class_id = id;
  r.class_number = 1;
  r.superclass = superclass;
  r.schema_module = "Kora::ViewNames";
  r.create = create;
  r.size = size;
  return r;
}
OM::ClassRegistrant g_view_set(Registration("Kora::VIEW_view_set", &VIEW_view_setClassId, "Kora::OM::TaggedObject",
                                            OM::Object::CustomConstructObjectFunction<VIEW_view_set>,
                                            OM::Object::SizeOfObjectFunction<VIEW_view_set>));
OM::ClassRegistrant g_drawing(Registration("Kora::DWG_drawing", &DWG_drawingClassId, "Kora::RM_displayable_entity",
                                           OM::Object::CustomConstructObjectFunction<DWG_drawing>,
                                           OM::Object::SizeOfObjectFunction<DWG_drawing>));
[[maybe_unused]] const int g_mapped = RM_set_type_class_mapping(DRAWING_ENTITY_TYPE, 0, "Kora::DWG_drawing");

// The facts of a view that keep it from a new name, and the mirroring of an annotation, are a
// record on the object: they go with it (filed and deleted with it) and are undone with the step.
class NameFactsRecord : public RM_object_record {
 public:
  NameFactsRecord(OM::ClassIdentifier class_id, void* argument) : RM_object_record(class_id, argument) {}
  bool m_canned = false;
  bool m_protected = false;
  bool m_mirroredView = false;
  bool m_mirroredAnnotation = false;
  static OM::AttributeId m_cannedAttId, m_protectedAttId, m_mirroredViewAttId, m_mirroredAnnotationAttId;
};
class NameFactsRecordTransient : public NameFactsRecord {
 public:
  using NameFactsRecord::NameFactsRecord;
};
OM::AttributeId NameFactsRecord::m_cannedAttId, NameFactsRecord::m_protectedAttId,
    NameFactsRecord::m_mirroredViewAttId, NameFactsRecord::m_mirroredAnnotationAttId;
OM::ClassIdentifier g_facts_class = 0;
OM::ClassIdentifier g_facts_transient_class = 0;

#define FACT_ATT(n, name)                                                                                    \
  {                                                                                                          \
    &g_facts_class, &NameFactsRecord::name##AttId, #name, nullptr, nullptr, n, OM_ATT_LOGICAL, OM_ELEMENTS_ONE, \
        0, 0, OM::AccessMember<&NameFactsRecord::name>                                                       \
  }
const OM::AttributeDescriptor kFactsAttributes[] = {
    FACT_ATT(1, m_canned),
    FACT_ATT(2, m_protected),
    FACT_ATT(3, m_mirroredView),
    FACT_ATT(4, m_mirroredAnnotation),
};
#undef FACT_ATT
OM::ClassRegistrant g_facts(OM::SchemaClassRegistration(
    "Kora::ViewNames", "Kora::VIEW_name_facts", &g_facts_class, "Kora::RM_object_record", 0, 4, kFactsAttributes,
    OM::Object::CustomConstructObjectFunction<NameFactsRecord>, OM::Object::SizeOfObjectFunction<NameFactsRecord>));
OM::ClassRegistrant g_facts_transient(OM::SchemaClassRegistration(
    "Kora::ViewNames", "Kora::VIEW_name_facts_transient", &g_facts_transient_class, "Kora::VIEW_name_facts",
    OM_CLASS_FLAG_TRANSIENT, 0, nullptr, OM::Object::CustomConstructObjectFunction<NameFactsRecordTransient>,
    OM::Object::SizeOfObjectFunction<NameFactsRecordTransient>));
struct FactsKey {
  FactsKey() { RM_register_object_record(VIEW_NAME_FACTS_RECORD_KEY, &g_facts_class, &g_facts_transient_class); }
} g_facts_key;

bool Fact(tag_t tag, bool NameFactsRecord::*member) {
  if (tag == NULL_TAG || TAG_ask_pointer_of_tag(tag) == nullptr) return false;
  const auto* record = static_cast<const NameFactsRecord*>(RM_find_object_record(tag, VIEW_NAME_FACTS_RECORD_KEY));
  return record != nullptr && record->*member;
}
void SetFact(tag_t tag, bool NameFactsRecord::*member, const OM::AttributeId& attribute, bool on) {
  if (Fact(tag, member) == on) return;
  OM_set_logical(RM_create_object_record(tag, VIEW_NAME_FACTS_RECORD_KEY), attribute, on);
}
bool ViewFact(tag_t view, bool NameFactsRecord::*member) { return VIEW_is_view(view) && Fact(view, member); }
void MarkView(tag_t view, bool NameFactsRecord::*member, const OM::AttributeId& attribute, bool on) {
  if (!VIEW_is_view(view)) ERROR_raise(__FILE__, __LINE__, VIEW_ERR_NOT_A_VIEW, "Tag %u is not a view", view);
  SetFact(view, member, attribute, on);
}

void CheckPart(tag_t part) {
  if (!PART_is_part(part)) ERROR_raise(__FILE__, __LINE__, PART_ERR_NOT_A_PART, "Tag %u is not a loaded part", part);
}

template <class T>
T* Typed(tag_t tag, OM::ClassIdentifier id) {
  return tag != NULL_TAG ? OM::TagToTypedPointer<T>(tag, id) : nullptr;
}

// The objects of the class in the part, in tag order.
template <class T>
std::vector<tag_t> OfClass(tag_t part, OM::ClassIdentifier id) {
  std::vector<tag_t> found;
  for (OM::Object* o : OM_ask_objects_of_class(id, true)) {
    if (OM_ask_owning_part(o) == part) found.push_back(o->askTag());
  }
  std::sort(found.begin(), found.end());
  return found;
}

int CheckViewName(tag_t view, const UString& name, bool drafting_member, int in_use) {
  if (name.empty()) return drafting_member ? DMV_ERR_BAD_VIEW_NAME : VIEW_NAME_ERR_EMPTY;
  const tag_t part = OM_ask_owning_part(TAG_ask_pointer_of_tag(view));
  for (tag_t other : OfClass<VIEW_view>(part, VIEW_viewClassId)) {
    if (other == view || VIEW_is_drafting_member(other) != drafting_member) continue;
    if (STR_compare_i(VIEW_ask_name(other), name.utf8_str()) == 0) return in_use;
  }
  return 0;
}

}  // namespace

bool Display::View::IsMirroredModelView(tag_t view) { return ViewFact(view, &NameFactsRecord::m_mirroredView); }
void Display::View::SetMirroredModelView(tag_t view, bool mirrored) {
  MarkView(view, &NameFactsRecord::m_mirroredView, NameFactsRecord::m_mirroredViewAttId, mirrored);
}
bool Annot::Mirror::IsMirrored(tag_t annotation) { return Fact(annotation, &NameFactsRecord::m_mirroredAnnotation); }
void Annot::Mirror::SetMirrored(tag_t annotation, bool mirrored) {
  if (annotation == NULL_TAG || TAG_ask_pointer_of_tag(annotation) == nullptr) {
    ERROR_raise(__FILE__, __LINE__, VIEW_NAME_ERR_NOT_VIEW, "Tag %u names no object", annotation);
  }
  SetFact(annotation, &NameFactsRecord::m_mirroredAnnotation, NameFactsRecord::m_mirroredAnnotationAttId, mirrored);
}
bool Display::View::IsProtected(tag_t view) { return ViewFact(view, &NameFactsRecord::m_protected); }
void Display::View::SetProtected(tag_t view, bool is_protected) {
  MarkView(view, &NameFactsRecord::m_protected, NameFactsRecord::m_protectedAttId, is_protected);
}

}  // namespace Kora

tag_t VIEW_create_view_set(tag_t part, const char* name) {
  Kora::CheckPart(part);
  Kora::OM::Object* set = OM_create_object(Kora::VIEW_view_setClassId);
  OM_set_owning_part(set, part);
  OM_set_object_name(set->askTag(), name);
  return set->askTag();
}

bool VIEW_is_view_set(tag_t tag) {
  return Kora::Typed<Kora::VIEW_view_set>(tag, Kora::VIEW_view_setClassId) != nullptr;
}

tag_t DWG_create_drawing(tag_t part, const char* name) {
  Kora::CheckPart(part);
  const tag_t drawing = RM_init_entity(OM_create_object(Kora::DWG_drawingClassId), part);
  OM_set_object_name(drawing, name);
  return drawing;
}

bool DWG_is_drawing(tag_t tag) { return Kora::Typed<Kora::DWG_drawing>(tag, Kora::DWG_drawingClassId) != nullptr; }

tag_t DWG_ask_drawing_by_name(tag_t part, const char* name) {
  for (tag_t drawing : PART_ask_entities_of_type(part, DRAWING_ENTITY_TYPE)) {
    if (DWG_is_drawing(drawing) && STR_compare_i(OM_ask_object_name(drawing), name) == 0) return drawing;
  }
  return NULL_TAG;
}

bool VIEW_is_canned(tag_t view) { return Kora::ViewFact(view, &Kora::NameFactsRecord::m_canned); }
void VIEW_set_canned(tag_t view, bool canned) {
  Kora::MarkView(view, &Kora::NameFactsRecord::m_canned, Kora::NameFactsRecord::m_cannedAttId, canned);
}

int VIEW_validate_view_name(tag_t view, const Kora::UString& name) {
  if (!VIEW_is_view(view)) return VIEW_NAME_ERR_NOT_VIEW;
  return Kora::CheckViewName(view, name, false, VIEW_NAME_ERR_IN_USE);
}

int DMV_validate_view_name(tag_t view, const Kora::UString& name) {
  if (!VIEW_is_drafting_member(view)) return VIEW_NAME_ERR_NOT_VIEW;
  return Kora::CheckViewName(view, name, true, DMV_ERR_BAD_VIEW_NAME);
}

int VIEW_validate_view_set_name(tag_t view_set, const Kora::UString& name) {
  if (!VIEW_is_view_set(view_set)) return VIEW_NAME_ERR_NOT_VIEW;
  if (name.empty()) return VIEW_NAME_ERR_EMPTY;
  const tag_t part = OM_ask_owning_part(TAG_ask_pointer_of_tag(view_set));
  for (tag_t other : Kora::OfClass<Kora::VIEW_view_set>(part, Kora::VIEW_view_setClassId)) {
    if (other != view_set && STR_compare_i(OM_ask_object_name(other), name.utf8_str()) == 0) {
      return VIEW_NAME_ERR_IN_USE;
    }
  }
  return 0;
}
