// The nodes of the relations-browser graph: the terminus node (one end of an inter-part link) with
// its XML element and debug ids, its kinds (sources, targets of geometry links, expressions and PMI
// links, broken links), the product-interface nodes, the edges and groups, and the enumerations the
// graph writes by name.
#pragma once

#include <kora/assy_linkra_qv.h>
#include <kora/sm.h>
#include <kora/tag.h>

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "brakka_export.h"
#include "links_query_utils.h"

namespace Kora::Assy::Linkra {

// The concrete kind of a node ("derivedType").
enum ASSY_LINKRA_derived_class_types_t : uint32_t {
  ASSY_LINKRA_SOURCE_OBJECT = 0,
  ASSY_LINKRA_EXP_SOURCE_OBJECT = 1,
  ASSY_LINKRA_GEOM_TARGET_OBJECT = 2,
  ASSY_LINKRA_EXP_TARGET_OBJECT = 3,
  ASSY_LINKRA_BROKEN_GEOM_TARGET = 4,
  ASSY_LINKRA_TERMINUS_GROUP = 5,
  ASSY_LINKRA_PMI_SOURCE_OBJECT = 6,
  ASSY_LINKRA_PMI_TARGET_OBJECT = 7
};

// The state of a node or an edge, in the loaded parts or in data management; 3 is the state a
// broken link reports as newly broken.
enum ASSY_LINKRA_terminus_states_types_t : uint32_t {
  ASSY_LINKRA_STATE_UNKNOWN = 0,
  ASSY_LINKRA_STATE_ACTIVE = 1,
  ASSY_LINKRA_STATE_BROKEN = 2,
  ASSY_LINKRA_STATE_NEWLY_BROKEN = 3,
  ASSY_LINKRA_STATE_FROZEN = 4,
  ASSY_LINKRA_STATE_SUPPRESSED = 5,
  ASSY_LINKRA_STATE_INVALID = 6,
  ASSY_LINKRA_STATE_UNLOADED_PARENT = 7,
  ASSY_LINKRA_STATE_UNLOADED_CONTEXT = 8
};

// The type of the link at a node or an edge.
enum ASSY_LINKRA_terminus_types_t : uint32_t {
  ASSY_LINKRA_TYPE_UNKNOWN = 0,
  ASSY_LINKRA_TYPE_POSITION_INDEPENDENT = 1,
  ASSY_LINKRA_TYPE_POSITION_DEPENDENT = 2,
  ASSY_LINKRA_TYPE_EXPRESSION = 3,
  ASSY_LINKRA_TYPE_ASSEMBLY_CUT = 4,
  ASSY_LINKRA_TYPE_PROMOTION = 5,
  ASSY_LINKRA_TYPE_PMI = 6
};

// The position type of a geometry-link target: 0 not set, 1 position independent, any other value
// position dependent.
enum ASSY_LINKRA_relation_type_t : uint32_t {
  ASSY_LINKRA_RELATION_NOT_SET = 0,
  ASSY_LINKRA_RELATION_POSITION_INDEPENDENT = 1,
  ASSY_LINKRA_RELATION_POSITION_DEPENDENT = 2
};

// Ascending sets of XML ids, each id once.
using XmlIdSet = std::set<int, std::less<int>, Kora::Memory::SMAlloc<int>>;

// One end of a link in the relations-browser graph. Refers to other nodes and edges by XML id only;
// owns its owning-part record. Texts are copied; a null text counts as an empty one.
class BRAKKA_EXPORT QvTerminusObject : public Kora::Memory::CppObject {
 public:
  QvTerminusObject();
  QvTerminusObject(const QvTerminusObject&) = delete;
  QvTerminusObject& operator=(const QvTerminusObject&) = delete;
  virtual ~QvTerminusObject();

  // Null only for a group, which has no object of its own.
  virtual const QvId* GetQvId() const;
  virtual void SetQvId(const QvId& id);
  virtual void SetIconFileSpec(const char* spec);
  virtual const char* GetIconFileSpec() const;
  virtual bool IsProductInterface() const;
  virtual void SetProductInterface(const char* key, tag_t tag);
  // Each value only where a place is given; the key points into the node.
  virtual void GetProductInterface(const char** key, tag_t* tag) const;

 protected:
  // The body of the element: the node's attributes, closed with its "ObjectId" element.
  virtual QueryString GetXml() const;

 public:
  // The whole element; a null name writes the kind's own element name.
  virtual QueryString GetXml(const char* element_name) const = 0;
  virtual void SetLastModifiedDate(const char* date);
  virtual void SetLastModifiedBy(const char* user);
  virtual void SetReason(const char* reason);
  virtual void SetState(ASSY_LINKRA_terminus_states_types_t state);
  virtual void SetQjState(ASSY_LINKRA_terminus_states_types_t state);
  virtual void SetIsDelayed(bool delayed);
  virtual void SetIsOutOfDate(bool out_of_date);
  // With an empty key the single flag, else the flag of the key pair.
  virtual void SetIsQjOutOfDate(bool out_of_date, const char* key1, const char* key2);
  virtual void SetType(ASSY_LINKRA_terminus_types_t type);
  virtual tag_t GetBodyTag();
  virtual void SetName(const char* name);
  virtual ASSY_LINKRA_derived_class_types_t GetDerivedClassType() const = 0;

 protected:
  virtual tag_t GetBodyFromFeature(tag_t feature);

 public:
  virtual tag_t GetBodyFromFeature();
  // Null in this class.
  virtual const char* GetDefiningFeatures() const;
  virtual void SetQjReason(const char* reason);
  virtual void SetChecksumUsedForQjOutOfDate(bool used, const char* key1, const char* key2);
  // Once: the node's ids become debug ids (the tracker must have generated them).
  virtual void ConvertToDebugXml();
  virtual bool ReferencesAllProductInterfacesDirectly() const;
  virtual void SetReferencesAllProductInterfacesDirectly(bool all);

 protected:
  virtual tag_t GetFeatureFromTag();

 public:
  uint32_t GetXmlId() const { return m_xmlId; }
  void SetXmlId(uint32_t id) { m_xmlId = id; }
  // Whether the ids are debug ids already.
  bool IsDebugConverted() const { return m_debugConverted; }
  QvPart* GetOwningPart() const { return m_owningPart; }
  // Takes the record; one set before is deleted.
  void SetOwningPart(QvPart* part);

  const char* GetName() const { return m_name.c_str(); }
  const char* GetLastModifiedBy() const { return m_lastModifiedBy.c_str(); }
  const char* GetLastModifiedDate() const { return m_lastModifiedDate.c_str(); }
  const char* GetReason() const { return m_reason.c_str(); }
  const char* GetQjReason() const { return m_qjReason.c_str(); }
  ASSY_LINKRA_terminus_types_t GetType() const { return m_type; }
  ASSY_LINKRA_terminus_states_types_t GetState() const { return m_state; }
  ASSY_LINKRA_terminus_states_types_t GetQjState() const { return m_qjState; }
  bool IsDelayed() const { return m_delayed; }
  bool IsOutOfDate() const { return m_outOfDate; }
  bool IsInSyncWithQJ() const { return m_inSyncWithQj; }
  void SetIsInSyncWithQJ(bool in_sync) { m_inSyncWithQj = in_sync; }

  bool GetSourcePartRelationsComplete() const { return m_partRelationsComplete; }
  void SetSourcePartRelationsComplete(bool complete) { m_partRelationsComplete = complete; }
  bool GetParentObjRelsComplete() const { return m_parentRelationsComplete; }
  void SetParentObjRelsComplete(bool complete) { m_parentRelationsComplete = complete; }
  bool GetChildObjRelsComplete() const { return m_childRelationsComplete; }
  void SetChildObjRelsComplete(bool complete) { m_childRelationsComplete = complete; }

  XmlIdSet GetPartRelationIds() const { return m_partRelationIds; }
  XmlIdSet GetSourceObjRelIds() const { return m_parentRelationIds; }
  XmlIdSet GetTargetObjRelIds() const { return m_childRelationIds; }
  void AddPartRelationId(int id) { m_partRelationIds.insert(id); }
  void AddTargetObjRelId(int id) { m_childRelationIds.insert(id); }
  // Not when the id was replaced before.
  void AddSourceObjRelId(int id);
  // Removing an id that is there clears the matching completeness flag.
  void RemoveSourceObjRelId(int id);
  void RemoveTargetObjRelId(int id);
  // When the old id is a parent relation: it is remembered as replaced and gives way to the new one
  // (0: to none).
  void ReplaceSourceObjRelId(int old_id, int new_id);
  void ClearSourceObjRelIds() { m_parentRelationIds.clear(); }
  void ReplacePartRelationIds(const XmlIdSet& ids) { m_partRelationIds = ids; }

  // With an empty key the single flag (found stays false); else the flag of the key pair, false and
  // not found when the pair has none.
  bool IsQjOutOfDate(const char* key1, const char* key2, bool* found) const;
  bool GetChecksumUsedForQjOutOfDate(const char* key1, const char* key2, bool* found) const;

  // Whether the node's object has referencers (QueryUtils::GetTargets); the set it found is released.
  bool HasChildTerminusObjectRelations(const QueryUtils::FeatureQueryContext& context);

  bool operator==(const QvTerminusObject& other) const { return m_xmlId == other.m_xmlId; }

 protected:
  // The kinds' element: the opening, the kind's own attributes, this body, the end tag.
  QueryString Element(const char* element_name, const char* default_name, const QueryString& attributes) const;

 private:
  using KeyedFlags = std::map<QueryString, std::map<QueryString, bool>>;
  static void SetKeyed(KeyedFlags& flags, bool& single, bool value, const char* key1, const char* key2);
  static bool AskKeyed(const KeyedFlags& flags, bool single, const char* key1, const char* key2, bool* found);
  void AppendName(QueryString& xml) const;

  bool m_debugConverted = false;
  tag_t m_productInterfaceTag = NULL_TAG;
  QueryString m_productInterfaceKey;
  QvPart* m_owningPart = nullptr;
  QueryString m_iconFileSpec;
  uint32_t m_xmlId = 0;
  QvId m_id;
  QueryString m_lastModifiedBy;
  QueryString m_lastModifiedDate;
  bool m_inSyncWithQj = false;
  ASSY_LINKRA_terminus_types_t m_type = ASSY_LINKRA_TYPE_UNKNOWN;
  ASSY_LINKRA_terminus_states_types_t m_state = ASSY_LINKRA_STATE_UNKNOWN;
  QueryString m_name;
  XmlIdSet m_partRelationIds;
  bool m_partRelationsComplete = false;
  bool m_parentRelationsComplete = false;
  XmlIdSet m_parentRelationIds;
  XmlIdSet m_childRelationIds;
  bool m_childRelationsComplete = false;
  QueryString m_reason;
  bool m_delayed = false;
  bool m_outOfDate = false;
  bool m_qjOutOfDate = false;
  ASSY_LINKRA_terminus_states_types_t m_qjState = ASSY_LINKRA_STATE_UNKNOWN;
  QueryString m_qjReason;
  XmlIdSet m_replacedParentRelationIds;
  bool m_checksumUsedForQjOutOfDate = false;
  bool m_referencesAllProductInterfacesDirectly = false;
  KeyedFlags m_keyedChecksumUsed;
  KeyedFlags m_keyedQjOutOfDate;
};

// The source of a link.
class BRAKKA_EXPORT QvSourceObject : public QvTerminusObject {
 public:
  QvSourceObject() = default;
  ~QvSourceObject() override;
  QueryString GetXml(const char* element_name) const override;
  ASSY_LINKRA_derived_class_types_t GetDerivedClassType() const override;
  const char* GetDefiningFeatures() const override;
  void SetDefiningFeatures(const char* features);

 protected:
  // "definingFeatures", then the node body.
  QueryString GetXml() const override;

 private:
  QueryString m_definingFeatures;
};

// The source expression of an inter-part expression.
class BRAKKA_EXPORT QvExpSourceObject : public QvSourceObject {
 public:
  QvExpSourceObject() = default;
  ~QvExpSourceObject() override;
  QueryString GetXml(const char* element_name) const override;
  ASSY_LINKRA_derived_class_types_t GetDerivedClassType() const override;
  const char* GetFormula() const { return m_formula.c_str(); }
  void SetFormula(const char* formula);
  const char* GetUnits() const { return m_units.c_str(); }
  void SetUnits(const char* units);
  const char* GetValue() const { return m_value.c_str(); }
  void SetValue(const char* value);

 private:
  QueryString m_formula;
  QueryString m_units;
  QueryString m_value;
};

// The target expression of an inter-part expression.
class BRAKKA_EXPORT QvExpTargetObject : public QvTerminusObject {
 public:
  QvExpTargetObject() = default;
  ~QvExpTargetObject() override;
  QueryString GetXml(const char* element_name) const override;
  ASSY_LINKRA_derived_class_types_t GetDerivedClassType() const override;
  bool GetIsOverriding() const { return m_overriding; }
  void SetIsOverriding(bool overriding) { m_overriding = overriding; }
  const char* GetFormula() const { return m_formula.c_str(); }
  void SetFormula(const char* formula);
  const char* GetUnits() const { return m_units.c_str(); }
  void SetUnits(const char* units);
  const char* GetValue() const { return m_value.c_str(); }
  void SetValue(const char* value);

 private:
  bool m_overriding = false;
  QueryString m_formula;
  QueryString m_units;
  QueryString m_value;
};

// The linked object of a geometry link; may hold the node of the object it refers to, and answers
// product-interface questions from it.
class BRAKKA_EXPORT QvGeomTargetObject : public QvTerminusObject {
 public:
  QvGeomTargetObject() = default;
  ~QvGeomTargetObject() override;
  bool IsProductInterface() const override;
  void GetProductInterface(const char** key, tag_t* tag) const override;
  QueryString GetXml(const char* element_name) const override;
  ASSY_LINKRA_derived_class_types_t GetDerivedClassType() const override;
  bool ReferencesAllProductInterfacesDirectly() const override;
  void SetReferencesAllProductInterfacesDirectly(bool all) override;
  // The referenced node, whose id "refObject" writes, takes its debug id with the target.
  void ConvertToDebugXml() override;

  const char* GetContextAssembly() const { return m_contextAssembly.c_str(); }
  void SetContextAssembly(const char* assembly);
  const char* GetArrangement() const { return m_arrangement.c_str(); }
  void SetArrangement(const char* arrangement);
  const char* GetContextTimeStamp() const { return m_contextTimeStamp.c_str(); }
  void SetContextTimeStamp(const char* stamp);
  ASSY_LINKRA_relation_type_t GetPositionType() const { return m_positionType; }
  void SetPositionType(ASSY_LINKRA_relation_type_t type) { m_positionType = type; }
  QvTerminusObject* GetQvObj() const { return m_referenced; }
  // Takes the node; one set before is deleted.
  void SetQvObj(QvTerminusObject* node);

 protected:
  // The geometry-target attributes, then the node body.
  QueryString GetXml() const override;
  // The body the query utilities find for the feature.
  tag_t GetBodyFromFeature(tag_t feature) override;
  // The feature of the linked object: the object when it is a feature, else its parent feature.
  tag_t GetFeatureFromTag() override;

 public:
  using QvTerminusObject::GetBodyFromFeature;

 private:
  QueryString m_contextAssembly;
  QueryString m_arrangement;
  QueryString m_contextTimeStamp;
  ASSY_LINKRA_relation_type_t m_positionType = ASSY_LINKRA_RELATION_NOT_SET;
  QvTerminusObject* m_referenced = nullptr;
  bool m_referencesAllProductInterfacesDirectly = false;
};

using QvTextList = std::vector<QueryString, Kora::Memory::SMAlloc<QueryString>>;

// A geometry link whose source is lost, with the names of the sources it lost. Keeps the defaults
// of the data-management state, reason and flags whatever its callers set.
class BRAKKA_EXPORT QvBrokenLink : public QvGeomTargetObject {
 public:
  QvBrokenLink() = default;
  ~QvBrokenLink() override;
  QueryString GetXml(const char* element_name) const override;
  ASSY_LINKRA_derived_class_types_t GetDerivedClassType() const override;
  void SetQjState(ASSY_LINKRA_terminus_states_types_t state) override;
  void SetIsDelayed(bool delayed) override;
  void SetIsOutOfDate(bool out_of_date) override;
  void SetIsQjOutOfDate(bool out_of_date, const char* key1, const char* key2) override;
  void SetQjReason(const char* reason) override;
  void SetChecksumUsedForQjOutOfDate(bool used, const char* key1, const char* key2) override;

  // Nothing when both names are missing; a missing (null or empty) name stands as the unknown-value
  // text, so the two lists keep step and no name runs into the next.
  void AddSourceName(const char* part_name, const char* object_name);
  void GetSourceNames(QvTextList& part_names, QvTextList& object_names) const;

 private:
  QvTextList m_sourcePartNames;
  QvTextList m_sourceObjectNames;
};

// The source of a PMI link.
class BRAKKA_EXPORT QvPmiSourceObject : public QvTerminusObject {
 public:
  QvPmiSourceObject() = default;
  ~QvPmiSourceObject() override;
  QueryString GetXml(const char* element_name) const override;
  ASSY_LINKRA_derived_class_types_t GetDerivedClassType() const override;
};

// The target of a PMI link.
class BRAKKA_EXPORT QvPmiTargetObject : public QvTerminusObject {
 public:
  QvPmiTargetObject() = default;
  ~QvPmiTargetObject() override;
  QueryString GetXml(const char* element_name) const override;
  ASSY_LINKRA_derived_class_types_t GetDerivedClassType() const override;
  const char* GetChildPartName() const { return m_childPartName.c_str(); }
  void SetChildPartName(const char* name);
  const char* GetParentPartName() const { return m_parentPartName.c_str(); }
  void SetParentPartName(const char* name);
  const char* GetParentObjectName() const { return m_parentObjectName.c_str(); }
  void SetParentObjectName(const char* name);

 private:
  QueryString m_childPartName;
  QueryString m_parentPartName;
  QueryString m_parentObjectName;
};

// A product interface in the relations-browser graph: its texts, the terminus node of the object it
// publishes (owned), and the ids of the nodes that refer to it. Owns its owning-part record.
class BRAKKA_EXPORT QvProductInterface : public Kora::Memory::CppObject {
 public:
  QvProductInterface();
  QvProductInterface(const QvProductInterface&) = delete;
  QvProductInterface& operator=(const QvProductInterface&) = delete;
  virtual ~QvProductInterface();
  // The whole element; a null name writes "ProductInterface".
  virtual QueryString GetXml(const char* element_name) const;
  // Once: the node's ids, its part record's and its referenced node's become debug ids.
  virtual void ConvertToDebugXml();

  const char* GetName() const { return m_name.c_str(); }
  void SetName(const char* name);
  const char* GetDescription() const { return m_description.c_str(); }
  void SetDescription(const char* description);
  const char* GetStatus() const { return m_status.c_str(); }
  void SetStatus(const char* status);
  const char* GetType() const { return m_type.c_str(); }
  void SetType(const char* type);
  const char* GetDefiningFeatures() const { return m_definingFeatures.c_str(); }
  void SetDefiningFeatures(const char* features);
  bool IsExpression() const { return m_isExpression; }
  void SetIsExpression(bool is_expression) { m_isExpression = is_expression; }
  bool IsReferenced() const { return m_isReferenced; }
  void SetIsReferenced(bool referenced) { m_isReferenced = referenced; }
  uint32_t GetXmlId() const { return m_xmlId; }
  void SetXmlId(uint32_t id) { m_xmlId = id; }
  // Whether the ids are debug ids already.
  bool IsDebugConverted() const { return m_debugConverted; }
  const QvId& GetQvId() const { return m_id; }
  void SetQvId(const QvId& id) { m_id = id; }
  QvPart* GetOwningPart() const { return m_owningPart; }
  // Takes the record; one set before is deleted.
  void SetOwningPart(QvPart* part);
  QvTerminusObject* GetQvObj() const { return m_referenced; }
  // Takes the node; one set before is deleted.
  void SetQvObj(QvTerminusObject* node);
  XmlIdSet GetReferencerIds() const { return m_referencerIds; }
  void AddReferencerId(int id) { m_referencerIds.insert(id); }
  void RemoveReferencerId(int id) { m_referencerIds.erase(id); }

  // The targets that reference this interface (QueryUtils::GetProductInterfaceReferencers), into the
  // places given, without edges; always answers 0.
  int GetChildTerminusObjects(const QueryUtils::FeatureQueryContext& context, int* count,
                              QvTerminusObject*** targets) const;

  // Same object identity.
  bool operator==(const QvProductInterface& other) const { return m_id == other.m_id; }

 protected:
  // The body: the attributes of the interface, closed with its "ObjectId" element.
  QueryString GetXml() const;
  QueryString Element(const char* element_name, const char* default_name, const QueryString& attributes) const;

 private:
  // The ids of the interfaces publishing the containers, or the subentities, of the referenced object.
  void AppendRelatedInterfaceIds(QueryString& xml) const;

  QueryString m_description;
  QueryString m_status;
  QvPart* m_owningPart = nullptr;
  QvTerminusObject* m_referenced = nullptr;
  QueryString m_name;
  uint32_t m_xmlId = 0;
  QvId m_id;
  QueryString m_type;
  bool m_isReferenced = false;
  XmlIdSet m_referencerIds;
  bool m_isExpression = false;
  QueryString m_definingFeatures;
  bool m_debugConverted = false;
};

// A product interface that is an expression.
class BRAKKA_EXPORT QvExpProductInterface : public QvProductInterface {
 public:
  QvExpProductInterface() = default;
  ~QvExpProductInterface() override;
  // "formula", "unit" and "value" in front of the body; a null name writes "ExpProductInterface".
  QueryString GetXml(const char* element_name) const override;
  const char* GetFormula() const { return m_formula.c_str(); }
  void SetFormula(const char* formula);
  const char* GetUnits() const { return m_units.c_str(); }
  void SetUnits(const char* units);
  const char* GetValue() const { return m_value.c_str(); }
  void SetValue(const char* value);

 private:
  QueryString m_formula;
  QueryString m_units;
  QueryString m_value;
};

// The ids of the members of a group, in the order they were added.
using QvXmlIdList = std::vector<uint32_t, Kora::Memory::SMAlloc<uint32_t>>;

// An edge of the relations-browser graph: one link from a source node (or a source part) to a
// target node, with its state. Refers to its nodes and its part relation by XML id only.
class BRAKKA_EXPORT QvTerminusObjectRelation : public Kora::Memory::CppObject {
 public:
  QvTerminusObjectRelation();
  QvTerminusObjectRelation(const QvTerminusObjectRelation&) = delete;
  QvTerminusObjectRelation& operator=(const QvTerminusObjectRelation&) = delete;
  virtual ~QvTerminusObjectRelation();
  virtual void SetQjReason(const char* reason);
  virtual void SetChecksumUsedForQjOutOfDate(bool used);
  // Once: the edge's id, its node ids and its part relation id become debug ids (0 stays 0).
  virtual void ConvertToDebugXml();
  virtual bool ReferencesAllProductInterfacesDirectly() const;
  virtual void SetReferencesAllProductInterfacesDirectly(bool all);

  // The edge's empty element; a null name writes "TerminusObjectRelation".
  QueryString GetXml(const char* element_name) const;

  uint32_t GetXmlId() const { return m_xmlId; }
  void SetXmlId(uint32_t id) { m_xmlId = id; }
  // 0 for an edge from a part rather than from a node.
  uint32_t GetSourceXmlId() const { return m_sourceId; }
  void SetSourceXmlId(uint32_t id) { m_sourceId = id; }
  uint32_t GetTargetXmlId() const { return m_targetId; }
  void SetTargetXmlId(uint32_t id) { m_targetId = id; }
  // 0 when the two ends are in one part.
  uint32_t GetPartRelXmlId() const { return m_partRelationId; }
  void SetPartRelXmlId(uint32_t id) { m_partRelationId = id; }

  // Texts are copied; a null text counts as an empty one.
  const char* GetDescription() const { return m_description.c_str(); }
  void SetDescription(const char* description);
  const char* GetLastModifiedDate() const { return m_lastModifiedDate.c_str(); }
  void SetLastModifiedDate(const char* date);
  const char* GetLastModifiedBy() const { return m_lastModifiedBy.c_str(); }
  void SetLastModifiedBy(const char* user);
  const char* GetReason() const { return m_reason.c_str(); }
  void SetReason(const char* reason);
  const char* GetQjReason() const { return m_qjReason.c_str(); }

  ASSY_LINKRA_terminus_types_t GetType() const { return m_type; }
  void SetType(ASSY_LINKRA_terminus_types_t type) { m_type = type; }
  ASSY_LINKRA_terminus_states_types_t GetState() const { return m_state; }
  void SetState(ASSY_LINKRA_terminus_states_types_t state) { m_state = state; }
  ASSY_LINKRA_terminus_states_types_t GetQjState() const { return m_qjState; }
  void SetQjState(ASSY_LINKRA_terminus_states_types_t state) { m_qjState = state; }

  bool IsPublished() const { return m_published; }
  void SetIsPublished(bool published) { m_published = published; }
  bool IsInSyncWithQJ() const { return m_inSyncWithQj; }
  void SetIsInSyncWithQJ(bool in_sync) { m_inSyncWithQj = in_sync; }
  bool GetSourceIsPIO() const { return m_sourceIsPio; }
  void SetSourceIsPIO(bool is_pio) { m_sourceIsPio = is_pio; }
  bool IsDelayed() const { return m_delayed; }
  void SetIsDelayed(bool delayed) { m_delayed = delayed; }
  bool IsOutOfDate() const { return m_outOfDate; }
  void SetIsOutOfDate(bool out_of_date) { m_outOfDate = out_of_date; }
  bool IsQjOutOfDate() const { return m_qjOutOfDate; }
  void SetIsQjOutOfDate(bool out_of_date) { m_qjOutOfDate = out_of_date; }
  bool GetChecksumUsedForQjOutOfDate() const { return m_checksumUsedForQjOutOfDate; }

 private:
  uint32_t m_sourceId = 0;
  uint32_t m_targetId = 0;
  QueryString m_description;
  QueryString m_lastModifiedDate;
  QueryString m_lastModifiedBy;
  uint32_t m_xmlId = 0;
  ASSY_LINKRA_terminus_types_t m_type = ASSY_LINKRA_TYPE_UNKNOWN;
  ASSY_LINKRA_terminus_states_types_t m_state = ASSY_LINKRA_STATE_UNKNOWN;
  bool m_inSyncWithQj = false;
  bool m_published = false;
  bool m_sourceIsPio = false;
  uint32_t m_partRelationId = 0;
  QueryString m_reason;
  ASSY_LINKRA_terminus_states_types_t m_qjState = ASSY_LINKRA_STATE_UNKNOWN;
  bool m_delayed = false;
  bool m_outOfDate = false;
  bool m_qjOutOfDate = false;
  QueryString m_qjReason;
  bool m_checksumUsedForQjOutOfDate = false;
  bool m_referencesAllProductInterfacesDirectly = false;
  bool m_debugConverted = false;
};

// One node of the graph standing for several sources of a link: terminus nodes and product-interface
// nodes under one browser entry. The group keeps no pointer to its members, which belong to the
// caller: it keeps each member's XML id, name and defining features as they are when it is added,
// so writing or converting the group never reaches a member that may be gone.
class BRAKKA_EXPORT QvTerminusObjectGroup : public QvTerminusObject {
 public:
  QvTerminusObjectGroup() = default;
  ~QvTerminusObjectGroup() override;

  const QvId* GetQvId() const override;
  void SetQvId(const QvId& id) override;
  void SetIconFileSpec(const char* spec) override;
  bool IsProductInterface() const override;
  void SetProductInterface(const char* key, tag_t tag) override;
  // The group element; a null name writes "TerminusObjectGroup".
  QueryString GetXml(const char* element_name) const override;
  void SetLastModifiedDate(const char* date) override;
  void SetLastModifiedBy(const char* user) override;
  void SetReason(const char* reason) override;
  void SetState(ASSY_LINKRA_terminus_states_types_t state) override;
  void SetQjState(ASSY_LINKRA_terminus_states_types_t state) override;
  void SetIsDelayed(bool delayed) override;
  void SetIsOutOfDate(bool out_of_date) override;
  void SetIsQjOutOfDate(bool out_of_date, const char* key1, const char* key2) override;
  void SetType(ASSY_LINKRA_terminus_types_t type) override;
  tag_t GetBodyTag() override;
  void SetName(const char* name) override;
  ASSY_LINKRA_derived_class_types_t GetDerivedClassType() const override;
  tag_t GetBodyFromFeature() override;
  const char* GetDefiningFeatures() const override;
  void SetQjReason(const char* reason) override;
  void SetChecksumUsedForQjOutOfDate(bool used, const char* key1, const char* key2) override;
  // Once: the member ids become debug ids (an id taken from a member converted before is kept), each
  // list in ascending order (members sharing a debug id all stay), then the group's own ids. The
  // members themselves are converted by their owner.
  void ConvertToDebugXml() override;

  // A null node is ignored; a node already added is added again.
  void AddTerminusObject(const QvTerminusObject* node);
  void AddProductInterface(const QvProductInterface* node);
  // The member ids, in list order.
  QvXmlIdList GetQvTerminusObjects() const;
  QvXmlIdList GetQvProductInterfaces() const;

 protected:
  tag_t GetBodyFromFeature(tag_t feature) override;
  tag_t GetFeatureFromTag() override;

 private:
  struct Member {
    uint32_t xml_id = 0;
    QueryString name;
    QueryString defining_features;
    // The member was converted before it was added: its id is a debug id already.
    bool debug_id = false;
  };
  using Members = std::vector<Member, Kora::Memory::SMAlloc<Member>>;

  static void ConvertMembers(Members& members);
  static QvXmlIdList IdsOf(const Members& members);
  QueryString GetSourceNamesAndDefiningFeatures() const;

  Members m_terminusObjects;
  Members m_productInterfaces;
  bool m_membersConverted = false;
};

}  // namespace Kora::Assy::Linkra
