// The foreign-data object of parts made from foreign files, the transient-modification bracket
// by flag, operating-system facts of foreign files and the calendar form of 32-bit times.
#include <kora/error.h>
#include <kora/om_attribute_ranges.h>
#include <kora/part.h>
#include <kora/part_foreign.h>
#include <kora/part_state.h>
#include <kora/qkmgr_files.h>
#include <kora/rm.h>
#include <kora/sm.h>
#include <sys/stat.h>

#include <cctype>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <limits>
#include <set>
#include <sstream>
#include <string>

namespace Kora::Part {

// Keeps what a part knows of its foreign origin in stored objects of two registered classes, found
// by scanning the objects of the class for the one the part owns. Questions go through FindOfPart
// and answer false or empty where a part has no record; setters go through EstablishOfPart, which
// makes the record on first use. Members are read directly but written through the OM_set calls
// with attribute ids. Whether a part is being imported is held apart from this, in a set in
// process memory. The last functions convert dates by way of std::tm, some in UTC and some in
// local time.
OM::ClassIdentifier ForeignDataClassId = 0;
OM::AttributeId ForeignData::m_derivedFromForeignAttId, ForeignData::m_foreignTypeNameAttId,
    ForeignData::m_hasJtImportedStateAttId, ForeignData::m_jtImportedStateAttId, ForeignData::m_hasJtSmartLWStateAttId,
    ForeignData::m_jtSmartLWStateAttId, ForeignData::m_hasJtFileContentsCacheAttId,
    ForeignData::m_jtFileContentsCacheAttId, ForeignData::m_omnidexDataImportedAttId;
OM::ClassIdentifier JtReferenceManagerClassId = 0;
OM::AttributeId JtReferenceManager::m_keysAttId, JtReferenceManager::m_typesAttId, JtReferenceManager::m_objectsAttId;
OM::AttributeId ForeignData::m_missingJtFileReportedAttId, ForeignData::m_foreignFilenameAttId,
    ForeignData::m_foreignSourceMissingAttId;
OM::AttributeId ForeignData::m_boundingBoxAttId, ForeignData::m_boundingBoxStateAttId,
    ForeignData::m_jtOverrideRefsAttId, ForeignData::m_dmDatasetIdAttId;

namespace {

// The registered attribute name is the member name turned to text, and the id variable is the same
// name with AttId appended, so renaming a member also changes the name its attribute is registered
// under.
#define FD_ATT_N(member, number, kind, count)                                                    \
  {&ForeignDataClassId, &ForeignData::member##AttId, #member, nullptr, nullptr, number, kind, count, 0, \
   0, OM::AccessMember<&ForeignData::member>}
#define FD_ATT(member, number, kind) FD_ATT_N(member, number, kind, OM_ELEMENTS_ONE)

// Each entry has its own number, 1 to 16. The bounding box alone holds more than one element: six
// reals.
const OM::AttributeDescriptor kAttributes[] = {
    FD_ATT(m_derivedFromForeign, 1, OM_ATT_LOGICAL),     FD_ATT(m_foreignTypeName, 2, OM_ATT_TEXT),
    FD_ATT(m_hasJtImportedState, 3, OM_ATT_LOGICAL),     FD_ATT(m_jtImportedState, 4, OM_ATT_INT),
    FD_ATT(m_hasJtSmartLWState, 5, OM_ATT_LOGICAL),      FD_ATT(m_jtSmartLWState, 6, OM_ATT_INT),
    FD_ATT(m_hasJtFileContentsCache, 7, OM_ATT_LOGICAL), FD_ATT(m_jtFileContentsCache, 8, OM_ATT_INT),
    FD_ATT(m_omnidexDataImported, 9, OM_ATT_LOGICAL),
    FD_ATT(m_missingJtFileReported, 10, OM_ATT_LOGICAL),  FD_ATT(m_foreignFilename, 11, OM_ATT_TEXT),
    FD_ATT(m_foreignSourceMissing, 12, OM_ATT_LOGICAL),
    FD_ATT_N(m_boundingBox, 13, OM_ATT_REAL, 6),         FD_ATT(m_boundingBoxState, 14, OM_ATT_INT),
    FD_ATT(m_jtOverrideRefs, 15, OM_ATT_TEXT),           FD_ATT(m_dmDatasetId, 16, OM_ATT_TEXT),
};
#undef FD_ATT
#undef FD_ATT_N

// The registration of a stored per-part class of this module.
template <class T>
OM::ClassRegistration PartClassRegistration(const char* name, OM::ClassIdentifier* class_id,
                                            const OM::AttributeDescriptor* attributes, size_t count) {
  OM::ClassRegistration r;
  r.name = name;
  r.class_id = class_id;
  r.class_number = 1;
  r.attribute_count = static_cast<int>(count);
  r.attributes = attributes;
  r.superclass = "Kora::OM::StorableObject";
  r.schema_module = "Kora::Part";
  r.create = OM::Object::CustomConstructObjectFunction<T>;
  r.size = OM::Object::SizeOfObjectFunction<T>;
  return r;
}
// Registration happens while namespace-scope objects are initialized. The table is defined above,
// so it is ready when this constructor receives its address.
OM::ClassRegistrant g_registrant(PartClassRegistration<ForeignData>("Kora::Part::ForeignData", &ForeignDataClassId,
                                                                    kAttributes, std::size(kAttributes)));

// The three arrays run in parallel: index i of keys, types and objects together is one reference.
// Whatever grows or shrinks one of them must do the same to the other two.
const OM::AttributeDescriptor kManagerAttributes[] = {
    {&JtReferenceManagerClassId, &JtReferenceManager::m_keysAttId, "keys", nullptr, nullptr, 1, OM_ATT_TEXT,
     OM_ELEMENTS_VARIABLE, 0, 0, OM::AccessMember<&JtReferenceManager::m_keys>},
    {&JtReferenceManagerClassId, &JtReferenceManager::m_typesAttId, "types", nullptr, nullptr, 2, OM_ATT_INT,
     OM_ELEMENTS_VARIABLE, 0, 0, OM::AccessMember<&JtReferenceManager::m_types>},
    {&JtReferenceManagerClassId, &JtReferenceManager::m_objectsAttId, "objects", nullptr, nullptr, 3, OM_ATT_TAG,
     OM_ELEMENTS_VARIABLE, 0, 0, OM::AccessMember<&JtReferenceManager::m_objects>},
};

OM::ClassRegistrant g_manager_registrant(PartClassRegistration<JtReferenceManager>(
    "Kora::Part::JtReferenceManager", &JtReferenceManagerClassId, kManagerAttributes, std::size(kManagerAttributes)));

// Returns the first match of a linear scan over the objects of the class, so the cost grows with
// the number of parts that have a record. The cast is unchecked: T must be the type registered
// under class_id.
template <class T>
T* FindOfPart(OM::ClassIdentifier class_id, tag_t part) {
  if (part == NULL_TAG || !PART_is_part(part)) return nullptr;
  for (OM::Object* object : OM_ask_objects_of_class(class_id, false)) {
    if (OM_ask_owning_part(object) == part) return static_cast<T*>(object);
  }
  return nullptr;
}

// Looks before it creates, so repeated calls for a part return the same object. A tag that is no
// loaded part raises an error here, where FindOfPart just returns null.
template <class T>
T* EstablishOfPart(OM::ClassIdentifier class_id, tag_t part) {
  if (part == NULL_TAG || !PART_is_part(part)) {
    ERROR_raise(__FILE__, __LINE__, PART_FOREIGN_ERR_NOT_A_PART, "Tag %u is not a loaded part", part);
  }
  if (T* found = FindOfPart<T>(class_id, part)) return found;
  OM::Object* made = OM_create_object(class_id);
  // The owning part is what FindOfPart compares. Without it the next call would miss this object
  // and make a second one.
  OM_set_owning_part(made, part);
  return static_cast<T*>(made);
}

}  // namespace

void ForeignData::SetOmnidexDataImported(bool imported) {
  OM_set_logical(this, m_omnidexDataImportedAttId, imported);
}

// Both key and type must match, so one key may occur once for each type. Null keys, stored or
// asked for, compare as empty text. The length is read from m_types alone and relies on the arrays
// being equally long.
int JtReferenceManager::Find(const char* key, int type) const {
  for (int i = 0; i < m_types.Length(); ++i) {
    const char* k = m_keys.Get(i);
    if (m_types.Get(i) == type && std::strcmp(k ? k : "", key ? key : "") == 0) return i;
  }
  return -1;
}

// A known pair of key and type keeps its index and only has its object replaced; a new pair is
// appended. With two entries stored, at becomes 2, the arrays grow to length 3 and index 2 is
// filled. A null object is stored as NULL_TAG, which a lookup answers like a missing entry.
void JtReferenceManager::InsertJtRefToQvObject(const char* key, int type, OM::TaggedObject* object) {
  int at = Find(key, type);
  if (at < 0) {
    // Taken before the arrays grow, since m_types.Length() changes with them.
    at = m_types.Length();
    OM_vset_array_length(this, m_keysAttId, at + 1, 0);
    OM_vset_array_length(this, m_typesAttId, at + 1, 0);
    OM_vset_array_length(this, m_objectsAttId, at + 1, 0);
    OM_set_text_elem(this, m_keysAttId, at, key ? key : "");
    OM_set_int_elem(this, m_typesAttId, at, type);
  }
  OM_set_tag_elem(this, m_objectsAttId, at, object ? object->askTag() : NULL_TAG);
}

// Entries behind the removed one move down by one, so an index from Find holds only until the next
// removal. An unknown pair changes nothing and gives false.
bool JtReferenceManager::RemoveJtRefToQvObject(const char* key, int type) {
  const int at = Find(key, type);
  if (at < 0) return false;
  OM_vremove_elems(this, m_keysAttId, at, 1);
  OM_vremove_elems(this, m_typesAttId, at, 1);
  OM_vremove_elems(this, m_objectsAttId, at, 1);
  return true;
}

// The manager stores tags, not pointers, and resolves them at each lookup. The result is null for
// an unknown pair, for a stored NULL_TAG and for a tag that resolves to no object.
OM::TaggedObject* JtReferenceManager::LookupQvObjectFromJtRef(const char* key, int type) const {
  const int at = Find(key, type);
  const tag_t tag = at < 0 ? NULL_TAG : m_objects.Get(at);
  OM::Object* object = tag != NULL_TAG ? TAG_ask_pointer_of_tag(tag) : nullptr;
  return object != nullptr ? static_cast<OM::TaggedObject*>(object) : nullptr;
}

// Builds the key from text and number: reference "A" with id 7 becomes "JT WIRE:A:7". Only the
// combination of empty text and id 0 counts as no reference; empty text with id 5 still gives "JT
// WIRE::5". The type of the entry is the entity type of the curve.
void JtReferenceManager::ProcessWireframeReferences(const char* reference, int reference_id, tag_t curve) {
  const std::string text = reference != nullptr ? reference : "";
  if (text.empty() && reference_id == 0) return;
  auto* object = static_cast<OM::TaggedObject*>(TAG_ask_pointer_of_tag(curve));
  if (object == nullptr) return;
  const std::string key = "JT WIRE:" + text + ":" + std::to_string(reference_id);
  InsertJtRefToQvObject(key.c_str(), RM_ask_entity_type(curve), object);
}

JtReferenceManager* AskJtReferenceManager(tag_t part) {
  return FindOfPart<JtReferenceManager>(JtReferenceManagerClassId, part);
}

JtReferenceManager* EstablishJtReferenceManager(tag_t part) {
  return EstablishOfPart<JtReferenceManager>(JtReferenceManagerClassId, part);
}

// Clearing the flag also empties the type name, whatever name is passed, so no name from an
// earlier import stays behind.
void ForeignData::SetDerivedFromForeign(bool derived, const char* type_name) {
  OM_set_logical(this, m_derivedFromForeignAttId, derived);
  OM_set_text(this, m_foreignTypeNameAttId, derived && type_name ? type_name : "");
}

// The separate flag tells a state of 0 that was set from no state at all. The cast keeps the bits:
// 0xFFFFFFFF is stored as -1.
void ForeignData::SetJtImportedState(uint32_t state) {
  OM_set_logical(this, m_hasJtImportedStateAttId, true);
  OM_set_int(this, m_jtImportedStateAttId, static_cast<int32_t>(state));
}

void ForeignData::RemoveJtImportedState() {
  OM_set_logical(this, m_hasJtImportedStateAttId, false);
  OM_set_int(this, m_jtImportedStateAttId, 0);
}

// Accepts 1, 2 and 3. The check comes before both writes, so that 0 or 4 does not leave the flag
// set without a valid state.
void ForeignData::SetJtSmartLWState(uint32_t state) {
  if (state < 1 || state > 3) OM::ThrowAttributeOutOfRange(*this, m_jtSmartLWStateAttId, state);
  OM_set_logical(this, m_hasJtSmartLWStateAttId, true);
  OM_set_int(this, m_jtSmartLWStateAttId, static_cast<int32_t>(state));
}

void ForeignData::SetJtFileContentsCache(uint32_t flags) {
  OM_set_logical(this, m_hasJtFileContentsCacheAttId, true);
  OM_set_int(this, m_jtFileContentsCacheAttId, static_cast<int32_t>(flags));
}

void ForeignData::SetMissingJtFileReported(bool reported) {
  OM_set_logical(this, m_missingJtFileReportedAttId, reported);
}

// Stores the opposite of its argument, because the attribute records that the source is missing.
void ForeignData::SetForeignSourceExists(bool exists) { OM_set_logical(this, m_foreignSourceMissingAttId, !exists); }

void ForeignData::GetBoundingBox(double box[6]) const {
  for (int i = 0; i < 6; ++i) box[i] = m_boundingBox[i];
}

void ForeignData::SetBoundingBox(const double box[6]) { OM_set_reals(this, m_boundingBoxAttId, 0, 6, box); }

void ForeignData::SetBoundingBoxState(int state) { OM_set_int(this, m_boundingBoxStateAttId, state); }

void ForeignData::SetForeignFilename(const char* name) { OM_set_text(this, m_foreignFilenameAttId, name ? name : ""); }

// The references are one text with a name on each line, such as "a.jt" and "b.jt" each followed by
// a newline. Whole lines are compared, case included, so "a.jt" matches neither "A.jt" nor
// "aa.jt".
bool ForeignData::ContainsJtOverrideRef(const char* file) const {
  if (file == nullptr || m_jtOverrideRefs == nullptr) return false;
  std::istringstream lines(m_jtOverrideRefs);
  for (std::string line; std::getline(lines, line);) {
    if (line == file) return true;
  }
  return false;
}

// Null, empty and already listed names are ignored, so the list has no duplicates and keeps the
// order of insertion. The closing newline separates this name from the next one appended.
void ForeignData::InsertJtOverrideRef(const char* file) {
  if (file == nullptr || file[0] == '\0' || ContainsJtOverrideRef(file)) return;
  std::string refs = m_jtOverrideRefs != nullptr ? m_jtOverrideRefs : "";
  refs += file;
  refs += '\n';
  OM_set_text(this, m_jtOverrideRefsAttId, refs.c_str());
}

void ForeignData::ClearJtOverrideRefs() { OM_set_text(this, m_jtOverrideRefsAttId, ""); }

void ForeignData::SetDmDatasetId(const char* id) { OM_set_text(this, m_dmDatasetIdAttId, id ? id : ""); }

// Writes only when an id is present, so a record without one is not touched. SetDmDatasetId stores
// null as empty text, which counts as no id here.
void ForeignData::RemoveDmDatasetId() {
  if (m_dmDatasetId != nullptr && m_dmDatasetId[0] != '\0') OM_set_text(this, m_dmDatasetIdAttId, "");
}

void ForeignData::RemoveJtFileContentsCache() {
  OM_set_logical(this, m_hasJtFileContentsCacheAttId, false);
  OM_set_int(this, m_jtFileContentsCacheAttId, 0);
}

ForeignData* AskForeignData(tag_t part) { return FindOfPart<ForeignData>(ForeignDataClassId, part); }

ForeignData* EstablishForeignData(tag_t part) { return EstablishOfPart<ForeignData>(ForeignDataClassId, part); }

}  // namespace Kora::Part

namespace {

// The calendar year is shifted by 1900, so 2000 becomes 100. The month is copied as it is, because
// date_s counts months from 0 just as std::tm does.
std::tm TmOfDate(const date_s& date) {
  std::tm tm{};
  tm.tm_year = date.year - 1900;
  tm.tm_mon = date.month;
  tm.tm_mday = date.day;
  tm.tm_hour = date.hour;
  tm.tm_min = date.minute;
  tm.tm_sec = date.second;
  return tm;
}

date_s DateOfTm(const std::tm& tm) {
  date_s out;
  out.year = tm.tm_year + 1900;
  out.month = tm.tm_mon;
  out.day = tm.tm_mday;
  out.hour = tm.tm_hour;
  out.minute = tm.tm_min;
  out.second = tm.tm_sec;
  return out;
}

}  // namespace

bool PART_has_omnidex_data_imported(tag_t part) {
  const Kora::Part::ForeignData* data = Kora::Part::AskForeignData(part);
  return data != nullptr && data->HasOmnidexDataImported();
}

bool PART_is_derived_from_foreign(tag_t part) {
  const Kora::Part::ForeignData* data = Kora::Part::AskForeignData(part);
  return data != nullptr && data->IsDerivedFromForeign();
}

// The name must match exactly, including case. A part that is not derived, or a null type name,
// gives false.
bool PART_is_derived_from_foreign_by_type_name(tag_t part, const char* type_name) {
  const Kora::Part::ForeignData* data = Kora::Part::AskForeignData(part);
  return data != nullptr && data->IsDerivedFromForeign() && type_name != nullptr &&
         std::strcmp(data->AskForeignTypeName(), type_name) == 0;
}

// Creates the record even when derived is false, and raises an error for a tag that is no loaded
// part.
void PART_set_derived_from_foreign(tag_t part, bool derived, const char* type_name) {
  Kora::Part::EstablishForeignData(part)->SetDerivedFromForeign(derived, type_name);
}

// Returns the earlier flag so that a nested caller can tell that a bracket is already open.
// PART_clear_transient_mod sets the flag to false whatever it was before, so an inner caller that
// got true and clears it also ends the outer bracket.
bool PART_set_transient_mod(tag_t part) {
  const bool was = PART_ask_transient_mod(part);
  PART_set_transient_modification(part, true);
  return was;
}

void PART_clear_transient_mod(tag_t part) { PART_set_transient_modification(part, false); }

const char* PART_ask_foreign_filename(tag_t part) {
  const Kora::Part::ForeignData* data = Kora::Part::AskForeignData(part);
  return data != nullptr ? data->AskForeignFilename() : "";
}

void PART__set_foreign_filename(tag_t part, const char* name) {
  Kora::Part::EstablishForeignData(part)->SetForeignFilename(name);
}

namespace {
// A local static is built on the first call, so it can be used regardless of the order in which
// other files initialize their globals.
std::set<tag_t>& PartsBeingImported() {
  static std::set<tag_t> parts;
  return parts;
}
}  // namespace

// Membership is not counted: two calls with true are undone by a single call with false.
void PART_set_jt_being_imported(tag_t part, bool being_imported) {
  if (being_imported) {
    PartsBeingImported().insert(part);
  } else {
    PartsBeingImported().erase(part);
  }
}

bool PART_is_jt_being_imported(tag_t part) { return PartsBeingImported().count(part) != 0; }

// The overload taking an error code does not throw for a path that cannot be examined; such a path
// simply gives false, as does a directory.
bool PART_check_foreign_file_existence(const char* path) {
  if (path == nullptr || *path == '\0') return false;
  std::error_code ignored;
  return std::filesystem::is_regular_file(path, ignored);
}

int PART_get_os_date(const char* path, date_s* date) {
  // Set first, so every failing return leaves the caller with null_date. A null date pointer is
  // allowed when just the return code is wanted.
  if (date) *date = null_date;
  // A file data management holds is dated by its check-in, not by any local copy.
  if (date_s held = null_date; QKMGR__ask_held_file_date(path, &held)) {
    if (date) *date = held;
    return 0;
  }
  struct stat st{};
  if (path == nullptr || stat(path, &st) != 0) return PART_FOREIGN_ERR_NO_OS_DATE;
  // The modification time is given in local time, unlike the CLOCK functions below, which work in
  // UTC.
  std::tm local{};
  if (localtime_r(&st.st_mtime, &local) == nullptr) return PART_FOREIGN_ERR_NO_OS_DATE;
  if (date) *date = DateOfTm(local);
  return 0;
}

// Looks at the last three characters without regard to case: "a.JT" passes, "ajt" does not, and
// ".jt" alone passes because its length is exactly 3. The casts to unsigned char are needed
// because tolower is undefined for negative char values.
bool CFI_is_jt_file(const char* name) {
  if (name == nullptr) return false;
  const size_t n = std::strlen(name);
  if (n < 3) return false;
  return name[n - 3] == '.' && std::tolower(static_cast<unsigned char>(name[n - 2])) == 'j' &&
         std::tolower(static_cast<unsigned char>(name[n - 1])) == 't';
}

// Returns the name unchanged, but as a fresh copy that belongs to the caller.
char* CFI_map_directory_name(const char* name) { return name ? SM_string_copy(name) : nullptr; }

// Reads the fields as UTC and clamps to the 32-bit range instead of wrapping: a date in the year
// 2100 gives 2147483647.
int32_t CLOCK_date_to_time(const date_s& date) {
  std::tm tm = TmOfDate(date);
  const std::time_t t = timegm(&tm);
  if (t > std::numeric_limits<int32_t>::max()) return std::numeric_limits<int32_t>::max();
  if (t < std::numeric_limits<int32_t>::min()) return std::numeric_limits<int32_t>::min();
  return static_cast<int32_t>(t);
}

date_s CLOCK_time_to_date(int32_t time) {
  const std::time_t t = time;
  std::tm tm{};
  gmtime_r(&t, &tm);
  return DateOfTm(tm);
}

namespace Kora::System::Time {

// The null date is returned as it is, since converting it would turn the marker into an ordinary
// date. For others timegm reads the fields as UTC and localtime_r applies the zone of the process,
// which can change the day: two hours ahead of UTC, 23:30 becomes 01:30 on the next day.
date_s UTCToLocal(const date_s& utc) {
  if (DATE_is_null_date(utc)) return utc;
  std::tm tm = TmOfDate(utc);
  const std::time_t t = timegm(&tm);
  std::tm local{};
  localtime_r(&t, &local);
  return DateOfTm(local);
}

}  // namespace Kora::System::Time
