// The link information records: the attribute set every record is made of and the relation, one
// inter-part link seen from its source, with its status flags, status and link-type texts and the
// part at its far end.
#pragma once

#include <kora/dm_relations.h>
#include <kora/sm.h>
#include <kora/tag.h>

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "brakka_export.h"

namespace Kora::Assy::Linkra {

using FeatureQueryContextPtr =
    Kora::Memory::SharedPtr<Kora::DataManagement::Model::RelationsBrowser::IFeatureQueryContext>;

// Texts of the records, in the host's SM memory.
using Text = std::basic_string<char, std::char_traits<char>, Kora::Memory::SMAlloc<char>>;
using TextVector = std::vector<Text, Kora::Memory::SMAlloc<Text>>;
using AttributeMap = std::map<Text, Text, std::less<>, Kora::Memory::SMAlloc<std::pair<const Text, Text>>>;

// Load state of the part a record names.
enum ASSY_LINKRA_load_status_t : uint32_t {
  ASSY_LINKRA_NOT_LOADED = 0,
  ASSY_LINKRA_PARTIALLY_LOADED = 1,
  ASSY_LINKRA_FULLY_LOADED = 2,
  ASSY_LINKRA_MINIMALLY_LOADED = 3  // its occurrence part is not loaded
};

// Transient status bits of a relation. The value ASSY_LINKRA_STATUS_NOT_REPORTED means that the host
// reported no flags; no bit counts then.
constexpr uint32_t ASSY_LINKRA_STATUS_NOT_REPORTED = 0x1;
constexpr uint32_t ASSY_LINKRA_STATUS_UP_TO_DATE = 0x2;
constexpr uint32_t ASSY_LINKRA_STATUS_OUT_OF_DATE = 0x4;
constexpr uint32_t ASSY_LINKRA_STATUS_UNKNOWN = 0x8;
constexpr uint32_t ASSY_LINKRA_STATUS_DELAYED = 0x10;
constexpr uint32_t ASSY_LINKRA_STATUS_INACTIVE = 0x20;
constexpr uint32_t ASSY_LINKRA_STATUS_SUPPRESSED = 0x40;
constexpr uint32_t ASSY_LINKRA_STATUS_FROZEN = 0x80;
constexpr uint32_t ASSY_LINKRA_STATUS_BROKEN = 0x100;
constexpr uint32_t ASSY_LINKRA_STATUS_NEWLY_BROKEN = 0x200;

// An ordered map of named texts with three marks: the base of every link information record.
class BRAKKA_EXPORT InfoAttributeSet : public Kora::Memory::CppObject {
 public:
  InfoAttributeSet() = default;
  InfoAttributeSet(const InfoAttributeSet&) = default;
  InfoAttributeSet& operator=(const InfoAttributeSet&) = default;
  virtual ~InfoAttributeSet();
  virtual bool IsA(const char* class_name) const = 0;

  // A null key does nothing; a null value stores an empty text.
  void AddAttribute(const char* key, const char* value);
  void AddAttributes(int count, const char* const* keys, const char* const* values);
  void ReplaceAttributeValue(const char* key, const char* value);
  // Points into the record (valid until it changes); "" for a null or missing key.
  const char* GetAttributeValue(const char* key) const;
  bool HasAttribute(const char* key) const;
  void GetAttributeKeys(TextVector& keys) const;
  void GetAttributes(AttributeMap& attributes) const;
  void SetAttributes(const AttributeMap& attributes);
  int GetNumberOfAttributes() const;
  // New copies (SM_string_copy; the caller frees them with SM_free); "" when absent.
  char* GetLastModifiedBy() const;
  char* GetModifiedDate() const;

  // The load state of the part: 0 for a null part, 3 when its occurrence part is not loaded, 1 when
  // partially loaded, else 2.
  void SetLoadStatus(tag_t part);
  void SetLoadStatus(ASSY_LINKRA_load_status_t status);
  ASSY_LINKRA_load_status_t GetLoadStatus() const;
  // Static text, or the localised text for a minimally loaded part (valid for the process).
  const char* GetLoadStatusString() const;

  void SetInSessionData(bool in_session);
  bool IsInSessionData() const;
  void MarkAsPublished(bool published);
  bool IsPublished() const;

 protected:
  // The class-name test of the concrete classes: a null name is no class.
  static bool SameClassName(const char* given, const char* own);

 private:
  AttributeMap m_attributes;
  bool m_inSessionData = false;
  ASSY_LINKRA_load_status_t m_loadStatus = ASSY_LINKRA_NOT_LOADED;
  bool m_published = false;
};

// One link seen from its source, pointing at the part (and, in subclasses, the object) at its
// other end. Owned by the relation set that holds it.
class BRAKKA_EXPORT InfoRelation : public InfoAttributeSet {
 public:
  InfoRelation() = default;
  InfoRelation(const InfoRelation&) = default;
  InfoRelation& operator=(const InfoRelation&) = default;
  ~InfoRelation() override;
  bool IsA(const char* class_name) const override = 0;
  virtual const char* GetRelationType() const = 0;
  // Points the relation at a target object loaded in the host and copies its attributes.
  virtual void AddTargetReferenceAndAttributes(const FeatureQueryContextPtr& context, tag_t target) = 0;
  virtual tag_t GetRelationTag() const = 0;
  virtual bool IsExpression() const;
  virtual bool IsOverridingExpression() const;
  virtual bool IsLinkraLink() const;
  virtual bool IsPMI() const;
  virtual void SetChecksumUsedForQjOutOfDate(bool used);
  virtual bool GetChecksumUsedForQjOutOfDate() const;
  virtual bool ReferencesAllProductInterfacesDirectly() const;
  virtual void SetReferencesAllProductInterfacesDirectly(bool all);

  // A null spec fails the assertion "spec != NULL" at the host's checking level and is stored as
  // an empty text otherwise.
  void SetPartSpec(const char* spec);
  // The part of the object, with the file name of that part as the spec.
  void SetPartTag(tag_t object);
  const char* GetPartSpec() const;
  // The part when set and still loaded, else the part the host resolves from the spec.
  tag_t GetPartTag() const;
  // New texts (SM_string_copy; GetLinkType: SM_string_copy_persistent) freed by the caller.
  char* GetPartName() const;
  char* GetLinkType(bool localize) const;
  char* GetRelationStatus(bool localize) const;

  bool IsBroken() const;
  bool IsNewlyBroken() const;
  bool IsFrozen() const;
  bool IsInvalid() const;
  bool IsSuppressed() const;
  bool IsDelayed() const;
  bool IsOutOfDate() const;
  bool IsUpToDate() const;
  bool IsUpToDateReportedAsUnknown() const;

  void SetTransientStatus(uint32_t status);
  uint32_t GetTransientStatus() const;
  void SetOutOfSync(bool out_of_sync);
  bool IsOutOfSync() const;
  // Keeps the worst load state seen: from 2 any, from 1 only 0, 0 stays.
  void SetQueriedSourcePartLoadStatus(ASSY_LINKRA_load_status_t status);
  ASSY_LINKRA_load_status_t AskQueriedSourcePartsLoadStatus() const;

 private:
  bool Flag(uint32_t bit) const;
  // The debug consistency report of a status test: logs when the flag and the words disagree.
  void CheckWords(const char* test, bool flag, const char* key, const char* word, const char* other = nullptr) const;
  bool ExpressionTagIsExpression() const;

  Text m_partSpec;
  tag_t m_partTag = NULL_TAG;
  bool m_outOfSync = false;
  ASSY_LINKRA_load_status_t m_queriedSourcePartLoadStatus = ASSY_LINKRA_FULLY_LOADED;
  uint32_t m_checksumUsedForQjOutOfDate = 0;
  bool m_referencesAllProductInterfacesDirectly = false;
  uint32_t m_transientStatus = ASSY_LINKRA_STATUS_NOT_REPORTED;
};

// Whether an expression at the far end of an expression relation is out of date.
BRAKKA_EXPORT bool IsLinkedExpressionOutOfDate(tag_t expression);

}  // namespace Kora::Assy::Linkra
