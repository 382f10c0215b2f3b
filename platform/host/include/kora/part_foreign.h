// Parts made from foreign files: the part's foreign-data object (derived-from-foreign flag and
// type name, the JT imported and smart lightweight states, the JT file-contents cache), the
// transient-modification bracket by flag, the operating-system facts of foreign files, and the
// calendar conversions of the host's 32-bit time values.
#pragma once

#include <kora/om.h>
#include <kora/tag.h>
#include <kora/timer.h>

#include <cstdint>
#include <vector>

constexpr int PART_FOREIGN_ERR_NOT_A_PART = 645201;  // the tag names no loaded part
constexpr int PART_FOREIGN_ERR_NO_OS_DATE = 645202;  // the file has no date the system can give

namespace Kora::Part {

// "Kora::Part::ForeignData": one per part at most, stored and undone with the part. Each optional
// value has a presence flag beside it; the setters log the object for undo first.
class ForeignData : public OM::StorableObject {
 public:
  ForeignData(OM::ClassIdentifier class_id, void* argument) : OM::StorableObject(class_id, argument) {}

  bool IsDerivedFromForeign() const { return m_derivedFromForeign; }
  // The foreign file type the part was made from ("" for none).
  const char* AskForeignTypeName() const { return m_foreignTypeName ? m_foreignTypeName : ""; }
  void SetDerivedFromForeign(bool derived, const char* type_name);

  bool HasJtImportedState() const { return m_hasJtImportedState; }
  uint32_t GetJtImportedState() const { return static_cast<uint32_t>(m_jtImportedState); }
  void SetJtImportedState(uint32_t state);
  void RemoveJtImportedState();

  // 1 all bodies smart lightweight, 2 some, 3 none; other values raise OM_ERR_ATTRIBUTE_OUT_OF_RANGE.
  bool HasJtSmartLWState() const { return m_hasJtSmartLWState; }
  uint32_t GetJtSmartLWState() const { return static_cast<uint32_t>(m_jtSmartLWState); }
  void SetJtSmartLWState(uint32_t state);

  // Whether stable names of the JT file's entities were imported with the part.
  bool HasOmnidexDataImported() const { return m_omnidexDataImported; }
  void SetOmnidexDataImported(bool imported);

  bool HasJtFileContentsCache() const { return m_hasJtFileContentsCache; }
  uint32_t GetJtFileContentsCache() const { return static_cast<uint32_t>(m_jtFileContentsCache); }
  void SetJtFileContentsCache(uint32_t flags);
  void RemoveJtFileContentsCache();

  // Set once a JT import found the part's JT file missing and said so.
  bool IsMissingJtFileReported() const { return m_missingJtFileReported; }
  void SetMissingJtFileReported(bool reported);
  // The foreign file the part's data were last read from ("" for none).
  const char* AskForeignFilename() const { return m_foreignFilename ? m_foreignFilename : ""; }
  void SetForeignFilename(const char* name);
  // Whether the foreign file was there when the part was made from it.
  bool DoesForeignSourceExist() const { return !m_foreignSourceMissing; }
  void SetForeignSourceExists(bool exists);
  // The part's box as the structure description of a minimal load gave it (x, y, z low then high,
  // model units), and the state of that box: 0 none, 1 taken from the description.
  void GetBoundingBox(double box[6]) const;
  void SetBoundingBox(const double box[6]);
  int AskBoundingBoxState() const { return m_boundingBoxState; }
  void SetBoundingBoxState(int state);
  // The JT override files read into the part (multi-CAD overrides), one per line of one text.
  bool ContainsJtOverrideRef(const char* file) const;
  const char* AskJtOverrideRefs() const { return m_jtOverrideRefs ? m_jtOverrideRefs : ""; }
  void InsertJtOverrideRef(const char* file);
  // Empties the text, logging the object for undo first.
  void ClearJtOverrideRefs();
  // The data-management dataset a temporary part was made from ("" for none). It stands only
  // until the part's data are imported: from then on the part holds what the dataset held.
  const char* AskDmDatasetId() const { return m_dmDatasetId ? m_dmDatasetId : ""; }
  void SetDmDatasetId(const char* id);
  void RemoveDmDatasetId();

  bool m_derivedFromForeign = false;
  char* m_foreignTypeName = nullptr;
  bool m_hasJtImportedState = false;
  int32_t m_jtImportedState = 0;
  bool m_hasJtSmartLWState = false;
  int32_t m_jtSmartLWState = 0;
  bool m_hasJtFileContentsCache = false;
  int32_t m_jtFileContentsCache = 0;
  bool m_omnidexDataImported = false;
  bool m_missingJtFileReported = false;
  char* m_foreignFilename = nullptr;
  bool m_foreignSourceMissing = false;
  double m_boundingBox[6] = {};
  char* m_jtOverrideRefs = nullptr;
  int32_t m_boundingBoxState = 0;
  char* m_dmDatasetId = nullptr;

  static OM::AttributeId m_missingJtFileReportedAttId, m_foreignFilenameAttId, m_foreignSourceMissingAttId;
  static OM::AttributeId m_boundingBoxAttId, m_boundingBoxStateAttId, m_jtOverrideRefsAttId, m_dmDatasetIdAttId;
  static OM::AttributeId m_derivedFromForeignAttId, m_foreignTypeNameAttId, m_hasJtImportedStateAttId,
      m_jtImportedStateAttId, m_hasJtSmartLWStateAttId, m_jtSmartLWStateAttId, m_hasJtFileContentsCacheAttId,
      m_jtFileContentsCacheAttId, m_omnidexDataImportedAttId;
};
extern OM::ClassIdentifier ForeignDataClassId;

// "Kora::Part::JtReferenceManager": one per part at most, stored and undone with it. Maps a key
// text and a host entity type to the host object that stands for a named JT entity.
class JtReferenceManager : public OM::StorableObject {
 public:
  JtReferenceManager(OM::ClassIdentifier class_id, void* argument) : OM::StorableObject(class_id, argument) {}
  // Adds the entry, or gives an entry of the key and type the object.
  void InsertJtRefToQvObject(const char* key, int type, OM::TaggedObject* object);
  // Removes the entry of the key and type; false when there is none.
  bool RemoveJtRefToQvObject(const char* key, int type);
  // The object of the key and type, null when none (or when it was deleted).
  OM::TaggedObject* LookupQvObjectFromJtRef(const char* key, int type) const;
  int AskEntryCount() const { return m_types.Length(); }
  // Enters each imported solid (entity type 70) under the JT reference its kernel body's tracking
  // attributes name: "QY BODY:" (kernel transmit bodies, `is_qy`) or "JT BODY:", then the JT part
  // node name, ":" and the body's reference number. Solids without a reference number are left
  // out. Defined by the host's part library, which reads the kernel attributes.
  void ProcessSolidRefIdAttributes(const std::vector<tag_t>& solids, bool is_qy);
  // Enters an imported wireframe curve under the JT reference the reader gave it:
  // "JT WIRE:" followed by the reference text, ":" and the reference number, with the curve's
  // entity type. A curve without a reference (empty text and number 0) is left out.
  void ProcessWireframeReferences(const char* reference, int reference_id, tag_t curve);

  OM::Utf8StringVla m_keys;
  OM::IntVla m_types;
  OM::TagVla m_objects;
  static OM::AttributeId m_keysAttId, m_typesAttId, m_objectsAttId;

 private:
  int Find(const char* key, int type) const;
};
extern OM::ClassIdentifier JtReferenceManagerClassId;

// The part's JT reference manager, null when it has none; made on demand by the establishing form
// (PART_FOREIGN_ERR_NOT_A_PART for a tag that is no part).
JtReferenceManager* AskJtReferenceManager(tag_t part);
JtReferenceManager* EstablishJtReferenceManager(tag_t part);

// The part's foreign data, or null when it has none (also for a tag that is no part).
ForeignData* AskForeignData(tag_t part);
// The part's foreign data, made in the part when it has none. Raises PART_FOREIGN_ERR_NOT_A_PART.
ForeignData* EstablishForeignData(tag_t part);

}  // namespace Kora::Part

// Whether stable names of the JT file's entities were imported with the part.
bool PART_has_omnidex_data_imported(tag_t part);

// Whether the part was made from a foreign file, and whether of the named foreign type.
bool PART_is_derived_from_foreign(tag_t part);
bool PART_is_derived_from_foreign_by_type_name(tag_t part, const char* type_name);
// Marks the part made (or no longer made) from a foreign file of the type. Raises
// PART_FOREIGN_ERR_NOT_A_PART.
void PART_set_derived_from_foreign(tag_t part, bool derived, const char* type_name);

// The transient-modification bracket by flag: the set answers whether the part's own flag was set
// already (PART_ask_transient_mod, kora/part_state.h), so that the caller clears it only when it was
// not; the transient-retainable mode does not count, as it ends on its own.
bool PART_set_transient_mod(tag_t part);
void PART_clear_transient_mod(tag_t part);

// The foreign file name of the part ("" without foreign data); the setter makes the foreign data.
const char* PART_ask_foreign_filename(tag_t part);
void PART__set_foreign_filename(tag_t part, const char* name);

// Whether a JT import of the part runs now (a session fact, never filed).
void PART_set_jt_being_imported(tag_t part, bool being_imported);
bool PART_is_jt_being_imported(tag_t part);

// Whether a foreign file exists at the path.
bool PART_check_foreign_file_existence(const char* path);
// The file's last modification as a local calendar date (for a spec data management holds, the
// date it was added or last checked in); 0, or PART_FOREIGN_ERR_NO_OS_DATE (the date is then the
// null date).
int PART_get_os_date(const char* path, date_s* date);
// Whether the name is of a JT file (extension ".jt", any case).
bool CFI_is_jt_file(const char* name);
// The name through the host's directory mapping: this host maps no directories, so a new SM copy
// of the name.
char* CFI_map_directory_name(const char* name);

// A 32-bit time value (seconds from 1970) and its calendar date, read without a time zone, so that
// LocalToUTC and UTCToLocal carry the zone between them. Dates outside the 32-bit range clamp.
int32_t CLOCK_date_to_time(const date_s& date);
date_s CLOCK_time_to_date(int32_t time);

namespace Kora::System::Time {
date_s LocalToUTC(const date_s& local);
date_s UTCToLocal(const date_s& utc);
}  // namespace Kora::System::Time
