// Parts: part objects with their names, units and file names, the loaded-part list, closing a part
// with its objects, and the part library's common undo module.
#include <kora/assy.h>
#include <kora/callback.h>
#include <kora/context.h>
#include <kora/error.h>
#include <kora/optional_attributes.h>
#include <kora/part.h>
#include <kora/part_attribute.h>
#include <kora/part_close.h>
#include <kora/part_state.h>
#include <kora/undo.h>

#include <algorithm>
#include <cstring>
#include <set>
#include <string>

namespace Kora {
OM::AttributeId PART_part::m_nameAttId;
OM::AttributeId PART_part::m_fileNameAttId;
OM::AttributeId PART_part::m_unitsAttId;
}  // namespace Kora

namespace {

Kora::PART_part* Part(tag_t part) {
  // A part's own class answers without the walk up the classes, as in PART_is_part.
  Kora::OM::Object* found = TAG_ask_pointer_of_tag(part);
  if (found != nullptr && found->askClassId() == Kora::PART_partClassId) return static_cast<Kora::PART_part*>(found);
  auto* object = Kora::OM::TagToTypedPointer<Kora::PART_part>(part, Kora::PART_partClassId);
  if (object == nullptr) ERROR_raise(__FILE__, __LINE__, PART_ERR_NOT_A_PART, "Tag %u is not a loaded part", part);
  return object;
}

}  // namespace

namespace {
constexpr const char* kApplication = "PART_application";

int ApplicationOf(tag_t part) {
  int value = PART_APPLICATION_MODELING;
  if (PART_is_part(part)) OM_ask_optional_int_attribute(part, kApplication, &value);
  return value;
}

// A part new to the design raises the part-create reason once it is current; a part being opened
// is not new.
tag_t MakePart(const char* name, PART_units_t units, PART_application_t application, bool is_new) {
  if (name == nullptr || name[0] == '\0') ERROR_raise(__FILE__, __LINE__, PART_ERR_BAD_NAME, "A part needs a name");
  if (units != PART_UNITS_MM && units != PART_UNITS_INCH) {
    ERROR_raise(__FILE__, __LINE__, PART_ERR_BAD_UNITS, "Part units %d are neither millimetres nor inches",
                static_cast<int>(units));
  }
  if (PART_find_part(name) != NULL_TAG) {
    ERROR_raise(__FILE__, __LINE__, PART_ERR_NAME_IN_USE, "A part named \"%s\" is already loaded", name);
  }
  auto* part = static_cast<Kora::PART_part*>(OM_create_object(Kora::PART_partClassId));
  tag_t tag = part->GetTag();
  OM_set_owning_part(part, tag);
  OM_set_text(part, Kora::PART_part::m_nameAttId, name);
  OM_set_text(part, Kora::PART_part::m_fileNameAttId, "");
  OM_set_int(part, Kora::PART_part::m_unitsAttId, units);
  PART__create_part_attribute(tag);
  if (application != PART_APPLICATION_MODELING) OM_set_optional_int_attribute(tag, kApplication, application);
  // A part is shown as it is made only when the session has no part in view or at work: making or
  // reading one beside the work part changes neither what the user sees nor the coordinate system
  // that follows the displayed part.
  const bool first_part = CONTEXT_ask_display_part() == NULL_TAG && CONTEXT_ask_work_part() == NULL_TAG;
  CONTEXT_set_work_part(tag);
  if (first_part) CONTEXT_set_display_part(tag);
  if (is_new) {
    PART__set_new_part(tag, true);
    CALLBACK_call_list(PART_create_part_reason, &tag);
  }
  return tag;
}
}  // namespace

tag_t PART_create(const char* name, PART_units_t units) {
  return MakePart(name, units, PART_APPLICATION_MODELING, true);
}

tag_t PART_create_for_application(const char* name, PART_units_t units, PART_application_t application) {
  return MakePart(name, units, application, true);
}

tag_t PART__create_opened_part(const char* name, PART_units_t units) {
  return MakePart(name, units, PART_APPLICATION_MODELING, false);
}

bool PART_is_fem_part(tag_t part) { return ApplicationOf(part) == PART_APPLICATION_FEM; }
bool PART_is_simulation_part(tag_t part) { return ApplicationOf(part) == PART_APPLICATION_SIMULATION; }
bool PART_is_afem_part(tag_t part) { return ApplicationOf(part) == PART_APPLICATION_AFEM; }

const char* PART_ask_name(tag_t part) { return OM_ask_text(Part(part), Kora::PART_part::m_nameAttId); }
// Asked for every placement of an occurrence: the member itself rather than the checked accessor.
int PART_ask_units(tag_t part) { return Part(part)->m_units; }
const char* PART_ask_filename_of_part(tag_t part) { return OM_ask_text(Part(part), Kora::PART_part::m_fileNameAttId); }
void PART_set_filename_of_part(tag_t part, const char* file_name) {
  OM_set_text(Part(part), Kora::PART_part::m_fileNameAttId, file_name ? file_name : "");
}

const int PART_rename_part_reason = CALLBACK_add_reason("PART: rename part");

void PART_rename(tag_t part, const char* new_file_name) {
  const std::string old_name = PART_ask_filename_of_part(part);
  PART_set_filename_of_part(part, new_file_name);
  const PART_rename_data_s data{part, old_name.c_str()};
  CALLBACK_call_list(PART_rename_part_reason, &data);
}

namespace {
// Parts made in the session and not saved since: a session fact, never filed.
std::set<tag_t>& NewParts() {
  static std::set<tag_t> parts;
  return parts;
}
}  // namespace

bool PART_is_new_part(tag_t part) { return PART_is_part(part) && NewParts().count(part) != 0; }
void PART__set_new_part(tag_t part, bool is_new) {
  if (is_new) {
    NewParts().insert(part);
  } else {
    NewParts().erase(part);
  }
}

void PART_close(tag_t part) {
  Kora::PART_part* object = Part(part);
  // What runs while the objects go (their hooks, the notifications they raise) sees the part closing.
  Kora::Part::ScopedPartClosing closing(part);
  // The libraries forget what they keep of the part while its objects can still be read.
  PART_run_close_fns(part);
  // Assemblies above keep their occurrences of the part, showing no part.
  ASSY__let_go_of_closing_part(part);
  // The context first, so that no call made while the objects go sees a closed part as current.
  if (CONTEXT_ask_display_part() == part) CONTEXT_set_display_part(NULL_TAG);
  if (CONTEXT_ask_work_part() == part) CONTEXT_set_work_part(CONTEXT_ask_display_part());
  std::vector<Kora::OM::Object*> objects = OM_ask_objects_of_part(part);
  std::vector<tag_t> tags;
  for (Kora::OM::Object* o : objects) {
    if (o != object) tags.push_back(o->askTag());
  }
  // Newest first: later objects tend to depend on earlier ones.
  for (auto it = tags.rbegin(); it != tags.rend(); ++it) {
    if (Kora::OM::Object* o = TAG_ask_pointer_of_tag(*it)) OM_delete_object(o);
  }
  OM_delete_object(object);
}

std::vector<tag_t> PART_ask_parts() {
  std::vector<tag_t> parts;
  for (Kora::OM::Object* o : OM_ask_objects_of_class(Kora::PART_partClassId, true)) parts.push_back(o->askTag());
  return parts;
}

tag_t PART_find_part(const char* name) {
  if (name == nullptr) return NULL_TAG;
  for (tag_t part : PART_ask_parts()) {
    if (std::strcmp(PART_ask_name(part), name) == 0) return part;
  }
  return NULL_TAG;
}

bool PART_is_part(tag_t tag) {
  // Asked of almost every object the library meets: a part's own class answers without the walk up
  // the classes.
  Kora::OM::Object* object = TAG_ask_pointer_of_tag(tag);
  if (object == nullptr) return false;
  if (object->askClassId() == Kora::PART_partClassId) return true;
  // Another object's class is walked up from the object found, without a second look-up.
  return object->IsOfClass(Kora::PART_partClassId) && dynamic_cast<Kora::PART_part*>(object) != nullptr;
}

tag_t PART_ask_part_of_object(tag_t object) { return OM_ask_owning_part(OM_ask_object_of_tag(object)); }

Kora::PART_part* PART_ask_part_of_object_p(const Kora::OM::Object* object) {
  if (object == nullptr) return nullptr;
  return dynamic_cast<Kora::PART_part*>(TAG_ask_pointer_of_tag(OM_ask_owning_part(object)));
}

int PART_log_common_undo_module(int* module_id) { return UNDO_QK_log_om_module(2, module_id); }
