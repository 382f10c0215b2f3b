// The product-interface nodes of the relations-browser graph: their XML element with the ids of the
// interfaces that contain the published object or publish its subentities, and their debug ids.
#include <kora/sm.h>
#include <kora/tag.h>

#include "links/graph_xml.h"
#include "links_graph.h"
#include "links_info_utils.h"
#include "links_prodint.h"
#include "links_query_utils.h"
#include "links_xml_ids.h"
#include "sm_text.h"

namespace Kora::Assy::Linkra {

namespace {

const char* Safe(const char* text) { return text == nullptr ? "" : text; }

// The ids of the interfaces that publish the objects, in order; unpublished objects and those
// without a handle are skipped.
std::vector<uint32_t> InterfaceIds(const char* part_spec, const SmTags& objects) {
  std::vector<uint32_t> ids;
  const ProductInterfaceServices& services = GetProductInterfaceServices();
  for (int i = 0; i < objects.count; ++i) {
    const tag_t interface_object = services.GetProductInterfaceOfTag(objects.tags[i], false);
    if (interface_object == NULL_TAG) continue;
    char* handle = InfoUtils::GetObjectHandle(interface_object);
    if (handle == nullptr) continue;
    ids.push_back(XmlIdTracker::GetQvProductInterfaceXmlId(part_spec, handle));
    SM_free(handle);
  }
  return ids;
}

}  // namespace

QvProductInterface::QvProductInterface() = default;

QvProductInterface::~QvProductInterface() {
  delete m_owningPart;
  delete m_referenced;
}

void QvProductInterface::AppendRelatedInterfaceIds(QueryString& xml) const {
  const QvId* object = m_referenced->GetQvId();
  const QvPart* part = m_referenced->GetOwningPart();
  // Without the referenced node's part record there is no part to key the interface ids by.
  if (object == nullptr || part == nullptr) return;
  const tag_t tag = object->GetTag();
  const char* part_spec = part->GetQvId().GetSpec();
  if (tag == NULL_TAG || part_spec == nullptr) return;
  SmTags containers;
  containers.count = GetProductInterfaceServices().AskDirectContainersOfObject(tag, &containers.tags);
  SmTags subentities;
  InfoUtils::GetSubentities(tag, false, &subentities.count, &subentities.tags, true, false);
  GraphXml::IdList(xml, "owningInterfaces", InterfaceIds(part_spec, containers));
  GraphXml::IdList(xml, "subInterfaces", InterfaceIds(part_spec, subentities));
}

QueryString QvProductInterface::GetXml() const {
  QueryString xml;
  GraphXml::Number(xml, "id", m_xmlId);
  GraphXml::TextIfAny(xml, "definingFeatures", m_definingFeatures.c_str());
  GraphXml::TextOrUnknown(xml, "name", m_name.c_str());
  GraphXml::TextOrUnknown(xml, "type", m_type.c_str());
  GraphXml::TextIfAny(xml, "description", m_description.c_str());
  // The status is a fixed text of the product interfaces, written as stored.
  GraphXml::Raw(xml, "prodIntStatus", m_status.empty() ? QueryUtils::GetUnknownValueString() : m_status.c_str());
  GraphXml::Logical(xml, "isExpression", m_isExpression);
  GraphXml::Number(xml, "owningPart", m_owningPart != nullptr ? m_owningPart->GetXmlId() : 0);
  if (m_referenced != nullptr) {
    GraphXml::Number(xml, "refObject", m_referenced->GetXmlId());
    if (!m_isExpression) AppendRelatedInterfaceIds(xml);
  }
  GraphXml::Logical(xml, "isReferenced", m_isReferenced);
  GraphXml::IdList(xml, "targetObjects", m_referencerIds);
  xml += ">";
  xml += m_id.GetXml("ObjectId");
  return xml;
}

QueryString QvProductInterface::Element(const char* element_name, const char* default_name,
                                        const QueryString& attributes) const {
  const char* name = element_name != nullptr ? element_name : default_name;
  QueryString xml;
  GraphXml::Open(xml, name);
  xml += attributes;
  GraphXml::Close(xml, name);
  return xml;
}

QueryString QvProductInterface::GetXml(const char* element_name) const {
  return Element(element_name, "ProductInterface", GetXml());
}

void QvProductInterface::ConvertToDebugXml() {
  if (m_debugConverted) return;
  m_debugConverted = true;
  // A node made without an owning-part record has no part id to convert.
  if (m_owningPart != nullptr) m_owningPart->ConvertToDebugXmlId();
  if (m_referenced != nullptr) m_referenced->ConvertToDebugXml();
  m_xmlId = XmlIdTracker::GetDebugXmlIdFromXmlId(m_xmlId);
  QueryUtils::ConvertXmlIdSetToDebugXml(m_referencerIds);
}

void QvProductInterface::SetName(const char* name) { m_name = Safe(name); }
void QvProductInterface::SetDescription(const char* description) { m_description = Safe(description); }
void QvProductInterface::SetStatus(const char* status) { m_status = Safe(status); }
void QvProductInterface::SetType(const char* type) { m_type = Safe(type); }
void QvProductInterface::SetDefiningFeatures(const char* features) { m_definingFeatures = Safe(features); }

void QvProductInterface::SetOwningPart(QvPart* part) {
  if (part == m_owningPart) return;
  delete m_owningPart;
  m_owningPart = part;
}

void QvProductInterface::SetQvObj(QvTerminusObject* node) {
  if (node == m_referenced) return;
  delete m_referenced;
  m_referenced = node;
}

QvExpProductInterface::~QvExpProductInterface() = default;

QueryString QvExpProductInterface::GetXml(const char* element_name) const {
  QueryString xml;
  GraphXml::TextOrUnknown(xml, "formula", m_formula.c_str());
  GraphXml::TextIfAny(xml, "unit", m_units.c_str());
  GraphXml::TextIfAny(xml, "value", m_value.c_str());
  xml += QvProductInterface::GetXml();
  return Element(element_name, "ExpProductInterface", xml);
}

int QvProductInterface::GetChildTerminusObjects(const QueryUtils::FeatureQueryContext& context, int* count,
                                                QvTerminusObject*** targets) const {
  QueryUtils::GetProductInterfaceReferencers(context, *this, count, targets, nullptr, nullptr);
  return 0;
}

void QvExpProductInterface::SetFormula(const char* formula) { m_formula = Safe(formula); }
void QvExpProductInterface::SetUnits(const char* units) { m_units = Safe(units); }
void QvExpProductInterface::SetValue(const char* value) { m_value = Safe(value); }

}  // namespace Kora::Assy::Linkra
