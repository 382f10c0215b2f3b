// The kinds of terminus node: link sources, expression sources and targets, geometry-link targets
// with the node they refer to, broken links with the names of their lost sources, and PMI sources
// and targets, each with its own XML attributes in front of the node body.
#include <kora/features.h>
#include <kora/occ.h>
#include <kora/om.h>
#include <kora/part.h>
#include <kora/part_load.h>
#include <kora/part_structure.h>
#include <kora/tag.h>

#include "links/graph_xml.h"
#include "links_common.h"
#include "links_graph.h"
#include "links_query_utils.h"
#include "links_xml_ids.h"

namespace Kora::Assy::Linkra {

namespace {

const char* Safe(const char* text) { return text == nullptr ? "" : text; }
}  // namespace

// ---- Source ------------------------------------------------------------------------------------

QvSourceObject::~QvSourceObject() = default;

QueryString QvSourceObject::GetXml() const {
  QueryString xml;
  GraphXml::TextIfAny(xml, "definingFeatures", GetDefiningFeatures());
  xml += QvTerminusObject::GetXml();
  return xml;
}

QueryString QvSourceObject::GetXml(const char* element_name) const {
  return Element(element_name, "SourceObject", QvSourceObject::GetXml());
}

ASSY_LINKRA_derived_class_types_t QvSourceObject::GetDerivedClassType() const { return ASSY_LINKRA_SOURCE_OBJECT; }
const char* QvSourceObject::GetDefiningFeatures() const { return m_definingFeatures.c_str(); }
void QvSourceObject::SetDefiningFeatures(const char* features) { m_definingFeatures = Safe(features); }

// ---- Expression source --------------------------------------------------------------------------

QvExpSourceObject::~QvExpSourceObject() = default;

QueryString QvExpSourceObject::GetXml(const char* element_name) const {
  QueryString xml;
  GraphXml::TextOrUnknown(xml, "formula", m_formula.c_str());
  GraphXml::TextIfAny(xml, "unit", m_units.c_str());
  GraphXml::TextIfAny(xml, "value", m_value.c_str());
  xml += QvSourceObject::GetXml();
  return Element(element_name, "ExpSourceObject", xml);
}

ASSY_LINKRA_derived_class_types_t QvExpSourceObject::GetDerivedClassType() const {
  return ASSY_LINKRA_EXP_SOURCE_OBJECT;
}

void QvExpSourceObject::SetFormula(const char* formula) { m_formula = Safe(formula); }
void QvExpSourceObject::SetUnits(const char* units) { m_units = Safe(units); }
void QvExpSourceObject::SetValue(const char* value) { m_value = Safe(value); }

// ---- Expression target --------------------------------------------------------------------------

QvExpTargetObject::~QvExpTargetObject() = default;

QueryString QvExpTargetObject::GetXml(const char* element_name) const {
  QueryString xml;
  GraphXml::TextIfAny(xml, "formula", m_formula.c_str());
  GraphXml::TextIfAny(xml, "unit", m_units.c_str());
  GraphXml::TextIfAny(xml, "value", m_value.c_str());
  GraphXml::Logical(xml, "overriding", m_overriding);
  xml += QvTerminusObject::GetXml();
  return Element(element_name, "ExpTargetObject", xml);
}

ASSY_LINKRA_derived_class_types_t QvExpTargetObject::GetDerivedClassType() const {
  return ASSY_LINKRA_EXP_TARGET_OBJECT;
}

void QvExpTargetObject::SetFormula(const char* formula) { m_formula = Safe(formula); }
void QvExpTargetObject::SetUnits(const char* units) { m_units = Safe(units); }
void QvExpTargetObject::SetValue(const char* value) { m_value = Safe(value); }

// ---- Geometry target ----------------------------------------------------------------------------

QvGeomTargetObject::~QvGeomTargetObject() { delete m_referenced; }

bool QvGeomTargetObject::IsProductInterface() const {
  return m_referenced != nullptr ? m_referenced->IsProductInterface() : QvTerminusObject::IsProductInterface();
}

void QvGeomTargetObject::GetProductInterface(const char** key, tag_t* tag) const {
  if (m_referenced != nullptr) {
    m_referenced->GetProductInterface(key, tag);
  } else {
    QvTerminusObject::GetProductInterface(key, tag);
  }
}

QueryString QvGeomTargetObject::GetXml() const {
  QueryString xml;
  GraphXml::TextIfAny(xml, "assemblyContext", m_contextAssembly.c_str());
  GraphXml::TextIfAny(xml, "arrangementName", m_arrangement.c_str());
  GraphXml::TextIfAny(xml, "contextTimeStamp", m_contextTimeStamp.c_str());
  if (m_positionType != ASSY_LINKRA_RELATION_NOT_SET) {
    GraphXml::Logical(xml, "isPositionIndependent", m_positionType == ASSY_LINKRA_RELATION_POSITION_INDEPENDENT);
  }
  const QvPart* part = GetOwningPart();
  if (part != nullptr && part->GetLoadStatus() == ASSY_LINKRAPART_FULLY_LOADED && m_referenced != nullptr) {
    GraphXml::Number(xml, "refObject", m_referenced->GetXmlId());
  }
  xml += QvTerminusObject::GetXml();
  return xml;
}

QueryString QvGeomTargetObject::GetXml(const char* element_name) const {
  return Element(element_name, "GeomTargetObject", QvGeomTargetObject::GetXml());
}

ASSY_LINKRA_derived_class_types_t QvGeomTargetObject::GetDerivedClassType() const {
  return ASSY_LINKRA_GEOM_TARGET_OBJECT;
}

bool QvGeomTargetObject::ReferencesAllProductInterfacesDirectly() const {
  return m_referencesAllProductInterfacesDirectly;
}

void QvGeomTargetObject::SetReferencesAllProductInterfacesDirectly(bool all) {
  m_referencesAllProductInterfacesDirectly = all;
}

tag_t QvGeomTargetObject::GetBodyFromFeature(tag_t feature) { return QueryUtils::GetBodyFromFeature(feature); }

tag_t QvGeomTargetObject::GetFeatureFromTag() {
  const QvId* id = GetQvId();
  tag_t object = id != nullptr ? id->GetTag() : NULL_TAG;
  if (object == NULL_TAG) return NULL_TAG;
  if (OCC_is_occurrence(object)) object = OCC_ask_prototype_of_occ(object);
  const Kora::OM::Object* pointer = TAG_ask_pointer_of_tag(object);
  if (pointer == nullptr) return NULL_TAG;
  if (Kora::OM::IsSubClass(OM_ask_object_class(pointer), Kora::FREC_featureClassId)) return object;
  const tag_t part = PART_ask_part_of_object(object);
  if (part == NULL_TAG || !PART_is_cmod_data_loaded(part)) return NULL_TAG;
  tag_t parents[2] = {NULL_TAG, NULL_TAG};
  MODL_ask_parent_frec(object, parents);
  return parents[0] != NULL_TAG ? parents[0] : OM_ask_object_tag(pointer);
}

void QvGeomTargetObject::SetContextAssembly(const char* assembly) { m_contextAssembly = Safe(assembly); }
void QvGeomTargetObject::SetArrangement(const char* arrangement) { m_arrangement = Safe(arrangement); }
void QvGeomTargetObject::SetContextTimeStamp(const char* stamp) { m_contextTimeStamp = Safe(stamp); }

void QvGeomTargetObject::ConvertToDebugXml() {
  QvTerminusObject::ConvertToDebugXml();
  if (m_referenced != nullptr) m_referenced->ConvertToDebugXml();
}

void QvGeomTargetObject::SetQvObj(QvTerminusObject* node) {
  if (node == m_referenced) return;
  delete m_referenced;
  m_referenced = node;
}

// ---- Broken link --------------------------------------------------------------------------------

QvBrokenLink::~QvBrokenLink() = default;

QueryString QvBrokenLink::GetXml(const char* element_name) const {
  // One part name when every lost source lay in the same part, else all of them.
  bool differ = false;
  for (const QueryString& name : m_sourcePartNames) differ = differ || name != m_sourcePartNames.front();
  QueryString parts;
  QueryString objects;
  for (size_t i = 0; i < m_sourcePartNames.size(); ++i) {
    if (!parts.empty()) {
      if (differ) parts += ", ";
      objects += "; ";
    }
    if (differ || i == 0) parts += m_sourcePartNames[i];
    objects += m_sourceObjectNames[i];
  }
  QueryString xml;
  GraphXml::TextIfAny(xml, "statusReason", GetReason());
  GraphXml::Logical(xml, "isNewlyBroken", GetState() == ASSY_LINKRA_STATE_NEWLY_BROKEN);
  GraphXml::TextIfAny(xml, "modifiedDate", GetLastModifiedDate());
  GraphXml::TextIfAny(xml, "lastModifiedBy", GetLastModifiedBy());
  GraphXml::TextOrUnknown(xml, "sourceObjectName", objects.c_str());
  GraphXml::TextOrUnknown(xml, "sourcePartName", parts.c_str());
  xml += QvGeomTargetObject::GetXml();
  return Element(element_name, "BrokenLink", xml);
}

ASSY_LINKRA_derived_class_types_t QvBrokenLink::GetDerivedClassType() const { return ASSY_LINKRA_BROKEN_GEOM_TARGET; }

void QvBrokenLink::SetQjState(ASSY_LINKRA_terminus_states_types_t) {}
void QvBrokenLink::SetIsDelayed(bool) {}
void QvBrokenLink::SetIsOutOfDate(bool) {}
void QvBrokenLink::SetIsQjOutOfDate(bool, const char*, const char*) {}
void QvBrokenLink::SetQjReason(const char*) {}
void QvBrokenLink::SetChecksumUsedForQjOutOfDate(bool, const char*, const char*) {}

void QvBrokenLink::AddSourceName(const char* part_name, const char* object_name) {
  if (IsEmpty(part_name) && IsEmpty(object_name)) return;
  // An empty part name would leave the joined part text empty and run the object names together.
  const char* unknown = QueryUtils::GetUnknownValueString();
  m_sourcePartNames.emplace_back(IsEmpty(part_name) ? unknown : part_name);
  m_sourceObjectNames.emplace_back(IsEmpty(object_name) ? unknown : object_name);
}

void QvBrokenLink::GetSourceNames(QvTextList& part_names, QvTextList& object_names) const {
  part_names = m_sourcePartNames;
  object_names = m_sourceObjectNames;
}

// ---- PMI source and target ----------------------------------------------------------------------

QvPmiSourceObject::~QvPmiSourceObject() = default;

QueryString QvPmiSourceObject::GetXml(const char* element_name) const {
  return Element(element_name, "PmiSourceObject", QvTerminusObject::GetXml());
}

ASSY_LINKRA_derived_class_types_t QvPmiSourceObject::GetDerivedClassType() const {
  return ASSY_LINKRA_PMI_SOURCE_OBJECT;
}

QvPmiTargetObject::~QvPmiTargetObject() = default;

QueryString QvPmiTargetObject::GetXml(const char* element_name) const {
  QueryString xml;
  GraphXml::TextIfAny(xml, "childPartName", m_childPartName.c_str());
  GraphXml::TextIfAny(xml, "parentPartName", m_parentPartName.c_str());
  GraphXml::TextIfAny(xml, "parentObjectName", m_parentObjectName.c_str());
  xml += QvTerminusObject::GetXml();
  return Element(element_name, "PmiTargetObject", xml);
}

ASSY_LINKRA_derived_class_types_t QvPmiTargetObject::GetDerivedClassType() const {
  return ASSY_LINKRA_PMI_TARGET_OBJECT;
}

void QvPmiTargetObject::SetChildPartName(const char* name) { m_childPartName = Safe(name); }
void QvPmiTargetObject::SetParentPartName(const char* name) { m_parentPartName = Safe(name); }
void QvPmiTargetObject::SetParentObjectName(const char* name) { m_parentObjectName = Safe(name); }

}  // namespace Kora::Assy::Linkra
