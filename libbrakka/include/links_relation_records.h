// The concrete link records: the part-entity relation (one object in another part using a source),
// the relation set of one source with the relations it owns, the part-entity relation set of a
// source object, and the part relation and part relation set of a source part.
#pragma once

#include <kora/dm_feature_query.h>
#include <kora/om.h>
#include <kora/sm.h>
#include <kora/tag.h>

#include <cstdint>
#include <vector>

#include "brakka_export.h"
#include "links_records.h"

namespace Kora::Assy::Linkra {

// Whether a link target is at a time stamp of a feature of its source part.
enum AtTimeStamp_t : uint32_t { AT_TIMESTAMP_UNDETERMINED = 0, AT_TIMESTAMP_YES = 1, AT_TIMESTAMP_NO = 2 };

// Title and value arrays (SM texts) of the attribute fillers, freed when the scope ends; either
// array may stay null.
struct AttributeArrays {
  int count = 0;
  char** titles = nullptr;
  char** values = nullptr;
  AttributeArrays() = default;
  AttributeArrays(const AttributeArrays&) = delete;
  AttributeArrays& operator=(const AttributeArrays&) = delete;
  ~AttributeArrays() {
    for (int i = 0; i < count; ++i) {
      if (titles != nullptr) SM_free(titles[i]);
      if (values != nullptr) SM_free(values[i]);
    }
    SM_free(titles);
    SM_free(values);
  }
  // Adds the pairs to the set once both arrays are filled.
  void AddTo(InfoAttributeSet& set) const {
    if (titles != nullptr && values != nullptr) set.AddAttributes(count, titles, values);
  }
};

// One object of another part that uses the source: a linked feature, an inter-part expression, a
// mating constraint, a PMI link or a plain feature.
class BRAKKA_EXPORT InfoPartEntityRelation : public InfoRelation {
 public:
  InfoPartEntityRelation() = default;
  InfoPartEntityRelation(const InfoPartEntityRelation&) = default;
  InfoPartEntityRelation& operator=(const InfoPartEntityRelation&) = default;
  ~InfoPartEntityRelation() override;
  static const char* GetClassName();
  bool IsA(const char* class_name) const override;
  // The type text; "" when none is set.
  const char* GetRelationType() const override;
  void AddTargetReferenceAndAttributes(const FeatureQueryContextPtr& context, tag_t target) override;
  tag_t GetRelationTag() const override;
  bool IsExpression() const override;
  bool IsLinkraLink() const override;
  bool IsPMI() const override;
  virtual bool IsConstraint() const;
  virtual bool IsSourcePMI() const;

  // A null handle is stored as an empty text.
  void SetPartEntitySpec(const char* handle);
  const char* GetPartEntitySpec() const;
  void SetPartEntityTag(tag_t object);
  tag_t GetPartEntityTag() const;
  // One of the relation type texts. A null text or one outside the list fails an assertion at the
  // host's checking level; without checking a null text is stored as "Unknown", another text as given.
  void SetRelationType(const char* type);
  // The type of a data-management category (7, 8, 9, 11); any other category is "Unknown".
  void SetRelationType(QKMGR_efm_eng_feature_category_e category);
  void AddTargetReference(tag_t target);
  void AddTargetAttributes(const FeatureQueryContextPtr& context, const Kora::OM::Object* target);
  void AddTargetSpecsAndAttributes(const FeatureQueryContextPtr& context, const char* part_spec, const char* handle,
                                   QKMGR_efm_eng_feature_category_e category);
  bool IsPositionIndependent() const;
  AtTimeStamp_t HasAtTimestamp() const;
  // New texts (SM_string_copy) the caller frees with SM_free.
  char* GetAtTimestampFeature() const;
  char* GetContextAssemblyAndArrangementNames() const;
  char* GetFormula() const;
  char* GetValue() const;
  char* GetPartEntityName() const;
  // Point into the record; "" when absent.
  const char* GetContextAssemblyName() const;
  const char* GetArrangementName() const;
  void AskDisplayedSourceObjectNames(TextVector& names) const;
  void AskDisplayedSourcePartNames(TextVector& names) const;

 private:
  Text m_partEntitySpec;
  tag_t m_partEntityTag = NULL_TAG;
  Text m_relationType;
};

using RelationVector = std::vector<InfoRelation*, Kora::Memory::SMAlloc<InfoRelation*>>;

// The relations of one source; owns them and deletes them when cleared or destroyed.
class BRAKKA_EXPORT InfoRelationSet : public InfoAttributeSet {
 public:
  InfoRelationSet() = default;
  InfoRelationSet(const InfoRelationSet&) = delete;
  InfoRelationSet& operator=(const InfoRelationSet&) = delete;
  ~InfoRelationSet() override;
  bool IsA(const char* class_name) const override = 0;
  virtual void AddInSessionReferences(const FeatureQueryContextPtr& context, const Kora::OM::Set* references) = 0;
  virtual bool IsPIO() const = 0;
  virtual tag_t GetSourceTag() const = 0;
  // A new SM text the caller frees, or null.
  virtual char* GetPIOHandle() const = 0;
  virtual const char* GetClass() const = 0;

  // Takes ownership; null does nothing. The relation's queried source load status is lowered to 1
  // for a partially loaded source part and to 0 for one not loaded.
  void AddRelation(InfoRelation* relation);
  int GetNumberOfRelations() const;
  // Iterators into the set's own vector; either may be null. Answers the count.
  int GetRelations(RelationVector::const_iterator* begin, RelationVector::const_iterator* end) const;
  const char* GetName() const;
  // The spec; when empty, a non-empty "LK_Part_Spec" is taken for it first.
  const char* GetSourcePartSpec();
  void SetSourcePartSpec(const char* spec);
  tag_t GetSourcePartTag() const;
  void SetSourcePartTag(tag_t object);
  // New texts (SM_string_copy) the caller frees.
  char* GetSourcePartName();
  char* GetDefiningFeatures(bool keep_marks) const;
  // Adds relations for the features data management reports as referencing the source, with
  // whether each is out of step with it.
  void AddVaultaraReferences(const QKMGR__qj_queried_part_feature_output_s& references,
                             const FeatureQueryContextPtr& context);

 protected:
  virtual bool IsNewRelationNeeded(tag_t target) const = 0;
  InfoPartEntityRelation* AddPartEntityRelation();
  void ClearRelations();
  InfoRelation* FindRelation(tag_t target) const;
  // The spec as GetSourcePartSpec answers it, without storing the "LK_Part_Spec" fallback.
  const char* PeekSourcePartSpec() const;

 private:
  Text m_sourcePartSpec;
  tag_t m_sourcePartTag = NULL_TAG;
  RelationVector m_relations;
};

// Status flags of a part-entity relation set.
constexpr uint32_t INFO_SOURCE_PUBLISHED = 0x1;
constexpr uint32_t INFO_SOURCE_REFERENCED = 0x2;
constexpr uint32_t INFO_SOURCE_GEOMETRY_DELETED = 0x4;
constexpr uint32_t INFO_SOURCE_DELETED = 0x8;

// The links of one source object (an object of a part, or the product interface publishing it).
class BRAKKA_EXPORT InfoPartEntityRelationSet : public InfoRelationSet {
 public:
  InfoPartEntityRelationSet() = default;
  ~InfoPartEntityRelationSet() override;
  static const char* GetClassName();
  bool IsA(const char* class_name) const override;
  // Rebuilds the relations from the objects of the set.
  void AddInSessionReferences(const FeatureQueryContextPtr& context, const Kora::OM::Set* references) override;
  bool IsPIO() const override;
  tag_t GetSourceTag() const override;
  char* GetPIOHandle() const override;
  const char* GetClass() const override;
  virtual tag_t GetFrecTag() const;

  void SetSourceTag(tag_t source);
  // A null handle is stored as an empty text.
  void SetSourceHandle(const char* handle);
  const char* GetSourceHandle() const;
  void SetFrecTag(tag_t frec);
  void SetIsPIO(bool is_pio);
  // Static text by the status flags (the published flag is raised first when the set is published).
  const char* GetStatus();
  uint32_t GetStatusFlags() const { return m_statusFlags; }
  void SetInSessionSourceAttributes(const FeatureQueryContextPtr& context, tag_t source, bool first, bool second);
  void SetSourceAttributes(const FeatureQueryContextPtr& context, const char* part_spec, const char* handle);

 protected:
  bool IsNewRelationNeeded(tag_t target) const override;

 private:
  void DescribeSource(const FeatureQueryContextPtr& context, bool first, bool second);
  void AddProductInterfaceAttributes(const FeatureQueryContextPtr& context, tag_t interface_object);

  Text m_sourceHandle;
  tag_t m_sourceTag = NULL_TAG;
  tag_t m_frecTag = NULL_TAG;
  bool m_isPIO = false;
  uint32_t m_statusFlags = 0;
};

// The relation of a source part to one part that uses it, with the kinds of link it uses.
class BRAKKA_EXPORT InfoPartRelation : public InfoRelation {
 public:
  InfoPartRelation() = default;
  ~InfoPartRelation() override;
  static const char* GetClassName();
  bool IsA(const char* class_name) const override;
  // "Part Link".
  const char* GetRelationType() const override;
  void AddTargetReferenceAndAttributes(const FeatureQueryContextPtr& context, tag_t target) override;
  tag_t GetRelationTag() const override;

  void SetHasLinkraGeometryLinks(bool has);
  void SetHasExpressionLinks(bool has);
  void SetHasPMILinks(bool has);
  bool HasLinkraGeometryLinks() const;
  bool HasExpressionLinks() const;
  bool HasPMILinks() const;
};

// The part relations of one source part. The set's own link-kind flags say whether any of its parts
// uses links of that kind.
class BRAKKA_EXPORT InfoPartRelationSet : public InfoRelationSet {
 public:
  InfoPartRelationSet() = default;
  ~InfoPartRelationSet() override;
  static const char* GetClassName();
  bool IsA(const char* class_name) const override;
  void AddInSessionReferences(const FeatureQueryContextPtr& context, const Kora::OM::Set* references) override;
  bool IsPIO() const override;
  tag_t GetSourceTag() const override;
  char* GetPIOHandle() const override;
  const char* GetClass() const override;

  // A part relation for the part unless the spec is null or empty or one exists.
  void AddInSessionReference(const char* part_spec);
  void SetHasLinkraGeometryLinks(const char* part_spec, bool has);
  void SetHasExpressionLinks(const char* part_spec, bool has);
  void SetHasPMILinks(const char* part_spec, bool has);
  bool HasLinkraGeometryLinks(const char* part_spec) const;
  bool HasExpressionLinks(const char* part_spec) const;
  bool HasPMILinks(const char* part_spec) const;
  bool HasLinkraGeometryLinks() const;
  bool HasExpressionLinks() const;
  bool HasPMILinks() const;

 protected:
  bool IsNewRelationNeeded(tag_t target) const override;

 private:
  InfoPartRelation* FindPartRelation(const char* part_spec) const;
  void SetKind(const char* part_spec, const char* key, bool has);
};

}  // namespace Kora::Assy::Linkra
