// Parts of the host: part objects, their names, units and the loaded-part list; the part library's
// multiple-revision support and its common undo module.
#pragma once

#include <kora/om.h>

#include <vector>

void PART_init_multiple_revisions();
// How often multiple-revision support was initialised (tests of the start-up order read it).
int PART_ask_multiple_revision_inits();

// Error codes of the part library.
constexpr int PART_ERR_BAD_NAME = 645001;     // a null or empty part name
constexpr int PART_ERR_NAME_IN_USE = 645002;  // a loaded part already has the name
constexpr int PART_ERR_BAD_UNITS = 645003;    // units other than millimetres or inches
constexpr int PART_ERR_NOT_A_PART = 645004;   // the tag names no live part

// Model units of a part (the unit code that PART_ask_units answers).
enum PART_units_t { PART_UNITS_MM = 0, PART_UNITS_INCH = 1 };

namespace Kora {

// A part: a tagged object that owns the objects created in it. Its owning part is itself.
class PART_part : public OM::TaggedObject {
 public:
  PART_part(OM::ClassIdentifier class_id, void* argument) : OM::TaggedObject(class_id, argument) {}
  // A subset part of the data-management integration (PART_is_subset_part) and a workset
  // (PART_is_workset, kora/part_state.h).
  bool IsSubset() const;
  bool IsWorkset() const;
  // A native (unmanaged) part while data management is active (kora/dm_feature_publish.h).
  bool IsNativePartInManagedSession() const;

  char* m_name = nullptr;      // text
  char* m_fileName = nullptr;  // text, "" until the part is saved or opened from a file
  int32_t m_units = PART_UNITS_MM;
  static OM::AttributeId m_nameAttId;
  static OM::AttributeId m_fileNameAttId;
  static OM::AttributeId m_unitsAttId;
};

extern OM::ClassIdentifier PART_partClassId;

}  // namespace Kora

// Creates a loaded part and makes it the work part (and the display part when there is none), then
// raises the part-create reason. Raises PART_ERR_BAD_NAME, PART_ERR_NAME_IN_USE or PART_ERR_BAD_UNITS.
tag_t PART_create(const char* name, PART_units_t units);
// The application a part is made for: its kind, fixed at creation and filed with the part.
enum PART_application_t {
  PART_APPLICATION_MODELING = 0,
  PART_APPLICATION_FEM = 1,         // a finite-element model
  PART_APPLICATION_SIMULATION = 2,  // a simulation of finite-element models
  PART_APPLICATION_AFEM = 3         // an assembly of finite-element models
};
// PART_create for the application: the kind is stored before the part-create reason is raised
// (PART_create_part_reason, kora/part_state.h), so that its functions know what part they see.
tag_t PART_create_for_application(const char* name, PART_units_t units, PART_application_t application);
// The part object of a part being opened from its file: as PART_create, without the part-create
// reason (the part is not new to the design).
tag_t PART__create_opened_part(const char* name, PART_units_t units);
// The kinds of a live part (false for a tag that is no part).
bool PART_is_fem_part(tag_t part);
bool PART_is_simulation_part(tag_t part);
bool PART_is_afem_part(tag_t part);
// Raise PART_ERR_NOT_A_PART for a tag that names no live part.
const char* PART_ask_name(tag_t part);
int PART_ask_units(tag_t part);
const char* PART_ask_filename_of_part(tag_t part);
void PART_set_filename_of_part(tag_t part, const char* file_name);
// Gives the part a new file name (the user's rename of a part: nothing is written) and raises
// PART_rename_part_reason with the part and its former file name. Raises PART_ERR_NOT_A_PART.
void PART_rename(tag_t part, const char* new_file_name);
struct PART_rename_data_s {
  tag_t part;
  const char* old_file_name;
};
extern const int PART_rename_part_reason;
// Whether the part was made in the session and not saved since (false for a tag that is no part);
// the part file writer clears it.
bool PART_is_new_part(tag_t part);
void PART__set_new_part(tag_t part, bool is_new);
// Deletes the part with every object it owns. A closed work part leaves the display part as the
// work part (none when that was closed too).
void PART_close(tag_t part);
// Unloads the part: the part stops being current as with PART_close, then its objects leave
// memory through the object manager's unload (OM_unload_objects_of_part: each object's unload
// hook, no destroy, no undo), and the part object last. Raises PART_ERR_NOT_A_PART.
void PART_unload(tag_t part);
// Every loaded part, in creation order.
std::vector<tag_t> PART_ask_parts();
// The loaded part of that name, NULL_TAG when none.
tag_t PART_find_part(const char* name);
bool PART_is_part(tag_t tag);
// The part that owns the object (the part itself for a part); NULL_TAG for an object of no part.
// Raises the object manager's tag errors for a null or dead tag.
tag_t PART_ask_part_of_object(tag_t object);
// The same for an object in memory: the part that owns it (itself for a part); null for a null
// object or one of no part.
Kora::PART_part* PART_ask_part_of_object_p(const Kora::OM::Object* object);
// Registers the part library's common undo module; answers 0 and its identifier.
int PART_log_common_undo_module(int* module_id);
